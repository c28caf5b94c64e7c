// Printing the grid: pages cover every row and column once, fixed rows head
// the pages, the fit modes scale; PDF output; the preview window through the
// modal seam.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QPrintPreviewDialog>

#include <array>
#include <cstdlib>
#include <regex>
#include <set>

#include "platform/draw/qt_bridge.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_gallery.h"
#include "platform/grid_controls/grid_print.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/tests/render_dir.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"

namespace yj::grid {
namespace {

// A4 at 300 dpi, as the PDF writer lays it out.
constexpr double A4W = 210 / 25.4 * 300, A4H = 297 / 25.4 * 300, Dpi = 300;

// Builds a grid with 2 fixed rows, 1 fixed column, every column 90 wide and each row's number in
// column 0, so that its pages split across rows and, when wide enough, across columns.
void BigGrid(GridModel& m, int rows, int cols) {
  m.SetColumns(cols);
  m.SetRows(rows);
  m.SetFixedRows(2);
  m.SetFixedColumns(1);
  m.SetAllColumnWidths(90);
  for (int r = 0; r < rows; ++r) m.SetCellText(r, 0, std::to_string(r));
}

// With 120 rows and 14 columns, data rows 2..119 and data columns 1..13 give 118 × 13 cells, and
// every page must hold a block of them that no other page holds.
TEST(GridPrint, PagesCoverEveryRowAndColumnOnceWithTheHeadersRepeated) {
  GridModel m;
  BigGrid(m, 120, 14);
  m.SetPrintTitle("明细表", "黑体", 18, true, 2);
  struct Case { int fit; bool repeat; };
  // Fit mode 1 runs both with and without repeated fixed rows; modes 2 and 3 only repeat them.
  for (Case c : {Case{1, true}, Case{1, false}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE("fit " + std::to_string(c.fit) + (c.repeat ? " repeat" : ""));
    m.MutablePrint().fitMode = c.fit;
    m.MutablePrint().repeatFixedRows = c.repeat ? 1 : 0;
    const PageFrame frame = MakePageFrame(m, A4W, A4H, Dpi);
    const std::vector<PrintPage> pages = Paginate(m, frame);
    std::multiset<int> rows, cols;
    std::set<std::pair<int, int>> cellsSeen;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const PrintPage& p = pages[i];
      // The title heads the first page (and its neighbours across, when the
      // columns need more than one page).
      EXPECT_EQ(p.title, p.rows.first == 2);
      EXPECT_TRUE(i > 0 || p.title);
      // Fixed rows head every page when repeating; otherwise they head only the pages that start
      // at row 2, the first data row.
      EXPECT_EQ(p.fixedRows, c.repeat || p.rows.first == 2);
      // A failed insert means two pages printed the same cell.
      for (int r = p.rows.first; r <= p.rows.last; ++r) {
        for (int col = p.columns.first; col <= p.columns.last; ++col) {
          EXPECT_TRUE(cellsSeen.insert({r, col}).second) << r << "," << col << " twice";
        }
      }
      // The page's columns plus the fixed column (ColumnX(1), 90 here) must fit the printable
      // width, with one 90-wide column of slack.
      EXPECT_LE(p.columns.extent + m.ColumnX(1), frame.areaWidthPx + 90) << "a page holds its columns";
    }
    // This count, together with the duplicate check, means every data cell is printed exactly
    // once.
    EXPECT_EQ(cellsSeen.size(), std::size_t(118 * 13));
    // Mode 1 splits the sheet into pages; mode 2 keeps each page's columns through the last one,
    // 13, so only the rows split; mode 3 puts everything on one page.
    if (c.fit == 1) {
      EXPECT_GT(pages.size(), 2u);
    } else if (c.fit == 2) {
      for (const PrintPage& p : pages) EXPECT_EQ(p.columns.last, 13);
    } else {
      EXPECT_EQ(pages.size(), 1u);
    }
  }
}

TEST(GridPrint, PageSetupValuesAreTheMargins) {
  GridModel m;
  BigGrid(m, 10, 3);
  m.SetPageMargins(100, 100, 100, 100);
  const PageFrame narrow = MakePageFrame(m, A4W, A4H, Dpi);
  // Page setup values are in tenths of a millimetre; index 1 is the left margin.
  m.SetPageSetupValue(1, 300);  // left margin 30 mm
  const PageFrame wider = MakePageFrame(m, A4W, A4H, Dpi);
  // The left margin grows from 100 to 300 tenths, which is 20 mm: 20 / 25.4 × 96 ≈ 75.59, so the
  // area width is in 96-per-inch pixels even though the frame is built at 300 dpi.
  EXPECT_NEAR(narrow.areaWidthPx - wider.areaWidthPx, 20 / 25.4 * 96, 0.01);
  EXPECT_EQ(m.PageSetupValue(1), 300);
  // An index that was never set reads 0.
  EXPECT_EQ(m.PageSetupValue(8), 0);
}

TEST(GridPrint, WritesAPdfOfThePages) {
  GridGallery gallery;
  Grid& grid = gallery.grid;
  // Sets page setup indexes 1..7 from the array in order.
  for (int i = 1; i <= 7; ++i) grid.SetPageSetupValue(i, std::array{80, 30, 80, 20, 60, 60, 30}[i - 1]);
  const std::string pdf = gridtest::RenderPath("grid-gallery.pdf");
  FileResult r = grid.PrintToPdf(pdf);
  ASSERT_TRUE(r.ok) << r.error;
  auto bytes = fs::ReadFile(pdf);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->starts_with("%PDF"));
  // The gallery grid fits on one page.
  EXPECT_EQ(grid.PrintPageCount(), 1);

