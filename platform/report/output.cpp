// The outputs of a laid-out document: PDF files and PNG pictures of sheets
// (the platform printer is the viewer's: platform/report_viewer/print.h).
#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QPdfWriter>

#include <cmath>

#include "platform/draw/qt_bridge.h"
#include "platform/fs/fs.h"
#include "platform/report/qt_painting.h"
#include "platform/report/report_engine.h"

namespace yj::report {

namespace {

constexpr int PdfDpi = 1200;

}  // namespace

// A document with a non-empty refusal text is never exported; that text is returned as the failure
// message unchanged.
OutputResult ExportPdf(const Document& doc, std::string_view path) {
  if (!doc.refused.empty()) return {false, doc.refused};
  if (doc.pages.empty()) return {false, "报表没有页"};
  // The PDF is built in memory first, and the file is written only after painting has ended
  // without error.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(PdfDpi);
    writer.setPageLayout(detail::PageLayoutOf(doc));
    writer.setTitle(yj::draw::ToQString(doc.title));
    writer.setCreator(QStringLiteral("yanji"));
    QPainter painter;
    // Painting fails at begin or end when the writer cannot take it; both cases report the target
    // path, like a failed file write.
    if (!painter.begin(&writer)) return {false, "PDF 文件写不进：" + fs::ShownPath(path)};
    // PdfDpi / 2.54 converts dots per inch to dots per centimetre: 1200 / 2.54 ≈ 472.4 dots for
    // every centimetre of sheet.
    detail::PaintAllSheets(doc, writer, painter, PdfDpi / 2.54);
    if (!painter.end()) return {false, "PDF 文件写不进：" + fs::ShownPath(path)};
  }
  if (!yj::draw::WriteMadeFile(path, buffer.data())) return {false, "PDF 文件写不进：" + fs::ShownPath(path)};
  return {true, {}};
}

// The sheet index is checked against the document's sheet count first, so a bad index never
// reaches the painter.
OutputResult RenderSheetPng(const Document& doc, int sheet, std::string_view path, double dpi) {
  if (sheet < 0 || sheet >= doc.SheetCount()) return {false, "没有这一页"};
  const double pxPerCm = dpi / 2.54;
  // The image size in pixels is the sheet size in centimetres times pixels per centimetre,
  // rounded: an A4 width of 21 cm at 96 dpi gives 21 × 96 / 2.54 ≈ 793.7, so 794 pixels.
  QImage image(static_cast<int>(std::lround(doc.sheetWidthCm * pxPerCm)),
               static_cast<int>(std::lround(doc.sheetHeightCm * pxPerCm)), QImage::Format_ARGB32_Premultiplied);
  // The density is stored in dots per metre: 96 dpi / 0.0254 ≈ 3779.5, so 3780.
  image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
  // A new QImage's pixels are not initialised, so the sheet is filled white before painting.
  image.fill(Qt::white);
  {
    // The painter is closed at the end of this block, before the image is saved.
    QPainter painter(&image);
    detail::PaintSheet(painter, doc, sheet, pxPerCm);
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG") || !yj::draw::WriteMadeFile(path, buffer.data()))
    return {false, "图片写不进：" + fs::ShownPath(path)};
  return {true, {}};
}

}  // namespace yj::report
