// Inside platform/report only: painting laid-out sheets with QPainter, and the
// Qt page layout of a document.
#pragma once

#include <QtGui/QFont>
#include <QtGui/QPageLayout>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>

#include "platform/report/layout.h"

namespace yj::report::detail {

// Paints one sheet with its top-left paper corner at the painter's origin,
// `pxPerCm` device pixels to the centimetre. Rows whose record is
// `highlightRecord` get a selection background.
void PaintSheet(QPainter& painter, const Document& document, int sheet, double pxPerCm, int highlightRecord = -1);
// The QFont of a laid font at a scale (points follow the device's dpi).
QFont QtFontOf(const DrawFont& font, double pxPerCm, double deviceDpi);
// The paper of the document, no margins (the layout keeps its own).
QPageLayout PageLayoutOf(const Document& document);
// Paints every sheet on a paged device whose painter is open, one a page.
void PaintAllSheets(const Document& document, QPagedPaintDevice& device, QPainter& painter, double pxPerCm);

}  // namespace yj::report::detail