  // A long grid gives as many pages as the layout says.
  Grid big;
  BigGrid(big, 200, 4);
  const std::string bigPdf = gridtest::RenderPath("grid-long.pdf");
  ASSERT_TRUE(big.PrintToPdf(bigPdf).ok);
  auto bigBytes = fs::ReadFile(bigPdf);
  ASSERT_TRUE(bigBytes);
  std::size_t pages = 0;
  // The newline after "/Type /Page" keeps the page tree's "/Type /Pages" entry from being counted.
  for (std::size_t at = bigBytes->find("/Type /Page\n"); at != std::string::npos;
       at = bigBytes->find("/Type /Page\n", at + 1)) {
    ++pages;
  }
  EXPECT_EQ(static_cast<int>(pages), big.PrintPageCount());
  EXPECT_GT(pages, 1u);
}

// A title wider than its table (a report's blank sheet, a narrow table)
// stands whole on the page, from the left margin on, never pushed off the
// page's left edge by its centring over the table.
TEST(GridPrint, ATitleWiderThanItsTableStandsWholeOnThePage) {
  Grid g;
  g.SetColumns(2);
  g.SetRows(1);
  g.SetFixedRows(0);
  g.SetFixedColumns(0);
  // Column 0 is hidden and column 1 is 8 wide, so any title is wider than the table.
  g.SetColumnWidth(0, 0);
  g.SetColumnWidth(1, 8);
  for (int i = 1; i <= 7; ++i) g.SetPageSetupValue(i, std::array{50, 100, 50, 100, 60, 60, 30}[i - 1]);
  g.SetPrintTitle("利润表", "黑体", 20, true, 2);
  const std::string pdf = gridtest::RenderPath("grid-narrow-title.pdf");
  ASSERT_TRUE(g.PrintToPdf(pdf).ok);
  const std::string html = fs::ReplaceExtension(pdf, ".html");
  // pdftotext with -bbox writes each word of page 1, with its box in points, to an HTML file.
  const std::string command = "pdftotext -f 1 -l 1 -bbox '" + fs::ShownPath(pdf) + "' '" + fs::ShownPath(html) + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string words = fs::ReadFile(html).value_or("");
  // Captures the first word's left edge and its text.
  const std::regex word(R"re(<word xMin="([-0-9.]+)"[^>]*>([^<]*)</word>)re");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(words, m, word)) << words;
  // pdftotext writes UTF-8, so the title is converted from GBK before it is compared.
  EXPECT_EQ(m[2].str(), text::GbkToUtf8("利润表"));
  constexpr double LeftMarginPt = 5 / 25.4 * 72;  // 50 tenths of a millimetre
  // A left margin of 50 tenths is 5 mm, or about 14.17 pt; the title may start at most half a
  // point to the left of it.
  EXPECT_GE(std::stod(m[1].str()), LeftMarginPt - 0.5) << words;
}

