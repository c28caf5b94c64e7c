// The first-level account editor. See account_editor_window.h.
#include "accounts/windows/account_editor_window.h"

#include "accounts/account_tables.h"
#include "accounts/windows/chart_window.h"
#include "accounts/windows/unsaved_edits.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/win/window.h"
#include "shell/books/field_widths.h"
#include "shell/session/password_material.h"
#include "shell/windows/control_table.h"
#include "shell/windows/grid_print.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"

namespace yj::accounts {

namespace {

constexpr int EditorWidth = 380;
constexpr int EditorHeight = 261;

// The editor's print keeps its grid until the next print: the report reads
// its records from it.
grid::GridModel& PrintedGrid() {
  static grid::GridModel printed;
  return printed;
}

}  // namespace

void CopyChartForPrint(const grid::GridModel& chart, grid::GridModel& printed) {
  constexpr int Columns = 4;  // the hidden 属性 column is left out
  printed.SetColumns(Columns);
  printed.SetRows(chart.Rows());
  printed.SetFixedRows(1);
  printed.SetFixedColumns(0);
  for (int r = 0; r < chart.Rows(); ++r) {
    for (int c = 0; c < Columns; ++c) printed.SetCellText(r, c, chart.CellText(r, c));
  }
  for (int c = 0; c < Columns; ++c) printed.SetColumnWidth(c, chart.ColumnWidth(c));
}

AccountEditorWindow::AccountEditorWindow(ChartOfAccountsWindow& chart)
    : shell::WindowFrame("一级科目编辑窗", "一级科目编辑", EditorWidth, EditorHeight, forms::FormStyle{}),
      m_chart(chart) {
  PlaceFormControls();
  WireEvents();
  KeepShown(0);
  DeclareLoadedAccount();
}

// The account loaded is the editor's record: 修改 and 删除 act on it and
// name it. Its boxes and radios show its record of zzkm.edb as loaded or
// saved. The editor has no chooser of its own: the chart's grid chooses.
void AccountEditorWindow::DeclareLoadedAccount() {
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] { return LoadedAccount(); };
  declaration.shownName = declaration.shown;
  uikit::StoredRecord record;
  record.table = m_chart.Context().books.TablePath(GeneralAccountTableName);
  record.password = [this] { return shell::DecipherPassword(m_chart.Context().books.databasePassword); };
  record.key = {{"总账科目", [this] { return LoadedAccount(); }}};
  record.boxes = {{"快捷方式", [this] { return m_shortcut->Text(); }},
                  {"方向", [this] { return Input().direction; }},
                  {"编号", [this] { return m_number->Text(); }},
                  {"属性", [this] { return AccountKindText(Input().kind); }, uikit::StoredKind::Number}};
  declaration.stored = {std::move(record)};
  DeclareRecord(std::move(declaration));
}

// The three boxes, bound to the fields of the general-account table they
// are stored in, the two radio groups and the command row. Each group's
// radio buttons are placed right after it, so the Tab order runs through
// the form as it reads.
void AccountEditorWindow::PlaceFormControls() {
  forms::Form& f = Form();
  forms::GroupBox *sides = nullptr, *kinds = nullptr;
  using enum shell::EntryKind;
  using text::FieldKindId;
  const auto& fields = GeneralAccountFields();
  shell::PlaceControls(
      f,
      {
          {Label, "标签1", "1、科目编号：", 16, 18, 90, 20},
          {Edit, "编号框", "", 110, 14, 250, 24, shell::TextFieldKind(fields, "编号", FieldKindId::KeyText), &m_number},
          {Label, "标签2", "2、快捷方式：", 16, 50, 90, 20},
          {Edit, "快捷框", "", 110, 46, 250, 24, shell::TextFieldKind(fields, "快捷方式"), &m_shortcut},
          {Label, "标签3", "3、科目名称：", 16, 82, 90, 20},
          {Edit, "名称框", "", 110, 78, 250, 24, shell::TextFieldKind(fields, "总账科目", FieldKindId::KeyText),
           &m_name},
          {GroupBox, "框架1", "4、资金类型：", 16, 108, 344, 46, {}, &sides},
      });
  shell::PlaceControls(*sides, {
                                   {RadioButton, "单选框1", "资产类", 94, 18, 90, 22, {}, &m_asset},
                                   {RadioButton, "单选框2", "负债权益类", 194, 18, 120, 22, {}, &m_liability},
                               });
  shell::PlaceControls(f, {{GroupBox, "框架2", "5、科目属性：", 16, 158, 344, 46, {}, &kinds}});
  shell::PlaceControls(*kinds, {
                                   {RadioButton, "三栏框", "三栏", 94, 18, 90, 22, {}, &m_threeColumn},
                                   {RadioButton, "多栏框", "多栏", 194, 18, 90, 22, {}, &m_multiColumn},
                               });
  shell::PlaceControls(f, {
                              {Button, "按钮1", "保存", 16, 218, 62, 28},
                              {Button, "按钮14", "修改", 86, 218, 62, 28},
                              {Button, "按钮4", "删除", 156, 218, 62, 28},
                              {Button, "按钮5", "打印", 226, 218, 62, 28},
                              {Button, "按钮8", "打印设置", 296, 218, 78, 28},
                          });
}

