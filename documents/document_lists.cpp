/*
 * Reads what the documents window lists and the settings it needs. Every table goes through
 * OpenListTable: a table not made yet lists nothing, and one that does not open fails. Every scan
 * goes through Scanned, which turns an unread scan into a failure and notes skipped damaged
 * records in leftOut. ReadPartnerRecord counts live records the way the scans visit them, so a
 * list row leads back to its record. Settings come from the encrypted cdk.ini and from
 * skin\bl.ini.
 */
#include "documents/document_lists.h"

#include <algorithm>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/store/table.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/session/encrypted_ini.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::documents {
namespace {

// Splits on '|': an empty text gives no parts, "a||b" gives "a", "", "b", and a trailing bar gives
// a trailing empty part.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = s.find('|', start);
    out.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

// Opens a table a list is read from: a table not made yet lists nothing
// (`missing`), one that does not open fails with the reason.
Result<shell::BookTable> OpenListTable(std::string_view path, const shell::PasswordEntry& pw) {
  // A missing table is returned as Ok holding a table that is not ok. Callers check that to return
  // an empty list.
  shell::BookTable t = shell::OpenBookTable(path, pw);
  if (!t.ok() && !t.missing()) return Result<shell::BookTable>::Failed(t.error());
  return Result<shell::BookTable>::Ok(std::move(t));
}

// The list a scan made, or, when the scan failed, the table's reason, so no
// part of a list stands for the whole.
// The damaged records it passed over are said in `leftOut`.
template <class List>
Result<List> Scanned(const store::LiveScanned& read, const store::Table& table, List list, std::string& leftOut) {
  // A failed scan discards the whole list. Damaged records are noted only when the scan itself
  // succeeded.
  if (!read) return Result<List>::Failed(shell::UnreadTableText(table));
  shell::NoteDamagedRecords(leftOut, table.Path(), read.damagedRecords, "未列出");
  return Result<List>::Ok(std::move(list));
}

DetailNames DetailsUnder(std::string_view path, const shell::PasswordEntry& pw, std::string_view account,
                         std::string& leftOut) {
  Result<shell::BookTable> t = OpenListTable(path, pw);
  if (!t) return DetailNames::Failed(t.error());
  std::vector<std::string> names;
  if (!t->ok()) return DetailNames::Ok(std::move(names));
  const store::LiveScanned read = (*t)->ScanLiveCounted([&](const store::RecordView& r) {
    if (r.Text("总账科目") == account) names.push_back(r.Text("明细科目"));
    return true;
  });
  return Scanned(read, t->table(), std::move(names), leftOut);
}

// 姓名-like `nameField` and shortcut-like `shortcutField` of every live
// record of the table at `path`, in record order.
PartnerNames NamesOf(std::string_view path, const shell::PasswordEntry& pw, const char* nameField,
                     const char* shortcutField, std::string& leftOut) {
  Result<shell::BookTable> t = OpenListTable(path, pw);
  if (!t) return PartnerNames::Failed(t.error());
  std::vector<PartnerName> names;
  if (!t->ok()) return PartnerNames::Ok(std::move(names));
  // A name position below 1 yields an empty list. A shortcut position below 1 yields empty
  // shortcuts.
  const int name = (*t)->FieldPosition(nameField), shortcut = (*t)->FieldPosition(shortcutField);
  if (name < 1) return PartnerNames::Ok(std::move(names));
  const store::LiveScanned read = (*t)->ScanLiveCounted([&](const store::RecordView& r) {
    names.push_back({r.Text(name), shortcut > 0 ? r.Get(shortcut).AsText() : std::string()});
    return true;
  });
  return Scanned(read, t->table(), std::move(names), leftOut);
}

}  // namespace

PartnerNames LoadPartnerNames(std::string_view tablePath, const shell::PasswordEntry& databasePassword,
                              std::string& leftOut) {
  return NamesOf(tablePath, databasePassword, "单位名称", "快捷方式", leftOut);
}