TEST(GridPrint, PreviewShowsItsPagesThroughTheModalSeam) {
  GridGallery gallery;
  gallery.grid.MutablePrint().previewShowsPrintButton = false;
  bool sawPreview = false;
  win::ModalScript script;
  // The callback runs when the modal window opens, and PrintPreview returns only after the
  // callback has closed it.
  script.Drive([&](win::Hwnd window) {
    auto* dialog = dynamic_cast<QPrintPreviewDialog*>(win::WidgetOf(window));
    ASSERT_NE(dialog, nullptr);
    sawPreview = true;
    dialog->resize(900, 700);
    QImage shot = dialog->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    shot.save(NativeFileName(gridtest::RenderPath("grid-preview.png")));
    dialog->close();
  });
  gallery.grid.PrintPreview();
  EXPECT_TRUE(sawPreview);
  // The preview reaches the seam exactly once, as a modal form whose title is the one asked for.
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::ModalForm);
  EXPECT_EQ(script.Asked()[0].question.title, "职工工资表");
}

// The preview's commands speak the program's words, its whole bar shows (the
// print command included) and its 关闭 closes it.
TEST(GridPrint, PreviewNamesItsCommandsInChineseAndClosesByItsClose) {
  GridGallery gallery;
  gallery.grid.MutablePrint().previewShowsPrintButton = true;
  bool closed = false;
  win::ModalScript script;
  script.Drive([&](win::Hwnd window) {
    QWidget* dialog = win::WidgetOf(window);
    ASSERT_NE(dialog, nullptr);
    QAbstractButton* close = nullptr;
    QAbstractButton* print = nullptr;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
      // Hidden buttons are skipped; the visible ones must carry no English labels.
      if (!b->isVisible()) continue;
      EXPECT_NE(b->text(), QStringLiteral("Next page"));
      EXPECT_NE(b->text(), QStringLiteral("Fit width"));
      if (b->text() == draw::ToQString("关闭")) close = b;
      if (b->text() == draw::ToQString("打印")) print = b;
    }
    EXPECT_NE(print, nullptr);
    ASSERT_NE(close, nullptr);
    close->click();
    // The close is handled by the message loop, so messages are pumped before the window is
    // checked.
    win::PumpMessages();
    closed = !win::IsWindow(window);
  });
  gallery.grid.PrintPreview();
  EXPECT_TRUE(closed);
}

TEST(GridPrint, PreviewAnsweredWithoutAWindow) {
  Grid grid;
  win::ModalScript script;
  // The scripted reply answers the preview without a window being opened; Remaining() being 0
  // shows the reply was used.
  script.Reply(win::DialogCancelled);
  grid.PrintPreview();  // returns at once
  EXPECT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Remaining(), 0u);
}

TEST(GridPrint, PrintDialogCancelledPrintsNothing) {
  Grid grid;
  // With the print dialog turned on, PrintDirect asks first, and a cancelled dialog makes it
  // return false.
  grid.MutablePrint().showPrintDialog = true;
  win::ModalScript script;
  script.Reply(win::DialogCancelled);
  EXPECT_FALSE(grid.PrintDirect());
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.title, "打印");
}

}  // namespace
}  // namespace yj::grid
