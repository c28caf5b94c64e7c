// Laying a text into a cell: a figure is drawn whole inside its box or as
// '#' marks, never with digits cut away; other texts are cut after a whole
// character; the field's kind decides which is which.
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

// The field decides, not the look of the text: a bank account, an identity
// card number or a code in a text field is text; "1,234.50元" in a number
// field is a figure. Only where no field is known does the look decide.
TEST(CellText, TheFieldsKindDecidesWhatIsAFigure) {
  struct Case {
    CellKind kind;
    const char* text;
    bool figure;
  };
  const Case cases[] = {
      {CellKind::Text, "6222747119326121234567890123", false},
      {CellKind::Text, "CL0001", false},
      {CellKind::Text, "13800138000", false},
      {CellKind::Text, "1,234.50", false},
      {CellKind::Figure, "1,234.50元", true},
      {CellKind::Figure, "合计1,234.50", true},
      {CellKind::Figure, "合计", false},
      {CellKind::Figure, "", false},
      {CellKind::Unknown, "1,234.50", true},
      {CellKind::Unknown, "收款单据", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowsAsFigure(c.kind, ToQString(c.text)), c.figure) << c.text;
}

// A text with room for one line that is wider than its box loses the
// characters that do not fit whole: no half character is ever drawn. A
// text that fits, or a box with room for more lines, lies as it is.
TEST(CellText, ATextWiderThanItsBoxIsCutAfterAWholeCharacter) {
  const QFontMetricsF metrics(Song12());
  const qreal han = metrics.horizontalAdvance(ToQString("收"));
  const qreal line = metrics.lineSpacing();
  struct Case {
    const char* text;
    qreal widthChars;  // the box's width, in characters of 收's width
    qreal heightLines;
    const char* laid;
  };
  const Case cases[] = {
      {"应收款合计", 2.5, 1, "应收"},
      {"应收款合计", 5, 1, "应收款合计"},
      {"应收款合计", 2.5, 3, "应收款合计"},  // it wraps
      {"6222747119326121234567890123", 2.5, 1, nullptr},
  };
  for (const Case& c : cases) {
    const QString text = ToQString(c.text);
    const QRectF inner(10, 0, han * c.widthChars, line * c.heightLines);
    const LaidCellText laid = LayCellText(metrics, inner, inner.adjusted(-3, 0, 3, 0), text, false);
    EXPECT_FALSE(laid.marked) << c.text;
    EXPECT_EQ(laid.box, inner) << c.text;
    if (c.heightLines < 2) {
      EXPECT_LE(metrics.horizontalAdvance(laid.text), inner.width() + 0.5) << c.text;
    }
    EXPECT_TRUE(text.startsWith(laid.text)) << c.text;
    if (c.laid) {
      EXPECT_EQ(laid.text, ToQString(c.laid)) << c.text;
    } else {
      // As many digits as fit whole, and the next one would not.
      EXPECT_GT(metrics.horizontalAdvance(text.left(laid.text.size() + 1)), inner.width() + 0.5) << c.text;
    }
  }
  // The same rule for the skinned controls, on GBK texts.
  const Font song = Font::Create("宋体", 16, 0);
  const LaidCellString laid = LayCellString(song, "应收款合计", RectF{10, 0, float(han * 2.5), float(line)},
                                            RectF{7, 0, float(han * 2.5 + 6), float(line)}, CellKind::Text);
  EXPECT_EQ(laid.text, "应收");
}

// A heading laid on one line in a box two or more lines tall breaks at
// whole characters onto the lines the box has, so no character runs past
// the box and is cut through by its border; a text that fits, or one with
// its own line breaks, stays as it is.
TEST(CellText, AOneLineTextInATallBoxBreaksAtWholeCharacters) {
  const QFontMetricsF metrics(Song12());
  const qreal han = metrics.horizontalAdvance(ToQString("收"));
  const qreal line = metrics.lineSpacing();
  struct Case {
    const char* text;
    qreal widthChars;
    qreal heightLines;
    const char* laid;
  };
  const Case cases[] = {
      {"档案编号", 3.5, 2, "档案编\n号"},
      {"应收款合计", 2.5, 2, "应收\n款合"},  // as many lines as the box holds
      {"应收款合计", 2.5, 3, "应收\n款合\n计"},
      {"应收款合计", 5, 2, "应收款合计"},        // it fits
      {"应收款合计", 2.5, 1, "应收款合计"},      // one line: LayCellText cuts it
      {"应收\n款合计", 2.5, 3, "应收\n款合计"},  // its own breaks
      {"收", 0.5, 2, "收"},                      // wider than the box: alone on its line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QRectF inner(10, 0, han * c.widthChars, line * c.heightLines);
    const QString wrapped = WrapCellText(metrics, inner, ToQString(c.text));
    EXPECT_EQ(wrapped, ToQString(c.laid));
  }
}

}  // namespace
}  // namespace yj::draw
