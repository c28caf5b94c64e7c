// The report designer window. See report_designer_window.h.
#include "reports/windows/report_designer_window.h"

#include <algorithm>

#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/leaving_keys.h"
#include "platform/forms/printer.h"
#include "platform/forms/shortcuts.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "platform/win/messages.h"
#include "reports/designer_editing.h"
#include "reports/report_tables.h"
#include "reports/table_import.h"
#include "reports/windows/formula_editor_window.h"
#include "reports/windows/new_report_window.h"
#include "reports/windows/print_setup_window.h"
#include "reports/windows/range_window.h"
#include "reports/windows/report_skin.h"
#include "reports/windows/table_properties_window.h"
#include "shell/session/password_material.h"
#include "shell/windows/control_table.h"
#include "shell/windows/grid_print.h"
#include "shell/windows/routine_guard.h"
#include "shell/windows/window_sizing.h"
#include "uikit/colors.h"
#include "uikit/registry.h"
#include "uikit/shown_record.h"
#include "uikit/skin_button.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::reports {

namespace {

constexpr int ButtonsTop = shell::CaptionHeight + 80;
constexpr int GridTop = ButtonsTop + 40;
constexpr int ListWidth = 170;
constexpr const char* ReportButtons[] = {"新建报表", "删除报表", "保存报表", "打印"};
// Grid buttons 1..5 stand at the left under the banner, 6..10 follow the
// window's right edge (Layout).
constexpr const char* GridButtons[] = {"打印", "单元格编辑", "行列编辑", "计算公式", "总体设置",
                                       "添加行", "添加列", "删除行", "删除列", "清空"};
constexpr int GridButtonCount = 10;

// The grid's raw cell texts for GridCellsToText.
struct GridCells : text::GridTextSource {
  explicit GridCells(const grid::GridModel& g) : grid(g) {}
  int RowCount() const override { return grid.Rows(); }
  int ColumnCount() const override { return grid.Columns(); }
  std::string CellText(int row, int column) const override { return std::string(grid.RawText(row, column)); }
  const grid::GridModel& grid;
};

}  // namespace

struct ReportDesignerWindow::Controls {
  forms::PrintJob printer;  // 打印机
  uikit::SkinListView reports;  // 报表列表
  forms::Label* title = nullptr;
  forms::Label* status = nullptr;
  uikit::SkinImageButton reportButtons[4];
  uikit::SkinButton gridButtons[GridButtonCount];
  grid::Grid* grid = nullptr;
  forms::Edit* titleEditor = nullptr;
};

ReportDesignerWindow::ReportDesignerWindow(shell::AccountingContext& context)
    : shell::WindowFrame("报表编辑窗", "报表编辑", 1180, 720, ReportFormStyle()),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  // A list that could not be made is told when it is read (FillReportList).
  (void)EnsureReportTable(m_context.books);
  fs::CreateFolder(fs::InProgramFolder("grf"));

  PlaceWindowControls();
  WireEvents();
  m_properties = std::make_unique<TablePropertiesWindow>(*c.grid);
  m_printSetup = std::make_unique<PrintSetupWindow>(*c.grid);
  m_cellColours = std::make_unique<RangeWindow>(*c.grid, true);
  // Once skinned, the window's size reaches the layout through its skin.
  Skin().SetSizeHandler([this](win::Hwnd, int width, int height) { Layout(width, height); });
  ApplySkin(ReportLook("报表编辑"));
  CreateDrawnControls();
  FillReportList();
  DeclareShownDesign();
  Layout(f.Width(), f.Height());
  KeepShownDesign();
  // The close box, the close and 锁定 closing the login's windows ask before
  // a design not saved goes. The formula editor it owns then closes through
  // its own close, which asks about its formula (platform/win closes an
  // owner's windows before the owner).
  f.OnMayClose = [this] { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); };
}

