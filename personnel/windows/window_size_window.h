// The window-size window (caption "窗口显示调整"): width, height and zoom of
// a card window. A typed width or height of 10 or more, and the zoom, apply
// when the typing ends (Enter, or the box left); 保存 stores the three texts
// in the window's section.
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
  void Apply(int box);
  SizeTarget m_target;
  forms::Edit* m_width = nullptr;
  forms::Edit* m_height = nullptr;
  forms::Edit* m_zoom = nullptr;
  bool m_updating = false;
  bool m_typed[3] = {false, false, false};  // typed since last applied: width, height, zoom
};

}  // namespace yj::personnel
