// The query window. See roster_query_window.h.
#include "personnel/windows/roster_query_window.h"

#include "personnel/optional_items.h"
#include "personnel/personnel_tables.h"
#include "personnel/roster_queries.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/text/date_time.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "shell/windows/outcome_box.h"
#include "uikit/skin_message_box.h"
#include "shell/books/book_tables.h"

namespace yj::personnel {

namespace {

// Turns a picker's date into a day serial at midnight (hour, minute and second zero), the form the
// date query takes for both ends of its range.
double Serial(const forms::Date& date) { return text::DateSerial({date.year, date.month, date.day, 0, 0, 0}); }

}  // namespace

RosterQueryWindow::RosterQueryWindow(PersonnelContext& context)
    : shell::WindowFrame("查询窗", "查询", 304, 600, forms::FormStyle{}), m_context(context) {
  // PlaceControls stores each created combo box, date box and tree into the member its entry
  // points at, so m_textColumn and the others are set only after this call; the OnSelect hook
  // below depends on that order.
  forms::Form& f = Form();
  using enum shell::EntryKind;
  shell::PlaceControls(f, {
      {GroupBox, "分组框1", "文本方式查询", 8, 8, 288, 118},
      {Label, "标签1", "选择对象", 20, 32, 60, 22},
      {DropDownList, "组合框1", "", 84, 30, 200, 24, {}, &m_textColumn},
      {Label, "标签2", "填写内容", 20, 62, 60, 22},
      {ComboBox, "组合框3", "", 84, 60, 200, 24, text::FieldKind::Text("查询内容", 60), &m_textValue},
      {Button, "按钮1", "查询", 204, 92, 80, 26},
      {GroupBox, "分组框2", "日期方式查询", 8, 134, 288, 148},
      {Label, "标签3", "选择对象", 20, 158, 60, 22},
      {DropDownList, "组合框2", "", 84, 156, 200, 24, {}, &m_dateColumn},
      {Label, "标签4", "开始日期", 20, 188, 60, 22},
      {DatePicker, "日期框1", "", 84, 186, 200, 24, {}, &m_start},
      {Label, "标签5", "结束日期", 20, 218, 60, 22},
      {DatePicker, "日期框2", "", 84, 216, 200, 24, {}, &m_end},
      {Button, "按钮2", "查询", 204, 248, 80, 26},
      {GroupBox, "分组框3", "部门查询", 8, 290, 288, 302},
      {TreeBox, "部门树型框", "", 16, 312, 272, 240, {}, &m_tree},
      {Button, "按钮3", "查询", 116, 560, 80, 26},
      {Button, "按钮4", "全部显示", 204, 560, 80, 26},
  });
  shell::OnButtonClick(f, "按钮1", [this] { TextQuery(); });
  shell::OnButtonClick(f, "按钮2", [this] { DateQuery(); });
  shell::OnButtonClick(f, "按钮3", [this] { DepartmentQuery(); });
  shell::OnButtonClick(f, "按钮4", [this] { ShowAll(); });
  m_textColumn->OnSelect = [this] { ColumnChosen(); };

  // The lists are filled before the dates get their defaults; both ends of the date range start at
  // today.
  ReloadChoices();
  const text::DateParts today = text::DateFromSerial(text::Today());
  m_start->SetValue({today.year, today.month, today.day});
  m_end->SetValue({today.year, today.month, today.day});
  fs::CreateFolder(fs::JoinPath(m_context.programFolder, shell::ScratchFolderName));
}

RosterQueryWindow::~RosterQueryWindow() = default;

// The departments and the columns as the tables hold them now; a column
// chosen before stays chosen while the roster still has it as a column of
// its kind.
void RosterQueryWindow::ReloadChoices() {
  // Departments the table holds but the tree cannot place come back in leftOut and are shown as a
  // warning; the columns are still read.
  shell::FillTreeFromTable(*m_tree, m_departments, fs::JoinPath(m_context.personnelFolder, DepartmentTableName),
                           m_context.databasePassword);
  if (!m_departments.leftOut.empty()) Say(m_departments.leftOut, shell::WarningIcon);
  const RosterQueryColumns columns = ReadQueryColumns(m_context.rosterTablePath, m_context.databasePassword);
  // A roster whose columns do not read leaves both column lists and the ready-made values as they
  // were.
  if (!columns) {
    Say(columns.error(), shell::Icon::Error);
    return;
  }
  // Keeps the name chosen before: if "姓名" was chosen and is still among `names`, FindItem gives
  // its new index; an empty choice selects nothing (-1).
  const auto refill = [](forms::ComboBox& box, const std::vector<std::string>& names) {
    const std::string chosen = box.Text();
    box.Clear();
    for (const auto& name : names) box.AddItem(name);
    box.SetListIndex(chosen.empty() ? -1 : box.FindItem(chosen));
  };
  refill(*m_textColumn, columns->textColumns);
  refill(*m_dateColumn, columns->dateColumns);
  // The ready-made values of the chosen column, the text typed kept.
  const std::string typed = m_textValue->Text();
  ColumnChosen();
  m_textValue->SetText(typed);
}

void RosterQueryWindow::ColumnChosen() {
  // The ready-made values for the column's current text replace the old ones; an empty column name
  // is still looked up.
  m_textValue->Clear();
  for (const auto& item : ReadOptionalItems(m_context.personnelIniPath, m_textColumn->Text()))
    m_textValue->AddItem(item);
}

void RosterQueryWindow::Finish(const QueryResult& result) {
  // A failed query changes neither the label nor the view mode, so the roster keeps what it
  // showed.
  if (!result) {
    Say(result.error(), shell::Icon::Error);
    return;
  }
  // The label and the mode are set before the refresh, which reads them to show the result table.
  m_context.queryLabel = result->label;
  m_context.viewMode = RosterViewMode::QueryResult;
  if (m_context.refreshRoster) m_context.refreshRoster();
  // Rows the query could not copy are reported after the roster shows what it did copy.
  if (!result->leftOut.empty()) Say(result->leftOut, shell::WarningIcon);
}

void RosterQueryWindow::TextQuery() {
  // Only the typed value is checked here; the column is passed as its text stands.
  if (m_textValue->Text().empty()) {
    uikit::ShowSkinMessageBox(Handle(), "没有填写查询内容", 32);
    return;
  }
  Finish(QueryRosterByText(m_context.rosterTablePath, m_context.queryTablePath, m_context.databasePassword,
                           m_textColumn->Text(), m_textValue->Text()));
}

void RosterQueryWindow::DateQuery() {
  // Only the column is checked; the two dates go to the query as picked, whatever their order.
  if (m_dateColumn->Text().empty()) {
    uikit::ShowSkinMessageBox(Handle(), "没有填写查询内容", 32);
    return;
  }
  Finish(QueryRosterByDate(m_context.rosterTablePath, m_context.queryTablePath, m_context.databasePassword,
                           m_dateColumn->Text(), Serial(m_start->Value()), Serial(m_end->Value())));
}

void RosterQueryWindow::DepartmentQuery() {
  const int index = m_departments.CurrentIndex(*m_tree);
  // A negative index means no department node is selected in the tree.
  if (index < 0) {
    uikit::ShowSkinMessageBox(Handle(), "没有选择任何部门", 32);
    return;
  }
  Finish(QueryRosterByDepartment(m_context.rosterTablePath, m_context.queryTablePath, m_context.databasePassword,
                                 shell::GetTreeNodePath(m_departments.nodes, index)));
}

void RosterQueryWindow::ShowAll() {
  // Clearing the label and switching to the whole roster is all 全部显示 does; refreshRoster is called
  // only when the roster window has set it.
  m_context.queryLabel.clear();
  m_context.viewMode = RosterViewMode::WholeRoster;
  if (m_context.refreshRoster) m_context.refreshRoster();
}

}  // namespace yj::personnel