// The title editor comes after the grid, so it lies above the heading cell
// it is moved over.
void ReportDesignerWindow::PlaceWindowControls() {
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  using shell::EntryFlag;
  using text::FieldKind;
  // Every cell of a report is a free one-line text: a pasted tab or line
  // break becomes a space.
  shell::PlaceControls(Form(), {
      {Label, "标题", "砚霁软件财务报告设置中心", 16, shell::CaptionHeight + 18, 400, 40, {}, &c.title,
       EntryFlag::Transparent},
      {Label, "标签1", "行：-1 列：-1 宽：0", 16 + 88 * 4 + 100, ButtonsTop, 200, 24, {}, &c.status},
      {Grid, "会计设置表", "", 8, GridTop, 800, 500, FieldKind::Text("单元格", 0), &c.grid},
      {Edit, "表头框", "", 8, GridTop, 60, 22, FieldKind::Text("表头", 0), &c.titleEditor, EntryFlag::Hidden},
  });
  c.title->SetForeColour(0xFFFFFF);
  forms::ControlFont titleFont;
  titleFont.name = "黑体";
  titleFont.sizePt = 22;
  c.title->SetFont(titleFont);
  c.grid->SetColumns(2);
  c.grid->SetRows(2);
  c.grid->SetColumnWidth(0, RowNumberColumnWidthPx);
  NumberGridRows(*c.grid);
}

void ReportDesignerWindow::WireEvents() {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  c.grid->Events().cursorMoved = [this](int, int) { ShowCellStatus(); };
  c.grid->Events().columnResized = [this](int) { ShowCellStatus(); };
  c.grid->Events().doubleClick = [this](int, int, int, int) { OpenFormulaEditorAtCursor(); };
  c.grid->Events().headerClick = [this](int row, int column) { HeaderClicked(row, column); };
  c.titleEditor->OnChange = [this] {
    grid::Grid& g = *m_controls->grid;
    if (m_titleColumn < 1 || m_titleColumn >= g.Columns()) return;
    const grid::CellRange title{0, m_titleColumn, 0, m_titleColumn};
    g.SetCellText(0, m_titleColumn, m_controls->titleEditor->Text());
    g.SetFontStyle(title, grid::StyleBold);
    g.SetAlignment(title, static_cast<int>(grid::HAlign::Center));
  };
  forms::CloseOnLeavingKeys(*c.titleEditor, [this](forms::LeavingKey key) {
    CloseTitleEditor();
    if (key == forms::LeavingKey::Escape) m_controls->grid->SetFocus();
  });
  f.OnResize = [this](int width, int height) { Layout(width, height); };
  // The key routine: 合并, 全选 and 打印(&P).
  forms::AddShortcut(f.Handle(), "Ctrl+G", [this] { RunMenuItem(707); });
  forms::AddShortcut(f.Handle(), "Ctrl+A", [this] { RunMenuItem(711); });
  forms::AddShortcut(f.Handle(), "Ctrl+P", [this] { PrintGridClicked(); });
  forms::AddShortcut(f.Handle(), "Ctrl+N", [this] { NewFileClicked(); });
  forms::AddShortcut(f.Handle(), "Ctrl+O", [this] { OpenFileClicked(); });
  forms::AddShortcut(f.Handle(), "Ctrl+S", [this] { SaveFileClicked(); });
}

