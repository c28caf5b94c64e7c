// The platform printer and its dialog. See print.h.
#include "platform/report_viewer/print.h"

#include <functional>

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include "platform/draw/qt_bridge.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/fs/owned_folders.h"
#include "platform/grid_controls/grid_print.h"
#include "platform/report/qt_painting.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"

namespace yj::report {

OutputResult PrintDocument(const Document& doc, const PrintOptions& options) {
  if (!doc.refused.empty()) return {false, doc.refused};
  if (doc.pages.empty()) return {false, "报表没有页"};
  QPrinter printer(QPrinter::HighResolution);
  if (!options.printerName.empty()) printer.setPrinterName(yj::draw::ToQString(options.printerName));
  printer.setDocName(yj::draw::ToQString(doc.title));
  printer.setFullPage(true);
  printer.setPageLayout(detail::PageLayoutOf(doc));
  if (!options.outputPdfPath.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(fs::NativePathUtf8(options.outputPdfPath)));
  }
  if (options.askUser) {
    win::Question question;
    question.kind = win::QuestionKind::ModalForm;
    question.title = "打印";
    if (auto reply = win::BeginQuestion(question)) {
      if (reply->code != win::DialogAccepted) return {false, {}};
    } else {
      QPrintDialog dialog(&printer);
      // A scripted hand (ModalScript::Drive) works the real dialog.
      if (std::function<void(win::Hwnd)> action = win::TakeModalLoopAction()) {
        const win::Hwnd handle = win::AttachWidget(&dialog, "PrintDialog");
        QTimer::singleShot(0, &dialog, [action = std::move(action), handle] { action(handle); });
      }
      const bool accepted = dialog.exec() == QDialog::Accepted;
      win::Reply answer;
      answer.code = accepted ? win::DialogAccepted : win::DialogCancelled;
      win::EndQuestion(answer);
      if (!accepted) return {false, {}};
    }
    // The dialog chooses the printer, copies and pages, never the paper: the
    // sheets are laid out for the paper of the print settings, and a printer
    // chosen there (a file, 打印到文件) would otherwise take its own default
    // paper and cut or shift them.
    printer.setFullPage(true);
    printer.setPageLayout(detail::PageLayoutOf(doc));
  }
  // Printing to a file names a file to write, judged as a save dialog's.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    const std::string refusal =
        fs::OwnedNativeTargetRefusal(std::filesystem::path(printer.outputFileName().toStdU16String()));
    if (!refusal.empty()) return {false, refusal};
  }
  const bool printed = grid::PaintPrintJob(printer, [&doc, &printer](QPainter& painter) {
    detail::PaintAllSheets(doc, printer, painter, printer.resolution() / 2.54);
    return true;
  });
  if (!printed) {
    const std::string file = grid::PrinterOutputFile(printer);
    return {false, file.empty() ? std::string("打印机不能开始打印") : "PDF 文件写不进：" + fs::ShownPath(file)};
  }
  return {true, {}};
}

}  // namespace yj::report
