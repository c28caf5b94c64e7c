// Fonts, the composition Graphics, the fade step and the mouse questions of
// the controls. See control_support.h.
#include "uikit/control_support.h"

#include "platform/win/messages.h"
#include "platform/win/timers.h"
#include "uikit/presentation.h"
#include "uikit/registry.h"
#include "uikit/toolkit.h"

namespace yj::uikit {

draw::Font MakeControlFont(const FontArgs& args) {
  // With nothing given the default font itself is returned; otherwise a new font is created, the
  // missing family taken from the default font, the size defaulting to 12 pixels and the style to
  // 0.
  if (args.IsDefault()) return DefaultFont();
  const std::string family = args.family ? *args.family : GetFontFamilyName(DefaultFont());
  return CreateFontByName(family, args.sizePx.value_or(12.0f), args.style.value_or(0));
}

bool IsMouseMessage(win::UINT message) {
  return message == win::WM_MOUSEMOVE || message == win::WM_LBUTTONDOWN || message == win::WM_LBUTTONUP;
}

bool HoldsMouse(const ControlMessage& message) {
  // Both must hold: being the pressed control without the capture, or having the capture while
  // another control is pressed, answers false.
  return GetWindowStateValue(message.windowIndex, WindowValue::PressedIndex) == message.controlIndex &&
         GetWindowStateValue(message.windowIndex, WindowValue::MouseCaptured) == 1;
}

draw::Graphics* ComposeGraphics(int windowIndex) {
  WindowRecord* record = Registry().Window(windowIndex);
  return record != nullptr ? record->composeGraphics.get() : nullptr;
}

void FadeStep(int windowIndex, win::Hwnd hwnd, std::uintptr_t timerId, const RectF& rect, int& fadeAlpha) {
  // A fade that reached 255 on the previous tick ends here, one tick later: the timer stops and
  // the alpha is reset for the next fade.
  if (fadeAlpha >= 255) {
    win::KillTimer(hwnd, timerId);
    fadeAlpha = 0;
    return;
  }
  // Steps of 51 reach 255 in exactly five ticks (51, 102, 153, 204, 255); the cap matters only for
  // a starting alpha that is not a multiple of 51.
  fadeAlpha += 51;
  AlphaBlendWindowRect(windowIndex, rect, fadeAlpha > 255 ? 255 : fadeAlpha);
}

}  // namespace yj::uikit
