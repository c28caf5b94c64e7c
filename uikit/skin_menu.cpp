// The system menu and the pop-up menu skin. See skin_menu.h.
//
// The skinned look is painted as two whole pictures of the menu, every item
// in its normal look and every item in its highlighted look; the menu shows
// the normal picture with the selected item's rectangle taken from the
// highlighted one.
#include "uikit/skin_menu.h"

#include <string>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/bitmap_ops.h"
#include "platform/draw/graphics.h"
#include "platform/win/menu.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "uikit/colors.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/toolkit.h"

namespace yj::uikit {

namespace {

constexpr ColorRef Grey = 0x606060;
constexpr ColorRef Silver = 0xC0C0C0;
constexpr ColorRef HighlightBlue = 0xC06000;  // red 0, green 96, blue 192

// Fills the polygon, then outlines it with a one-pixel pen.
void DrawPolygon(draw::Graphics& g, const std::vector<draw::PointF>& points, Argb fill, Argb outline) {
  g.FillPolygon(CreateFillBrush(fill), points);
  g.DrawPolygon(CreateLinePen(outline, 1.0f), points);
}

// A tick in the rectangle, reaching one pixel past its right and top edges.
void DrawCheckMark(draw::Graphics& g, const RectF& r, Argb color) {
  const float x = r.left;
  const float y = r.top;
  const float w = r.width;
  const float h = r.height;
  DrawPolygon(g,
              {{x, y + h / 2 - 2}, {x + w / 2 - 1, y + h / 2 + 0.3f}, {x + w + 1, y - 1}, {x + w / 2 - 1, y + h - 2}},
              color, color);
}

// Paints one whole picture of the menu: the panel, then each item in either its normal or its
// highlighted look.
void PaintMenuPicture(draw::Bitmap& target, int width, int height, const std::vector<win::MenuItemView>& items,
                      bool highlighted) {
  draw::Graphics g(target);
  g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
  g.SetTextRenderingHint(draw::TextRenderingHint::AntiAliasGridFit);
  // Starts from fully transparent pixels, so corners outside the rounded panel stay clear.
  g.Clear(ColorToArgb(White, 0));
  const RectF panel = MakeRectF(0, 0, float(width), float(height));
  if (highlighted) {
    // Only the highlighted picture has rounded corners, and only the selected item's rectangle is
    // ever taken from it.
    DrawRoundedRect(g, panel, 3, ColorToArgb(White, 240), ColorToArgb(Black, 125), 1);
  } else {
    FillRectColor(g, panel, ColorToArgb(White, 240));
    DrawStyledBorder(g, panel, ColorToArgb(Black, 125));
  }
  const Argb strip = ColorToArgb(Grey, 70);
  // The grey strip is 25 pixels wide and lies inside the border, behind the check marks.
  FillGradientRect(g, MakeRectF(1, 1, 25, float(height - 2)), strip, strip, 0);

  const draw::Font& normalFont = DefaultFont();
  // A bold font for default items; if it fails to be created, the normal font is used.
  const draw::Font boldFont = CreateFontByName(GetFontFamilyName(normalFont), 12, draw::FontStyleBold);
  for (const win::MenuItemView& item : items) {
    const float x0 = float(item.rect.left);
    const float y0 = float(item.rect.top);
    const float w = float(item.rect.Width());
    const float h = float(item.rect.Height());
    if (item.separator || item.text.empty()) {
      DrawColorLine(g, ColorToArgb(Silver, 150), highlighted ? 28 : 30, y0 + 3, w, y0 + 3);
      continue;
    }
    // The label is the text before the first tab, and the accelerator is the text between the
    // first and a second tab. Example: "Open\tCtrl+O" gives "Open" and "Ctrl+O"; with no tab, the
    // whole text is the label.
    const std::size_t tab = item.text.find('\t');
    const std::string label = item.text.substr(0, tab);
    std::string accelerator;
    if (tab != std::string::npos) accelerator = item.text.substr(tab + 1, item.text.find('\t', tab + 1) - tab - 1);
    const draw::Font& font = (item.isDefault && !item.grayed && !boldFont.IsNull()) ? boldFont : normalFont;

    Argb color = ColorToArgb(Black, item.grayed ? 90 : 190);
    Argb arrow = item.grayed ? color : ColorToArgb(Black, 140);
    RectF text = MakeRectF(x0 + 28, y0, w - 35, h);
    if (highlighted) {
      // A grayed item gets no blue fill and keeps its grey text, even in the highlighted picture.
      if (!item.grayed) {
        const RectF r = MakeRectF(x0, y0, w, h);
        FillRectColor(g, r, ColorToArgb(HighlightBlue, 210));
        DrawStyledBorder(g, r, ColorToArgb(HighlightBlue, 170));
        color = ColorToArgb(White, 250);
      }
      arrow = color;
      // In the highlighted look the text sits 2 pixels further right.
      text = MakeRectF(x0 + 30, y0, w - 35, h);
    }
    TextOptions options;
    options.color = color;
    options.alignment = 3;
    options.hotkeyPrefix = 1;
    options.flags = 0x1800;
    DrawTextInRect(text, g, label, font, options);
    if (!accelerator.empty()) {
      options.alignment = 5;
      DrawTextInRect(text, g, accelerator, font, options);
    }
    // The submenu triangle is placed from the item's width near its right edge, with its colour
    // following the text state.
    if (item.hasSubmenu) {
      const float mid = y0 + h / 2;
      DrawPolygon(g, {{w - 7, mid - 5}, {w - 3, mid - 1}, {w - 7, mid + 3}}, arrow, arrow);
    }
    // A 9 x 9 tick, centred vertically, 5 pixels in from the item's left.
    if (item.checked) {
      DrawCheckMark(g, MakeRectF(x0 + 5, y0 + (h - 10) / 2, 9, 9),
                    highlighted ? ColorToArgb(White, 230) : ColorToArgb(Black, 110));
    }
  }
}

}  // namespace

void PaintSkinnedMenu(win::Hwnd, win::HMENU, int width, int height, const std::vector<win::MenuItemView>& items,
                      int selected, draw::Bitmap& picture) {
  // The bitmap is only reset when the menu's size changes.
  if (picture.Width() != width || picture.Height() != height) picture.Reset(width, height);
  PaintMenuPicture(picture, width, height, items, false);
  // With no selection, or an index outside the items, the normal picture is the result.
  if (selected < 0 || selected >= int(items.size())) return;
  const win::Rect r = items[std::size_t(selected)].rect;
  draw::Bitmap highlighted(width, height);
  PaintMenuPicture(highlighted, width, height, items, true);
  // Copies only the selected item's rectangle from the highlighted picture into the normal one.
  draw::CopyRect(picture, r.left, r.top, r.Width(), r.Height(), highlighted, r.left, r.top);
}

SkinMenuSkin& SkinMenus() {
  // One skin object shared by all windows, created on the first call.
  static SkinMenuSkin skin;
  return skin;
}

void SkinMenuSkin::WindowRegistered(win::Hwnd hwnd) {
  // The system menu of a second-generation window keeps the platform's look.
  win::SetMenuPlainLook(win::GetSystemMenu(hwnd), true);
  // The painter is installed only when the first window registers. The system menu's plain look is
  // set for each window that registers.
  if (++m_windows == 1) win::SetMenuPainter(&PaintSkinnedMenu);
}

void SkinMenuSkin::WindowDetached(win::Hwnd hwnd) {
  (void)hwnd;
  // An extra detach leaves the count at zero instead of going negative.
  if (m_windows == 0) return;
  if (--m_windows == 0) win::SetMenuPainter({});
}

void ShowWindowSystemMenu(win::Hwnd hwnd, int screenX, int screenY) {
  const win::HMENU menu = win::GetSystemMenu(hwnd);
  if (menu == 0) return;
  // With TPM_RETURNCMD the chosen command is returned, 0 meaning none. The window is checked again
  // because it may have gone while the menu was open.
  const int command = win::TrackPopupMenu(menu, win::TPM_RETURNCMD, screenX, screenY, hwnd);
  if (command != 0 && win::IsWindow(hwnd)) win::SendMessage(hwnd, win::WM_SYSCOMMAND, win::WPARAM(command), 0);
}

}  // namespace yj::uikit
