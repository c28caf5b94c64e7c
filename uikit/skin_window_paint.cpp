// The full repaint of a skinned window (RefreshSkin), the background picture,
// the title bar and the repaint of the controls.
//
// Layers, in order: the background (theme colour or transparent, the
// picture plain, faded into the theme colour, stretched or in nine slices,
// the module's paint-background routine), the window icon, and the module's
// paint-overlay routine, all in the background buffer (the caption buttons
// laid out before the overlay); that buffer copied into the composition, so
// the overlay shows in this repaint as in every later partial one; the
// title; the controls; the frame (and the region of a window that is not
// layered, or the shadow of a layered one). Then the composition is shown,
// or faded in on the window's fade timer.
//
// The title is drawn with the toolkit's text routine (glow behind it, white
// or black text by the background under it, an ellipsis when it is cut);
// the platform offers no visual-styles text.
#include <algorithm>
#include <cmath>

#include "platform/draw/bitmap_ops.h"
#include "platform/draw/image_attributes.h"
#include "platform/text/gbk.h"
#include "platform/win/messages.h"
#include "platform/win/surface.h"
#include "platform/win/window.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/frame_lines.h"
#include "uikit/presentation.h"
#include "uikit/skin_control.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

namespace {

constexpr int TitleGlowAlpha = 225;

Argb ColorWithAlpha(Argb color, int alpha) { return (color & 0x00FFFFFF) | (Argb(alpha & 0xFF) << 24); }

RectF RectToRectF(const win::Rect& r) {
  return RectF{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
}

bool IsRectEmpty(const win::Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// 100 when the size is above 100, else half of it.
int FadeBand(int size) { return size > 100 ? 100 : size / 2; }

std::string GetWindowTitleText(win::Hwnd hwnd) { return CutWindowTitle(win::GetWindowText(hwnd)); }

// The picture in nine pieces: corners at their size, edges stretched one
// way, the centre both ways.
void DrawImageNineSlice(draw::Graphics& g, const draw::Image& image, const RectF& dest, const RectF& slice) {
  if (image.IsNull()) return;
  const float w = float(image.Width());
  const float h = float(image.Height());
  const float l = slice.left;
  const float t = slice.top;
  const float r = w - slice.left - slice.width;
  const float b = h - slice.top - slice.height;
  const float x = dest.left;
  const float y = dest.top;
  const float dw = dest.width;
  const float dh = dest.height;
  const struct {
    RectF source;
    RectF target;
  } pieces[] = {
      {{0, 0, l, t}, {x, y, l, t}},
      {{l, 0, w - l - r, t}, {x + l, y, dw - l - r, t}},
      {{w - r, 0, r, t}, {x + dw - r, y, r, t}},
      {{0, t, l, slice.height}, {x, y + t, l, dh - t - b}},
      {slice, {x + l, y + t, dw - l - r, dh - t - b}},
      {{w - r, t, r, slice.height}, {x + dw - r, y + t, r, dh - t - b}},
      {{0, h - b, l, b}, {x, y + dh - b, l, b}},
      {{l, h - b, w - l - r, b}, {x + l, y + dh - b, dw - l - r, b}},
      {{w - r, h - b, r, b}, {x + dw - r, y + dh - b, r, b}},
  };
  for (const auto& piece : pieces) {
    if (piece.source.width <= 0 || piece.source.height <= 0 || piece.target.width <= 0 || piece.target.height <= 0) {
      continue;
    }
    g.DrawImage(image, piece.target, piece.source);
  }
}

// The picture in the inner area of a framed window: clipped to the area (or
// its rounded outline), then stretched (mode 1) or at its own size, plain or
// with its right and bottom edges fading into the colour, which fills the
// rest of the area. The clip is reset afterwards.
void DrawBackgroundImage(draw::Graphics& g, const SkinImage& image, const RectF& area, int clipRadius, Argb color,
                         int stretchMode, const draw::ImageAttributes* attributes, int fadeSwitch) {
  if (!image.HasImage()) return;
  if (clipRadius != 0) {
    ClipToPath(g, BuildRoundedClipPath(area, clipRadius));
  } else {
    ClipToRect(g, area);
  }
  const float w = float(image.Width());
  const float h = float(image.Height());
  const RectF whole{0, 0, w, h};
  if (stretchMode == 1) {
    g.DrawImage(image.Picture(), area, whole, attributes);
  } else if (fadeSwitch == 0) {
    g.DrawImage(image.Picture(), RectF{area.left, area.top, w, h}, whole, attributes);
  } else {
    const int bw = static_cast<int>(std::trunc(area.width));
    const int bh = static_cast<int>(std::trunc(area.height));
    draw::Bitmap faded(bw, bh);
    if (!faded.IsNull()) {
      {
        draw::Graphics fg(faded);
        fg.Clear(ColorWithAlpha(color, 255));
        fg.DrawImage(image.Picture(), whole);
        const float fw = float(FadeBand(image.Width()));
        const float fh = float(FadeBand(image.Height()));
        FillGradientRect(fg, RectF{0, h - fh, w, fh + 1}, ColorWithAlpha(color, 0), ColorWithAlpha(color, 255), 1);
        FillGradientRect(fg, RectF{w - fw, 0, fw + 1, h}, ColorWithAlpha(color, 0), ColorWithAlpha(color, 255), 0);
      }
      g.DrawImage(faded, area, RectF{0, 0, float(bw), float(bh)}, attributes);
    }
  }
  ResetClipRegion(g);
}

// The window shows only inside the frame rectangle (margin, margin, width -
// margin + 1, height - margin + 1), with corners of the given ellipse. The
// platform's region call takes no offset yet, so the region covers the whole
// window with those corners and the margin shows the theme colour.
// A framed window shows only inside its frame (the margin around it is cut
// away); a maximised one, without margin, keeps its whole rectangle rounded.
void ApplyRoundedWindowRegion(win::Hwnd hwnd, int width, int height, int margin, int radius) {
  if (margin > 0) {
    win::SetWindowRegion(hwnd, margin, margin, width - margin + 1, height - margin + 1, radius, radius);
  } else {
    win::SetWindowRoundRegion(hwnd, width, height, radius, radius);
  }
}

}  // namespace

bool SkinWindow::RefreshSkin(std::optional<std::string> picture, std::optional<std::int64_t> color, bool fadeIn) {
  WindowRecord* record = Record();
  if (record == nullptr) return false;
  const win::Hwnd hwnd = m_hwnd;
  const auto alive = m_alive;
  m_state.redrawSuspended = 1;

  if (picture) m_backgroundImage.LoadFromBytes(*picture);
  if (color && *color != -1) {
    m_state.themeColor = static_cast<ColorRef>(*color);
  } else if (m_backgroundImage.HasImage()) {
    const int x = static_cast<int>(std::trunc(0.85 * m_backgroundImage.Width()));
    const int y = static_cast<int>(std::trunc(0.85 * m_backgroundImage.Height()));
    m_state.themeColor = ArgbToColorRef(m_backgroundImage.PixelAt(x, y));
  }

  const int width = m_windowSize.width;
  const int height = m_windowSize.height;
  const int margin = win::IsZoomed(hwnd) ? 0 : FrameMargin;
  const bool imageSkin = m_state.cornerRadius == 1;

  PaintBackgroundLayer(*record, width, height, margin);
  if (m_paintBackground && record->backgroundGraphics) {
    const PaintRoutine routine = m_paintBackground;
    routine(hwnd, *record->backgroundGraphics, record->backgroundBuffer, width, height);
    if (!StillAttached(alive)) return false;
    record = Record();
  }
  if (!imageSkin && (m_captionFlags & CaptionIcon)) PaintWindowIcon(*record, margin);
  LayoutCaptionButtons(margin);
  // The overlay goes into the background buffer before it is copied, so
  // this repaint shows it as every later partial repaint does; the title
  // text is then drawn over it.
  if (m_paintOverlay && record->backgroundGraphics) {
    const PaintRoutine routine = m_paintOverlay;
    routine(hwnd, *record->backgroundGraphics, record->backgroundBuffer, width, height);
    if (!StillAttached(alive)) return false;
    record = Record();
    if (record == nullptr) return false;
  }
  draw::CopyRect(record->composeBuffer, 0, 0, width, height, record->backgroundBuffer, 0, 0);
  if (!imageSkin) TitleText(GetWindowTitleText(hwnd));
  RedrawControls();
  if (!StillAttached(alive)) return false;
  record = Record();
  if (record == nullptr) return false;

  if (!imageSkin) {
    if (!record->IsLayered()) ApplyRoundedWindowRegion(hwnd, width, height, margin, m_state.cornerRadius);
    DrawWindowFrame(m_state.windowIndex, width, height, margin, m_state.cornerRadius);
    if (record->IsLayered() && margin > 0 && record->composeGraphics) {
      const RectF inner = MakeRectF(float(margin), float(margin), float(width - 2 * margin), float(height - 2 * margin));
      DrawGlowOutline(*record->composeGraphics, inner, m_state.cornerRadius, Black);
    }
  }

  if (fadeIn) {
    StartTimer(hwnd, FadeInTimerId);
    return true;
  }
  PresentComposition(*record, width, height);
  m_state.redrawSuspended = 0;
  return true;
}

void SkinWindow::PaintBackgroundLayer(WindowRecord& record, int width, int height, int margin) {
  if (!record.backgroundGraphics) return;
  draw::Graphics& g = *record.backgroundGraphics;
  const bool hasPicture = m_backgroundImage.HasImage();
  const int iw = hasPicture ? m_backgroundImage.Width() : 0;
  const int ih = hasPicture ? m_backgroundImage.Height() : 0;
  const RectF inner = MakeRectF(float(margin), float(margin), float(width - 2 * margin), float(height - 2 * margin));
  const ColorRef theme = m_state.themeColor;

  if (m_state.cornerRadius == 1) {
    // The image skin: the picture is the whole window.
    g.Clear(ColorToArgb(White, 0));
    if (!hasPicture) return;
    if (IsRectEmpty(m_sliceRect)) {
      g.DrawImage(m_backgroundImage.Picture(), RectF{0, 0, float(iw), float(ih)});
    } else {
      DrawImageNineSlice(g, m_backgroundImage.Picture(), RectF{0, 0, float(width), float(height)},
                         RectToRectF(m_sliceRect));
    }
    return;
  }

  if (!record.IsLayered()) {
    g.Clear(ColorToArgb(theme, 255));
    if (!hasPicture) return;
    if (record.backgroundFlag == 0) {
      g.DrawImage(m_backgroundImage.Picture(), RectF{float(margin), float(margin), float(iw), float(ih)});
      if (m_gradientOverlay != 0) {
        const int fw = FadeBand(iw);
        const int fh = FadeBand(ih);
        FillGradientRect(g, RectF{float(margin), float(margin + ih - fh + 1), float(iw + margin), float(fh)},
                         ColorToArgb(theme, 0), ColorToArgb(theme, 255), 1);
        FillGradientRect(g, RectF{float(margin + iw - fw + 1), float(margin), float(fw), float(ih + margin)},
                         ColorToArgb(theme, 0), ColorToArgb(theme, 255), 0);
      }
    } else {
      g.DrawImage(m_backgroundImage.Picture(), inner);
    }
    return;
  }

  // Layered: the window alpha makes the fill and the picture translucent.
  const int alpha = std::clamp(record.alpha, 0, 255);
  g.Clear(ColorToArgb(White, 0));
  const Argb fill = ColorToArgb(theme, alpha);
  if (m_state.cornerRadius == 0) {
    FillRectColor(g, inner, fill);
  } else {
    DrawRoundedRect(g, inner, 7, fill);
  }
  if (!hasPicture) return;
  const draw::ImageAttributes attributes = draw::ImageAttributes::AlphaScale(alpha);
  if (m_state.cornerRadius == 0 && record.backgroundFlag == 0) {
    DrawBackgroundImage(g, m_backgroundImage, inner, 0, fill, 0, &attributes, m_gradientOverlay);
  } else if (m_state.cornerRadius == 0) {
    g.DrawImage(m_backgroundImage.Picture(), inner, RectF{0, 0, float(iw), float(ih)}, &attributes);
  } else {
    DrawBackgroundImage(g, m_backgroundImage, inner, 9, fill, record.backgroundFlag, &attributes, m_gradientOverlay);
  }
}

void SkinWindow::PaintWindowIcon(WindowRecord& record, int margin) {
  // The window's small icon, else its big one (a window takes its class's
  // icon as its big icon when it is made).
  win::HICON icon = static_cast<win::HICON>(win::SendMessage(m_hwnd, win::WM_GETICON, win::ICON_SMALL, 0));
  if (icon == 0) icon = static_cast<win::HICON>(win::SendMessage(m_hwnd, win::WM_GETICON, win::ICON_BIG, 0));
  SkinImage picture;
  picture.LoadFromIcon(icon);
  const float at = float(margin + 6);
  if (picture.HasImage() && record.backgroundGraphics) {
    record.backgroundGraphics->DrawImage(picture.Picture(), RectF{at, at, 16, 16},
                                         RectF{0, 0, float(picture.Width()), float(picture.Height())});
    draw::CopyRect(record.composeBuffer, margin + 6, margin + 6, 16, 16, record.backgroundBuffer, margin + 6,
                   margin + 6);
  }
  m_iconPicture.Move(at, at);
}

void SkinWindow::PresentComposition(WindowRecord& record, int width, int height) {
  if (!record.IsLayered()) {
    win::BitBltToWindow(record.hwnd, win::Rect{0, 0, width, height}, record.composeBuffer, win::Point{0, 0});
    return;
  }
  draw::CopyRect(record.layerBuffer, 0, 0, width, height, record.composeBuffer, 0, 0);
  PresentLayeredWindow(record.hwnd, record.layerBuffer, width, height);
}

void SkinWindow::RedrawControls(std::optional<int> controlId, bool present) {
  const int windowIndex = m_state.windowIndex;
  const WindowRecord* record = Record();
  if (record == nullptr) return;
  const int direct = present ? 1 : 0;
  if (controlId) {
    const int index = FindControlIndexById(windowIndex, *controlId);
    const ControlRecord* control = ControlAt(windowIndex, index);
    if (control != nullptr && control->visible != 0) {
      SendControlMessage(windowIndex, index, control->hostWindow, win::WM_PAINT, 0, PaintRepaint, direct);
    }
    return;
  }
  const RectF whole = MakeRectF(0, 0, float(m_windowSize.width), float(m_windowSize.height));
  const auto alive = m_alive;
  const int count = int(record->controls.size());
  for (int i = 1; i <= count; ++i) {
    const ControlRecord* control = ControlAt(windowIndex, i);
    if (control == nullptr) break;
    if (control->visible == 0 || !RectsIntersect(control->rect, whole)) continue;
    SendControlMessage(windowIndex, i, control->hostWindow, win::WM_PAINT, 0, PaintRepaint, direct);
    if (!StillAttached(alive)) return;
  }
}

std::string CutWindowTitle(std::string_view title) { return text::Left(title, MaxTitleBytes); }

namespace {

// The title's text rectangle, and the room its glow takes around it (two
// pixels left and up, three down: DrawGlowText).
RectF TitleGlowRect(const RectF& title) {
  return MakeRectF(title.left - 3, title.top - 3, title.width + 6, title.height + 7);
}

}  // namespace

std::optional<RectF> SkinWindow::TitleRect() const {
  if (m_state.cornerRadius == 1 || m_captionFlags == 0 || (m_captionFlags & CaptionTitle) == 0) return std::nullopt;
  const int margin = win::IsZoomed(m_hwnd) ? 0 : FrameMargin;
  const int left = margin + ((m_captionFlags & CaptionIcon) ? 28 : 8);
  const int buttons = static_cast<int>(m_captionButtons.size());
  const int reserved = margin + 5 + 28 * buttons + ((m_captionFlags & CaptionClose) ? 11 : 0);
  const int width = m_windowSize.width - left - reserved;
  if (width <= 0) return std::nullopt;
  return MakeRectF(float(left), float(margin + 6), float(width), 17);
}

void SkinWindow::DrawTitle(WindowRecord& record, const RectF& title, std::string_view text) {
  if (!record.composeGraphics) return;
  const bool dark = IsBackgroundDark(m_state.windowIndex, title);
  TextOptions options;
  options.color = ColorToArgb(dark ? White : Black, TitleGlowAlpha);
  options.alignment = 3;
  options.trimming = 3;
  options.effect = EffectGlow;
  DrawTextInRect(title, *record.composeGraphics, text, DefaultFont(), options);
}

void SkinWindow::TitleText(std::string_view text, bool restoreBackground, bool showNow) {
  WindowRecord* record = Record();
  if (record == nullptr) return;
  const std::optional<RectF> title = TitleRect();
  if (!title) return;
  if (restoreBackground) {
    const PixelRect p = ToPixelRect(*title);
    draw::CopyRect(record->composeBuffer, p.x, p.y, p.width, p.height, record->backgroundBuffer, p.x, p.y);
  }
  DrawTitle(*record, *title, text);
  if (showNow) RedrawWindowRect(m_state.windowIndex, *title, true, false);
}

void SkinWindow::RepaintTitleIn(const RectF& rect) {
  WindowRecord* record = Record();
  if (record == nullptr || !record->composeGraphics) return;
  const std::optional<RectF> title = TitleRect();
  if (!title || !RectsIntersect(TitleGlowRect(*title), rect)) return;
  ClipToRect(*record->composeGraphics, rect, 0);
  DrawTitle(*record, *title, GetWindowTitleText(m_hwnd));
  ResetClipRegion(*record->composeGraphics);
}

void SkinWindow::LayoutCaptionButtons(int margin) {
  if (m_captionFlags == 0) return;
  int x = m_windowSize.width - margin - 3;
  if (m_captionFlags & CaptionClose) x -= 11;
  for (const auto& button : m_captionButtons) {
    x -= 28;
    button->Move(float(x), float(margin + 1));
  }
}

}  // namespace yj::uikit
