// The viewer inside a window, driven with real mouse and key events; the
// print preview that outlives its opener; printing through the modal seam.
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <cstdio>
#include <optional>
#include <utility>

#include "platform/draw/bitmap.h"
#include "platform/draw/qt_bridge.h"
#include "platform/report/tests/report_test_support.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/report_viewer/sheet_view.h"
#include "platform/report_viewer/viewer.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/render.h"
#include "platform/win/window.h"

namespace yj::report {
namespace {

// Each fixture, and the preview test's second window, gets a fresh visible 800 × 600 host from the
// same class name.
win::Hwnd MakeHost() {
  win::EnsureWindowSystem();
  win::RegisterClass(win::WindowClass{"ReportTestHost", {}, win::CS_DBLCLKS});
  return win::CreateWindowEx(0, "ReportTestHost", "报表窗口", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 800,
                             600, {});
}

// fetches is optional. Each fetch bumps it, so a test can tell a new fetch from a layout done
// again over records already held.
std::shared_ptr<Report> SummaryReport(int* fetches = nullptr) {
  auto report = std::make_shared<Report>();
  testing::LoadSample(*report, "sample_summary.txt");
  report->onFetchRecords = [fetches](Report& r) {
    if (fetches) ++*fetches;
    testing::FeedSummary(r, testing::SummaryRows());
  };
  return report;
}

detail::SheetView* ViewOf(const ReportViewer& viewer) {
  // The first scroll area under the viewer's window is taken to be its SheetView. The static_cast
  // relies on that.
  auto* area = win::WidgetOf(viewer.Window())->findChild<QAbstractScrollArea*>();
  return static_cast<detail::SheetView*>(area);
}

void Mouse(detail::SheetView* view, QEvent::Type type, QPoint at) {
  // The position is in viewport pixels, the same space as PointOfRow and PointOfTitle. On release
  // the held-buttons state is NoButton because the left button is no longer down.
  QMouseEvent event(type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  // The event is sent to the viewport, which the scroll area routes to its mouse handlers.
  QApplication::sendEvent(view->viewport(), &event);
}

// A press and release at one point. On a title this is a click because the release lands on the
// same title; elsewhere the press alone clicks.
void Click(detail::SheetView* view, QPoint at) {
  Mouse(view, QEvent::MouseButtonPress, at);
  Mouse(view, QEvent::MouseButtonRelease, at);
}

class ReportViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { m_host = MakeHost(); }
  // The host is destroyed only if still alive, since the preview test destroys it itself. Pumping
  // lets pending destruction finish before the next test.
  void TearDown() override {
    if (win::IsWindow(m_host)) win::DestroyWindow(m_host);
    win::PumpMessages();
  }
  win::Hwnd m_host;
};

TEST_F(ReportViewerTest, RowsFollowTheMouseAndTheKeys) {
  ReportViewer viewer(m_host, 8, 8, 784, 584);
  std::vector<int> changes, doubles;
  viewer.onCurrentRowChanged = [&](int row) { changes.push_back(row); };
  viewer.onRowDoubleClicked = [&](int row) { doubles.push_back(row); };
  viewer.Attach(SummaryReport());
  viewer.Start();
  win::PumpMessages();
  ASSERT_TRUE(viewer.Running());
  EXPECT_EQ(viewer.RowCount(), 30);
  // No row is current until one is chosen.
  EXPECT_EQ(viewer.CurrentRow(), -1);
  detail::SheetView* view = ViewOf(viewer);
  ASSERT_NE(view, nullptr);

  auto row3 = view->PointOfRow(3);
  ASSERT_TRUE(row3);
  Click(view, *row3);
  EXPECT_EQ(viewer.CurrentRow(), 3);
  auto row5 = view->PointOfRow(5);
  ASSERT_TRUE(row5);
  Mouse(view, QEvent::MouseButtonPress, *row5);
  Mouse(view, QEvent::MouseButtonRelease, *row5);
  // The press on row 5 already made it current. The double-click then reports row 5 once, and
  // changes stays free of duplicates.
  Mouse(view, QEvent::MouseButtonDblClick, *row5);
  EXPECT_EQ(doubles, std::vector<int>{5});
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(view, &down);
  // Key_Down is sent to the view and passes through its onKey, which moves the current row by one.
  EXPECT_EQ(viewer.CurrentRow(), 6);
  EXPECT_EQ(changes, (std::vector<int>{3, 5, 6}));
  EXPECT_TRUE(viewer.SetCurrentRow(29));
  // There are 30 rows (0..29), so row 30 is refused and the current row stays 29.
  EXPECT_FALSE(viewer.SetCurrentRow(30));
  EXPECT_EQ(viewer.CurrentRow(), 29);

  // A look by eye at the window with its viewer.
  const draw::Bitmap picture = win::RenderWindow(m_host);
  ASSERT_FALSE(picture.IsNull());
  EXPECT_TRUE(picture.SavePng(testing::OutputFolder() + "/viewer-window.png"));
}

TEST_F(ReportViewerTest, TitleClicksSortAndSearchFindsRows) {
  ReportViewer viewer(m_host, 0, 0, 800, 600);
  viewer.Attach(SummaryReport());
  viewer.Start();
  detail::SheetView* view = ViewOf(viewer);
  auto title = view->PointOfTitle("借方");
  ASSERT_TRUE(title);
  // A click on a title sorts ascending by the field behind that column, not by the column's
  // caption.
  Click(view, *title);
  ASSERT_TRUE(viewer.CurrentSort());
  EXPECT_EQ(viewer.CurrentSort()->field, "借方金额");
  EXPECT_FALSE(viewer.CurrentSort()->descending);
  EXPECT_EQ(viewer.CellText(0, "借方"), "");  // zeros first, printed empty
  EXPECT_EQ(viewer.CellText(29, "借方"), "12,010.50");
  // The chosen row goes with its record, unannounced.
  ASSERT_TRUE(viewer.SetCurrentRow(29));
  int changes = 0;
  viewer.onCurrentRowChanged = [&changes](int) { ++changes; };
  // A second sort on the same column reverses it. The chosen record moves from row 29 to row 0
  // without firing onCurrentRowChanged.
  EXPECT_TRUE(viewer.SortByColumn("借方"));  // again: descending
  EXPECT_TRUE(viewer.CurrentSort()->descending);
  EXPECT_EQ(viewer.CellText(0, "借方"), "12,010.50");
  EXPECT_EQ(viewer.CurrentRow(), 0);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(viewer.SortByColumn("没有的列"));

  viewer.Start();  // a fresh start forgets the sort
  EXPECT_FALSE(viewer.CurrentSort());
  // Find starts from the top, or after the given row, returns the first matching row and makes it
  // current. A miss returns -1 and leaves the current row as it was.
  EXPECT_EQ(viewer.Find("应付"), 8);   // 应付账款
  EXPECT_EQ(viewer.Find("应付", 8), 9);  // 应付职工薪酬
  EXPECT_EQ(viewer.CurrentRow(), 9);
  EXPECT_EQ(viewer.Find("没有这个科目"), -1);
  EXPECT_EQ(viewer.CurrentRow(), 9);
}

TEST_F(ReportViewerTest, DraggingATitleMovesItsColumnAndRowsPerPageRepaginate) {
  ReportViewer viewer(m_host, 0, 0, 800, 600);
  viewer.Attach(SummaryReport());
  viewer.Start();
  detail::SheetView* view = ViewOf(viewer);
  auto from = view->PointOfTitle("贷方");
  auto to = view->PointOfTitle("科目");
  ASSERT_TRUE(from && to);
  Mouse(view, QEvent::MouseButtonPress, *from);
  // A release on a title to the left drops the dragged column before it. Because it is a drag, no
  // sort follows.
  Mouse(view, QEvent::MouseButtonRelease, *to);
  EXPECT_EQ(viewer.ColumnNames(), (std::vector<std::string>{"贷方", "科目", "借方"}));
  EXPECT_FALSE(viewer.CurrentSort()) << "a drag is no click";
  EXPECT_TRUE(viewer.MoveColumn("贷方", "借方"));  // to the right: after it
  EXPECT_EQ(viewer.ColumnNames(), (std::vector<std::string>{"科目", "借方", "贷方"}));
  EXPECT_FALSE(viewer.MoveColumn("没有的列", "借方"));

  const std::size_t pages = viewer.ShownDocument()->pages.size();
  // Fewer rows per page splits the same 30 rows over more pages.
  viewer.SetRowsPerPage(5);
  EXPECT_EQ(viewer.RowsPerPage(), 5);
  EXPECT_GT(viewer.ShownDocument()->pages.size(), pages);
  EXPECT_EQ(viewer.RowCount(), 30);
}

TEST_F(ReportViewerTest, PrintedColumnsExportAndStop) {
  int fetches = 0;
  ReportViewer viewer(m_host, 0, 0, 800, 600);
  viewer.Attach(SummaryReport(&fetches));
  viewer.Start();
  viewer.SetCurrentRow(4);
  // Refresh fetches again, so there are two fetches in all, and the current row survives it.
  viewer.Refresh();
  EXPECT_EQ(fetches, 2);
  EXPECT_EQ(viewer.CurrentRow(), 4);

  EXPECT_EQ(viewer.ColumnNames(), (std::vector<std::string>{"科目", "借方", "贷方"}));
  ASSERT_TRUE(viewer.SetColumnVisible("贷方", false));
  EXPECT_FALSE(viewer.ColumnVisible("贷方"));
  for (const LaidTitle& t : viewer.ShownDocument()->titles) EXPECT_NE(t.column, "贷方");
  EXPECT_EQ(fetches, 2) << "choosing columns lays out again without fetching";

  const std::string csv = testing::OutputFolder() + "/viewer.csv";
  ASSERT_TRUE(viewer.ExportCsv(csv).ok);
  auto text = fs::ReadFile(csv);
  ASSERT_TRUE(text);
  // The CSV header uses the fields' names, lines end in CRLF, and an amount with a comma is
  // quoted.
  EXPECT_EQ(text->substr(0, text->find("\r\n")), "总账科目,借方金额");
  EXPECT_NE(text->find("银行存款,\"2,000.00\""), std::string::npos);
  EXPECT_TRUE(viewer.ExportPdf(testing::OutputFolder() + "/viewer.pdf").ok);

  viewer.Stop();
  EXPECT_FALSE(viewer.Running());
  EXPECT_EQ(viewer.RowCount(), 0);
  // After Stop there are no rows, so exporting fails.
  EXPECT_FALSE(viewer.ExportPdf(testing::OutputFolder() + "/none.pdf").ok);
}

// A preview belongs to the window it was opened from: it stands in front of
// it and goes with it (the window's login ends, the preview with it), while
// the viewer left without its window stays harmless.
TEST_F(ReportViewerTest, PreviewGoesWithTheWindowThatOpenedIt) {
  auto viewer = std::make_unique<ReportViewer>(m_host, 0, 0, 800, 600);
  viewer->Attach(SummaryReport());
  viewer->Start();
  const win::Hwnd preview = viewer->PrintPreview();
  ASSERT_TRUE(win::IsWindow(preview));
  // The preview is owned by the viewer's host window.
  EXPECT_EQ(win::GetOwner(preview), m_host);
  const draw::Bitmap picture = win::RenderWindow(preview);
  ASSERT_FALSE(picture.IsNull());
  EXPECT_TRUE(picture.SavePng(testing::OutputFolder() + "/preview-window.png"));
  // Destroying the host takes the viewer's window and the owned preview with it. The viewer object
  // still lives, and Refresh must stay harmless.
  win::DestroyWindow(m_host);
  win::PumpMessages();
  EXPECT_FALSE(win::IsWindow(viewer->Window())) << "the viewer went with its window";
  EXPECT_FALSE(win::IsWindow(preview)) << "the preview went with its window";
  viewer->Refresh();  // harmless without its window
  viewer.reset();

  // A preview opened from code names its window, or belongs to none.
  const win::Hwnd other = MakeHost();
  const auto document = std::make_shared<const Document>(Generate(*SummaryReport()));
  // An explicit owner passed from code binds the preview to that window the same way.
  const win::Hwnd owned = ShowPrintPreview(document, false, other);
  ASSERT_TRUE(win::IsWindow(owned));
  EXPECT_EQ(win::GetOwner(owned), other);
  win::DestroyWindow(other);
  win::PumpMessages();
  EXPECT_FALSE(win::IsWindow(owned));
}

// Margins as wide as the paper leave nothing to print on: the preview is
// refused with a message and no preview of blank sheets opens; 打印 says the
// same without asking for a printer, and the PDF export too.
TEST(ReportPrinting, APageWithoutPrintableAreaIsRefused) {
  Report report;
  testing::LoadSample(report, "sample_summary.txt");
  report.onFetchRecords = [](Report& r) { testing::FeedSummary(r, testing::SummaryRows()); };
  // With the sample's margins there is room to print, so the text is empty. Left plus right
  // margins of a whole sheet width leave none.
  EXPECT_EQ(NoPrintableAreaText(report.printer), "");
  report.printer.leftMarginCm = report.printer.SheetWidthCm() / 2;
  report.printer.rightMarginCm = report.printer.SheetWidthCm() / 2;
  const std::string refused = NoPrintableAreaText(report.printer);
  EXPECT_NE(refused, "");
  win::ModalScript script;
  script.Reply(win::IDOK);
  // The refusal is one message box, answered by the scripted IDOK, and no preview window is
  // returned.
  EXPECT_FALSE(win::IsWindow(PrintPreview(report)));
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, refused);
  const Document doc = Generate(report);
  const OutputResult printed = PrintDocument(doc);
  EXPECT_FALSE(printed.ok);
  EXPECT_EQ(printed.error, refused);
  // Printing fails with the same text and asks nothing more, so the count stays 1.
  EXPECT_EQ(script.Asked().size(), 1u) << "no print dialog for a page without room";
  EXPECT_EQ(ExportPdf(doc, testing::OutputFolder() + "/no-room.pdf").error, refused);
}

// The page size of the first page of a PDF file, in points.
std::optional<std::pair<double, double>> PdfPageSize(const std::string& path) {
  // Reads the first "/MediaBox" occurring in the raw bytes and takes width and height as x1 - x0
  // and y1 - y0.
  const auto bytes = fs::ReadFile(path);
  if (!bytes) return std::nullopt;
  const std::size_t at = bytes->find("/MediaBox");
  if (at == std::string::npos) return std::nullopt;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (std::sscanf(bytes->c_str() + at, "/MediaBox [%lf %lf %lf %lf]", &x0, &y0, &x1, &y1) != 4) return std::nullopt;
  return std::pair{x1 - x0, y1 - y0};
}

// 打印 through the platform's print dialog to a file (打印到文件): the file
// holds the sheets on the paper they were laid out for (a 12 x 20 cm page
// of the print settings), not on the default paper of the dialog's printer.
TEST(ReportPrinting, PrintingToAFileKeepsThePaperOfThePrintSettings) {
  Report report;
  testing::LoadSample(report, "sample_summary.txt");
  report.onFetchRecords = [](Report& r) { testing::FeedSummary(r, testing::SummaryRows()); };
  report.printer.SetPaperSizeCode(Printer::CustomPaper);
  report.printer.paperWidthCm = 12;
  report.printer.paperLengthCm = 20;
  report.printer.leftMarginCm = report.printer.rightMarginCm = 0.5;
  const Document doc = Generate(report);
  ASSERT_TRUE(doc.refused.empty()) << doc.refused;
  const std::string path = testing::OutputFolder() + "/printed-to-file.pdf";
  fs::DeleteFile(path);
  win::ModalScript script;
  // Here the dialog is really shown and accepted by the driver, so Asked()[0].shown is true.
  script.Drive([](win::Hwnd dialog) {
    auto* shown = qobject_cast<QDialog*>(win::WidgetOf(dialog));
    ASSERT_NE(shown, nullptr);
    shown->accept();
  });
  PrintOptions options;
  options.outputPdfPath = path;
  const OutputResult printed = PrintDocument(doc, options);
  ASSERT_TRUE(printed.ok) << printed.error;
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_TRUE(script.Asked()[0].shown);
  const auto size = PdfPageSize(path);
  ASSERT_TRUE(size);
  // 12 cm is 12 / 2.54 × 72 ≈ 340.2 pt and 20 cm ≈ 566.9 pt. A tolerance of 1.5 pt absorbs
  // rounding.
  EXPECT_NEAR(size->first, 12 / 2.54 * 72, 1.5);
  EXPECT_NEAR(size->second, 20 / 2.54 * 72, 1.5);
}

// Triggers the preview's tool-bar button of that caption.
void PressPreviewButton(win::Hwnd preview, std::string_view caption) {
  for (QAction* action : win::WidgetOf(preview)->findChildren<QAction*>()) {
    // The caption is compared after converting the action's text with HeldText.
    if (draw::HeldText(action->text()) == caption) return action->trigger();
  }
  ADD_FAILURE() << "no button " << caption;
}

TEST(ReportPreviewExport, AFailedExportIsToldAndACancelIsNot) {
  Report report;
  testing::LoadSample(report, "sample_summary.txt");
  report.onFetchRecords = [](Report& r) { testing::FeedSummary(r, testing::SummaryRows()); };
  const auto document = std::make_shared<const Document>(Generate(report));
  const std::string written = testing::OutputFolder() + "/preview-export.pdf";
  const std::string unwritable = testing::OutputFolder() + "/没有的文件夹/preview-export.pdf";
  fs::DeleteFile(written);
  // The expected failure text is taken from a direct export into a folder that does not exist.
  const std::string reason = ExportPdf(*document, unwritable).error;
  ASSERT_FALSE(reason.empty());

  struct Case {
    const char* what;
    int saveCode;          // the answer of the save-file question
    std::string savePath;  // and the path it gives
    std::string told;      // the text of the message box; empty: none
  };
  const Case cases[] = {
      {"cancelled", win::DialogCancelled, {}, {}},
      {"written", win::DialogAccepted, written, {}},
      {"not written", win::DialogAccepted, unwritable, reason},
  };
  const win::Hwnd preview = ShowPrintPreview(document);
  ASSERT_TRUE(win::IsWindow(preview));
  for (const Case& c : cases) {
    win::ModalScript script;
    // The trailing IDOK is consumed only in the failing case. A cancel, or a good write, asks just
    // the save question.
    script.Reply(c.saveCode, c.savePath).Reply(win::IDOK);
    PressPreviewButton(preview, "导出PDF");
    ASSERT_GE(script.Asked().size(), 1u) << c.what;
    EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::SaveFile) << c.what;
    if (c.told.empty()) {
      EXPECT_EQ(script.Asked().size(), 1u) << c.what;
      continue;
    }
    ASSERT_EQ(script.Asked().size(), 2u) << c.what;
    const win::Question& box = script.Asked()[1].question;
    EXPECT_EQ(box.kind, win::QuestionKind::MessageBox) << c.what;
    EXPECT_EQ(box.title, "导出PDF") << c.what;
    EXPECT_EQ(box.text, c.told) << c.what;
    // A failed export is a message box titled with the button's caption, showing the export's
    // error with the hand icon.
    EXPECT_EQ(box.icon, int(win::MB_ICONHAND)) << c.what;
  }
  EXPECT_TRUE(fs::FileExists(written).There());
  win::DestroyWindow(preview);
  win::PumpMessages();
}

