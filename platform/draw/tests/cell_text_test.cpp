// Laying a text into a cell: a figure is drawn whole inside its box or as
// '#' marks, never with digits cut away; other texts lie as they are.
#include <gtest/gtest.h>

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "platform/draw/cell_text.h"
#include "platform/draw/qt_bridge.h"

namespace yj::draw {
namespace {

QFont Song12() {
  InstallFontSubstitutions();
  QFont f(ResolveFontFamily(QStringLiteral("宋体")).value_or(QStringLiteral("宋体")));
  f.setPixelSize(16);
  return f;
}

// The horizontal extent of the pixels the painting inked.
struct Ink {
  int left = 1 << 30, right = -1;
};
Ink InkOf(const QImage& img) {
  Ink ink;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (qAlpha(img.pixel(x, y)) < 60) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

TEST(CellText, FiguresAreTextsThatReadAsNumbers) {
  struct Case {
    const char* text;
    bool figure;
  };
  const Case cases[] = {
      {"1234.50", true},    {"1,234.50", true},    {"RMB1,234,567.89", true},
      {"￥1,234.50", true}, {"(999999.99)", true}, {"-1234.500", true},
      {"$-12", true},       {"-12.5%", true},      {" 42 ", true},
      {"1.5E+15", true},    {".5", true},          {"2026-12-01", false},
      {"1001-01", false},   {"第1页", false},      {"合计", false},
      {"", false},          {"(999.99", false},    {"1,234,", false},
      {"12 34", false},     {"#####", false},      {"1234.50元", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFigureText(ToQString(c.text)), c.figure) << c.text;
  }
}

TEST(CellText, AFigureWiderThanItsBoxShowsMarksNeverACutFigure) {
  const QFont font = Song12();
  const QFontMetricsF metrics(font);
  const qreal digit = metrics.horizontalAdvance(QLatin1Char('0'));
  enum Width { Fits, OneDigitShort, OnlyWithTheMargins };
  struct Case {
    const char* text;
    Width width;
    int align;
  };
  const Case cases[] = {
      {"1,234.50", Fits, Qt::AlignRight},
      {"1,234.50", OneDigitShort, Qt::AlignRight},
      {"1234.500", OneDigitShort, Qt::AlignLeft},
      {"RMB1,234,567.89", Fits, Qt::AlignRight},
      {"RMB1,234,567.89", OneDigitShort, Qt::AlignRight},
      {"(999999.99)", OneDigitShort, Qt::AlignHCenter},
      {"(999999.99)", OnlyWithTheMargins, Qt::AlignRight},
  };
  for (const Case& c : cases) {
    const QString text = ToQString(c.text);
    SCOPED_TRACE(std::string(c.text) + " width " + std::to_string(c.width));
    const qreal need = metrics.horizontalAdvance(text);
    const qreal margin = digit / 4;
    const qreal innerWidth = c.width == Fits ? need + 1 : c.width == OneDigitShort ? need - digit : need - margin;
    const QRectF inner(40 + margin, 4, innerWidth, 24);
    const QRectF outer = inner.adjusted(-margin, 0, margin, 0);

    const LaidCellText laid = LayCellText(metrics, inner, outer, text, true);
    if (c.width == OneDigitShort) {
      EXPECT_TRUE(laid.marked);
      EXPECT_FALSE(laid.text.isEmpty());
      EXPECT_EQ(laid.text, QString(laid.text.size(), QLatin1Char('#')));
      EXPECT_LE(metrics.horizontalAdvance(laid.text), inner.width() + 0.5);
    } else {
      EXPECT_FALSE(laid.marked);
      EXPECT_EQ(laid.text, text);
    }

    // Painted without a clip, the ink stays inside the cell: nothing of what
    // is drawn would be cut by the cell's edges.
    QImage img(static_cast<int>(outer.right()) + 60, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      p.setFont(font);
      p.setPen(Qt::black);
      DrawCellText(p, inner, outer, c.align | Qt::AlignVCenter | Qt::TextSingleLine, text, true);
    }
    const Ink ink = InkOf(img);
    ASSERT_GE(ink.right, 0);
    EXPECT_GE(ink.left, static_cast<int>(outer.left()) - 1);
    EXPECT_LE(ink.right, static_cast<int>(outer.right()) + 1);
  }
}

TEST(CellText, TextsThatAreNoFiguresLieAsTheyAre) {
  const QFontMetricsF metrics(Song12());
  const QString text = ToQString("应收款合计");
  const QRectF inner(10, 0, 20, 20);
  const LaidCellText laid = LayCellText(metrics, inner, inner, text, false);
  EXPECT_EQ(laid.text, text);
  EXPECT_EQ(laid.box, inner);
  EXPECT_FALSE(laid.marked);
}

}  // namespace
}  // namespace yj::draw