void AccountEditorWindow::WireEvents() {
  const forms::Form& f = Form();
  shell::OnButtonClick(f, "按钮1", [this] { SaveClicked(); });
  shell::OnButtonClick(f, "按钮14", [this] { ModifyClicked(); });
  shell::OnButtonClick(f, "按钮4", [this] { DeleteClicked(); });
  shell::OnButtonClick(f, "按钮5", [this] { PrintClicked(); });
  m_asset->OnClick = [this] { SideClicked(); };
  m_liability->OnClick = [this] { SideClicked(); };
  m_threeColumn->OnClick = [this] { KindClicked(AccountKind::ThreeColumn); };
  m_multiColumn->OnClick = [this] { KindClicked(AccountKind::MultiColumn); };
  Form().OnMayClose = [this] { return MayDropEdits(); };
}

AccountEditorWindow::~AccountEditorWindow() { Form().OnMayClose = nullptr; }

void AccountEditorWindow::KeepShown(int row) {
  m_shownRow = row;
  m_shown = Input();
}

bool AccountEditorWindow::HasUnsavedEdits() const {
  const GeneralAccountInput typed = Input();
  return typed.name != m_shown.name || typed.shortcut != m_shown.shortcut || typed.number != m_shown.number ||
         typed.direction != m_shown.direction || typed.kind != m_shown.kind;
}

bool AccountEditorWindow::MayDropEdits() { return MayDropUnsavedEdits(Handle(), HasUnsavedEdits()); }

void AccountEditorWindow::Show(win::Hwnd owner) {
  // Beside the chart window, on its right.
  const win::Rect chart = win::GetWindowRect(owner);
  Form().Move(chart.right + 4, chart.top + 60, EditorWidth, EditorHeight);
  Form().Show(owner);
}

void AccountEditorWindow::SideClicked() {
  std::string& side = m_chart.Context().accountSideText;
  if (m_asset->Checked())
    side = std::string(DebitSide);
  else if (m_liability->Checked())
    side = std::string(CreditSide);
  else
    side.clear();
}

void AccountEditorWindow::Fill(int row) {
  grid::Grid& g = m_chart.ChartGrid();
  if (row < 1 || row >= g.Rows()) return;
  m_name->SetText(g.CellText(row, 0));
  m_shortcut->SetText(g.CellText(row, 1));
  m_number->SetText(g.CellText(row, 3));
  const std::string fundType = g.CellText(row, 2);
  if (fundType == AssetFundType || fundType == LiabilityFundType) {
    m_asset->SetChecked(fundType == AssetFundType);
    m_liability->SetChecked(fundType == LiabilityFundType);
  } else {
    Say("本科目未设置资金类型，请立即修改，以免出现错误");
  }
  const std::string kind = g.CellText(row, 4);
  m_threeColumn->SetChecked(kind == AccountKindText(AccountKind::ThreeColumn));
  m_multiColumn->SetChecked(kind == AccountKindText(AccountKind::MultiColumn));
  m_kindChosen = Input().kind;
  KeepShown(row);
}

void AccountEditorWindow::ShowStoredKind(AccountKind kind) {
  m_threeColumn->SetChecked(kind == AccountKind::ThreeColumn);
  m_multiColumn->SetChecked(kind == AccountKind::MultiColumn);
  m_kindChosen = kind;
  m_shown.kind = kind;  // stored: no typed work
}

// A click on the kind already chosen takes it back, so neither is checked
// and the account is a plain one again (属性 1); radio buttons alone could
// never return to that once one of them was checked.
void AccountEditorWindow::KindClicked(AccountKind clicked) {
  if (m_kindChosen == clicked) {
    (clicked == AccountKind::ThreeColumn ? m_threeColumn : m_multiColumn)->SetChecked(false);
    m_kindChosen = AccountKind::Plain;
    return;
  }
  m_kindChosen = clicked;
}

GeneralAccountInput AccountEditorWindow::Input() const {
  GeneralAccountInput input;
  input.name = m_name->Text();
  input.shortcut = m_shortcut->Text();
  input.number = m_number->Text();
  input.direction = m_asset->Checked() ? std::string(DebitSide) : m_liability->Checked() ? std::string(CreditSide) : "";
  input.kind = m_threeColumn->Checked()   ? AccountKind::ThreeColumn
               : m_multiColumn->Checked() ? AccountKind::MultiColumn
                                          : AccountKind::Plain;
  return input;
}

