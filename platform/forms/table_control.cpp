// The table control over QTableWidget, and its text file format:
//
//   YJTABLE 1
//   size <rows> <columns>
//   zoom <percent>
//   col <column> <width>             one line per column
//   row <row> <height>               one line per row
//   merge <row> <column> <rows> <columns>
//   cell <row> <column> <locked> <mark> <align> <bold> <text>
//   back <row> <column> <colour>       a cell background other than white
//
// Only cells with a text or an attribute are written. In <text> a backslash,
// a line feed and a carriage return are written as \\, \n and \r; the trail
// byte of a double-byte character is never escaped (it may be 0x5C).
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>

#include <map>
#include <sstream>

#include "platform/draw/cell_text.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_internal.h"
#include "platform/forms/table_control.h"
#include "platform/fs/fs.h"
#include "platform/text/gbk.h"

namespace yj::forms {

using detail::As;
using detail::Fire;
using detail::Q;

namespace {

// The per-cell integer mark is kept in the item's data; Item sets it to 0 on every item it makes,
// and it is saved as the <mark> field.
constexpr int MarkRole = Qt::UserRole + 1;
// Cell reads these bytes rather than converting the shown text back, so a text comes back byte for
// byte as it was set.
constexpr int GbkRole = Qt::UserRole + 2;  // the cell text's GBK bytes
// White as a COLORREF value: a cell with this background stores no brush and writes no back line.
constexpr Colour White = 0xFFFFFF;
// The width and height that SetSize gives new columns and rows, at zoom 100.
constexpr int DefaultWidth = 72;
constexpr int DefaultHeight = 22;

// Holds the sizes the program set, the zoom, the loading flag and the column fields beside the
// widget; TableControl reaches it through TableOf.
class Table : public QTableWidget {
 public:
  // Indexed by column - 1 (row - 1 for heights), these hold unscaled sizes. ApplySizes indexes
  // them up to the column and row counts, so SetSize must resize them whenever the counts change.
  std::vector<int> widths;   // at zoom 100
  std::vector<int> heights;
  // Zoom in percent; SetZoom and LoadFromText clamp it to 10..400.
  int zoom = 100;
  // While true, the itemChanged handler drops OnCellChanged, so changes made by code are not
  // reported as edits.
  bool loading = false;
  // The field each column's cells are edited as. A column without one
  // takes no edit: what the owner never said how to read, the user cannot
  // type.
  std::map<int, text::FieldKind> fields;

  // Columns are numbered from 1; nullopt means the column opens no editor.
  std::optional<text::FieldKind> FieldOf(int column) const {
    const auto it = fields.find(column);
    return it != fields.end() ? std::optional<text::FieldKind>(it->second) : std::nullopt;
  }

