// The account summary window 科目汇总表: year, month and voucher range boxes,
// the summary number and four signatures; 汇总 computes the range (kept in
// memory), 保存 / 修改 / 删除 write zzk.edb, the list on the right shows the
// month's stored summaries (a click loads one), 打印 previews the report and
// 打印设置 edits its margins. The work is account_summary.h's.
//
// 修改 and 删除 act on the summary the window loaded from the list or saved
// last, by its (年, 月, 号), never on one found by what the boxes hold since;
// with none loaded they say so and change nothing, and a 年度, 月份 or 汇
// box typed over since the load is refused before anything is asked or
// written. 保存 and 修改 write only the computation the sheet shows: once
// the sheet shows a stored summary (or nothing) they ask for 汇总 first.
// They write it under the 汇 number and with the signatures the boxes hold
// then, and the sheet, 打印 and 导出PDF then show the summary as written:
// what is stored, shown and printed is one summary.
// 打印 (and the sheet's own menu: 打印预览, 打印, 导出PDF, 导出CSV) prints a
// summary the books hold, or a computation no stored summary is named by:
// over a computation shown under the number of the summary loaded it asks,
// naming it (uikit::MayPrintShownRecord), and makes the output chosen of
// that summary as stored (the menu's 导出PDF a PDF of it, never a preview);
// under the number of another stored summary of its month it refuses as 保存
// does (SummaryNumberFree). The question or refusal comes before anything
// is output or a file is named.
// The 汇 box and the four signatures are typed work: a stored summary
// chosen from the list and the close ask uikit::DropEditsQuestion before
// they replace what was typed there.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ledgers/account_summary.h"
#include "ledgers/ledger_context.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/win/win_types.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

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
  // True when the 汇 box or a signature differs from the summary shown
  // (loaded, saved or modified last; at the start, the boxes as they opened).
  bool HasUnsavedEdits() const;

 private:
  // The right of 科目汇总表 judged as a command runs (shell::MayRunNow).
  bool MayRun();
  struct Controls;
  void PlaceFormControls();
  void ShowFirstPeriod();
  void WireEvents();
  void CreateCommands();
  void Layout(int width, int height);
  void ListStored();
  // What the sheet shows; every change of it goes through one of these.
  void ShowComputation(SummaryComputation computed);  // 保存 and 修改 write it
  void ShowStoredRows(const std::vector<SummaryRow>& rows);
  void ShowNothing();
  void ShowRows(const std::vector<SummaryRow>& rows);
  // The sheet of m_shown under m_sheetBoxes (打印设置 draws it again).
  void DrawSheet();
  // The report of a summary's rows under its boxes; null, having said why,
  // when the template does not load.
  std::shared_ptr<report::Report> SummarySheet(const SummaryBoxes& boxes, const std::vector<SummaryRow>& rows);
  // What a print or an output of the sheet's menu takes: the sheet as it
  // stands, the summary stored in its place (asked first), or nothing
  // (refused, or 否), having said why.
  report::ReportViewer::OutputChoice SheetOutput();
  // After 保存 or 修改: the boxes and the sheet show the summary written.
  void ShowWritten(const SummaryBoxes& written);
  // The refusal of 修改 and 删除 when the boxes name another summary than
  // the one loaded; "" when they name it.
  std::string LoadedKeyRefusal() const;
  // The typed work: the 汇 box and the four signatures.
  struct TypedWork {
    std::string number;
    std::array<std::string, 4> signatures;
    friend bool operator==(const TypedWork&, const TypedWork&) = default;
  };
  TypedWork Typed() const;
  // True when nothing typed would be lost, or the operator answers 是.
  bool MayDropWork();
  std::string ZzkPath() const;

  LedgerContext m_context;
  // The unit printed after "核算单位：" follows a rename in 设置核算单位.
  shell::FollowUnitRenames m_unitFollower{m_context.books.organizationName};
  std::unique_ptr<Controls> m_controls;
  // The computation the sheet shows (computed == false while it shows a
  // stored summary or nothing): what 保存 and 修改 write.
  SummaryComputation m_computed;
  TypedWork m_kept;  // the typed work of the summary shown
  std::vector<SummaryRow> m_shown;
  SummaryBoxes m_sheetBoxes;  // the boxes the sheet was drawn with: its 汇 number and signatures
  bool m_sheetComputed = false;  // the sheet shows m_computed, not a summary stored
  std::vector<StoredSummary> m_stored;
  // The (年, 月, 号) of the summary loaded from the list or saved last.
  struct Key {
    double year = 0, month = 0, number = 0;
  };
  std::optional<Key> m_loaded;
  Key m_listed;                      // the year and month the list holds
  SummaryBoxes LoadedBoxes() const;  // the boxes with the loaded key
  // The list's row of the loaded summary, -1 when not listed; every move
  // of the list that loads nothing goes back there.
  int LoadedRow() const;
  void PutBackHighlight();
  void DeclareShownSummary();
  std::shared_ptr<report::Report> m_report;
  bool m_usable = true;
  bool m_busy = false;
  bool m_choosing = false;  // the list's selection set back after 否
};

}  // namespace yj::ledgers
