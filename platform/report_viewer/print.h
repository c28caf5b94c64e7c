// Printing a laid-out document on the platform printer, with the platform's
// print dialog asked through the modal seam (platform/win/modal_seam.h).
#pragma once

#include <string>

#include "platform/report/report_engine.h"

namespace yj::report {

struct PrintOptions {
  bool askUser = true;        // the platform's print dialog (through the modal seam)
  std::string printerName;    // empty: the default printer
  std::string outputPdfPath;  // set: the printer writes this PDF file instead
};
// Prints through the platform printer. A cancelled dialog gives ok = false
// with an empty error.
OutputResult PrintDocument(const Document& document, const PrintOptions& options = {});

}  // namespace yj::report
