// Adding, changing, deleting and reading roster records.
#include "personnel/roster_records.h"

#include <optional>

#include "platform/store/table.h"
#include "platform/store/undo_mark.h"
#include "platform/text/date_time.h"
#include "platform/text/field_kind.h"
#include "platform/text/gbk.h"
#include "platform/text/key_text.h"
#include "platform/text/typed_date.h"
#include "shell/books/field_widths.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::personnel {

namespace {

constexpr std::string_view NumberField = "档案编号";

shell::Outcome WriteFailed(const std::string& error) {
  return shell::Outcome::Failure((error.empty() ? std::string() : error + "\r\n") + "保存失败！", shell::ErrorIcon);
}

// The kind of a box or card cell that edits field `position` of the open
// roster: a date, a number of the field's type, 档案编号 a key text, the
// other text fields texts of their width, anything else a text without
// limit.
text::FieldKind FieldKindAt(const store::Table& table, int position) {
  const std::string name = table.FieldName(position);
  const store::FieldType type = table.FieldTypeAt(position);
  if (type == store::FieldType::DateTime) return text::FieldKind::Date(name);
  if (type == store::FieldType::Text) {
    const int width = static_cast<int>(table.FieldWidth(position));
    return name == NumberField ? text::FieldKind::KeyText(name, width) : text::FieldKind::Text(name, width);
  }
  if (store::IsIntegerType(type)) {
    const std::int64_t high = type == store::FieldType::Byte    ? 255
                              : type == store::FieldType::Short ? 32767
                              : type == store::FieldType::Int   ? 2147483647
                                                                : 999999999999999;
    return text::FieldKind::WholeNumber(name, type == store::FieldType::Byte ? 0 : -high, high);
  }
  // 应收款, the roster's one other number, is money.
  if (store::IsNumberType(type)) return text::FieldKind::Amount(name);
  return text::FieldKind::Text(name, 0);
}

int PositionOf(const store::Table& table, const std::string& name) {
  const int position = table.FieldPosition(name);
  return position != 0 && table.FieldName(position) == name ? position : 0;
}

// Writes the values into the current record; false on the first failed
// write (a name the table lacks holds an empty text: CheckNamesKnown has
// refused any other). Dates and numbers are
// written as their fields read them (CheckDateTexts and CheckNumberTexts
// have refused any other text); a blank number is 0.
bool WriteValues(store::Table& table, const FieldTexts& values) {
  for (const auto& [name, value] : values) {
    const int position = PositionOf(table, name);
    if (position == 0) continue;
    store::Value stored(value);
    const text::FieldKind kind = FieldKindAt(table, position);
    if (kind.id == text::FieldKindId::Date) {
      const auto date = text::ParseTypedDate(value);
      stored = date ? store::Value::Date(*date) : store::Value();
    } else if (kind.IsNumber()) {
      const text::FieldReading reading = text::ReadField(kind, value);
      stored = store::Value(reading.ok ? reading.value : 0.0);
    }
    if (!table.Write(position, stored)) return false;
  }
  return true;
}

// Every number field's text is a number of its field or blank: "abc" or
// "1e3" in 应收款 is refused with the field's message before anything is
// written, never stored as 0 or 1000 under "修改完成！".
shell::Outcome CheckNumberTexts(const store::Table& table, const FieldTexts& values) {
  for (const auto& [name, value] : values) {
    const int position = PositionOf(table, name);
    if (position == 0) continue;
    const text::FieldKind kind = FieldKindAt(table, position);
    if (!kind.IsNumber()) continue;
    const text::FieldReading reading = text::ReadField(kind, value);
    if (!reading.ok && !reading.empty) return shell::Outcome::Failure(reading.error, shell::ErrorIcon);
  }
  return shell::Outcome::Success();
}

// Every text has a field to go to: a value under a name the roster lacks
// (a column a design dropped, a card bound to no field) is refused, never
// left out of a change said as done.
shell::Outcome CheckNamesKnown(const store::Table& table, const FieldTexts& values) {
  for (const auto& [name, value] : values) {
    if (PositionOf(table, name) != 0 || value.empty()) continue;
    return shell::Outcome::Failure("花名册没有“" + name + "”栏目，“" + value + "”不能保存", shell::ErrorIcon);
  }
  return shell::Outcome::Success();
}

// Every date field's text is a date or empty: a cell that shows "1" or
// "1985-3" is refused before anything is written, never stored as an empty
// date under "修改完成！".
shell::Outcome CheckDateTexts(const store::Table& table, const FieldTexts& values) {
  for (const auto& [name, value] : values) {
    const int position = table.FieldPosition(name);
    if (position == 0 || table.FieldName(position) != name) continue;
    if (table.FieldTypeAt(position) != store::FieldType::DateTime || text::Trim(value).empty()) continue;
    if (!text::ParseTypedDate(value))
      return shell::Outcome::Failure(name + "：“" + value + "”不是日期，请按 1985-03-01、1985/3/1 或 19850301 填写",
                                     shell::ErrorIcon);
  }
  return shell::Outcome::Success();
}

std::string NumberOf(const FieldTexts& values) {
  const auto found = values.find(std::string(NumberField));
  return found == values.end() ? std::string() : found->second;
}

// 档案编号 is a key text: compared and stored as NormalizeKeyText gives it,
// so "10001 " and "１０００１" are the employee 10001.
FieldTexts WithKeyNumber(const FieldTexts& values) {
  FieldTexts out = values;
  if (const auto found = out.find(std::string(NumberField)); found != out.end())
    found->second = text::NormalizeKeyText(found->second);
  return out;
}

// A duplicate or lookup check whose "none" may hang on a damaged record: the
// change is refused, naming the roster, and nothing is written.
shell::Outcome DamagedRefusal(std::string_view path, const store::Found& found, std::string_view refused) {
  return shell::Outcome::Failure(shell::DamagedRecordsText(path, found.damagedRecords, refused), shell::ErrorIcon);
}

bool SameNumber(const store::RecordView& record, const std::string& number) {
  return text::NormalizeKeyText(record.Text(NumberField)) == text::NormalizeKeyText(number);
}

// The record holding the loaded employee in the table at `path`: record
// `shownRecord` while it counts in that table and is live, whole and holds
// the loaded number, or else the first record with
// that number (none for an empty number: a blank key names no one).
store::Found FindLoaded(store::Table& table, std::string_view path, const LoadedRecord& loaded) {
  store::Found found;
  const bool ownTable = loaded.table.empty() || loaded.table == path;
  if (ownTable && loaded.shownRecord > 0 && table.GoTo(loaded.shownRecord) && !table.IsDeleted() &&
      !table.IsDamaged() && text::NormalizeKeyText(table.Text(NumberField)) == text::NormalizeKeyText(loaded.number)) {
    found.ok = true;
    found.record = loaded.shownRecord;
    return found;
  }
  const std::string number = text::NormalizeKeyText(loaded.number);
  if (number.empty()) {
    found.ok = true;
    return found;
  }
  return table.FindFirst([&number](const store::RecordView& record) { return SameNumber(record, number); });
}

// A 档案编号 left empty is refused with its field's message: an empty key
// would match every later blank card.
shell::Outcome CheckNumberGiven(const FieldTexts& values) {
  const auto found = values.find(std::string(NumberField));
  if (found == values.end() || text::NormalizeKeyText(found->second).empty())
    return shell::Outcome::Failure(std::string(NumberField) + "：不能为空", shell::ErrorIcon);
  return shell::Outcome::Success();
}

constexpr std::string_view NotSavedYet = "尚未保存本条信息，请先保存";

// Every typed value the roster can take, refused with its field before
// anything is written: a text that does not fit its field (too long, a
// control character), a date or a number that is none.
shell::Outcome CheckValues(const store::Table& roster, const FieldTexts& values) {
  if (shell::Outcome known = CheckNamesKnown(roster, values); !known) return known;
  if (shell::Outcome fits = shell::CheckTextsFitTable(roster, values); !fits) return fits;
  if (shell::Outcome dates = CheckDateTexts(roster, values); !dates) return dates;
  return CheckNumberTexts(roster, values);
}

// A change of hmc.edb and, over a query, of the query table: each table is
// marked before its first write, so a failure at any step (a field the
// store refuses, a commit the disk refuses) puts both back, and nothing of
// the change is kept under "保存失败！".
class TwoTableChange {
 public:
  bool Begin(store::Table& roster, store::Table* shown) {
    m_roster = &roster;
    m_shown = shown;
    if (!m_rosterMark.Take(roster)) return Fail(m_rosterMark.LastError());
    if (shown && !m_shownMark.Take(*shown)) return Fail(m_shownMark.LastError());
    return true;
  }
  const std::string& Error() const { return m_error; }
  // Drops what the tables hold, puts them back as marked (newest first) and
  // gives what to say: the store's reason, and the roll-back's when it
  // failed too.
  std::string Undo() {
    std::string why = store::LastStoreError();
    if (m_shown) m_shown->DiscardChanges();
    m_roster->DiscardChanges();
    why = store::RestoreAfterFailure(m_shownMark, std::move(why));
    return store::RestoreAfterFailure(m_rosterMark, std::move(why));
  }
  void Keep() {
    m_shownMark.Release();
    m_rosterMark.Release();
  }

