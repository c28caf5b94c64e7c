// The chart-of-accounts window. See chart_window.h.
#include "accounts/windows/chart_window.h"

#include "accounts/account_tables.h"
#include "accounts/column_structure.h"
#include "accounts/detail_accounts.h"
#include "accounts/windows/account_editor_window.h"
#include "accounts/windows/unsaved_edits.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/books/field_widths.h"
#include "shell/session/password_material.h"
#include "shell/windows/account_settings_import_window.h"
#include "shell/windows/control_table.h"
#include "shell/windows/routine_guard.h"
#include "uikit/colors.h"
#include "uikit/draw_text.h"
#include "uikit/shown_record.h"
#include "uikit/skin_button.h"
#include "uikit/skin_label.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"

namespace yj::accounts {

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 591;
constexpr int FindRowTop = 632;  // below the designed height: shown once the window is enlarged
const std::vector<double> ColumnFractions = {0.37, 0.20, 0.17, 0.17, 0.0};
constexpr const char* Captions[] = {"一级科目名称", "快捷方式", "资金类型", "编号", "属性"};

// The push buttons, by what they do.
enum Command {
  SaveDetail,
  RenameDetail,
  DeleteDetail,
  AddColumnCommand,
  SaveStructure,
  MoveUp,
  MoveDown,
  RemoveColumn,
  Edit,
  Import,
  Find,
  CommandCount
};

struct ButtonSpec {
  const char* caption;
  int left, top, width, height;
};
constexpr ButtonSpec Buttons[CommandCount] = {
    {"保存", 424, 440, 52, 28}, {"修改", 482, 440, 52, 28},  {"删除", 540, 440, 52, 28},  {"添加", 608, 440, 56, 28},
    {"保存", 672, 440, 56, 28}, {"↑上移", 608, 346, 54, 22}, {"↓下移", 666, 346, 54, 22}, {"-删除", 724, 346, 54, 22},
    {"编辑", 424, 500, 80, 30}, {"导入", 512, 500, 80, 30},  {"查找", 584, 632, 60, 26},
};

class WaitCursor {
 public:
  WaitCursor() { win::SetCursor(win::LoadCursor(win::IDC_WAIT)); }
  ~WaitCursor() { win::SetCursor(win::LoadCursor(win::IDC_ARROW)); }
};

// The chart's own picture (key 科目设置), rounded corners.
shell::FrameLook ChartLook() {
  shell::FrameLook look;
  look.pictureKey = "科目设置";
  look.cornerRadius = 5;
  return look;
}

}  // namespace

struct ChartOfAccountsWindow::Controls {
  uikit::SkinLabel heading;
  uikit::SkinLabel labels[6];
  uikit::SkinButton buttons[CommandCount];
};

ChartOfAccountsWindow::ChartOfAccountsWindow(shell::AccountingContext& context)
    : shell::WindowFrame("科目设置窗", "科目设置", WindowWidth, WindowHeight),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  Build();
  LoadFirstLevelAccounts();
  m_editor = std::make_unique<AccountEditorWindow>(*this);
  m_editorWaitsForWindow = true;
  // The editor, owned by the chart, closes through its own close before the
  // chart goes, whatever closes the chart (platform/win closes an owner's
  // windows first): it asks about its typed boxes itself. The chart asks
  // about its own at every close (its ×, 锁定, the desktop destroying it).
  Form().OnMayClose = [this] { return MayDropUnsavedEdits(Handle(), HasUnsavedEdits()); };
}

bool ChartOfAccountsWindow::HasUnsavedEdits() const {
  // A name typed and not yet added (or, over a chosen detail, not yet given
  // by 修改); the name a choice in a list put there is no typing.
  const auto typed = [](const forms::Edit& box, const std::string& chosen) {
    const std::string text = box.Text();
    return !text.empty() && text != chosen;
  };
  return typed(*m_detailBox, m_detailChosen) || typed(*m_columnBox, m_columnChosen);
}

ChartOfAccountsWindow::~ChartOfAccountsWindow() {
  Form().OnMayClose = nullptr;
  m_editor.reset();
}

