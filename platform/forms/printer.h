// The printer component of the forms: what the current printer offers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace yj::grid {
class GridModel;
}

namespace yj::forms {

// Names of the paper sizes of the default printer, in the printer's order
// ("A4", "Letter" ...); empty when there is no printer.
std::vector<std::string> PrinterPaperNames();

// The printer control: one print job at a time on the default printer, or,
// when Start is given a PDF path (native text, GBK), on that file instead.
// Start opens the job, PrintGrid paints a grid's pages onto it (its print
// settings: paper, margins, fit, title), End finishes it. Each answers false
// when its step fails (no printer, the job could not start, nothing open,
// a PDF path inside a folder the program owns: platform/fs/owned_folders.h);
// a job still open when the control goes is ended.
class PrintJob {
 public:
  PrintJob();
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  bool Start(std::string_view pdfPath = {});
  bool PrintGrid(const grid::GridModel& grid);
  bool End();
  bool Running() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::forms
