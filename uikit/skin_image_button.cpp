// SkinImageButton. See skin_image_button.h.
#include "uikit/skin_image_button.h"

#include "platform/win/messages.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/presentation.h"

namespace yj::uikit {

namespace {

struct LookColors {
  Argb outer, inner, fillTop, fillBottom;
};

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

SkinImageButton::LookChoice SkinImageButton::ChooseLook(win::UINT message, win::UINT lastMessage, bool disabled,
                                                        int direct, bool holdsMouse, bool selected) {
  const bool mouse =
      message == win::WM_MOUSEMOVE || message == win::WM_LBUTTONDOWN || message == win::WM_LBUTTONUP;
  if (mouse && ((disabled && direct == 1) || message == lastMessage)) return {};
  if (message == win::WM_MOUSEMOVE && holdsMouse) return {};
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
  m_image.LoadFromBytes(options.imageBytes);
  m_options.imageBytes.clear();
  m_imageWidth = m_image.Width();
  m_imageHeight = m_image.Height();
  m_caption = std::string(caption);
  m_font = MakeControlFont(options.font);
  m_alignment = options.alignment ? *options.alignment : (options.imageAbove ? 4 : 3);
  RegisterControl(hwnd, RectF{float(left), float(top), float(width), float(height)}, ControlKind::ImageButton,
                  options.visible, true);
  RegisterMnemonicKey(hwnd, Id(), m_caption);
  const bool rounded = options.rounded ? *options.rounded
                                       : GetWindowStateValue(WindowIndex(), WindowValue::CornerRadius) != 0;
  m_rounded = rounded ? 7 : 0;
  if (options.visible) Redraw();
  return Id();
}

bool SkinImageButton::Selected(std::optional<bool> selected) {
  if (selected && *selected != m_options.selected) {
    m_options.selected = *selected;
    Redraw();
  }
  return m_options.selected;
}

std::string SkinImageButton::Text(std::optional<std::string_view> caption) {
  if (caption) {
    m_caption = std::string(*caption);
    RegisterMnemonicKey(HostWindow(), Id(), m_caption);
    Redraw();
  }
  return m_caption;
}

void SkinImageButton::SetImage(std::string_view imageBytes) {
  m_image.LoadFromBytes(imageBytes);
  Redraw();
}

void SkinImageButton::SetTextColor(Argb color) {
  m_options.textColor = color;
  Redraw();
}

bool SkinImageButton::AutoContrast(std::optional<bool> on) {
  if (on) m_autoContrast = *on;
  return m_autoContrast;
}

void SkinImageButton::Paint(const ControlMessage& message, const LookChoice& choice) {
  const RectF r = Rect();
  RectF frame = r;
  RectF image = r;
  RectF text = r;
  DrawControlBackground(message.windowIndex, message.controlIndex, r, m_fadeAlpha, message.direct);
  const bool hasImage = m_image.HasImage();
  if (!hasImage) {
    text = RectF{r.left + 4, r.top + 4, r.width - 8, r.height - 8};
  } else if (m_options.imageAbove) {
    image = RectF{r.left + 4, r.top + 4, r.width - 8, float(m_imageHeight)};
    text = RectF{r.left + 4, r.top + m_imageHeight + 6, r.width - 8, r.height - m_imageHeight - 10};
  } else {
    image = RectF{r.left + 4, r.top + 4, float(m_imageWidth), r.height - 8};
    text = RectF{r.left + m_imageWidth + 6, r.top + 4, r.width - m_imageWidth - 10, r.height - 8};
  }
  if (choice.look == ImageButtonLook::Pressed) {
    image.left += 1;
    image.top += 1;
    text.left += 1;
    text.top += 1;
  }
  m_fadeAlpha = choice.fadeStart;
  if (draw::Graphics* g = ComposeGraphics(message.windowIndex)) {
    const LookColors c = ColorsOf(choice.look);
    if (m_rounded == 0) {
      DrawStyledBorder(*g, frame, c.outer);
      AdjustRectF(frame, 1, 1, -2, -2);
      DrawStyledBorder(*g, frame, c.inner);
    } else {
      DrawRoundedRect(*g, frame, 6, std::nullopt, c.outer);
      AdjustRectF(frame, 1, 1, -2, -2);
      DrawRoundedRect(*g, frame, 4, std::nullopt, c.inner);
    }
    FillGradientRect(*g, frame, c.fillTop, c.fillBottom, 1);
    if (hasImage) DrawImageInRect(*g, m_image.Picture(), image.left, image.top, image.width, image.height, true);
    if (m_autoContrast) {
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
}

win::LRESULT SkinImageButton::HandleMessage(const ControlMessage& message) {
  switch (message.message) {
    case win::WM_DESTROY:
      return 0;
    case win::WM_TIMER:
      FadeStep(message.windowIndex, message.window, message.wParam, Rect(), m_fadeAlpha);
      return 0;
    case win::WM_PAINT:
    case win::WM_MOUSEMOVE:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
      break;
    default:
      return 0;
  }
  const bool holdsMouse = GetWindowStateValue(message.windowIndex, WindowValue::PressedIndex) == message.controlIndex &&
                          GetWindowStateValue(message.windowIndex, WindowValue::MouseCaptured) == 1;
  const LookChoice choice = ChooseLook(message.message, m_lastMessage, State().disabled != 0, message.direct,
                                       holdsMouse, m_options.selected);
  if (!choice.paint) return 0;
  Paint(message, choice);
  m_lastMessage = message.message;
  return 0;
}

}  // namespace yj::uikit
