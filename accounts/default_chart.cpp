// The default chart of accounts and its tables.
#include "accounts/default_chart.h"

#include <optional>

#include "accounts/account_tables.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/ini/ini_text.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
#include "platform/text/number_text.h"

namespace yj::accounts {

namespace {

// The default chart: a compact chart for a small firm. 管理费用 is a plain
// account here; the sample unit of the pristine tree keeps it multi-column.
constexpr std::string_view DefaultGeneralAccounts =
    "现金,真,xj,,1001,1/银行存款,真,yhck,,1002,2/应收账款,真,yszk,,1122,2/其他应收款,真,qtysk,,1221,2/"
    "原材料,真,ycl,,1403,1/库存商品,真,kcsp,,1405,1/固定资产,真,gdzc,,1601,1/累计折旧,假,ljzj,,1602,1/"
    "短期借款,假,dqjk,,2001,1/应付账款,假,yfzk,,2202,2/应付职工薪酬,假,yfzgxc,,2211,1/"
    "应交税费,假,yjsf,,2221,1/实收资本,假,sszb,,4001,1/本年利润,假,bnlr,,4103,1/利润分配,假,lrfp,,4104,1/"
    "主营业务收入,假,zyywsr,,6001,1/其他业务收入,假,qtywsr,,6051,1/营业外收入,假,yywsr,,6301,1/"
    "主营业务成本,真,zyywcb,,6401,1/营业税金及附加,真,yysjjfj,,6403,1/销售费用,真,xsfy,,6601,1/"
    "管理费用,真,glfy,,6602,1/财务费用,真,cwfy,,6603,1/营业外支出,真,yywzc,,6711,1";

constexpr std::string_view DefaultDetailAccounts =
    "银行存款,工商银行,真/银行存款,建设银行,真/应收账款,华东商贸公司,真/应收账款,北方机电公司,真/"
    "其他应收款,备用金,真/应付账款,南方材料公司,假/应付账款,东方包装公司,假";

}  // namespace

std::vector<GeneralAccountEntry> ParseGeneralAccountEntries(std::string_view text) {
  std::vector<GeneralAccountEntry> entries;
  for (const auto& entry : text::SplitText(text, "/")) {
    const auto items = text::SplitText(entry, ",");
    if (items.size() < 6 || items[0].empty()) continue;
    entries.push_back({items[0], items[1], items[2], items[4], AccountKindOf(static_cast<std::int64_t>(text::TextToNumber(items[5])))});
  }
  return entries;
}

std::vector<DetailAccountEntry> ParseDetailAccountEntries(std::string_view text) {
  std::vector<DetailAccountEntry> entries;
  for (const auto& entry : text::SplitText(text, "/")) {
    const auto items = text::SplitText(entry, ",");
    if (items.size() < 3 || items[0].empty()) continue;
    entries.push_back({items[0], items[1], items[2]});
  }
  return entries;
}

std::string_view DefaultGeneralAccountsText() { return DefaultGeneralAccounts; }
std::string_view DefaultDetailAccountsText() { return DefaultDetailAccounts; }

std::string DefaultChartIniText() {
  return "[配置]\r\n一级=" + std::string(DefaultGeneralAccounts) + "\r\n明细=" + std::string(DefaultDetailAccounts) +
         "\r\n";
}

namespace {

// Whether the open table has the fields of `fields`, by name and in order.
bool HasFields(const store::Table& table, const std::vector<store::FieldSpec>& fields) {
  if (table.FieldCount() != static_cast<int>(fields.size())) return false;
  for (int i = 1; i <= table.FieldCount(); ++i)
    if (table.FieldName(i) != fields[static_cast<std::size_t>(i - 1)].name) return false;
  return true;
}

// Puts `rows` in place of what the table at `path` holds, as a part of
// `change`: a missing table is made (rolling back deletes it), one there has
// its records flagged (rolling back unflags them; they are purged once the
// change is kept). False with the reason in `why`.
bool RefillTable(store::ChangeSet& change, const std::string& path, const std::vector<store::FieldSpec>& fields,
                 const std::string& password, const std::vector<std::vector<store::Value>>& rows, std::string& why) {
  // A table that could not be looked at is never made afresh over one there.
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) {
    why = look.Why();
    return false;
  }
  const bool existed = look.There();
  if (!existed && (!change.EnlistNewFile(path) || !store::CreateTable(path, fields, password))) {
    why = change.LastError().empty() ? store::LastStoreError() : change.LastError();
    return false;
  }
  store::Table table;
  if (!table.Open(path, password)) {
    why = table.LastError();
    return false;
  }
  if (existed && !HasFields(table, fields)) {
    why = fs::FileName(path) + " 的字段与科目表不符，不能重建";
    return false;
  }
  if (existed && !change.Enlist(table)) {
    why = change.LastError();
    return false;
  }
  bool ok = !existed || table.DeleteWhere([](const store::RecordView&) { return true; });
  for (const auto& row : rows) {
    if (!ok) break;
    ok = table.AddRecord(row);
  }
  if (!ok) table.DiscardChanges();
  if (!ok || !table.Close()) {
    why = table.LastError().empty() ? store::LastStoreError() : table.LastError();
    return false;
  }
  return true;
}

}  // namespace

