// The on-screen view of the advanced grid (see grid_view.h).
#include "platform/grid_controls/grid_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "platform/draw/qt_bridge.h"
#include "platform/edit/typed_text_validator.h"
#include "platform/win/combo_list_rows.h"

namespace yj::grid {

namespace {
constexpr int HandleSlackPx = 3;
}

GridView::GridView(GridModel& model, GridEvents& events) : m_model(model), m_events(events) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
}

GridView::~GridView() = default;

void GridView::OnModelChange(Change change) {
  // A change the program made (not inside the user's own change and what its
  // handlers do): what Ctrl+Z would take back may belong to another record.
  if (change != Change::Cursor && m_userChanging == 0) m_undo.clear();
  if (change == Change::Layout) {
    if (m_editing && !m_committing) EndEdit(false);
    UpdateScrollBars();
  }
  if (change == Change::Cursor && m_model.CursorRow() >= 0) {
    ShowCell(m_model.CursorRow(), m_model.CursorColumn());
  }
  if (m_editing) PlaceEditor();
  viewport()->update();
}

int GridView::FixedWidth() const { return m_model.ColumnX(m_model.FixedColumns()); }
int GridView::FixedHeight() const { return m_model.RowY(m_model.FixedRows()); }

int GridView::ScreenX(int col) const {
  int x = m_model.ColumnX(col);
  return col < m_model.FixedColumns() ? x : x - horizontalScrollBar()->value();
}

int GridView::ScreenY(int row) const {
  int y = m_model.RowY(row);
  return row < m_model.FixedRows() ? y : y - verticalScrollBar()->value();
}

void GridView::UpdateScrollBars() {
  const QSize vp = viewport()->size();
  const int fw = FixedWidth(), fh = FixedHeight();
  horizontalScrollBar()->setRange(0, std::max(0, m_model.TotalWidth() - vp.width()));
  horizontalScrollBar()->setPageStep(std::max(1, vp.width() - fw));
  verticalScrollBar()->setRange(0, std::max(0, m_model.TotalHeight() - vp.height()));
  verticalScrollBar()->setPageStep(std::max(1, vp.height() - fh));
}

void GridView::SetColumnFractions(std::vector<double> fractions) {
  m_fractions = std::move(fractions);
  ApplyFractions();
}

void GridView::ApplyFractions() {
  if (m_fractions.empty()) return;
  const int w = viewport()->width();
  for (int c = 0; c < static_cast<int>(m_fractions.size()) && c < m_model.Columns(); ++c) {
    m_model.SetColumnWidth(c, static_cast<int>(m_fractions[c] * w));
  }
}

QRect GridView::CellBox(int row, int col) const {
  if (!m_model.IsCell(row, col)) return {};
  CellRange a = m_model.MergeAt(row, col);
  int w = 0, h = 0;
  for (int c = a.left; c <= a.right; ++c) w += m_model.ColumnWidth(c);
  for (int r = a.top; r <= a.bottom; ++r) h += m_model.RowHeight(r);
  if (w <= 0 || h <= 0) return {};
  return QRect(ScreenX(a.left), ScreenY(a.top), w, h);
}

std::pair<int, int> GridView::CellAt(QPoint pos) const {
  const int fw = FixedWidth(), fh = FixedHeight();
  auto find = [](int v, int first, int last, auto&& size, int origin) {
    int x = origin;
    for (int i = first; i <= last; ++i) {
      int s = size(i);
      if (s > 0 && v >= x && v < x + s) return i;
      x += s;
    }
    return -1;
  };
  auto width = [&](int c) { return m_model.ColumnWidth(c); };
  auto height = [&](int r) { return m_model.RowHeight(r); };
  int col = pos.x() < fw
                ? find(pos.x(), 0, m_model.FixedColumns() - 1, width, 0)
                : find(pos.x() + horizontalScrollBar()->value(), m_model.FixedColumns(),
                       m_model.Columns() - 1, width, fw);
  int row = pos.y() < fh
                ? find(pos.y(), 0, m_model.FixedRows() - 1, height, 0)
                : find(pos.y() + verticalScrollBar()->value(), m_model.FixedRows(),
                       m_model.Rows() - 1, height, fh);
  if (row < 0 || col < 0) return {-1, -1};
  return {row, col};
}

