// Printing the advanced grid: cutting it into pages and painting them onto
// a printer, a PDF writer or the preview. Inside the platform layer only.
//
// A page holds, within the margins of the print settings (tenths of a
// millimetre): on the first page (and the pages beside it when the columns
// need several) the printed title, then the fixed columns
// and a run of the other columns, the fixed rows (on every page when the
// settings repeat them) and a run of the other rows, and the page-number
// line at the bottom. Pages go across, then down. The fit mode scales the
// grid: 1 actual size (96 grid pixels to the inch), 2 to the page width,
// 3 so the whole grid fits one page; never larger than actual size.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid/grid_model.h"
#include "platform/grid_controls/grid_painter.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace yj::grid {

// A page in layout terms: the rows and columns it shows.
struct PrintPage {
  Band rows;         // the run of non-fixed rows (may be empty)
  Band columns;      // the run of non-fixed columns (may be empty)
  bool fixedRows = true;
  bool title = false;
};

// Device-independent frame of the page, in grid pixels at the chosen scale.
struct PageFrame {
  double scale = 1.0;         // grid pixel -> 1/96 inch
  double areaWidthPx = 0;     // printable width for the grid
  double areaHeightPx = 0;    // height on every page
  double firstHeightPx = 0;   // height on the first page (below the title)
};

// The frame for a paint area of widthDev x heightDev device pixels at `dpi`.
PageFrame MakePageFrame(const GridModel& m, double widthDev, double heightDev, double dpi);
std::vector<PrintPage> Paginate(const GridModel& m, const PageFrame& frame);

// Paints every page onto a device whose painter is open (a job already
// started, e.g. by the printer control): the device's paint area is the
// paper, the settings' margins lie inside it. New pages are started between
// pages, not before the first. False when there is nothing to print.
bool PrintGridOnto(const GridModel& m, QPagedPaintDevice& device, QPainter& painter);
int CountPrintPages(const GridModel& m, double widthDev, double heightDev, double dpi);

// A4 in the settings' orientation, no device margins.
void SetUpPrinter(const GridModel& m, QPrinter& printer);

// Writes every page into the PDF file `path` names, whole (a link at that
// name is replaced, never written through); false when it cannot be written.
bool PrintGridToPdf(const GridModel& m, std::string_view path);

// The preview window, modal, through the window system's modal seam (a test
// script may answer it without a window, or drive the window). `paint`
// paints every page onto the printer the preview hands it; the print button
// shows only when `printButton`.
void RunPreviewWindow(std::string_view title, bool printButton, QWidget* parent,
                      std::function<void(QPrinter&)> setUp,
                      std::function<void(QPrinter&, QPainter&)> paint);
void ShowGridPreview(const GridModel& m, QWidget* parent);

// The print dialog for `printer`, through the modal seam; true when the
// user (or the test script) chose to print.
bool AskPrintDialog(QPrinter& printer, QWidget* parent);
// False, after saying why, when the printer prints to a file (打印到文件)
// inside a folder the program owns (platform/fs/owned_folders.h), as the
// save dialog refuses it.
bool MayPrintToFile(const QPrinter& printer, QWidget* parent);

// Paints a whole print job onto `printer` with `paint`. A printer that
// prints to a file (PDF) is pointed at a scratch file for the job, which is
// then moved whole over the file named (fs::ScratchOutput): a link standing
// at that name is replaced, never written through onto the file it points
// at, and a job that failed leaves that file as it was. False when the
// painting or the file failed.
bool PaintPrintJob(QPrinter& printer, const std::function<bool(QPainter&)>& paint);
// The file a printer that prints to a file names, as a program path; empty
// when it prints to paper or GBK cannot hold its name.
std::string PrinterOutputFile(const QPrinter& printer);

}  // namespace yj::grid
