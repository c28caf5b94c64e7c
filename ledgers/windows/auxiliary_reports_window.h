// The auxiliary reports window 辅助报表: year, month and day boxes shared by
// two pages. 往来明细报表 (page 0, where the window opens) shows the
// current-account balances of a general account with detail accounts, or of
// several chosen accounts one after the other (连续统计), and follows every
// change of the year or month box; 资产负债试算平衡表 shows the three trial
// balances (当月合计, 本年实际, 本年累计) in a nine-column grid. Each page
// prints its grid; the current-account page also edits its print settings
// (打印设置, section 往来汇总). The figures are trial_balance.h's and
// current_accounts.h's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ledgers/ledger_context.h"
#include "ledgers/trial_balance.h"
#include "platform/win/win_types.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::ledgers {

void OpenAuxiliaryReportsWindow(win::Hwnd owner, const LedgerContext& context);

// A plain sizable form (no skin). The controls are found by name: the
// period 往来年, 往来月, 往来日; the pages 报表选择夹; on the current-account
// page 组合框3, the title 标签33, the grid 往来汇总表, the lists 导航列表框
// (连续统计) and 导航列表框1 (every account with detail accounts); on the
// trial-balance page the title 标题标签 and the grid 平衡表 (row 1 the
// headings).
class AuxiliaryReportsWindow : public shell::WindowFrame, public shell::CurrentWindow<AuxiliaryReportsWindow> {
 public:
  explicit AuxiliaryReportsWindow(const LedgerContext& context);
  ~AuxiliaryReportsWindow();

  void ShowTrialBalance(TrialBalanceKind kind);  // the three buttons
  void ReportAccountChosen();                     // 组合框3
  void AccountListSelected();                     // 导航列表框1
  void RunContinuousStatistics();                 // 连续统计
  void AddStatisticsAccount();                    // ←
  void RemoveStatisticsAccount();                 // →
  void PrintTrialBalance();
  void PrintCurrentAccounts();
  void CurrentAccountPrintSetup();                // 打印设置 (往来汇总)
  void PeriodChanged();                           // 往来年 or 往来月 changed

 private:
  struct Controls;
  // The constructor's parts: the two pages' controls, the first data and
  // the events.
  void PlaceCurrentPage(forms::TabPage& page);
  void PlaceTrialPage(forms::TabPage& page);
  void ListAccountsWithDetails();
  void WireEvents();
  // What the current-account grid shows, so a change of period can run it
  // again.
  enum class ShownReport { None, Account, Statistics };
  void ShowCurrentAccount(const std::string& account);
  void AppendCurrentAccount(const std::string& account);
  bool PeriodGiven();
  void DeclareShownReport();
  // `box` (组合框3 or 导航列表框1) highlights the account shown while it
  // lists it, nothing under 连续统计; PutBackChoosers moves both there.
  template <class Box>
  std::string ShownAccountIn(const Box& box) const;
  template <class Box>
  static int IndexOf(const Box& box, const std::string& item);
  void PutBackChoosers();

  LedgerContext m_context;
  // The unit printed after "核算单位：" follows a rename in 设置核算单位.
  shell::FollowUnitRenames m_unitFollower{m_context.books.organizationName};
  std::unique_ptr<Controls> m_controls;
  bool m_busy = false;
  ShownReport m_shown = ShownReport::None;
  std::string m_shownAccount;
  // The year and month the current-account page was run for ("" while the
  // boxes named none and the page stands empty).
  std::string m_shownYear, m_shownMonth;
  void KeepShownPeriod();
};

}  // namespace yj::ledgers
