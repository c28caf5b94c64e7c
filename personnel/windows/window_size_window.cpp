// The window-size window. See window_size_window.h.
#include "personnel/windows/window_size_window.h"

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/text/number_text.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"

namespace yj::personnel {

WindowSizeWindow::WindowSizeWindow(SizeTarget target)
    : shell::WindowFrame("窗口调整窗", "窗口显示调整", 240, 170, forms::FormStyle{}),
      m_target(std::move(target)),
      m_room{win::GetWorkArea().Width(), win::GetWorkArea().Height()} {
  PlaceFormControls(ReadWindowSize(m_target.iniPath, m_target.section));
  WireEvents();
}

// The boxes show the stored size as it was written.
void WindowSizeWindow::PlaceFormControls(const WindowSizeTexts& stored) {
  using enum shell::EntryKind;
  shell::PlaceControls(Form(), {
      {Label, "透明标签1", "窗口宽度", 20, 20, 70, 22},
      {Edit, "宽度框", stored.width, 100, 18, 110, 24, text::FieldKind::WholeNumber("窗口宽度", 0, 99999), &m_width},
      {Label, "透明标签", "窗口高度", 20, 54, 70, 22},
      {Edit, "高度框", stored.height, 100, 52, 110, 24, text::FieldKind::WholeNumber("窗口高度", 0, 99999), &m_height},
      {Label, "透明标签3", "表格缩放", 20, 88, 70, 22},
      {Edit, "比例框", stored.zoom, 100, 86, 110, 24, text::FieldKind::WholeNumber("表格缩放", 0, 999), &m_zoom},
      {Button, "按钮1", "保存", 80, 124, 80, 28},
  });
}

// A typed size applies once its typing ends (Enter, or the box left), never
// at each digit: "780" passes through 7 and 78, and a window resized to 78
// would write its own width back into the box under the typist.
void WindowSizeWindow::WireEvents() {
  shell::OnButtonClick(Form(), "按钮1", [this] { Save(); });
  forms::Edit* boxes[] = {m_width, m_height, m_zoom};
  for (int i = 0; i < 3; ++i) {
    forms::Edit* box = boxes[i];
    box->OnChange = [this, i] {
      if (!m_updating) m_typed[i] = true;
    };
    box->OnEnter = [this, i] { Apply(i, true); };
    box->OnLostFocus = [this, i] { Apply(i, false); };
  }
}

WindowSizeWindow::~WindowSizeWindow() {
  // Closing moves the focus: a box left then applies nothing any more.
  for (forms::Edit* box : {m_width, m_height, m_zoom}) box->OnLostFocus = nullptr;
}

// The box typed in (0 width, 1 height, 2 zoom), when its text changed since
// it was last applied: a value out of its range is refused (said at Enter;
// the box keeps it for the operator to mend, and 保存 refuses it); the other
// extent stays as the window has it (-1).
void WindowSizeWindow::Apply(int box, bool say) {
  if (!m_typed[box]) return;
  forms::Edit* boxes[] = {m_width, m_height, m_zoom};
  const std::string typed = boxes[box]->Text();
  if (const std::string refused = CheckWindowSizeBox(box, typed, m_room); !refused.empty()) {
    if (say) {
      m_typed[box] = false;
      Say(refused);
      m_typed[box] = true;  // still not applied
    }
    return;
  }
  m_typed[box] = false;
  if (box == 2) {
    if (m_target.zoom) m_target.zoom(ApplicableZoom(typed));
    return;
  }
  if (!m_target.resize) return;
  const auto extent = ApplicableExtent(typed, box == 0 ? m_room.width : m_room.height);
  if (!extent) return;
  m_target.resize(box == 0 ? *extent : -1, box == 0 ? -1 : *extent);
}

void WindowSizeWindow::TargetResized(int width, int height) {
  m_updating = true;
  m_width->SetText(text::IntToText(width));
  m_height->SetText(text::IntToText(height));
  m_updating = false;
}

void WindowSizeWindow::Save() {
  const WindowSizeTexts typed{m_width->Text(), m_height->Text(), m_zoom->Text()};
  if (const std::string refused = CheckWindowSize(typed, m_room); !refused.empty()) {
    Say(refused);
    return;
  }
  for (bool& typedSince : m_typed) typedSince = false;
  if (m_target.resize)
    m_target.resize(*ApplicableExtent(typed.width, m_room.width), *ApplicableExtent(typed.height, m_room.height));
  if (m_target.zoom) m_target.zoom(ApplicableZoom(typed.zoom));
  if (const Status written = WriteWindowSize(m_target.iniPath, m_target.section, typed); !written) {
    Say(written.error + "\r\n保存失败！", shell::Icon::Error);
    return;
  }
  Say("保存完成");
}

void ResizeOnScreen(forms::Form& window, int width, int height) {
  const win::Rect r = win::GetWindowRect(window.Handle());
  const int w = width > 0 ? width : window.Width();
  const int h = height > 0 ? height : window.Height();
  const win::Rect placed = win::KeepInside({r.left, r.top, r.left + w, r.top + h}, win::GetWorkArea());
  window.Move(placed.left, placed.top, w, h);
}

}  // namespace yj::personnel
