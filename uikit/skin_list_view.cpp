// SkinListView: creation, the operations on columns, rows and selection, and
// the message routine. Layout and painting: skin_list_view_paint.cpp.
#include "uikit/skin_list_view.h"

#include <cmath>

#include <algorithm>

#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"
#include "uikit/toolkit.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

// Both handlers capture this, so each bar's position change calls back into this list to recompute
// its offset.
SkinListView::SkinListView() {
  m_horizontalBar.SetChangeHandler([this](int position) { OnHorizontalScroll(position); });
  m_verticalBar.SetChangeHandler([this](int position) { OnVerticalScroll(position); });
}

// Empties the model, destroys both bars and zeroes the scroll and layout state. Create and
// WM_DESTROY use it, so a reopened list starts empty.
void SkinListView::ResetContent() {
  m_model.Clear();
  m_horizontalBar.Destroy();
  m_verticalBar.Destroy();
  ResetScrollState();
  m_headerHeight = 0;
  m_contentWidth = 0;
  m_releaseRow = 0;
}

// Unlike ResetContent, this keeps the header height, the content width and the columns. ClearRows
// relies on that.
void SkinListView::ResetScrollState() {
  m_horizontalOffset = 0;
  m_verticalOffset = 0;
  m_firstVisibleRow = 0;
  m_lastVisibleRow = 0;
  m_contentHeight = 0;
  m_horizontalBarNeeded = false;
  m_verticalBarNeeded = false;
}

int SkinListView::Create(win::Hwnd hwnd, int left, int top, int width, int height, const ListViewOptions& options) {
  // A list created again (the window reopened) starts empty.
  ResetContent();
  m_font = MakeControlFont(options.font);
  m_textEffect = options.textEffect;
  m_textColor = options.textColor;
  m_hotColor = options.hotColor;
  // Without its own colour, a selected row uses the hot colour.
  m_selectedColor = options.selectedColor.value_or(options.hotColor);
  m_alternateRowColor = options.alternateRowColor;
  m_backColor = options.backColor;
  // Every Create resets the selection mode, arrow-key choosing, grid lines and the hidden and
  // image-set values, discarding earlier SetStyle choices.
  m_model.SetSingleSelection(true);
  m_arrowKeysChoose = false;
  m_gridLines = 3;
  m_gridLineColor = ColorToArgb(Black, 70);
  m_borderStyle = options.borderStyle;
  m_contentHidden = false;
  m_headerHidden = false;
  m_headerImageSet = 0;
  m_rowImageSet = 0;
  RegisterControl(hwnd, RectF{float(left), float(top), float(width), float(height)}, ControlKind::ListView,
                  options.visible, true);
  // Without an explicit header colour, the header uses the window's theme colour at alpha 70.
  m_headerColor = options.headerColor ? *options.headerColor
                                      : ColorToArgb(ColorRef(GetWindowStateValue(WindowIndex(), WindowValue::ThemeColor)), 70);
  // The layout is computed before the first paint, so scroll state and visible rows exist when
  // Redraw runs.
  Layout();
  if (options.visible) Redraw();
  return Id();
}

void SkinListView::SetStyle(const ListViewStyle& style) {
  // Only the fields the style sets change; one Redraw covers them all.
  if (style.contentHidden) m_contentHidden = *style.contentHidden;
  if (style.headerHidden) m_headerHidden = *style.headerHidden;
  if (style.headerImageSet) m_headerImageSet = *style.headerImageSet;
  if (style.rowImageSet) m_rowImageSet = *style.rowImageSet;
  if (style.gridLines) m_gridLines = *style.gridLines;
  if (style.gridLineColor) m_gridLineColor = *style.gridLineColor;
  Redraw();
}

int SkinListView::InsertColumn(std::optional<int> position, std::string_view caption, int width, int alignment,
                               int imageIndex, bool imageOnRight) {
  const int result = m_model.InsertColumn(position, caption, width, alignment, imageIndex, imageOnRight);
  Redraw();
  return result;
}

void SkinListView::DeleteColumn(int column) {
  // The list repaints only when the model reports that a column was deleted.
  if (m_model.DeleteColumn(column)) Redraw();
}

