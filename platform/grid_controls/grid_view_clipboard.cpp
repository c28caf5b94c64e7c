// The grid's copy, paste and undo while no cell is edited, as a spreadsheet
// does, and the one way a user's action writes cells. Ctrl+C copies the
// selected cells (tabs between cells, line breaks between rows). Ctrl+V and
// Ctrl+Z take the path typing takes: only cells that take typing
// (`GridModel::TakesTyping`: never a hidden, locked or computed column, a
// fixed cell or a check box), each value through its column's field rule as
// a paste into its editor would (a value the cell cannot hold whole is
// refused, never cut), the window's beforeEdit and beforeChange for every
// cell before any cell is written, then changed for each. A paste or an undo
// is one action: when any cell refuses, or the block reaches past the grid,
// nothing is written and the reason is said; a refused undo stays on the
// stack for a later Ctrl+Z.
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cstddef>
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

bool GridView::MayWrite(int row, int col, bool askWindow, std::string_view action) {
  if (const std::string refusal = m_model.TypingRefusal(row, col); !refusal.empty()) {
    if (!action.empty()) {
      edit::SayFieldMessage(this, std::string(action) + "会写入" + refusal + "，没有" + std::string(action));
    }
    return false;
  }
  if (!askWindow || !m_events.beforeEdit) return true;
  const int cursorRow = m_model.CursorRow(), cursorCol = m_model.CursorColumn();
  bool cancel = false;
  m_events.beforeEdit(row, col, cancel);
  // A handler that moved the cursor or locked the cell took the action over;
  // a refusing one said why where it speaks.
  return !cancel && m_model.CursorRow() == cursorRow && m_model.CursorColumn() == cursorCol &&
         m_model.TakesTyping(row, col);
}

bool GridView::ApplyUserAction(std::vector<CellChange> cells, bool chosen, bool noted) {
  if (!chosen) {
    std::erase_if(cells, [this](const CellChange& c) { return c.after == m_model.CellText(c.row, c.col); });
  }
  if (cells.empty()) return false;
  ++m_userChanging;
  bool cancel = false;
  for (const CellChange& c : cells) {
    if (m_events.beforeChange) m_events.beforeChange(c.row, c.col, c.after, cancel);
    if (cancel) break;
  }
  if (!cancel) {
    for (CellChange& c : cells) {
      const ColumnType type = m_model.Column(c.col).type;
      c.before = m_model.CellText(c.row, c.col);
      m_model.SetCellText(c.row, c.col, c.after);
      if (m_events.changed) m_events.changed(c.row, c.col);
      if ((type == ColumnType::List || type == ColumnType::DropDown) && m_events.newText)
        m_events.newText(c.row, c.col, c.after);
      if (chosen && m_events.itemChosen) m_events.itemChosen(c.row, c.col, c.before);
      c.after = m_model.CellText(c.row, c.col);  // what Ctrl+Z finds when nothing changed it since
    }
  }
  --m_userChanging;
  if (cancel) return false;
  if (noted) m_undo.push_back(std::move(cells));
  return true;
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
  if (clip.text.empty()) return;
  const std::vector<std::vector<std::string>> rows = ClipboardCells(clip.text);
  std::size_t width = 0;
  for (const auto& cells : rows) width = std::max(width, cells.size());
  if (top + rows.size() > std::size_t(m_model.Rows())) {
    edit::SayFieldMessage(this, "粘贴的内容超出表格的最后一行，没有粘贴");
    return;
  }
  if (left + width > std::size_t(m_model.Columns())) {
    edit::SayFieldMessage(this, "粘贴的内容超出表格的最后一列，没有粘贴");
    return;
  }
  // Every cell's value is judged first: a paste is taken whole or not at all.
  std::vector<CellChange> planned;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      const int row = top + int(i), col = left + int(j);
      if (!MayWrite(row, col, true, "粘贴")) return;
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
      if (m_model.Column(col).type == ColumnType::List) {
        const std::vector<std::string> items = m_model.ItemsFor(col);
        if (std::find(items.begin(), items.end(), value) == items.end()) {
          edit::SayFieldMessage(this, "“" + value + "”不是这一列可选的内容，没有粘贴");
          return;
        }
      }
      planned.push_back({row, col, {}, value});
    }
  }
  ApplyUserAction(std::move(planned), false, true);
}

void GridView::UndoLastChange() {
  if (m_undo.empty()) return;
  // The step leaves the stack only once its cells are back: a refused undo
  // (a cell that no longer takes typing, the window's beforeEdit or
  // beforeChange) writes nothing and stays for a later Ctrl+Z, so a refusal
  // never makes the change it would take back final. A copy is judged: the
  // window's handlers may empty the stack meanwhile (another record shown).
  const std::size_t depth = m_undo.size();
  const std::vector<CellChange> action = m_undo.back();
  // Taken back the way it was made: every cell judged before any is written.
  std::vector<CellChange> back;
  for (auto it = action.rbegin(); it != action.rend(); ++it) {
    // A cell that changed since holds another value: it is left alone.
    if (!m_model.IsCell(it->row, it->col) || m_model.CellText(it->row, it->col) != it->after) continue;
    if (it->before == it->after) continue;
    if (!MayWrite(it->row, it->col, true, "撤销")) return;
    back.push_back({it->row, it->col, {}, it->before});
  }
  // Nothing left to take back (every cell changed since), or taken back.
  if ((back.empty() || ApplyUserAction(std::move(back), false, false)) && m_undo.size() >= depth)
    m_undo.erase(m_undo.begin() + std::ptrdiff_t(depth - 1));
}

}  // namespace yj::grid
