// The new-report window. See new_report_window.h.
#include "reports/windows/new_report_window.h"

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/text/gbk.h"
#include "reports/report_tables.h"
#include "shell/windows/control_table.h"
#include "shell/windows/field_width.h"
#include "shell/windows/routine_guard.h"

namespace yj::reports {

NewReportWindow::NewReportWindow(const shell::AccountingContext& context,
                                 std::function<void(const std::string&)> onCreated)
    : shell::WindowFrame("新建报表窗", "新建报表", 320, 120, forms::FormStyle{}),
      m_context(context),
      m_onCreated(std::move(onCreated)) {
  PlaceWindowControls();
  WireEvents();
}

void NewReportWindow::PlaceWindowControls() {
  using enum shell::EntryKind;
  shell::PlaceControls(Form(), {
      {Label, "标签1", "请填写报表标题", 16, 16, 200, 22},
      {Edit, "编辑框2", "", 16, 44, 200, 24,
       shell::TextFieldKind(ReportDefinitionFields(), "名称", text::FieldKindId::KeyText), &m_name},
      {Button, "按钮1", "创建", 228, 42, 76, 28},
  });
  // A name past the field's width is refused where it is typed, as a pasted
  // one is, with the field's limit: 创建 never answers about a name the
  // operator thinks was replaced.
  forms::SayRefusedKeys(*m_name);
}

void NewReportWindow::WireEvents() {
  forms::Form& f = Form();
  f.Get<forms::Button>("按钮1")->SetDefault(true);
  shell::OnButtonClick(f, "按钮1", [this] { CreateClicked(); });
}

NewReportWindow::~NewReportWindow() = default;

void NewReportWindow::CreateClicked() {
  // The right of 报表编辑, which opened it, as the operator table stands now.
  if (!shell::MayRunNow(m_context.session, shell::GuardedRoutine::ReportDesigner, Handle())) return;
  // Blanks around a name would reach its file name: they are dropped.
  const std::string name = text::Trim(m_name->Text());
  const shell::Outcome added = AddReport(m_context.books, name);
  if (!added) {
    Say(added.message);
    return;
  }
  if (m_onCreated) m_onCreated(name);
}

void OpenNewReportWindow(win::Hwnd owner, const shell::AccountingContext& context,
                         std::function<void(const std::string&)> onCreated) {
  NewReportWindow window(context, std::move(onCreated));
  window.Form().ShowModal(owner);
}

}  // namespace yj::reports
