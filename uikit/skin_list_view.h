// SkinListView: the window-less report list (ControlKind 8): a header of
// column captions above rows of texts, with a horizontal and a vertical
// scroll bar of its own that appear while the content outgrows the control.
// Rows are selected one at a time, or several with Shift and Ctrl when
// single selection is off. A click selects on release and calls the row
// click routine; a right press calls the right-click routine with the row
// under the pointer and moves nothing (the selection and the current row
// stay: a window's left-click routine is its one load path); Enter, Space
// or a mnemonic report the current row. The data and the
// selection rules are ListViewModel's (list_view_model.h); this class lays
// the list out, paints it and turns the window's messages into the model.
//
// Invariants:
// - Creating the list again starts it empty (no column or row survives from
//   an earlier window); the window going away empties it too.
// - The scroll offsets stay within the content: after rows are deleted or
//   cleared the view never starts past the last row.
// - Layout (header height, row height, visible rows, the bars) is computed
//   before each full paint, so a paint never uses an older geometry.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uikit/colors.h"
#include "uikit/control_support.h"
#include "uikit/list_view_model.h"
#include "uikit/skin_control.h"
#include "uikit/skin_scroll_bar.h"

namespace yj::uikit {

struct ListViewOptions {
  Argb textColor = 0xD2000000;
  Argb backColor = 0;          // fill of the rows area; 0 none
  Argb alternateRowColor = 0;  // fill of every second row position; 0 none (then row lines are drawn)
  std::optional<Argb> headerColor;  // omitted: the window's theme colour at alpha 70
  Argb hotColor = 0x50FFFFFF;
  std::optional<Argb> selectedColor;  // omitted: the hot colour
  FontArgs font;
  int textEffect = 0;
  std::uint32_t borderStyle = 1;  // DrawStyledBorder style, 0 none
  bool visible = true;
};

// Each given value replaces the list's; then the list repaints.
struct ListViewStyle {
  std::optional<bool> contentHidden;  // no header, no cells, clicks select nothing
  std::optional<bool> headerHidden;
  std::optional<int> headerImageSet;
  std::optional<int> rowImageSet;
  std::optional<int> gridLines;  // 1 lines between rows, 2 between columns
  std::optional<Argb> gridLineColor;
};

class SkinListView : public SkinControl {
 public:
  using RowRoutine = std::function<void(int row)>;

  SkinListView();

  int Create(win::Hwnd hwnd, int left, int top, int width, int height, const ListViewOptions& options = {});
  void SetStyle(const ListViewStyle& style);

  // ---- Columns ----
  int InsertColumn(std::optional<int> position, std::string_view caption, int width = 50, int alignment = 0,
                   int imageIndex = 0, bool imageOnRight = false);
  void DeleteColumn(int column);
  int ColumnCount() const { return m_model.ColumnCount(); }
  int ColumnWidth(int column, std::optional<int> width = std::nullopt);
  std::string ColumnCaption(int column, std::optional<std::string_view> caption = std::nullopt);
  int ColumnImage(int column, std::optional<int> image = std::nullopt);
  int ColumnImageOnRight(int column, std::optional<bool> onRight = std::nullopt);

  // ---- Rows ----
  int InsertRow(std::optional<int> position, std::string_view firstText, Argb textColor = 0, int imageIndex = 0,
                int data = 0);
  int DeleteRow(int row);
  void ClearRows();
  int RowCount() const { return m_model.RowCount(); }
  std::string CellText(int row, int column, std::optional<std::string_view> text = std::nullopt);
  int CellImage(int row, int column, std::optional<int> image = std::nullopt);
  int RowData(int row, std::optional<int> value = std::nullopt);
  int FindRowByData(int startRow, int value) const { return m_model.FindRowByData(startRow, value); }
  int FindRowByText(std::string_view text, int startRow = 1, bool whole = true, int column = 1) const {
    return m_model.FindRowByText(text, startRow, whole, column, m_contentHidden);
  }
  // Scrolls so that the row is shown; 0 for a row that does not exist.
  int EnsureRowVisible(int row);
  bool IsValidCell(std::optional<int> row = std::nullopt, std::optional<int> column = std::nullopt) const {
    return m_model.IsValidCell(row, column);
  }