  // Integer scaling with a floor of 1: width 72 at zoom 150 gives 108, and width 5 at zoom 10
  // gives 0, which is raised to 1.
  int Scaled(int v) const { return std::max(1, v * zoom / 100); }
  bool Editing() const { return state() == QAbstractItemView::EditingState; }
  // The font follows the zoom too, with a floor of 6 pixels: zoom 40 gives 12 * 40 / 100 = 4,
  // which is raised to 6.
  void ApplySizes() {
    for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, Scaled(widths[static_cast<std::size_t>(c)]));
    for (int r = 0; r < rowCount(); ++r) setRowHeight(r, Scaled(heights[static_cast<std::size_t>(r)]));
    QFont f = font();
    f.setPixelSize(std::max(6, 12 * zoom / 100));
    setFont(f);
  }
  // Row and column are 1-based, and anything outside the table gives nullptr. With make set, a
  // missing item is created with mark 0; readers pass false and treat a missing item as an empty,
  // default cell.
  QTableWidgetItem* Item(int row, int column, bool make) {
    if (row < 1 || column < 1 || row > rowCount() || column > columnCount()) return nullptr;
    QTableWidgetItem* it = item(row - 1, column - 1);
    if (!it && make) {
      it = new QTableWidgetItem;
      it->setData(MarkRole, 0);
      setItem(row - 1, column - 1, it);
    }
    return it;
  }
};

// Cells draw their texts through the one cell-text rule (cell_text.h), as
// the grids do: a figure too wide for its column shows marks, never
// "1,234,5…"; a text is cut after a whole character. The table does not
// know its columns' fields, so the look of a text decides.
//
// A cell's in-place editor follows its column's field through the one
// typed-text rule of the boxes and grid cells (edit::TypedTextValidator):
// typing, pasting and input-method text alike; what it commits is read as
// the field reads it, and a text the field does not hold keeps the cell's
// text and is said. A column that declares no field opens no editor.
std::string CellGbk(const QModelIndex& index) {
  // Returns an empty string for a cell whose bytes were never set.
  const QByteArray b = index.data(GbkRole).toByteArray();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

class CellTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Returning nullptr for a column without a field means Qt opens no editor, so the cell cannot be
  // typed into.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const std::optional<text::FieldKind> field = FieldAt(index);
    return field ? detail::MakeItemEditor(parent, *field, QStringLiteral("单元格编辑框")) : nullptr;
  }
  // The cell's GBK bytes go into the editor as the program's text, not as typing judged by the
  // rule.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    detail::SetItemEditorText(editor, CellGbk(index));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const std::optional<text::FieldKind> field = FieldAt(index);
    const std::optional<std::string> committed = field ? detail::CommittedItemEditorText(editor, *field) : std::nullopt;
    // On nullopt, CommittedItemEditorText has already shown the message, and the model is not
    // changed.
    if (!committed) return;  // said; the cell keeps its text
    const std::string& stored = *committed;
    // Unchanged bytes write nothing, so no itemChanged is emitted and OnCellChanged stays quiet.
    if (stored == CellGbk(index)) return;
    // The bytes first and quietly: the one change the owner hears of is the
    // text's, and it reads them.
    auto* table = dynamic_cast<Table*>(parent());
    // Writing GbkRole emits itemChanged as well, so loading is raised around it. The earlier value
    // is restored rather than false, so a commit that arrives while loading is already set stays
    // quiet. The EditRole write then reports the change once, after the bytes that Cell returns
    // are in place.
    const bool was = table && table->loading;
    if (table) table->loading = true;
    model->setData(index, QByteArray(stored.data(), static_cast<qsizetype>(stored.size())), GbkRole);
    if (table) table->loading = was;
    model->setData(index, Q(stored), Qt::EditRole);
  }

 private:
  // The fields map is keyed by 1-based column, hence the + 1 on the model's 0-based column.
  std::optional<text::FieldKind> FieldAt(const QModelIndex& index) const {
    auto* table = dynamic_cast<const Table*>(parent());
    return table ? table->FieldOf(index.column() + 1) : std::nullopt;
  }

 public:
  // Paints in two passes. The style draws the background, selection and focus with the text
  // cleared, and then the text is drawn by the cell-text rule, clipped to the cell.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);  // background, selection, focus
    if (text.isEmpty()) return;
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    painter->save();
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(opt.rect);
    // Word wrap is used only for a text that contains a line feed; any other text stays on one
    // line.
    const int flags = static_cast<int>(opt.displayAlignment) |
                      (text.contains(QLatin1Char('\n')) ? Qt::TextWordWrap : Qt::TextSingleLine);
    draw::DrawCellText(*painter, QRectF(box), QRectF(opt.rect), flags, text, draw::CellKind::Unknown);
    painter->restore();
  }
};

// Returns nullptr when the widget is gone or is not a Table; every member checks this before use.
Table* TableOf(const Control& control) { return dynamic_cast<Table*>(detail::WidgetOf(control)); }