grid::Grid& ChartOfAccountsWindow::ChartGrid() const { return *m_grid; }

AccountEditorWindow* ChartOfAccountsWindow::Editor() {
  return m_editor && m_editor->IsOpen() ? m_editor.get() : nullptr;
}

void ChartOfAccountsWindow::Build() {
  PlaceFormControls();
  ApplySkin(ChartLook());
  Skin().SetSizeHandler([this](win::Hwnd, int width, int height) { Layout(width, height); });
  Skin().SetMessageHook([this](win::Hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM) -> win::LRESULT {
    if (message == win::WM_SHOWWINDOW) Shown(wParam != 0);
    return -1;
  });
  CreateDrawnControls();
  SetUpGrid();
  WireEvents();
  DeclareShownAccount();
}

// The account whose detail and column lists (and editor) show is the
// window's record, with the detail account whose name 编辑框8 was filled
// with (修改 renames it, 删除 deletes it); the chart's cursor stands on the
// account's row and 三栏框 highlights the detail.
void ChartOfAccountsWindow::DeclareShownAccount() {
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] { return ShownAccount() + "\\" + ShownDetail(); };
  declaration.shownName = [this] { return ShownAccount(); };
  declaration.choosers = {
      {"科目表", [this] { return SelectedAccount(); }, [this] { return ShownAccount(); }},
      {"三栏框",
       [this] { return m_details->ListIndex() < 0 ? std::string() : m_details->Item(m_details->ListIndex()); },
       [this] { return ShownDetail(); }}};
  // The shown account's row of the grid is its record of zzkm.edb (资金类型
  // shows its 方向), and the three-column list its detail accounts in
  // slkm.edb, in table order. The column list may hold columns moved or
  // removed and not yet saved with 保存, so it is not declared.
  auto password = [this] { return shell::DecipherPassword(m_context.books.databasePassword); };
  auto cell = [this](int column) {
    return [this, column] { return ShownAccount().empty() ? std::string() : m_grid->CellText(m_shownRow, column); };
  };
  uikit::StoredRecord general;
  general.table = m_context.books.TablePath(GeneralAccountTableName);
  general.password = password;
  general.key = {{"总账科目", [this] { return ShownAccount(); }}};
  general.boxes = {{"快捷方式", cell(1)},
                   {"方向",
                    [this] {
                      return ShownAccount().empty() ? std::string()
                                                    : DirectionOfFundType(m_grid->CellText(m_shownRow, 2));
                    }},
                   {"编号", cell(3)},
                   {"属性", cell(4), uikit::StoredKind::Number}};
  uikit::StoredRecord details;
  details.table = m_context.books.TablePath(DetailAccountTableName);
  details.password = password;
  details.key = {{"总账科目", [this] { return ShownAccount(); }}};
  details.rows = [this] { return m_details->ItemCount(); };
  details.columns = {{"明细科目", [this](int row) { return m_details->Item(row); }}};
  declaration.stored = {std::move(general), std::move(details)};
  DeclareRecord(std::move(declaration));
}

// The chart grid, the detail and column lists with the boxes under them
// (bound to the fields their names are stored in), and the find row below
// the designed height.
void ChartOfAccountsWindow::PlaceFormControls() {
  using enum shell::EntryKind;
  using text::FieldKind;
  using text::FieldKindId;
  shell::PlaceControls(
      Form(), {
                  {Grid, "科目表", "", 16, 72, 392, 464, {}, &m_grid},
                  {ListBox, "三栏框", "", 424, 94, 168, 222, {}, &m_details},
                  {Edit, "编辑框8", "", 424, 408, 168, 24,
                   shell::TextFieldKind(DetailAccountFields(), "明细科目", FieldKindId::KeyText), &m_detailBox},
                  {ListBox, "多栏列表框", "", 608, 94, 176, 246, {}, &m_columns},
                  {Edit, "编辑框2", "", 608, 408, 176, 24, shell::TextFieldKind(ColumnAccountFields(), "明细科目"),
                   &m_columnBox},
                  {Edit, "编辑框37", "", 80, FindRowTop, 200, 24, FieldKind::Text("科目名称", 40), &m_findName},
                  {Edit, "编辑框38", "", 360, FindRowTop, 200, 24, FieldKind::Text("快捷码", 40), &m_findShortcut},
              });
}

