// The cell-formula editor window. See formula_editor_window.h.
#include "reports/windows/formula_editor_window.h"

#include <algorithm>
#include <utility>

#include "accounts/chart_data.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/leaving_keys.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/number_text.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::reports {

namespace {

// The kinds in drop-down order; everywhere in the window a kind number is the list index plus one,
// so 固定文本 is 1, 科目计算 2, 表内横向计算 3 and 表内纵向计算 4.
constexpr const char* Kinds[] = {"固定文本", "科目计算", "表内横向计算", "表内纵向计算"};

// The titles of 表2's fixed row for each kind; kind 1 and any other number get none, because 固定文本
// is edited in 编辑框1. Kind 2's sixth, untitled column holds the direction flag, which ShowKind
// gives width 0.
std::vector<std::string> TitlesOf(int kind) {
  switch (kind) {
    case 2: return {"一级科目", "明细科目", "计算符号", "计算时间", "借贷余", ""};
    case 3: return {"开始行", "结束行", "排除行", "运算列", "符号", "被运算列", "结果列"};
    case 4: return {"开始行", "符号", "结束行", "排除行"};
    default: return {};
  }
}

constexpr std::string_view EditorCaption = "计算公式";

// For row 3, column 2 this gives 第3行第2列; the caption and every refusal in SaveClicked name the
// cell this way.
std::string CellWords(int row, int column) {
  return "第" + text::IntToText(row) + "行第" + text::IntToText(column) + "列";
}

}  // namespace

// The steps run in order: the controls must exist before WireEvents hooks their events and before
// LoadFromDesigner fills them. The destructor clears OnMayClose again, so the form keeps no lambda
// holding this window.
FormulaEditorWindow::FormulaEditorWindow(const shell::AccountingContext& context, grid::GridModel& designer,
                                         std::function<std::uint64_t()> designShown)
    : shell::WindowFrame("计算公式窗", EditorCaption, 760, 360, forms::FormStyle{}),
      m_context(context),
      m_designer(designer),
      m_designShown(std::move(designShown)) {
  PlaceWindowControls();
  WireEvents();
  LoadFromDesigner();
  Form().OnMayClose = [this] { return MayDropEdits(); };
}

void FormulaEditorWindow::PlaceWindowControls() {
  forms::Form& f = Form();
  using enum shell::EntryKind;
  using shell::EntryFlag;
  using text::FieldKind;
  // Set by PlaceControls to the created group box, so the four cursor buttons can be placed inside
  // it, at coordinates relative to the box.
  forms::GroupBox* moves = nullptr;
  // 编辑框1 (a 固定文本) and 表2 (the other kinds) share their place; 明细框
  // comes after the grid, so it lies above the cell it is moved over.
  shell::PlaceControls(f, {
      {Label, "表1", "指定单元格运算方法", 8, 12, 130, 22},
      {DropDownList, "报表属性框", "", 140, 8, 150, 24, {}, &m_kind},
      {Edit, "编辑框1", "", 8, 40, 560, 24, FieldKind::Text("计算公式", 0), &m_fixed},
      {Grid, "表2", "", 8, 40, 560, 220, FieldKind::Text("计算公式", 0), &m_table},
      {DropDownList, "明细框", "", 0, 0, 160, 24, {}, &m_details, EntryFlag::Hidden},
      {Edit, "查询框", "", 580, 40, 170, 24, FieldKind::Text("查询", 40), &m_search},
      {ListBox, "列表框1", "", 580, 70, 170, 190, {}, &m_found},
      {Button, "按钮1", "保存", 8, 272, 86, 30},
      {Button, "按钮2", "插入行", 100, 272, 86, 30, {}, &m_rowButtons[0]},
      {Button, "按钮3", "删除行", 192, 272, 86, 30, {}, &m_rowButtons[1]},
      {Button, "按钮8", "从表格选择", 284, 272, 86, 30},
      {Button, "按钮9", "清空单元格", 376, 272, 86, 30},
      {GroupBox, "分组框1", "移动光标", 472, 258, 176, 52, {}, &moves},
  });
  shell::PlaceControls(*moves, {
      {Button, "按钮7", "↑", 8, 18, 36, 26},
      {Button, "按钮5", "↓", 48, 18, 36, 26},
      {Button, "按钮4", "←", 88, 18, 36, 26},
      {Button, "按钮6", "→", 128, 18, 36, 26},
  });
  // Added in Kinds order, which keeps ListIndex + 1 equal to the kind number.
  for (const char* kind : Kinds) m_kind->AddItem(kind);
}

