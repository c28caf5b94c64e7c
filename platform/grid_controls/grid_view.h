// The on-screen view of the advanced grid: a scroll area that paints the
// model with fixed rows and columns frozen, and turns mouse and keys into
// model calls and notifications. Inside the platform layer only.
//
// The view keeps no content of its own: cursor, selection and cells live in
// the model. It holds only the interaction in progress (a column or row
// being resized, a selection being dragged, the cell being edited with its
// editor widget).
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_painter.h"

class QComboBox;
class QLineEdit;

namespace yj::grid {

class GridView : public QAbstractScrollArea {
 public:
  GridView(GridModel& model, GridEvents& events);
  GridModel& Model() { return m_model; }
  ~GridView() override;

  void OnModelChange(Change change);

  // Where a cell (its merged range) shows, in viewport coordinates; empty
  // when hidden or out of the grid.
  QRect CellBox(int row, int col) const;
  // The cell under a viewport point, or (-1, -1).
  std::pair<int, int> CellAt(QPoint pos) const;
  void ShowCell(int row, int col);
  void SetColumnFractions(std::vector<double> fractions);

  // Starts editing the cursor cell; `typed` replaces the text when given.
  bool BeginEdit(std::optional<QString> typed = std::nullopt);
  bool IsEditing() const { return m_editing; }
  // Puts text into the open editor as typing (`pasted` false, one character
  // at a time) or a paste would.
  void PutIntoEditor(const QString& text, bool pasted);
  // Ends the edit, storing its text when `commit`; false when the cell's
  // rule refused the text (said, the cell as it was).
  bool EndEdit(bool commit);
  // Takes the open edit for a command of the window: the text typed is
  // stored as EndEdit(true) stores it. A text the cell's rule refuses stays
  // in the open editor, which gets the keyboard back so the user can put it
  // right; the rule's message is said unless the editor's leaving just said
  // it for the same press. False then: the command must not run.
  bool TakeEditForCommand();

  // Paints the visible grid onto a painter (viewport coordinates).
  void PaintVisible(QPainter& p) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  int FixedWidth() const;
  int FixedHeight() const;
  int ScreenX(int col) const;
  int ScreenY(int row) const;
  void UpdateScrollBars();
  void ApplyFractions();
  std::vector<Band> RowBands() const;
  std::vector<Band> ColumnBands() const;
  // A resize handle under the point: column (kind 1) or row (kind 2).
  std::pair<int, int> ResizeHandleAt(QPoint pos) const;
  // Moves the cursor as the user does, with the notification.
  void UserMoveTo(int row, int col, bool extend);
  void MoveBy(int dRow, int dCol, bool extend);
  void ToggleCheck(int row, int col);
  // Stores `text` into the cell edited. A text the cell's field refuses is
  // said and the edit ends with the cell as it was, or, when `keepRefused`,
  // the editor stays open holding it. False when refused.
  bool Commit(const QString& text, bool chosen, bool keepRefused = false);
  // The text in the open editor, as an ended edit would store it.
  QString EditorText() const;
  // The cells one user's action writes (an edit ended, Delete, a paste, an
  // undo), each with the text it would take (`after`).
  struct CellChange {
    int row = -1, col = -1;
    std::string before, after;
  };
  // Whether the user may write the cell: it takes typing
  // (GridModel::TakesTyping) and, when `askWindow`, the window's beforeEdit
  // lets it (an edit asked when it began). A refusal is said: the grid's
  // own with `action` ("粘贴", "撤销"), the window's where it speaks.
  bool MayWrite(int row, int col, bool askWindow, std::string_view action);
  // The one way a user's action writes cells: beforeChange for every cell
  // that changes before any is written (one refusal refuses all), then per
  // cell the store, changed, newText (list columns) and, for a choice from a
  // list, itemChosen. Noted for Ctrl+Z when `noted`, with each cell's text as
  // the handlers left it. True when the cells were written.
  bool ApplyUserAction(std::vector<CellChange> cells, bool chosen, bool noted);
  // Ctrl+C, Ctrl+V and Ctrl+Z on the grid while no cell is edited, as a
  // spreadsheet does (grid_view_clipboard.cpp).
  void CopySelection() const;
  void PasteAtCursor();
  void UndoLastChange();
  bool EditorHasFocus() const;
  // Hides the editor and ends the edit state; see the .cpp for the focus.
  void CloseEditor();
  void PlaceEditor();

  GridModel& m_model;
  GridEvents& m_events;
  std::vector<double> m_fractions;

  // Interaction in progress.
  int m_resizeKind = 0;  // 0 none, 1 column, 2 row
  int m_resizeIndex = -1;
  int m_resizeOrigin = 0;
  int m_resizeStartSize = 0;
  bool m_dragSelecting = false;
  int m_extendRow = -1, m_extendCol = -1;  // the moving corner of a Shift selection

  bool m_editing = false;
  bool m_committing = false;
  bool m_forwardingKey = false;  // a key of the grid is being handed to the editor
  int m_editRow = -1, m_editCol = -1;
  QWidget* m_editor = nullptr;
  QPointer<QLineEdit> m_lineEdit;
  QPointer<QComboBox> m_combo;
  // Where the keyboard went when the editor's leaving said that the rule
  // refused its text (the editor kept open): a command of the window pressed
  // there in the same press does not say it twice.
  QPointer<QWidget> m_refusalSaidAt;

  // What Ctrl+Z takes back: the user's changes, one entry an action (an edit,
  // a Delete, a paste of a block). Any change the program makes to the grid
  // (a record loaded, rows laid out again) empties it, so an undo never
  // writes into another record than the one the change was made in.
  std::vector<std::vector<CellChange>> m_undo;
  int m_userChanging = 0;  // inside a user's change
};

}  // namespace yj::grid
