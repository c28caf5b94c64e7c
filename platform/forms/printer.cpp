// The default printer's paper names.
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrinterInfo>

#include "platform/forms/forms_internal.h"
#include "platform/forms/printer.h"

namespace yj::forms {

std::vector<std::string> PrinterPaperNames() {
  std::vector<std::string> names;
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (printer.isNull()) return names;
  for (const QPageSize& size : printer.supportedPageSizes()) names.push_back(detail::G(size.name()));
  return names;
}

std::string DefaultPrinterName() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  return printer.isNull() ? std::string() : detail::G(printer.printerName());
}

}  // namespace yj::forms
