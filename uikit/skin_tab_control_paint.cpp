// SkinTabControl: strip layout and scrolling, hit testing and painting.
//
// Inside a one-pixel margin the control holds the strip (StripThickness
// across, on the control's side) and the page beside it. Tabs lie along the
// strip from its start; a top or bottom tab is its caption's width + 10
// pixels long, a left or right tab font height + 8. Tab rectangles are kept
// in strip coordinates (0 at the strip's start) and moved by the scroll
// offset when drawn or hit. The page frame stays open under the selected
// tab, so tab and page read as one shape.
#include <algorithm>
#include <cmath>

#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/presentation.h"
#include "uikit/skin_tab_control.h"
#include "uikit/skin_text_format.h"

namespace yj::uikit {

namespace {

// The highlight colour draws the inner line of every outline and frame; each tab's shade gradient
// ends in TabShadeEndColor.
constexpr Argb TabHighlightColor = 0x50FFFFFF;
constexpr Argb TabShadeEndColor = 0x01000000;

// Truncation is toward zero, so 2.7 → 2 and -2.7 → -2.
int Trunc(double v) { return int(std::trunc(v)); }

// A Graphics for measuring text when no window is at hand.
draw::Graphics& MeasuringGraphics() {
  // The bitmap and its Graphics are built on the first call and reused for every later
  // measurement.
  static draw::Bitmap bitmap(4, 4);
  static draw::Graphics g(bitmap);
  return g;
}

float MeasureTextWidth(std::string_view text, const draw::Font& font) {
  SkinTextFormat format;
  format.CreateGenericTypographic();
  format.SetFlags(0x1800);
  RectF bounds;
  // A failed measurement counts as width 0, which makes a top or bottom tab just 10 px long.
  if (!MeasureText(MeasuringGraphics(), text, font, &format, RectF{}, bounds)) return 0;
  return bounds.width;
}

void Line(draw::Graphics& g, const draw::Pen& pen, float x1, float y1, float x2, float y2) {
  g.DrawLine(pen, draw::PointF{x1, y1}, draw::PointF{x2, y2});
}

enum class OpenSide { Top, Bottom, Left, Right };

// Three sides of a rectangle, rounded at the two corners away from the open
// side when the radius is not 0.
void StrokeOutline(draw::Graphics& g, const RectF& r, float radius, Argb color, OpenSide open) {
  // A zero colour draws nothing. Straight sides stop half the radius short of a rounded corner,
  // where an arc whose bounding square is radius wide closes the gap. The -1 offsets keep the
  // stroke inside r.
  if (color == 0) return;
  const draw::Pen pen(color, 1.0f);
  const float x = r.left, y = r.top, w = r.width, h = r.height;
  const float f = radius / 2;
  const float R = radius;
  switch (open) {
    case OpenSide::Top:
      Line(g, pen, x, y + f, x, y + h - f - 1);
      Line(g, pen, x + w - 1, y + f, x + w - 1, y + h - f - 1);
      Line(g, pen, x + f, y + h - 1, x + w - f - 1, y + h - 1);
      if (R != 0) {
        g.DrawArc(pen, RectF{x + w - R - 1, y + h - R - 1, R, R}, 0, 90);
        g.DrawArc(pen, RectF{x, y + h - R - 1, R, R}, 90, 90);
      }
      break;
    case OpenSide::Bottom:
      // With the bottom open, the two sides run to the full height so they meet whatever lies
      // below.
      Line(g, pen, x, y + f, x, y + h);
      Line(g, pen, x + w - 1, y + f, x + w - 1, y + h);
      Line(g, pen, x + f, y, x + w - f - 1, y);
      if (R != 0) {
        g.DrawArc(pen, RectF{x, y, R, R}, 180, 90);
        g.DrawArc(pen, RectF{x + w - R - 1, y, R, R}, 270, 90);
      }
      break;
    case OpenSide::Left:
      Line(g, pen, x, y, x + w - f - 1, y);
      Line(g, pen, x + w - 1, y + f, x + w - 1, y + h - f - 1);
      Line(g, pen, x, y + h - 1, x + w - f - 1, y + h - 1);
      if (R != 0) {
        g.DrawArc(pen, RectF{x + w - R - 1, y, R, R}, 270, 90);
        g.DrawArc(pen, RectF{x + w - R - 1, y + h - R - 1, R, R}, 0, 90);
      }
      break;
    case OpenSide::Right:
      Line(g, pen, x, y + f, x, y + h - f - 1);
      Line(g, pen, x + f, y, x + w, y);
      Line(g, pen, x + f, y + h - 1, x + w, y + h - 1);
      if (R != 0) {
        g.DrawArc(pen, RectF{x, y, R, R}, 180, 90);
        g.DrawArc(pen, RectF{x, y + h - R - 1, R, R}, 90, 90);
      }
      break;
  }
}

// The outline in the frame colour and, one pixel inside, the highlight.
void DrawOutline(draw::Graphics& g, const RectF& r, Argb color, int radius, OpenSide open) {
  const bool alongWidth = open == OpenSide::Top || open == OpenSide::Bottom;
  // Nothing is drawn when the tab is less than 4 px along the strip, for example a tab clipped to
  // 3 px at the strip's edge.
  if ((alongWidth ? r.width : r.height) - 4 < -1e-7) return;
  StrokeOutline(g, r, float(radius), color, open);
  // The highlight sits one pixel inside, with a radius 3 smaller (7 → 4). With the bottom open,
  // the inner rectangle loses only one pixel of height, so its sides still reach the open edge.
  const RectF inner = open == OpenSide::Bottom ? RectF{r.left + 1, r.top + 1, r.width - 2, r.height - 1}
                                               : RectF{r.left + 1, r.top + 1, r.width - 2, r.height - 2};
  StrokeOutline(g, inner, radius == 0 ? 0.0f : float(radius - 3), TabHighlightColor, open);
}

}  // namespace

void SkinTabControl::LayoutAreas() {
  const RectF c = Rect();
  // Inside the one-pixel margin, a 200×100 control at (0,0) with side 1 and thickness 20 gets
  // strip (1,1,198,20) and page (1,21,198,78).
  const RectF r{c.left + 1, c.top + 1, c.width - 2, c.height - 2};
  const float t = float(m_stripThickness);
  switch (m_side) {
    case 1:
      m_stripRect = RectF{r.left, r.top, r.width, t};
      m_pageRect = RectF{r.left, r.top + t, r.width, r.height - t};
      break;
    case 2:
      m_stripRect = RectF{r.left, r.top + r.height - t, r.width, t};
      m_pageRect = RectF{r.left, r.top, r.width, r.height - t};
      break;
    case 3:
      m_stripRect = RectF{r.left, r.top, t, r.height};
      m_pageRect = RectF{r.left + t, r.top, r.width - t, r.height};
      break;
    case 4:
      m_stripRect = RectF{r.left + r.width - t, r.top, t, r.height};
      m_pageRect = RectF{r.left, r.top, r.width - t, r.height};
      break;
    default:
      // With no side, the strip has no size and the page fills everything inside the margin.
      m_stripRect = RectF{r.left, r.top, 0, 0};
      m_pageRect = r;
      break;
  }
}

void SkinTabControl::BuildStrip() {
  // Side 0 keeps the previous tab rectangles and overflow state untouched.
  if (m_side == 0) return;
  m_tabRects.clear();
  int fontHeight = Trunc(m_font.IsNull() ? 12.0f : m_font.LineSpacing());
  const int imageBox = m_imageList != 0 ? 2 : 0;  // no image list is registered: images take 0 + 2 pixels
  fontHeight = std::max(fontHeight, imageBox);
  const float t = float(m_stripThickness);
  int pos = 0;
  for (int tab = 1; tab <= m_model.TabCount(); ++tab) {
    const TabRecord& record = *m_model.Tab(tab);
    if (Horizontal()) {
      // A top or bottom tab's length is its caption width, plus 2 when it has an image, plus 10,
      // truncated; for example, caption 41.6 with no image gives 51. Each tab is followed by the
      // gap.
      const int length =
          Trunc(MeasureTextWidth(record.caption, m_font) + (record.imageIndex != 0 ? imageBox : 0) + 10);
      m_tabRects.push_back(RectF{float(pos), 0, float(length), t});
      pos += length + m_tabGap;
    } else {
      const int length = fontHeight + 8;
      m_tabRects.push_back(RectF{0, float(pos), t, float(length)});
      pos += length + m_tabGap;
    }
  }
  // The trailing gap is removed: three 51 px tabs with gap 1 give pos 156 and a strip length of
  // 155.
  m_stripLength = m_model.TabCount() == 0 ? 0 : pos - m_tabGap;
  if (Horizontal()) {
    m_stripImageRect = RectF{0, 0, float(m_stripLength), t};
    // Overflow is 1 for a horizontal strip and 2 for a vertical one. UpdateStripScrollBar relies
    // on these values to choose the bar's shape and place.
    m_overflow = m_stripLength - m_stripRect.width > 1e-7 ? 1 : 0;
  } else {
    m_stripImageRect = RectF{0, 0, t, float(m_stripLength)};
    m_overflow = m_stripLength - m_stripRect.height > 1e-7 ? 2 : 0;
  }
  UpdateStripScrollBar();
}

void SkinTabControl::UpdateStripScrollBar() {
  const RectF s = m_stripRect;
  // Once the tabs fit, the bar is destroyed and the offset returns to 0, so no tab stays scrolled
  // out of view.
  if (m_overflow == 0) {
    if (m_stripBar.Id() != 0) {
      m_scrollOffset = 0;
      m_stripBar.Destroy();
    }
    m_scrollOffset = 0;
    return;
  }
  // The bar is created only once per overflow. It is 28×14 or 14×28, placed 2 px in from the
  // strip's far end: near the top for side 1 and near the bottom otherwise, or at the left for
  // side 3 and at the right otherwise.
  if (m_stripBar.Id() == 0) {
    const win::Hwnd hwnd = HostWindow();
    if (m_overflow == 1) {
      const int top = m_side == 1 ? Trunc(s.top + 4) : Trunc(s.top + s.height - 18);
      m_stripBar.Create(hwnd, Trunc(s.left + s.width - 30), top, 28, 14, ScrollHorizontal, 0, 0, true);
      // A small step scrolls a fifth of the strip, at least 1; for example, a strip 198 px wide
      // steps 39.
      m_stripBar.SmallStep(std::max(1, Trunc(s.width / 5)));
    } else {
      const int left = m_side == 3 ? Trunc(s.left + 4) : Trunc(s.left + s.width - 18);
      m_stripBar.Create(hwnd, left, Trunc(s.top + s.height - 30), 14, 28, ScrollVertical, 0, 0, true);
      m_stripBar.SmallStep(std::max(1, Trunc(s.height / 5)));
    }
  }
  // The range is refreshed on every build, so the bar tracks the current strip length. The offset
  // is then clamped into range: 300 px of tabs in 198 px of room allows 0..102.
  m_stripBar.AttachToOwner(WindowIndex(), ControlIndex(), m_stripLength);
  const int room = Horizontal() ? Trunc(s.width) : Trunc(s.height);
  m_scrollOffset = std::clamp(m_scrollOffset, 0, std::max(0, m_stripLength - room));
}

void SkinTabControl::OnStripScroll(int position) {
  const double imageLength = Horizontal() ? m_stripImageRect.width : m_stripImageRect.height;
  const double stripLength = Horizontal() ? m_stripRect.width : m_stripRect.height;
  // The bar position 0..imageLength maps linearly onto the offset 0..imageLength−stripLength. For
  // example, position 150 with image 300 and strip 198 gives 150/300 × 102 = 51.
  m_scrollOffset = imageLength > 0 ? Trunc(position / imageLength * (imageLength - stripLength)) : 0;
  m_scrollOffset = std::clamp(m_scrollOffset, 0, std::max(0, Trunc(imageLength - stripLength)));
  Redraw();
}

int SkinTabControl::TabAtPoint(int x, int y) const {
  if (m_side == 0 || !IsPointInRectF(m_stripRect, x, y)) return 0;
  // The point is turned into strip coordinates plus the scroll offset, the space in which
  // m_tabRects are kept. The first matching rectangle wins, and its 1-based number is returned.
  int px = Trunc(x - m_stripRect.left);
  int py = Trunc(y - m_stripRect.top);
  if (Horizontal()) {
    px += m_scrollOffset;
  } else {
    py += m_scrollOffset;
  }
  for (std::size_t i = 0; i < m_tabRects.size(); ++i) {
    if (IsPointInRectF(m_tabRects[i], px, py)) return int(i) + 1;
  }
  return 0;
}

void SkinTabControl::DrawTab(draw::Graphics& g, int tab, int state) {
  if (m_side == 0 || tab < 1 || std::size_t(tab) > m_tabRects.size()) return;
  const RectF s = m_stripRect;
  RectF moved = m_tabRects[std::size_t(tab - 1)];
  if (Horizontal()) {
    // The tab is moved into window coordinates by removing the scroll offset, and pinned to the
    // strip across its axis.
    moved.left = moved.left - float(m_scrollOffset) + s.left;
    moved.top = s.top;
  } else {
    moved.top = moved.top - float(m_scrollOffset) + s.top;
    moved.left = s.left;
  }
  if (!RectsIntersect(moved, s)) return;
  RectF r = moved;
  if (Horizontal()) {
    // The part before the strip start is cut in whole pixels, and the part past the strip end is
    // trimmed. For example, a 51 px tab moved to left -20 in a strip starting at 1 becomes left 1,
    // width 30.
    if (r.left < s.left) {
      const int d = Trunc(s.left - r.left);
      r.left += float(d);
      r.width -= float(d);
    }
    if (r.Right() - s.Right() > 1e-7) r.width = float(s.Right() - r.left);
  } else {
    if (r.top < s.top) {
      const int d = Trunc(s.top - r.top);
      r.top += float(d);
      r.height -= float(d);
    }
    if (r.Bottom() - s.Bottom() > 1e-7) r.height = float(s.Bottom() - r.top);
  }
  Argb fill = m_normalFill;
  Argb shade = m_normalShade;
  if (state == 1) {
    fill = m_hoverFill;
    shade = m_hoverShade;
  } else if (state == 2) {
    fill = m_selectedFill;
    shade = m_selectedShade;
    // The clipped rectangle of the selected tab is kept for DrawPageFrame, which leaves the page
    // frame open under it.
    m_selectedTabRect = r;
  }
  RectF f = r;
  RectF o = r;
  RectF shadeRect{r.left + 1, r.top + 1, r.width - 2, r.height - 2};
  // The fill grows one pixel toward the page (down, up, right or left by side) so the tab joins
  // the page. For side 2 the tab also moves down a pixel, and the shade uses that rectangle
  // without the inset.
  switch (m_side) {
    case 1: f.height += 1; break;
    case 2:
      r = RectF{r.left, r.top + 1, r.width, r.height - 1};
      f.top -= 1;
      shadeRect = r;
      break;
    case 3:
      f.width += 1;
      o.width += 1;
      break;
    default:
      f = RectF{f.left - 1, f.top, f.width + 1, f.height};
      o = RectF{o.left - 1, o.top, o.width + 1, o.height};
      break;
  }
  if (fill != 0) {
    if (m_roundedTabs != 0) {
      DrawRoundedRect(g, f, 7, fill);
    } else {
      FillRectColor(g, f, fill);
    }
  }
  if (shade != 0) {
    switch (m_side) {
      // Top and left tabs begin the gradient with the shade colour and bottom and right tabs end
      // with it, so in each case the shade sits on the side away from the page.
      case 1: FillGradientRect(g, shadeRect, shade, TabShadeEndColor, 1); break;
      case 2: FillGradientRect(g, shadeRect, TabShadeEndColor, shade, 1); break;
      case 3: FillGradientRect(g, shadeRect, shade, TabShadeEndColor, 0); break;
      default: FillGradientRect(g, shadeRect, TabShadeEndColor, shade, 0); break;
    }
  }
  // Caption, clipped to the visible part of the tab.
  const TabRecord& record = *m_model.Tab(tab);
  if (!record.caption.empty()) {
    // Whether the clip was infinite is recorded so that restoring it resets the clip instead of
    // setting a bounded rectangle.
    const bool hadClip = !g.IsClipInfinite();
    const RectF oldClip = g.ClipBounds();
    g.SetClip(r, draw::CombineMode::Intersect);
    // Captions sit a little low in top and bottom tabs (their rounded edge
    // is the outer one) and in the middle of left and right tabs.
    RectF text = Horizontal() ? RectF{moved.left + 5, moved.top + 5, moved.width - 10, moved.height - 6}
                              : RectF{moved.left + 4, moved.top + 3, moved.width - 8, moved.height - 6};
    // The caption moves 2 px over only when the tab has an image index and an image list is set.
    if (record.imageIndex != 0 && m_imageList != 0) {
      text.left += 2;
      text.width -= 2;
    }
    TextOptions options;
    options.color = m_textColor;
    options.alignment = m_textAlignment;
    options.flags = 0x1800;
    options.effect = m_textEffect;
    DrawTextInRect(text, g, record.caption, m_font, options);
    if (hadClip) {
      g.SetClip(oldClip);
    } else {
      g.ResetClip();
    }
  }
  if (m_frameColor != 0) {
    // Each tab's outline is left open on the side facing the page.
    const OpenSide open = m_side == 1 ? OpenSide::Bottom
                          : m_side == 2 ? OpenSide::Top
                          : m_side == 3 ? OpenSide::Right
                                        : OpenSide::Left;
    DrawOutline(g, o, m_frameColor, m_roundedTabs, open);
  }
}

void SkinTabControl::DrawPageFrame(draw::Graphics& g) {
  const RectF p = m_pageRect;
  if (m_pageColor != 0) FillRectColor(g, p, m_pageColor);
  if (m_frameColor == 0) return;
  // Without tabs or a side, the page gets a full border with the highlight one pixel inside it.
  if (m_tabRects.empty() || m_side == 0) {
    DrawStyledBorder(g, p, m_frameColor);
    DrawStyledBorder(g, RectF{p.left + 1, p.top + 1, p.width - 2, p.height - 2}, TabHighlightColor);
    return;
  }
  const draw::Pen frame(m_frameColor, 1.0f);
  const draw::Pen highlight(TabHighlightColor, 1.0f);
  const OpenSide open = m_side == 1 ? OpenSide::Top
                        : m_side == 2 ? OpenSide::Bottom
                        : m_side == 3 ? OpenSide::Left
                                      : OpenSide::Right;
  // Three sides are stroked square. The side facing the strip is drawn by hand below, so that a
  // gap can be left under the selected tab.
  StrokeOutline(g, p, 0, m_frameColor, open);
  const RectF s = m_stripRect;
  // Is the selected tab (partly) in sight?
  bool inSight = false;
  const int selected = m_model.Selected();
  // Whether the selected tab is in sight depends on the rectangle DrawTab recorded during this
  // paint; a tab scrolled fully out records none, so the frame is drawn closed. For example, a tab
  // at 100..151 with offset 120 and a page 198 long is in sight, since 31 ≥ 0 and -218 ≤ 0.
  if (selected >= 1 && std::size_t(selected) <= m_tabRects.size() && m_selectedTabRect) {
    const RectF& tr = m_tabRects[std::size_t(selected - 1)];
    const double start = Horizontal() ? tr.left : tr.top;
    const double end = Horizontal() ? tr.Right() : tr.Bottom();
    const double pageLength = Horizontal() ? p.width : p.height;
    inSight = !(end - m_scrollOffset < -1e-7 || start - m_scrollOffset - pageLength > 1e-7);
  }
  const RectF t = m_selectedTabRect.value_or(RectF{});
  switch (m_side) {
    case 1:
      if (!inSight) {
        Line(g, frame, p.left + 1, p.top, p.left + p.width - 2, p.top);
        Line(g, highlight, p.left + 1, p.top + 1, p.left + p.width - 2, p.top + 1);
      } else {
        // The frame line stops at the selected tab's near edge and resumes at its far edge minus
        // one, leaving the opening.
        Line(g, frame, s.left, p.top, t.left, p.top);
        Line(g, highlight, s.left + 1, p.top + 1, t.left + 1, p.top + 1);
        Line(g, frame, t.left + t.width - 1, p.top, p.left + p.width - 1, p.top);
        Line(g, highlight, t.left + t.width - 2, p.top + 1, p.left + p.width - 2, p.top + 1);
      }
      break;
    case 2:
      if (!inSight) {
        Line(g, frame, p.left + 1, s.top, p.left + p.width - 2, s.top);
        Line(g, highlight, p.left + 1, s.top - 1, p.left + p.width - 2, s.top - 1);
      } else {
        Line(g, frame, s.left, s.top, t.left, s.top);
        Line(g, highlight, s.left + 1, s.top - 1, t.left + 1, s.top - 1);
        Line(g, frame, t.left + t.width - 1, s.top, p.left + p.width - 1, s.top);
        Line(g, highlight, t.left + t.width - 2, s.top - 1, p.left + p.width - 2, s.top - 1);
      }
      break;
    case 3:
      if (!inSight) {
        Line(g, frame, p.left, p.top, p.left, p.top + p.height - 2);
        Line(g, highlight, p.left + 1, p.top + 1, p.left + 1, p.top + p.height - 2);
      } else {
        Line(g, frame, p.left, s.top, p.left, t.top);
        Line(g, highlight, p.left + 1, s.top + 1, p.left + 1, t.top + 1);
        Line(g, frame, p.left, t.top + t.height - 1, p.left, p.top + p.height - 1);
        Line(g, highlight, p.left + 1, t.top + t.height - 2, p.left + 1, p.top + p.height - 2);
      }
      break;
    default:
      if (!inSight) {
        // For a right-hand strip, the frame line on that side is drawn one pixel before the
        // strip's left edge.
        Line(g, frame, s.left - 1, p.top, s.left - 1, p.top + p.height - 2);
        Line(g, highlight, s.left - 2, p.top + 1, s.left - 2, p.top + p.height - 2);
      } else {
        Line(g, frame, t.left - 1, s.top, t.left - 1, t.top);
        Line(g, highlight, t.left - 2, s.top + 1, t.left - 2, t.top + 1);
        Line(g, frame, t.left - 1, t.top + t.height - 1, t.left - 1, p.top + p.height - 1);
        Line(g, highlight, t.left - 2, t.top + t.height - 2, t.left - 2, p.top + p.height - 2);
      }
      break;
  }
}

void SkinTabControl::Paint(int windowIndex, int controlIndex, int direct) {
  const RectF rect = Rect();
  DrawControlBackground(windowIndex, controlIndex, rect, 0, direct);
  if (draw::Graphics* g = ComposeGraphics(windowIndex)) {
    if (m_side != 0) {
      // The selected rectangle is reset before the tabs are drawn, and the tabs are drawn before
      // DrawPageFrame. The frame reads the rectangle DrawTab records, so this order matters; each
      // tab's state is 2 when selected, 1 when hovered and 0 otherwise.
      m_selectedTabRect.reset();
      for (int tab = 1; tab <= m_model.TabCount(); ++tab) {
        const int state = tab == m_model.Selected() ? 2 : (tab == m_hoverTab ? 1 : 0);
        DrawTab(*g, tab, state);
      }
      DrawPageFrame(*g);
    }
  }
  // The paint is finished even when no Graphics could be composed.
  FinishControlPaint(windowIndex, controlIndex, rect, 0, direct, true);
}

}  // namespace yj::uikit