 private:
  bool Fail(std::string why) {
    m_error = std::move(why);
    m_rosterMark.Release();
    return false;
  }
  store::Table* m_roster = nullptr;
  store::Table* m_shown = nullptr;
  store::UndoMark m_rosterMark;
  store::UndoMark m_shownMark;
  std::string m_error;
};

}  // namespace

shell::Outcome DeleteLoadedRecord(const RosterTables& tables, const LoadedRecord& loaded) {
  if (!loaded.IsLoaded()) return shell::Outcome::Failure("请选择删除对象");
  const bool both = tables.queryShown && tables.shownPath != tables.rosterPath;
  // Over a query the employee is found in hmc.edb by its number alone.
  if (both && text::NormalizeKeyText(loaded.number).empty())
    return shell::Outcome::Failure("该职工没有档案编号，请全部显示后再删除", shell::ErrorIcon);
  const std::string number = text::NormalizeKeyText(loaded.number);
  auto sameNumber = [&number](const store::RecordView& record) { return SameNumber(record, number); };
  // Every table opens and every record is found before anything is
  // written: a table that will not open refuses the deletion whole.
  // Over a query the card may show an employee the result does not list
  // (loaded before the query, its values kept): the roster's record goes
  // all the same, never kept under a refusal that names no one.
  std::optional<shell::BookTable> rosterOpened;
  bool rosterHolds = false;
  if (both) {
    rosterOpened.emplace(shell::OpenBookTable(tables.rosterPath, tables.databasePassword));
    if (!*rosterOpened) return WriteFailed(rosterOpened->error());
    store::Table& roster = rosterOpened->table();
    const store::Found same = roster.FindFirst(sameNumber);
    if (!same) return WriteFailed(shell::UnreadTableText(roster.Path(), same.error));
    if (!same.Certain()) return DamagedRefusal(roster.Path(), same, "不能删除");
    rosterHolds = same.record != 0 && !number.empty();
  }
  const std::string& path = both ? tables.shownPath : tables.rosterPath;
  shell::BookTable shownOpened = shell::OpenBookTable(path, tables.databasePassword);
  if (!shownOpened) return WriteFailed(shownOpened.error());
  store::Table& shown = shownOpened.table();
  const store::Found at = FindLoaded(shown, path, loaded);
  if (!at) return WriteFailed(shell::UnreadTableText(shown.Path(), at.error));
  if (!at.Certain()) return DamagedRefusal(shown.Path(), at, "不能删除");
  if (at.record == 0 && !rosterHolds) return shell::Outcome::Failure(std::string(NotSavedYet), shell::ErrorIcon);
  // The deletion is the records flagged in both tables, committed together
  // under marks; the purges after it only tidy (a flagged record is no
  // employee to any reader), so a purge the disk refuses loses nothing.
  store::Table* roster = rosterHolds ? &rosterOpened->table() : nullptr;
  store::Table* listed = at.record != 0 ? &shown : nullptr;
  TwoTableChange change;
  if (!change.Begin(roster ? *roster : shown, roster && listed ? listed : nullptr)) return WriteFailed(change.Error());
  if ((roster && (!roster->DeleteWhere(sameNumber) || !roster->Flush())) ||
      (listed && (!listed->GoTo(at.record) || !listed->MarkDeleted() || !listed->Flush())))
    return WriteFailed(change.Undo());
  change.Keep();
  for (store::Table* table : {roster, listed})
    if (table) (void)table->Purge();  // the deletion is kept; flagged records are passed over
  return shell::Outcome::Success();
}