// Drawn on the skin: the report commands (pictures skin\rs\1.png .. 4.png
// over their captions), the ten grid buttons (1..5 at the left under the
// banner, 6..10 following the right edge) and the report list, where a
// click on a row loads that report's design.
void ReportDesignerWindow::CreateDrawnControls() {
  Controls& c = *m_controls;
  const win::Hwnd h = Handle();
  for (int i = 0; i < 4; ++i) {
    uikit::ImageButtonOptions o;
    o.imageBytes = fs::ReadFile(fs::InProgramFolder("skin\\rs\\" + std::to_string(i + 1) + ".png")).value_or("");
    o.imageAbove = true;
    o.textColor = uikit::ColorToArgb(uikit::White, 250);
    c.reportButtons[i].Create(h, ReportButtons[i], 0, shell::CaptionHeight, 95, 80, o);
  }
  for (int i = 0; i < GridButtonCount; ++i) {
    const bool left = i < 5;
    uikit::ButtonOptions o;
    o.font.sizePx = left ? 13.0f : 12.0f;
    c.gridButtons[i].Create(h, GridButtons[i], left ? 16 + 88 * i : 0, left ? ButtonsTop : ButtonsTop + 8,
                            left ? 88 : 80, left ? 26 : 20, o);
  }
  c.reports.Create(h, 0, GridTop, ListWidth, 400);
  c.reports.Name("报表列表");
  c.reports.InsertColumn(std::nullopt, " 报表标题 ", ListWidth - 5);
  c.reports.SetArrowKeysChoose(true);
  c.reports.SetRowClickHandler([this](int row) {
    if (row > 0) ReportChosen();
  });
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    Controls& k = *m_controls;
    if (kind == uikit::ControlKind::ImageButton) {
      if (id == k.reportButtons[0].Id()) NewClicked();
      else if (id == k.reportButtons[1].Id()) DeleteClicked();
      else if (id == k.reportButtons[2].Id()) SaveClicked();
      else if (id == k.reportButtons[3].Id()) PrintClicked();
    } else if (kind == uikit::ControlKind::PushButton) {
      for (int i = 0; i < GridButtonCount; ++i)
        if (id == k.gridButtons[i].Id()) GridButton(i + 1);
    }
  };
}

void ReportDesignerWindow::HeaderClicked(int row, int column) {
  // The box edits the title (row 0) of the column, whichever header row was
  // clicked: it stands over that title, as high as the clicked row, and
  // starts with the clicked cell's text. The number column (column 0) is
  // renumbered by the designer and takes no title.
  grid::Grid& g = *m_controls->grid;
  if (row < 0 || row >= g.Rows() || column < 1 || column >= g.Columns()) return;
  const grid::GridRect title = g.CellRect(0, column);
  const int heightPx = g.CellRect(row, column).height;
  if (title.width <= 0 || heightPx <= 0) return;
  forms::Edit& editor = *m_controls->titleEditor;
  m_titleColumn = -1;  // filling the box is no edit of the title
  editor.Move(title.x, title.y, title.width, heightPx);
  editor.SetText(g.RawText(row, column));
  m_titleColumn = column;
  editor.SetVisible(true);
  editor.SetFocus();
}

void ReportDesignerWindow::CloseTitleEditor() {
  m_titleColumn = -1;
  m_controls->titleEditor->SetVisible(false);
}

void ReportDesignerWindow::OpenDatabaseClicked() {
  CloseTitleEditor();
  const auto path = forms::OpenFileDialog(Handle(), "打开数据库", "数据库文件(*.edb)|*.edb|所有文件(*.*)|*.*");
  if (!path || !MayDropDesign()) return;
  DesignReplaced();
  const shell::Outcome imported = ImportTableIntoGrid(*m_controls->grid, *path, [this]() -> std::optional<std::string> {
    const forms::InputResult input = forms::InputBox(Handle(), "您打开的数据库有密码？", "输入数据库密码", "", true);
    if (!input.ok) return std::nullopt;
    return input.text;
  });
  if (!imported.message.empty()) Say(imported.message, shell::ErrorIcon);
  KeepShownDesign();
  ShowCellStatus();
}

namespace {

constexpr std::string_view GridFileFilter = "表格文件(*.egd)|*.egd|所有文件(*.*)|*.*";

}  // namespace

// Whether the operator still holds 报表编辑's right in the unit, as the
// operator table stands now: every command that writes bbzt.edb or a
// report file asks it first and runs nothing when he does not.
bool ReportDesignerWindow::MayRun() {
  return shell::MayRunNow(m_context.session, shell::GuardedRoutine::ReportDesigner, Handle());
}