void GridView::ShowCell(int row, int col) {
  if (!m_model.IsCell(row, col)) return;
  const QSize vp = viewport()->size();
  if (row >= m_model.FixedRows()) {
    const int top = m_model.RowY(row) - FixedHeight();
    const int bottom = m_model.RowY(row) + m_model.RowHeight(row);
    QScrollBar* v = verticalScrollBar();
    if (top < v->value()) v->setValue(top);
    else if (bottom - v->value() > vp.height()) v->setValue(bottom - vp.height());
  }
  if (col >= m_model.FixedColumns()) {
    const int left = m_model.ColumnX(col) - FixedWidth();
    const int right = m_model.ColumnX(col) + m_model.ColumnWidth(col);
    QScrollBar* h = horizontalScrollBar();
    if (left < h->value()) h->setValue(left);
    else if (right - h->value() > vp.width()) h->setValue(right - vp.width());
  }
}

std::vector<Band> GridView::RowBands() const {
  const int fh = FixedHeight();
  const int sy = verticalScrollBar()->value();
  const int vh = viewport()->height();
  std::vector<Band> bands;
  // The scrolled rows first, clipped below the fixed rows.
  int y = fh - sy;
  int r = m_model.FixedRows();
  for (; r < m_model.Rows() && y + m_model.RowHeight(r) <= fh; ++r) y += m_model.RowHeight(r);
  int first = r;
  for (; r < m_model.Rows() && y < vh; ++r) y += m_model.RowHeight(r);
  if (r > first) {
    Band b = RowBand(m_model, first, r - 1, ScreenY(first));
    b.clipFrom = fh;
    bands.push_back(b);
  }
  if (m_model.FixedRows() > 0) bands.push_back(RowBand(m_model, 0, m_model.FixedRows() - 1, 0));
  return bands;
}

std::vector<Band> GridView::ColumnBands() const {
  const int fw = FixedWidth();
  const int sx = horizontalScrollBar()->value();
  const int vw = viewport()->width();
  std::vector<Band> bands;
  int x = fw - sx;
  int c = m_model.FixedColumns();
  for (; c < m_model.Columns() && x + m_model.ColumnWidth(c) <= fw; ++c) x += m_model.ColumnWidth(c);
  int first = c;
  for (; c < m_model.Columns() && x < vw; ++c) x += m_model.ColumnWidth(c);
  if (c > first) {
    Band b = ColumnBand(m_model, first, c - 1, ScreenX(first));
    b.clipFrom = fw;
    bands.push_back(b);
  }
  if (m_model.FixedColumns() > 0) {
    bands.push_back(ColumnBand(m_model, 0, m_model.FixedColumns() - 1, 0));
  }
  return bands;
}

void GridView::PaintVisible(QPainter& p) const {
  p.fillRect(QRect(QPoint(0, 0), viewport()->size()), QColor(255, 255, 255));
  PaintOptions o;
  PaintGridBands(p, m_model, RowBands(), ColumnBands(), o);
}

void GridView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  PaintVisible(p);
}

void GridView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  ApplyFractions();
  UpdateScrollBars();
  if (m_editing) PlaceEditor();
}

void GridView::scrollContentsBy(int, int) {
  if (m_editing) PlaceEditor();
  viewport()->update();
}

std::pair<int, int> GridView::ResizeHandleAt(QPoint pos) const {
  const GridLook& look = m_model.Look();
  if (look.allowColumnResize && pos.y() < FixedHeight()) {
    for (int c = m_model.Columns() - 1; c >= 0; --c) {
      if (m_model.ColumnWidth(c) <= 0) continue;
      int edge = ScreenX(c) + m_model.ColumnWidth(c);
      if (c >= m_model.FixedColumns() && edge <= FixedWidth()) continue;
      if (std::abs(pos.x() - edge) <= HandleSlackPx) return {1, c};
    }
  }
  if (look.allowRowResize && pos.x() < FixedWidth()) {
    for (int r = m_model.Rows() - 1; r >= 0; --r) {
      if (m_model.RowHeight(r) <= 0) continue;
      int edge = ScreenY(r) + m_model.RowHeight(r);
      if (r >= m_model.FixedRows() && edge <= FixedHeight()) continue;
      if (std::abs(pos.y() - edge) <= HandleSlackPx) return {2, r};
    }
  }
  return {0, -1};
}