// The heading, the list captions and the push buttons, drawn on the skin.
// The six captions stand in a loop over their own small table.
void ChartOfAccountsWindow::CreateDrawnControls() {
  Controls& c = *m_controls;
  const win::Hwnd h = Handle();
  uikit::LabelOptions heading;
  heading.font.family = std::string("黑体");
  heading.font.sizePx = 20;
  heading.font.style = 1;
  heading.alignment = 3;
  heading.textColor = uikit::ColorToArgb(uikit::White, 200);
  c.heading.Create(h, "会计科目设置", 16, 39, WindowWidth - 339, 30, heading);
  uikit::LabelOptions label;
  label.textColor = 0xFFFFFFFF;
  label.textEffect = uikit::EffectShadowDownRight;
  label.font.style = 1;
  label.alignment = 3;
  const char* texts[6] = {"三栏二级科目名称", "三栏明细科目名称", "多栏二级科目名称",
                          "多栏明细科目名称", "科目全称：",       "快捷方式："};
  const int lefts[6] = {424, 424, 608, 608, 16, 296};
  const int tops[6] = {72, 386, 72, 386, 632, 632};
  for (int i = 0; i < 6; ++i) c.labels[i].Create(h, texts[i], lefts[i], tops[i], i >= 4 ? 64 : 170, 22, label);
  for (int i = 0; i < CommandCount; ++i) {
    const ButtonSpec& b = Buttons[i];
    c.buttons[i].Create(h, b.caption, b.left, b.top, b.width, b.height);
  }
}

// The grid's five columns under their bold, centred captions; the hidden
// 属性 column takes no share of the width.
void ChartOfAccountsWindow::SetUpGrid() {
  grid::Grid& g = *m_grid;
  g.SetColumns(5);
  g.SetRows(1);
  g.SetFixedRows(1);
  g.SetFixedColumns(0);
  g.SetAllowEdit(false);
  g.SetColumnWidthFractions(ColumnFractions);
  for (int col = 0; col < 5; ++col) g.SetCellText(0, col, Captions[col]);
  g.SetFontStyle({0, 0, 0, 2}, 1);
  g.SetAlignment({0, 0, 0, 2}, 2);
}

void ChartOfAccountsWindow::WireEvents() {
  // A detail chosen fills 编辑框8 with its name: the detail 修改 and 删除 act on.
  m_details->OnSelect = [this] {
    m_shownDetail = m_details->ListIndex();
    if (m_shownDetail >= 0) m_detailBox->SetText(m_detailChosen = m_details->Item(m_shownDetail));
  };
  m_columns->OnSelect = [this] {
    if (m_columns->ListIndex() >= 0) m_columnBox->SetText(m_columnChosen = m_columns->Item(m_columns->ListIndex()));
  };
  m_findName->OnGotFocus = [this] { m_findShortcut->SetText(""); };
  m_findShortcut->OnGotFocus = [this] { m_findName->SetText(""); };
  m_grid->Events().cursorMoved = [this](int, int) {
    if (!m_showingNone) ShowAccountDetails();
  };
  m_grid->Events().doubleClick = [this](int, int, int, int) { GridDoubleClicked(); };
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    Controls& k = *m_controls;
    if (kind != uikit::ControlKind::PushButton) return;
    for (int i = 0; i < CommandCount; ++i) {
      if (id != k.buttons[i].Id()) continue;
      switch (i) {
        case SaveDetail: SaveDetailClicked(); break;
        case RenameDetail: RenameDetailClicked(); break;
        case DeleteDetail: DeleteDetailClicked(); break;
        case AddColumnCommand: AddColumnClicked(); break;
        case SaveStructure: SaveStructureClicked(); break;
        case MoveUp: MoveColumnUpClicked(); break;
        case MoveDown: MoveColumnDownClicked(); break;
        case RemoveColumn: RemoveColumnClicked(); break;
        case Edit: EditClicked(); break;
        case Import: ImportClicked(); break;
        case Find: FindClicked(); break;
        default: break;
      }
    }
  };
}

