// The on-screen view of the registration card, its painting and its
// printing. Inside the platform layer only.
//
// Painting is one routine for screen and paper: cells at pixel boxes worked
// out from cumulative data-source units (so rounding never drifts across a
// row), input-mark cells tinted on screen, ruled edges in black, pictures fitted into
// their cells. The view holds only the interaction in progress (the editor).
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

#include "platform/grid_controls/card.h"
#include "platform/text/field_kind.h"

class QLineEdit;
class QPagedPaintDevice;
class QPainter;

namespace yj::edit {
class TypedTextValidator;
}

namespace yj::grid {

// x of each column's left edge (columns + 1 entries, index 0 = column 1) at
// `pxPerUnit` pixels per data-source unit; y of each row likewise.
std::vector<int> CardColumnEdges(const CardModel& m, double pxPerUnit);
std::vector<int> CardRowEdges(const CardModel& m, double pxPerUnit);

// Paints rows first..last of the card with its top-left at (0, 0) of the
// painter, row `first` at y 0. On screen the input-mark tint and the current
// cell show; on paper neither does.
// `fields` gives the field a cell is bound to where the card knows it: a
// cell of a number field shows a figure (marks when too narrow), a cell of
// another named field a text (an account number is cut as text, never
// shown as marks). A cell whose field has no caption holds a text no field
// stores (a caption of the card, a cell of the design): nothing tells its
// kind, so the look of its text decides, as on paper, where no field is
// known, and a figure typed there is drawn whole or as the marks.
using CardCellFields = std::function<std::optional<text::FieldKind>(int row, int col)>;
void PaintCard(QPainter& p, const CardModel& m, double pxPerUnit, int firstRow, int lastRow, bool onScreen,
               const CardCellFields& fields = {});

bool PrintCardOnto(const CardModel& m, QPagedPaintDevice& device, QPainter& painter);
int CountCardPages(const CardModel& m, double widthDev, double heightDev, double dpi);

class CardView : public QAbstractScrollArea {
 public:
  CardView(CardModel& model, CardEvents& events);
  CardModel& Model() { return m_model; }

  void OnModelChange(bool layout);
  QRect CellBox(int row, int col) const;  // viewport coordinates
  std::pair<int, int> CellAt(QPoint pos) const;
  bool BeginEdit(const QString* typed = nullptr);
  bool IsEditing() const { return m_editing; }
  void EndEdit(bool commit);
  QString EditorText() const;
  // The fields the cells edit (editors.h).
  void SetEditorFields(std::function<std::optional<text::FieldKind>(int row, int col)> fields) {
    m_editorFields = std::move(fields);
  }
  // The field the cell edits; nullopt when none is stated.
  std::optional<text::FieldKind> CellField(int row, int col) const {
    return m_editorFields ? m_editorFields(row, col) : std::nullopt;
  }
  // Puts text into the open editor: typed one character at a time, or pasted whole.
  void PutIntoEditor(const QString& text, bool pasted);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  double PxPerUnit() const;
  void UpdateScrollBars();
  void UserMoveTo(int row, int col);
  void MoveBy(int dRow, int dCol);
  // Tab and Shift+Tab: to the next or previous cell that takes typing.
  void MoveToEditable(bool forward);
  // Starts the editor on a text cell, or asks for a picture on a picture
  // cell; false when the current cell takes neither.
  bool Activate();
  void PlaceEditor();
  // Closes the editor, storing its text when `commit`; no command.
  void CloseEditor(bool commit);
  void FireCommand();

  CardModel& m_model;
  CardEvents& m_events;
  bool m_editing = false;
  int m_editRow = 0, m_editCol = 0;
  bool m_dragSelecting = false;
  QPointer<QLineEdit> m_editor;
  edit::TypedTextValidator* m_validator = nullptr;  // owned by the editor
  std::function<std::optional<text::FieldKind>(int row, int col)> m_editorFields;
};

}  // namespace yj::grid
