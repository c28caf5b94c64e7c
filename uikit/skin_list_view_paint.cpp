// SkinListView: layout, the scroll bars, hit testing and painting.
//
// Geometry (window pixels): inside the one-pixel border lies the header band
// (font height + 6 pixels; none when the header or the content is hidden),
// its last pixel row a line; below it the rows area. Row r (from the first
// visible row) starts at rowsTop + (r - first) x rowHeight; its first pixel
// row is the line between rows. Vertical scrolling moves by whole rows,
// horizontal scrolling by pixels. The content is one row taller than its
// rows, so the last row clears a horizontal bar.
#include <algorithm>
#include <cmath>

#include "platform/draw/cell_string.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/presentation.h"
#include "uikit/skin_list_view.h"

namespace yj::uikit {

namespace {

// Thickness in pixels of each scroll bar; the maximum offsets reserve this much room for the other
// bar, so the last row or column can scroll clear of it.
constexpr int BarThickness = 14;

// Rounds toward zero, so 3.9 gives 3 and -0.5 gives 0; every float geometry value becomes whole
// pixels this way.
int Trunc(double v) { return int(std::trunc(v)); }

// Keeps the low 24 colour bits and puts `alpha` in the top byte, e.g. 0x50FFFFFF with 30 gives
// 0x1EFFFFFF.
Argb WithAlpha(Argb color, int alpha) { return (color & 0x00FFFFFF) | (Argb(alpha) << 24); }

// Keeps and restores the clip of a Graphics around some drawing.
class ClipKeeper {
 public:
  // Remembers the clip as it was at construction; the destructor puts that clip back, whatever
  // ClipTo calls came between.
  explicit ClipKeeper(draw::Graphics& g) : m_g(g), m_infinite(g.IsClipInfinite()), m_bounds(g.ClipBounds()) {}
  ~ClipKeeper() {
    if (m_infinite) {
      m_g.ResetClip();
    } else {
      m_g.SetClip(m_bounds);
    }
  }
  // Restores the remembered clip first, so each call intersects the rectangle with the original
  // clip, not with the previous ClipTo.
  void ClipTo(const RectF& rect) {
    Restore();
    m_g.SetClip(rect, draw::CombineMode::Intersect);
  }
  void Restore() {
    if (m_infinite) {
      m_g.ResetClip();
    } else {
      m_g.SetClip(m_bounds);
    }
  }

