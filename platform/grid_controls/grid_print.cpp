// Printing the advanced grid (see grid_print.h).
#include "platform/grid_controls/grid_print.h"
#include "platform/grid_controls/grid_qt.h"

#include <QAction>
#include <QBuffer>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <memory>
#include <utility>

#include <algorithm>
#include <cmath>

#include "platform/draw/qt_bridge.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/fs/owned_folders.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"

namespace yj::grid {

namespace {

// There are 254 tenths of a millimetre in an inch, so 200 gives about 0.787 inch.
double TenthMmToInch(int v) { return v / 254.0; }

// Height of the title block (gap above, the title line, gap below) in
// device pixels; 0 without a title.
double TitleBlockDev(const PrintSettings& s, double dpi) {
  if (s.title.empty()) return 0;
  // The title line is 1.6 times the font size: 18 pt at 300 dpi gives 120 device pixels.
  // pageSetup[6] is the gap above and pageSetup[4] the gap below.
  const double line = s.titleFontSizePt / 72.0 * dpi * 1.6;
  return TenthMmToInch(s.pageSetup[6]) * dpi + line + TenthMmToInch(s.pageSetup[4]) * dpi;
}

double FooterDev(const PrintSettings& s, double dpi) { return TenthMmToInch(s.pageSetup[5]) * dpi; }

struct PageBox {
  double left, top, width, height, firstHeight, titleDev, footerDev, dpi;
};

// pageSetup[0..3] are the left, top, right and bottom margins. Example: A4 at 300 dpi is about
// 2480 wide, and margins of 200 each leave 2480 - 2 * 236.2 = 2007.6. Every size is kept at least
// 1.
PageBox MakeBox(const PrintSettings& s, double widthDev, double heightDev, double dpi) {
  PageBox b{};
  b.dpi = dpi;
  b.left = TenthMmToInch(s.pageSetup[0]) * dpi;
  b.top = TenthMmToInch(s.pageSetup[1]) * dpi;
  const double right = TenthMmToInch(s.pageSetup[2]) * dpi;
  const double bottom = TenthMmToInch(s.pageSetup[3]) * dpi;
  b.titleDev = TitleBlockDev(s, dpi);
  b.footerDev = FooterDev(s, dpi);
  b.width = std::max(1.0, widthDev - b.left - right);
  b.height = std::max(1.0, heightDev - b.top - bottom - b.footerDev);
  // Only the first page loses the title block; the others use the full height.
  b.firstHeight = std::max(1.0, b.height - b.titleDev);
  return b;
}

// Splits the indices first..last into runs whose sizes fit `room` (every
// run holds at least one index).
template <class Size>
std::vector<std::pair<int, int>> Runs(int first, int last, double room, double firstRoom,
                                      Size&& size) {
  std::vector<std::pair<int, int>> runs;
  int start = first;
  double used = 0;
  double limit = firstRoom;
  for (int i = first; i <= last; ++i) {
    const int s = size(i);
    // A run closes before index i only if it already holds something and i would overflow it, so
    // an index larger than the room still gets a run of its own. The first run is held to
    // firstRoom, the later ones to room.
    if (i > start && used + s > limit) {
      runs.emplace_back(start, i - 1);
      start = i;
      used = 0;
      limit = room;
    }
    used += s;
  }
  // An empty span (last < first) gives no runs.
  if (start <= last) runs.emplace_back(start, last);
  return runs;
}

}  // namespace

PageFrame MakePageFrame(const GridModel& m, double widthDev, double heightDev, double dpi) {
  const PrintSettings& s = m.Print();
  PageBox b = MakeBox(s, widthDev, heightDev, dpi);
  // Grid pixels are at 96 dpi, so at 300 dpi one grid pixel is 3.125 device pixels.
  const double pxToDev = dpi / 96.0;
  const double gridW = std::max(1, m.TotalWidth()) * pxToDev;
  const double gridH = std::max(1, m.TotalHeight()) * pxToDev;
  double scale = 1.0;
  // Fit mode 2 shrinks to the page width. Mode 3 shrinks to the first page's width and height. The
  // scale never exceeds 1, and other modes keep 1.
  if (s.fitMode == 2) scale = std::min(1.0, b.width / gridW);
  if (s.fitMode == 3) scale = std::min({1.0, b.width / gridW, b.firstHeight / gridH});
  PageFrame f;
  f.scale = scale;
  // The printable area is turned back into grid pixels at this scale: 2007.6 device pixels at 300
  // dpi and scale 1 is about 642.
  f.areaWidthPx = b.width / (pxToDev * scale);
  f.areaHeightPx = b.height / (pxToDev * scale);
  f.firstHeightPx = b.firstHeight / (pxToDev * scale);
  return f;
}

std::vector<PrintPage> Paginate(const GridModel& m, const PageFrame& frame) {
  const int fr = m.FixedRows(), fc = m.FixedColumns();
  // fixedW and fixedH are the total width of the fixed columns and height of the fixed rows, the x
  // and y where the scrollable part begins.
  const int fixedW = m.ColumnX(fc), fixedH = m.RowY(fr);
  const bool repeat = m.Print().repeatFixedRows != 0;
  auto width = [&](int c) { return m.ColumnWidth(c); };
  auto height = [&](int r) { return m.RowHeight(r); };
  std::vector<std::pair<int, int>> colRuns =
      Runs(fc, m.Columns() - 1, frame.areaWidthPx - fixedW, frame.areaWidthPx - fixedW, width);
  std::vector<std::pair<int, int>> rowRuns =
      Runs(fr, m.Rows() - 1, frame.areaHeightPx - (repeat ? fixedH : 0),
           frame.firstHeightPx - fixedH, height);
  // With nothing to scroll, an empty run still yields one page that carries the headings.
  if (colRuns.empty()) colRuns.emplace_back(fc, fc - 1);
  if (rowRuns.empty()) rowRuns.emplace_back(fr, fr - 1);
  std::vector<PrintPage> pages;
  // Row runs are the outer loop, so the pages go across the column runs first, then down.
  for (std::size_t ri = 0; ri < rowRuns.size(); ++ri) {
    for (const auto& [c0, c1] : colRuns) {
      PrintPage p;
      p.fixedRows = ri == 0 || repeat;
      p.title = ri == 0 && !m.Print().title.empty();
      // The body rows start under the fixed rows only on pages that show them, matching the fixed
      // band PaintPage puts at 0.
      const int rowsTop = p.fixedRows ? fixedH : 0;
      p.rows = RowBand(m, rowRuns[ri].first, rowRuns[ri].second, rowsTop);
      p.columns = ColumnBand(m, c0, c1, fixedW);
      pages.push_back(p);
    }
  }
  return pages;
}

int CountPrintPages(const GridModel& m, double widthDev, double heightDev, double dpi) {
  return static_cast<int>(Paginate(m, MakePageFrame(m, widthDev, heightDev, dpi)).size());
}

namespace {

// The pixel size is set again from the device's dpi, because GridFont assumes 96 dpi.
void PaintTitle(QPainter& p, const PrintSettings& s, const PageBox& b, double tableWidthDev) {
  QFont f = GridFont(s.titleFontName, s.titleFontSizePt, s.titleBold ? StyleBold : 0);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(s.titleFontSizePt / 72.0 * b.dpi))));
  p.setFont(f);
  p.setPen(Qt::black);
  // Over the table, and never narrower than the title itself (a table
  // narrower than its title would push a centred title's first characters
  // off the page's left edge).
  const QString title = draw::ToQString(s.title);
  // Measuring against p.device() gives the width at printer resolution, in the same units as
  // b.width.
  const double titleWidth = QFontMetricsF(f, p.device()).horizontalAdvance(title);
  const double width = std::min(b.width, std::max(tableWidthDev, titleWidth));
  const double top = b.top + TenthMmToInch(s.pageSetup[6]) * b.dpi;
  const double line = s.titleFontSizePt / 72.0 * b.dpi * 1.6;
  QRectF box(b.left, top, width, line);
  int flags = Qt::AlignVCenter | Qt::TextSingleLine;
  // titleAlign 1 is left, 3 is right, and anything else centres the title.
  flags |= s.titleAlign == 1 ? Qt::AlignLeft : s.titleAlign == 3 ? Qt::AlignRight : Qt::AlignHCenter;
  p.drawText(box, flags, title);
}

