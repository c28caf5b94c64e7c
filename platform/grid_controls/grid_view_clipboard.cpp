// The grid's copy, paste and undo while no cell is edited, as a spreadsheet
// does: Ctrl+C copies the selected cells (tabs between cells, line breaks
// between rows), Ctrl+V puts the clipboard's cells into the cells from the
// cursor on, each through its column's field rule as a paste into its
// editor would (and the window's beforeEdit and beforeChange), and Ctrl+Z
// takes back the user's last change. A paste is one action: when any cell
// refuses its value, nothing is pasted and the reason is said.
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/edit/typed_text_validator.h"
#include "platform/grid_controls/grid_view.h"
#include "platform/text/field_kind.h"
#include "platform/win/system.h"

namespace yj::grid {
namespace {

// The clipboard's text as rows of cells; one trailing line break (as a
// spreadsheet ends its copy) makes no empty row.
std::vector<std::vector<std::string>> ClipboardCells(const std::string& clip) {
  std::vector<std::vector<std::string>> rows;
  std::string text = clip;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', from);
      cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    rows.push_back(std::move(cells));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return rows;
}

}  // namespace

bool GridView::ApplyUserChange(int row, int col, const std::string& newText, bool chosen) {
  const std::string before = m_model.CellText(row, col);
  if (!chosen && newText == before) return false;
  bool cancel = false;
  ++m_userChanging;
  if (m_events.beforeChange) m_events.beforeChange(row, col, newText, cancel);
  if (!cancel) {
    const bool isList =
        m_model.Column(col).type == ColumnType::List || m_model.Column(col).type == ColumnType::DropDown;
    m_model.SetCellText(row, col, newText);
    if (m_recording != nullptr && !m_undoing) m_recording->push_back({row, col, before, m_model.CellText(row, col)});
    if (m_events.changed) m_events.changed(row, col);
    if (isList && m_events.newText) m_events.newText(row, col, newText);
  }
  --m_userChanging;
  return !cancel;
}

void GridView::CopySelection() const {
  const CellRange range = m_model.Selection();
  if (range.IsEmpty()) return;
  std::string text;
  for (int r = range.top; r <= range.bottom; ++r) {
    for (int c = range.left; c <= range.right; ++c) {
      if (c > range.left) text += '\t';
      text += m_model.CellText(r, c);
    }
    if (r < range.bottom) text += "\r\n";
  }
  (void)win::SetClipboardText(text);
}

void GridView::PasteAtCursor() {
  const int top = m_model.CursorRow(), left = m_model.CursorColumn();
  if (top < 0 || left < 0) return;
  const text::GbkConversion clip = win::GetClipboardTextReporting();
  const std::optional<text::FieldKind> cursorField = m_model.ColumnField(left);
  if (!clip.Converted()) {
    edit::SayFieldMessage(this,
                          text::NoGbkFormMessage(cursorField.value_or(text::FieldKind::Text("", 0)), clip.missing));
    return;
  }
  // Every cell's value is judged first: a paste is taken whole or not at all.
  std::vector<CellChange> planned;
  const std::vector<std::vector<std::string>> rows = ClipboardCells(clip.text);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      const int row = top + int(i), col = left + int(j);
      if (row >= m_model.Rows() || col >= m_model.Columns()) continue;
      const ColumnType type = m_model.Column(col).type;
      const bool takesText = m_model.IsEditable(row, col) && type != ColumnType::Check && type != ColumnType::Picture &&
                             m_model.CellKind(row, col) != ValueKind::Check;
      bool cancel = !takesText;
      if (!cancel && m_events.beforeEdit) m_events.beforeEdit(row, col, cancel);
      if (cancel || m_model.CursorRow() != top || m_model.CursorColumn() != left) {
        if (takesText) return;  // the window refused it, and said so where it speaks
        edit::SayFieldMessage(this, "粘贴到的单元格中有不能修改的，没有粘贴");
        return;
      }
      std::string value = text::CleanPastedText(rows[i][j]);
      if (const std::optional<text::FieldKind> field = m_model.ColumnField(col)) {
        const text::FieldInsertion inserted = text::InsertIntoField(*field, "", rows[i][j], "", true);
        if (!inserted.ok()) {
          edit::SayFieldMessage(this, inserted.error());
          return;
        }
        value = text::CommittedFieldText(*field, inserted->text);
        if (field->TakesOneValue()) {
          const text::FieldReading reading = text::ReadField(*field, value);
          if (!reading.ok && !reading.empty) {
            edit::SayFieldMessage(this, reading.error);
            return;
          }
        }
      }
      if (type == ColumnType::List) {
        const std::vector<std::string> items = m_model.ItemsFor(col);
        if (std::find(items.begin(), items.end(), value) == items.end()) {
          edit::SayFieldMessage(this, "“" + value + "”不是这一列可选的内容，没有粘贴");
          return;
        }
      }
      planned.push_back({row, col, m_model.CellText(row, col), value});
    }
  }
  std::vector<CellChange> action;
  m_recording = &action;
  for (const CellChange& change : planned) ApplyUserChange(change.row, change.col, change.after, false);
  m_recording = nullptr;
  if (!action.empty()) m_undo.push_back(std::move(action));
}

void GridView::UndoLastChange() {
  if (m_undo.empty()) return;
  const std::vector<CellChange> action = std::move(m_undo.back());
  m_undo.pop_back();
  m_undoing = true;
  for (auto it = action.rbegin(); it != action.rend(); ++it) {
    // A cell that changed since holds another value: it is left alone.
    if (it->row < m_model.Rows() && it->col < m_model.Columns() && m_model.CellText(it->row, it->col) == it->after)
      ApplyUserChange(it->row, it->col, it->before, false);
  }
  m_undoing = false;
}

}  // namespace yj::grid