StoredEmployee AddRosterRecord(const RosterTables& tables, const FieldTexts& typed) {
  const FieldTexts values = WithKeyNumber(typed);
  const std::string number = NumberOf(values);
  if (shell::Outcome given = CheckNumberGiven(values); !given) return given;
  const bool both = tables.queryShown && tables.shownPath != tables.rosterPath;
  shell::BookTable rosterOpened = shell::OpenBookTable(tables.rosterPath, tables.databasePassword);
  if (!rosterOpened) return WriteFailed(rosterOpened.error());
  store::Table& roster = rosterOpened.table();
  if (shell::Outcome checked = CheckValues(roster, values); !checked) return checked;
  const store::Found same =
      roster.FindFirst([&number](const store::RecordView& record) { return SameNumber(record, number); });
  if (!same) return WriteFailed(shell::UnreadTableText(roster.Path(), same.error));
  if (same.record != 0) return shell::Outcome::Failure("编号重复，请修改", shell::ErrorIcon);
  // A damaged record passed over may hold the number.
  if (!same.Certain()) return DamagedRefusal(roster.Path(), same, "不能保存");
  // The query table opens before anything is written, so a table that will
  // not open refuses the save whole.
  std::optional<shell::BookTable> shownOpened;
  if (both) {
    shownOpened.emplace(shell::OpenBookTable(tables.shownPath, tables.databasePassword));
    if (!*shownOpened) return WriteFailed(shownOpened->error());
  }
  TwoTableChange change;
  std::int64_t added = 0;
  if (!change.Begin(roster, both ? &shownOpened->table() : nullptr)) return WriteFailed(change.Error());
  const auto addTo = [&](store::Table& table) {
    if (!table.AddBlankRecord()) return false;
    added = table.RecordNumber();
    return WriteValues(table, values) && table.Flush();
  };
  if (!addTo(roster) || (both && !addTo(shownOpened->table()))) return WriteFailed(change.Undo());
  change.Keep();
  return {shell::Outcome::Success("保存完成！"), added};
}