bool ReportDesignerWindow::SaveGridAs(std::string_view filter) {
  if (!MayRun()) return false;
  const auto path = forms::SaveFileDialog(Handle(), "保存", filter);
  // Judged again once the file is chosen: the dialog may stand open long.
  if (!path || !MayRun()) return false;
  const grid::FileResult saved = m_controls->grid->Save(*path);
  // The grid file is written in one write: a failure says that write's reason.
  if (saved.ok)
    Say("保存成功!", shell::InformationIcon);
  else
    Say("保存失败：" + saved.error, shell::ErrorIcon);
  return saved.ok;
}

void ReportDesignerWindow::NewFileClicked() {
  // The question below is about the grid: a formula typed in the editor is
  // asked about first.
  if (EditorHoldsUnsavedFormula() && !m_editor->MayDropEdits()) return;
  const int answer =
      forms::MessageBox(Handle(), "是否保存当前表格?", "询问", win::MB_YESNOCANCEL | win::MB_ICONQUESTION);
  if (answer == win::IDCANCEL) return;
  // A cancelled or failed save keeps the grid: clearing it would lose the design.
  if (answer == win::IDYES && !SaveGridAs(GridFileFilter)) return;
  DesignReplaced();
  grid::Grid& g = *m_controls->grid;
  g.Clear();
  NumberGridRows(g);
  KeepShownDesign();
  ShowCellStatus();
}

void ReportDesignerWindow::OpenFileClicked() {
  const auto path = forms::OpenFileDialog(Handle(), "打开", GridFileFilter);
  if (!path || !MayDropDesign()) return;
  DesignReplaced();
  if (!m_controls->grid->Load(*path).ok) Say("打开表格文件出错!", shell::ErrorIcon);
  KeepShownDesign();
  ShowCellStatus();
}

void ReportDesignerWindow::SaveFileClicked() { SaveGridAs("表格文件(*.egd)|*.egd"); }

void ReportDesignerWindow::PrintGridClicked() {
  // The settings go into the grid shown, as every print writes them; the
  // stored design printed takes them from it.
  grid::PrintSettings& print = m_controls->grid->MutablePrint();
  print.previewShowsPrintButton = true;
  print.fitMode = 3;
  print.colourMode = 3;
  grid::Grid stored;
  if (grid::Grid* printed = GridToPrint(stored)) printed->PrintDirect();
}

void ReportDesignerWindow::PrintToPrinterClicked(std::string_view pdfPath) {
  grid::Grid stored;
  grid::Grid* grid = GridToPrint(stored);
  if (!grid) return;
  forms::PrintJob& printer = m_controls->printer;
  if (!printer.Start(pdfPath)) return Say("没有可用的打印机", shell::ErrorIcon);
  const bool printed = printer.PrintGrid(*grid);
  if (!printer.End() || !printed) Say("打印失败", shell::ErrorIcon);
}