void PaintFooter(QPainter& p, const PageBox& b, double heightDev, int number, int count) {
  if (b.footerDev <= 0) return;
  QFont f = GridFont("宋体", 9, 0);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(9 / 72.0 * b.dpi))));
  p.setFont(f);
  p.setPen(Qt::black);
  const std::string text = "第 " + text::IntToText(number) + " 页 共 " + text::IntToText(count) + " 页";
  // The footer box lies under the page body, from b.top + b.height down through the footer height.
  QRectF box(b.left, b.top + b.height, b.width, b.footerDev);
  (void)heightDev;
  p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, draw::ToQString(text));
}

void PaintPage(QPainter& p, const GridModel& m, const PrintPage& page, const PageBox& b,
               const PageFrame& frame, double heightDev, int number, int count) {
  const PrintSettings& s = m.Print();
  // g turns grid pixels into device pixels at the fit scale: at 300 dpi and scale 0.8 it is 2.5.
  const double g = b.dpi / 96.0 * frame.scale;
  const int fr = m.FixedRows(), fc = m.FixedColumns();
  const int fixedW = m.ColumnX(fc);
  const double tableWidthDev = (fixedW + page.columns.extent) * g;
  if (page.title) PaintTitle(p, s, b, tableWidthDev);
  p.save();
  const double top = b.top + (page.title ? b.titleDev : 0);
  // After the translate and scale, bands are placed in grid pixels from the table's top-left
  // corner.
  p.translate(b.left, top);
  p.scale(g, g);
  std::vector<Band> rows;
  // The fixed row band sits at y 0 only on pages that show it, and the fixed column band on every
  // page.
  if (page.fixedRows && fr > 0) rows.push_back(RowBand(m, 0, fr - 1, 0));
  rows.push_back(page.rows);
  std::vector<Band> cols;
  if (fc > 0) cols.push_back(ColumnBand(m, 0, fc - 1, 0));
  cols.push_back(page.columns);
  PaintOptions o;
  // Print leaves out the cursor frame and the selection, and uses the print colour mode.
  o.showCursor = false;
  o.showSelection = false;
  o.colourMode = s.colourMode;
  PaintGridBands(p, m, rows, cols, o);
  // The table's outer left and top edges (cells draw their right and
  // bottom edges).
  if (m.Look().gridLines == 3) {
    const int w = fixedW + page.columns.extent;
    const int h = (page.fixedRows ? m.RowY(fr) : 0) + page.rows.extent;
    QColor line = s.colourMode == 3 ? QColor(Qt::black) : ToQColor(m.Look().gridLineColour);
    p.setPen(QPen(line, 1));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
  }
  p.restore();
  // The footer is painted after restore, in unscaled device coordinates.
  PaintFooter(p, b, heightDev, number, count);
}

}  // namespace

