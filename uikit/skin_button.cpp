// SkinButton. See skin_button.h.
#include "uikit/skin_button.h"

#include "platform/win/messages.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/presentation.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

namespace {

// The colours of one look: a flat fill, the two ends of the gradient drawn over it, and the outer
// and inner borders.
struct FaceColors {
  Argb fill, gradientTop, gradientBottom, outer, inner;
};

// Every look has its own colours; a value outside the enum falls through to the default branch and
// gets the normal look's colours.
FaceColors ColorsOf(ButtonLook look) {
  switch (look) {
    case ButtonLook::Disabled: return {0x3C606060, 0x00000000, 0x00000000, 0x32000000, 0x28FFFFFF};
    case ButtonLook::Hover: return {0xAAFFFFFF, 0xB4FFFFFF, 0x6E0088FF, 0x6E0060C0, 0x1EFFFFFF};
    case ButtonLook::Pressed: return {0xAAFFFFFF, 0x3C000000, 0x00FFFFFF, 0x50000000, 0x3CFFFFFF};
    case ButtonLook::Focused: return {0xAAFFFFFF, 0xB4FFFFFF, 0x5A0088FF, 0x6E0060C0, 0x3CFFFFFF};
    case ButtonLook::Normal:
    default: return {0xAAFFFFFF, 0xB4FFFFFF, 0x3C000000, 0x50000000, 0x3CFFFFFF};
  }
}

}  // namespace

// When KeepsLook says the message leaves the look, the default choice comes back with paint false
// and nothing is drawn. Otherwise a disabled button gets the disabled look whatever the message.
// Any other message than a paint or a move, such as a button press or release, gives Pressed. The
// third field is the alpha the fade starts from, which is 153 only for a hover move.
SkinButton::LookChoice SkinButton::ChooseLook(win::UINT message, win::UINT lastMessage, bool disabled, int direct,
                                              bool focused, bool holdsMouse) {
  if (KeepsLook(message, lastMessage, disabled, direct, holdsMouse)) return {};
  if (disabled) return {true, ButtonLook::Disabled, 204};
  switch (message) {
    case win::WM_PAINT: return {true, focused ? ButtonLook::Focused : ButtonLook::Normal, 204};
    case win::WM_MOUSEMOVE: return {true, ButtonLook::Hover, 153};
    default: return {true, ButtonLook::Pressed, 204};
  }
}

// The colour, font and effect are stored before the control is registered, and the rounded choice
// is resolved after it; the control's id is returned.
int SkinButton::Create(win::Hwnd hwnd, std::string_view caption, int left, int top, int width, int height,
                       const ButtonOptions& options) {
  m_textColor = options.textColor;
  m_font = MakeControlFont(options.font);
  m_textEffect = options.textEffect;
  RegisterPressControl(hwnd, caption, RectF{float(left), float(top), float(width), float(height)},
                       ControlKind::PushButton, options.visible);
  m_rounded = RoundedOr(options.rounded);
  if (options.visible) Redraw();
  return Id();
}

void SkinButton::PaintFace(draw::Graphics& g, const RectF& rect, std::string_view caption, Argb textColor,
                           const draw::Font& font, int textEffect, bool rounded, ButtonLook look) {
  const FaceColors c = ColorsOf(look);
  const RectF inner{rect.left + 1, rect.top + 1, rect.width - 2, rect.height - 2};
  RectF captionRect = inner;
  // Notes whether a finite clip was set so that the rounded clip used for the fill can be undone:
  // a finite clip is restored to its old bounds and an infinite one is reset.
  const bool hadClip = !g.IsClipInfinite();
  const RectF oldClip = g.ClipBounds();
  // The fill and the gradient are clipped to the inner rectangle rounded by 3, so their corners
  // stay inside the borders drawn afterwards.
  if (rounded) ClipToPath(g, BuildRoundedClipPath(inner, 3), 1);
  FillRectColor(g, rect, c.fill);
  FillGradientRect(g, rect, c.gradientTop, c.gradientBottom, 1);
  if (hadClip) {
    g.SetClip(oldClip);
  } else {
    g.ResetClip();
  }
  // The borders are drawn after the clip is restored so it cannot cut them; the inner border,
  // inset one pixel, has a radius one less (6 against 7).
  if (rounded) {
    DrawRoundedRect(g, rect, 7, std::nullopt, c.outer);
    DrawRoundedRect(g, inner, 6, std::nullopt, c.inner);
  } else {
    DrawStyledBorder(g, rect, c.outer);
    DrawStyledBorder(g, inner, c.inner);
  }
  // A pressed caption moves one pixel right and one pixel down.
  if (look == ButtonLook::Pressed) {
    captionRect.left += 1;
    captionRect.top += 1;
  }
  TextOptions text;
  text.color = look == ButtonLook::Disabled ? 0x5A000000 : textColor;
  text.alignment = 4;
  text.trimming = 3;
  text.hotkeyPrefix = 1;
  text.flags = 0x1000;
  text.effect = textEffect;
  DrawTextInRect(captionRect, g, caption, font, text);
}

// Returns false without touching the window when the choice is not to paint. The background is
// drawn with the previous fade alpha, then the new look's fade start is stored and passed to
// FinishControlPaint. If the window has no compose graphics, the face is skipped but the paint is
// still finished.
bool SkinButton::PaintLook(const ControlMessage& message, win::UINT lastMessage, bool holdsMouse) {
  const LookChoice choice = ChooseLook(message.message, lastMessage, State().disabled != 0, message.direct,
                                       HasFocus() != 0, holdsMouse);
  if (!choice.paint) return false;
  const RectF rect = Rect();
  DrawControlBackground(message.windowIndex, message.controlIndex, rect, m_fadeAlpha, message.direct);
  m_fadeAlpha = choice.fadeStart;
  if (draw::Graphics* g = ComposeGraphics(message.windowIndex)) {
    PaintFace(*g, rect, m_caption, m_textColor, m_font, m_textEffect, m_rounded, choice.look);
  }
  FinishControlPaint(message.windowIndex, message.controlIndex, rect, m_fadeAlpha, message.direct);
  return true;
}

}  // namespace yj::uikit