void ChartOfAccountsWindow::Layout(int width, int height) {
  // The grid takes the width and height the window gives (its columns follow
  // in their shares of its width); the detail lists, boxes and buttons move
  // right by what the grid gained, and the find row stands under the grid,
  // at its designed place until the window is tall enough to show it there.
  const int dx = std::max(0, width - WindowWidth);
  const int findTop = std::max(FindRowTop, height - 36);
  const int gridHeight = std::max(100, std::min(height - 127, findTop - 8 - 72));
  m_grid->SetGeometry(16, 72, 392 + dx, gridHeight);
  m_controls->heading.Move(16.0f, 39.0f, float(std::max(0, width - 339)), 30.0f);
  Controls& c = *m_controls;
  // A drawn control is moved only when its place changes: a move repaints
  // the area it leaves.
  const auto shift = [&](uikit::SkinControl& control, int left, int top) {
    const uikit::RectF r = control.Rect();
    if (int(r.left) != left || int(r.top) != top) control.Move(float(left), float(top));
  };
  const int labelLefts[4] = {424, 424, 608, 608}, labelTops[4] = {72, 386, 72, 386};
  for (int i = 0; i < 4; ++i) shift(c.labels[i], labelLefts[i] + dx, labelTops[i]);
  for (int i = 4; i < 6; ++i) shift(c.labels[i], i == 4 ? 16 : 296, findTop);
  for (int i = 0; i < CommandCount; ++i) {
    const ButtonSpec& b = Buttons[i];
    if (i == Find)
      shift(c.buttons[i], b.left, findTop);
    else
      shift(c.buttons[i], b.left + dx, b.top);
  }
  m_details->Move(424 + dx, 94, 168, 222);
  m_detailBox->Move(424 + dx, 408, 168, 24);
  m_columns->Move(608 + dx, 94, 176, 246);
  m_columnBox->Move(608 + dx, 408, 176, 24);
  m_findName->Move(80, findTop, 200, 24);
  m_findShortcut->Move(360, findTop, 200, 24);
}

