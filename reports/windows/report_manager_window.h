// The report manager window (报表管理), accounting window type 7: the year,
// month and day boxes and the source box, the list of the unit's reports
// (click one to evaluate it into the sheet), the three print buttons
// (彩色打印, 自定打印, 打印设置) and the two report attachments. Its controls:
// 年框, 月框, 日框, 组合框1 (the source) and the sheet 会计报表 on the form;
// drawn on the skin, the banner 横幅, the lists 报表标题 (the reports) and
// 报表附件, and the print buttons, found by caption.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/win_types.h"
#include "reports/report_manager.h"
#include "shell/books/accounting_context.h"
#include "shell/windows/follow_table_saves.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::report {
class Report;
}

namespace yj::reports {

// Current() answers the window open now (tests, render), or nullptr.
class ReportManagerWindow : public shell::WindowFrame, public shell::CurrentWindow<ReportManagerWindow> {
 public:
  explicit ReportManagerWindow(shell::AccountingContext& context);
  ~ReportManagerWindow();

  // A click on the report list's row (evaluates it) or the attachments'.
  void ReportChosen();
  void AttachmentChosen();
  // A change of the 年 or 月 box or of the source: the sheet is emptied.
  void PeriodChanged();
  // The print buttons 1 彩色打印, 2 自定打印, 3 打印设置; the printout is
  // titled with the report the sheet shows. Over the sheet a change of the
  // boxes emptied, the two prints refuse while the boxes name another
  // period or source than the report's (EmptiedSheetRefusal: a click on the
  // report works its figures out for them), and evaluate it again and print
  // it when they name its own again.
  void PrintReport(int n);
  // Chooses row `row` (from 1) of the report list as a click on it does.
  bool SelectReport(int row);
  // The last evaluation's reports, and the attachment last previewed.
  const ReportEvaluation& LastEvaluation() const { return m_evaluation; }
  std::shared_ptr<report::Report> Attachment() const { return m_attachment; }

 private:
  void PlaceWindowControls();
  void WireEvents();
  struct Controls;
  void CreateDrawnControls();
  void Layout(int width, int height);
  std::string SelectedReportName() const;
  // Evaluates the report `name` into the sheet for the period and source
  // the boxes name; false, having said the box's refusal, when they name
  // none.
  bool Evaluate(const std::string& name);
  // Before a print over the sheet emptied by the boxes: true once the report
  // shown is evaluated again for the boxes that name its period and source;
  // false, having said why, otherwise.
  bool RefillEmptiedSheet();
  // After a save of pz.edb: the report shown is evaluated again for its own
  // period and source, so the sheet and its prints carry the voucher; a
  // sheet the boxes emptied stays blank (its print evaluates it).
  void FollowVoucherSave();
  void DeclareShownReport();
  // The 年 and 月 boxes read by their rule (text::ReadYearKey, ReadMonthKey):
  // the period's one form ("2026", "12"); none, having said the box's
  // refusal ("年：必须是 1900 到 9999 之间的整数"), when either holds no year
  // or month ("2026.", "1.5").
  std::optional<std::pair<std::string, std::string>> ReadPeriodBoxes();

  shell::AccountingContext& m_context;
  std::unique_ptr<Controls> m_controls;
  ReportEvaluation m_evaluation;
  std::shared_ptr<report::Report> m_attachment;
  bool m_busy = false;
  // The report last evaluated into the sheet (its figures, or the blank
  // sheet a change of the boxes left under it): the print buttons title
  // their printout with it; "" before the first click.
  std::string m_shownReport;
  // The period and source the figures shown were worked out for: the boxes
  // as the report was chosen (the year's and month's one form), whatever
  // they were typed to since.
  std::string m_shownYear, m_shownMonth;
  int m_shownSource = -1;
  // The boxes changed since m_shownReport was evaluated: the sheet is blank.
  bool m_sheetEmptied = false;
  // A voucher saved in another window (the voucher window, a document's or
  // a wage's posting) once the sheet shows a report: its figures are worked
  // out again when that save is over (FollowVoucherSave); last, so it ends
  // first.
  shell::FollowTableSaves m_voucherSaves{
      [this] { return std::vector<std::string>{m_context.books.VoucherTablePath()}; }, [this] { FollowVoucherSave(); }};
};

// What 彩色打印 and 自定打印 say over a sheet the boxes emptied while they
// name another period or source than the report's: "年、月或数据来源已改动，
// 报表“利润表”尚未按其计算，请点击该报表重新计算后再打印".
std::string EmptiedSheetRefusal(std::string_view report);

// Opens the window modally over `owner`.
void OpenReportManagerWindow(win::Hwnd owner, shell::AccountingContext& context);

}  // namespace yj::reports