void GridView::UserMoveTo(int row, int col, bool extend) {
  if (!m_model.IsCell(row, col)) return;
  const int oldRow = m_model.CursorRow(), oldCol = m_model.CursorColumn();
  if (extend && m_model.Look().allowBlockSelection && oldRow >= 0) {
    m_extendRow = row;
    m_extendCol = col;
    m_model.SelectFrom(oldRow, oldCol, Normalised(oldRow, oldCol, row, col));
    ShowCell(row, col);
    return;
  }
  m_model.SetCursor(row, col);
  m_extendRow = m_model.CursorRow();
  m_extendCol = m_model.CursorColumn();
  if (m_model.CursorRow() != oldRow || m_model.CursorColumn() != oldCol) {
    if (m_events.cursorMoved) m_events.cursorMoved(m_model.CursorRow(), m_model.CursorColumn());
  }
}

void GridView::MoveBy(int dRow, int dCol, bool extend) {
  const int fr = m_model.FixedRows(), fc = m_model.FixedColumns();
  if (m_model.Rows() <= fr || m_model.Columns() <= fc) return;
  int row = m_model.CursorRow(), col = m_model.CursorColumn();
  if (row < 0) {
    int c = fc;
    while (c < m_model.Columns() - 1 && m_model.ColumnWidth(c) <= 0) ++c;
    UserMoveTo(fr, c, false);
    return;
  }
  // A Shift selection moves its far corner; a plain move leaves the merged
  // range of the cursor.
  if (extend && m_extendRow >= 0) {
    row = m_extendRow;
    col = m_extendCol;
  }
  CellRange area = m_model.MergeAt(row, col);
  auto stepRow = [&](int r, int d) {
    int n = r + d;
    while (n >= fr && n < m_model.Rows() && m_model.RowHeight(n) <= 0) n += d;
    return (n >= fr && n < m_model.Rows()) ? n : r;
  };
  auto stepCol = [&](int c, int d) {
    int n = c + d;
    while (n >= fc && n < m_model.Columns() && m_model.ColumnWidth(n) <= 0) n += d;
    return (n >= fc && n < m_model.Columns()) ? n : c;
  };
  if (dRow > 0) row = stepRow(area.bottom, 1);
  if (dRow < 0) row = stepRow(area.top, -1);
  if (dCol > 0) col = stepCol(area.right, 1);
  if (dCol < 0) col = stepCol(area.left, -1);
  UserMoveTo(row, col, extend);
}

void GridView::ToggleCheck(int row, int col) {
  if (!m_model.IsEditable(row, col)) return;
  const bool now = !m_model.CellCheck(row, col);
  const std::string newText = now ? "1" : "0";
  bool cancel = false;
  if (m_events.beforeChange) m_events.beforeChange(row, col, newText, cancel);
  if (cancel) return;
  m_model.SetCellCheck(row, col, now);
  if (m_events.changed) m_events.changed(row, col);
}