int SkinListView::ColumnWidth(int column, std::optional<int> width) {
  ListColumn* c = m_model.Column(column);
  // An unknown column answers 0 and changes nothing. The other column accessors do the same,
  // answering an empty caption.
  if (!c) return 0;
  if (width) {
    c->width = *width;
    Redraw();
  }
  return c->width;
}

std::string SkinListView::ColumnCaption(int column, std::optional<std::string_view> caption) {
  ListColumn* c = m_model.Column(column);
  if (!c) return std::string();
  if (caption) {
    c->caption = std::string(*caption);
    Redraw();
  }
  return c->caption;
}

int SkinListView::ColumnImage(int column, std::optional<int> image) {
  ListColumn* c = m_model.Column(column);
  if (!c) return 0;
  if (image) {
    c->imageIndex = *image;
    Redraw();
  }
  return c->imageIndex;
}

int SkinListView::ColumnImageOnRight(int column, std::optional<bool> onRight) {
  ListColumn* c = m_model.Column(column);
  if (!c) return 0;
  // Unlike the other column setters, this one does not repaint; the change shows at the next
  // paint.
  if (onRight) c->imageOnRight = *onRight;
  return c->imageOnRight ? 1 : 0;
}

int SkinListView::InsertRow(std::optional<int> position, std::string_view firstText, Argb textColor, int imageIndex,
                            int data) {
  const int result = m_model.InsertRow(position, firstText, textColor, imageIndex, data);
  // A result of 0 means the model inserted nothing, so there is no repaint.
  if (result != 0) Redraw();
  return result;
}

int SkinListView::DeleteRow(int row) {
  if (!m_model.DeleteRow(row)) return 0;
  // Layout runs before Redraw, so the visible range and bars follow the reduced row count.
  Layout();
  Redraw();
  return 1;
}

void SkinListView::ClearRows() {
  // The columns stay; only the rows, the scroll state and both bars go.
  m_model.ClearRows();
  ResetScrollState();
  m_horizontalBar.Destroy();
  m_verticalBar.Destroy();
  Redraw();
}

std::string SkinListView::CellText(int row, int column, std::optional<std::string_view> text) {
  // The list repaints only when the model accepts the new text.
  if (text && m_model.SetCellText(row, column, *text)) Redraw();
  return m_model.CellText(row, column);
}

int SkinListView::CellImage(int row, int column, std::optional<int> image) {
  if (image && m_model.SetCellImage(row, column, *image)) Redraw();
  return m_model.CellImage(row, column);
}

int SkinListView::RowData(int row, std::optional<int> value) {
  ListRow* r = m_model.Row(row);
  if (!r) return 0;
  // Row data is not drawn, so setting it does not repaint.
  if (value) r->data = *value;
  return r->data;
}

int SkinListView::EnsureRowVisible(int row) {
  // Answers 0 for a row the model rejects and 1 otherwise, including when no scroll was needed.
  if (!m_model.IsValidRow(row)) return 0;
  Layout();
  // An m_lastVisibleRow of 0 means no visible range is known yet, so the scroll is always
  // recomputed.
  if (row >= m_firstVisibleRow && row <= m_lastVisibleRow && m_lastVisibleRow != 0) {
    // Wholly shown already?
    const auto rect = RowRect(row);
    if (rect && rect->top + rect->height <= m_rowsRect.top + m_rowsRect.height + 1e-7) return 1;
  }
  // With no row height there is nothing to scroll by.
  if (m_rowHeight <= 0) return 1;
  const int visibleRows = std::max(1, int(m_rowsRect.height) / m_rowHeight);
  // A row above the view, or no view yet, becomes the first row; a row below becomes the last.
  // E.g. a row height of 20 and a 100px area give 5 rows, so row 12 gives first = 8 and offset
  // (8-1)*20 = 140.
  int first = row < m_firstVisibleRow || m_firstVisibleRow == 0 ? row : row - visibleRows + 1;
  first = std::max(first, 1);
  m_verticalOffset = (first - 1) * m_rowHeight;
  ClampOffsets();
  if (m_verticalBar.Id() != 0) {
    // The bar's thumb is moved to match the new offset.
    m_verticalBar.Position(BarPositionFromOffset(m_verticalOffset, MaxVerticalOffset(), m_contentHeight));
  }
  Redraw();
  return 1;
}

