// SkinCheckBox: the check box of the skinned windows (ControlKind 10). A
// 17 x 17 box from the shared check-box sprite with a caption to its right, a
// checked flag that a click, Enter or Space, or its "&" mnemonic toggles,
// and each repaint faded in on the control's timer when the window fades
// control changes. The window turns the click into the activation message
// before it calls its click routine, so the routine already sees the new
// state. The caption, the fade and the message routine are
// SkinPressControl's; the box adds the activation message.
//
// State machine (ChooseCell, testable alone): a mouse message that repeats
// the last one, one sent to a disabled box, and a move while the box holds
// the mouse paint nothing; a paint shows the plain cell of the state, a
// mouse message the highlighted cell. Activation flips the flag unless the
// box is disabled. A disabled box looks like an enabled one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "uikit/colors.h"
#include "uikit/control_support.h"
#include "uikit/skin_press_control.h"

namespace yj::uikit {

struct CheckBoxOptions {
  bool checked = false;
  Argb textColor = 0xD2000000;
  Argb backColor = 0;  // 0: no fill
  FontArgs font;
  int textAlignment = 3;  // 0..2 at the top, 3..5 centred vertically
  int textEffect = 0;
  std::uint32_t border = 0;
  bool visible = true;
};

class SkinCheckBox : public SkinPressControl {
 public:
  struct CellChoice {
    bool paint = false;
    int cellX = 0;
  };
  static CellChoice ChooseCell(win::UINT message, win::UINT lastMessage, bool disabled, int direct, bool holdsMouse,
                               bool checked);

  int Create(win::Hwnd hwnd, std::string_view caption, int left, int top, int width, int height,
             const CheckBoxOptions& options = {});
  // A given value that differs from the flag is stored and repainted.
  bool Checked(std::optional<bool> checked = std::nullopt);
  void SetTextColor(Argb color);

  win::LRESULT HandleMessage(const ControlMessage& message) override;

 private:
  bool PaintLook(const ControlMessage& message, win::UINT lastMessage, bool holdsMouse) override;

  CheckBoxOptions m_options;
  draw::Font m_font;
  bool m_checked = false;
};

}  // namespace yj::uikit