void FormulaEditorWindow::WireEvents() {
  forms::Form& f = Form();
  m_kind->OnSelect = [this] { KindChosen(); };
  m_details->OnSelect = [this] { DetailChosen(); };
  m_details->OnDoubleClick = [this] { m_details->SetVisible(false); };
  // Every leaving key hides the detail list; only Escape also puts the focus back on the table.
  forms::CloseOnLeavingKeys(*m_details, [this](forms::LeavingKey key) {
    m_details->SetVisible(false);
    if (key == forms::LeavingKey::Escape) m_table->SetFocus();
  });
  m_table->Events().cursorMoved = [this](int, int) { TableCursorMoved(); };
  // Only an edit in column 0 (一级科目) of a 科目计算 table refreshes that row's direction flag.
  m_table->Events().changed = [this](int row, int col) {
    if (m_shownKind == 2 && col == 0) AccountTyped(row);
  };
  // A row number chosen from an 排除行 cell's list joins the numbers already
  // there: 3, then 5, then 7 gives 3/5/7. A paste replaces the cell as any
  // paste does, and Ctrl+Z takes either back.
  m_table->Events().itemChosen = [this](int row, int col, const std::string& before) {
    // The column is recognised by its title in row 0; kind 2 has no 排除行, and with an empty
    // previous text the chosen number stands alone.
    if (m_shownKind < 3 || m_table->RawText(0, col) != "排除行" || before.empty()) return;
    const std::string chosen(m_table->RawText(row, col));
    if (!chosen.empty() && chosen != before) m_table->SetCellText(row, col, before + "/" + chosen);
  };
  m_search->OnChange = [this] { SearchChanged(); };
  m_found->OnSelect = [this] { AccountChosen(); };
  shell::OnButtonClick(f, "按钮1", [this] { SaveClicked(); });
  shell::OnButtonClick(f, "按钮2", [this] { InsertRowClicked(); });
  shell::OnButtonClick(f, "按钮3", [this] { DeleteRowClicked(); });
  shell::OnButtonClick(f, "按钮8", [this] { PickFromDesignerClicked(); });
  shell::OnButtonClick(f, "按钮9", [this] { ClearCellClicked(); });
  shell::OnButtonClick(f, "按钮7", [this] { MoveClicked(CursorStep::Up); });
  shell::OnButtonClick(f, "按钮5", [this] { MoveClicked(CursorStep::Down); });
  shell::OnButtonClick(f, "按钮4", [this] { MoveClicked(CursorStep::Left); });
  shell::OnButtonClick(f, "按钮6", [this] { MoveClicked(CursorStep::Right); });
}

FormulaEditorWindow::~FormulaEditorWindow() { Form().OnMayClose = nullptr; }

