// The current-account report over the account-balance core.
#include "ledgers/current_accounts.h"

#include "accounts/account_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/number_text.h"
#include "shell/table_access.h"

namespace yj::ledgers {

CurrentAccountReport ComputeCurrentAccountReport(std::string_view voucherPath, std::string_view unitFolder,
                                                 const shell::PasswordEntry& password, std::string_view account,
                                                 double year, double month) {
  CurrentAccountReport report;
  accounts::AccountBalanceReducer reducer;
  auto scan = [&](const std::string& path, const char* accountFieldName, auto&& test) {
    store::Table table = shell::OpenDatabaseWithPassword(path, password);
    if (!table.IsOpen()) {
      if (fs::FileExists(path)) report.unreadTables.push_back(path);
      return;
    }
    const int accountField = table.FieldPosition(accountFieldName), detailField = table.FieldPosition("明细科目");
    const int yearField = table.FieldPosition("年"), monthField = table.FieldPosition("月");
    const int debitField = table.FieldPosition("借方金额"), creditField = table.FieldPosition("贷方金额");
    const int sideField = table.FieldPosition("方向");
    if (accountField == 0 || detailField == 0) {
      report.unreadTables.push_back(path);
      return;
    }
    const bool read = table.ScanLive([&](const store::RecordView& r) {
      if (r.Text(accountField) != account || !test(r.Number(yearField), r.Number(monthField))) return true;
      const std::string detail = r.Text(detailField);
      if (detail.empty()) return true;
      reducer.Add(account, detail, r.Number(debitField), r.Number(creditField), r.Text(sideField));
      return true;
    });
    if (!read) report.unreadTables.push_back(path);
  };
  scan(std::string(voucherPath), "核算科目",
       [&](double y, double m) { return text::SameNumber(y, year) && m - month <= text::AmountTolerance; });
  scan(fs::JoinPath(unitFolder, accounts::DetailBalanceTableName), "总账科目",
       [&](double y, double m) { return text::SameNumber(y, year - 1) && text::SameNumber(m, 12); });
  auto result = reducer.Finish(year, month, accounts::ChartSideLookup(unitFolder, password));
  report.rows = std::move(result.rows);
  report.withoutSide = std::move(result.withoutSide);
  for (const auto& row : report.rows) report.total += row.balance;
  report.hasTotal = !text::IsZeroAmount(report.total);
  return report;
}

std::string CurrentAccountTitle(std::string_view yearText, std::string_view monthText, std::string_view account) {
  std::string title(yearText);
  title.append("年").append(monthText).append("月").append(account).append("明细报表");
  return title;
}

std::string ContinuousStatisticsTitle(std::string_view yearText, std::string_view monthText) {
  std::string title(yearText);
  title.append("年").append(monthText).append("月往来综合明细表");
  return title;
}

}  // namespace yj::ledgers
