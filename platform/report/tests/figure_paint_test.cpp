// Painting report fields: a figure too wide for its box shows the marks of
// the cell-text rule (preview, printer and PDF paint alike), never its last
// digits; a field that shrinks to fit keeps its figure while it can.
#include <gtest/gtest.h>

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>

#include "platform/draw/cell_text.h"
#include "platform/draw/qt_bridge.h"
#include "platform/report/qt_painting.h"

namespace yj::report {
namespace {

constexpr double PxPerCm = 40;

Document OneField(const std::string& text, double widthCm, bool shrink) {
  Document d;
  d.sheetWidthCm = 4;
  d.sheetHeightCm = 2;
  LaidPage page;
  LaidItem item;
  item.x = 1;
  item.y = 0.5;
  item.w = widthCm;
  item.h = 0.6;
  item.text = text;
  item.font.name = "宋体";
  item.font.sizePt = 10.5;
  item.align = align::MiddleRight;
  item.shrinkToFit = shrink;
  page.items.push_back(item);
  d.pages.push_back(page);
  return d;
}

QImage Paint(const Document& d) {
  QImage img(static_cast<int>(d.sheetWidthCm * PxPerCm), static_cast<int>(d.sheetHeightCm * PxPerCm),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  detail::PaintSheet(p, d, 0, PxPerCm);
  return img;
}

TEST(FigurePaint, AFieldTooNarrowForItsFigureShowsMarks) {
  struct Case {
    const char* text;
    double widthCm;
    bool shrink;
    bool marked;
  };
  const Case cases[] = {
      {"1,234.50", 2.5, false, false},    {"1,234.50", 0.8, false, true}, {"RMB1,234,567.89", 1.5, false, true},
      {"(999,999.99)", 1.0, false, true}, {"1,234.50", 1.2, true, false},  // shrinks to fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.widthCm) + " cm");
    const Document figure = OneField(c.text, c.widthCm, c.shrink);
    const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFont font = detail::QtFontOf(figure.pages[0].items[0].font, PxPerCm, probe.logicalDpiY());
    const QFontMetricsF metrics(font, &probe);
    const QRectF box(PxPerCm, 0.5 * PxPerCm, c.widthCm * PxPerCm, 0.6 * PxPerCm);
    const double pad = std::min(0.05 * PxPerCm, box.width() / 4);
    const QString text = draw::ToQString(c.text);
    const bool wider = metrics.horizontalAdvance(text) > box.width() - 2 * pad;
    const draw::LaidCellText laid = draw::LayCellText(metrics, box.adjusted(pad, 0, -pad, 0), box, text, true);
    const QImage marks = Paint(OneField(draw::HeldText(laid.text), c.widthCm, false));
    if (c.shrink) {
      // Too wide at its size, the field shrinks and keeps its figure.
      EXPECT_TRUE(wider && laid.marked) << "the case must need shrinking";
      EXPECT_NE(Paint(figure), marks);
      continue;
    }
    EXPECT_EQ(laid.marked, c.marked);
    if (c.marked) {
      EXPECT_EQ(Paint(figure), marks);
    }
  }
}

}  // namespace
}  // namespace yj::report
