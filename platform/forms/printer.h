// The printer component of the forms: what the current printer offers.
#pragma once

#include <string>
#include <vector>

namespace yj::forms {

// Names of the paper sizes of the default printer, in the printer's order
// ("A4", "Letter" ...); empty when there is no printer.
std::vector<std::string> PrinterPaperNames();
// The default printer's name; empty when there is none.
std::string DefaultPrinterName();

}  // namespace yj::forms