ReportDesignerWindow::~ReportDesignerWindow() {
  Form().OnMayClose = nullptr;
  m_editor.reset();
  m_properties.reset();
  m_printSetup.reset();
  m_cellColours.reset();
  // The window goes before the drawn controls it holds.
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

void ReportDesignerWindow::RangeClicked() { OpenRangeWindow(Handle(), *m_controls->grid); }
void ReportDesignerWindow::CellColoursClicked() { m_cellColours->FillFromSelection(); }

void ReportDesignerWindow::PrintSetupClicked() { m_printSetup->Form().Show(); }

void ReportDesignerWindow::PrintPreviewClicked() {
  if (m_shownName.empty()) return Say("请先选择报表");
  grid::Grid stored;
  if (grid::Grid* printed = GridToPrint(stored)) printed->PrintPreview();
}

// Over typed work not saved, every print of the report shown (打印, 打印预览
// and the grid's print menu) prints it as it was loaded or saved: the design
// kept, with the print settings of the grid shown, in `stored`, after the
// question that names it (uikit::MayPrintShownRecord); nullptr on 否,
// nothing printed and the work kept. A grid shown under no report's name
// prints as it stands.
grid::Grid* ReportDesignerWindow::GridToPrint(grid::Grid& stored) {
  grid::Grid& shown = *m_controls->grid;
  if (m_shownName.empty() || !HasUnsavedEdits()) return &shown;
  if (!uikit::MayPrintShownRecord(Handle())) return nullptr;
  grid::GridContent kept = m_keptDesign;
  kept.print = shown.Content().print;
  stored.ReplaceContent(std::move(kept));
  return &stored;
}

void ReportDesignerWindow::TablePropertiesClicked() { m_properties->Fill(); }

void ReportDesignerWindow::OpenFormulaEditorAtCursor() {
  grid::Grid& g = *m_controls->grid;
  if (!g.IsCell(g.CursorRow(), g.CursorColumn())) return Say("请将光标放置对应单元格中");
  if (m_editor && !m_editor->IsOpen()) m_editor.reset();  // closed by its close box
  if (!m_editor) {
    m_editor = std::make_unique<FormulaEditorWindow>(m_context, g, [this] { return m_designSerial; });
    m_editor->OnDesignerCursorMoved = [this] { ShowCellStatus(); };
  } else if (m_editor->MayDropEdits()) {
    m_editor->LoadFromDesigner();
  }  // 否: the editor shows again with its formula, still on its own cell
  m_editor->Form().Show(Handle());
}


void ReportDesignerWindow::Layout(int width, int height) {
  Controls& c = *m_controls;
  for (int i = 5; i < GridButtonCount; ++i) c.gridButtons[i].Move(float(width - 565 + 80 * (i - 5)));
  // The status stops short of 添加行, whose clicks it would take.
  const int statusLeft = 16 + 88 * 4 + 100;
  c.status->Move(statusLeft, ButtonsTop, std::clamp(width - 565 - 4 - statusLeft, 0, 200), 24);
  c.title->Move(16, shell::CaptionHeight + 18, std::max(100, width - 339), 40);
  for (int i = 0; i < 4; ++i) c.reportButtons[i].Move(float(width - 370 + 80 * i));
  const int gridWidth = std::max(200, width - ListWidth - 24);
  const int gridHeight = std::max(100, height - GridTop - 8);
  c.grid->SetGeometry(8, GridTop, gridWidth, gridHeight);
  c.reports.Move(float(width - ListWidth - 8), float(GridTop), float(ListWidth), float(gridHeight));
}

bool ReportDesignerWindow::SelectReport(int row) {
  return m_controls->reports.ChooseRow(row);
}

std::string ReportDesignerWindow::SelectedName() const {
  uikit::SkinListView& list = m_controls->reports;
  const int row = list.SelectedRow();
  return row < 1 ? std::string() : list.CellText(row, 1);
}

void ReportDesignerWindow::ShowCellStatus() {
  grid::Grid& g = *m_controls->grid;
  const int r = g.CursorRow(), c = g.CursorColumn();
  m_controls->status->SetText("行：" + text::IntToText(r) + " 列：" + text::IntToText(c) +
                              " 宽：" + text::IntToText(c >= 0 ? g.ColumnWidth(c) : 0));
}

void ReportDesignerWindow::FillReportList() {
  uikit::SkinListView& list = m_controls->reports;
  list.ClearRows();
  std::string leftOut;
  const ReportNames loaded = LoadReportList(m_context.books, leftOut);
  if (!loaded) return Say("不能打开报表目录bbzt.edb", shell::ErrorIcon);
  for (const std::string& name : *loaded) list.InsertRow(std::nullopt, name);
  list.SelectRowByText(m_shownName);
  if (!leftOut.empty()) Say(leftOut, shell::WarningIcon);
}

// The design shown is the window's record: 保存报表, 删除报表 and 打印 act on
// it, and the report list must highlight it.
void ReportDesignerWindow::DeclareShownDesign() {
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] { return m_shownName; };
  declaration.shownName = [this] { return "报表“" + m_shownName + "”"; };
  declaration.choosers = {
      {"报表列表", [this] { return m_controls->reports.SelectedText(); }, [this] { return m_shownName; }}};
  // 保存报表 writes the design's cells into 数据 of the report's record of
  // bbzt.edb: rows 1 to the last joined by "&", each row's cells from
  // column 0 (its number) by "!", each cell as it was written (a formula as
  // typed, not as a number column would show it).
  uikit::StoredRecord record;
  record.table = ReportTablePath(m_context.books.folder);
  record.password = [this] { return shell::DecipherPassword(m_context.books.databasePassword); };
  record.key = {{"名称", [this] { return m_shownName; }}};
  uikit::StoredGridText cells{"数据", "&", "!", {}, {}, {}};
  cells.shownRows = [this] {
    const grid::Grid& g = *m_controls->grid;
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r < g.Rows(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < g.Columns(); ++c) row.emplace_back(g.RawText(r, c));
      rows.push_back(std::move(row));
    }
    return rows;
  };
  record.gridTexts = {std::move(cells)};
  declaration.stored = {std::move(record)};
  DeclareRecord(std::move(declaration));
}