  // ---- Selection ----
  // A given row becomes the current row and the whole selection (a number
  // that is not a row clears both). Answers the current row.
  int SelectedRow(std::optional<int> row = std::nullopt);
  bool SingleSelect(std::optional<bool> single = std::nullopt);
  int AddToSelection(int row);
  int RemoveFromSelection(int row);
  std::vector<int> SelectedRows() const { return m_model.Selection(); }
  int SelectedRowCount() const { return int(m_model.Selection().size()); }
  int RowState(int row) const { return m_model.IsSelected(row) ? 1 : 0; }
  int SetRowState(int row, std::optional<ListRowState> state = std::nullopt);
  int SelectionIndexOf(int row, int& position) const;
  // Puts the highlight back on the first row whose first column reads
  // `text` (none for "" or a text no row holds), as a window does after its
  // load path refused a row; no routine is called. Answers the row.
  int SelectRowByText(std::string_view text);
  // The first column of the selected row; "" with none.
  std::string SelectedText() const;
  void SetRowClickHandler(RowRoutine routine) { m_rowClick = std::move(routine); }
  // Chooses `row` as a click or an arrow key does: selects it, scrolls it
  // into view and runs the row-click routine; false for a row the list
  // does not have.
  bool ChooseRow(int row);
  // Hears a right press with the row under the pointer (0: none); the
  // selection is left as it was.
  void SetRowRightClickHandler(RowRoutine routine) { m_rowRightClick = std::move(routine); }
  // With the switch on, Up and Down in the focused list make the row above
  // or below the current one (the first with none) the current row and the
  // selection, bring it into view and call the row click routine with it,
  // as a platform list box reports a choice made by the arrows. Off at
  // creation.
  void SetArrowKeysChoose(bool on) { m_arrowKeysChoose = on; }

  // ---- Layout, for callers and tests ----
  int HeaderHeight() const { return m_headerHeight; }
  int RowHeight() const { return m_rowHeight; }
  int FirstVisibleRow() const { return m_firstVisibleRow; }
  int LastVisibleRow() const { return m_lastVisibleRow; }
  int VerticalOffset() const { return m_verticalOffset; }
  int HorizontalOffset() const { return m_horizontalOffset; }
  RectF RowsRect() const { return m_rowsRect; }
  // The row at a point of the window (0: none).
  int HitTest(int x, int y) const;
  // The window rectangle of a visible row.
  std::optional<RectF> RowRect(int row) const;
  const SkinScrollBar& HorizontalBar() const { return m_horizontalBar; }
  const SkinScrollBar& VerticalBar() const { return m_verticalBar; }
  SkinScrollBar& VerticalBar() { return m_verticalBar; }
  const ListViewModel& Model() const { return m_model; }

  // The change routines of the bars.
  void OnHorizontalScroll(int position);
  void OnVerticalScroll(int position);

  // A bar's position (0..range, the content length) and the list's offset
  // (0..maxOffset) map onto each other to the nearest pixel, exactly at both
  // ends. A bar whose position already maps to the list's offset keeps it,
  // so a wheel notch or a drag reads back as it was made.
  static int OffsetFromBarPosition(int position, int range, int maxOffset);
  static int BarPositionFromOffset(int offset, int maxOffset, int range);

  win::LRESULT HandleMessage(const ControlMessage& message) override;

 private:
  // skin_list_view_paint.cpp
  void Layout();
  void Paint(int windowIndex, int controlIndex, int direct);
  void LayoutScrollBars(int windowIndex, int controlIndex);
  void ClampOffsets();
  int MaxVerticalOffset() const;
  int MaxHorizontalOffset() const;

  void ResetContent();
  // Scrolled to the start with no rows in view and no bar needed; the bars
  // themselves are left to the caller.
  void ResetScrollState();
  void RepaintNow(const ControlMessage& message);
  void CallRoutine(const RowRoutine& routine, int row);
  void ArrowKey(int key);

  ListViewModel m_model;
  // Look
  std::uint32_t m_borderStyle = 1;
  Argb m_backColor = 0;
  draw::Font m_font;
  int m_textEffect = 0;
  bool m_contentHidden = false;
  bool m_headerHidden = false;
  int m_headerImageSet = 0;
  int m_rowImageSet = 0;
  int m_gridLines = 3;
  Argb m_hotColor = 0x50FFFFFF;
  Argb m_selectedColor = 0x50FFFFFF;
  Argb m_textColor = 0xD2000000;
  Argb m_headerColor = 0;
  Argb m_alternateRowColor = 0;
  Argb m_gridLineColor = 0x46000000;
  // Layout
  RectF m_rowsRect;
  int m_contentWidth = 0;
  int m_headerHeight = 0;
  int m_contentHeight = 0;
  int m_rowHeight = 17;
  int m_firstVisibleRow = 0;
  int m_lastVisibleRow = 0;
  bool m_horizontalBarNeeded = false;
  bool m_verticalBarNeeded = false;
  int m_horizontalOffset = 0;
  int m_verticalOffset = 0;
  SkinScrollBar m_horizontalBar;
  SkinScrollBar m_verticalBar;
  // Input
  int m_releaseRow = 0;
  RowRoutine m_rowClick;
  RowRoutine m_rowRightClick;
  bool m_arrowKeysChoose = false;
};

}  // namespace yj::uikit
