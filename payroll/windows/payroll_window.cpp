// The payroll window. See payroll_window.h.
#include "payroll/windows/payroll_window.h"

#include <algorithm>
#include <cmath>

#include "payroll/payroll_tables.h"
#include "payroll/stored_wage_grid.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "payroll/wage_sets.h"
#include "payroll/windows/payroll_windows.h"
#include "platform/draw/bitmap.h"
#include "platform/draw/graphics.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_host.h"
#include "platform/text/date_time.h"
#include "platform/text/key_number.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/window.h"
#include "shell/books/number_box.h"
#include "shell/session/password_material.h"
#include "shell/windows/control_table.h"
#include "shell/windows/field_width.h"
#include "shell/windows/grid_print.h"
#include "shell/windows/print_settings_table_window.h"
#include "shell/windows/routine_guard.h"
#include "shell/windows/single_window.h"
#include "uikit/colors.h"
#include "uikit/control_support.h"
#include "uikit/draw_text.h"
#include "uikit/shown_record.h"
#include "uikit/skin_button.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_label.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::payroll {

namespace {

constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 640;
// The year box is read, and its refusals named, after its label.
constexpr std::string_view YearBoxCaption = "年度";
constexpr const char* ToolCaptions[3] = {"帐套管理", "工资统计", "打印设置"};
constexpr const char* ActionCaptions[8] = {"自动填数", "工资导入", "打印工资", "打印工资条",
                                           "保存",     "添加行",   "删除行",   "清空数据"};
constexpr const char* StatusCaptions[11] = {"", "所属时间：", "", "工资人数：", "", "应发金额：",
                                            "", "应扣金额：", "", "实发金额：", ""};
constexpr int StatusLefts[11] = {16, 16, 86, 214, 284, 354, 424, 494, 564, 634, 704};

shell::SingleWindow<PayrollWindow>& OpenWindow() {
  static shell::SingleWindow<PayrollWindow> window;
  return window;
}

forms::FormStyle PayrollFormStyle() {
  forms::FormStyle style;
  style.border = forms::BorderStyle::None;
  style.centred = false;
  return style;
}

// The window keeps its own picture under its caption; without one it draws
// a background rather than stand blank.
shell::FrameLook PayrollLook() {
  shell::FrameLook look;
  look.pictureKey = PayrollWindowCaption;
  look.drawnWhenMissing = true;
  look.icon = false;
  look.skinButtonTooltip = true;
  return look;
}

}  // namespace

std::string NothingStoredToPrintText(std::string_view set, std::string_view year, int month) {
  return "帐套“" + std::string(set) + "”" + std::string(year) + "年" + text::IntToText(month) +
         "月没有保存的工资表，不能打印（尚未保存的修改不会打印，请先保存）";
}

struct PayrollWindow::Controls {
  uikit::SkinLabel labels[11];
  uikit::SkinImageButton tools[3];
  uikit::SkinButton actions[8];
  uikit::SkinLabel yearLabel;
  uikit::SkinListView sets;
  uikit::SkinListView months;
  forms::Edit* year = nullptr;  // 编辑框1
  grid::Grid grid;              // 工资表
};

PayrollWindow::PayrollWindow(PayrollContext context)
    : shell::WindowFrame("工资管理窗", PayrollWindowCaption, WindowWidth, WindowHeight, PayrollFormStyle()),
      m_context(std::move(context)),
      m_controls(std::make_unique<Controls>()) {
  uikit::InitUiToolkit();
  win::MoveWindow(Handle(), 40, 40, WindowWidth, WindowHeight);
  m_open = true;
  PlaceFormControls();
  WireGridEvents();
  CreateDrawnControls();
  ShowFirstData();
  DeclareShownTable();
  // Typed wages are never dropped unasked: 否 keeps the window open (and
  // cancels the operator switch that closes it). The close asks about the
  // grid alone: the windows it owns (自动填数 with an amount, 帐套设计 with
  // a set changed) then close through their own closes before it goes
  // (platform/win: an owner's close closes its owned windows), each asking
  // about its own typed work, and one kept keeps this window too.
  Form().OnMayClose = [this] { return ShownWages() == m_unchanged || uikit::MayDropEdits(Handle()); };
  Form().OnDestroying = [this] {
    m_open = false;
    m_owned.clear();  // the module's other windows close with this one
    grid::TakeGridOutOfWindow(m_controls->grid);
  };
  Layout();
  Skin().RedrawControls();
}