// A click on a report's row loads its design over the one shown; 否 to the
// question keeps the design shown, its edits and its row chosen.
void ReportDesignerWindow::ReportChosen() {
  if (SelectedName().empty()) return;
  if (!MayDropDesign()) {
    m_controls->reports.SelectRowByText(m_shownName);
    return;
  }
  LoadChosenReport();
}

bool ReportDesignerWindow::HasUnsavedEdits() const {
  // Every print writes its settings into the grid: they are no edit.
  grid::GridContent shown = m_controls->grid->Content();
  shown.print = m_keptDesign.print;
  return !(shown == m_keptDesign);
}

FormulaEditorWindow* ReportDesignerWindow::Editor() {
  return m_editor && m_editor->IsOpen() ? m_editor.get() : nullptr;
}

bool ReportDesignerWindow::EditorHoldsUnsavedFormula() const {
  return m_editor && m_editor->IsOpen() && m_editor->HasUnsavedEdits();
}

bool ReportDesignerWindow::EditorClosedForReshape() {
  if (!Editor()) return true;
  if (!m_editor->MayDropEdits()) return false;
  m_editor.reset();
  return true;
}

bool ReportDesignerWindow::MayDropDesign() {
  return (!HasUnsavedEdits() && !EditorHoldsUnsavedFormula()) || uikit::MayDropEdits(Handle());
}

void ReportDesignerWindow::DesignReplaced() {
  ++m_designSerial;
  m_designUnread = false;
  CloseTitleEditor();
  m_editor.reset();
  // 表格属性 shows the counts and sizes of the design it was filled from.
  if (m_properties) m_properties->Form().Hide();
}

void ReportDesignerWindow::KeepShownDesign() { m_keptDesign = m_controls->grid->Content(); }

void ReportDesignerWindow::LoadChosenReport() {
  const std::string name = SelectedName();
  if (name.empty()) return;
  // The title box and the formula editor belong to the design shown until now.
  DesignReplaced();
  m_shownName = name;
  grid::Grid& g = *m_controls->grid;
  const std::string path = ReportGridPath(name);
  const fs::Look look = path.empty() ? fs::Look::Nothing() : fs::FileExists(path);
  if (look.NotThere()) {
    ShowEmptyDesign();
    return;
  }
  // A design whose look fails is shown as one that does not read: the
  // empty grid, saved, would replace it unasked.
  const grid::FileResult loaded = look.Failed() ? grid::FileResult::Failed(look.Why()) : g.Load(path);
  if (!loaded.ok) {
    // The grid must not keep another report's design under this name, where
    // 保存报表 would write it over this report's file. The cells bbzt.edb
    // keeps for the report are shown where it keeps them.
    const bool shown = ShowStoredCells(name);
    Say("报表格式文件" + fs::ShownPath(path) + "不能读取：" + loaded.error +
            (shown ? "\n已显示报表目录bbzt.edb中保存的单元格内容（格式未能恢复）" : ""),
        shell::ErrorIcon);
    m_designUnread = true;
    return;
  }
  NumberGridRows(g);
  g.SetAllowEdit(true);
  KeepShownDesign();
  ShowCellStatus();
}