// The detail list appears only over column 1 (明细科目) of a term row whose 一级科目 is filled in; any
// other cell hides it. The details are read from the chart afresh for that account on each move. A
// read that fails hides the list and shows the error, while damaged records only add a warning to
// a list that is still shown.
void FormulaEditorWindow::TableCursorMoved() {
  const int r = m_table->CursorRow(), c = m_table->CursorColumn();
  if (m_shownKind != 2 || r < 1 || c != 1 || m_table->RawText(r, 0).empty()) {
    m_details->SetVisible(false);
    return;
  }
  m_details->Clear();
  accounts::LeftOut leftOut;
  const accounts::AccountNames details = accounts::LoadThreeColumnDetails(m_context, m_table->RawText(r, 0), leftOut);
  if (!details) {
    m_details->SetVisible(false);
    Say(details.error(), shell::ErrorIcon);
    return;
  }
  for (const std::string& detail : *details) m_details->AddItem(detail);
  if (!leftOut.Empty()) Say(accounts::DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
  const grid::GridRect box = m_table->CellRect(r, c);
  // At least 80 by 22, so a narrow or very low cell still gives a usable list.
  m_details->Move(box.x, box.y, std::max(box.width, 80), std::max(box.height, 22));
  m_details->SetVisible(true);
}

// Writes into column 1 of the table's cursor row; no selection (index below 0) or a cursor on the
// title row changes nothing.
void FormulaEditorWindow::DetailChosen() {
  const int index = m_details->ListIndex(), r = m_table->CursorRow();
  if (index < 0 || r < 1) return;
  m_table->SetCellText(r, 1, m_details->Item(index));
  m_details->SetVisible(false);
}

std::vector<std::vector<std::string>> FormulaEditorWindow::TableRows() const { return Current().rows; }

// True only when the table differs both from the empty layout ShowKind built and from the kept
// formula of the same kind, that is, when switching the kind would throw away typed work.
bool FormulaEditorWindow::TableHoldsTypedWork() const {
  if (m_shownKind == 1) return false;  // 编辑框1 keeps its text under every kind
  const std::vector<std::vector<std::string>> rows = TableRows();
  return rows != m_emptyRows && !(m_kept.kind == m_shownKind && rows == m_kept.rows);
}

void FormulaEditorWindow::KindChosen() {
  // ListIndex counts from 0. Choosing the kind already shown does nothing, and the question comes
  // only when typed work would be lost.
  const int chosen = m_kind->ListIndex() + 1;
  if (chosen == m_shownKind) return;
  if (TableHoldsTypedWork() && !uikit::MayDropEdits(Handle())) {
    m_kind->SetListIndex(m_shownKind - 1);  // 否: the kind and its table stay
    return;
  }
  ShowKind(chosen);
}

void FormulaEditorWindow::ShowKind(int kind) {
  // A kind outside 1 to 4 falls back to 科目计算. The table is then rebuilt from nothing: its content
  // is cleared and row 0 is fixed as the title row.
  m_shownKind = kind < 1 || kind > 4 ? 2 : kind;
  if (m_kind->ListIndex() != m_shownKind - 1) m_kind->SetListIndex(m_shownKind - 1);
  const bool fixed = m_shownKind == 1;
  m_details->SetVisible(false);
  m_fixed->SetVisible(fixed);
  m_table->SetVisible(!fixed);
  m_search->SetVisible(m_shownKind == 2);
  m_found->SetVisible(m_shownKind == 2);
  // 表内横向计算 has exactly one term row.
  for (forms::Button* b : m_rowButtons) b->SetEnabled(m_shownKind != 3);
  // 固定文本 needs no table, so the hidden table keeps whatever it held.
  if (fixed) return;
  const std::vector<std::string> titles = TitlesOf(m_shownKind);
  m_table->ReplaceContent(grid::GridContent{});
  m_table->SetColumns(static_cast<int>(titles.size()));
  // Kind 3 starts with its title row and its one term row; the other kinds start with the title
  // row only.
  m_table->SetRows(m_shownKind == 3 ? 2 : 1);
  m_table->SetFixedRows(1);
  for (std::size_t c = 0; c < titles.size(); ++c) {
    m_table->SetCellText(0, static_cast<int>(c), titles[c]);
    // For kind 2 the widths are 120 and 160 for the two account columns, 80 for the next three and
    // 0 for the flag column; every column of the other kinds is 78 wide.
    m_table->SetColumnWidth(static_cast<int>(c), m_shownKind == 2 ? (c == 0 ? 120 : c == 1 ? 160 : c == 5 ? 0 : 80) : 78);
  }
  // The choices: 表2's accounts and words as editable drop-downs; 表3 and
  // 表4 offer the designer's row and column numbers as taken now.
  const std::vector<std::string> operators = {"+", "-", "×", "/"};
  // The items are indexed by column. Column 1 gets no list here, because its choices come from 明细框
  // in TableCursorMoved, and column 5 stays a plain column.
  if (m_shownKind == 2) {
    std::vector<std::string> accounts;
    for (const auto& row : m_context.accountTable) accounts.push_back(row.name);
    const std::vector<std::vector<std::string>> items = {
        accounts, {}, operators, {"本月合计", "本年累计", "上年结转"}, {"借方", "贷方", "余额"}};
    for (int c : {0, 2, 3, 4}) {
      m_table->SetColumnType(c, grid::ColumnType::DropDown);
      m_table->SetColumnItems(c, items[std::size_t(c)]);
    }
  } else {
    std::vector<std::string> rowNumbers, columnNumbers;
    // The numbers start at 1 and stop one short of the designer's count, so row and column 0 are
    // never offered; a designer with 6 rows offers 1 to 5.
    for (int r = 1; r < m_designer.Rows(); ++r) rowNumbers.push_back(text::IntToText(r));
    for (int c = 1; c < m_designer.Columns(); ++c) columnNumbers.push_back(text::IntToText(c));
    for (std::size_t c = 0; c < titles.size(); ++c) {
      const std::string& title = titles[c];
      const bool isColumn = title == "运算列" || title == "被运算列" || title == "结果列";
      m_table->SetColumnType(static_cast<int>(c), grid::ColumnType::List);
      m_table->SetColumnItems(static_cast<int>(c), title == "符号" ? operators : isColumn ? columnNumbers : rowNumbers);
    }
  }
  m_table->SetAllowEdit(true);
  // The empty layout that TableHoldsTypedWork compares against.
  m_emptyRows = TableRows();
}

// Records the cell's position, the design stamp and the shape counter. SaveClicked checks all
// three, together with the cell text, before it writes. Without a designShown callback the stamp
// is 0.
void FormulaEditorWindow::LoadFromDesigner() {
  m_loadedRow = m_designer.CursorRow();
  m_loadedColumn = m_designer.CursorColumn();
  // The caption names the cell the editor shows and its 保存 writes.
  Form().SetCaption(std::string(EditorCaption) + "（" + CellWords(m_loadedRow, m_loadedColumn) + "）");
  const std::string cell(m_designer.RawText(m_loadedRow, m_loadedColumn));  // "" outside the grid
  m_loadedDesign = m_designShown ? m_designShown() : 0;
  m_loadedShape = m_designer.ShapeChanges();
  m_cellText = cell;
  const EditorFormula f = LoadCellFormula(cell);
  ShowKind(f.kind);
  m_fixed->SetText(f.fixedText);
  if (f.kind != 1) {
    const int width = m_table->Columns();
    // The table grows to the title row plus one row per loaded term; with no terms it keeps the
    // rows ShowKind laid out. Items beyond the table's width are dropped.
    if (!f.rows.empty()) m_table->SetRows(static_cast<int>(f.rows.size()) + 1);
    for (std::size_t r = 0; r < f.rows.size(); ++r)
      for (int c = 0; c < width && c < static_cast<int>(f.rows[r].size()); ++c)
        m_table->SetCellText(static_cast<int>(r) + 1, c, f.rows[r][std::size_t(c)]);
  }
  // The baseline that HasUnsavedEdits and TableHoldsTypedWork compare against.
  m_kept = Current();
}

bool FormulaEditorWindow::HasUnsavedEdits() const {
  const EditorFormula shown = Current();
  // fixedText is compared under every kind, since Current always reads 编辑框1.
  return shown.kind != m_kept.kind || shown.fixedText != m_kept.fixedText || shown.rows != m_kept.rows;
}

bool FormulaEditorWindow::MayDropEdits() { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); }

