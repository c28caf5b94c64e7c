// Today's birthdays on the roster.
#include "personnel/birthdays.h"

#include "personnel/roster_columns.h"
#include "platform/ini/ini.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::personnel {

// Reads the field name from the 生日提示窗 section of the personnel ini, with the key's own text "出生年月"
// as the default when nothing is stored.
std::string BirthdayFieldName(std::string_view personnelFolder) {
  return ini::ReadIniString(PersonnelIniPath(personnelFolder), BirthdaySection, BirthdayKey, BirthdayKey);
}

namespace {

// Field positions are 1-based, so 0 is free to mean "no field of that name"; both callers test for
// it.
int FieldNamed(const store::Table& table, std::string_view name) {
  for (int k = 1; k <= table.FieldCount(); ++k)
    if (table.FieldName(k) == name) return k;
  return 0;
}

}  // namespace

std::string CheckBirthdayField(std::string_view rosterPath, const shell::PasswordEntry& databasePassword,
                               std::string_view fieldName) {
  shell::BookTable rosterOpened = shell::OpenBookTable(rosterPath, databasePassword);
  // A roster that is missing is refused the same way as a roster that lacks the field.
  if (!rosterOpened)
    return rosterOpened.missing() ? "花名册中没有“" + std::string(fieldName) + "”字段" : rosterOpened.error();
  const store::Table& roster = rosterOpened.table();
  const int position = FieldNamed(roster, fieldName);
  if (position == 0) return "花名册中没有“" + std::string(fieldName) + "”字段";
  const std::string notADate = "“" + std::string(fieldName) + "”不是日期字段，不能作为出生年月";
  const store::FieldType type = roster.FieldTypeAt(position);
  // A date field is accepted without reading any record.
  if (type == store::FieldType::DateTime) return {};
  if (type != store::FieldType::Text) return notADate;
  bool dates = true;
  // Empty values pass. Each call stores its verdict in `dates` and returns it, so the callback's
  // answer is false at the first value that does not parse.
  const store::LiveScanned read = roster.ScanLiveCounted([&](const store::RecordView& record) {
    const std::string value = record.Text(position);
    dates = value.empty() || text::ParseDate(value).has_value();
    return dates;
  });
  // When the scan cannot read the table, the table's unread-table text is given instead of a
  // verdict.
  if (!read) return shell::UnreadTableText(roster);
  return dates ? std::string() : notADate;
}

BirthdayList ListBirthdays(std::string_view rosterPath, const shell::PasswordEntry& databasePassword,
                           std::string_view fieldName, double today, std::string& leftOut) {
  shell::BookTable rosterOpened = shell::OpenBookTable(rosterPath, databasePassword);
  // A roster not made yet has no field to read a birthday from.
  if (!rosterOpened)
    return BirthdayList::Failed(rosterOpened.missing() ? std::string(BirthdayFieldUnknownText) : rosterOpened.error());
  store::Table& roster = rosterOpened.table();
  const int position = FieldNamed(roster, fieldName);
  if (position == 0) return BirthdayList::Failed(std::string(BirthdayFieldUnknownText));
  // In a date field a serial of 0 counts as empty; any other field is parsed as text, and a failed
  // parse also leaves `born` empty.
  const bool isDate = roster.FieldTypeAt(position) == store::FieldType::DateTime;
  // With no 姓名 field (position 0), each birthday is listed with an empty name.
  const int nameField = roster.FieldPosition("姓名");
  const text::DateParts now = text::DateFromSerial(today);
  std::vector<Birthday> found;
  const store::LiveScanned read = roster.ScanLiveCounted([&](const store::RecordView& record) {
    std::optional<double> born;
    if (isDate) {
      const double serial = record.Date(position);
      if (serial != 0) born = serial;
    } else {
      born = text::ParseDate(record.Text(position));
    }
    if (!born) return true;
    const text::DateParts birth = text::DateFromSerial(*born);
    // Only month and day are compared. For example, born 1990-03-05 and today 2025-03-05 gives age
    // 35.
    if (birth.month == now.month && birth.day == now.day)
      found.push_back({nameField ? record.Text(nameField) : std::string(), now.year - birth.year});
    // The callback always returns true, so every live record is visited.
    return true;
  });
  if (!read) return BirthdayList::Failed(shell::UnreadTableText(roster));
  // Damaged records passed over are noted in `leftOut` as 未列出.
  shell::NoteDamagedRecords(leftOut, roster.Path(), read.damagedRecords, "未列出");
  return BirthdayList::Ok(std::move(found));
}

}  // namespace yj::personnel