// The platform's controls: the year box and the wage grid.
void PayrollWindow::PlaceFormControls() {
  Controls& c = *m_controls;
  shell::PlaceControls(Form(),
                       {
                           {shell::EntryKind::Edit, "编辑框1", "", 0, 0, 75, 20, text::FieldKind::Year("年"), &c.year},
                       });
  shell::LimitToField(*c.year, WageTableFields(), "年");
  grid::PlaceGridInWindow(c.grid, Handle(), 8, 138, WindowWidth - 174, WindowHeight - 168);
}

void PayrollWindow::WireGridEvents() {
  Controls& c = *m_controls;
  // A paste or an undo changes cells of many rows, the cursor's or not:
  // each changed cell's row gets its net again.
  c.grid.Events().changed = [this](int row, int) { RefreshWageRow(row); };
  // An item cell takes an amount or nothing; anything else stays out.
  c.grid.Events().beforeChange = [this](int, int column, const std::string& typed, bool& cancel) {
    const std::string refused = WageCellRefusal(m_controls->grid, column, typed);
    if (refused.empty()) return;
    cancel = true;
    Say(refused, shell::Icon::Error);
  };
}

// The skin, the banner label and the drawn controls: the status line, the
// picture tools, the action buttons and the set and month lists.
void PayrollWindow::CreateDrawnControls() {
  Controls& c = *m_controls;
  const win::Hwnd h = Handle();
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) { Click(id, kind); };
  Skin().SetSizeHandler([this](win::Hwnd, int, int) { Layout(); });
  ApplySkin(PayrollLook());

  uikit::LabelOptions banner;
  banner.textColor = uikit::ColorToArgb(uikit::White, 250);
  banner.font.family = "黑体";
  banner.font.sizePx = 22;
  c.labels[0].Create(h, m_context.books.organizationName, 16, 39, 400, 30, banner);
  for (int k = 2; k <= 11; ++k) {
    uikit::LabelOptions o;
    if (k % 2 == 1) o.textColor = 0xFFC00000;
    c.labels[k - 1].Create(h, StatusCaptions[k - 1], StatusLefts[k - 1], WindowHeight - 28, k == 3 ? 128 : 70, 24, o);
  }
  for (int k = 1; k <= 3; ++k) {
    uikit::ImageButtonOptions o;
    o.imageBytes = fs::ReadFile(fs::InProgramFolder("skin\\rs\\" + std::to_string(k) + ".png")).value_or("");
    o.imageAbove = true;
    c.tools[k - 1].Create(h, ToolCaptions[k - 1], 0, 32, 94, 80, o);
  }
  for (int k = 1; k <= 8; ++k) {
    if (k <= 5)
      c.actions[k - 1].Create(h, ActionCaptions[k - 1], 16 + 88 * (k - 1), 110, 88, 22);
    else
      c.actions[k - 1].Create(h, ActionCaptions[k - 1], 0, 116, 80, 20);
  }
  c.yearLabel.Create(h, "年度", 0, 0, 75, 20);
  c.sets.Create(h, 0, 138, 150, 200);
  c.sets.Name("帐套列表");
  c.sets.InsertColumn(std::nullopt, " 帐套 ", 128);
  c.months.Create(h, 0, 360, 150, 200);
  c.months.Name("月份列表");
  c.months.InsertColumn(std::nullopt, " 月份 ", 128);
  for (int m = 1; m <= 12; ++m) c.months.InsertRow(std::nullopt, text::IntToText(m));
}