void GridView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = e->position().toPoint();
  if (m_editing) EndEdit(true);
  auto [kind, index] = ResizeHandleAt(pos);
  if (kind != 0) {
    m_resizeKind = kind;
    m_resizeIndex = index;
    m_resizeOrigin = kind == 1 ? pos.x() : pos.y();
    m_resizeStartSize = kind == 1 ? m_model.ColumnWidth(index) : m_model.RowHeight(index);
    return;
  }
  auto [row, col] = CellAt(pos);
  if (row < 0) return;
  auto [ar, ac] = m_model.AnchorOf(row, col);
  if (ar < m_model.FixedRows() || ac < m_model.FixedColumns()) {
    if (m_events.headerClick) m_events.headerClick(ar, ac);
    return;
  }
  const bool extend = (e->modifiers() & Qt::ShiftModifier) != 0;
  UserMoveTo(ar, ac, extend);
  m_dragSelecting = !extend && m_model.Look().allowBlockSelection;
  const ColumnSpec& spec = m_model.Column(ac);
  if (!extend && (spec.type == ColumnType::Check || m_model.CellKind(ar, ac) == ValueKind::Check)) {
    ToggleCheck(ar, ac);
  }
}

void GridView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (m_resizeKind != 0) {
    int delta = (m_resizeKind == 1 ? pos.x() : pos.y()) - m_resizeOrigin;
    int size = std::max(0, m_resizeStartSize + delta);
    if (m_resizeKind == 1) m_model.SetColumnWidth(m_resizeIndex, size);
    else m_model.SetRowHeight(m_resizeIndex, size);
    return;
  }
  if (m_dragSelecting && (e->buttons() & Qt::LeftButton)) {
    auto [row, col] = CellAt(pos);
    if (row >= m_model.FixedRows() && col >= m_model.FixedColumns() && m_model.CursorRow() >= 0) {
      m_extendRow = row;
      m_extendCol = col;
      m_model.SelectFrom(m_model.CursorRow(), m_model.CursorColumn(),
                         Normalised(m_model.CursorRow(), m_model.CursorColumn(), row, col));
    }
    return;
  }
  auto [kind, index] = ResizeHandleAt(pos);
  viewport()->setCursor(kind == 1   ? Qt::SplitHCursor
                        : kind == 2 ? Qt::SplitVCursor
                                    : Qt::ArrowCursor);
}

void GridView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (m_resizeKind == 1 && m_events.columnResized) m_events.columnResized(m_resizeIndex);
  if (m_resizeKind == 2 && m_events.rowResized) m_events.rowResized(m_resizeIndex);
  m_resizeKind = 0;
  m_resizeIndex = -1;
  m_dragSelecting = false;
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  if (ResizeHandleAt(pos).first != 0) return;
  auto [row, col] = CellAt(pos);
  if (row < 0) return;
  auto [ar, ac] = m_model.AnchorOf(row, col);
  if (ar < m_model.FixedRows() || ac < m_model.FixedColumns()) return;
  if (m_events.doubleClick) m_events.doubleClick(ar, ac, pos.x(), pos.y());
  const ColumnSpec& spec = m_model.Column(ac);
  if (m_model.CursorRow() == ar && m_model.CursorColumn() == ac &&
      spec.type != ColumnType::Check && m_model.CellKind(ar, ac) != ValueKind::Check) {
    BeginEdit();
  }
}

bool GridView::focusNextPrevChild(bool) {
  // Tab moves between cells, not out of the grid.
  return false;
}

