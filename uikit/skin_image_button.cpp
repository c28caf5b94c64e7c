// SkinImageButton. See skin_image_button.h.
#include "uikit/skin_image_button.h"

#include "platform/win/messages.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/presentation.h"

namespace yj::uikit {

namespace {

// The colours of one look: the outer and inner frame lines, then the face gradient from top to
// bottom.
struct LookColors {
  Argb outer, inner, fillTop, fillBottom;
};

// Normal, and any value not listed, has zero alpha everywhere, so that look paints no frame and no
// face.
LookColors ColorsOf(ImageButtonLook look) {
  switch (look) {
    case ImageButtonLook::Disabled: return {0x14000000, 0x32FFFFFF, 0x64ECECEC, 0x64ECECEC};
    case ImageButtonLook::Selected: return {0x50000000, 0x78FFFFFF, 0x50FFFFFF, 0x14FFFFFF};
    case ImageButtonLook::Hover: return {0x50000000, 0x78FFFFFF, 0x64FFFFFF, 0x0AFFFFFF};
    case ImageButtonLook::Pressed: return {0x50000000, 0x50FFFFFF, 0x0AFFFFFF, 0x78FFFFFF};
    case ImageButtonLook::Normal:
    default: return {0x00000000, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
  }
}

}  // namespace

// A default LookChoice (paint false) means the message changes nothing. Otherwise it gives the
// look and the fade alpha that the paint starts from: 204 for disabled, 51 for a paint, and 153
// for a move or for any other message, which covers press and release.
SkinImageButton::LookChoice SkinImageButton::ChooseLook(win::UINT message, win::UINT lastMessage, bool disabled,
                                                        int direct, bool holdsMouse, bool selected) {
  if (KeepsLook(message, lastMessage, disabled, direct, holdsMouse)) return {};
  if (disabled) return {true, ImageButtonLook::Disabled, 204};
  switch (message) {
    case win::WM_PAINT:
      return selected ? LookChoice{true, ImageButtonLook::Selected, 51} : LookChoice{true, ImageButtonLook::Normal, 51};
    case win::WM_MOUSEMOVE: return {true, ImageButtonLook::Hover, 153};
    default: return {true, ImageButtonLook::Pressed, 153};
  }
}

int SkinImageButton::Create(win::Hwnd hwnd, std::string_view caption, int left, int top, int width, int height,
                            const ImageButtonOptions& options) {
  m_options = options;
  // A failed load leaves m_image empty, and the button is then laid out without a picture.
  m_image.LoadFromBytes(options.imageBytes);
  m_options.imageBytes.clear();
  // The picture size is taken once here. PaintLook lays out from these two fields even after
  // SetImage loads another picture.
  m_imageWidth = m_image.Width();
  m_imageHeight = m_image.Height();
  m_font = MakeControlFont(options.font);
  // Without an explicit alignment: 4 when the picture is above the caption, 3 otherwise.
  m_alignment = options.alignment ? *options.alignment : (options.imageAbove ? 4 : 3);
  RegisterPressControl(hwnd, caption, RectF{float(left), float(top), float(width), float(height)},
                       ControlKind::ImageButton, options.visible);
  // Only 7 or 0 is stored. PaintLook only tests it against 0 to choose square or rounded frames.
  m_rounded = RoundedOr(options.rounded) ? 7 : 0;
  if (options.visible) Redraw();
  return Id();
}

bool SkinImageButton::Selected(std::optional<bool> selected) {
  // The button repaints only when the flag actually changes.
  if (selected && *selected != m_options.selected) {
    m_options.selected = *selected;
    Redraw();
  }
  return m_options.selected;
}

void SkinImageButton::SetImage(std::string_view imageBytes) {
  // m_imageWidth and m_imageHeight are not updated, so the layout keeps the size of the picture
  // given at creation.
  m_image.LoadFromBytes(imageBytes);
  Redraw();
}

void SkinImageButton::SetTextColor(Argb color) {
  m_options.textColor = color;
  Redraw();
}

bool SkinImageButton::AutoContrast(std::optional<bool> on) {
  // No repaint here; the flag takes effect at the next paint.
  if (on) m_autoContrast = *on;
  return m_autoContrast;
}

bool SkinImageButton::PaintLook(const ControlMessage& message, win::UINT lastMessage, bool holdsMouse) {
  const LookChoice choice = ChooseLook(message.message, lastMessage, State().disabled != 0, message.direct,
                                       holdsMouse, m_options.selected);
  if (!choice.paint) return false;
  const RectF r = Rect();
  RectF frame = r;
  RectF image = r;
  RectF text = r;
  DrawControlBackground(message.windowIndex, message.controlIndex, r, m_fadeAlpha, message.direct);
  const bool hasImage = m_image.HasImage();
  // With no picture, the caption gets the whole rect inset 4px. With the picture above, e.g.
  // height 60 and a picture 32 high: the picture spans top+4..top+36, and the caption starts at
  // top+38 with height 60-32-10 = 18.
  if (!hasImage) {
    text = RectF{r.left + 4, r.top + 4, r.width - 8, r.height - 8};
  } else if (m_options.imageAbove) {
    image = RectF{r.left + 4, r.top + 4, r.width - 8, float(m_imageHeight)};
    text = RectF{r.left + 4, r.top + m_imageHeight + 6, r.width - 8, r.height - m_imageHeight - 10};
  } else {
    image = RectF{r.left + 4, r.top + 4, float(m_imageWidth), r.height - 8};
    text = RectF{r.left + m_imageWidth + 6, r.top + 4, r.width - m_imageWidth - 10, r.height - 8};
  }
  // The pressed look moves both the picture and the caption 1px right and down.
  if (choice.look == ImageButtonLook::Pressed) {
    image.left += 1;
    image.top += 1;
    text.left += 1;
    text.top += 1;
  }
  // The background above was drawn with the previous fade alpha. The new look's starting alpha is
  // stored only afterwards.
  m_fadeAlpha = choice.fadeStart;
  // Without compose graphics, the frame, face and caption are skipped, but the paint is still
  // finished and true is returned.
  if (draw::Graphics* g = ComposeGraphics(message.windowIndex)) {
    const LookColors c = ColorsOf(choice.look);
    // Square corners draw two styled borders; rounded corners draw radius 6 outside and radius 4
    // inside. Each inner frame lies 1px inside the outer one.
    if (m_rounded == 0) {
      DrawStyledBorder(*g, frame, c.outer);
      AdjustRectF(frame, 1, 1, -2, -2);
      DrawStyledBorder(*g, frame, c.inner);
    } else {
      DrawRoundedRect(*g, frame, 6, std::nullopt, c.outer);
      AdjustRectF(frame, 1, 1, -2, -2);
      DrawRoundedRect(*g, frame, 4, std::nullopt, c.inner);
    }
    // The gradient fills only the area inside the inner frame.
    FillGradientRect(*g, frame, c.fillTop, c.fillBottom, 1);
    if (hasImage) DrawImageInRect(*g, m_image.Picture(), image.left, image.top, image.width, image.height, true);
    if (m_autoContrast) {
      // The alpha of the current text colour is kept. The black or white result overwrites
      // m_options.textColor, so TextColor() reports the chosen colour afterwards.
      const int alpha = int(m_options.textColor >> 24);
      m_options.textColor = ColorToArgb(IsBackgroundDark(message.windowIndex, text) ? White : Black, alpha);
    }
    TextOptions options;
    options.color = m_options.textColor;
    options.alignment = m_alignment;
    options.trimming = m_options.trimming;
    options.hotkeyPrefix = m_options.hotkeyPrefix;
    options.flags = m_options.formatFlags;
    options.effect = m_options.textEffect;
    DrawTextInRect(text, *g, m_caption, m_font, options);
  }
  FinishControlPaint(message.windowIndex, message.controlIndex, r, 0, message.direct);
  return true;
}

}  // namespace yj::uikit