int SkinListView::SelectedRow(std::optional<int> row) {
  if (row) {
    // Answers the model's current row after the change, which may differ from the row asked for.
    m_model.SelectRow(*row);
    Redraw();
  }
  return m_model.CurrentRow();
}

bool SkinListView::SingleSelect(std::optional<bool> single) {
  if (single) m_model.SetSingleSelection(*single);
  return m_model.SingleSelection();
}

int SkinListView::AddToSelection(int row) {
  if (!m_model.AddToSelection(row)) return 0;
  Redraw();
  return 1;
}

int SkinListView::RemoveFromSelection(int row) {
  if (!m_model.RemoveFromSelection(row)) return 0;
  Redraw();
  return 1;
}

int SkinListView::SetRowState(int row, std::optional<ListRowState> state) {
  if (!m_model.IsValidRow(row)) return 0;
  if (state) m_model.SetRowSelected(row, *state == ListRowState::Selected);
  Redraw();
  return 1;
}

int SkinListView::SelectionIndexOf(int row, int& position) const {
  // The position comes from the model whether or not the row is selected; the return value says
  // whether it is.
  position = m_model.SelectionIndexOf(row);
  return m_model.IsSelected(row) ? 1 : 0;
}

// Maps a bar position in 0..range onto 0..maxOffset, rounded: position 50 of range 200 with
// maxOffset 120 gives 30. A zero or negative range or maxOffset gives 0.
int SkinListView::OffsetFromBarPosition(int position, int range, int maxOffset) {
  if (range <= 0 || maxOffset <= 0) return 0;
  return int(std::lround(double(position) / range * maxOffset));
}

// The inverse mapping: offset 30 of maxOffset 120 with range 200 gives 50.
int SkinListView::BarPositionFromOffset(int offset, int maxOffset, int range) {
  if (range <= 0 || maxOffset <= 0) return 0;
  return int(std::lround(double(offset) / maxOffset * range));
}

void SkinListView::OnHorizontalScroll(int position) {
  // The horizontal bar's range is the content width; the vertical bar uses the content height.
  m_horizontalOffset = OffsetFromBarPosition(position, m_contentWidth, MaxHorizontalOffset());
  ClampOffsets();
  Redraw();
}

void SkinListView::OnVerticalScroll(int position) {
  m_verticalOffset = OffsetFromBarPosition(position, m_contentHeight, MaxVerticalOffset());
  ClampOffsets();
  Redraw();
}

void SkinListView::RepaintNow(const ControlMessage& message) {
  Paint(message.windowIndex, message.controlIndex, 1);
}

void SkinListView::CallRoutine(const RowRoutine& routine, int row) {
  if (!routine) return;
  // The routine is called through a copy, so the running function stays alive even if the routine
  // replaces the stored one.
  const RowRoutine call = routine;
  call(row);
}

void SkinListView::ArrowKey(int key) {
  // Arrow keys act only when that option is on, the content is shown, and the key is Up or Down.
  if (!m_arrowKeysChoose || m_contentHidden || (key != win::VK_UP && key != win::VK_DOWN)) return;
  const int current = m_model.CurrentRow();
  // With no current row, either key goes to row 1. A step past either end is handed to ChooseRow,
  // which ignores a row the model rejects.
  const int next = current == 0 ? 1 : current + (key == win::VK_UP ? -1 : 1);
  if (next != current) ChooseRow(next);
}

int SkinListView::SelectRowByText(std::string_view text) {
  // Empty text passes 0 to SelectedRow without searching.
  const int row = text.empty() ? 0 : m_model.FindRowByText(text, 1, true, 1, m_contentHidden);
  return SelectedRow(row);
}

// The text of the current row's first column, column 1.
std::string SkinListView::SelectedText() const { return m_model.CellText(m_model.CurrentRow(), 1); }

bool SkinListView::ChooseRow(int row) {
  if (!m_model.IsValidRow(row)) return false;
  // The order is select, scroll into view, then the click routine, so the routine sees the new
  // selection.
  SelectedRow(row);
  EnsureRowVisible(row);
  CallRoutine(m_rowClick, row);
  return true;
}