void GridView::keyPressEvent(QKeyEvent* e) {
  if (m_editing && m_editor) {
    // While a cell is edited the editor takes the keys, each key once. A key
    // the editor did not take comes up to the grid by the usual propagation:
    // it is the window's (its shortcuts, its key routine) or nobody's, so the
    // grid lets it go on. Handing it back to the editor would loop until the
    // stack runs out.
    if (m_forwardingKey || EditorHasFocus()) {
      e->ignore();
      return;
    }
    // The grid itself had the keyboard (a key sent to it while the editor is
    // open): the editor gets it once; what it leaves has gone on to the
    // window through the editor's parents already.
    m_forwardingKey = true;
    QApplication::sendEvent(m_combo && m_editor == m_combo && m_combo->lineEdit()
                                ? static_cast<QWidget*>(m_combo->lineEdit())
                                : m_editor,
                            e);
    m_forwardingKey = false;
    e->accept();
    return;
  }
  const bool shift = (e->modifiers() & Qt::ShiftModifier) != 0;
  const int row = m_model.CursorRow(), col = m_model.CursorColumn();
  switch (e->key()) {
    case Qt::Key_Up: MoveBy(-1, 0, shift); return;
    case Qt::Key_Down: MoveBy(1, 0, shift); return;
    case Qt::Key_Left: MoveBy(0, -1, shift); return;
    case Qt::Key_Right: MoveBy(0, 1, shift); return;
    case Qt::Key_Tab: MoveBy(0, 1, false); return;
    case Qt::Key_Backtab: MoveBy(0, -1, false); return;
    case Qt::Key_Home:
      if (row >= 0) UserMoveTo(row, m_model.FixedColumns(), shift);
      return;
    case Qt::Key_End:
      if (row >= 0) UserMoveTo(row, m_model.Columns() - 1, shift);
      return;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
      if (row < 0) return;
      const int rowsPerPage = std::max(1, (viewport()->height() - FixedHeight()) /
                                              std::max(1, m_model.DefaultRowHeight()));
      int target = row + (e->key() == Qt::Key_PageDown ? rowsPerPage : -rowsPerPage);
      target = std::clamp(target, m_model.FixedRows(), m_model.Rows() - 1);
      UserMoveTo(target, col, shift);
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (row >= 0 && m_events.enter) m_events.enter(row, col);
      return;
    case Qt::Key_F2:
      BeginEdit();
      return;
    case Qt::Key_Space:
      if (row >= 0 && (m_model.Column(col).type == ColumnType::Check ||
                       m_model.CellKind(row, col) == ValueKind::Check)) {
        ToggleCheck(row, col);
        return;
      }
      break;
    case Qt::Key_Delete:
      if (row >= 0 && !m_model.RawText(row, col).empty() && MayWrite(row, col, true, {}))
        ApplyUserAction({{row, col, {}, std::string()}}, false, true);
      return;
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_Z:
      if ((e->modifiers() & Qt::ControlModifier) && !(e->modifiers() & Qt::AltModifier)) {
        if (e->key() == Qt::Key_C) CopySelection();
        if (e->key() == Qt::Key_V) PasteAtCursor();
        if (e->key() == Qt::Key_Z) UndoLastChange();
        return;
      }
      break;
    case Qt::Key_A:
      if (e->modifiers() & Qt::ControlModifier) {
        if (m_model.Look().allowBlockSelection) m_model.SelectAll();
        return;
      }
      break;
    default:
      break;
  }
  const QString typed = e->text();
  if (row >= 0 && !typed.isEmpty() && typed.at(0).isPrint() &&
      !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const ColumnType t = m_model.Column(col).type;
    if (t != ColumnType::Check && t != ColumnType::List && t != ColumnType::Picture) {
      BeginEdit(typed);
      return;
    }
  }
  QAbstractScrollArea::keyPressEvent(e);
}

namespace {

// The editor's check of what is typed and pasted, following the field of
// the edited column; the text the editor starts with is set as the
// program's.
void FollowField(QLineEdit* line, const std::optional<text::FieldKind>& field, const QString& start) {
  if (!line) return;
  auto* validator = dynamic_cast<edit::TypedTextValidator*>(const_cast<QValidator*>(line->validator()));
  if (!validator) {
    validator = new edit::TypedTextValidator;
    validator->setParent(line);
    line->setValidator(validator);
  }
  validator->field = field;
  validator->settingFromProgram = true;
  line->setText(start);
  validator->settingFromProgram = false;
}

}  // namespace

