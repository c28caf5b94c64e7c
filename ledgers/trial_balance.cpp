// The trial balances: one pass over the voucher lines and the opening rows.
#include "ledgers/trial_balance.h"

#include <unordered_map>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/number_text.h"
#include "shell/table_access.h"

namespace yj::ledgers {

namespace {

class SideTotals {
 public:
  void Add(const std::string& account, double debit, double credit) {
    auto [it, added] = m_index.try_emplace(account, m_lines.size());
    if (added) m_lines.push_back({account, 0, 0, 0});
    m_lines[it->second].debit += debit;
    m_lines[it->second].credit += credit;
  }
  std::vector<TrialBalanceLine> Lines(std::string_view side, TrialBalanceLine& total) {
    total = {"累计：", 0, 0, 0};
    for (auto& line : m_lines) {
      line.balance = accounts::BalanceOnSide(side, line.debit, line.credit);
      total.debit += line.debit;
      total.credit += line.credit;
    }
    total.balance = accounts::BalanceOnSide(side, total.debit, total.credit);
    return std::move(m_lines);
  }

 private:
  std::unordered_map<std::string, std::size_t> m_index;
  std::vector<TrialBalanceLine> m_lines;
};

}  // namespace

TrialBalance ComputeTrialBalance(std::string_view voucherPath, std::string_view unitFolder,
                                 const shell::PasswordEntry& password, TrialBalanceKind kind, double year,
                                 double month) {
  TrialBalance result;
  SideTotals debitSide, creditSide;
  auto addRow = [&](const store::RecordView& r, int accountField, int sideField, int debitField, int creditField) {
    std::string account = r.Text(accountField);
    if (account.empty()) return;
    const std::string side = accounts::NormalizedSide(r.Text(sideField));
    if (side == accounts::DebitSide)
      debitSide.Add(account, r.Number(debitField), r.Number(creditField));
    else if (side == accounts::CreditSide)
      creditSide.Add(account, r.Number(debitField), r.Number(creditField));
  };
  auto scan = [&](const std::string& path, double wantYear, auto&& monthTest) {
    store::Table table = shell::OpenDatabaseWithPassword(path, password);
    if (!table.IsOpen()) {
      if (fs::FileExists(path)) result.unreadTables.push_back(path);
      return;
    }
    const int yearField = table.FieldPosition("年"), monthField = table.FieldPosition("月");
    const int accountField = table.FieldPosition("总账科目"), sideField = table.FieldPosition("方向");
    const int debitField = table.FieldPosition("借方金额"), creditField = table.FieldPosition("贷方金额");
    const bool read = table.ScanLive([&](const store::RecordView& r) {
      if (!text::SameNumber(r.Number(yearField), wantYear) || !monthTest(r.Number(monthField))) return true;
      addRow(r, accountField, sideField, debitField, creditField);
      return true;
    });
    if (!read) result.unreadTables.push_back(path);
  };
  scan(std::string(voucherPath), year, [&](double m) {
    switch (kind) {
      case TrialBalanceKind::YearActual: return true;
      case TrialBalanceKind::Month: return text::SameNumber(m, month);
      case TrialBalanceKind::YearToDate: return m - month <= text::AmountTolerance;
    }
    return false;
  });
  if (kind == TrialBalanceKind::YearToDate)
    scan(fs::JoinPath(unitFolder, accounts::GeneralBalanceTableName), year - 1,
         [](double m) { return text::SameNumber(m, 12); });
  result.debitSide = debitSide.Lines(accounts::DebitSide, result.debitTotal);
  result.creditSide = creditSide.Lines(accounts::CreditSide, result.creditTotal);
  return result;
}

std::string TrialBalanceTitle(std::string_view yearText, std::string_view monthText, TrialBalanceKind kind) {
  std::string title(yearText);
  title += "年";
  title += monthText;
  switch (kind) {
    case TrialBalanceKind::YearActual: title += "月本年实际发生平衡表"; break;
    case TrialBalanceKind::Month: title += "月当月实际发生余额表(不含上年结转)"; break;
    case TrialBalanceKind::YearToDate: title += "月本年累计试算平衡表"; break;
  }
  return title;
}

}  // namespace yj::ledgers
