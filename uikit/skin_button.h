// SkinButton: the push button of the skinned windows (ControlKind 2). A
// translucent face in one of five looks (disabled, normal, hover, pressed,
// focused), each new look faded in on the control's timer when the window
// fades control changes, and a one-line caption whose "&" marks a mnemonic.
// The button reports nothing itself: the window detects the click and calls
// its click routine with the button's id. The caption, the fade and the
// message routine are SkinPressControl's.
//
// State machine (ChooseLook, testable alone): a mouse message that repeats
// the last one, one sent to a disabled button, and a move while the button
// holds the mouse paint nothing; a paint shows focused or normal, a move
// hover, a press or release pressed, a disabled button the disabled look.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "uikit/colors.h"
#include "uikit/control_support.h"
#include "uikit/skin_press_control.h"

namespace yj::uikit {

enum class ButtonLook : int { Disabled = -1, Normal = 0, Hover = 1, Pressed = 2, Focused = 3 };

struct ButtonOptions {
  Argb textColor = 0xD2000000;
  FontArgs font;
  int textEffect = 0;
  // Omitted: rounded when the window's corner radius is not 0.
  std::optional<bool> rounded;
  bool visible = true;
};

class SkinButton : public SkinPressControl {
 public:
  struct LookChoice {
    bool paint = false;
    ButtonLook look = ButtonLook::Normal;
    int fadeStart = 0;
  };
  // What a message does to the look (see the header comment).
  static LookChoice ChooseLook(win::UINT message, win::UINT lastMessage, bool disabled, int direct, bool focused,
                               bool holdsMouse);

  int Create(win::Hwnd hwnd, std::string_view caption, int left, int top, int width, int height,
             const ButtonOptions& options = {});
  bool Rounded() const { return m_rounded; }
  int FadeAlpha() const { return m_fadeAlpha; }

  // Draws the face, borders and caption of a look (no window needed).
  static void PaintFace(draw::Graphics& g, const RectF& rect, std::string_view caption, Argb textColor,
                        const draw::Font& font, int textEffect, bool rounded, ButtonLook look);

 private:
  bool PaintLook(const ControlMessage& message, win::UINT lastMessage, bool holdsMouse) override;

  draw::Font m_font;
  Argb m_textColor = 0xD2000000;
  int m_textEffect = 0;
  bool m_rounded = true;
};

}  // namespace yj::uikit