void ChartOfAccountsWindow::LoadFirstLevelAccounts() {
  grid::Grid& g = *m_grid;
  LeftOut leftOut;
  const ChartRows loaded = LoadChartRows(m_context, leftOut);
  g.SetRows(1);
  if (loaded)
    for (const ChartRow& row : *loaded) AppendRow(row);
  // The chart read again (at the start, after an import) shows no account
  // until one is chosen: a row number kept from before may name another.
  ShowNoAccount();
  if (!loaded) Say(shell::Outcome::Failure(loaded.error(), shell::ErrorIcon));
  if (!leftOut.Empty()) Say(DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
}

void ChartOfAccountsWindow::AppendRow(const ChartRow& row) {
  grid::Grid& g = *m_grid;
  g.SetRows(g.Rows() + 1);
  WriteRow(g.Rows() - 1, row);
}

void ChartOfAccountsWindow::WriteRow(int row, const ChartRow& values) {
  grid::Grid& g = *m_grid;
  if (row < 1 || row >= g.Rows()) return;
  g.SetCellText(row, 0, values.name);
  g.SetCellText(row, 1, values.shortcut);
  g.SetCellText(row, 2, values.fundType);
  g.SetCellText(row, 3, values.number);
  g.SetCellText(row, 4, values.kind);
  g.SetAlignment({row, 0, row, 0}, 1);
}

void ChartOfAccountsWindow::RemoveRow(int row) {
  if (row < 1 || row >= m_grid->Rows()) return;
  m_grid->DeleteRow(row);
  // The rows below moved up: the shown row number now names another
  // account, whose lists were never loaded. None is shown until one is
  // chosen.
  ShowNoAccount();
}

void ChartOfAccountsWindow::ShowNoAccount() {
  m_showingNone = true;
  m_grid->SetCursor(-1, -1);
  m_showingNone = false;
  m_shownRow = 0;
  ClearLists();
}

std::string ChartOfAccountsWindow::ShownAccount() const {
  return m_shownRow >= 1 && m_shownRow < m_grid->Rows() ? m_grid->CellText(m_shownRow, 0) : std::string();
}

bool ChartOfAccountsWindow::AccountShownOrSay() {
  if (!ShownAccount().empty()) return true;
  Say(shell::Outcome::Failure(std::string(NoAccountShownText)));
  return false;
}

bool ChartOfAccountsWindow::DetailShownOrSay() {
  if (!ShownDetail().empty()) return true;
  Say(shell::Outcome::Failure(std::string(NoDetailShownText)));
  return false;
}

// The kind a change of the lists stored for the account of `row`: its
// 属性 cell, and the editor's kind radios when it shows that account, so
// neither shows a kind the table no longer holds.
void ChartOfAccountsWindow::ShowAccountKind(int row, AccountKind kind) {
  m_grid->SetCellText(row, 4, AccountKindText(kind));
  if (AccountEditorWindow* editor = Editor(); editor && editor->LoadedAccount() == m_grid->CellText(row, 0))
    editor->ShowStoredKind(kind);
}

void ChartOfAccountsWindow::ClearLists() {
  m_details->Clear();
  m_columns->Clear();
  m_shownDetail = -1;
}

std::string ChartOfAccountsWindow::ShownDetail() const {
  return m_details->Item(m_shownDetail);  // "" while none is chosen
}

int ChartOfAccountsWindow::SelectedRow() const {
  const int row = m_grid->CursorRow();
  return row >= 1 && row < m_grid->Rows() ? row : 0;
}

std::string ChartOfAccountsWindow::SelectedAccount() const {
  const int row = SelectedRow();
  return row == 0 ? std::string() : m_grid->CellText(row, 0);
}

std::vector<std::string> ChartOfAccountsWindow::ListedColumns() const {
  std::vector<std::string> columns;
  for (int i = 0; i < m_columns->ItemCount(); ++i) columns.push_back(m_columns->Item(i));
  return columns;
}

void ChartOfAccountsWindow::ShowAccountDetails() {
  const int row = SelectedRow();
  // Another row would refill the editor over what is typed there: 否 keeps
  // the cursor on the row shown until now.
  if (AccountEditorWindow* editor = Editor(); editor && row != editor->ShownRow() && !editor->MayDropEdits()) {
    m_grid->SetCursor(m_shownRow, m_grid->CursorColumn());
    return;
  }
  m_shownRow = row;
  ClearLists();
  if (row == 0) return;
  // The direction of the selected account, whether the editor is open or not.
  m_context.accountSideText = DirectionOfFundType(m_grid->CellText(row, 2));
  const std::string account = m_grid->CellText(row, 0);
  if (AccountEditorWindow* editor = Editor()) editor->Fill(row);
  // The lists show what the tables hold (an account of kind 1 may hold
  // columns added but not yet saved).
  LeftOut leftOut;
  const AccountNames details = LoadThreeColumnDetails(m_context, account, leftOut);
  const AccountNames columns = LoadColumnNames(m_context, account, leftOut);
  if (details)
    for (const std::string& name : *details) m_details->AddItem(name);
  if (columns)
    for (const std::string& name : *columns) m_columns->AddItem(name);
  if (!details || !columns)
    Say(shell::Outcome::Failure(!details ? details.error() : columns.error(), shell::ErrorIcon));
  if (!leftOut.Empty()) Say(DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
}

void ChartOfAccountsWindow::GridDoubleClicked() {
  if (!Editor() && MayRun()) OpenEditor(true);
}

void ChartOfAccountsWindow::EditClicked() {
  if (!MayRun()) return;
  if (!Editor()) OpenEditor(false);
}

void ChartOfAccountsWindow::Shown(bool shown) {
  if (!shown || !m_editorWaitsForWindow) return;
  m_editorWaitsForWindow = false;
  if (Editor()) m_editor->Show(Handle());
}

void ChartOfAccountsWindow::OpenEditor(bool fill) {
  m_editorWaitsForWindow = false;
  m_editor = std::make_unique<AccountEditorWindow>(*this);
  m_editor->Show(Handle());
  // The editor shows the account the chart shows, whatever row the cursor
  // stands on.
  if (fill && !ShownAccount().empty()) m_editor->Fill(m_shownRow);
}

shell::Outcome ChartOfAccountsWindow::RunLongChange(const std::function<shell::Outcome()>& work) {
  // No message is let through during the work: a second click cannot start
  // while a table is half rewritten.
  // Afterwards only what was enabled before is enabled again.
  const win::Hwnd editor = Editor() ? Editor()->Handle() : win::Hwnd{};
  const bool editorWasEnabled = editor && win::IsWindowEnabled(editor);
  const bool windowWasEnabled = win::IsWindowEnabled(Handle());
  win::EnableWindow(Handle(), false);
  if (editor) win::EnableWindow(editor, false);
  shell::Outcome outcome;
  {
    WaitCursor wait;
    outcome = work();
  }
  if (editorWasEnabled && win::IsWindow(editor)) win::EnableWindow(editor, true);
  if (windowWasEnabled) win::EnableWindow(Handle(), true);
  return outcome;
}

void ChartOfAccountsWindow::FindClicked() {
  const std::string name = m_findName->Text();
  const std::string shortcut = m_findShortcut->Text();
  if (name.empty() && shortcut.empty()) {
    Say(shell::Outcome::Failure("请填写查找科目的完整名称或快捷方式"));
    return;
  }
  const int column = name.empty() ? 1 : 0;
  const std::string& wanted = name.empty() ? shortcut : name;
  for (int row = 1; row < m_grid->Rows(); ++row) {
    if (m_grid->CellText(row, column) != wanted) continue;
    m_grid->SetCursor(row, 0);
    m_grid->ShowCell(row, 0);
    ShowAccountDetails();
    return;
  }
}

std::string ChartOfAccountsWindow::SelectedDirection() {
  const int row = ShownAccount().empty() ? 0 : m_shownRow;
  if (row == 0) return {};
  m_context.accountSideText = DirectionOfFundType(m_grid->CellText(row, 2));
  return m_context.accountSideText;
}

bool ChartOfAccountsWindow::MayRun(win::Hwnd owner) {
  return shell::MayRunNow(m_context.session, shell::Permission::ChartOfAccounts, owner);
}

void ChartOfAccountsWindow::SaveDetailClicked() {
  if (!MayRun()) return;
  if (!AccountShownOrSay()) return;
  const int row = m_shownRow;
  const std::string account = ShownAccount();
  const std::string name = m_detailBox->Text();
  const shell::Outcome outcome = AddThreeColumnDetail(m_context, account, SelectedDirection(), name);
  Say(outcome);  // a failure, or a change kept with something left for the next start
  if (!outcome) return;
  m_details->AddItem(name);
  m_detailBox->SetText("");
  m_detailBox->SetFocus();
  ShowAccountKind(row, AccountKind::ThreeColumn);
}

// 修改 and 删除 act on the detail whose name 编辑框8 was filled with, never
// on one 三栏框 merely highlights.
void ChartOfAccountsWindow::RenameDetailClicked() {
  if (!MayRun()) return;
  if (!AccountShownOrSay() || !DetailShownOrSay()) return;
  const int item = m_shownDetail;
  const std::string account = ShownAccount();
  const std::string oldName = ShownDetail();
  const std::string newName = m_detailBox->Text();
  const std::string direction = SelectedDirection();
  const shell::Outcome outcome =
      RunLongChange([&] { return RenameThreeColumnDetail(m_context, account, direction, oldName, newName); });
  Say(outcome);
  if (!outcome) return;
  m_details->SetItem(item, newName);
  m_detailBox->SetText("");
  m_detailBox->SetFocus();
}

void ChartOfAccountsWindow::DeleteDetailClicked() {
  if (!MayRun()) return;
  if (!AccountShownOrSay() || !DetailShownOrSay()) return;
  const int item = m_shownDetail;
  const int row = m_shownRow;
  const std::string account = ShownAccount(), detail = ShownDetail();
  bool plain = false;
  const shell::Outcome outcome =
      RunLongChange([&] { return DeleteThreeColumnDetail(m_context, account, detail, &plain); });
  Say(outcome);
  if (!outcome) return;
  // The details below move up into its place, never chosen: none is shown
  // until one is, so a second 删除 deletes nothing.
  m_details->RemoveItem(item);
  m_details->SetListIndex(-1);
  m_shownDetail = -1;
  m_detailBox->SetText("");
  if (plain) ShowAccountKind(row, AccountKind::Plain);
}

void ChartOfAccountsWindow::AddColumnClicked() {
  if (!AccountShownOrSay()) return;
  const std::string name = m_columnBox->Text();
  const shell::Outcome outcome = AddColumn(m_context, ShownAccount(), SelectedDirection(), name, ListedColumns());
  if (!outcome) {
    Say(outcome);
    return;
  }
  m_columns->AddItem(name);
  m_columnBox->SetText("");
  m_columnBox->SetFocus();
}

void ChartOfAccountsWindow::SaveStructureClicked() {
  if (!MayRun()) return;
  if (!AccountShownOrSay()) return;
  const int row = m_shownRow;
  const std::string account = ShownAccount();
  const AskQuestion ask = [this](const std::string& question) {
    return shell::AskThenMayRun(m_context.session, shell::Permission::ChartOfAccounts, Handle(), question, 4,
                                uikit::DefaultMessageBoxTitle, uikit::IconWarning);
  };
  const std::string direction = SelectedDirection();
  const shell::Outcome outcome =
      RunLongChange([&] { return SaveMultiColumnStructure(m_context, account, ListedColumns(), direction, ask); });
  if (outcome) ShowAccountKind(row, AccountKind::MultiColumn);
  Say(outcome);
}

void ChartOfAccountsWindow::MoveColumnUpClicked() {
  const int i = m_columns->ListIndex();
  if (i <= 0) return;
  const std::string item = m_columns->Item(i);
  m_columns->RemoveItem(i);
  m_columns->InsertItem(i - 1, item);
  m_columns->SetListIndex(i - 1);
}

void ChartOfAccountsWindow::MoveColumnDownClicked() {
  const int i = m_columns->ListIndex();
  if (i < 0 || i + 1 >= m_columns->ItemCount()) return;
  const std::string item = m_columns->Item(i);
  m_columns->RemoveItem(i);
  m_columns->InsertItem(i + 1, item);
  m_columns->SetListIndex(i + 1);
}

void ChartOfAccountsWindow::RemoveColumnClicked() {
  const int i = m_columns->ListIndex();
  if (i < 0) return;
  m_columns->RemoveItem(i);
  if (m_columns->ItemCount() > 0) m_columns->SetListIndex(std::min(i, m_columns->ItemCount() - 1));
}

void ChartOfAccountsWindow::ImportClicked() {
  if (!MayRun()) return;
  shell::OpenAccountSettingsImportWindow(Handle(), m_context.books, m_context.session);
  // The chart may have been replaced.
  LoadFirstLevelAccounts();
}

void ChartOfAccountsWindow::Press(std::string_view caption) {
  int index = -1;
  for (int i = 0; i < CommandCount; ++i) {
    if (caption == Buttons[i].caption) {
      index = i;
      break;
    }
  }
  if (caption == "保存多栏") index = SaveStructure;
  const std::function<void()> handlers[CommandCount] = {
      [this] { SaveDetailClicked(); },     [this] { RenameDetailClicked(); },  [this] { DeleteDetailClicked(); },
      [this] { AddColumnClicked(); },      [this] { SaveStructureClicked(); }, [this] { MoveColumnUpClicked(); },
      [this] { MoveColumnDownClicked(); }, [this] { RemoveColumnClicked(); },  [this] { EditClicked(); },
      [this] { ImportClicked(); },         [this] { FindClicked(); }};
  if (index >= 0) handlers[index]();
}

void OpenChartOfAccountsWindow(shell::AccountingContext& context, win::Hwnd owner) {
  ChartOfAccountsWindow window(context);
  (void)owner;  // the accounting windows are modal without owner
  window.Form().ShowModal();
}

}  // namespace yj::accounts
