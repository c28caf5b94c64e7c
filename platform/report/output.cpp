// The outputs of a laid-out document: PDF files, PNG pictures of sheets and
// the platform printer.
#include <QtGui/QImage>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <cmath>

#include "platform/draw/qt_bridge.h"
#include "platform/fs/native_path.h"
#include "platform/report/qt_painting.h"
#include "platform/report/report_engine.h"
#include "platform/win/modal_seam.h"

namespace yj::report {

namespace {

constexpr int PdfDpi = 1200;

QString NativeFile(std::string_view path) {
  return QString::fromStdString(fs::NativePathUtf8(path));
}

// Paints every sheet on a device whose painter is open.
void PaintAll(const Document& doc, QPagedPaintDevice& device, QPainter& painter, double pxPerCm) {
  for (int sheet = 0; sheet < doc.SheetCount(); ++sheet) {
    if (sheet > 0) device.newPage();
    detail::PaintSheet(painter, doc, sheet, pxPerCm);
  }
}

}  // namespace

OutputResult ExportPdf(const Document& doc, std::string_view path) {
  if (doc.pages.empty()) return {false, "报表没有页"};
  QPdfWriter writer(NativeFile(path));
  writer.setResolution(PdfDpi);
  writer.setPageLayout(detail::PageLayoutOf(doc));
  writer.setTitle(yj::draw::ToQString(doc.title));
  writer.setCreator(QStringLiteral("yanji"));
  QPainter painter;
  if (!painter.begin(&writer)) return {false, "PDF 文件写不进：" + std::string(path)};
  PaintAll(doc, writer, painter, PdfDpi / 2.54);
  if (!painter.end()) return {false, "PDF 文件写不进：" + std::string(path)};
  return {true, {}};
}

OutputResult RenderSheetPng(const Document& doc, int sheet, std::string_view path, double dpi) {
  if (sheet < 0 || sheet >= doc.SheetCount()) return {false, "没有这一页"};
  const double pxPerCm = dpi / 2.54;
  QImage image(static_cast<int>(std::lround(doc.sheetWidthCm * pxPerCm)),
               static_cast<int>(std::lround(doc.sheetHeightCm * pxPerCm)), QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    detail::PaintSheet(painter, doc, sheet, pxPerCm);
  }
  if (!image.save(NativeFile(path), "PNG")) return {false, "图片写不进：" + std::string(path)};
  return {true, {}};
}

OutputResult PrintDocument(const Document& doc, const PrintOptions& options) {
  if (doc.pages.empty()) return {false, "报表没有页"};
  QPrinter printer(QPrinter::HighResolution);
  if (!options.printerName.empty()) printer.setPrinterName(yj::draw::ToQString(options.printerName));
  printer.setDocName(yj::draw::ToQString(doc.title));
  printer.setFullPage(true);
  printer.setPageLayout(detail::PageLayoutOf(doc));
  if (!options.outputPdfPath.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(NativeFile(options.outputPdfPath));
  }
  if (options.askUser) {
    win::Question question;
    question.kind = win::QuestionKind::ModalForm;
    question.title = "打印";
    if (auto reply = win::BeginQuestion(question)) {
      if (reply->code != win::DialogAccepted) return {false, {}};
    } else {
      QPrintDialog dialog(&printer);
      const bool accepted = dialog.exec() == QDialog::Accepted;
      win::Reply answer;
      answer.code = accepted ? win::DialogAccepted : win::DialogCancelled;
      win::EndQuestion(answer);
      if (!accepted) return {false, {}};
    }
  }
  QPainter painter;
  if (!painter.begin(&printer)) return {false, "打印机不能开始打印"};
  PaintAll(doc, printer, painter, printer.resolution() / 2.54);
  painter.end();
  return {true, {}};
}

}  // namespace yj::report
