// The report viewer: a child window that a window embeds to show a report
// live, the way the system's query windows show ledgers and forms.
//
// Attach a report, Start it (the report's events run and its pages show),
// Refresh after the data changed, Stop to show nothing. The rows of the
// detail grid can be chosen with the mouse or the arrow keys (the current
// row, a record index counted from 0 in the order shown); a click on a column
// title sorts by that column (again: descending); Ctrl+F searches; the
// context menu previews, prints, exports (PDF, CSV) and chooses the printed
// columns. Everything the menu does is also a call here.
//
// The viewer's window is a child of the parent window and goes away with it;
// the object may outlive it (calls then do nothing) or end first (it destroys
// its window).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/report/layout.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_model.h"
#include "platform/report_viewer/print.h"
#include "platform/win/win_types.h"

namespace yj::report {

class ReportViewer {
 public:
  // A viewer at (x, y, width, height) in the parent's client area.
  ReportViewer(win::Hwnd parent, int x, int y, int width, int height);
  ~ReportViewer();
  ReportViewer(const ReportViewer&) = delete;
  ReportViewer& operator=(const ReportViewer&) = delete;

  win::Hwnd Window() const;
  // The name the window that embeds the viewer knows it by (as a form names
  // its controls: "花名册表格"), for FindReportViewer; "" until named.
  void SetName(std::string name);
  const std::string& Name() const;

  void Attach(std::shared_ptr<Report> report);
  const std::shared_ptr<Report>& AttachedReport() const;
  // Runs the report and shows it; the current row is none.
  void Start();
  // Runs it again, keeping the sort and, when it still exists, the current row.
  void Refresh();
  // Shows nothing (the report stays attached).
  void Stop();
  bool Running() const;
  // What the viewer shows (null when stopped).
  std::shared_ptr<const Document> ShownDocument() const;

  // Rows: the fetched records (filler records not counted).
  int RowCount() const;
  int CurrentRow() const;  // -1: none
  bool SetCurrentRow(int row);

  // The middle of a row on the viewer's sheet, in pixels of the sheet's
  // viewport where a press on it lands, the row scrolled into view first;
  // nullopt when the row is not laid out. For tests that press a row as a
  // person does.
  std::optional<std::pair<int, int>> RowPoint(int row);

  std::function<void(int row)> onCurrentRowChanged;
  std::function<void(int row)> onRowDoubleClicked;
  // What an output of the context menu takes, as the window that embeds the
  // viewer answers it (mayOutput).
  struct OutputChoice {
    bool refused = false;             // nothing is output: the window said why
    std::shared_ptr<Report> instead;  // output in place of the sheet shown; null: the sheet shown
  };
  // Asked before each output of the context menu (打印预览, 打印, 导出PDF,
  // 导出CSV), before a file is named, so that the window's question or
  // refusal comes first and the menu prints no more than the window's own
  // print command does: refused outputs nothing; a report `instead` (the
  // window's record as stored, where the sheet shows work over it) is run
  // and the output chosen is made of it, the sheet staying as shown. Unset:
  // every output takes the sheet shown.
  std::function<OutputChoice()> mayOutput;

  // Sorts by a column (by name) as a click on its title does: ascending, and
  // descending when it already sorts ascending by it. The current row stays
  // on the record it showed (no row change is told). False for an unknown
  // column or one without a field.
  bool SortByColumn(std::string_view columnName);
  std::optional<SortOrder> CurrentSort() const;

  // The next row after `fromRow` (wrapping) whose shown cells contain the
  // text (ASCII letters in any case); it becomes the current row. -1: none.
  int Find(std::string_view text, int fromRow = -1);
  // The shown text of a cell (row, column name).
  std::string CellText(int row, std::string_view columnName) const;

  // The printed columns: names in order, and whether each prints.
  std::vector<std::string> ColumnNames() const;
  bool ColumnVisible(std::string_view columnName) const;
  bool SetColumnVisible(std::string_view columnName, bool visible);

  // Moves a column to the place of another (dragging a title onto another
  // title does it): before it when moving left, after it when moving right.
  // False for an unknown name.
  bool MoveColumn(std::string_view columnName, std::string_view placeOf);
  // Detail rows per page (0: as many as fit), as the menu's 每页行数 sets it.
  void SetRowsPerPage(int rows);
  int RowsPerPage() const;
  OutputResult ExportPdf(std::string_view path) const;
  // The shown rows as comma-separated values in GBK: the titles, then the rows.
  OutputResult ExportCsv(std::string_view path) const;
  // The non-modal print preview of what the viewer shows.
  win::Hwnd PrintPreview() const;
  OutputResult Print(const PrintOptions& options = {}) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

// The viewer named `name` shown inside the window `window` (its own window a
// child of it, however deep); nullptr when none is.
ReportViewer* FindReportViewer(win::Hwnd window, std::string_view name);

}  // namespace yj::report
