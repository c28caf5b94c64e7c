// The column design window. See roster_design_window.h.
#include "personnel/windows/roster_design_window.h"

#include "personnel/roster_rebuild.h"
#include "personnel/windows/personnel_right.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/store/field.h"
#include "platform/text/number_text.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {

namespace {
constexpr const char* TextType = "文本型";
constexpr const char* DateType = "日期型";
}  // namespace

RosterDesignWindow::RosterDesignWindow(PersonnelContext& context)
    : shell::WindowFrame("人事栏目设计窗", "人事栏目设计", 640, 520, forms::FormStyle{}), m_context(context) {
  forms::Form& f = Form();
  forms::ListBox* fixed = nullptr;
  using enum shell::EntryKind;
  shell::PlaceControls(f, {
      {Label, "透明标签1", "人事栏目设计", 16, 8, 300, 26},
      {GroupBox, "分组框1", "固定栏目", 16, 40, 130, 200},
      {ListBox, "固定列表框", "", 24, 62, 114, 170, {}, &fixed},
      {GroupBox, "分组框2", "表格式栏目", 156, 40, 300, 430},
      {TableControl, "高级表格1", "", 164, 62, 284, 330, {}, &m_grid},
      {Label, "类型标签", "栏目类型", 164, 400, 60, 24},
      {DropDownList, "类型框", "", 226, 398, 90, 24, {}, &m_type},
      {Button, "按钮1", "添加行", 164, 432, 80, 28},
      {Button, "按钮3", "删除行", 256, 432, 80, 28},
      {GroupBox, "分组框3", "条款式项目", 466, 40, 160, 330},
      {ListBox, "条款列表框", "", 474, 62, 144, 200, {}, &m_clauses},
      {Edit, "编辑框2", "", 474, 268, 144, 24, text::FieldKind::Text("条款", 40), &m_clauseText},
      {Button, "按钮6", "添加", 474, 300, 44, 28},
      {Button, "按钮5", "修改", 524, 300, 44, 28},
      {Button, "按钮4", "删除", 574, 300, 44, 28},
      {Button, "保存按钮", "保存", 506, 440, 100, 30},
      {Label, "透明标签2", "栏目长度：一个汉字计2，一个数字或字母计1；长度为栏目最多可容纳的字符数乘以该基数。", 16, 250,
       130, 200},
  });
  for (const auto& name : FixedRosterFields()) fixed->AddItem(name);
  m_type->AddItem(TextType);
  m_type->AddItem(DateType);
  f.Get<forms::Label>("透明标签2")->SetWordWrap(true);
  shell::OnButtonClick(f, "按钮1", [this] { AddRow(); });
  shell::OnButtonClick(f, "按钮3", [this] { DeleteRow(); });
  shell::OnButtonClick(f, "按钮6", [this] { AddClause(); });
  shell::OnButtonClick(f, "按钮5", [this] { ModifyClause(); });
  shell::OnButtonClick(f, "按钮4", [this] { DeleteClause(); });
  shell::OnButtonClick(f, "保存按钮", [this] { Save(); });

  const RosterDesign design = ReadRosterDesign(m_context.personnelFolder);
  m_grid->SetSize(static_cast<int>(design.columns.size()) + 1, 3);
  const char* headers[3] = {"栏目名称", "栏目类型", "栏目长度"};
  const int widths[3] = {120, 80, 70};
  // A column's name becomes a field of hmc.edb and a key of vedi.ini: its
  // cell takes it under the name's own rule (no character without a GBK
  // form, no control character, within a field name's width); the width
  // cell takes a whole number of bytes.
  m_grid->SetColumnField(1, RosterColumnNameField());
  m_grid->SetColumnField(3, text::FieldKind::WholeNumber("栏目长度", 1, store::MaxTextWidth));
  for (int c = 1; c <= 3; ++c) {
    m_grid->SetCell(1, c, headers[c - 1]);
    m_grid->SetCellBold(1, c, true);
    m_grid->SetLocked(1, c, true);
    m_grid->SetColumnWidth(c, widths[c - 1]);
  }
  for (std::size_t i = 0; i < design.columns.size(); ++i) {
    const int r = static_cast<int>(i) + 2;
    m_grid->SetCell(r, 1, design.columns[i].name);
    m_grid->SetCell(r, 2, design.columns[i].typeCode == 8 ? DateType : TextType);
    m_grid->SetLocked(r, 2, true);
    m_grid->SetCell(r, 3, design.columns[i].widthText);
  }
  for (const auto& clause : design.clauses) m_clauses->AddItem(clause);
  m_grid->OnCurrentChanged = [this](int row, int column) {
    if (column == 1) m_previousName = m_grid->Cell(row, 1);
    if (row >= 2) m_type->SetListIndex(m_grid->Cell(row, 2) == DateType ? 1 : 0);
  };
  m_grid->OnCellChanged = [this](int row, int column) { CellEdited(row, column); };
  m_type->OnSelect = [this] {
    const int row = m_grid->CurrentRow();
    if (row >= 2) m_grid->SetCell(row, 2, m_type->Text());
  };
  m_storedDesign = Design();
  // The close box (and 锁定 closing the login's windows) asks before a
  // design not saved goes; 否 keeps the window.
  Form().OnMayClose = [this] { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); };
}

RosterDesignWindow::~RosterDesignWindow() { Form().OnMayClose = nullptr; }