// The current year and month; the first set's table of that month.
void PayrollWindow::ShowFirstData() {
  Controls& c = *m_controls;
  MarkUnchanged();  // the grid as it stands before anything is loaded
  const text::DateParts today = text::DateFromSerial(text::Today());
  c.year->SetText(text::IntToText(today.year));
  c.months.SelectedRow(today.month);
  c.months.EnsureRowVisible(today.month);
  m_shownYear = text::IntToText(today.year);
  m_shownMonth = today.month;
  c.labels[2].Text(m_shownYear + "年" + text::IntToText(m_shownMonth) + "月份工资表");
  LoadWageAccountSets();
  if (c.sets.RowCount() > 0) SelectSet(1);
}

// The table shown is the window's record: its set and month are what the
// two lists must highlight; the year box may be typed over, and names
// another year until a list loads it.
void PayrollWindow::DeclareShownTable() {
  Controls& c = *m_controls;
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] {
    return m_shownSetName.empty() ? std::string()
                                  : m_shownSetName + "|" + m_shownYear + "|" + text::IntToText(m_shownMonth);
  };
  declaration.shownName = [this] {
    return "帐套“" + m_shownSetName + "”" + m_shownYear + "年" + text::IntToText(m_shownMonth) + "月";
  };
  declaration.choosers = {
      {"帐套列表", [&c] { return c.sets.SelectedText(); }, [this] { return m_shownSetName; }},
      {"月份列表", [&c] { return c.months.SelectedText(); },
       [this] { return m_shownMonth > 0 ? text::IntToText(m_shownMonth) : std::string(); }},
      // The year box names the year its rule reads (" 2026" names 2026).
      {"编辑框1", [this] { return text::YearOrMonthNamed(YearText(), true); }, [this] { return m_shownYear; }, true},
  };
  declaration.stored = {StoredWageTable()};
  DeclareRecord(std::move(declaration));
}

// What 保存 stores of the table shown: the month's record of gzjl.edb, its
// 数据 the cells of the employee rows and the 累计 row (合计 each row's
// earnings less its deductions, 累计 the column sums), its 表头 the names
// and the item titles, its totals those of the status line.
uikit::StoredRecord PayrollWindow::StoredWageTable() {
  Controls& c = *m_controls;
  uikit::StoredRecord record;
  record.table = m_context.WageTablePath();
  record.password = [this] { return shell::DecipherPassword(m_context.books.databasePassword); };
  record.key = {{"帐套", [this] { return m_shownSetName; }},
                {"年", [this] { return m_shownSetName.empty() ? std::string() : m_shownYear; }},
                {"月", [this] { return m_shownSetName.empty() ? std::string() : text::IntToText(m_shownMonth); }}};
  record.boxes = {{"分割号", [this] { return text::IntToText(m_earningCount); }, uikit::StoredKind::Number},
                  {"应发", [&c] { return c.labels[6].Text(); }, uikit::StoredKind::Money},
                  {"应扣", [&c] { return c.labels[8].Text(); }, uikit::StoredKind::Money}};
  const auto titles = [&c] {
    std::vector<std::string> t;
    for (int col = 1; col < c.grid.Columns(); ++col) t.push_back(c.grid.CellText(1, col));
    return t;
  };
  uikit::StoredGridText data{"数据", "&", "!", {}, titles, {}};
  data.shownRows = [&c] {
    std::vector<std::vector<std::string>> rows;
    for (int row = WageHeaderRows; row < c.grid.Rows(); ++row) {
      std::vector<std::string> cells;
      for (int col = 1; col < c.grid.Columns(); ++col) cells.push_back(c.grid.CellText(row, col));
      rows.push_back(std::move(cells));
    }
    return rows;
  };
  data.sums = uikit::RowSumRule{"合计 = 应发项目 - 应扣项目", -1,
                                [this, &c] {
                                  std::vector<int> signs;
                                  for (int col = 1; col < c.grid.Columns() - 1; ++col)
                                    signs.push_back(col <= m_earningCount ? 1 : -1);
                                  signs.push_back(0);
                                  return signs;
                                },
                                true};
  uikit::StoredGridText header{"表头", "&", "!", {}, {}, {}};
  header.shownRows = [&c, titles] {
    std::vector<std::string> items = titles();
    if (!items.empty()) items.pop_back();  // 合计 is no item
    return std::vector<std::vector<std::string>>{WageGridEmployees(c.grid), items};
  };
  record.gridTexts = {std::move(data), std::move(header)};
  return record;
}

