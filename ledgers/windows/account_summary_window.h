// The account summary window 科目汇总表: year, month and voucher range boxes,
// the summary number and four signatures; 汇总 computes the range (kept in
// memory), 保存 / 修改 / 删除 write zzk.edb, the list on the right shows the
// month's stored summaries (a click loads one), 打印 previews the report and
// 打印设置 edits its margins. The work is account_summary.h's.
//
// 修改 and 删除 act on the summary the window loaded from the list or saved
// last, by its (年, 月, 号), never on one found by what the boxes hold since;
// with none loaded they say so and change nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ledgers/account_summary.h"
#include "ledgers/ledger_context.h"
#include "platform/win/win_types.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::report {
class Report;
class ReportViewer;
}  // namespace yj::report

namespace yj::ledgers {

void OpenAccountSummaryWindow(win::Hwnd owner, const LedgerContext& context);

// The controls are found by name: the boxes 年度框, 月份框 (a list), 从第框,
// 到第框, 汇框, the signatures 电子会计主管框 .. 电子制单框, the label 凭证张数,
// the stored summaries 列表框2 on the form; the commands 打印 .. 年末结转 are
// drawn on the skin and found by caption.
class AccountSummaryWindow : public shell::WindowFrame, public shell::CurrentWindow<AccountSummaryWindow> {
 public:
  explicit AccountSummaryWindow(const LedgerContext& context);
  ~AccountSummaryWindow();
  bool Usable() const { return m_usable; }  // false: no voucher table, the window closes

  // Handlers.
  void ComputeClicked();
  void SaveClicked();
  void ModifyClicked();
  void DeleteClicked();
  void PrintClicked();
  void PrintSetupClicked();
  void YearEndClicked();
  void MonthChosen();
  void StoredSummaryChosen();

  // For tests and rendering.
  SummaryBoxes Boxes() const;
  void SetBoxes(const SummaryBoxes& boxes);
  report::ReportViewer& Viewer();
  const std::vector<SummaryRow>& ShownRows() const { return m_shown; }

 private:
  struct Controls;
  void PlaceFormControls();
  void ShowFirstPeriod();
  void WireEvents();
  void CreateCommands();
  void Layout(int width, int height);
  void ListStored();
  void ShowRows(const std::vector<SummaryRow>& rows);
  std::string ZzkPath() const;

  LedgerContext m_context;
  std::unique_ptr<Controls> m_controls;
  SummaryComputation m_computed;
  std::vector<SummaryRow> m_shown;
  std::vector<StoredSummary> m_stored;
  // The (年, 月, 号) of the summary loaded from the list or saved last.
  struct Key {
    double year = 0, month = 0, number = 0;
  };
  std::optional<Key> m_loaded;
  SummaryBoxes LoadedBoxes() const;  // the boxes with the loaded key
  std::shared_ptr<report::Report> m_report;
  bool m_usable = true;
  bool m_busy = false;
};

}  // namespace yj::ledgers