bool PrintGridOnto(const GridModel& m, QPagedPaintDevice& device, QPainter& painter) {
  // logicalDpiX serves for both axes.
  const double dpi = device.logicalDpiX();
  const double w = device.width(), h = device.height();
  const PageFrame frame = MakePageFrame(m, w, h, dpi);
  const std::vector<PrintPage> pages = Paginate(m, frame);
  if (pages.empty()) return false;
  const PageBox box = MakeBox(m.Print(), w, h, dpi);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Each page after the first starts with newPage.
    if (i > 0) device.newPage();
    PaintPage(painter, m, pages[i], box, frame, h, static_cast<int>(i + 1),
              static_cast<int>(pages.size()));
  }
  return true;
}

void SetUpPrinter(const GridModel& m, QPrinter& printer) {
  // With a full page and zero margins, the device's size is the whole sheet, and MakeBox applies
  // the margins from pageSetup itself.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                    m.Print().landscape ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
  printer.setDocName(draw::ToQString(m.Print().title));
}

bool SavePixmapPng(const QPixmap& pixmap, std::string_view path) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // The PNG is encoded into memory, and WriteMadeFile runs only if encoding succeeded.
  return pixmap.save(&buffer, "PNG") && draw::WriteMadeFile(path, buffer.data());
}

