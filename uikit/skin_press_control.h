// SkinPressControl: the shared base of the controls a click presses (the
// push button, the check box and the image button). It keeps the one-line
// caption whose "&" marks a mnemonic, the alpha of the look fading in on the
// control's timer, and the message routine the three share:
// - the timer message steps the fade;
// - a paint or mouse message goes to PaintLook, which chooses the look and
//   paints it; a message that painted becomes the last message, the one the
//   next mouse message is compared with;
// - every other message is ignored.
//
// KeepsLook opens each control's state machine: a mouse message that repeats
// the last one or comes directly to a disabled control, and a move while the
// control holds the mouse, paint nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "uikit/skin_control.h"

namespace yj::uikit {

class SkinPressControl : public SkinControl {
 public:
  // A given caption replaces the old one, registers its mnemonic and repaints.
  std::string Text(std::optional<std::string_view> caption = std::nullopt);

  win::LRESULT HandleMessage(const ControlMessage& message) override;

 protected:
  // Whether a paint or mouse message leaves the look as it is (see above).
  static bool KeepsLook(win::UINT message, win::UINT lastMessage, bool disabled, int direct, bool holdsMouse);

  // Stores the caption, registers the control (focusable) with `hwnd` and
  // the caption's mnemonic with the window. Paints nothing.
  void RegisterPressControl(win::Hwnd hwnd, std::string_view caption, const RectF& rect, ControlKind kind,
                            bool visible);
  // The flag given, or when omitted whether the window's corners are rounded.
  bool RoundedOr(std::optional<bool> rounded) const;

  // Chooses the look a paint or mouse message asks for and paints it; false
  // when the message keeps the look (nothing painted).
  virtual bool PaintLook(const ControlMessage& message, win::UINT lastMessage, bool holdsMouse) = 0;

  std::string m_caption;
  int m_fadeAlpha = 0;

 private:
  win::UINT m_lastMessage = 0;
};

}  // namespace yj::uikit
