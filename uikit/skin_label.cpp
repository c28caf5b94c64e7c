// SkinLabel. See skin_label.h.
#include "uikit/skin_label.h"

#include "platform/win/messages.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/presentation.h"

namespace yj::uikit {

int SkinLabel::Create(win::Hwnd hwnd, std::string_view text, int left, int top, int width, int height,
                      const LabelOptions& options) {
  m_options = options;
  m_font = MakeControlFont(options.font);
  m_caption = std::string(text);
  RegisterControl(hwnd, RectF{float(left), float(top), float(width), float(height)}, ControlKind::Label,
                  options.visible, false);
  // A hidden label is not drawn now; it paints when a later WM_PAINT reaches it.
  if (options.visible) Redraw();
  return Id();
}

std::string SkinLabel::Text(std::optional<std::string_view> text) {
  if (text) {
    // Any given text repaints, even one equal to the current caption.
    m_caption = std::string(*text);
    Redraw();
  }
  return m_caption;
}

void SkinLabel::SetTextColor(Argb color) {
  m_options.textColor = color;
  Redraw();
}

bool SkinLabel::AutoContrast(std::optional<bool> on) {
  if (on) m_autoContrast = *on;
  return m_autoContrast;
}

Argb SkinLabel::BackColor(std::optional<Argb> color) {
  if (color) {
    // Setting NoFillColor makes this colour transparent at the next paint.
    m_options.fillColor1 = *color;
    Redraw();
  }
  return m_options.fillColor1;
}

Argb SkinLabel::BackColor2(std::optional<Argb> color) {
  if (color) {
    m_options.fillColor2 = *color;
    Redraw();
  }
  return m_options.fillColor2;
}

int SkinLabel::BackFillMode(std::optional<int> mode) {
  if (mode) {
    m_options.fillMode = *mode;
    Redraw();
  }
  return m_options.fillMode;
}

void SkinLabel::Paint(const ControlMessage& message) {
  const RectF rect = Rect();
  DrawControlBackground(message.windowIndex, message.controlIndex, rect, 0, message.direct);
  if (draw::Graphics* g = ComposeGraphics(message.windowIndex)) {
    if (m_options.border != 0) DrawStyledBorder(*g, rect, m_options.border);
    // Fill mode -1 skips the fill entirely. Otherwise a NoFillColor colour is drawn as 0, which is
    // fully transparent.
    if (m_options.fillMode != -1) {
      const Argb first = m_options.fillColor1 == NoFillColor ? 0 : m_options.fillColor1;
      const Argb second = m_options.fillColor2 == NoFillColor ? 0 : m_options.fillColor2;
      FillGradientRect(*g, rect, first, second, m_options.fillMode);
    }
    if (!m_caption.empty()) {
      // The text area is inset 2px on every side, inside the border.
      const RectF textRect{rect.left + 2, rect.top + 2, rect.width - 4, rect.height - 4};
      if (m_autoContrast) {
        // The alpha of the current colour is kept. The black or white choice replaces the stored
        // colour, so TextColor() returns it afterwards.
        const int alpha = int(m_options.textColor >> 24);
        m_options.textColor = ColorToArgb(IsBackgroundDark(message.windowIndex, textRect) ? White : Black, alpha);
      }
      TextOptions text;
      text.color = m_options.textColor;
      text.alignment = m_options.alignment;
      text.trimming = m_options.trimming;
      text.hotkeyPrefix = m_options.hotkeyPrefix;
      text.flags = m_options.formatFlags;
      text.effect = m_options.textEffect;
      DrawTextInRect(textRect, *g, m_caption, m_font, text);
    }
  }
  FinishControlPaint(message.windowIndex, message.controlIndex, Rect(), 0, message.direct, message.direct != 0);
}

win::LRESULT SkinLabel::HandleMessage(const ControlMessage& message) {
  // Every other message is ignored and answers 0, which is why the label takes no input.
  if (message.message == win::WM_PAINT) Paint(message);
  return 0;
}

}  // namespace yj::uikit
