// The auxiliary reports window 辅助报表: two pages. 资产负债试算平衡表 shows
// the three trial balances (本年实际, 当月合计, 本年累计) of the year and
// month boxes in a nine-column grid; 往来明细报表 shows the current-account
// balances of a general account with detail accounts, or of several chosen
// accounts one after the other (连续统计). Each page prints its grid. The
// figures are trial_balance.h's and current_accounts.h's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ledgers/ledger_context.h"
#include "ledgers/trial_balance.h"
#include "platform/win/win_types.h"

namespace yj::forms {
class Form;
class Edit;
class ComboBox;
class ListBox;
class Label;
class TableControl;
class TabFrame;
}  // namespace yj::forms

namespace yj::ledgers {

void OpenAuxiliaryReportsWindow(win::Hwnd owner, const LedgerContext& context);

class AuxiliaryReportsWindow {
 public:
  explicit AuxiliaryReportsWindow(const LedgerContext& context);
  ~AuxiliaryReportsWindow();
  AuxiliaryReportsWindow(const AuxiliaryReportsWindow&) = delete;
  AuxiliaryReportsWindow& operator=(const AuxiliaryReportsWindow&) = delete;

  static AuxiliaryReportsWindow* Current();
  forms::Form& Form() { return *m_form; }
  win::Hwnd Handle() const;

  void ShowTrialBalance(TrialBalanceKind kind);  // the three buttons
  void ReportAccountChosen();                     // 组合框3
  void AccountListSelected();                     // 导航列表框1
  void RunContinuousStatistics();                 // 连续统计
  void AddStatisticsAccount();                    // ←
  void RemoveStatisticsAccount();                 // →
  void PrintTrialBalance();
  void PrintCurrentAccounts();

  forms::Edit& YearBox();
  forms::Edit& MonthBox();
  forms::TabFrame& Pages();
  forms::TableControl& TrialGrid();    // 平衡表: row 1 the headings
  forms::TableControl& CurrentGrid();  // 往来汇总表
  forms::ComboBox& AccountCombo();
  forms::ListBox& AccountList();
  forms::ListBox& StatisticsList();
  forms::Label& TrialTitle();
  forms::Label& CurrentTitle();

 private:
  struct Controls;
  void AppendCurrentAccount(const std::string& account);
  void Say(const std::string& message, int icon = 0);
  bool PeriodGiven();

  LedgerContext m_context;
  std::unique_ptr<forms::Form> m_form;
  std::unique_ptr<Controls> m_controls;
  bool m_busy = false;
  AuxiliaryReportsWindow* m_previous = nullptr;
};

}  // namespace yj::ledgers
