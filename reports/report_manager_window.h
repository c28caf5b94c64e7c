// The report manager window (报表管理), accounting window type 7: the year,
// month and day boxes and the source box, the list of the unit's reports
// (click one to evaluate it into the sheet), the three print buttons
// (彩色打印, 自定打印, 打印设置) and the two report attachments.
#pragma once

#include <memory>
#include <string>

#include "platform/win/win_types.h"
#include "reports/report_manager.h"
#include "shell/accounting_context.h"

namespace yj::forms {
class Form;
class Edit;
class ComboBox;
class ListBox;
}  // namespace yj::forms
namespace yj::grid {
class Grid;
}
namespace yj::report {
class Report;
}

namespace yj::reports {

class ReportManagerWindow {
 public:
  explicit ReportManagerWindow(shell::AccountingContext& context);
  ~ReportManagerWindow();
  ReportManagerWindow(const ReportManagerWindow&) = delete;
  ReportManagerWindow& operator=(const ReportManagerWindow&) = delete;

  // The window open now (tests, render), or nullptr.
  static ReportManagerWindow* Current();

  forms::Form& Form() { return *m_form; }
  win::Hwnd Handle() const;
  grid::Grid& Sheet();
  forms::ListBox& ReportList();
  forms::ListBox& AttachmentList();
  forms::ComboBox& SourceBox();
  forms::Edit& DateBox(int n);  // 0 年, 1 月, 2 日

  // A click on the report list's row (evaluates it) or the attachments'.
  void ReportChosen();
  void AttachmentChosen();
  // A change of the 年 or 月 box or of the source: the sheet is emptied.
  void PeriodChanged();
  // The print buttons 1 彩色打印, 2 自定打印, 3 打印设置.
  void PrintReport(int n);
  // The last evaluation's reports, and the attachment last previewed.
  const ReportEvaluation& LastEvaluation() const { return m_evaluation; }
  std::shared_ptr<report::Report> Attachment() const { return m_attachment; }

 private:
  struct Controls;
  void Layout(int width, int height);
  std::string SelectedReportName() const;

  shell::AccountingContext& m_context;
  std::unique_ptr<forms::Form> m_form;
  std::unique_ptr<Controls> m_controls;
  ReportEvaluation m_evaluation;
  std::shared_ptr<report::Report> m_attachment;
  bool m_busy = false;
  ReportManagerWindow* m_previous = nullptr;
};

// Opens the window modally over `owner`.
void OpenReportManagerWindow(win::Hwnd owner, shell::AccountingContext& context);

}  // namespace yj::reports
