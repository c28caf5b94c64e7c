// Reading the chart of accounts. See chart_data.h.
#include "accounts/chart_data.h"

#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "platform/fs/fs.h"
#include "platform/text/number_text.h"
#include "shell/table_access.h"

namespace yj::accounts {

namespace {

store::Table Open(const shell::AccountingContext& context, std::string_view name) {
  return shell::OpenDatabaseWithPassword(context.books.TablePath(name), context.books.databasePassword);
}

std::vector<std::string> LoadNames(const shell::AccountingContext& context, std::string_view tableName,
                                   std::string_view account) {
  std::vector<std::string> names;
  store::Table table = Open(context, tableName);
  if (!table.IsOpen()) return names;
  const int accountField = table.FieldPosition("总账科目");
  const int nameField = table.FieldPosition("明细科目");
  table.ScanLive([&](const store::RecordView& record) {
    if (record.Text(accountField) == account) names.push_back(record.Text(nameField));
    return true;
  });
  return names;
}

bool HasRecordOf(const shell::AccountingContext& context, std::string_view tableName, std::string_view account) {
  store::Table table = Open(context, tableName);
  if (!table.IsOpen()) return false;
  const int accountField = table.FieldPosition("总账科目");
  return table.FindFirst([&](const store::RecordView& r) { return r.Text(accountField) == account; }) != 0;
}

}  // namespace

bool IsPartnerAccount(std::string_view account) {
  for (std::string_view partner : PartnerAccounts) {
    if (partner == account) return true;
  }
  return false;
}

std::string FundTypeOf(std::string_view direction) {
  if (direction == DebitSide) return std::string(AssetFundType);
  if (direction == CreditSide) return std::string(LiabilityFundType);
  return {};
}

std::string DirectionOfFundType(std::string_view fundType) {
  if (fundType == AssetFundType) return std::string(DebitSide);
  if (fundType == LiabilityFundType) return std::string(CreditSide);
  return {};
}

std::vector<ChartRow> LoadChartRows(const shell::AccountingContext& context) {
  std::vector<ChartRow> rows;
  store::Table table = Open(context, GeneralAccountTableName);
  if (!table.IsOpen()) return rows;
  const int name = table.FieldPosition("总账科目");
  const int direction = table.FieldPosition("方向");
  const int shortcut = table.FieldPosition("快捷方式");
  const int number = table.FieldPosition("编号");
  const int kind = table.FieldPosition("属性");
  table.ScanLive([&](const store::RecordView& r) {
    if (r.Text(name).empty()) return true;
    rows.push_back({r.Text(name), r.Text(shortcut), FundTypeOf(r.Text(direction)), r.Text(number),
                    text::IntToText(r.Int(kind))});
    return true;
  });
  return rows;
}

std::vector<std::string> LoadThreeColumnDetails(const shell::AccountingContext& context, std::string_view account) {
  return LoadNames(context, DetailAccountTableName, account);
}

std::vector<std::string> LoadColumnNames(const shell::AccountingContext& context, std::string_view account) {
  return LoadNames(context, ColumnAccountTableName, account);
}

bool HasThreeColumnDetails(const shell::AccountingContext& context, std::string_view account) {
  return HasRecordOf(context, DetailAccountTableName, account);
}

bool HasColumns(const shell::AccountingContext& context, std::string_view account) {
  return HasRecordOf(context, ColumnAccountTableName, account);
}

shell::Outcome SetAccountKind(const shell::AccountingContext& context, std::string_view account, int kind) {
  store::Table table = Open(context, GeneralAccountTableName);
  if (!table.IsOpen()) return shell::Outcome::Failure(table.LastError(), shell::ErrorIcon);
  const int name = table.FieldPosition("总账科目");
  const std::int64_t found = table.FindFirst([&](const store::RecordView& r) { return r.Text(name) == account; });
  if (found == 0) return shell::Outcome::Failure("找不到科目：" + std::string(account), shell::ErrorIcon);
  if (!table.GoTo(found) || !table.Write("属性", kind) || !table.Close())
    return shell::Outcome::Failure(store::LastStoreError(), shell::ErrorIcon);
  return shell::Outcome::Success();
}

std::vector<std::string> ReadStructureColumns(const shell::AccountingContext& context, std::string_view account) {
  std::vector<std::string> columns;
  const std::string path =
      AccountTablePath(context.books.folder, account, ApportionedTemplateSuffix).value_or(std::string());
  if (path.empty() || !fs::FileExists(path)) return columns;
  store::Table table = shell::OpenDatabaseWithPassword(path, context.books.databasePassword);
  if (!table.IsOpen()) return columns;
  for (int i = ApportionedFixedFieldCount + 1; i <= table.FieldCount(); ++i) columns.push_back(table.FieldName(i));
  return columns;
}

}  // namespace yj::accounts
