// The advanced grid control: model + view + file + printing (see grid.h).
#include "platform/grid_controls/grid.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QPixmap>
#include <QPrinter>
#include <QPainter>

#include "platform/fs/native_path.h"
#include "platform/grid_controls/grid_print.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/grid_view.h"

namespace yj::grid {

// The view holds a reference to these events, so the events must live as long as the view, which
// this struct and the destructor's order ensure.
struct Grid::Impl {
  GridEvents events;
  // Owned by the grid; a window that takes the widget as its child must let
  // the grid go first (members go before the window's children).
  QPointer<GridView> view;
};

// The view starts hidden and without a parent. The observer is set before the sizes below, so each
// of those changes already reaches the view.
Grid::Grid() : m_impl(std::make_unique<Impl>()) {
  m_impl->view = new GridView(*this, m_impl->events);
  m_impl->view->hide();
  SetObserver([this](Change c) { m_impl->view->OnModelChange(c); });
  SetColumns(2);
  SetRows(2);
  SetFixedRows(1);
  SetFixedColumns(1);
}

// The observer is cleared before the view goes, so a model change during teardown never calls a
// deleted view; if a parent window already deleted the widget, the QPointer is null and the delete
// does nothing.
Grid::~Grid() {
  SetObserver({});
  delete m_impl->view.data();
}

GridEvents& Grid::Events() { return m_impl->events; }

FileResult Grid::Save(std::string_view path) const { return SaveGridFile(Content(), path); }

// Reads into a separate content first, so a failed load leaves the grid's content untouched.
FileResult Grid::Load(std::string_view path) {
  GridContent content;
  FileResult r = LoadGridFile(path, content);
  if (r.ok) ReplaceContent(std::move(content));
  return r;
}

// Negative sizes are clamped to 0 before they reach the widget.
void Grid::SetGeometry(int x, int y, int width, int height) {
  m_impl->view->setGeometry(x, y, std::max(0, width), std::max(0, height));
}
int Grid::Left() const { return m_impl->view->x(); }
int Grid::Top() const { return m_impl->view->y(); }
int Grid::Width() const { return m_impl->view->width(); }
int Grid::Height() const { return m_impl->view->height(); }
int Grid::ClientWidth() const { return m_impl->view->viewport()->width(); }
int Grid::ClientHeight() const { return m_impl->view->viewport()->height(); }
void Grid::SetVisible(bool visible) { m_impl->view->setVisible(visible); }
bool Grid::IsVisible() const { return m_impl->view->isVisible(); }
void Grid::SetFocus() { m_impl->view->setFocus(Qt::OtherFocusReason); }
// Also true when a child of the view, such as the open in-cell editor, holds the focus.
bool Grid::HasFocus() const {
  QWidget* w = QApplication::focusWidget();
  return w && (w == m_impl->view.data() || m_impl->view->isAncestorOf(w));
}

// The view's box is in viewport coordinates; mapping adds the frame offset. An empty box gives an
// all-zero rect.
GridRect Grid::CellRectInGrid(int row, int col) const {
  QRect box = m_impl->view->CellBox(row, col);
  if (box.isEmpty()) return {};
  QPoint origin = m_impl->view->viewport()->mapTo(m_impl->view.data(), box.topLeft());
  return {origin.x(), origin.y(), box.width(), box.height()};
}

// A zero width marks a cell not shown, and it is returned unshifted so it stays all zero.
GridRect Grid::CellRect(int row, int col) const {
  GridRect r = CellRectInGrid(row, col);
  if (r.width == 0) return r;
  r.x += Left();
  r.y += Top();
  return r;
}

void Grid::SetColumnWidthFractions(std::vector<double> fractions) {
  m_impl->view->SetColumnFractions(std::move(fractions));
}

void Grid::ShowCell(int row, int col) { m_impl->view->ShowCell(row, col); }

bool Grid::BeginEdit() { return m_impl->view->BeginEdit(); }
bool Grid::IsEditing() const { return m_impl->view->IsEditing(); }
bool Grid::EndEdit(bool commit) { return m_impl->view->EndEdit(commit); }

// Portrait: 210 / 25.4 * 300 ≈ 2480 by 297 / 25.4 * 300 ≈ 3508 device pixels; landscape swaps
// them.
int Grid::PrintPageCount() const {
  // A4 at 300 dpi, as the PDF output lays it out.
  const double w = (Print().landscape ? 297 : 210) / 25.4 * 300;
  const double h = (Print().landscape ? 210 : 297) / 25.4 * 300;
  return CountPrintPages(*this, w, h, 300);
}

// Commits an open edit first, so the preview shows the typed text.
void Grid::PrintPreview() {
  EndEdit(true);
  ShowGridPreview(*this, m_impl->view->window());
}

// Order: commit the edit, apply the grid's print settings, optionally ask, then check the printer
// and any file output before painting.
bool Grid::PrintDirect() {
  EndEdit(true);
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(*this, printer);
  if (Print().showPrintDialog && !AskPrintDialog(printer, m_impl->view->window())) return false;
  if (!printer.isValid() || !MayPrintToFile(printer, m_impl->view->window())) return false;
  return PaintPrintJob(printer, [this, &printer](QPainter& painter) { return PrintGridOnto(*this, printer, painter); });
}

FileResult Grid::PrintToPdf(std::string_view path) const {
  if (!PrintGridToPdf(*this, path)) return {false, "无法写入PDF文件"};
  return {true, {}};
}

// Grabs the view widget as shown now, frame and scroll bars included.
bool Grid::RenderPng(std::string_view path) const { return SavePixmapPng(m_impl->view->grab(), path); }

QWidget* GridWidget(Grid& grid) { return grid.GetImpl().view.data(); }
GridView* GridViewOf(Grid& grid) { return grid.GetImpl().view.data(); }

}  // namespace yj::grid