StoredEmployee ModifyRosterRecord(const RosterTables& tables, const LoadedRecord& loaded, const FieldTexts& typed) {
  if (!loaded.IsLoaded()) return shell::Outcome::Failure(std::string(NotSavedYet), shell::ErrorIcon);
  const FieldTexts values = WithKeyNumber(typed);
  const std::string number = NumberOf(values);
  if (shell::Outcome given = CheckNumberGiven(values); !given) return given;
  const bool both = tables.queryShown && tables.shownPath != tables.rosterPath;
  if (both && text::NormalizeKeyText(loaded.number).empty())
    return shell::Outcome::Failure("该职工没有档案编号，请全部显示后再修改", shell::ErrorIcon);
  shell::BookTable rosterOpened = shell::OpenBookTable(tables.rosterPath, tables.databasePassword);
  if (!rosterOpened) return WriteFailed(rosterOpened.error());
  store::Table& roster = rosterOpened.table();
  if (shell::Outcome checked = CheckValues(roster, values); !checked) return checked;
  // While a query is shown the loaded record number is the query table's.
  const store::Found at = FindLoaded(roster, tables.rosterPath, both ? LoadedRecord{0, loaded.number, {}} : loaded);
  if (!at) return WriteFailed(shell::UnreadTableText(roster.Path(), at.error));
  // The employee may be a damaged record passed over: never "not saved yet".
  if (!at.Certain()) return DamagedRefusal(roster.Path(), at, "不能修改");
  if (at.record == 0) return shell::Outcome::Failure(std::string(NotSavedYet), shell::ErrorIcon);
  if (number != text::NormalizeKeyText(loaded.number)) {
    auto other = [&](const store::RecordView& record) {
      return record.RecordNumber() != at.record && SameNumber(record, number);
    };
    const store::Found same = roster.FindFirst(other);
    if (!same) return WriteFailed(shell::UnreadTableText(roster.Path(), same.error));
    if (same.record != 0) return shell::Outcome::Failure("编号重复，请修改", shell::ErrorIcon);
    if (!same.Certain()) return DamagedRefusal(roster.Path(), same, "不能修改");
  }
  std::int64_t shownRecord = at.record;
  // The query table opens, and its record is found, before anything is
  // written: a table that will not open refuses the change whole.
  std::optional<shell::BookTable> shownOpened;
  if (both) {
    shownOpened.emplace(shell::OpenBookTable(tables.shownPath, tables.databasePassword));
    if (!*shownOpened) return WriteFailed(shownOpened->error());
    const store::Found shownAt = FindLoaded(shownOpened->table(), tables.shownPath, loaded);
    if (!shownAt) return WriteFailed(shell::UnreadTableText(tables.shownPath, shownAt.error));
    shownRecord = shownAt.record;
  }
  TwoTableChange change;
  if (!change.Begin(roster, shownRecord != 0 && both ? &shownOpened->table() : nullptr))
    return WriteFailed(change.Error());
  const auto writeAt = [&](store::Table& table, std::int64_t record) {
    return table.GoTo(record) && WriteValues(table, values) && table.Flush();
  };
  if (!writeAt(roster, at.record) || (both && shownRecord != 0 && !writeAt(shownOpened->table(), shownRecord)))
    return WriteFailed(change.Undo());
  change.Keep();
  return {shell::Outcome::Success("修改完成！"), shownRecord};
}

