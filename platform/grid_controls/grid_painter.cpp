// Painting of the advanced grid (see grid_painter.h).
#include "platform/grid_controls/grid_painter.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "platform/draw/cell_text.h"
#include "platform/draw/qt_bridge.h"
#include "platform/grid/grid_display.h"
#include "platform/text/number_text.h"

namespace yj::grid {

QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

Colour FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

QFont GridFont(std::string_view gbkName, int sizePt, int style) {
  // Faces of the original platform map to the installed faces standing in.
  draw::InstallFontSubstitutions();
  // An empty name falls back to 宋体. A name that ResolveFontFamily cannot map is used as asked.
  const QString asked = draw::ToQString(gbkName.empty() ? std::string_view("宋体") : gbkName);
  const QString family = draw::ResolveFontFamily(asked).value_or(asked);
  QFont f(family);
  // Points become pixels at 96 dpi with integer division: 9 pt gives 12 px and 10 pt gives 13 px.
  // A size of 0 or less uses 9 pt.
  f.setPixelSize(std::max(1, (sizePt > 0 ? sizePt : 9) * 96 / 72));
  f.setBold(style & StyleBold);
  f.setItalic(style & StyleItalic);
  f.setUnderline(style & StyleUnderline);
  f.setStrikeOut(style & StyleStrikeOut);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// The extent is the sum of the heights of rows first..last; an empty band (last < first) has
// extent 0. clipFrom keeps its default, so ClipStart is start.
Band RowBand(const GridModel& m, int first, int last, int start) {
  Band b{first, last, start, 0};
  for (int r = first; r <= last; ++r) b.extent += m.RowHeight(r);
  return b;
}

Band ColumnBand(const GridModel& m, int first, int last, int start) {
  Band b{first, last, start, 0};
  for (int c = first; c <= last; ++c) b.extent += m.ColumnWidth(c);
  return b;
}

namespace {

// What a column tells of its cells' texts: a number or currency column, or
// a declared number field, holds figures; a declared text, code or date
// field holds texts; an undeclared text column tells nothing.
draw::CellKind CellKindOf(ColumnType type, const std::optional<text::FieldKind>& field) {
  // A number or currency column counts as figures before any declared field is looked at.
  if (type == ColumnType::Number || type == ColumnType::Currency) return draw::CellKind::Figure;
  if (field) return field->IsNumber() ? draw::CellKind::Figure : draw::CellKind::Text;
  return draw::CellKind::Unknown;
}

// The prefix a currency column shows before its figures.
QString CurrencyPrefix(const ColumnSpec& s) {
  // Codes outside 1-4, 0 among them, take the default prefix.
  switch (s.currencyPrefix) {
    case 1: return QStringLiteral("$");
    case 2: return QString(QChar(0x20AC));
    case 3: return QString(QChar(0x00A3));
    case 4: return draw::ToQString(s.customPrefix);
    default: return QString(QChar(0x00A5));
  }
}

}  // namespace

ShownCellText CellTextToDraw(const GridModel& m, int row, int col) {
  const bool fixed = row < m.FixedRows() || col < m.FixedColumns();
  const ColumnSpec& spec = m.Column(col);
  ShownCellText shown{draw::ToQString(m.CellText(row, col)), false};
  // Whether the cell shows a figure is judged before the prefix, which may be
  // any text the column was given: a figure the program worked out into the
  // cell (a report's evaluated cell) is one whatever the column declares;
  // otherwise the column's type or its declared field decides (a code or an
  // account number in a text column is text), the look of the text where the
  // column tells nothing.
  const draw::CellKind kind = m.CellIsFigure(row, col) ? draw::CellKind::Figure
                              : fixed                  ? draw::CellKind::Unknown
                                                       : CellKindOf(spec.type, m.ColumnField(col));
  shown.figure = draw::ShowsAsFigure(kind, shown.text);
  // The prefix is added only when the shown text is non-empty and the raw text is a number, so
  // blank cells and text in a currency column show no prefix.
  if (!fixed && spec.type == ColumnType::Currency && !shown.text.isEmpty() && text::IsNumberText(m.RawText(row, col)))
    shown.text = CurrencyPrefix(spec) + shown.text;
  return shown;
}

namespace {

// Colours as the print colour mode wants them.
QColor Mode(QColor c, int mode, bool isText) {
  // Mode 2 turns every colour to its qGray value. Mode 3 makes all text black and every fill
  // white, whatever the cell asked for.
  if (mode == 2) {
    int g = qGray(c.rgb());
    return QColor(g, g, g);
  }
  if (mode == 3) return isText ? QColor(Qt::black) : QColor(Qt::white);
  return c;
}

const QImage* PictureOf(const std::string& bytes) {
  // The cache is one static shared by every grid and painter. Its cost limit of 64 * 1024 is
  // counted in KiB.
  static QCache<QByteArray, QImage> cache(64 * 1024);  // cost in KiB
  // fromRawData wraps the bytes without copying, which is enough for the lookup. The insert
  // further down uses a copy, because the cache keeps its key.
  QByteArray key = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (QImage* hit = cache.object(key)) return hit;
  auto* img = new QImage;
  // Bytes that do not decode return null and are not cached, so they are decoded again on each
  // paint.
  if (!img->loadFromData(key)) {
    delete img;
    return nullptr;
  }
  QByteArray owned(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // A 40x40 ARGB image of 6400 bytes costs 6; any image costs at least 1.
  int cost = std::max<qsizetype>(1, img->sizeInBytes() / 1024);
  // QCache takes ownership and may delete img at once if its cost exceeds the limit. Hence the
  // result is looked up again instead of returning img.
  cache.insert(owned, img, cost);
  return cache.object(owned);
}

void PaintPicture(QPainter& p, const QRect& r, const QImage& img, int mode) {
  if (img.isNull() || r.isEmpty()) return;
  switch (mode) {
    case 2: {  // centre, actual size
      QRect t(QPoint(0, 0), img.size());
      t.moveCenter(r.center());
      p.drawImage(t, img);
      break;
    }
    case 3:  // top left, actual size
      p.drawImage(r.topLeft(), img);
      break;
    case 4: {  // fit, keeping the proportions
      // Example: a 40x40 image fitted into 50x28 becomes 28x28, centred in r.
      QSize s = img.size().scaled(r.size(), Qt::KeepAspectRatio);
      QRect t(QPoint(0, 0), s);
      t.moveCenter(r.center());
      p.drawImage(t, img);
      break;
    }
    case 5:  // tile
      p.drawTiledPixmap(r, QPixmap::fromImage(img), QPoint(0, 0));
      break;
    default:  // stretch
      p.drawImage(r, img);
      break;
  }
}

void PaintCheck(QPainter& p, const QRect& r, bool checked, int align, const QColor& ink) {
  // The box is at most 13 pixels and at most 2 less than the cell's width or height. A cell 6 high
  // gives s = 4, and then nothing is drawn.
  const int s = std::min({13, r.width() - 2, r.height() - 2});
  if (s < 5) return;
  int x = r.center().x() - s / 2;
  // Alignment 1 puts the box 3 pixels from the left, 3 puts it 3 pixels from the right, and
  // anything else centres it.
  if (align == 1) x = r.left() + 3;
  if (align == 3) x = r.right() - 3 - s;
  QRect box(x, r.center().y() - s / 2, s, s);
  p.save();
  p.setPen(QPen(ink, 1));
  p.setBrush(Qt::white);
  // The -1 adjustment keeps the 1-pixel outline inside the s-by-s box.
  p.drawRect(box.adjusted(0, 0, -1, -1));
  if (checked) {
    QPainterPath tick;
    tick.moveTo(box.left() + s * 0.22, box.top() + s * 0.52);
    tick.lineTo(box.left() + s * 0.42, box.top() + s * 0.74);
    tick.lineTo(box.left() + s * 0.80, box.top() + s * 0.26);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The tick's pen is s / 7 wide but never under 1.5; the full 13-pixel box gives about 1.86.
    p.setPen(QPen(ink, std::max(1.5, s / 7.0)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  }
  p.restore();
}

void PaintDiagonal(QPainter& p, const QRect& r, int type, const QColor& ink) {
  if (type <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(ink, 1));
  // br is one past the last pixel, so the lines reach the cell's outer corners.
  QPointF tl(r.left(), r.top()), br(r.right() + 1, r.bottom() + 1);
  if (type == 1 || type == 3) p.drawLine(tl, br);
  if (type == 2) {
    // Two lines from the top-left corner: to the bottom-right corner's
    // neighbours on the bottom and right edges (the heading of a table with
    // three labels in one corner cell).
    p.drawLine(tl, QPointF(r.left() + (r.width()) * 0.5, r.bottom() + 1));
    p.drawLine(tl, QPointF(r.right() + 1, r.top() + (r.height()) * 0.5));
  }
  if (type == 3) p.drawLine(QPointF(r.right() + 1, r.top()), QPointF(r.left(), r.bottom() + 1));
  p.restore();
}

class CellPainter {
 public:
  // A multi-selection is shown only when it covers more than the cursor's own cell or merged area,
  // so the cursor alone never paints a highlight.
  CellPainter(QPainter& p, const GridModel& m, const PaintOptions& o) : m_p(p), m_m(m), m_o(o) {
    m_sel = m.Selection();
    m_multiSelection = o.showSelection && !m_sel.IsEmpty() && !m_sel.IsSingleCell() &&
                       !(m_sel == m.MergeAt(m.CursorRow(), m.CursorColumn()));
  }

  // Paints the cell whose anchor is (row, col) into rect.
  void Paint(int row, int col, const QRect& rect) {
    const GridContent& c = m_m.Content();
    const GridLook& look = c.look;
    const bool fixed = row < c.fixedRows || col < c.fixedColumns;
    const CellFormat& f = m_m.Format(row, col);
    const CellRange area = m_m.MergeAt(row, col);
    // Fixed cells and the cursor cell are never highlighted, even inside a selection.
    const bool selected = m_multiSelection && !fixed && m_sel.Intersects(area) &&
                          !(row == m_m.CursorRow() && col == m_m.CursorColumn());

    // Background.
    QColor back;
    // The background is chosen in this order: the cell's own colour, the header colour for fixed
    // cells, the zebra stripe, then the plain back colour. A highlight replaces any of them.
    if (f.backColour != NoColour) {
      back = ToQColor(f.backColour);
    } else if (fixed) {
      back = ToQColor(look.headerBackColour);
    } else if (look.zebraMode == 1 || look.zebraMode == 2) {
      int k = look.zebraMode == 1 ? row - c.fixedRows : col - c.fixedColumns;
      // k counts from the first non-fixed row (or column), so that row takes zebraOddColour and
      // the next takes zebraEvenColour.
      back = ToQColor(k % 2 == 0 ? look.zebraOddColour : look.zebraEvenColour);
    } else {
      back = ToQColor(look.backColour);
    }
    if (selected) back = ToQColor(look.highlightColour);
    m_p.fillRect(rect, Mode(back, m_o.colourMode, false));

    // Content.
    QColor ink = ToQColor(m_m.TextColour(row, col));
    if (selected && look.selectedTextColour != NoColour) ink = ToQColor(look.selectedTextColour);
    ink = Mode(ink, m_o.colourMode, true);
    const ColumnSpec& spec = m_m.Column(col);
    const ValueKind kind = m_m.CellKind(row, col);
    const std::string_view raw = m_m.RawText(row, col);
    const int align = m_m.Alignment(row, col);
    const int margin = m_m.Margin(row, col);
    QRect inner = rect.adjusted(margin, 0, -margin, 0);
    // This branch runs for any cell holding bytes, and for any non-fixed cell of a Picture column.
    // With no bytes, or bytes that do not decode, only the background shows.
    if (kind == ValueKind::Bytes || (!fixed && spec.type == ColumnType::Picture)) {
      const std::string& bytes = m_m.CellBytes(row, col);
      if (!bytes.empty()) {
        if (const QImage* img = PictureOf(bytes)) {
          m_p.save();
          m_p.setClipRect(rect.adjusted(1, 1, -1, -1), Qt::IntersectClip);
          PaintPicture(m_p, rect.adjusted(1, 1, -1, -1), *img, spec.pictureMode);
          m_p.restore();
        }
      }
    } else if (!fixed && (spec.type == ColumnType::Check || kind == ValueKind::Check)) {
      // An empty cell of a check column (a totals row, say) shows no box.
      if (kind == ValueKind::Check || !raw.empty()) {
        // A non-empty cell of a check column paints a box; IsCheckedText decides whether it is
        // ticked.
        PaintCheck(m_p, rect, IsCheckedText(raw), align, ink);
      }
    } else {
      const ShownCellText shown = CellTextToDraw(m_m, row, col);
      const QString& text = shown.text;
      const bool figure = shown.figure;
      if (!text.isEmpty()) {
        m_p.setFont(GridFont(m_m.FontName(row, col), m_m.FontSize(row, col), f.fontStyle));
        m_p.setPen(ink);
        int flags = align == 2 ? Qt::AlignHCenter : align == 3 ? Qt::AlignRight : Qt::AlignLeft;
        flags |= Qt::AlignVCenter;
        // Word wrap is used only when the text holds a newline; other text stays on one line.
        flags |= text.contains(QLatin1Char('\n')) ? Qt::TextWordWrap : Qt::TextSingleLine;
        m_p.save();
        m_p.setClipRect(rect, Qt::IntersectClip);
        // The text is laid out in inner, which is rect less the cell's side margins. The outer
        // rect is passed as well.
        draw::DrawCellText(m_p, inner, rect, flags, text, figure);
        m_p.restore();
      }
    }
    // Diagonals use the look's text colour, not the cell's ink. They are drawn after the content
    // and before the lines.
    PaintDiagonal(m_p, rect, f.diagonal, Mode(ToQColor(look.textColour), m_o.colourMode, true));
    PaintLines(rect, fixed);
  }

 private:
  // Each cell draws only its bottom edge (type 1), its right edge (type 2) or both (type 3). The
  // top and left edges come from the neighbouring cells, or from the print's outer lines.
  void PaintLines(const QRect& r, bool fixed) {
    const GridLook& look = m_m.Look();
    int type = look.gridLines;
    if (type == 0) return;
    QColor line = m_o.colourMode == 3 ? QColor(Qt::black)
                                      : Mode(ToQColor(look.gridLineColour), m_o.colourMode, false);
    // Fixed cells get darker lines only in colour mode 1.
    if (fixed && m_o.colourMode == 1) line = line.darker(115);
    m_p.setPen(QPen(line, 1));
    if (type == 1 || type == 3) m_p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (type == 2 || type == 3) m_p.drawLine(r.right(), r.top(), r.right(), r.bottom());
  }

  QPainter& m_p;
  const GridModel& m_m;
  const PaintOptions& m_o;
  CellRange m_sel;
  bool m_multiSelection = false;
};

}  // namespace

void PaintGridBands(QPainter& p, const GridModel& m, const std::vector<Band>& rowBands,
                    const std::vector<Band>& colBands, const PaintOptions& o) {
  CellPainter cells(p, m, o);
  for (const Band& rb : rowBands) {
    // Empty or zero-height bands are skipped, so a grid with no scrollable rows paints only its
    // fixed band.
    if (rb.last < rb.first || rb.extent <= 0) continue;
    for (const Band& cb : colBands) {
      if (cb.last < cb.first || cb.extent <= 0) continue;
      // Example: a band starting at 40 with clipFrom 60 and extent 100 paints from y 60 through y
      // 139.
      QRect box(QPoint(cb.ClipStart(), rb.ClipStart()), QPoint(cb.ClipEnd() - 1, rb.ClipEnd() - 1));
      if (box.isEmpty()) continue;
      p.save();
      p.setClipRect(box, Qt::IntersectClip);
      // done is local to one pair of bands. A merged range crossing two pairs is painted once in
      // each, clipped to each box.
      std::vector<CellRange> done;
      int y = rb.start;
      for (int r = rb.first; r <= rb.last; ++r) {
        const int h = m.RowHeight(r);
        int x = cb.start;
        for (int c = cb.first; c <= cb.last; ++c) {
          const int w = m.ColumnWidth(c);
          if (h > 0 && w > 0) {
            CellRange area = m.MergeAt(r, c);
            if (area.IsSingleCell()) {
              cells.Paint(r, c, QRect(x, y, w, h));
            } else if (std::find(done.begin(), done.end(), area) == done.end()) {
              done.push_back(area);
              // The merged box, placed from this cell's position.
              int left = x, top = y, right = x + w, bottom = y + h;
              // Example: a merge over columns 1-3 is first met at column 2 (x 100) when column 1
              // lies in another band. With widths 50, 60 and 70, left = 100 - 50 = 50 and right =
              // 100 + 60 + 70 = 230.
              for (int k = area.left; k < c; ++k) left -= m.ColumnWidth(k);
              for (int k = c + 1; k <= area.right; ++k) right += m.ColumnWidth(k);
              for (int k = area.top; k < r; ++k) top -= m.RowHeight(k);
              for (int k = r + 1; k <= area.bottom; ++k) bottom += m.RowHeight(k);
              cells.Paint(area.top, area.left, QRect(left, top, right - left, bottom - top));
            }
          }
          // x advances even past zero-width columns, where w adds nothing.
          x += w;
        }
        y += h;
      }
      p.restore();
    }
  }
  // The cursor cell's frame, over everything.
  if (o.showCursor && m.CursorRow() >= 0) {
    CellRange area = m.MergeAt(m.CursorRow(), m.CursorColumn());
    for (const Band& rb : rowBands) {
      if (area.bottom < rb.first || area.top > rb.last) continue;
      for (const Band& cb : colBands) {
        if (area.right < cb.first || area.left > cb.last) continue;
        int left = cb.start, top = rb.start;
        // Of each pair of loops, only one runs: the first when the area starts after the band's
        // first column, the second when it starts before.
        for (int k = cb.first; k < area.left; ++k) left += m.ColumnWidth(k);
        for (int k = area.left; k < cb.first; ++k) left -= m.ColumnWidth(k);
        for (int k = rb.first; k < area.top; ++k) top += m.RowHeight(k);
        for (int k = area.top; k < rb.first; ++k) top -= m.RowHeight(k);
        int w = 0, h = 0;
        for (int k = area.left; k <= area.right; ++k) w += m.ColumnWidth(k);
        for (int k = area.top; k <= area.bottom; ++k) h += m.RowHeight(k);
        if (w <= 0 || h <= 0) continue;
        p.save();
        p.setClipRect(QRect(QPoint(cb.ClipStart(), rb.ClipStart()),
                            QPoint(cb.ClipEnd() - 1, rb.ClipEnd() - 1)),
                      Qt::IntersectClip);
        // The 2-pixel frame is inset by 1, so it stays inside the cell.
        p.setPen(QPen(QColor(32, 80, 160), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(left + 1, top + 1, w - 2, h - 2));
        p.restore();
      }
    }
  }
}

}  // namespace yj::grid
