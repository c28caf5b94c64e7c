// The multi-column ledger window 多栏帐薄打印: year and month boxes, the
// unit's multi-column accounts (dlkm.edb), and the ledger of the chosen
// account in a report viewer; 打印 previews it with the 多栏格式 margins,
// 打印设置 edits them. The ledger is multi_column_ledger.h's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ledgers/ledger_context.h"
#include "ledgers/multi_column_ledger.h"
#include "ledgers/windows/period_boxes.h"
#include "platform/win/win_types.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::report {
class Report;
class ReportViewer;
}  // namespace yj::report

namespace yj::ledgers {

void OpenMultiColumnLedgerWindow(win::Hwnd owner, const LedgerContext& context);

// The controls are found by name: 年度框, 起始月框 and 终止月框 on the form,
// the drawn list 科目列表 among the skin's controls.
class MultiColumnLedgerWindow : public shell::WindowFrame, public shell::CurrentWindow<MultiColumnLedgerWindow> {
 public:
  explicit MultiColumnLedgerWindow(const LedgerContext& context);
  ~MultiColumnLedgerWindow();

  void QueryClicked();  // 打开, or a click in the account list
  void PrintClicked();  // 打印: the preview
  void PrintSetupClicked();

  // Chooses the first listed account as a click on its row does.
  bool SelectFirstAccount();

  report::ReportViewer& Viewer();
  const MultiColumnLedger& Ledger() const { return m_ledger; }

 private:
  struct Controls;
  void CreateDrawnControls();
  void Layout(int width, int height);
  // The chosen account's ledger shown; false (said) when it is not.
  bool ShowChosenLedger();
  void DeclareShownLedger();

  LedgerContext m_context;
  // The unit printed after "核算单位：" follows a rename in 设置核算单位.
  shell::FollowUnitRenames m_unitFollower{m_context.books.organizationName};
  std::unique_ptr<Controls> m_controls;
  std::vector<std::string> m_sides;  // parallel to the account list
  std::shared_ptr<report::Report> m_report;
  MultiColumnLedger m_ledger;
  bool m_busy = false;
  // The account whose ledger is shown ("" none): the account list
  // highlights it, or goes back to it after a click that showed nothing.
  std::string m_shownAccount;
  PeriodTexts m_shownPeriod;  // the period of the ledger shown
};

}  // namespace yj::ledgers
