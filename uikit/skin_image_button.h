// SkinImageButton: the icon-and-caption button of the skinned windows
// (ControlKind 7): a picture with a caption beside or under it, a frame and a
// translucent gradient face in one of five looks (disabled, normal,
// selected, hover, pressed), each faded in. The normal look is fully
// transparent. The selected look is set by the program only; a click never
// latches it. The window reports the click; the button only shows it. The
// caption, the fade and the message routine are SkinPressControl's.
//
// State machine (ChooseLook, testable alone): mouse messages that repeat the
// last one, reach a disabled button directly, or move while the button holds
// the mouse are dropped; a paint shows disabled, selected or normal, a move
// hover, a press or release pressed.
//
// The layout uses the picture size given at creation: a new picture set
// later is centred in the same place, and the caption does not move.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "uikit/colors.h"
#include "uikit/control_support.h"
#include "uikit/skin_image.h"
#include "uikit/skin_press_control.h"

namespace yj::uikit {

enum class ImageButtonLook : int { Disabled = 0, Normal = 1, Selected = 2, Hover = 3, Pressed = 4 };

struct ImageButtonOptions {
  bool selected = false;
  std::string imageBytes;  // a picture file's bytes; empty: no picture
  bool imageAbove = false;  // picture above the caption instead of left of it
  Argb textColor = 0xD2000000;
  FontArgs font;
  std::optional<int> alignment;  // omitted: 4 with the picture above, else 3
  int formatFlags = 0x1000;
  int trimming = 0;
  int hotkeyPrefix = 1;
  int textEffect = 0;
  std::optional<bool> rounded;  // omitted: rounded when the window's corner radius is not 0
  bool visible = true;
};

class SkinImageButton : public SkinPressControl {
 public:
  struct LookChoice {
    bool paint = false;
    ImageButtonLook look = ImageButtonLook::Normal;
    int fadeStart = 0;
  };
  static LookChoice ChooseLook(win::UINT message, win::UINT lastMessage, bool disabled, int direct, bool holdsMouse,
                               bool selected);

  int Create(win::Hwnd hwnd, std::string_view caption, int left, int top, int width, int height,
             const ImageButtonOptions& options = {});
  bool Selected(std::optional<bool> selected = std::nullopt);
  void SetImage(std::string_view imageBytes);
  void SetTextColor(Argb color);
  Argb TextColor() const { return m_options.textColor; }
  // A given flag is stored; the next paint applies it.
  bool AutoContrast(std::optional<bool> on = std::nullopt);

 private:
  bool PaintLook(const ControlMessage& message, win::UINT lastMessage, bool holdsMouse) override;

  SkinImage m_image;
  int m_imageWidth = 0;
  int m_imageHeight = 0;
  ImageButtonOptions m_options;
  int m_alignment = 3;
  draw::Font m_font;
  bool m_autoContrast = false;
  int m_rounded = 7;
};

}  // namespace yj::uikit