shell::Outcome CreateDefaultAccountTables(const shell::PasswordEntry& databasePassword) {
  const std::string iniPath = fs::InProgramFolder(DefaultChartFileName);
  const std::string password = shell::DecipherPassword(databasePassword);
  const std::string books = fs::InProgramFolder("hsk");
  if (!fs::CreateFolder(books))
    return shell::Outcome::Failure("不能建立目录：" + fs::ShownPath(books) + "（" + fs::LastFileError() + "）",
                                   shell::ErrorIcon);

  // The chart file is read once; one that is there and does not read (a
  // look or a read the disk refused) builds no chart, never an empty one.
  const fs::Look look = fs::FileExists(iniPath);
  if (look.Failed()) return shell::Outcome::Failure(look.Why(), shell::ErrorIcon);
  std::string content;
  if (look.There()) {
    std::optional<std::string> read = fs::ReadFile(iniPath);
    if (!read)
      return shell::Outcome::Failure("不能读取" + fs::ShownPath(iniPath) + "（" + fs::LastFileError() + "）",
                                     shell::ErrorIcon);
    content = std::move(*read);
  }
  std::vector<std::vector<store::Value>> generals, details;
  for (const auto& a : ParseGeneralAccountEntries(ini::FindIniItemValue(content, DefaultChartSection, "一级", "")))
    generals.push_back({a.name, a.direction, a.shortcut, store::Value(), a.number, AccountKindValue(a.kind)});
  for (const auto& d : ParseDetailAccountEntries(ini::FindIniItemValue(content, DefaultChartSection, "明细", "")))
    details.push_back({store::Value(), store::Value(), d.account, d.detail, store::Value(), d.direction});
  const std::string generalPath = fs::JoinPath(books, GeneralAccountTableName);
  const std::string detailPath = fs::JoinPath(books, DetailAccountTableName);

  // Both tables as one change of the folder: a failure leaves both as they were.
  store::ChangeSet change;
  std::string why;
  if (!change.Begin(books)) {
    why = change.LastError();
  } else if (RefillTable(change, generalPath, GeneralAccountFields(), password, generals, why) &&
             RefillTable(change, detailPath, DetailAccountFields(), password, details, why) && !change.Commit()) {
    why = change.LastError();
  }
  if (!why.empty()) return shell::Outcome::Failure(store::RollBackAfterFailure(change, why), shell::ErrorIcon);
  // Kept: the old records go when the disk lets them (readers pass over them).
  store::PurgeFlaggedRecords({generalPath, detailPath}, password);
  return shell::Outcome::Success(store::KeptText("", change));
}

}  // namespace yj::accounts