void ReportDesignerWindow::ShowEmptyDesign() {
  DesignReplaced();
  grid::Grid& g = *m_controls->grid;
  g.ReplaceContent(grid::GridContent{});
  g.SetColumns(2);
  g.SetRows(2);
  g.SetFixedRows(1);
  g.SetFixedColumns(1);
  g.SetColumnWidth(0, RowNumberColumnWidthPx);
  NumberGridRows(g);
  g.SetAllowEdit(true);
  KeepShownDesign();
  ShowCellStatus();
}

bool ReportDesignerWindow::ShowStoredCells(const std::string& name) {
  ShowEmptyDesign();
  const StoredCells stored = LoadStoredCells(m_context.books, name);
  if (!stored || stored->empty()) return false;
  grid::Grid& g = *m_controls->grid;
  std::size_t columns = 2;
  for (const auto& row : *stored) columns = std::max(columns, row.size());
  g.SetRows(static_cast<int>(stored->size()) + 1);
  g.SetColumns(static_cast<int>(columns));
  for (int c = 1; c < g.Columns(); ++c) g.SetColumnWidth(c, NewColumnWidthPx);
  for (std::size_t r = 0; r < stored->size(); ++r)
    for (std::size_t c = 0; c < (*stored)[r].size(); ++c)
      g.SetCellText(static_cast<int>(r) + 1, static_cast<int>(c), (*stored)[r][c]);
  NumberGridRows(g);
  KeepShownDesign();
  ShowCellStatus();
  return true;
}

void ReportDesignerWindow::NewClicked() {
  if (!MayRun()) return;
  // A row put in drops the list's highlight: it goes back to the design shown.
  OpenNewReportWindow(Handle(), m_context, [this](const std::string& name) {
    m_controls->reports.InsertRow(std::nullopt, name);
    m_controls->reports.SelectRowByText(m_shownName);
  });
}

void ReportDesignerWindow::SaveClicked() {
  if (!MayRun()) return;
  const std::string name = m_shownName;
  if (name.empty()) return Say("请先选择报表");
  // A stored design that does not read is replaced only when the operator
  // says so, and stays aside.
  // A file that reads now but did not when the report was shown is asked
  // about too: the design shown is not the one it holds.
  DamagedDesign damaged = DamagedDesign::Refuse;
  const std::optional<std::string> unreadable = UnreadableDesign(name);
  // A look that fails here only chooses to ask: the save looks again.
  if (unreadable || (m_designUnread && !fs::FileExists(ReportGridPath(name)).NotThere())) {
    const Result<std::string> aside = DamagedDesignAsidePath(name);
    if (!aside) return Say(aside.error(), shell::ErrorIcon);
    const std::string question = "报表格式文件" + ReportGridPath(name) + "不能读取：" +
                                 unreadable.value_or("打开报表时未能读取") + "\n保存将以当前表格替换它，原文件另存为" +
                                 *aside + "\n是否保存？";
    if (!shell::AskThenMayRun(m_context.session, shell::RequiredPermission(shell::GuardedRoutine::ReportDesigner),
                              Handle(), question, 1, uikit::DefaultMessageBoxTitle, uikit::IconQuestion))
      return;
    damaged = DamagedDesign::KeepAside;
  }
  grid::Grid& g = *m_controls->grid;
  const shell::Outcome saved = SaveReportDesign(
      m_context.books, name, GridCellsToText(GridCells(g), "&", "!"),
      [&g](const std::string& gridPath) { return g.Save(gridPath).ok; }, damaged);
  if (saved) {
    KeepShownDesign();
    m_designUnread = false;
  }
  // A refusal keeps its own (warning) icon; any other failure is an error.
  Say(saved.message, saved ? shell::NoIcon : saved.icon != shell::NoIcon ? saved.icon : shell::ErrorIcon);
}

