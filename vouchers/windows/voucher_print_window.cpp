// The voucher print query window and the printed voucher's preview.
#include "vouchers/windows/voucher_print_window.h"

#include <algorithm>
#include <utility>

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/text/field_kind.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/windows/control_table.h"
#include "uikit/shown_record.h"

namespace yj::vouchers {

Status ShowVoucherReport(const VoucherReportRequest& request) {
  const Result<std::shared_ptr<report::Report>> built = BuildVoucherReport(request);
  if (!built) return built.status();
  report::PrintPreview(**built, false);
  return Status::Ok();
}

VoucherPrintWindow::VoucherPrintWindow(VoucherPrintContext context)
    : shell::WindowFrame("凭证打印窗", "凭证打印", 430, 420, forms::FormStyle{}), m_context(std::move(context)) {
  forms::Form& f = Form();
  using enum shell::EntryKind;
  shell::PlaceControls(f, {
                              // 全部连打: the vouchers of a span of months.
                              {Edit, "年框", "", 16, 16, 56, 22, PrintYearField()},
                              {Label, "标签1", "年", 76, 20, 16, 16},
                              {Edit, "起月框", "", 96, 16, 36, 22, PrintFromMonthField()},
                              {Label, "标签2", "月   到", 136, 20, 48, 16},
                              {Edit, "终月框", "", 186, 16, 36, 22, PrintToMonthField()},
                              {Label, "标签3", "月", 226, 20, 16, 16},
                              {Button, "按钮1", "全部连打", 300, 14, 100, 26},
                              // 查询 lists a month's vouchers; 选择打印 prints those ticked.
                              {Edit, "年框1", "", 16, 52, 56, 22, PrintYearField()},
                              {Label, "标签4", "年", 76, 56, 16, 16},
                              {Edit, "起月框1", "", 96, 52, 36, 22, PrintMonthField()},
                              {Label, "标签5", "月", 136, 56, 16, 16},
                              {Button, "按钮3", "查询", 300, 50, 100, 26},
                              {CheckListBox, "选择列表框1", "", 16, 88, 384, 250},
                              {Button, "按钮2", "选择打印", 300, 348, 100, 26},
                          });
  shell::OnButtonClick(f, "按钮1", [this] { PrintAllClicked(); });
  shell::OnButtonClick(f, "按钮3", [this] { QueryClicked(); });
  shell::OnButtonClick(f, "按钮2", [this] { PrintSelectedClicked(); });
  for (const char* box : {"年框", "起月框", "终月框", "年框1", "起月框1"})
    f.Get<forms::Edit>(box)->OnWheel = [this, name = std::string(box)](int steps) { StepBox(name, steps); };
  DeclareListedMonth();
}

// The month listed is the window's record: 选择打印 prints the ticked
// vouchers of the month 查询 listed (the query's table), and 年框1 and
// 起月框1 name it until typed over; 查询 reads them again. The boxes of
// 全部连打 name no record: that command prints the span they hold.
// What a year or month box names: the number it reads as ("01" is 1), or
// its text when it holds none of its kind.
std::string VoucherPrintWindow::BoxNames(const char* name, bool year) {
  return text::YearOrMonthNamed(Form().Get<forms::Edit>(name)->Text(), year);
}

void VoucherPrintWindow::DeclareListedMonth() {
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] { return m_listedYear.empty() ? std::string() : m_listedYear + "|" + m_listedMonth; };
  declaration.shownName = [this] { return m_listedYear + "年" + m_listedMonth + "月凭证"; };
  const auto typed = [this](const char* name, bool year) {
    return [this, name, year] { return BoxNames(name, year); };
  };
  declaration.choosers = {{"年框1", typed("年框1", true), [this] { return m_listedYear; }, true},
                          {"起月框1", typed("起月框1", false), [this] { return m_listedMonth; }, true}};
  DeclareRecord(std::move(declaration));
}

void VoucherPrintWindow::Print() {
  m_lastRequest = VoucherReportRequest{};
  m_lastRequest.tablePath = PrintTablePath();
  m_lastRequest.iniPath = m_context.iniPath;
  m_lastRequest.mode = 0;
  m_lastRequest.databasePassword = m_context.books.databasePassword;
  m_lastRequest.organizationName = m_context.books.organizationName;
  m_printed = true;
  if (OnPrint) OnPrint(m_lastRequest);
  else if (const Status shown = ShowVoucherReport(m_lastRequest); !shown) Say(shown.error, shell::ErrorIcon);
}

void VoucherPrintWindow::QueryClicked() {
  auto* list = Form().Get<forms::ListBox>("选择列表框1");
  list->Clear();
  const QueryResult q = QueryVoucherNumbers(m_context.books, Form().Get<forms::Edit>("年框1")->Text(),
                                            Form().Get<forms::Edit>("起月框1")->Text());
  Say(q.outcome);
  // The month the list holds now: the one the boxes named, or none when
  // the query failed and the list stands empty.
  m_listedYear = q.outcome ? BoxNames("年框1", true) : "";
  m_listedMonth = q.outcome ? BoxNames("起月框1", false) : "";
  for (const std::string& n : q.numbers) list->AddItem(n);
  if (!q.leftOut.empty()) Say(q.leftOut, shell::WarningIcon);
}

void VoucherPrintWindow::PrintSelectedClicked() {
  auto* list = Form().Get<forms::ListBox>("选择列表框1");
  std::vector<std::string> items;
  std::vector<bool> ticked;
  for (int i = 0; i < list->ItemCount(); ++i) {
    items.push_back(list->Item(i));
    ticked.push_back(list->Checked(i));
  }
  const PrepareResult p = PrepareSelectedVouchers(m_context.books, items, ticked);
  Say(p.outcome);
  if (p.printable) Print();
}

void VoucherPrintWindow::PrintAllClicked() {
  const PrepareResult p =
      PrepareAllVouchers(m_context.books, Form().Get<forms::Edit>("年框")->Text(),
                         Form().Get<forms::Edit>("起月框")->Text(), Form().Get<forms::Edit>("终月框")->Text());
  Say(p.outcome);
  if (p.printable) Print();
}

void VoucherPrintWindow::StepBox(const std::string& name, int step) {
  auto* box = Form().Get<forms::Edit>(name);
  if (!box) return;
  const std::optional<text::FieldKind> field = forms::FieldOf(*box);
  if (!field) return;
  if (const std::optional<std::string> stepped = text::StepField(*field, box->Text(), step)) box->SetText(*stepped);
}

void VoucherPrintWindow::SetBoxes(const std::string& year, const std::string& fromMonth, const std::string& toMonth) {
  Form().Get<forms::Edit>("年框")->SetText(year);
  Form().Get<forms::Edit>("年框1")->SetText(year);
  Form().Get<forms::Edit>("起月框")->SetText(fromMonth);
  Form().Get<forms::Edit>("起月框1")->SetText(fromMonth);
  Form().Get<forms::Edit>("终月框")->SetText(toMonth);
}

void OpenVoucherPrintWindow(const VoucherPrintContext& context, win::Hwnd owner) {
  VoucherPrintWindow window(context);
  window.Form().ShowModal(owner);
}

}  // namespace yj::vouchers