bool RosterDesignWindow::NameUsed(const std::string& name, int exceptRow, bool clausesToo, int exceptClause) const {
  for (const auto& fixed : FixedRosterFields())
    if (fixed == name) return true;
  for (int r = 2; r <= m_grid->Rows(); ++r)
    if (r != exceptRow && m_grid->Cell(r, 1) == name) return true;
  if (clausesToo) {
    for (int i = 0; i < m_clauses->ItemCount(); ++i)
      if (i != exceptClause && m_clauses->Item(i) == name) return true;
  }
  return false;
}

void RosterDesignWindow::CellEdited(int row, int column) {
  if (m_checking || row < 2) return;
  const std::string text = m_grid->Cell(row, column);
  bool fixed = false;
  for (const auto& name : FixedRosterFields()) fixed = fixed || name == text;
  bool otherRow = false;
  for (int r = 2; r <= m_grid->Rows(); ++r) otherRow = otherRow || (r != row && m_grid->Cell(r, 1) == text);
  bool clause = false;
  for (int i = 0; i < m_clauses->ItemCount(); ++i) clause = clause || m_clauses->Item(i) == text;
  if (!fixed && !otherRow && !clause) return;
  if (!fixed && otherRow && column == 1) {
    m_checking = true;
    m_grid->SetCell(row, column, m_previousName);
    m_checking = false;
  }
  Say(DuplicateColumnText);
}

void RosterDesignWindow::AddRow() {
  const int current = m_grid->CurrentRow();
  const int at = current >= 2 ? current + 1 : m_grid->Rows() + 1;
  // Rows below move down by one.
  m_grid->SetSize(m_grid->Rows() + 1, 3);
  for (int r = m_grid->Rows(); r > at; --r)
    for (int c = 1; c <= 3; ++c) m_grid->SetCell(r, c, m_grid->Cell(r - 1, c));
  m_grid->SetCell(at, 1, "");
  m_grid->SetCell(at, 2, TextType);
  m_grid->SetCell(at, 3, "10");
  // The type is chosen in the 栏目类型 box, never typed.
  for (int r = 2; r <= m_grid->Rows(); ++r) m_grid->SetLocked(r, 2, true);
  m_grid->SetCurrent(at, 1);
}

void RosterDesignWindow::DeleteRow() {
  const int current = m_grid->CurrentRow();
  if (current < 2) return;
  for (int r = current; r < m_grid->Rows(); ++r)
    for (int c = 1; c <= 3; ++c) m_grid->SetCell(r, c, m_grid->Cell(r + 1, c));
  m_grid->SetSize(m_grid->Rows() - 1, 3);
  // The current row now holds the column below the one deleted: the type box
  // shows its type, and a refused rename puts back its name, never the name
  // of the column deleted.
  const int now = m_grid->CurrentRow();
  if (now < 2) return;
  m_previousName = m_grid->Cell(now, 1);
  m_type->SetListIndex(m_grid->Cell(now, 2) == DateType ? 1 : 0);
}

void RosterDesignWindow::AddClause() {
  const std::string text = m_clauseText->Text();
  if (text.empty()) return Say("请填写栏目内容");
  if (NameUsed(text, -1, true)) return Say(DuplicateColumnText);
  m_clauses->AddItem(text);
}

void RosterDesignWindow::ModifyClause() {
  const int selected = m_clauses->ListIndex();
  if (selected < 0) return Say("没有选择修改对象");
  const std::string text = m_clauseText->Text();
  if (text.empty()) return Say("请填写栏目修改内容");
  if (NameUsed(text, -1, true)) return Say(DuplicateColumnText);
  m_clauses->SetItem(selected, text);
}

void RosterDesignWindow::DeleteClause() {
  const int selected = m_clauses->ListIndex();
  if (selected >= 0) m_clauses->RemoveItem(selected);
}

RosterDesign RosterDesignWindow::Design() const {
  RosterDesign design;
  for (int r = 2; r <= m_grid->Rows(); ++r) {
    const bool date = m_grid->Cell(r, 2) == DateType;
    design.columns.push_back({m_grid->Cell(r, 1), date ? 8 : 10, m_grid->Cell(r, 3)});
  }
  for (int i = 0; i < m_clauses->ItemCount(); ++i) design.clauses.push_back(m_clauses->Item(i));
  return design;
}

void RosterDesignWindow::Save() {
  const RosterDesign design = Design();
  if (const shell::Outcome checked = CheckRosterDesign(design); !checked) return Say(checked.message);
  // Nothing kept is dropped, cut or emptied without asking: the columns
  // dropped with their data, and those narrowed or retyped below what their
  // records hold, with the count of those records.
  const LosingFields losing = FieldsLosingData(m_context.personnelFolder, design, m_context.databasePassword);
  if (!losing) return Say(losing.error());
  const LosingValues changed = ValuesLosingData(m_context.personnelFolder, design, m_context.databasePassword);
  if (!changed) return Say(changed.error());
  if (const std::string question = DesignLossQuestion(*losing, *changed); !question.empty()) {
    if (uikit::ShowSkinMessageBox(Handle(), question, 1) != uikit::MsgBoxOk) return;
  }
  // The roster's right, asked as the design is stored (after the question):
  // taken since the roster opened this window, nothing is rebuilt.
  if (!MayRunPersonnel(m_context, Handle())) return;
  const RebuildResult rebuilt =
      RebuildRosterTable(m_context.programFolder, m_context.personnelFolder, design, m_context.databasePassword);
  if (rebuilt.outcome.ok) {
    m_storedDesign = design;
    m_context.columnTable = SplitColumnList(rebuilt.columnListText);
    if (m_context.refreshRoster) m_context.refreshRoster();
  }
  Say(rebuilt.outcome);
}

}  // namespace yj::personnel
