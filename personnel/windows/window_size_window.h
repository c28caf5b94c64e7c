// The window-size window (caption "窗口显示调整"): width, height and zoom of
// a card window. A typed width or height (10 up to the work area's) and a
// zoom within the card's range apply when the typing ends (Enter, or the box
// left); Enter on anything else says the box's range and applies nothing.
// 保存 checks the three, applies them and stores them in the window's
// section: nothing else writes the stored size, so a size tried and not
// saved is gone at the next opening.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "personnel/window_sizes.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class Edit;
}  // namespace yj::forms

namespace yj::personnel {

// The window being sized, as the caller hands it over.
struct SizeTarget {
  std::string iniPath;
  std::string section;  // the target window's caption
  // A new width or height; -1 keeps that extent.
  std::function<void(int width, int height)> resize;
  std::function<void(int zoom)> zoom;
};

// Resizes a card window to a typed size (-1 keeps that extent), moving it as
// needed so that it stays on the work area.
void ResizeOnScreen(forms::Form& window, int width, int height);

class WindowSizeWindow : public shell::WindowFrame {
 public:
  explicit WindowSizeWindow(SizeTarget target);
  ~WindowSizeWindow();
  // The target's size changed while this window is open.
  void TargetResized(int width, int height);
  void Save();

 private:
  void PlaceFormControls(const WindowSizeTexts& stored);
  void WireEvents();
  // Applies a box's typed value; `say` tells a refusal.
  void Apply(int box, bool say);
  SizeTarget m_target;
  ScreenRoom m_room;
  forms::Edit* m_width = nullptr;
  forms::Edit* m_height = nullptr;
  forms::Edit* m_zoom = nullptr;
  bool m_updating = false;
  bool m_typed[3] = {false, false, false};  // typed since last applied: width, height, zoom
};

}  // namespace yj::personnel