bool GridView::BeginEdit(std::optional<QString> typed) {
  if (m_editing) return true;
  const int row = m_model.CursorRow(), col = m_model.CursorColumn();
  // The cell's rule and the window's beforeEdit, as a paste and an undo ask.
  if (row < 0 || !MayWrite(row, col, true, {})) return false;
  const ColumnSpec& spec = m_model.Column(col);
  m_editing = true;
  m_refusalSaidAt = nullptr;
  m_editRow = row;
  m_editCol = col;
  const QString current = draw::ToQString(m_model.CellText(row, col));
  const QFont font = GridFont(m_model.FontName(row, col), m_model.FontSize(row, col),
                              m_model.FontStyle(row, col));
  if (spec.type == ColumnType::List || spec.type == ColumnType::DropDown) {
    if (!m_combo) {
      m_combo = new QComboBox(viewport());
      m_combo->installEventFilter(this);
      QObject::connect(m_combo, &QComboBox::activated, m_combo, [this](int index) {
        if (m_editing && m_combo) Commit(m_combo->itemText(index), true);
      });
    }
    m_combo->blockSignals(true);
    m_combo->clear();
    win::SetComboEditable(*m_combo, spec.type == ColumnType::DropDown);
    for (const auto& item : m_model.ItemsFor(col)) m_combo->addItem(draw::ToQString(item));
    // The box's current item is the cell's value, or none. Filling an empty
    // box makes its first item current on its own; left so, a cell holding
    // another item's text opens its list on the wrong row, and the click
    // that opens it lands on that row and chooses it, closing the editor.
    const int at = m_combo->findText(current);
    m_combo->setCurrentIndex(at);
    if (spec.type == ColumnType::DropDown) {
      // The key that started the edit is typed into the emptied box, so it
      // passes the field's rule as every later key does.
      FollowField(m_combo->lineEdit(), m_model.ColumnField(col), typed ? QString() : current);
      if (typed && m_combo->lineEdit()) m_combo->lineEdit()->insert(*typed);
      if (m_combo->lineEdit()) m_combo->lineEdit()->installEventFilter(this);
    }
    m_combo->setFont(font);
    m_combo->blockSignals(false);
    m_editor = m_combo;
  } else {
    if (!m_lineEdit) {
      m_lineEdit = new QLineEdit(viewport());
      m_lineEdit->setFrame(false);
      m_lineEdit->installEventFilter(this);
    }
    m_lineEdit->setFont(font);
    const int align = m_model.Alignment(row, col);
    m_lineEdit->setAlignment((align == 3 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft) |
                             Qt::AlignVCenter);
    FollowField(m_lineEdit, m_model.ColumnField(col), typed ? QString() : current);
    if (typed) m_lineEdit->insert(*typed);
    if (!typed) m_lineEdit->selectAll();
    m_editor = m_lineEdit;
  }
  PlaceEditor();
  m_editor->show();
  m_editor->setFocus(Qt::OtherFocusReason);
  return true;
}

void GridView::PutIntoEditor(const QString& text, bool pasted) {
  if (!m_editing || !m_editor) return;
  QLineEdit* line = m_editor == m_combo && m_combo ? m_combo->lineEdit() : m_lineEdit.data();
  if (!line) return;
  if (pasted) {
    line->insert(text);
    return;
  }
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    line->insert(text.mid(i, n));
    i += n;
  }
}

void GridView::PlaceEditor() {
  if (!m_editor) return;
  QRect box = CellBox(m_editRow, m_editCol);
  if (box.isEmpty()) return;
  m_editor->setGeometry(box.adjusted(1, 1, -1, -1));
}

QString GridView::EditorText() const {
  if (m_editor == m_combo && m_combo) {
    if (m_combo->isEditable() || m_combo->currentIndex() >= 0) return m_combo->currentText();
    return draw::ToQString(m_model.CellText(m_editRow, m_editCol));
  }
  return m_lineEdit ? m_lineEdit->text() : QString();
}

bool GridView::EndEdit(bool commit) {
  if (!m_editing) return true;
  if (commit) return Commit(EditorText(), false);
  const int row = m_editRow, col = m_editCol;
  CloseEditor();
  if (m_events.editEnded) m_events.editEnded(row, col);
  return true;
}

bool GridView::TakeEditForCommand() {
  if (!m_editing) return true;
  if (Commit(EditorText(), false, true)) return true;
  // The refused text waits in its editor, and the keys go back to it.
  m_refusalSaidAt = nullptr;
  if (m_editor) m_editor->setFocus(Qt::OtherFocusReason);
  return false;
}