// Changes made by code are no user edits: OnCellChanged stays quiet.
struct Quiet {
  // Saves the flag and restores it when it goes out of scope, so nested Quiet objects leave it as
  // they found it; a null table is accepted and does nothing.
  explicit Quiet(Table* t) : table(t), was(t ? t->loading : false) {
    if (table) table->loading = true;
  }
  ~Quiet() {
    if (table) table->loading = was;
  }
  Table* table;
  bool was;
};

// A lead byte and the byte after it are copied as one unit, so a trail byte of 0x5C is not
// doubled. For example, the bytes a\b become a\\b, and a line feed becomes \n.
std::string Escape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (text::IsLeadByte(c) && i + 1 < s.size()) {
      out += s[i];
      out += s[++i];
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (text::IsLeadByte(c) && i + 1 < s.size()) {
      out += s[i];
      out += s[++i];
    } else if (c == '\\' && i + 1 < s.size()) {
      const char n = s[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Uses the codes of SetCellAlignment: 0 left, 1 centre, 2 right. A missing item reads as 0.
int AlignOf(const QTableWidgetItem* item) {
  if (!item) return 0;
  const int a = item->textAlignment();
  if (a & Qt::AlignHCenter) return 1;
  if (a & Qt::AlignRight) return 2;
  return 0;
}

}  // namespace

// The delegate is parented to the table because its FieldAt finds the column fields through
// parent(). Both connections use the control's guard object as context, so they end when the
// control goes.
TableControl::TableControl(Form& form, std::string name)
    : Control(form, std::move(name), ControlKind::TableControl) {
  auto* table = new Table;
  table->setItemDelegate(new CellTextDelegate(table));
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  GetImpl().widget = table;
  QObject* guard = GetImpl().guard.get();
  // Qt's 0-based row and column become the 1-based numbers the callbacks take.
  QObject::connect(table, &QTableWidget::itemChanged, guard, [this, table](QTableWidgetItem* item) {
    if (!table->loading && item) Fire(OnCellChanged, item->row() + 1, item->column() + 1);
  });
  // Qt reports -1 when there is no current cell, and that change is not passed on.
  QObject::connect(table, &QTableWidget::currentCellChanged, guard, [this](int row, int column, int, int) {
    if (row >= 0 && column >= 0) Fire(OnCurrentChanged, row + 1, column + 1);
  });
}

// Negative counts become 0. resize keeps the sizes of existing columns and rows, gives new ones
// the defaults, and drops those beyond the new counts; ApplySizes then scales them all.
void TableControl::SetSize(int rows, int columns) {
  Table* t = TableOf(*this);
  if (!t) return;
  rows = std::max(0, rows);
  columns = std::max(0, columns);
  t->setRowCount(rows);
  t->setColumnCount(columns);
  t->widths.resize(static_cast<std::size_t>(columns), DefaultWidth);
  t->heights.resize(static_cast<std::size_t>(rows), DefaultHeight);
  t->ApplySizes();
}

int TableControl::Rows() const {
  Table* t = TableOf(*this);
  return t ? t->rowCount() : 0;
}
int TableControl::Columns() const {
  Table* t = TableOf(*this);
  return t ? t->columnCount() : 0;
}

// Returns the stored GBK bytes, or an empty string for a missing or out-of-range cell.
std::string TableControl::Cell(int row, int column) const {
  Table* t = TableOf(*this);
  QTableWidgetItem* item = t ? t->Item(row, column, false) : nullptr;
  if (!item) return std::string();
  const QByteArray b = item->data(GbkRole).toByteArray();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Runs under Quiet, so OnCellChanged is not fired. The item is created if needed, and an
// out-of-range cell is ignored.
void TableControl::SetCell(int row, int column, std::string_view text) {
  Table* t = TableOf(*this);
  if (!t) return;
  const Quiet quiet(t);
  if (QTableWidgetItem* item = t->Item(row, column, true)) {
    item->setData(GbkRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    item->setText(Q(text));
  }
}

// The column is not range-checked, and a second call replaces the first field. An editor that is
// already open keeps the rule it was made with.
void TableControl::SetColumnField(int column, const text::FieldKind& field) {
  if (Table* t = TableOf(*this)) t->fields[column] = field;
}

std::optional<text::FieldKind> TableControl::ColumnField(int column) const {
  Table* t = TableOf(*this);
  return t ? t->FieldOf(column) : std::nullopt;
}

// Creates the item if needed, then opens the editor. It answers false for a locked cell, and also
// when the column has no field, because no editor opens and the table never enters the editing
// state.
bool TableControl::EditCell(int row, int column) {
  Table* t = TableOf(*this);
  QTableWidgetItem* item = t ? t->Item(row, column, true) : nullptr;
  if (!item || !(item->flags() & Qt::ItemIsEditable)) return false;
  t->setCurrentItem(item);
  t->setFocus(Qt::OtherFocusReason);
  t->editItem(item);
  return t->Editing();
}

// Stores the unscaled width, with a negative width kept as 0, so a later change of zoom rescales
// from what the program set.
void TableControl::SetColumnWidth(int column, int widthPx) {
  Table* t = TableOf(*this);
  if (!t || column < 1 || column > t->columnCount()) return;
  t->widths[static_cast<std::size_t>(column - 1)] = std::max(0, widthPx);
  // A width of 0 hides the column, as the system's tables do: Qt would keep
  // a sliver of it at its least section size, showing its values cut.
  t->setColumnHidden(column - 1, widthPx <= 0);
  if (widthPx > 0) t->setColumnWidth(column - 1, t->Scaled(widthPx));
}
int TableControl::ColumnWidth(int column) const {
  Table* t = TableOf(*this);
  return (t && column >= 1 && column <= t->columnCount()) ? t->widths[static_cast<std::size_t>(column - 1)] : 0;
}
// Unlike a width, a height of 0 hides nothing: it is stored as 0 and shown at the scaled floor of
// 1.
void TableControl::SetRowHeight(int row, int heightPx) {
  Table* t = TableOf(*this);
  if (!t || row < 1 || row > t->rowCount()) return;
  t->heights[static_cast<std::size_t>(row - 1)] = std::max(0, heightPx);
  t->setRowHeight(row - 1, t->Scaled(heightPx));
}
int TableControl::RowHeight(int row) const {
  Table* t = TableOf(*this);
  return (t && row >= 1 && row <= t->rowCount()) ? t->heights[static_cast<std::size_t>(row - 1)] : 0;
}

// Rejects ranges that start before cell 1,1 or run past the table, and single cells. For example,
// row 2 with rows 3 needs at least 4 rows.
bool TableControl::Merge(const CellRange& range) {
  Table* t = TableOf(*this);
  if (!t || range.row < 1 || range.column < 1 || range.rows < 1 || range.columns < 1) return false;
  if (range.row + range.rows - 1 > t->rowCount() || range.column + range.columns - 1 > t->columnCount()) return false;
  if (range.rows == 1 && range.columns == 1) return false;
  t->setSpan(range.row - 1, range.column - 1, range.rows, range.columns);
  return true;
}

// Does nothing when the cell reports no span larger than 1.
void TableControl::Unmerge(int row, int column) {
  Table* t = TableOf(*this);
  if (!t || row < 1 || column < 1 || row > t->rowCount() || column > t->columnCount()) return;
  if (t->rowSpan(row - 1, column - 1) > 1 || t->columnSpan(row - 1, column - 1) > 1) t->setSpan(row - 1, column - 1, 1, 1);
}

// Ranges are returned 1-based, in row-major order of their first cell. A 2-by-3 range at 2,2 is
// added at cell 2,2; cells 2,3 and 3,2 report the same size but are already covered, so they are
// skipped.
std::vector<CellRange> TableControl::Merges() const {
  std::vector<CellRange> out;
  Table* t = TableOf(*this);
  if (!t) return out;
  // Every cell of a merged range reports the range's size; the range starts
  // at its first cell not yet covered.
  auto covered = [&out](int row, int column) {
    for (const CellRange& m : out) {
      if (row >= m.row && row < m.row + m.rows && column >= m.column && column < m.column + m.columns) return true;
    }
    return false;
  };
  for (int r = 0; r < t->rowCount(); ++r) {
    for (int c = 0; c < t->columnCount(); ++c) {
      const int rs = t->rowSpan(r, c);
      const int cs = t->columnSpan(r, c);
      if ((rs > 1 || cs > 1) && !covered(r + 1, c + 1)) out.push_back({r + 1, c + 1, rs, cs});
    }
  }
  return out;
}

// Locking clears ItemIsEditable and unlocking sets it. The item is created even to unlock, and
// Quiet is needed because setFlags emits itemChanged.
void TableControl::SetLocked(int row, int column, bool locked) {
  Table* t = TableOf(*this);
  const Quiet quiet(t);
  if (QTableWidgetItem* item = t ? t->Item(row, column, true) : nullptr) {
    item->setFlags(locked ? (item->flags() & ~Qt::ItemIsEditable) : (item->flags() | Qt::ItemIsEditable));
  }
}
bool TableControl::Locked(int row, int column) const {
  Table* t = TableOf(*this);
  QTableWidgetItem* item = t ? t->Item(row, column, false) : nullptr;
  return item && !(item->flags() & Qt::ItemIsEditable);
}
void TableControl::SetMark(int row, int column, int mark) {
  Table* t = TableOf(*this);
  const Quiet quiet(t);
  if (QTableWidgetItem* item = t ? t->Item(row, column, true) : nullptr) item->setData(MarkRole, mark);
}
int TableControl::Mark(int row, int column) const {
  Table* t = TableOf(*this);
  QTableWidgetItem* item = t ? t->Item(row, column, false) : nullptr;
  return item ? item->data(MarkRole).toInt() : 0;
}
// Code 1 is centre, 2 is right, and any other value is left; the text is always centred
// vertically.
void TableControl::SetCellAlignment(int row, int column, int align) {
  Table* t = TableOf(*this);
  const Quiet quiet(t);
  if (QTableWidgetItem* item = t ? t->Item(row, column, true) : nullptr) {
    const Qt::Alignment h = align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
    item->setTextAlignment(h | Qt::AlignVCenter);
  }
}
void TableControl::SetCellBold(int row, int column, bool bold) {
  Table* t = TableOf(*this);
  const Quiet quiet(t);
  if (QTableWidgetItem* item = t ? t->Item(row, column, true) : nullptr) {
    QFont f = item->font();
    f.setBold(bold);
    item->setFont(f);
  }
}

// Only the low 24 bits count. Setting white clears an existing brush and creates no item for a
// cell that has none.
void TableControl::SetCellBackground(int row, int column, Colour colour) {
  Table* t = TableOf(*this);
  const Quiet quiet(t);
  colour &= 0xFFFFFF;
  if (colour == White) {
    // White is the default: clear the brush so the cell follows the palette
    // and is not written as an attribute.
    if (QTableWidgetItem* item = t ? t->Item(row, column, false) : nullptr) item->setData(Qt::BackgroundRole, QVariant());
    return;
  }
  if (QTableWidgetItem* item = t ? t->Item(row, column, true) : nullptr) item->setBackground(detail::FromColourRef(colour));
}
// Rebuilds the COLORREF with red in the low byte: QColor(255, 0, 0) gives 0x0000FF.
Colour TableControl::CellBackground(int row, int column) const {
  Table* t = TableOf(*this);
  QTableWidgetItem* item = t ? t->Item(row, column, false) : nullptr;
  if (!item || !item->data(Qt::BackgroundRole).isValid()) return White;
  const QColor c = item->background().color();
  return Colour(c.red()) | (Colour(c.green()) << 8) | (Colour(c.blue()) << 16);
}

// With no current cell, Qt's -1 becomes 0.
int TableControl::CurrentRow() const {
  Table* t = TableOf(*this);
  return t ? t->currentRow() + 1 : 0;
}
int TableControl::CurrentColumn() const {
  Table* t = TableOf(*this);
  return t ? t->currentColumn() + 1 : 0;
}
void TableControl::SetCurrent(int row, int column) {
  if (Table* t = TableOf(*this)) t->setCurrentCell(row - 1, column - 1);
}
// Out-of-range percents are clamped, for example 500 to 400 and 5 to 10, and every size is then
// rescaled.
void TableControl::SetZoom(int percent) {
  if (Table* t = TableOf(*this)) {
    t->zoom = std::clamp(percent, 10, 400);
    t->ApplySizes();
  }
}
int TableControl::Zoom() const {
  Table* t = TableOf(*this);
  return t ? t->zoom : 100;
}
void TableControl::SetGridLines(bool shown) {
  if (Table* t = TableOf(*this)) t->setShowGrid(shown);
}

// Writes the header, size and zoom, then each column width and row height unscaled, the merges,
// the cells, and finally the backgrounds; LoadFromText reads them back.
std::string TableControl::SaveToText() const {
  Table* t = TableOf(*this);
  if (!t) return {};
  std::ostringstream out;
  out << "YJTABLE 1\n";
  out << "size " << t->rowCount() << ' ' << t->columnCount() << '\n';
  out << "zoom " << t->zoom << '\n';
  for (int c = 1; c <= t->columnCount(); ++c) out << "col " << c << ' ' << ColumnWidth(c) << '\n';
  for (int r = 1; r <= t->rowCount(); ++r) out << "row " << r << ' ' << RowHeight(r) << '\n';
  for (const CellRange& m : Merges()) out << "merge " << m.row << ' ' << m.column << ' ' << m.rows << ' ' << m.columns << '\n';
  for (int r = 1; r <= t->rowCount(); ++r) {
    for (int c = 1; c <= t->columnCount(); ++c) {
      QTableWidgetItem* item = t->Item(r, c, false);
      if (!item) continue;
      const std::string text = Cell(r, c);
      const bool locked = !(item->flags() & Qt::ItemIsEditable);
      const int mark = item->data(MarkRole).toInt();
      const int align = AlignOf(item);
      const bool bold = item->font().bold();
      // A cell left at every default writes no line, even if it has an item; its background is
      // written separately below.
      if (text.empty() && !locked && mark == 0 && align == 0 && !bold) continue;
      out << "cell " << r << ' ' << c << ' ' << (locked ? 1 : 0) << ' ' << mark << ' ' << align << ' ' << (bold ? 1 : 0)
          << ' ' << Escape(text) << '\n';
    }
  }
  // A back line is written for each non-white cell, including cells with no cell line.
  for (int r = 1; r <= t->rowCount(); ++r) {
    for (int c = 1; c <= t->columnCount(); ++c) {
      const Colour back = CellBackground(r, c);
      if (back != White) out << "back " << r << ' ' << c << ' ' << back << '\n';
    }
  }
  return out.str();
}

// Every line is parsed into local lists before the table is touched, so a refused text leaves the
// table as it was.
bool TableControl::LoadFromText(std::string_view textIn) {
  Table* t = TableOf(*this);
  if (!t) return false;
  std::istringstream in{std::string(textIn)};
  std::string line;
  // The first line only has to begin with the header text.
  if (!std::getline(in, line) || line.rfind("YJTABLE 1", 0) != 0) return false;
  struct CellLine {
    int r, c, locked, mark, align, bold;
    std::string text;
  };
  int rows = 0, columns = 0, zoom = 100;
  std::vector<std::pair<int, int>> cols, rowsH;
  std::vector<CellRange> merges;
  std::vector<CellLine> cells;
  struct BackLine {
    int r = 0, c = 0;
    Colour colour = White;
  };
  std::vector<BackLine> backs;
  while (std::getline(in, line)) {
    // Drops the carriage return of a CRLF line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string key;
    // A blank line yields an empty key and is passed over.
    fields >> key;
    if (key == "size") {
      fields >> rows >> columns;
    } else if (key == "zoom") {
      fields >> zoom;
    } else if (key == "col") {
      int c = 0, w = 0;
      fields >> c >> w;
      cols.push_back({c, w});
    } else if (key == "row") {
      int r = 0, h = 0;
      fields >> r >> h;
      rowsH.push_back({r, h});
    } else if (key == "merge") {
      CellRange m;
      fields >> m.row >> m.column >> m.rows >> m.columns;
      merges.push_back(m);
    } else if (key == "cell") {
      CellLine cell{};
      fields >> cell.r >> cell.c >> cell.locked >> cell.mark >> cell.align >> cell.bold;
      // Only the one space after the bold field is skipped; the rest of the line, including any
      // further leading spaces, is the text. A line ending after the bold field gives an empty
      // text.
      if (fields.peek() == ' ') fields.get();
      std::string rest;
      std::getline(fields, rest);
      cell.text = Unescape(rest);
      cells.push_back(cell);
    } else if (key == "back") {
      BackLine back;
      fields >> back.r >> back.c >> back.colour;
      backs.push_back(back);
    } else if (!key.empty()) {
      return false;
    }
    // A field that is not a number fails before the end of its line, and the whole text is
    // refused.
    if (fields.fail() && !fields.eof()) return false;
  }
  // The counts are checked before any change, so an oversized size line refuses the text with the
  // table untouched.
  if (rows < 0 || columns < 0 || rows > 100000 || columns > 10000) return false;
  // The flag is set directly for the whole rebuild; the Quiet objects in the setters below restore
  // it to true each time.
  t->loading = true;
  t->clear();
  t->clearSpans();
  // Sizing to 0 by 0 first empties the width and height lists, so the new size gives every column
  // and row the default before the saved lines apply.
  SetSize(0, 0);
  SetSize(rows, columns);
  // The zoom is set before ApplySizes, so the widget shows the saved sizes at the saved zoom.
  t->zoom = std::clamp(zoom, 10, 400);
  for (auto [c, w] : cols)
    if (c >= 1 && c <= columns) t->widths[static_cast<std::size_t>(c - 1)] = std::max(0, w);
  for (auto [r, h] : rowsH)
    if (r >= 1 && r <= rows) t->heights[static_cast<std::size_t>(r - 1)] = std::max(0, h);
  t->ApplySizes();
  // Merges go through Merge, which skips ranges that are out of bounds or a single cell.
  for (const CellRange& m : merges) Merge(m);
  for (const CellLine& cell : cells) {
    if (cell.r < 1 || cell.c < 1 || cell.r > rows || cell.c > columns) continue;
    SetCell(cell.r, cell.c, cell.text);
    SetLocked(cell.r, cell.c, cell.locked != 0);
    SetMark(cell.r, cell.c, cell.mark);
    // Alignment 0 and bold 0 are the defaults of a new item, so those setters are not called.
    if (cell.align) SetCellAlignment(cell.r, cell.c, cell.align);
    if (cell.bold) SetCellBold(cell.r, cell.c, true);
  }
  for (const BackLine& back : backs) {
    if (back.r >= 1 && back.c >= 1 && back.r <= rows && back.c <= columns) SetCellBackground(back.r, back.c, back.colour);
  }
  t->loading = false;
  return true;
}

bool TableControl::SaveToFile(std::string_view path) const { return fs::WriteFile(path, SaveToText()); }

// Answers false when the file cannot be read or its text is refused.
bool TableControl::LoadFromFile(std::string_view path) {
  auto bytes = fs::ReadFile(path);
  return bytes && LoadFromText(*bytes);
}

}  // namespace yj::forms
