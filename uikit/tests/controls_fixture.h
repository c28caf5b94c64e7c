// Test support for the window-less controls: a skinned form without control
// fades (each look shows at once), a look into its rendered picture, and a
// place to keep pictures for a look by eye (YANJI_RENDER_DIR).
#pragma once

#include <cstdlib>
#include <string>

#include "platform/draw/bitmap.h"
#include "platform/win/render.h"
#include "platform/win/timers.h"
#include "uikit/tests/skin_window_fixture.h"

namespace yj::uikit::testing {

inline SkinSettings PlainSettings() {
  SkinSettings s;
  s.captionFlags = CaptionClose;
  s.themeColor = Rgb(40, 90, 160);
  s.effectFlag = 0;
  s.dragLock = true;
  return s;
}

// A skinned form for controls: 400 x 300 unless told.
class ControlForm : public SkinForm {
 public:
  explicit ControlForm(int width = 400, int height = 300) : SkinForm(width, height) { Skin(PlainSettings()); }
  int Index() const { return skin->WindowIndex(); }
  // The composition buffer's pixel (what the window shows).
  std::uint32_t Pixel(int x, int y) const {
    const WindowRecord* record = Registry().Window(Index());
    return record ? record->composeBuffer.Pixel(x, y) : 0;
  }
  draw::Bitmap Render() const { return win::RenderWindow(hwnd); }
};

// Keeps a picture where a person can look at it, when asked to.
inline void KeepForLooking(const draw::Bitmap& picture, const std::string& name) {
  if (const char* dir = std::getenv("YANJI_RENDER_DIR")) picture.SavePng(std::string(dir) + "/" + name);
}

}  // namespace yj::uikit::testing
