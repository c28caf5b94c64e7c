// The column-visibility window. See column_visibility_window.h.
#include "personnel/windows/column_visibility_window.h"
#include "personnel/windows/personnel_right.h"

#include "platform/forms/close_on_escape.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/ini/ini.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"

namespace yj::personnel {

ColumnVisibilityWindow::ColumnVisibilityWindow(PersonnelContext& context)
    : shell::WindowFrame("列显示窗", "表格列显示与否设置", 220, 419, forms::FormStyle{}), m_context(context) {
  using enum shell::EntryKind;
  shell::PlaceControls(Form(), {
      {GroupBox, "分组框1", "选择需要显示栏", 8, 8, 204, 340},
      {CheckListBox, "选择列表框", "", 16, 30, 188, 310, {}, &m_list},
      {CheckBox, "全部选择框", "全选", 16, 356, 80, 22, {}, &m_all},
      {CheckBox, "默认选择框", "默认", 110, 356, 80, 22, {}, &m_default},
      {Button, "保存按钮", "保存设置", 60, 384, 100, 28},
  });
  shell::OnButtonClick(Form(), "保存按钮", [this] { SaveClicked(); });
  m_all->OnClick = [this] { SelectAllClicked(); };
  // Esc closes it as its frame's close does, keeping what is stored.
  forms::CloseOnEscape(Form());
  ShowColumns();
}

// Every roster column, checked when it is shown.
void ColumnVisibilityWindow::ShowColumns() {
  for (std::size_t k = 0; k < m_context.columnTable.size(); ++k) {
    m_list->AddItem(m_context.columnTable[k].name);
    m_list->SetChecked(static_cast<int>(k), m_context.columnTable[k].IsShown());
  }
}

ColumnVisibilityWindow::~ColumnVisibilityWindow() = default;

void ColumnVisibilityWindow::SelectAllClicked() {
  const bool all = m_all->Checked();
  if (all) m_default->SetChecked(false);
  for (int i = 0; i < m_list->ItemCount(); ++i) m_list->SetChecked(i, all);
}

void ColumnVisibilityWindow::SaveClicked() {
  if (!MayRunPersonnel(m_context, Handle())) return;
  const std::string shown = "1";
  const std::string hidden = "0";
  // The roster takes the choice only once it is stored: a failed save
  // leaves the columns as they were shown and stored.
  RosterColumnTable chosen = m_context.columnTable;
  for (int i = 0; i < m_list->ItemCount() && i < static_cast<int>(chosen.size()); ++i)
    chosen[static_cast<std::size_t>(i)].shown = m_list->Checked(i) ? shown : hidden;
  if (!SaveRosterColumnTable(m_context.personnelFolder, chosen)) {
    Say(ini::LastIniWriteError() + "\r\n保存失败！", shell::Icon::Error);
    return;
  }
  m_context.columnTable = std::move(chosen);
  if (m_context.refreshRoster) m_context.refreshRoster();
}

}  // namespace yj::personnel