// Kind 1 returns only the edit box text. Otherwise every cell below the title row is read raw, the
// hidden flag column included.
EditorFormula FormulaEditorWindow::Current() const {
  EditorFormula f;
  f.kind = m_shownKind;
  f.fixedText = m_fixed->Text();
  if (f.kind == 1) return f;
  for (int r = 1; r < m_table->Rows(); ++r) {
    std::vector<std::string> items;
    for (int c = 0; c < m_table->Columns(); ++c) items.emplace_back(m_table->RawText(r, c));
    f.rows.push_back(std::move(items));
  }
  return f;
}

// The checks run in this order: design replaced, cell gone, shape changed, text changed. Each
// refusal leaves the designer untouched. The formula is built against the designer's size and
// chart as they stand; refusals stop the save, and warnings, of which at most 20 are shown, ask
// first.
void FormulaEditorWindow::SaveClicked() {
  // The cell loaded, never the one the designer's cursor has moved to since:
  // the formula shown is that cell's.
  const int row = m_loadedRow, column = m_loadedColumn;
  if (m_designShown && m_designShown() != m_loadedDesign)
    return Say("计算公式打开时的报表已不在报表编辑中，没有保存；请在报表中重新打开计算公式", shell::ErrorIcon);
  if (!m_designer.IsCell(row, column))
    return Say(CellWords(row, column) + "已不在表格中，请重新选择单元格", shell::ErrorIcon);
  // Rows or columns moved since the cell was read: another cell may stand
  // at its row and column now, however alike their texts.
  if (m_designer.ShapeChanges() != m_loadedShape)
    return Say("表格的行列在计算公式打开后已改变，" + CellWords(row, column) +
                   "可能已不是原来的单元格，没有保存；请重新打开计算公式",
               shell::ErrorIcon);
  if (m_designer.RawText(row, column) != m_cellText)
    return Say(CellWords(row, column) + "的内容在计算公式打开后已改变，没有保存；请重新打开计算公式", shell::ErrorIcon);
  // The chart's details as they stand now: a 明细科目 renamed since the
  // editor opened is named too. A chart that does not open leaves it out.
  const SavedFormula saved = BuildCellFormula(Current(), m_context.accountTable, m_designer.Rows(), m_designer.Columns(),
                                              accounts::LoadChartDetails(m_context));
  if (!saved.refusals.empty()) {
    std::string text;
    for (const auto& line : saved.refusals) text += (text.empty() ? "" : "\n") + line;
    return Say(text, shell::ErrorIcon);
  }
  if (!saved.warnings.empty()) {
    std::string text = CellWords(row, column) + "的公式：";
    for (std::size_t i = 0; i < saved.warnings.size() && i < 20; ++i) text += "\n" + saved.warnings[i];
    text += "\n仍要保存吗？";
    // Any answer other than 0 keeps the cell as it was.
    if (uikit::ShowSkinMessageBox(Handle(), text, 1, uikit::DefaultMessageBoxTitle, uikit::IconQuestion) != 0)
      return;
  }
  m_designer.SetCellText(row, column, saved.text);
  // Read back from the designer, so the next save's text check compares against what the designer
  // now holds; resetting m_kept makes the shown formula count as saved.
  m_cellText = m_designer.RawText(row, column);
  m_kept = Current();
}