bool PrintGridToPdf(const GridModel& m, std::string_view path) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     m.Print().landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    writer.setTitle(draw::ToQString(m.Print().title));
    QPainter painter;
    // If begin fails, nothing is written to path.
    if (!painter.begin(&writer)) return false;
    const bool ok = PrintGridOnto(m, writer, painter);
    if (!painter.end() || !ok) return false;
  }
  return draw::WriteMadeFile(path, buffer.data());
}

// Qt's preview names its commands in English: they take the words of the
// report engine's preview, and a 关闭 at the end of the bar closes the
// preview as that one's does.
void UsePreviewWords(QPrintPreviewDialog& dialog) {
  // Only actions whose text matches an English entry exactly are renamed; the rest keep their
  // text.
  static const std::pair<const char*, const char*> words[] = {
      {"Next page", "下页"},         {"Previous page", "上页"},         {"First page", "首页"},
      {"Last page", "末页"},         {"Fit width", "整宽"},             {"Fit page", "整页"},
      {"Zoom in", "放大"},           {"Zoom out", "缩小"},              {"Portrait", "纵向"},
      {"Landscape", "横向"},         {"Show single page", "单页"},      {"Show facing pages", "双页"},
      {"Show overview of all pages", "全部页"}, {"Print", "打印"},      {"Page setup", "页面设置"},
  };
  QToolBar* last = nullptr;
  for (QToolBar* bar : dialog.findChildren<QToolBar*>()) {
    last = bar;
    const auto actions = bar->actions();
    for (QAction* a : actions) {
      for (const auto& [english, chinese] : words) {
        if (a->text() == QLatin1String(english)) {
          a->setText(draw::ToQString(chinese));
          a->setToolTip(draw::ToQString(chinese));
        }
      }
    }
  }
  // The 关闭 action goes on the last toolbar found. A dialog with no toolbars gets none.
  if (last == nullptr) return;
  last->addSeparator();
  QAction* close = last->addAction(draw::ToQString("关闭"));
  QObject::connect(close, &QAction::triggered, &dialog, [&dialog] { dialog.close(); });
}

void RunPreviewWindow(std::string_view title, bool printButton, QWidget* parent,
                      std::function<void(QPrinter&)> setUp,
                      std::function<void(QPrinter&, QPainter&)> paint) {
  win::Question question;
  question.kind = win::QuestionKind::ModalForm;
  question.title = std::string(title);
  if (win::BeginQuestion(question)) return;  // answered without a window
  // printer is shared with the paintRequested handler, so it lives as long as that connection
  // while the dialog uses printer.get().
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  setUp(*printer);
  QPointer<QPrintPreviewDialog> dialog = new QPrintPreviewDialog(printer.get(), parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(draw::ToQString(title));
  dialog->setWindowModality(Qt::ApplicationModal);
  // paintRequested fires both to render the preview and when the preview prints. A PDF target that
  // MayPrintToFile refuses is not painted.
  QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [paint, printer, dialog](QPrinter* p) {
    // The preview's 打印 to a file is judged as a save dialog's answer.
    if (!MayPrintToFile(*p, dialog)) return;
    (void)PaintPrintJob(*p, [&paint, p](QPainter& painter) {
      paint(*p, painter);
      return true;
    });
  });
  if (!printButton) {
    // The preview's own print and page-setup buttons go away.
    for (QToolBar* bar : dialog->findChildren<QToolBar*>()) {
      const auto actions = bar->actions();
      for (QAction* a : actions) {
        // The match is on lowercased English text: "print" without "preview", or "page setup".
        const QString name = a->text().toLower();
        if ((name.contains(QStringLiteral("print")) && !name.contains(QStringLiteral("preview"))) ||
            name.contains(QStringLiteral("page setup"))) {
          a->setVisible(false);
        }
      }
    }
  }
  UsePreviewWords(*dialog);
  // As large as the report engine's preview, so the whole bar shows (at Qt's
  // own size its last commands, 打印 and 关闭 among them, hide behind »).
  dialog->resize(900, 700);
  // RunModalLoop returns when the attached window's loop ends.
  const win::Hwnd window = win::AttachWidget(dialog, "YjPrintPreview");
  dialog->show();
  win::RunModalLoop(window);
  // With WA_DeleteOnClose, a closed dialog has already deleted itself and the QPointer is null, so
  // this delete does nothing. Otherwise it deletes the dialog.
  delete dialog.data();  // a loop that ended on its own leaves the window
  win::EndQuestion(win::Reply{win::DialogAccepted, {}, 0, {}});
}

