// The default printer's paper names, and the printer control.
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include "platform/grid_controls/grid_print.h"
#include "platform/grid_controls/grid_qt.h"

#include "platform/draw/qt_bridge.h"
#include "platform/forms/forms_internal.h"
#include "platform/forms/printer.h"
#include "platform/fs/fs.h"
#include "platform/fs/owned_folders.h"

namespace yj::forms {

std::vector<std::string> PrinterPaperNames() {
  std::vector<std::string> names;
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (printer.isNull()) return names;
  // A paper name GBK cannot hold is no name the program could store or
  // ask for again: it is not offered.
  for (const QPageSize& size : printer.supportedPageSizes()) {
    const text::GbkConversion name = draw::FromQStringReporting(size.name());
    if (name.Converted()) names.push_back(name.text);
  }
  return names;
}

struct PrintJob::Impl {
  std::unique_ptr<QPrinter> printer;
  QPainter painter;
  bool pagePrinted = false;
  // A job into a file prints into a scratch file, moved whole over the file
  // named when the job ends: a link at that name is replaced, never written
  // through.
  std::unique_ptr<fs::ScratchOutput> scratch;
  std::string target;
};

PrintJob::PrintJob() : m_impl(std::make_unique<Impl>()) {}
PrintJob::~PrintJob() { End(); }

bool PrintJob::Start(std::string_view pdfPath) {
  if (Running()) return false;
  if (pdfPath.empty() && QPrinterInfo::defaultPrinter().isNull()) return false;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // The file named is judged as a save dialog's answer.
  // A file whose place could not be told is refused as well.
  if (!pdfPath.empty() && !fs::IsOwnedByProgram(pdfPath).NotThere()) return false;
  m_impl->scratch.reset();
  m_impl->target.clear();
  if (!pdfPath.empty()) {
    auto scratch = std::make_unique<fs::ScratchOutput>();
    if (scratch->Path().empty()) return false;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(grid::NativeFileName(scratch->Path()));
    m_impl->scratch = std::move(scratch);
    m_impl->target = std::string(pdfPath);
  }
  m_impl->printer = std::move(printer);
  m_impl->pagePrinted = false;
  return true;
}

bool PrintJob::PrintGrid(const grid::GridModel& grid) {
  Impl& d = *m_impl;
  if (!d.printer) return false;
  if (!d.painter.isActive()) {
    // The job's paper follows the first grid printed onto it.
    grid::SetUpPrinter(grid, *d.printer);
    if (!d.painter.begin(d.printer.get())) return false;
  } else if (d.pagePrinted && !d.printer->newPage()) {
    return false;
  }
  const bool printed = grid::PrintGridOnto(grid, *d.printer, d.painter);
  d.pagePrinted = d.pagePrinted || printed;
  return printed;
}

bool PrintJob::End() {
  Impl& d = *m_impl;
  if (!d.printer) return false;
  const bool painted = d.painter.isActive();
  bool ended = !painted || d.painter.end();
  d.printer.reset();
  if (d.scratch && painted && ended) ended = d.scratch->MoveOver(d.target);
  d.scratch.reset();
  d.target.clear();
  return ended;
}

bool PrintJob::Running() const { return m_impl->printer != nullptr; }

}  // namespace yj::forms
