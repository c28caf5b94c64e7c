// The twin ledger windows 三栏明细账 (three-column ledger over the voucher
// lines, general or detail account) and 总分类账 (general ledger over the
// saved account summaries): year and month boxes, the account list with its
// search box (and the detail accounts for the three-column ledger), and the
// ledger shown in a report viewer, printed and previewed. The rows come from
// ledger_book.h, the report from ledger_reports.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ledgers/ledger_book.h"
#include "ledgers/ledger_context.h"
#include "platform/win/win_types.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::report {
class Report;
class ReportViewer;
}  // namespace yj::report

namespace yj::ledgers {

enum class LedgerKind { ThreeColumn, General };

void OpenLedgerWindow(win::Hwnd owner, const LedgerContext& context, LedgerKind kind);

// The controls are found by name: 年度框, 起始月框, 终止月框 and 查询框 on
// the form; the drawn lists 科目列表 and, in the three-column ledger,
// 明细科目列表 among the skin's controls.
class LedgerWindow : public shell::WindowFrame, public shell::CurrentWindow<LedgerWindow> {
 public:
  LedgerWindow(const LedgerContext& context, LedgerKind kind);
  ~LedgerWindow();

  // Handlers.
  void FilterAccounts();         // 查询框 changed
  void ClearAccountSelection();  // Enter in 查询框 (three-column ledger)
  void ResetAccountList();       // a click in 查询框: every account, none chosen
  void ShowFunctionMenu();       // the general ledger's menu 功能
  void RunCommand(const std::string& command);  // 打印, 预览, 调出 or 打开
  void GeneralAccountChosen();  // a click in the account list
  void DetailAccountChosen();   // a click in the detail list
  void OpenClicked();           // 打开
  void PrintClicked();          // 打印
  void PreviewClicked();        // 预览

  // For tests and rendering.
  report::ReportViewer& Viewer();
  const LedgerBook& Book() const { return m_book; }
  // Chooses the listed account of that name as a click on its row does.
  bool SelectAccount(const std::string& name);
  // Chooses row `row` (from 1) of the detail list as a click on it does.
  bool SelectDetailAccount(int row);

 private:
  struct Controls;
  void PlaceFormControls();
  void WireEvents();
  void ShowEmptyLedger();
  void CreateDrawnControls();
  void Layout(int width, int height);
  void FillAccounts(const std::string& prefix);
  const shell::AccountTableRow* SelectedAccount() const;
  const shell::AccountTableRow* AccountNamed(const std::string& name) const;
  // The ledger of `account` (and `detail`, "" for the account itself) for
  // the period boxes; false (said) when it is not shown.
  bool RunQuery(const shell::AccountTableRow& account, const std::string& detail);
  void PutBackHighlights();
  void DeclareShownLedger();
  void ApplyPageSetup();

  LedgerContext m_context;
  // The unit printed after "核算单位：" follows a rename in 设置核算单位.
  shell::FollowUnitRenames m_unitFollower{m_context.books.organizationName};
  LedgerKind m_kind;
  std::unique_ptr<Controls> m_controls;
  std::vector<int> m_shown;  // account-list row -> accountTable index
  std::shared_ptr<report::Report> m_report;
  LedgerQuery m_query;
  LedgerBook m_book;
  bool m_busy = false;
  // The ledger shown: its account and detail account ("" none). The lists
  // highlight them while they list them; every other move of a highlight
  // is put back.
  std::string m_shownAccount;
  std::string m_shownDetail;
  // The account whose detail accounts the detail list holds: a click there
  // shows that pair.
  std::string m_detailsOf;
  // A click chose an account: typing in 查询框 filters again only after
  // Enter or a click in the box.
  bool m_accountHeld = false;
};

}  // namespace yj::ledgers