Result<FieldTexts> ReadRecordTexts(std::string_view path, const shell::PasswordEntry& databasePassword,
                                   std::int64_t recordNumber) {
  FieldTexts texts;
  shell::BookTable tableOpened = shell::OpenBookTable(path, databasePassword);
  if (!tableOpened) return Result<FieldTexts>::Failed(tableOpened.error());
  store::Table& table = tableOpened.table();
  if (!table.GoTo(recordNumber)) return Result<FieldTexts>::Ok(std::move(texts));
  // A damaged record is no employee with empty values.
  if (table.IsDamaged())
    return Result<FieldTexts>::Failed(table.ReadsWhole().ok ? shell::DamagedRecordsText(path, 1, "不能显示")
                                                            : shell::UnreadTableText(table));
  static const double emptyDates[] = {text::DateSerial({100, 1, 1, 0, 0, 0}), 0.0};
  for (int k = 1; k <= table.FieldCount(); ++k) {
    std::string value;
    if (table.FieldTypeAt(k) == store::FieldType::DateTime) {
      const double serial = table.Date(k);
      bool empty = false;
      for (double e : emptyDates) empty = empty || serial == e;
      value = empty ? std::string() : text::DateText(serial);
    } else {
      value = table.Text(k);
    }
    texts[table.FieldName(k)] = std::move(value);
  }
  if (!table.ReadsWhole()) return Result<FieldTexts>::Failed(shell::UnreadTableText(table));
  return Result<FieldTexts>::Ok(std::move(texts));
}

std::string LastDepartmentLevel(std::string_view path) {
  // The last "\" that is a whole character.
  std::size_t cut = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (text::IsLeadByte(byte) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '\\') cut = i;
  }
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

Result<RosterFieldSet> ReadRosterFieldNames(const RosterTables& tables) {
  shell::BookTable rosterOpened = shell::OpenBookTable(tables.rosterPath, tables.databasePassword);
  if (!rosterOpened)
    return rosterOpened.missing() ? Result<RosterFieldSet>::Ok({})
                                  : Result<RosterFieldSet>::Failed(rosterOpened.error());
  RosterFieldSet names;
  for (int k = 1; k <= rosterOpened->FieldCount(); ++k) names.insert(rosterOpened->FieldName(k));
  return Result<RosterFieldSet>::Ok(std::move(names));
}

Result<FieldTexts> ReadShownEmployee(const RosterTables& tables, std::int64_t shownRecord) {
  const bool both = tables.queryShown && tables.shownPath != tables.rosterPath;
  if (!both) return ReadRecordTexts(tables.rosterPath, tables.databasePassword, shownRecord);
  Result<FieldTexts> listed = ReadRecordTexts(tables.shownPath, tables.databasePassword, shownRecord);
  if (!listed || listed->empty()) return listed;
  const auto given = listed->find(std::string(NumberField));
  const std::string number = text::NormalizeKeyText(given == listed->end() ? std::string() : given->second);
  if (number.empty()) return listed;
  std::int64_t record = 0;
  {
    shell::BookTable rosterOpened = shell::OpenBookTable(tables.rosterPath, tables.databasePassword);
    if (!rosterOpened) return Result<FieldTexts>::Failed(rosterOpened.error());
    const store::Found same =
        rosterOpened->FindFirst([&number](const store::RecordView& r) { return SameNumber(r, number); });
    if (!same) return Result<FieldTexts>::Failed(shell::UnreadTableText(rosterOpened->Path(), same.error));
    if (same.record == 0 && !same.Certain())
      return Result<FieldTexts>::Failed(
          shell::DamagedRecordsText(rosterOpened->Path(), same.damagedRecords, "不能显示"));
    if (same.record == 0)
      return Result<FieldTexts>::Failed(std::string(NumberField) + " " + number + " 的职工已不在花名册中");
    record = same.record;
  }
  return ReadRecordTexts(tables.rosterPath, tables.databasePassword, record);
}

std::uint32_t RosterTextWidth(const RosterTables& tables, std::string_view field) {
  shell::BookTable rosterOpened = shell::OpenBookTable(tables.rosterPath, tables.databasePassword);
  return rosterOpened ? shell::TextFieldWidth(*rosterOpened, field) : 0;
}

text::FieldKind RosterFieldKind(const RosterTables& tables, std::string_view field) {
  shell::BookTable rosterOpened = shell::OpenBookTable(tables.rosterPath, tables.databasePassword);
  const int position = rosterOpened ? PositionOf(*rosterOpened, std::string(field)) : 0;
  return position == 0 ? text::FieldKind::Text(field, 0) : FieldKindAt(*rosterOpened, position);
}

}  // namespace yj::personnel