void AccountEditorWindow::SetInput(const GeneralAccountInput& input) {
  m_name->SetText(input.name);
  m_shortcut->SetText(input.shortcut);
  m_number->SetText(input.number);
  m_asset->SetChecked(input.direction == DebitSide);
  m_liability->SetChecked(input.direction == CreditSide);
  m_threeColumn->SetChecked(input.kind == AccountKind::ThreeColumn);
  m_multiColumn->SetChecked(input.kind == AccountKind::MultiColumn);
  m_kindChosen = input.kind;
}

void AccountEditorWindow::SaveClicked() {
  if (!m_chart.MayRun(Handle())) return;
  const GeneralAccountInput input = Input();
  if (!input.direction.empty()) m_chart.Context().accountSideText = input.direction;
  const shell::Outcome outcome = AddGeneralAccount(m_chart.Context(), input);
  if (!outcome) {
    Say(outcome);
    return;
  }
  m_chart.AppendRow(
      {input.name, input.shortcut, FundTypeOf(input.direction), input.number, AccountKindText(input.kind)});
  // The saved account stays loaded and shown, and the chart shows it too:
  // its row highlighted, its lists beside it.
  const int row = m_chart.ChartGrid().Rows() - 1;
  KeepShown(row);
  m_chart.ChartGrid().SetCursor(row, 0);
  m_chart.ChartGrid().ShowCell(row, 0);
  m_chart.ShowAccountDetails();
  m_name->SetFocus();
}

int AccountEditorWindow::LoadedRowOrSay() {
  const grid::Grid& g = m_chart.ChartGrid();
  const std::string loaded = LoadedAccount();
  if (!loaded.empty()) {
    if (m_shownRow < g.Rows() && g.CellText(m_shownRow, 0) == loaded) return m_shownRow;
    for (int row = 1; row < g.Rows(); ++row)
      if (g.CellText(row, 0) == loaded) return row;
  }
  Say("请先在科目表中选择要修改或删除的一级科目");
  return 0;
}

void AccountEditorWindow::ModifyClicked() {
  const int row = LoadedRowOrSay();
  if (row == 0 || !m_chart.MayRun(Handle())) return;
  const GeneralAccountInput input = Input();
  if (!input.direction.empty()) m_chart.Context().accountSideText = input.direction;
  const std::string oldName = LoadedAccount();
  const shell::Outcome outcome =
      m_chart.RunLongChange([&] { return ModifyGeneralAccount(m_chart.Context(), oldName, input); });
  Say(outcome);  // a failure, or a change kept with something left for the next start
  if (!outcome) return;
  m_chart.WriteRow(
      row, {input.name, input.shortcut, FundTypeOf(input.direction), input.number, AccountKindText(input.kind)});
  // The tables follow a rename; the report formulas are texts the designer
  // keeps as written, so the operator is told to correct them there.
  KeepShown(row);
  if (oldName != input.name) Say(RenamedAccountNote(oldName));
  m_name->SetFocus();
}

void AccountEditorWindow::DeleteClicked() {
  const int row = LoadedRowOrSay();
  if (row == 0) return;
  const std::string name = LoadedAccount();
  if (uikit::ShowSkinMessageBox(Handle(), DeleteAccountQuestion(name), 1, uikit::DefaultMessageBoxTitle,
                                uikit::IconQuestion) != uikit::MsgBoxOk ||
      !m_chart.MayRun(Handle()))
    return;
  const shell::Outcome outcome = m_chart.RunLongChange([&] { return DeleteGeneralAccount(m_chart.Context(), name); });
  Say(outcome);
  if (!outcome) return;
  m_chart.RemoveRow(row);
  m_chart.ClearLists();
  m_name->SetText("");
  m_shortcut->SetText("");
  m_number->SetText("");
  KeepShown(0);
}

void AccountEditorWindow::PrintClicked() {
  grid::GridModel& printed = PrintedGrid();
  CopyChartForPrint(m_chart.ChartGrid(), printed);
  shell::GridPrintRequest request;
  request.title = "一级科目设置表";
  request.leftText = "核算单位：" + m_chart.Context().books.organizationName;
  request.pageOption = 1;
  request.grid = &printed;
  request.gridWidthPx = m_chart.ChartGrid().Width();
  request.iniPath = m_chart.Context().books.TablePath("vedi.ini");
  request.section = "科目表";
  shell::OpenGridPrintWindow(request);
}

}  // namespace yj::accounts