TEST(ReportRenderables, DemoWindowsRender) {
  RegisterReportRenderables();
  for (const char* name : {"report-preview", "report-viewer"}) {
    // Each registered demo window is rendered by name to a PNG, and the test checks that the
    // picture has a width.
    const win::RenderResult r = win::RenderToPng(name, testing::OutputFolder() + "/" + name + ".png");
    ASSERT_TRUE(r.ok()) << name << r.error();
    EXPECT_GT(r->width, 0);
  }
  win::PumpMessages();
}

TEST(ReportPrinting, ModalQuestionsGoThroughTheSeam) {
  Report report;
  testing::LoadSample(report, "sample_summary.txt");
  report.onFetchRecords = [](Report& r) { testing::FeedSummary(r, testing::SummaryRows()); };
  {
    win::ModalScript script;
    script.Reply(win::DialogAccepted);
    // A modal preview has closed by the time the call returns, so no window is left. Its one
    // question carries the preview's title.
    EXPECT_FALSE(win::IsWindow(PrintPreview(report, /*modal=*/true)));
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].question.title, "打印预览");
  }
  const Document doc = Generate(report);
  const std::string printed = testing::OutputFolder() + "/printed.pdf";
  fs::DeleteFile(printed);
  {
    win::ModalScript script;
    script.Reply(win::DialogCancelled).Reply(win::DialogAccepted);
    PrintOptions options;
    options.outputPdfPath = printed;
    // A cancelled print dialog is not ok and has an empty error, since a cancel is no failure, and
    // no file is written.
    const OutputResult cancelled = PrintDocument(doc, options);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.error.empty());
    EXPECT_FALSE(fs::FileExists(printed).There());
    // The second print consumes the scripted accept and writes a PDF. Two dialogs were asked in
    // all.
    EXPECT_TRUE(PrintDocument(doc, options).ok);
    EXPECT_EQ(script.Asked().size(), 2u);
  }
  auto bytes = fs::ReadFile(printed);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->rfind("%PDF", 0), 0u);
}

}  // namespace
}  // namespace yj::report