bool GridView::EditorHasFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  if (!m_editor || !focus) return false;
  if (focus == m_editor || m_editor->isAncestorOf(focus)) return true;
  // The drop-down list of a list cell is a window of its own.
  const QWidget* list = m_combo && m_editor == m_combo ? m_combo->view() : nullptr;
  return list && (focus == list || list->isAncestorOf(focus));
}

void GridView::CloseEditor() {
  // The grid takes the keyboard back only from its own editor (an edit ended
  // by Enter, Tab or Escape). An edit ended because the user clicked or
  // tabbed into another control leaves the keyboard there: taking it back
  // would send what the user types next into the grid's cell.
  const bool keepKeyboard = EditorHasFocus() || QApplication::focusWidget() == nullptr;
  m_editing = false;
  if (m_editor) m_editor->hide();
  m_editor = nullptr;
  if (keepKeyboard) setFocus(Qt::OtherFocusReason);
}

bool GridView::Commit(const QString& text, bool chosen, bool keepRefused) {
  if (!m_editing || m_committing) return true;
  const int row = m_editRow, col = m_editCol;
  std::string newText = draw::HeldText(text);  // the editor's typed-text rule took it, or the list offered it
  std::optional<std::string> refusal;
  if (const std::optional<text::FieldKind> field = m_model.ColumnField(col)) {
    // The cell holds what its field stores: a number, date or code cell
    // never keeps a text its save would refuse.
    newText = text::CommittedFieldText(*field, newText);
    if (field->TakesOneValue()) {
      const text::FieldReading reading = text::ReadField(*field, newText);
      if (!reading.ok && !reading.empty) refusal = reading.error;
    }
  }
  if (refusal && keepRefused) {
    // The editor stays open with what was typed: the user's work is not lost
    // to a press elsewhere.
    QWidget* focus = QApplication::focusWidget();
    if (!m_refusalSaidAt || m_refusalSaidAt != focus) edit::SayFieldMessage(this, *refusal);
    m_refusalSaidAt = focus;
    return false;
  }
  m_committing = true;
  CloseEditor();
  if (refusal) {
    edit::SayFieldMessage(this, *refusal);
    m_committing = false;
    if (m_events.editEnded) m_events.editEnded(row, col);
    return false;
  }
  // The cell may have been locked or hidden while it was edited.
  if (MayWrite(row, col, false, {})) ApplyUserAction({{row, col, {}, newText}}, chosen, true);
  m_committing = false;
  if (m_events.editEnded) m_events.editEnded(row, col);
  return true;
}

bool GridView::eventFilter(QObject* watched, QEvent* e) {
  const bool ours = watched == m_lineEdit || watched == m_combo ||
                    (m_combo && watched == m_combo->lineEdit());
  if (!ours || !m_editing) return QAbstractScrollArea::eventFilter(watched, e);
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        EndEdit(true);
        return true;
      case Qt::Key_Escape:
        EndEdit(false);
        return true;
      case Qt::Key_Tab:
        EndEdit(true);
        MoveBy(0, 1, false);
        return true;
      case Qt::Key_Backtab:
        EndEdit(true);
        MoveBy(0, -1, false);
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
        if (m_editor == m_lineEdit) {
          EndEdit(true);
          MoveBy(k->key() == Qt::Key_Up ? -1 : 1, 0, false);
          return true;
        }
        break;
      default:
        break;
    }
  } else if (e->type() == QEvent::FocusOut) {
    // Leaving the editor stores the text, unless the focus only went to the
    // editor's own drop-down list, or to the grid itself (a click on a cell
    // ends the edit there). A text the cell's rule refuses is said and stays
    // in the open editor: a press on another control (a button whose command
    // then stops, see grid_host.h) never drops what was typed.
    QWidget* now = QApplication::focusWidget();
    const bool toOwnPopup = m_combo && m_combo->view() && now &&
                            (now == m_combo->view() || m_combo->view()->isAncestorOf(now));
    if (!toOwnPopup && now != this && now != m_combo && !(m_combo && now == m_combo->lineEdit())) {
      Commit(EditorText(), false, true);
    }
  }
  return QAbstractScrollArea::eventFilter(watched, e);
}

}  // namespace yj::grid
