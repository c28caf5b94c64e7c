// The window-size window. See window_size_window.h.
#include "personnel/windows/window_size_window.h"

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/text/number_text.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"

namespace yj::personnel {

WindowSizeWindow::WindowSizeWindow(SizeTarget target)
    : shell::WindowFrame("窗口调整窗", "窗口显示调整", 240, 170, forms::FormStyle{}), m_target(std::move(target)) {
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

void WindowSizeWindow::WireEvents() {
  shell::OnButtonClick(Form(), "按钮1", [this] { Save(); });
  m_width->OnChange = [this] { Apply(true); };
  m_height->OnChange = [this] { Apply(false); };
  m_zoom->OnChange = [this] {
    if (m_target.zoom) m_target.zoom(ApplicableZoom(m_zoom->Text()));
  };
}

WindowSizeWindow::~WindowSizeWindow() = default;

// The changed box alone: a number under 10 is ignored; the other extent
// stays as the window has it (-1).
void WindowSizeWindow::Apply(bool width) {
  if (m_updating || !m_target.resize) return;
  const auto extent = ApplicableExtent((width ? m_width : m_height)->Text());
  if (!extent) return;
  if (width) m_target.resize(*extent, -1);
  else m_target.resize(-1, *extent);
}

void WindowSizeWindow::TargetResized(int width, int height) {
  m_updating = true;
  m_width->SetText(text::IntToText(width));
  m_height->SetText(text::IntToText(height));
  m_updating = false;
}

void WindowSizeWindow::Save() {
  const WindowSizeTexts typed{m_width->Text(), m_height->Text(), m_zoom->Text()};
  if (const std::string refused = CheckWindowSize(typed); !refused.empty()) {
    Say(refused);
    return;
  }
  if (!WriteWindowSize(m_target.iniPath, m_target.section, {m_width->Text(), m_height->Text(), m_zoom->Text()})) {
    Say("保存失败！", shell::Icon::Error);
    return;
  }
  Say("保存完成");
}

}  // namespace yj::personnel
