// Painting grid cells: a figure too wide for its column shows the marks of
// the cell-text rule, on screen and on paper alike, never its last digits.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "platform/draw/cell_text.h"
#include "platform/draw/qt_bridge.h"
#include "platform/grid_controls/grid_painter.h"
#include "platform/text/field_kind.h"

namespace yj::grid {
namespace {

constexpr int Width = 70;

// One row, one column of `Width` pixels holding `raw`, right-aligned.
void OneCell(GridModel& m, ColumnType type, std::string_view raw) {
  m.SetColumns(1);
  m.SetRows(1);
  m.SetFixedRows(0);
  m.SetFixedColumns(0);
  m.SetColumnWidth(0, Width);
  m.SetColumnType(0, type);
  m.SetColumnDecimals(0, 2);
  m.SetCellText(0, 0, raw);
  m.SetAlignment({0, 0, 0, 0}, 3);
}

QImage Paint(const GridModel& m, int colourMode) {
  QImage img(Width + 40, m.RowHeight(0) + 10, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  PaintOptions o;
  o.showCursor = false;
  o.showSelection = false;
  o.colourMode = colourMode;
  PaintGridBands(p, m, {RowBand(m, 0, 0, 0)}, {ColumnBand(m, 0, 0, 20)}, o);
  return img;
}

TEST(GridPaint, AFigureWiderThanItsColumnShowsMarksNotItsLastDigits) {
  struct Case {
    ColumnType type;
    int prefix;  // currency columns: the prefix code (4 custom "RMB")
    const char* raw;
    bool marked;
  };
  const Case cases[] = {
      {ColumnType::Number, 0, "1234.5", false},      {ColumnType::Number, 0, "123456789.5", true},
      {ColumnType::Currency, 4, "1234567.89", true}, {ColumnType::Text, 0, "(999999999.99)", true},
      {ColumnType::Text, 0, "1234567890123", true},  {ColumnType::Text, 0, "收款单据一二三四五六", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    GridModel figure;
    OneCell(figure, c.type, c.raw);
    if (c.type == ColumnType::Currency) figure.SetColumnCurrencyPrefix(0, c.prefix, "RMB");
    const std::string shown =
        (c.type == ColumnType::Currency ? std::string("RMB") : std::string()) + figure.CellText(0, 0);

    // What the rule lays into this cell, painted as a plain text.
    const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF metrics(GridFont(figure.FontName(0, 0), figure.FontSize(0, 0), 0), &probe);
    const int margin = figure.Margin(0, 0);
    const QRectF cell(20, 0, Width, figure.RowHeight(0));
    const QString text = draw::ToQString(shown);
    const draw::LaidCellText laid =
        draw::LayCellText(metrics, cell.adjusted(margin, 0, -margin, 0), cell, text, draw::IsFigureText(text));
    EXPECT_EQ(laid.marked, c.marked);
    if (!c.marked) continue;
    GridModel marks;
    OneCell(marks, ColumnType::Text, draw::HeldText(laid.text));
    for (int mode : {1, 3}) EXPECT_EQ(Paint(figure, mode), Paint(marks, mode)) << "colour mode " << mode;
  }
}

// The column's field decides: an account number in a column declared as a
// text or a code is text (cut, never marks); a column declared as an amount
// shows its figures whole or as marks, whatever words stand around them.
TEST(GridPaint, AColumnsDeclaredFieldDecidesBetweenFigureAndText) {
  struct Case {
    text::FieldKind field;
    const char* raw;
    bool marked;
  };
  const Case cases[] = {
      {text::FieldKind::Text("银行帐号", 40), "6222747119326121234567890123", false},
      {text::FieldKind::Code("编号", 20), "CL000100020003000400", false},
      {text::FieldKind::Amount("金额"), "1234567890.12", true},
      {text::FieldKind::Amount("金额"), "合计1,234,567.50", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    GridModel declared;
    OneCell(declared, ColumnType::Text, c.raw);
    declared.SetColumnField(0, c.field);
    const QImage painted = Paint(declared, 1);
    const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF metrics(GridFont(declared.FontName(0, 0), declared.FontSize(0, 0), 0), &probe);
    const int margin = declared.Margin(0, 0);
    const QRectF cell(20, 0, Width, declared.RowHeight(0));
    const QString text = draw::ToQString(c.raw);
    const draw::LaidCellText laid = draw::LayCellText(
        metrics, cell.adjusted(margin, 0, -margin, 0), cell, text,
        draw::ShowsAsFigure(c.field.IsNumber() ? draw::CellKind::Figure : draw::CellKind::Text, text));
    EXPECT_EQ(laid.marked, c.marked);
    // Painted as the rule laid it: the marks, or the characters that fit.
    GridModel expected;
    OneCell(expected, ColumnType::Text, draw::HeldText(laid.text));
    expected.SetColumnField(0, text::FieldKind::Text("", 0));
    EXPECT_EQ(painted, Paint(expected, 1));
  }
}

// A figure the program worked out into a cell (a report's evaluated cell) is
// painted as a figure in a column declared as text: the marks, on screen and
// in black on white alike, where the same text typed into that column is cut.
TEST(GridPaint, AFigureTheProgramWroteIsPaintedAsAFigureWhateverItsColumnDeclares) {
  GridModel worked;
  OneCell(worked, ColumnType::Text, "");
  worked.SetColumnField(0, text::FieldKind::Text("单元格", 0));
  worked.SetCellFigure(0, 0, "12,262,799.40");
  const ShownCellText shown = CellTextToDraw(worked, 0, 0);
  ASSERT_TRUE(shown.figure);
  const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFontMetricsF metrics(GridFont(worked.FontName(0, 0), worked.FontSize(0, 0), 0), &probe);
  const int margin = worked.Margin(0, 0);
  const QRectF cell(20, 0, Width, worked.RowHeight(0));
  const draw::LaidCellText laid =
      draw::LayCellText(metrics, cell.adjusted(margin, 0, -margin, 0), cell, shown.text, true);
  ASSERT_TRUE(laid.marked);
  GridModel marks;
  OneCell(marks, ColumnType::Text, draw::HeldText(laid.text));
  for (int mode : {1, 3}) EXPECT_EQ(Paint(worked, mode), Paint(marks, mode)) << "colour mode " << mode;

  GridModel typed;
  OneCell(typed, ColumnType::Text, "12,262,799.40");
  typed.SetColumnField(0, text::FieldKind::Text("单元格", 0));
  EXPECT_FALSE(CellTextToDraw(typed, 0, 0).figure);
  EXPECT_NE(Paint(typed, 1), Paint(worked, 1));
}

}  // namespace
}  // namespace yj::grid