bool AskPrintDialog(QPrinter& printer, QWidget* parent) {
  win::Question question;
  question.kind = win::QuestionKind::ModalForm;
  question.title = "打印";
  // An answer given without a window is accepted only if its code is DialogAccepted.
  if (auto reply = win::BeginQuestion(question)) return reply->code == win::DialogAccepted;
  QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  bool accepted = false;
  // accepted lives on this function's stack. That holds because the modal loop returns and the
  // dialog is deleted before the function returns.
  QObject::connect(dialog, &QDialog::accepted, dialog, [&accepted] { accepted = true; });
  const win::Hwnd window = win::AttachWidget(dialog, "YjPrintDialog");
  dialog->show();
  win::RunModalLoop(window);
  delete dialog.data();
  win::EndQuestion(win::Reply{accepted ? win::DialogAccepted : win::DialogCancelled, {}, 0, {}});
  return accepted;
}

std::string PrinterOutputFile(const QPrinter& printer) {
  // Only PDF output with a file name gives a target. A name that does not convert to a program
  // path gives an empty string.
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return {};
  text::GbkConversion path = fs::ProgramPath(std::filesystem::path(printer.outputFileName().toStdU16String()));
  return path.Converted() ? std::move(path.text) : std::string();
}

bool PaintPrintJob(QPrinter& printer, const std::function<bool(QPainter&)>& paint) {
  // Paper, or a printer that names no file (a preview paints so).
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const bool ok = paint(painter);
    return painter.end() && ok;
  }
  const QString named = printer.outputFileName();
  const std::string target = PrinterOutputFile(printer);
  fs::ScratchOutput scratch;
  if (target.empty() || scratch.Path().empty()) return false;
  // The PDF is painted into a scratch file, and afterwards the printer gets back the name it was
  // given.
  printer.setOutputFileName(NativeFileName(scratch.Path()));
  bool ok = false;
  {
    QPainter painter;
    if (painter.begin(&printer)) {
      ok = paint(painter);
      ok = painter.end() && ok;
    }
  }
  printer.setOutputFileName(named);
  // The scratch file replaces the target only when painting and ending both succeeded.
  return ok && scratch.MoveOver(target);
}

bool MayPrintToFile(const QPrinter& printer, QWidget* parent) {
  // Anything other than a PDF target, and any path with no refusal, may print.
  if (printer.outputFormat() != QPrinter::PdfFormat) return true;
  const std::string refusal =
      fs::OwnedNativeTargetRefusal(std::filesystem::path(printer.outputFileName().toStdU16String()));
  if (refusal.empty()) return true;
  win::Question question;
  question.kind = win::QuestionKind::MessageBox;
  question.owner = win::HandleOf(parent);
  question.title = "打印";
  question.text = refusal;
  question.icon = static_cast<int>(win::MB_ICONEXCLAMATION);
  question.closedCode = win::IDOK;
  // The message box is shown only when no answer was given without a window. Either way a refused
  // path returns false.
  if (!win::BeginQuestion(question)) {
    QMessageBox::warning(parent, draw::ToQString("打印"), draw::ToQString(refusal));
    win::EndQuestion(win::Reply{win::IDOK, {}, 0, {}});
  }
  return false;
}

void ShowGridPreview(const GridModel& m, QWidget* parent) {
  // Without a title, the preview is called 打印预览.
  const std::string title = m.Print().title.empty() ? std::string("打印预览") : m.Print().title;
  RunPreviewWindow(
      title, m.Print().previewShowsPrintButton, parent,
      [&m](QPrinter& p) { SetUpPrinter(m, p); },
      [&m](QPrinter& p, QPainter& painter) { PrintGridOnto(m, p, painter); });
}

}  // namespace yj::grid
