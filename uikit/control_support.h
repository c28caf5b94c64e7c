// What the window-less controls share beyond SkinControl: the font a
// control is created with, the composition Graphics it paints on, the fade
// step of the controls that fade a new look in, and the two questions their
// message routines ask of a mouse message.
//
// A control given none of family, size and style uses the toolkit's default
// font; given any of them it makes its own font (the default font's family,
// 12 pixels and the regular style standing in for what is left out).
#pragma once

#include <optional>
#include <string>

#include "platform/draw/font.h"
#include "platform/draw/graphics.h"
#include "platform/win/win_types.h"
#include "uikit/geometry.h"
#include "uikit/registry.h"

namespace yj::uikit {

struct FontArgs {
  std::optional<std::string> family;  // GBK family name
  std::optional<float> sizePx;
  std::optional<int> style;  // 1 bold, 2 italic, 4 underline, 8 strikeout

  bool IsDefault() const { return !family && !sizePx && !style; }
};

draw::Font MakeControlFont(const FontArgs& args);

// A mouse move, left press or left release.
bool IsMouseMessage(win::UINT message);

// Whether the control a message is for holds the mouse: it is its window's
// pressed control and the window has captured the mouse.
bool HoldsMouse(const ControlMessage& message);

// The composition Graphics of a registered window; nullptr otherwise.
draw::Graphics* ComposeGraphics(int windowIndex);

// One tick of a control's fade-in: below 255 the alpha rises by 51 and the
// control's rectangle is blended onto the window at it; at 255 or more the
// timer stops and the alpha goes back to 0.
void FadeStep(int windowIndex, win::Hwnd hwnd, std::uintptr_t timerId, const RectF& rect,
              int& fadeAlpha);

}  // namespace yj::uikit