win::LRESULT SkinListView::HandleMessage(const ControlMessage& message) {
  // GetKeyState is negative while the key is down.
  const auto shiftHeld = [] { return win::GetKeyState(win::VK_SHIFT) < 0; };
  const auto ctrlHeld = [] { return win::GetKeyState(win::VK_CONTROL) < 0; };
  const win::Point point = win::PointFromLParam(message.lParam);
  switch (message.message) {
    case win::WM_DESTROY:
      ResetContent();
      return 0;
    case win::WM_PAINT:
      // A full paint clears the hover row first, so no row shows as hot until the next mouse move.
      m_model.SetHotRow(0);
      Paint(message.windowIndex, message.controlIndex, message.direct);
      return 0;
    case win::WM_MOUSEMOVE: {
      // The hover row does not change while the window holds the mouse for a press.
      if (HoldsMouse(message)) return 0;
      const int hit = HitTest(point.x, point.y);
      // The list repaints only when the row under the mouse changes.
      if (hit == m_model.HotRow()) return 0;
      m_model.SetHotRow(hit);
      RepaintNow(message);
      return 0;
    }
    case win::WM_LBUTTONDOWN: {
      const int hit = HitTest(point.x, point.y);
      // With the content hidden, no row takes the pressed look.
      m_model.SetPressedRow(m_contentHidden ? 0 : hit);
      // Cleared on every press, so a later activation uses only the row under the matching
      // release.
      m_releaseRow = 0;
      RepaintNow(message);
      return 0;
    }
    case win::WM_LBUTTONUP:
      // The release row is stored for ControlActivateMessage, which completes the click.
      m_releaseRow = HitTest(point.x, point.y);
      if (!IsPointInRectF(Rect(), point.x, point.y) && m_model.PressedRow() != 0) {
        // Released outside the list: no click follows, the pressed look goes.
        m_model.SetPressedRow(0);
        RepaintNow(message);
      }
      return 0;
    case win::WM_RBUTTONDOWN: {
      int row = 0;
      if (!m_contentHidden) {
        const ListViewModel::ClickResult result =
            m_model.Click(HitTest(point.x, point.y), shiftHeld(), ctrlHeld(), true);
        row = result.row;
        RepaintNow(message);
        if (!result.callRoutine) return 0;
      }
      CallRoutine(m_rowRightClick, row);
      return 0;
    }
    case win::WM_MOUSEWHEEL:
      // The wheel is forwarded to the vertical bar, which does the scrolling; without a bar it
      // does nothing.
      if (m_verticalBar.Id() != 0) {
        const int index = m_verticalBar.ControlIndex();
        SendControlMessage(message.windowIndex, index, message.window, win::WM_MOUSEWHEEL, message.wParam,
                           message.lParam, 0);
      }
      return 0;
    case ControlActivateMessage: {
      // A click ends a press the window holds for this list; Enter, Space and
      // mnemonics come without one and act on the current row.
      const bool byMouse = HoldsMouse(message);
      ListViewModel::ClickResult result;
      // With hidden content, the press look is cleared and the row routine is called with row 0.
      if (m_contentHidden) {
        m_model.SetPressedRow(0);
        result = ListViewModel::ClickResult{true, 0};
      } else if (byMouse) {
        result = m_model.Click(m_releaseRow, shiftHeld(), ctrlHeld(), false);
      } else {
        result = m_model.KeyboardActivate();
      }
      RepaintNow(message);
      if (result.callRoutine) CallRoutine(m_rowClick, result.row);
      return 0;
    }
    case win::WM_KEYDOWN:
      ArrowKey(static_cast<int>(message.wParam));
      return 0;
    case ControlHiddenMessage:
      // Both bars are hidden and shown together with the list.
      if (m_horizontalBar.Id() != 0) m_horizontalBar.Visible(0);
      if (m_verticalBar.Id() != 0) m_verticalBar.Visible(0);
      return 0;
    case ControlShownMessage:
      if (m_horizontalBar.Id() != 0) m_horizontalBar.Visible(1);
      if (m_verticalBar.Id() != 0) m_verticalBar.Visible(1);
      return 0;
    default:
      return 0;
  }
}

}  // namespace yj::uikit