// Kind 1 has no table and kind 3 keeps exactly one term row. A new row goes below the cursor's
// term row, or at the end when the cursor is on the title row.
void FormulaEditorWindow::InsertRowClicked() {
  if (m_shownKind == 1 || m_shownKind == 3) return;
  const int r = m_table->CursorRow();
  m_table->InsertRow(r >= 1 ? r + 1 : m_table->Rows());
}

void FormulaEditorWindow::DeleteRowClicked() {
  if (m_shownKind == 1 || m_shownKind == 3) return;
  const int r = m_table->CursorRow();
  // The title row, row 0, is never deleted.
  if (r >= 1) m_table->DeleteRow(r);
}

void FormulaEditorWindow::PickFromDesignerClicked() {
  if (m_shownKind == 1) return;
  const int r = m_table->CursorRow(), c = m_table->CursorColumn();
  if (r < 1 || c < 0) return;
  // The pick uses the designer's current cursor cell, not the cell loaded into the editor, and the
  // column's title decides what is written.
  m_table->SetCellText(r, c, PickFromDesigner(m_table->RawText(0, c), m_table->RawText(r, c), m_designer.CursorRow(),
                                              m_designer.CursorColumn()));
}

void FormulaEditorWindow::ClearCellClicked() {
  // Under 固定文本 the button empties 编辑框1 instead.
  if (m_shownKind == 1) return m_fixed->SetText("");
  const int r = m_table->CursorRow(), c = m_table->CursorColumn();
  if (r >= 1 && c >= 0) m_table->SetCellText(r, c, "");
}

// The question comes first because LoadFromDesigner replaces what is shown. A step that lands
// outside the grid leaves the cursor where it is, but the editor still reloads the designer's
// cursor cell and tells the owner.
void FormulaEditorWindow::MoveClicked(CursorStep step) {
  if (!MayDropEdits()) return;
  const auto [row, column] = StepDesignerCursor(m_designer.CursorRow(), m_designer.CursorColumn(), step,
                                                m_designer.Rows(), m_designer.Columns());
  if (m_designer.IsCell(row, column)) m_designer.SetCursor(row, column);
  LoadFromDesigner();
  if (OnDesignerCursorMoved) OnDesignerCursorMoved();
}

void FormulaEditorWindow::SearchChanged() {
  const std::string prefix = m_search->Text();
  // An empty box keeps the last results; m_foundRows stays in step with the list items, so
  // AccountChosen can index it by the list's position.
  if (prefix.empty()) return;
  m_found->Clear();
  m_foundRows = SearchAccountsByShortcut(m_context.accountTable, prefix);
  for (const auto& row : m_foundRows) m_found->AddItem(row.name);
}

void FormulaEditorWindow::AccountTyped(int row) {
  // The term's 余额 follows the account's side, so the flag comes from the
  // chart whatever way the account reached the cell; an account the chart
  // does not hold leaves the flag as it was.
  const std::string flag = DirectionFlagFor(m_context.accountTable, m_table->RawText(row, 0));
  // Column 5 is the width-0 flag column.
  if (!flag.empty()) m_table->SetCellText(row, 5, flag);
}

void FormulaEditorWindow::AccountChosen() {
  const int index = m_found->ListIndex();
  const int r = m_table->CursorRow();
  // The index is checked against m_foundRows, and a cursor on the title row takes nothing.
  if (m_shownKind != 2 || index < 0 || index >= static_cast<int>(m_foundRows.size()) || r < 1) return;
  const auto& account = m_foundRows[std::size_t(index)];
  m_table->SetCellText(r, 0, account.name);
  // The flag is looked up in a one-entry table holding only the chosen account.
  m_table->SetCellText(r, 5, DirectionFlagFor({account}, account.name));
}

}  // namespace yj::reports