 private:
  draw::Graphics& m_g;
  bool m_infinite;
  RectF m_bounds;
};

}  // namespace

// Content height beyond the rows area, plus the bar's thickness while a horizontal bar covers the
// bottom. Example: 10 rows of 17 pixels give content 187; a rows area of 100 allows 87, or 101
// with the bar.
int SkinListView::MaxVerticalOffset() const {
  const int extra = m_horizontalBarNeeded ? BarThickness : 0;
  return std::max(0, m_contentHeight - Trunc(m_rowsRect.height) + extra);
}

// The extra is the vertical bar plus the one-pixel gap beside it, so the last column can scroll
// out from under that bar.
int SkinListView::MaxHorizontalOffset() const {
  const int extra = m_verticalBarNeeded ? BarThickness + 1 : 0;
  return std::max(0, m_contentWidth - Trunc(m_rowsRect.width) + extra);
}

// Depends on the bar flags, so it is only meaningful after Layout has set them.
void SkinListView::ClampOffsets() {
  m_verticalOffset = std::clamp(m_verticalOffset, 0, MaxVerticalOffset());
  m_horizontalOffset = std::clamp(m_horizontalOffset, 0, MaxHorizontalOffset());
}

// Without a font, a line spacing of 12 is assumed. Example: a spacing of 15.2 gives a header of 21
// pixels and rows of 20.
void SkinListView::Layout() {
  const RectF rect = Rect();
  const RectF inner{rect.left + 1, rect.top + 1, rect.width - 2, rect.height - 2};
  const float fontHeight = m_font.IsNull() ? 12.0f : m_font.LineSpacing();
  m_headerHeight = m_contentHidden || m_headerHidden ? 0 : Trunc(fontHeight + 6);
  m_rowHeight = Trunc(fontHeight) + 5;
  m_contentWidth = 0;
  // Each column takes one extra pixel for the line at its right edge.
  for (int c = 1; c <= m_model.ColumnCount(); ++c) m_contentWidth += m_model.Column(c)->width + 1;
  m_rowsRect = RectF{inner.left, inner.top + float(m_headerHeight), inner.width,
                     std::max(0.0f, inner.height - float(m_headerHeight))};
  const int rows = m_model.RowCount();
  m_contentHeight = m_rowHeight * (rows + 1);
  // The vertical bar is decided first, because the horizontal test subtracts the vertical bar's
  // room from the width.
  m_verticalBarNeeded = rows > 0 && m_contentHeight > Trunc(m_rowsRect.height);
  m_horizontalBarNeeded =
      m_model.ColumnCount() > 0 && m_contentWidth > Trunc(inner.width) - (m_verticalBarNeeded ? BarThickness + 1 : 0);
  // Must follow the flag computation, since both maximum offsets read the flags; this keeps the
  // view from starting past the last row after rows are removed.
  ClampOffsets();
  // Vertical offsets are whole rows. Example: offset 34 with rows of 17 gives first row 3.
  m_firstVisibleRow = m_verticalOffset / m_rowHeight + 1;
  // With no rows, the first row (1) exceeds the count (0), so nothing is visible and the last row
  // is 0.
  if (rows < m_firstVisibleRow) {
    m_lastVisibleRow = 0;
  } else {
    // Rounds up, so a partly shown bottom row counts. Example: 100 pixels with rows of 17 gives
    // (100+16)/17 = 6.
    const int shown = std::max(1, (Trunc(m_rowsRect.height) + m_rowHeight - 1) / m_rowHeight);
    m_lastVisibleRow = std::min(rows, m_firstVisibleRow + shown - 1);
  }
}

// The row comes from the distance below the rows area's top. Example: 40 pixels down with rows of
// 17 gives first + 2. Points below the last row give 0 through IsValidRow.
int SkinListView::HitTest(int x, int y) const {
  if (m_contentHidden || !IsPointInRectF(m_rowsRect, x, y) || m_rowHeight <= 0) return 0;
  const int d = y - Trunc(m_rowsRect.top);
  const int row = d / m_rowHeight + m_firstVisibleRow;
  return m_model.IsValidRow(row) ? row : 0;
}

// Only visible rows have a rectangle; the partly shown bottom row's rectangle can reach past the
// rows area.
std::optional<RectF> SkinListView::RowRect(int row) const {
  if (row < m_firstVisibleRow || row > m_lastVisibleRow || row == 0) return std::nullopt;
  return RectF{m_rowsRect.left, m_rowsRect.top + float((row - m_firstVisibleRow) * m_rowHeight), m_rowsRect.width,
               float(m_rowHeight)};
}

// The horizontal bar lies along the bottom, inside the border, and is 16 pixels shorter when the
// vertical bar is present. The vertical bar runs down the right edge from just below the header.
void SkinListView::LayoutScrollBars(int windowIndex, int controlIndex) {
  const win::Hwnd hwnd = HostWindow();
  const RectF r = Rect();
  struct Want {
    bool needed;
    SkinScrollBar& bar;
    RectF rect;
    int orientation;
    int range;
    int offset;
    int maxOffset;
  };
  Want wants[2] = {
      {m_horizontalBarNeeded, m_horizontalBar,
       RectF{float(Trunc(r.left + 1)), float(Trunc(r.top + r.height - 15)),
             float(Trunc(r.width - 2 - (m_verticalBarNeeded ? 16 : 0))), float(BarThickness)},
       ScrollHorizontal, m_contentWidth, m_horizontalOffset, MaxHorizontalOffset()},
      {m_verticalBarNeeded, m_verticalBar,
       RectF{float(Trunc(r.left + r.width - 15)), float(Trunc(r.top + m_headerHeight + 1)), float(BarThickness),
             float(Trunc(r.height - 2 - m_headerHeight))},
       ScrollVertical, m_contentHeight, m_verticalOffset, MaxVerticalOffset()},
  };
  for (Want& w : wants) {
    // A bar that is no longer needed is destroyed if it exists; a bar with Id 0 has not been
    // created.
    if (!w.needed) {
      if (w.bar.Id() != 0) w.bar.Destroy();
      continue;
    }
    if (w.bar.Id() == 0) {
      // Created hidden so that it does not paint in the middle of the list's
      // paint; the list's paint draws and shows it.
      w.bar.Create(hwnd, Trunc(w.rect.left), Trunc(w.rect.top), Trunc(w.rect.width), Trunc(w.rect.height),
                   w.orientation, 0, 0, false);
    } else if (!(w.bar.Rect() == w.rect)) {
      // The bar is only moved when its rectangle has changed.
      w.bar.Move(w.rect.left, w.rect.top, w.rect.width, w.rect.height, false);
    }
    const int barIndex = w.bar.ControlIndex();
    // One arrow step of either bar scrolls one row height.
    w.bar.SmallStep(m_rowHeight);
    w.bar.SuspendRedraw();
    // The bar's range is the content length, not the maximum offset; the two are mapped through
    // the static conversions.
    w.bar.AttachToOwner(windowIndex, controlIndex, w.range);
    // The thumb follows the list's offset; a position that already stands
    // for the offset (set by the wheel or a drag) stays as it is.
    const int current = w.bar.Position();
    // A current position that lies outside 0..range is always replaced, even if it happens to map
    // to the offset.
    const bool matches = OffsetFromBarPosition(current, w.range, w.maxOffset) == w.offset && current >= 0 &&
                         current <= w.range;
    w.bar.Position(matches ? current : BarPositionFromOffset(w.offset, w.maxOffset, w.range));
    w.bar.ResumeRedraw();
    // Marks the bar's control record visible, since the bar was created hidden.
    if (ControlRecord* record = ControlAt(windowIndex, barIndex)) record->visible = 1;
  }
}

// Layout runs on every paint, so the geometry is never stale.
void SkinListView::Paint(int windowIndex, int controlIndex, int direct) {
  if (State().redrawEnabled == 0) return;
  Layout();
  if (direct == 1) {
    LayoutScrollBars(windowIndex, controlIndex);
    // Creating or destroying bars can change the list's control index, so it is read again; 0
    // means the list is gone and nothing is painted.
    controlIndex = ControlIndex();
    if (controlIndex == 0) return;
  }
  const RectF rect = Rect();
  const RectF inner{rect.left + 1, rect.top + 1, rect.width - 2, rect.height - 2};
  DrawControlBackground(windowIndex, controlIndex, rect, 0, direct);
  draw::Graphics* g = ComposeGraphics(windowIndex);
  if (g != nullptr) {
    ClipKeeper clip(*g);
    clip.ClipTo(rect);
    if (m_borderStyle != 0) DrawStyledBorder(*g, rect, m_borderStyle);
    // The back colour fills only the rows area, not the header.
    if (m_backColor != 0) FillRectColor(*g, m_rowsRect, m_backColor);
    const double rowsBottom = m_rowsRect.Bottom();
    if (!m_contentHidden) {
      if (!m_headerHidden && m_headerHeight > 0) {
        // A vertical gradient from the header colour down to the same colour at alpha 10.
        FillGradientRect(*g, RectF{inner.left, inner.top, inner.width, float(m_headerHeight)}, m_headerColor,
                         WithAlpha(m_headerColor, 10), 1);
        const float y = inner.top + float(m_headerHeight) - 1;
        DrawColorLine(*g, m_gridLineColor, inner.left, y, inner.left + inner.width - 1, y);
      }
      // Row lines, or stripes on every second row position.
      int n = 0;
      // The loop walks row positions, not rows: lines or stripes fill the whole area down to the
      // bottom whatever the row count. y advances before drawing, so the first line is at top +
      // rowHeight, the first pixel row of the second position.
      for (int y = Trunc(m_rowsRect.top); y < rowsBottom;) {
        y += m_rowHeight;
        if (m_alternateRowColor == 0) {
          if ((m_gridLines & 1) != 0 && y < rowsBottom) {
            DrawColorLine(*g, m_gridLineColor, m_rowsRect.left, float(y), m_rowsRect.left + m_rowsRect.width - 1,
                          float(y));
          }
        } else if (n % 2 == 1) {
          FillRectColor(*g, RectF{m_rowsRect.left, float(y - m_rowHeight), m_rowsRect.width, float(m_rowHeight)},
                        m_alternateRowColor);
        }
        ++n;
      }
      // Row looks under the texts.
      for (int row = m_firstVisibleRow; row >= 1 && row <= m_lastVisibleRow; ++row) {
        const ListRowState look = m_model.LookOf(row);
        if (look == ListRowState::Normal) continue;
        const RectF rr = *RowRect(row);
        // Skips the row's first pixel row, which is the line between rows, and trims the look at
        // the bottom of the rows area.
        RectF p{rr.left, rr.top + 1, rr.width, rr.height - 1};
        if (p.Bottom() > rowsBottom) p.height = float(rowsBottom - p.top);
        if (p.height <= 0) continue;
        DrawStyledBorder(*g, p, 0x14FFFFFF);
        switch (look) {
          // Hot fades downward from the hot colour; Pressed is the same gradient reversed.
          case ListRowState::Hot: FillGradientRect(*g, p, m_hotColor, WithAlpha(m_hotColor, 30), 1); break;
          case ListRowState::Pressed: FillGradientRect(*g, p, WithAlpha(m_hotColor, 30), m_hotColor, 1); break;
          case ListRowState::Selected: FillRectColor(*g, p, m_selectedColor); break;
          default: break;
        }
      }
      // Captions, column lines and cell texts, shifted by the horizontal offset.
      const float x0 = inner.left - float(m_horizontalOffset);
      TextOptions text;
      text.trimming = 3;
      text.flags = 0x1000;
      text.effect = m_textEffect;
      // The caption clip starts no further left than inner.left, so a column scrolled partly off
      // the left side does not paint over the border. Columns with no caption or zero width draw
      // neither a caption nor a separator, but still advance by width + 1.
      if (m_headerHeight > 0) {
        float x = x0;
        for (int c = 1; c <= m_model.ColumnCount(); ++c) {
          const ListColumn& col = *m_model.Column(c);
          if (!col.caption.empty() && col.width > 0) {
            const RectF box{x + 2, inner.top + 2, float(col.width - 4), float(m_headerHeight - 4)};
            clip.ClipTo(RectF{std::max(box.left, inner.left), box.top, box.width, box.height});
            text.color = m_textColor;
            text.alignment = col.alignment;
            DrawTextInRect(box, *g, col.caption, m_font, text);
            clip.ClipTo(inner);
            const float sx = x + float(col.width);
            DrawColorLine(*g, m_gridLineColor, sx, inner.top + 1, sx, inner.top + float(m_headerHeight) - 3);
          }
          x += float(col.width + 1);
        }
      }
      // Column lines and cell texts are confined to the rows area, so horizontally scrolled cells
      // never reach the header.
      clip.ClipTo(m_rowsRect);
      if ((m_gridLines & 2) != 0) {
        float x = x0;
        for (int c = 1; c <= m_model.ColumnCount(); ++c) {
          const int width = m_model.Column(c)->width;
          x += float(width);
          // Zero-width columns draw no line and add no pixel here.
          if (width > 0) {
            DrawColorLine(*g, m_gridLineColor, x, m_rowsRect.top, x, float(rowsBottom - 1));
            x += 1;
          }
        }
      }
      // One less than the row height, leaving out the line pixel row.
      const float cellHeight = float(m_rowHeight - 1);
      for (int row = m_firstVisibleRow; row >= 1 && row <= m_lastVisibleRow; ++row) {
        const ListRow& r = *m_model.Row(row);
        const float y = m_rowsRect.top + float((row - m_firstVisibleRow) * m_rowHeight);
        float x = x0;
        for (int c = 1; c <= m_model.ColumnCount(); ++c) {
          const ListColumn& col = *m_model.Column(c);
          // A row with fewer texts than there are columns leaves the later cells empty.
          const std::string& cell = std::size_t(c) <= r.texts.size() ? r.texts[std::size_t(c - 1)] : std::string();
          // Empty cells and columns of 4 pixels or less are skipped, which keeps the inset box's
          // width positive.
          if (!cell.empty() && col.width > 4) {
            const RectF box{x + 2, y + 2, float(col.width - 4), cellHeight - 4};
            // The one cell-text rule: a figure whole (in the cell's margins
            // when it needs them) or as marks, never "1,234,5…"; a text cut
            // after a whole character.
            const RectF whole{x, y, float(col.width), cellHeight};
            const draw::LaidCellString laid = draw::LayCellString(m_font, cell, box, whole, draw::CellKind::Unknown);
            clip.ClipTo(m_rowsRect);
            // The final clip is the rows area intersected with the box that LayCellString chose.
            g->SetClip(laid.box, draw::CombineMode::Intersect);
            TextOptions cellText = text;
            cellText.trimming = 0;
            // A row text colour of 0 falls back to the list's colour.
            cellText.color = r.textColor != 0 ? r.textColor : m_textColor;
            cellText.alignment = col.alignment;
            DrawTextInRect(laid.box, *g, laid.text, m_font, cellText);
          }
          x += float(col.width + 1);
        }
      }
    }
  }
  // Runs even when no Graphics was available, so the control's paint is always finished.
  FinishControlPaint(windowIndex, controlIndex, rect, 0, direct, true);
}

}  // namespace yj::uikit
