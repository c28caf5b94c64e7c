// The report sheet's figures: a figure the evaluation worked out into a
// narrow column is drawn and printed whole or as the too-wide marks, never
// with its last digits cut off, though the sheet declares its cells as text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QImage>

#include "ledgers/tests/ledger_fixture.h"
#include "platform/draw/cell_text.h"
#include "platform/draw/qt_bridge.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_file.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_painter.h"
#include "platform/text/gbk.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "reports/report_tables.h"
#include "reports/windows/report_manager_window.h"
#include "shell/books/save_recovery.h"
#include "shell/windows/grid_print.h"
#include "testing/skin_controls.h"

namespace yj::reports {
namespace {

using ledgers::testing_support::LedgerFixture;

// What the cell-text rule lays into the sheet's cell (row, col) as the
// sheet paints it on screen: the text drawn and whether it is the marks.
draw::LaidCellText DrawnOnSheet(const grid::GridModel& sheet, int row, int col) {
  const grid::ShownCellText shown = grid::CellTextToDraw(sheet, row, col);
  const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFontMetricsF metrics(grid::GridFont(sheet.FontName(row, col), sheet.FontSize(row, col), 0), &probe);
  const int margin = sheet.Margin(row, col);
  const QRectF cell(0, 0, sheet.ColumnWidth(col), sheet.RowHeight(row));
  return draw::LayCellText(metrics, cell.adjusted(margin, 0, -margin, 0), cell, shown.text, shown.figure);
}

class ReportSheetFiguresTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    // 管理费用 of December 2026: 1,226,279.94 on one voucher.
    WriteVouchers({{2026, 12, 5, 1, "管理费用", "管理费用", "", 1226279.94, 0, "真"},
                   {2026, 12, 5, 1, "银行存款", "银行存款", "", 0, 1226279.94, "真"}});
    context.books.folder = unit;
    context.books.organizationName = "砚霁公司";
    context.books.databasePassword = shell::BuildPasswordMaterial().DatabasePassword();
    // 利润表 with a column added at the default 60 px: one term gives the
    // month's 1,226,279.94, ten joined give 12,262,799.40, a small one 12.5.
    const std::string term = "管理费用**+*本月合计*借方*1";
    std::string ten = term;
    for (int i = 1; i < 10; ++i) ten += "#" + term;
    grid::GridModel g;
    g.SetColumns(3);
    g.SetRows(4);
    g.SetFixedRows(1);
    g.SetFixedColumns(1);
    g.SetColumnWidth(2, 60);
    g.SetCellText(1, 1, "管理费用");
    g.SetCellText(1, 2, "2|" + term);
    g.SetCellText(2, 2, "2|" + ten);
    g.SetCellText(3, 1, "合计行次");
    g.SetCellText(3, 2, "12.5");
    fs::CreateFolder(m_program / "grf");
    ASSERT_TRUE(grid::SaveGridFile(g.Content(), ReportGridPath("利润表")).ok);
  }
  shell::AccountingContext context;
  win::ModalScript script;
};

TEST_F(ReportSheetFiguresTest, AFigureWiderThanItsColumnIsShownAndPrintedWholeOrAsMarks) {
  ReportManagerWindow w(context);
  w.Form().Show();
  w.Get<forms::Edit>("年框")->SetText("2026");
  w.Get<forms::Edit>("月框")->SetText("12");
  w.Get<forms::ComboBox>("组合框1")->SetListIndex(1);  // 凭证
  const std::string failed = testing::ClickSkinListRow(w.Handle(), "报表标题", 3);
  ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
  grid::Grid& sheet = *w.Form().FindGrid("会计报表");
  ASSERT_EQ(sheet.RawText(1, 2), "1,226,279.94");
  ASSERT_EQ(sheet.RawText(2, 2), "12,262,799.40");
  ASSERT_EQ(sheet.ColumnWidth(2), 60);

  // On screen: each figure whole or the marks, the words as they stand.
  struct Case {
    int row, col;
    bool figure;
  };
  for (const Case& c : {Case{1, 2, true}, Case{2, 2, true}, Case{3, 2, true}, Case{1, 1, false}}) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " col " << c.col);
    EXPECT_EQ(sheet.CellIsFigure(c.row, c.col), c.figure);
    const draw::LaidCellText laid = DrawnOnSheet(sheet, c.row, c.col);
    const std::string shown = sheet.CellText(c.row, c.col);
    if (c.figure && !laid.marked) EXPECT_EQ(draw::HeldText(laid.text), shown) << "a figure drawn cut";
  }
  EXPECT_TRUE(DrawnOnSheet(sheet, 2, 2).marked);  // 12,262,799.40 cannot fit 60 px

  // 彩色打印: the printed page carries the marks, never a figure cut short.
  script.Reply(win::DialogAccepted);  // the grid's preview
  w.PrintReport(1);
  const std::string pdf = m_program / "sheet.pdf";
  ASSERT_TRUE(sheet.PrintToPdf(pdf).ok);
  const std::string textFile = m_program / "sheet.txt";
  const std::string command = "pdftotext -layout '" + fs::ShownPath(pdf) + "' '" + fs::ShownPath(textFile) + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string printed = fs::ReadFile(textFile).value_or("");
  EXPECT_EQ(printed.find("12,262,79 "), std::string::npos) << printed;
  EXPECT_EQ(printed.find("12,262,79\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("####"), std::string::npos) << printed;
  if (win::IsWindow(shell::LastGridPrintPreview())) win::DestroyWindow(shell::LastGridPrintPreview());
}

// The mark belongs to the value the program wrote: a text written over it
// later is drawn as its column declares.
TEST(ReportSheetFigureMark, ATextWrittenOverAFigureDropsTheMark) {
  grid::GridModel g;
  g.SetColumns(1);
  g.SetRows(1);
  g.SetFixedRows(0);
  g.SetFixedColumns(0);
  g.SetColumnField(0, text::FieldKind::Text("单元格", 0));
  g.SetCellFigure(0, 0, "12,262,799.40");
  EXPECT_TRUE(g.CellIsFigure(0, 0));
  EXPECT_TRUE(grid::CellTextToDraw(g, 0, 0).figure);
  g.SetCellText(0, 0, "12,262,799.40");
  EXPECT_FALSE(g.CellIsFigure(0, 0));
  EXPECT_FALSE(grid::CellTextToDraw(g, 0, 0).figure);
  g.SetCellFigure(0, 0, "");  // a blank cell holds no figure
  EXPECT_FALSE(g.CellIsFigure(0, 0));
}

}  // namespace
}  // namespace yj::reports