PayrollWindow::~PayrollWindow() {
  m_owned.clear();
  // The window goes while its controls still stand: its destroy handler
  // takes the grid out of it.
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

bool PayrollWindow::IsOpen() const { return m_open && shell::WindowFrame::IsOpen(); }
grid::Grid& PayrollWindow::WageGrid() { return m_controls->grid; }
std::string PayrollWindow::YearText() const { return m_controls->year->Text(); }
void PayrollWindow::SetYearText(const std::string& year) { m_controls->year->SetText(year); }
int PayrollWindow::SelectedMonth() const { return m_controls->months.SelectedRow(); }
int PayrollWindow::SelectedSet() const { return m_controls->sets.SelectedRow(); }
std::string PayrollWindow::SelectedSetName() const {
  const int row = SelectedSet();
  return row > 0 ? m_controls->sets.CellText(row, 1) : std::string();
}
std::vector<std::string> PayrollWindow::SetNames() const {
  std::vector<std::string> names;
  for (int r = 1; r <= m_controls->sets.RowCount(); ++r) names.push_back(m_controls->sets.CellText(r, 1));
  return names;
}
void PayrollWindow::ShowUnitName() { m_controls->labels[0].Text(m_context.books.organizationName); }

std::string PayrollWindow::StatusText(int label) const {
  if (label < 1 || label > 11) return {};
  return m_controls->labels[label - 1].Text();
}

void PayrollWindow::Own(std::shared_ptr<void> window) {
  std::erase(m_owned, nullptr);
  m_owned.push_back(std::move(window));
}

void PayrollWindow::Click(int controlId, uikit::ControlKind kind) {
  Controls& c = *m_controls;
  if (kind == uikit::ControlKind::ListView) {
    if (controlId == c.sets.Id() && c.sets.SelectedRow() > 0) SelectSet(c.sets.SelectedRow());
    if (controlId == c.months.Id() && c.months.SelectedRow() > 0) SelectMonth(c.months.SelectedRow());
    return;
  }
  if (kind == uikit::ControlKind::ImageButton) {
    if (controlId == c.tools[0].Id())
      SetDesignClicked();
    else if (controlId == c.tools[1].Id())
      StatisticsClicked();
    else if (controlId == c.tools[2].Id())
      PrintSetupClicked();
    return;
  }
  if (kind != uikit::ControlKind::PushButton) return;
  void (PayrollWindow::*handlers[8])() = {&PayrollWindow::AutoFillClicked,  &PayrollWindow::ImportClicked,
                                          &PayrollWindow::PrintClicked,     &PayrollWindow::PayslipsClicked,
                                          &PayrollWindow::SaveClicked,      &PayrollWindow::AddRowClicked,
                                          &PayrollWindow::DeleteRowClicked, &PayrollWindow::ClearClicked};
  for (int k = 0; k < 8; ++k)
    if (controlId == c.actions[k].Id()) (this->*handlers[k])();
}

void PayrollWindow::LoadWageAccountSets() {
  Controls& c = *m_controls;
  // The window going (its set-design window closes with it) keeps nothing.
  if (!m_open || !MayDropWages()) return;
  c.sets.ClearRows();
  const WageSetList sets = ReadWageSets(m_context);
  if (!sets) Say(sets.error(), shell::Icon::Error);
  if (sets)
    for (const StoredWageSet& s : sets->sets) c.sets.InsertRow(std::nullopt, s.set.name);
  if (sets && !sets->leftOut.empty()) Say(sets->leftOut, shell::WarningIcon);
  EmptyWageGrid();
  m_shownSetName.clear();  // no set's table is shown, and none is highlighted
}

void PayrollWindow::FollowStoredSets(std::string_view deleted) {
  Controls& c = *m_controls;
  if (!m_open) return;
  std::vector<std::string> names;
  const WageSetList sets = ReadWageSets(m_context);
  if (sets) {
    for (const StoredWageSet& s : sets->sets) names.push_back(s.set.name);
    if (!sets->leftOut.empty()) Say(sets->leftOut, shell::WarningIcon);
  } else {
    Say(sets.error(), shell::Icon::Error);
    names = SetNames();
    std::erase(names, std::string(deleted));
  }
  c.sets.ClearRows();
  for (const std::string& name : names) c.sets.InsertRow(std::nullopt, name);
  if (m_shownSetName.empty()) return;
  if (std::find(names.begin(), names.end(), m_shownSetName) != names.end()) {
    c.sets.SelectRowByText(m_shownSetName);
    return;
  }
  // The set shown is no longer stored: its month is no longer shown, and
  // nothing acts on it.
  EmptyWageGrid();
  m_goneSetName = m_shownSetName;
  m_shownSetName.clear();
}

void PayrollWindow::FollowSetDesign() {
  if (!m_open || HasUnsavedEdits()) return;
  FollowStoredSets();
  if (!m_shownSetName.empty()) (void)LoadWageTable(m_shownYear, text::IntToText(m_shownMonth));
}

std::string PayrollWindow::NoSetText() const {
  if (m_goneSetName.empty()) return "请在帐套表中选择一个帐套";
  return "帐套“" + m_goneSetName + "”已不在帐套表中（已在帐套设计中删除或改名），请在帐套表中选择一个帐套";
}

std::string PayrollWindow::UnsavedMonthOfSet(std::string_view setName) const {
  if (!m_open || m_shownSetName.empty() || m_shownSetName != setName || !HasUnsavedEdits()) return {};
  return m_shownYear + "年" + text::IntToText(m_shownMonth) + "月";
}

bool PayrollWindow::RefusedWithoutShownSet() {
  if (!m_shownSetName.empty()) return false;
  Say(NoSetText());
  return true;
}

HookHandle PayrollWindow::WatchGridReplaced(std::function<void()> replaced) {
  return m_gridReplaced.Add(std::move(replaced));
}

HookHandle PayrollWindow::WatchTypedWork(std::function<bool()> holdsTypedWork) {
  return m_typedWork.Add(std::move(holdsTypedWork));
}

void PayrollWindow::GridReplaced() {
  ++m_gridVersion;
  // A hook may close its window, which ends that window's hooks.
  m_gridReplaced.Notify();
}

void PayrollWindow::EmptyWageGrid() {
  Controls& c = *m_controls;
  GridReplaced();
  c.grid.RemoveAllSums();
  c.grid.Clear();
  c.grid.SetRows(2);
  m_earningCount = 0;
  ShowTotals();
  MarkUnchanged();
}

std::string PayrollWindow::ShownWages() const {
  const grid::Grid& g = m_controls->grid;
  return WageGridHeader(g) + "\n" + WageGridData(g) + "\n" + text::IntToText(m_earningCount);
}

void PayrollWindow::MarkUnchanged() { m_unchanged = ShownWages(); }

bool PayrollWindow::HasUnsavedEdits() const {
  if (ShownWages() != m_unchanged) return true;
  return m_typedWork.AnyAnswers();
}

bool PayrollWindow::MayDropWages(win::Hwnd asker) {
  return !HasUnsavedEdits() || uikit::MayDropEdits(asker ? asker : Handle());
}

void PayrollWindow::ShowImportedWages(const StoredMonthWages& imported) {
  GridReplaced();
  m_earningCount = imported.earningCount;
  FillWageGrid(m_controls->grid, imported.header, imported.data, m_earningCount);
  ShowTotals();
}

bool PayrollWindow::RefusedYearBox() {
  const text::KeyReading year = text::ReadYearKey(YearText(), YearBoxCaption);
  if (year) return false;
  // Nothing loads: the lists go back to the set and month shown.
  m_controls->sets.SelectRowByText(m_shownSetName);
  m_controls->months.SelectedRow(m_shownMonth);
  Say(year.error);
  return true;
}

void PayrollWindow::SelectSet(int row) {
  Controls& c = *m_controls;
  if (row < 1 || row > c.sets.RowCount()) return;
  if (RefusedYearBox()) return;
  if (!MayDropWages()) {
    // The list goes back to the set of the table shown.
    c.sets.SelectRowByText(m_shownSetName);
    return;
  }
  c.sets.SelectedRow(row);
  LoadWageTable(YearText(), text::IntToText(SelectedMonth()));
}

void PayrollWindow::SelectMonth(int month) {
  if (month < 1 || month > 12) return;
  if (RefusedYearBox()) return;
  if (!MayDropWages()) {
    m_controls->months.SelectedRow(m_shownMonth);
    return;
  }
  m_controls->months.SelectedRow(month);
  LoadWageTable(YearText(), text::IntToText(month));
}

bool PayrollWindow::LoadWageTable(const std::string& yearText, const std::string& monthText) {
  Controls& c = *m_controls;
  const std::string setName = SelectedSetName();
  if (SelectedSet() == 0) {
    // Nothing loads: the month list goes back to the month shown.
    c.months.SelectedRow(m_shownMonth);
    Say(NoSetText());
    return false;
  }
  // The month is found, shown, titled and saved under the key's one form:
  // "2026." is no year, and loads nothing.
  const text::KeyReading yearKey = text::ReadYearKey(yearText, YearBoxCaption);
  const text::KeyReading monthKey = text::ReadMonthKey(monthText, "月份");
  if (!yearKey || !monthKey) {
    c.sets.SelectRowByText(m_shownSetName);
    c.months.SelectedRow(m_shownMonth);
    Say(!yearKey ? yearKey.error : monthKey.error);
    return false;
  }
  GridReplaced();
  // A wage table (or set table) that is there but does not open is said
  // and leaves the grid empty: it never shows as a month with no wages.
  std::string unreadable;
  if (const Result<FilledWageGrid> filled =
          FillStoredWageGrid(c.grid, m_context, setName, int(yearKey.value), int(monthKey.value))) {
    m_earningCount = filled->earningCount;
  } else {
    unreadable = filled.error();
    EmptyWageGrid();
  }
  m_shownYear = yearKey.form;
  m_shownMonth = int(monthKey.value);
  c.months.SelectedRow(m_shownMonth);
  m_shownSetName = setName;
  m_goneSetName.clear();
  c.labels[2].Text(m_shownYear + "年" + text::IntToText(m_shownMonth) + "月份工资表");
  ShowTotals();
  MarkUnchanged();
  if (!unreadable.empty()) {
    Say(unreadable, shell::Icon::Error);
    return false;
  }
  return true;
}

void PayrollWindow::ShowTotals() {
  Controls& c = *m_controls;
  const WageTotals t = ComputeWageTotals(c.grid, m_earningCount);
  c.labels[4].Text(text::IntToText(t.employees));
  c.labels[6].Text(text::MoneyText(t.earned));
  c.labels[8].Text(text::MoneyText(t.deducted));
  c.labels[10].Text(text::MoneyText(t.net));
  LayOutStatusLine();
}

// The status line's labels stand side by side from the left, each as wide as
// its text needs and never narrower than laid out, so a total such as
// 1,000,000,000,000.00 shows whole instead of being cut by its neighbour.
void PayrollWindow::LayOutStatusLine() {
  Controls& c = *m_controls;
  static draw::Bitmap scratch(4, 4);
  static draw::Graphics measuring(scratch);
  const draw::Font font = uikit::MakeControlFont({});
  uikit::SkinTextFormat format;
  format.CreateGenericTypographic();
  format.SetFlags(0x1800);  // one line, trailing blanks measured
  float left = static_cast<float>(StatusLefts[1]);
  for (int k = 2; k <= 11; ++k) {
    const float laidOut = k == 3 ? 128.f : 70.f;
    uikit::RectF bounds;
    const bool measured = uikit::MeasureText(measuring, c.labels[k - 1].Text(), font, &format, uikit::RectF{}, bounds);
    const float width = std::max(laidOut, measured ? std::ceil(bounds.width) + 6.f : laidOut);
    c.labels[k - 1].Move(left, std::nullopt, width);
    left += width;
  }
}

uikit::RectF PayrollWindow::StatusRect(int label) const {
  if (label < 1 || label > 11) return {};
  return m_controls->labels[label - 1].Rect();
}

void PayrollWindow::RefreshWageRow(int row) {
  grid::Grid& g = m_controls->grid;
  if (g.Rows() < 3) return;
  if (row >= WageHeaderRows && row <= g.Rows() - 2) ComputeWageRowNet(g, row, m_earningCount);
  ShowTotals();
}

void PayrollWindow::RefreshWageTotals() {
  grid::Grid& g = m_controls->grid;
  if (g.Rows() < 3) return;
  RecomputeWageGrid(g, m_earningCount);
  ShowTotals();
}

void PayrollWindow::SaveClicked() {
  if (!MayRun()) return;
  if (RefusedWithoutShownSet()) return;
  grid::Grid& g = m_controls->grid;
  if (g.Rows() < 3) return;
  // The table shown is saved: the set, year and month it was loaded for,
  // never a row the lists highlight (with none shown it refuses, above).
  // The year box must hold a year; the time is checked before the
  // question, which names it.
  if (WageYear(m_shownYear) == 0 || m_shownMonth == 0 || !text::ReadYearKey(YearText(), YearBoxCaption)) {
    Say("请填写时间");
    return;
  }
  if (!shell::AskThenMayRun(m_context.session, shell::Permission::Payroll, Handle(),
                            SaveQuestion(m_shownSetName, m_shownYear, m_shownMonth, m_context), 1, "请认真核对时间"))
    return;
  const int day = text::DateFromSerial(text::Today()).day;
  const SaveResult r =
      SaveMonthWages(m_context, MonthWagesFromGrid(g, m_earningCount, m_shownYear, m_shownMonth, m_shownSetName, day));
  if (r.ok) MarkUnchanged();
  for (const shell::Outcome& m : r.messages) Say(m);
}

void PayrollWindow::DeleteRowClicked() {
  if (!MayRun()) return;
  if (RefusedWithoutShownSet()) return;
  grid::Grid& g = m_controls->grid;
  const int row = g.CursorRow();
  if (row < WageHeaderRows || row > g.Rows() - 2) {
    Say("请选择要删除的职工姓名！", shell::Icon::Information);
    return;
  }
  if (!shell::AskThenMayRun(m_context.session, shell::Permission::Payroll, Handle(),
                            "将要删除" + g.CellText(row, 0) + "本月帐户，继续操作吗？", 4))
    return;
  DeleteWageRow(g, row, m_earningCount);
  ShowTotals();
}

void PayrollWindow::ClearClicked() {
  if (!MayRun()) return;
  if (RefusedWithoutShownSet()) return;
  ClearWageValues(m_controls->grid, m_earningCount);
  ShowTotals();
}

void PayrollWindow::PrintClicked() {
  if (!MayRun()) return;
  // The grid as it stands, no set shown too (an empty table headed "帐套：").
  PrintStoredWages([this](const grid::GridModel& g) {
    shell::GridPrintRequest request;
    request.title = m_context.books.organizationName + "工资表";
    request.leftText = "时间：" + m_shownYear + "年" + text::IntToText(m_shownMonth) + "月";
    request.rightText = "帐套：" + m_shownSetName;
    request.pageOption = 2;
    request.grid = &g;
    request.gridWidthPx = std::max(m_gridWidth, m_controls->grid.TotalWidth());
    request.iniPath = fs::JoinPath(m_context.programFolder, "vedi.ini");
    request.section = "工资表";
    shell::OpenGridPrintWindow(request);
  });
}

// 打印工资 and 打印工资条 print the table shown as it is stored: over typed
// work not saved they ask, naming it (uikit::MayPrintShownRecord), and print
// the stored table of its set, year and month; 否 prints nothing and keeps
// the work, to be saved first. A month with no table stored has nothing to
// print: that is said before any question, and nothing prints.
void PayrollWindow::PrintStoredWages(const std::function<void(const grid::GridModel& grid)>& print) {
  const grid::Grid& shown = m_controls->grid;
  if (m_shownSetName.empty() || !HasUnsavedEdits()) return print(shown);
  grid::GridModel stored;
  stored.ReplaceContent(shown.Content());  // the look and widths of the grid shown
  // The year shown is the one form its key box's rule gave at the load.
  const text::KeyReading year = text::ReadYearKey(m_shownYear, YearBoxCaption);
  if (!year) return Say(year.error, shell::Icon::Error);
  const Result<FilledWageGrid> filled =
      FillStoredWageGrid(stored, m_context, m_shownSetName, int(year.value), m_shownMonth);
  if (!filled) return Say(filled.error(), shell::Icon::Error);
  if (!filled->stored) return Say(NothingStoredToPrintText(m_shownSetName, m_shownYear, m_shownMonth));
  if (!uikit::MayPrintShownRecord(Handle())) return;
  print(stored);
}

void PayrollWindow::PrintSetupClicked() {
  if (!MayRun()) return;
  std::vector<std::string> widths;
  shell::OpenPrintSetupWindow(fs::JoinPath(m_context.programFolder, "vedi.ini"), "工资表", "", {}, widths, nullptr, 0);
}

void PayrollWindow::AutoFillClicked() {
  if (!MayRun()) return;
  if (RefusedWithoutShownSet()) return;
  grid::Grid& g = m_controls->grid;
  const int column = g.CursorColumn();
  if (!IsFillableWageColumn(g, column)) {
    uikit::ShowSkinMessageBox(Handle(), "请将光标置于工资表对应列中", 0, "系统提示", uikit::IconInformation);
    return;
  }
  OpenAutoFillWindow(*this, column);
}

void PayrollWindow::ImportClicked() {
  if (MayRun() && !RefusedWithoutShownSet()) OpenWageImportWindow(*this);
}
void PayrollWindow::PayslipsClicked() {
  if (!MayRun()) return;
  if (RefusedWithoutShownSet()) return;
  PrintStoredWages([this](const grid::GridModel& g) { OpenPayslipWindow(*this, g); });
}
void PayrollWindow::AddRowClicked() {
  if (MayRun() && !RefusedWithoutShownSet()) OpenEmployeeAdder(*this);
}
void PayrollWindow::SetDesignClicked() {
  if (MayRun()) OpenSetDesignWindow(*this);
}
void PayrollWindow::StatisticsClicked() {
  if (MayRun()) OpenStatisticsWindow(*this);
}

bool PayrollWindow::MayRun() { return shell::MayRunNow(m_context.session, shell::Permission::Payroll, Handle()); }

void PayrollWindow::Layout() {
  Controls& c = *m_controls;
  if (!win::IsWindow(Handle())) return;
  const win::Rect client = win::GetClientRect(Handle());
  const int cw = client.Width(), ch = client.Height();
  c.labels[0].Move(std::nullopt, std::nullopt, float(std::max(0, cw - 399)));
  for (int k = 2; k <= 11; ++k) c.labels[k - 1].Move(std::nullopt, float(ch - 28));
  for (int k = 1; k <= 3; ++k) c.tools[k - 1].Move(float(cw - 290 + 80 * (k - 1)), 32.f);
  for (int k = 6; k <= 8; ++k) c.actions[k - 1].Move(float(cw - 420 + 80 * (k - 6)), 116.f);
  const int gridHeight = std::max(0, ch - 138 - 30);
  m_gridWidth = std::max(0, cw - 174);
  c.grid.SetGeometry(8, 138, m_gridWidth, gridHeight);
  const int listLeft = cw - 150 - 8, listHeight = std::max(0, gridHeight / 2 - 12);
  c.sets.Move(float(listLeft), 138.f, 150.f, float(listHeight));
  c.yearLabel.Move(float(listLeft), float(138 + listHeight), 75.f, 20.f);
  c.year->Move(listLeft + 75, 138 + listHeight, 75, 20);
  c.months.Move(float(listLeft), float(138 + listHeight + 24), 150.f, float(listHeight));
}

void OpenPayrollWindow(const PayrollContext& context) {
  OpenWindow().Open([&] {
    auto window = std::make_unique<PayrollWindow>(context);
    if (window->IsOpen()) window->Form().Show();
    return window;
  });
}

PayrollWindow* OpenedPayrollWindow() { return OpenWindow().Current(); }

void ClosePayrollWindow() { OpenWindow().Close(); }

}  // namespace yj::payroll
