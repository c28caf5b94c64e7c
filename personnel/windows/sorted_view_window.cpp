// The sorted view. See sorted_view_window.h.
#include "personnel/windows/sorted_view_window.h"

#include "personnel/roster_report.h"
#include "platform/forms/close_on_escape.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "shell/windows/window_sizing.h"

namespace yj::personnel {

namespace {
constexpr const char* Note =
    "说明：1、点表头可排序。2、可在表格中搜索任意内容。3、可任意指定打印列（需要选择打印应用当前布局，不会保存）。"
    "4、可指定查看行数.5、可导出各种常用格式文件。6、可以拖动列改变列顺序";
}

SortedViewWindow::SortedViewWindow(PersonnelContext& context)
    : shell::WindowFrame(
          "应用扩展窗", "应用扩展", 1000, 640,
          forms::FormStyle{.border = forms::BorderStyle::Sizable, .minimizeBox = true, .maximizeBox = true}),
      m_context(context) {
  forms::Form& f = Form();
  shell::PlaceControls(f, {
      {shell::EntryKind::Label, "透明标签1", Note, 8, 640 - 32, 1000 - 16, 24, {}, {}, shell::EntryFlag::Transparent},
  });
  m_viewer = std::make_unique<report::ReportViewer>(f.Handle(), 8, 8, 1000 - 16, 640 - 48);
  m_viewer->Attach(MakeSortedViewReport(m_context));
  m_viewer->Start();
  f.OnResize = [this](int width, int height) { Layout(width, height); };
  // Esc closes the view as its frame's close does.
  forms::CloseOnEscape(f);
  // It opens maximised (to the work area).
  shell::ToggleMaximizeToWorkArea(f.Handle());
}

// The viewer goes first, then the window (the frame).
SortedViewWindow::~SortedViewWindow() = default;

void SortedViewWindow::Layout(int width, int height) {
  if (auto* note = Form().Get<forms::Label>("透明标签1")) note->Move(8, height - 32, width - 16, 24);
  win::MoveWindow(m_viewer->Window(), 8, 8, width - 16, std::max(0, height - 8 - 32));
}

}  // namespace yj::personnel