PartnerNames LoadPersonnelNames(std::string_view personnelFolder, const shell::PasswordEntry& databasePassword,
                                std::string& leftOut) {
  PartnerNames out =
      NamesOf(fs::JoinPath(personnelFolder, shell::RosterTable.name), databasePassword, "姓名", "档案编号", leftOut);
  // The stable sort keeps record order among equal names. Names are compared byte by byte.
  if (out)
    std::stable_sort(out->begin(), out->end(),
                     [](const PartnerName& a, const PartnerName& b) { return a.name < b.name; });
  return out;
}

DetailNames LoadBankAccounts(const shell::UnitBooks& books, std::string& leftOut) {
  return DetailsUnder(books.TablePath(shell::DetailAccountTableName), books.databasePassword, "银行存款", leftOut);
}

DetailNames LoadExpenseItems(const shell::UnitBooks& books, std::string& leftOut) {
  return DetailsUnder(books.TablePath(shell::ColumnAccountTableName), books.databasePassword, "管理费用", leftOut);
}

std::vector<int> FilterPartnerRows(const std::vector<PartnerName>& partners, std::string_view typed) {
  std::vector<int> rows;
  if (typed.empty()) return rows;
  for (std::size_t i = 0; i < partners.size(); ++i)
    if (std::string_view(partners[i].shortcut).substr(0, typed.size()) == typed) rows.push_back(static_cast<int>(i) + 1);
  return rows;
}

PartnerRecord ReadPartnerRecord(std::string_view tablePath, const shell::PasswordEntry& databasePassword, int row) {
  shell::BookTable opened = shell::OpenBookTable(tablePath, databasePassword);
  if (!opened.ok()) return PartnerRecord::Failed(opened.error());
  store::Table& t = opened.table();
  // The lists leave flagged and damaged records out (and say the damaged
  // ones), so row r is the r-th live record ScanLive visits, not record
  // number r.
  if (row < 1) return PartnerRecord::Ok(std::nullopt);
  std::int64_t live = 0, record = 0;
  const bool read = t.ScanLive([&](const store::RecordView& r) {
    if (++live < row) return true;
    record = r.RecordNumber();
    return false;
  });
  if (!read) return PartnerRecord::Failed(shell::UnreadTableText(t));
  if (record == 0) return PartnerRecord::Ok(std::nullopt);
  // A record the scan found but that does not read is no missing partner.
  if (!t.GoTo(record)) return PartnerRecord::Failed(shell::UnreadTableText(t));
  PartnerDetails details{t.Text("单位编号"), t.Text("上次单据号"), t.Text("挂账金额")};
  // The check comes after the three reads, so a record that read only in part is a failure, not a
  // partner.
  if (!t.ReadsWhole()) return PartnerRecord::Failed(shell::UnreadTableText(t));
  return PartnerRecord::Ok(std::move(details));
}

bool ReadManualNumbering(const shell::PasswordEntry& settingsPassword) {
  // A key absent from a file that opens gives the default "真", which means numbering by hand.
  return shell::ReadEncryptedIniValue("cdk.ini", shell::DecipherPassword(settingsPassword), "单据编号", "商品单据",
                                      "真") == "真";
}

std::string ReadCurrencyUnit(const shell::PasswordEntry& settingsPassword) {
  const std::string pw = shell::DecipherPassword(settingsPassword);
  const auto names = Split(shell::ReadEncryptedIniValue("cdk.ini", pw, "金额控制", "货币名称", "元"));
  const auto ratios = Split(shell::ReadEncryptedIniValue("cdk.ini", pw, "金额控制", "货币比例", "1"));
  // Names and ratios are paired by position over the shorter list. Only the exact text "1"
  // matches.
  for (std::size_t i = 0; i < names.size() && i < ratios.size(); ++i)
    if (ratios[i] == "1") return names[i];
  return "元";
}

int BackgroundPictureNumber() {
  const double n = text::TextToNumber(ini::ReadIniString(fs::InProgramFolder("skin\\bl.ini"), "底图路径", "记录", "2"));
  const double picture = n + 1;
  // Example: the default 2 gives 3, and 5 gives 6, which becomes 1.
  return text::SameNumber(picture, 6) ? 1 : static_cast<int>(picture);
}

}  // namespace yj::documents
