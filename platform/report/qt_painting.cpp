// Painting laid-out items: texts with their fonts and alignment, lines,
// frames and fills; fonts mapped to the installed CJK faces.
#include "platform/report/qt_painting.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPageSize>
#include <QtGui/QPaintDevice>

#include <algorithm>
#include <cmath>

#include "platform/draw/cell_text.h"
#include "platform/draw/qt_bridge.h"

namespace yj::report::detail {

namespace {

// COLORREF keeps red in the low byte and blue in bits 16 to 23, so 0x000000FF becomes pure red;
// the top byte is ignored.
QColor QtColour(Colour c) { return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                          static_cast<int>((c >> 16) & 0xFF)); }

// One horizontal and one vertical Qt flag come out of the code. Horizontal bits are tested Right,
// then Center, then Justify, so only the first one set counts, and with none set the text is left
// aligned. Vertically, Top wins over Bottom and anything else is centred. Example: 34
// (Center|Middle) gives AlignHCenter|AlignVCenter, and 0 gives AlignLeft|AlignVCenter.
int QtAlignment(int code) {
  int flags = 0;
  if (code & align::Right) flags |= Qt::AlignRight;
  else if (code & align::Center) flags |= Qt::AlignHCenter;
  else if (code & align::Justify) flags |= Qt::AlignJustify;
  else flags |= Qt::AlignLeft;
  if (code & align::Top) flags |= Qt::AlignTop;
  else if (code & align::Bottom) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignVCenter;
  return flags;
}

QString TextOf(const LaidItem& item) {
  QString t = yj::draw::ToQString(item.text);
  // Each break becomes one "\n" so Qt never sees a "\r".
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (item.vertical) {
    // One character under the other.
    QString stacked;
    // Breaks already in the text are dropped and every character gets its own line; a high
    // surrogate takes the next unit with it, so a character outside the basic plane is not split
    // across lines.
    for (qsizetype i = 0; i < t.size(); ++i) {
      if (t[i] == QLatin1Char('\n')) continue;
      if (!stacked.isEmpty()) stacked += QLatin1Char('\n');
      stacked += t[i];
      if (t[i].isHighSurrogate() && i + 1 < t.size()) stacked += t[++i];
    }
    t = stacked;
  }
  return t;
}

void PaintText(QPainter& p, const LaidItem& item, double s, double dpi, QPointF origin) {
  // Item coordinates are centimetres on the report page; s is pixels per centimetre and origin the
  // page's pixel position on the sheet.
  QRectF rect(origin.x() + item.x * s, origin.y() + item.y * s, item.w * s, item.h * s);
  // Pads 0.05 cm at each side, but never more than a quarter of the box width, so a narrow box
  // still keeps half its width for text.
  const double pad = std::min(0.05 * s, rect.width() / 4);
  QRectF inner = rect.adjusted(pad, 0, -pad, 0);
  QFont font = QtFontOf(item.font, s, dpi);
  const QString text = TextOf(item);
  int flags = QtAlignment(item.align);
  // Stacked text is always centred horizontally, whatever horizontal bit the code holds.
  if (item.vertical) flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter;
  if (item.wordWrap) flags |= Qt::TextWordWrap;
  if (item.shrinkToFit) {
    // The font shrinks by 8% a step until the text's bounds, wrapped as drawn, fit the inner rect
    // within half a pixel. There are at most 30 steps, and shrinking stops once the size is below
    // 3 points. Text that still does not fit is drawn at the last size.
    for (int step = 0; step < 30; ++step) {
      const QRectF need = QFontMetricsF(font, p.device()).boundingRect(inner, flags, text);
      if (need.width() <= inner.width() + 0.5 && need.height() <= inner.height() + 0.5) break;
      font.setPointSizeF(font.pointSizeF() * 0.92);
      if (font.pointSizeF() < 3) break;
    }
  }
  p.setFont(font);
  p.setPen(QtColour(item.colour));
  p.save();
  // The clip reaches one pixel past the box, so glyph edges on the border survive while text
  // cannot spill into neighbours; save/restore keeps the clip to this item.
  p.setClipRect(rect.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
  // A figure still wider than its box (after shrinking, where the field
  // shrinks) shows as marks, never with digits cut away.
  yj::draw::DrawCellText(p, inner, rect, flags, text, !item.vertical && yj::draw::IsFigureText(text));
  p.restore();
}

QPen PenOf(const LaidItem& item, double s) {
  // Converts points to centimetres to pixels: 0.75 pt at 40 px/cm is 0.75/72*2.54*40 ≈ 1.06 px.
  // Thinner lines are raised to one pixel so they stay visible, and flat caps end the strokes
  // exactly at their endpoints.
  double width = item.lineWidthPt / 72.0 * 2.54 * s;
  QPen pen(QtColour(item.colour));
  pen.setWidthF(std::max(width, 1.0));
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

}  // namespace

QFont QtFontOf(const DrawFont& f, double pxPerCm, double deviceDpi) {
  // Installs the font substitutions once, on the first call, through the static's one-time
  // initialisation.
  static const bool installed = [] {
    yj::draw::InstallFontSubstitutions();
    return true;
  }();
  (void)installed;
  const QString asked = yj::draw::ToQString(f.name);
  // Uses the family ResolveFontFamily gives; when it gives none, the requested name is used as it
  // is.
  QFont font(yj::draw::ResolveFontFamily(asked).value_or(asked));
  // Points of the paper become pixels of the device at the painting scale.
  const double pixels = f.sizePt / 72.0 * 2.54 * pxPerCm;
  font.setPointSizeF(std::max(0.5, pixels * 72.0 / deviceDpi));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeout);
  font.setStyleStrategy(QFont::PreferOutline);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void PaintSheet(QPainter& p, const Document& doc, int sheet, double s, int highlightRecord) {
  // Without a device the painter assumes 96 dpi.
  const double dpi = p.device() ? p.device()->logicalDpiY() : 96.0;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const LaidPage& page : doc.pages) {
    if (page.sheet != sheet) continue;
    const QPointF origin(page.originXCm * s, page.originYCm * s);
    if (highlightRecord >= 0) {
      // Finds the page's position in doc.pages, which is the number that rows refer to in
      // row.page.
      const int index = static_cast<int>(&page - doc.pages.data());
      for (const LaidRow& row : doc.rows) {
        if (row.page == index && row.record == highlightRecord) {
          // The highlight is filled before the page's items, so texts and lines are drawn over it.
          p.fillRect(QRectF(origin.x() + row.x * s, origin.y() + row.y * s, row.w * s, row.h * s),
                     QColor(204, 224, 255));
        }
      }
    }
    for (const LaidItem& item : page.items) {
      switch (item.kind) {
        case ItemKind::Text:
          PaintText(p, item, s, dpi, origin);
          break;
        case ItemKind::Line:
          p.setPen(PenOf(item, s));
          p.drawLine(QPointF(origin.x() + item.x * s, origin.y() + item.y * s),
                     QPointF(origin.x() + (item.x + item.w) * s, origin.y() + (item.y + item.h) * s));
          break;
        case ItemKind::Rect: {
          const QRectF r(origin.x() + item.x * s, origin.y() + item.y * s, item.w * s, item.h * s);
          if (item.filled) {
            p.fillRect(r, QtColour(item.colour));
          } else {
            p.setPen(PenOf(item, s));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
          }
          break;
        }
      }
    }
  }
  // Dividing lines between the report pages of a sheet.
  if (doc.divideLine && doc.pagesPerSheet > 1) {
    QPen pen(QColor(128, 128, 128));
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(std::max(1.0, 0.02 * s));
    p.setPen(pen);
    for (const LaidPage& page : doc.pages) {
      // On each sheet, the first report page of a group of pagesPerSheet (numbers count from 1)
      // starts at the sheet top and gets no line. Every other page gets a dashed line along its
      // top edge, inset 0.5 cm from both sides of the sheet.
      if (page.sheet != sheet || (page.number - 1) % doc.pagesPerSheet == 0) continue;
      const double y = page.originYCm * s;
      p.drawLine(QPointF(0.5 * s, y), QPointF((doc.sheetWidthCm - 0.5) * s, y));
    }
  }
  p.restore();
}

QPageLayout PageLayoutOf(const Document& doc) {
  const double w = doc.sheetWidthCm * 10, h = doc.sheetHeightCm * 10;
  // The size is given short side first and the orientation is set apart. For example, a 29.7 x 21
  // cm sheet becomes 210 x 297 mm, landscape; FuzzyMatch lets a near standard size be recognised.
  const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(),
                       QPageSize::FuzzyMatch);
  return QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void PaintAllSheets(const Document& document, QPagedPaintDevice& device, QPainter& painter, double pxPerCm) {
  for (int sheet = 0; sheet < document.SheetCount(); ++sheet) {
    // Starts a new page before every sheet but the first, since the open painter is already on the
    // first page; no rows are highlighted here.
    if (sheet > 0) device.newPage();
    PaintSheet(painter, document, sheet, pxPerCm);
  }
}

}  // namespace yj::report::detail
