// SkinLabel: the window-less text control (ControlKind 3). One text in its
// own font and colour, optionally over a two-colour gradient and inside a
// border, with an optional shadow or glow, and an optional automatic
// black/white colour chosen from the window background under it. It takes
// no input and never the focus: a press on it acts as a press on the window.
//
// Invariants:
// - Every change through an operation repaints the label, except the
//   auto-contrast switch, which shows at the next paint.
// - A fill colour of -1 (0xFFFFFFFF) stands for transparent; fill mode -1
//   draws no background.
// - Labels never fade: each paint shows at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "uikit/colors.h"
#include "uikit/control_support.h"
#include "uikit/skin_control.h"

namespace yj::uikit {

inline constexpr Argb NoFillColor = 0xFFFFFFFF;  // the -1 of a fill colour

struct LabelOptions {
  Argb textColor = 0xE6000000;
  int fillMode = -1;  // -1 none; 0 horizontal, 1 vertical, 2 and 3 diagonal gradient
  Argb fillColor1 = NoFillColor;
  Argb fillColor2 = NoFillColor;
  FontArgs font;
  int alignment = 3;      // 0..2 near/centre/far at the top; 3..5 the same, centred vertically
  int formatFlags = 0x1000;  // no wrapping
  int trimming = 0;
  int hotkeyPrefix = 0;
  int textEffect = 0;  // 1 shadow up-left, 2 shadow down-right, 3 glow
  std::uint32_t border = 0;  // DrawStyledBorder style, 0 none
  bool visible = true;
};

class SkinLabel : public SkinControl {
 public:
  // Answers the control id (0 when `hwnd` is not a skinned window).
  int Create(win::Hwnd hwnd, std::string_view text, int left, int top, int width, int height,
             const LabelOptions& options = {});

  std::string Text(std::optional<std::string_view> text = std::nullopt);
  void SetTextColor(Argb color);
  Argb TextColor() const { return m_options.textColor; }
  bool AutoContrast(std::optional<bool> on = std::nullopt);
  Argb BackColor(std::optional<Argb> color = std::nullopt);
  Argb BackColor2(std::optional<Argb> color = std::nullopt);
  int BackFillMode(std::optional<int> mode = std::nullopt);

  win::LRESULT HandleMessage(const ControlMessage& message) override;

 private:
  void Paint(const ControlMessage& message);

  std::string m_caption;
  LabelOptions m_options;
  draw::Font m_font;
  bool m_autoContrast = false;
};

}  // namespace yj::uikit