void ReportDesignerWindow::DeleteClicked() {
  if (!MayRun()) return;
  const std::string name = m_shownName;
  if (name.empty()) return Say("请先选择报表");
  if (!shell::AskThenMayRun(m_context.session, shell::RequiredPermission(shell::GuardedRoutine::ReportDesigner),
                            Handle(), "即将删除报表模板“" + name + "”，请确认操作", 1))
    return;
  const shell::Outcome deleted = DeleteReport(m_context.books, name);
  if (!deleted) return Say(deleted.message, deleted.icon != shell::NoIcon ? deleted.icon : shell::ErrorIcon);
  Say(deleted);  // a deletion kept with something left for the next start says so
  // The deleted design must not stay on screen: the report that moves into
  // its place is loaded, or the grid is emptied when it was the last one.
  uikit::SkinListView& list = m_controls->reports;
  int row = 1;
  while (row <= list.RowCount() && list.CellText(row, 1) != name) ++row;
  list.SelectedRow(0);
  list.DeleteRow(row);
  if (row <= list.RowCount()) {
    list.SelectedRow(row);
    LoadChosenReport();  // the report now in its place
  } else {
    m_shownName.clear();
    ShowEmptyDesign();
  }
}

void ReportDesignerWindow::PrintClicked() {
  const std::string name = m_shownName;
  if (name.empty()) return Say("请先选择报表");
  const text::DateParts today = text::DateFromSerial(text::Today());
  const std::string date = text::IntToText(today.year) + "年" + text::IntToText(today.month) + "月" +
                           text::IntToText(today.day) + "日";
  shell::GridPrintRequest request;
  request.title = name;
  request.leftText = "核算单位：" + m_context.books.organizationName;
  request.centreText = date;
  request.gridWidthPx = m_controls->grid->Width();
  request.pageOption = 0;
  request.flag = 1;
  request.iniPath = fs::InProgramFolder("vedi.ini");
  request.section = "报表编辑";
  grid::Grid stored;
  request.grid = GridToPrint(stored);
  if (request.grid) shell::OpenGridPrintWindow(request);
}

void ReportDesignerWindow::GridButton(int n) {
  CloseTitleEditor();
  grid::Grid& g = *m_controls->grid;
  const int r = g.CursorRow(), c = g.CursorColumn();
  switch (n) {
    case 1: return PopUpPrintMenu();
    case 2: return PopUpMenu(true);
    case 3: return PopUpMenu(false);
    case 4: return OpenFormulaEditorAtCursor();
    case 5: return TablePropertiesClicked();
    case 6:
      if (EditorClosedForReshape()) AddRowBelow(g, r);
      break;
    case 7:
      if (EditorClosedForReshape()) AddColumnAfter(g, c);
      break;
    case 8:
      if (r >= 0 && EditorClosedForReshape()) DeleteRowAt(g, r);
      break;
    case 9:
      if (c >= 0 && EditorClosedForReshape()) DeleteColumnAt(g, c);
      break;
    case 10: ClearDesignCells(g); break;
    default: break;
  }
  ShowCellStatus();
}

void OpenReportDesignerWindow(win::Hwnd owner, shell::AccountingContext& context) {
  ReportDesignerWindow window(context);
  shell::ToggleMaximizeToWorkArea(window.Handle());  // opens over the work area
  window.Form().ShowModal(owner);
}

}  // namespace yj::reports
