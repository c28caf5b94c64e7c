// The travel-claim window. See travel_window.h.
#include "travel/windows/travel_window.h"

#include <algorithm>
#include <vector>

#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_host.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/viewer.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/books/number_box.h"
#include "shell/session/password_material.h"
#include "shell/windows/control_table.h"
#include "shell/windows/routine_guard.h"
#include "shell/windows/single_window.h"
#include "travel/claim_grid.h"
#include "travel/claim_query.h"
#include "travel/claim_save.h"
#include "travel/claim_table.h"
#include "travel/travel_report.h"
#include "travel/windows/travel_query_window.h"
#include "uikit/colors.h"
#include "uikit/shown_record.h"
#include "uikit/skin_button.h"
#include "uikit/skin_label.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::travel {

namespace {

constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 600;
constexpr int PanelWidth = 1000;
constexpr int PanelHeight = 472;
constexpr const char* ButtonCaptions[6] = {"插入行", "删除行", "清空数据", "保存", "查询", "打印"};

// The slot of OpenTravelWindow. Never deleted: a window still open when the
// message loop ends is left to the end of the process, never destroyed after
// the window system has gone.
shell::SingleWindow<TravelWindow>& Slot() {
  static auto* slot = new shell::SingleWindow<TravelWindow>();
  return *slot;
}

forms::FormStyle BorderlessNotCentred() {
  forms::FormStyle style;
  style.border = forms::BorderStyle::None;
  style.centred = false;
  return style;
}

// The window's skin: its picture kept in vedi.ini [皮肤] under the caption,
// default skin\bk\3.jpg, a picture drawn in code when the file is missing or
// is no picture (the window is never blank); the close and skin buttons only.
shell::FrameLook TravelLook() {
  shell::FrameLook look;
  look.pictureKey = TravelWindowCaption;
  look.drawnWhenMissing = true;
  // A resizable border without the maximise and minimise buttons.
  look.maximizeButton = false;
  look.minimizeButton = false;
  look.icon = false;
  look.skinButtonTooltip = true;
  look.skinButtonTip = "换肤";
  return look;
}

ClaimDate FromForms(const forms::Date& d) { return {d.year, d.month, d.day}; }
forms::Date ToForms(const ClaimDate& d) { return {d.year, d.month, d.day}; }

forms::Date Today() {
  const text::DateParts p = text::DateFromSerial(text::Today());
  return {p.year, p.month, p.day};
}

// A control placed on the panel 图片框1 at panel coordinates.
struct PanelPlace {
  forms::Control* control;
  int x, y, width, height;
};

}  // namespace

struct TravelWindow::Controls {
  uikit::SkinLabel title;
  uikit::SkinButton buttons[6];
  forms::PictureBox* panel = nullptr;       // 图片框1
  forms::Edit* number = nullptr;            // 编辑框1
  forms::Label* numberCaption = nullptr;    // 透明标签12
  forms::ComboBox* department = nullptr;    // 部门框
  forms::ComboBox* position = nullptr;      // 职务框
  forms::ComboBox* name = nullptr;          // 姓名框
  forms::DatePicker* departure = nullptr;   // 出差日期框
  forms::DatePicker* returned = nullptr;    // 回来日期框
  forms::DatePicker* prepared = nullptr;    // 填制日期框
  forms::Edit* days = nullptr;              // 天数框
  forms::Edit* receipts = nullptr;          // 张数框
  forms::Edit* advance = nullptr;           // 预支框
  forms::Edit* purpose = nullptr;           // 事由框
  grid::Grid grid;                          // 高级表格1: ClaimGrid
  std::vector<PanelPlace> onPanel;
  std::unique_ptr<report::ReportViewer> viewer;  // 查询显示器1
  int panelLeft = 12;
  int panelTop = 88;
};

TravelWindow::TravelWindow(const TravelContext& context)
    : shell::WindowFrame("差旅费专项管理窗", TravelWindowCaption, WindowWidth, WindowHeight, BorderlessNotCentred()),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  uikit::InitUiToolkit();
  forms::Form& f = Form();
  Controls& c = *m_controls;
  const win::Hwnd h = f.Handle();
  win::MoveWindow(h, 50, 50, WindowWidth, WindowHeight);

  // 1. The claim table when it is missing.
  if (const shell::Outcome made = EnsureClaimTable(m_context); !made) Say(made);

  // The panel, the header's captions and boxes on it and the claim's number
  // at the panel's top right (LayoutTravelWindow moves them with the panel).
  using enum shell::EntryKind;
  using shell::EntryFlag;
  using text::FieldKind;
  shell::PlaceControls(f, {{PictureBox, "图片框1", "", 12, 88, PanelWidth, PanelHeight, {}, &c.panel}});
  c.panel->SetStretch(true);
  // These stand at panel coordinates.
  const std::size_t firstOnPanel = f.Controls().size();
  shell::PlaceControls(f, {
      {Label, "透明标签4", "部门", 16, 28, 64, 20, {}, {}, EntryFlag::Transparent},
      {Label, "透明标签3", "职务", 184, 28, 64, 20, {}, {}, EntryFlag::Transparent},
      {Label, "透明标签2", "姓名", 16, 56, 64, 20, {}, {}, EntryFlag::Transparent},
      {Label, "透明标签1", "填制日期", 752, 28, 64, 20, {}, {}, EntryFlag::Transparent},
      {Label, "透明标签5", "出差日期", 352, 28, 64, 20, {}, {}, EntryFlag::Transparent},
      {Label, "透明标签6", "回来日期", 352, 56, 64, 20, {}, {}, EntryFlag::Transparent},
      {Label, "透明标签8", "出差天数", 592, 28, 64, 20, {}, {}, EntryFlag::Transparent},
      {Label, "透明标签9", "单据张数", 592, 56, 64, 20, {}, {}, EntryFlag::Transparent},
      {Label, "透明标签10", "预支", 184, 56, 64, 20, {}, {}, EntryFlag::Transparent},
      {Label, "透明标签11", "出差事由", 752, 56, 64, 20, {}, {}, EntryFlag::Transparent},
      {ComboBox, "部门框", "", 48, 28, 96, 20, FieldKind::Text("部门", 40), &c.department},
      {ComboBox, "职务框", "", 225, 28, 96, 20, FieldKind::Text("职务", 40), &c.position},
      {ComboBox, "姓名框", "", 48, 56, 96, 20, FieldKind::KeyText("姓名", 20), &c.name},
      {DatePicker, "出差日期框", "", 418, 28, 128, 20, {}, &c.departure},
      {DatePicker, "回来日期框", "", 418, 56, 128, 20, {}, &c.returned},
      {DatePicker, "填制日期框", "", 820, 28, 128, 20, {}, &c.prepared},
      {Edit, "天数框", "", 659, 28, 64, 20, FieldKind::WholeNumber("天数", 0, 9999), &c.days},
      {Edit, "张数框", "", 659, 56, 64, 20, FieldKind::WholeNumber("单据张数", 0, 9999), &c.receipts},
      {Edit, "预支框", "", 225, 56, 96, 20, FieldKind::Amount("预支"), &c.advance},
      {Edit, "事由框", "", 820, 56, 128, 20, FieldKind::Text("出差事由", 200), &c.purpose},
  });
  const std::vector<forms::Control*> placed = f.Controls();
  for (std::size_t i = firstOnPanel; i < placed.size(); ++i) {
    forms::Control& control = *placed[i];
    c.onPanel.push_back({&control, control.Left(), control.Top(), control.Width(), control.Height()});
  }
  shell::PlaceControls(f, {
      {Edit, "编辑框1", "", 840, 40, 104, 24, FieldKind::WholeNumber("单据编号", 1, 2147483647), &c.number},
      {Label, "透明标签12", "单据编号：", 768, 40, 64, 24, {}, &c.numberCaption, EntryFlag::Transparent},
  });
  // A refused key is said: a point dropped unseen would join the digits
  // around it into another claim's number ("1.5" as 15).
  forms::SayRefusedKeys(*c.number);
  grid::PlaceGridInWindow(c.grid, h, 11, 101, 971, 360);
  // The date boxes open at today.
  for (forms::DatePicker* d : {c.departure, c.returned, c.prepared}) d->SetValue(Today());
  c.departure->OnChange = [this] { UpdateTripDays(); };
  c.returned->OnChange = [this] { UpdateTripDays(); };
  c.grid.Events().changed = [this](int row, int col) { SettleClaimEntry(m_controls->grid, row, col); };

  // 2.-4. Routines and skin; the panel shows the skin's picture.
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) { Click(id, kind); };
  OnSkinChanged = [this](const std::string& picture) { m_controls->panel->SetPictureBytes(picture); };
  Skin().SetSizeHandler([this](win::Hwnd, int, int) { LayoutTravelWindow(); });
  const shell::FrameLook look = TravelLook();
  ApplySkin(look);
  c.panel->SetPictureBytes(shell::FramePicture(look, WindowWidth, WindowHeight));

  // 5. The title label.
  uikit::LabelOptions title;
  title.textColor = uikit::ColorToArgb(uikit::White, 250);
  title.font.sizePx = 22;
  title.font.style = 1;
  c.title.Create(h, "    砚霁软件差旅费专项管理中心", 16, 22, 500, 30, title);
  // 6. The buttons.
  for (int i = 0; i < 6; ++i) c.buttons[i].Create(h, ButtonCaptions[i], 10, 10, 80, i < 3 ? 26 : 32);

  // 7. The grid with the recent lists.
  m_recent = ReadRecentLists(RecentListsIniPath());
  SetUpClaimGrid(c.grid, {m_recent.startPlaces, m_recent.endPlaces});
  for (const auto& v : m_recent.departments) c.department->AddItem(v);
  for (const auto& v : m_recent.names) c.name->AddItem(v);
  for (const auto& v : m_recent.positions) c.position->AddItem(v);

  // 8. The report and its viewer.
  c.viewer = std::make_unique<report::ReportViewer>(h, 312, 416, 128, 64);
  TravelReportBuild build = MakeTravelReport([this] { return CurrentHeader(); },
                                             [this]() -> const grid::GridModel* { return &m_controls->grid; });
  m_report = build.report;
  f.OnDestroying = [this] {
    m_query.reset();  // the history window closes with this one
    if (m_controls->viewer) m_controls->viewer->Stop();
    grid::TakeGridOutOfWindow(m_controls->grid);
  };
  if (!build.result.ok) {
    Say("差旅费报销单模板无法载入：" + build.result.error, shell::ErrorIcon);
    win::DestroyWindow(h);
    return;
  }
  c.viewer->Attach(m_report);
  c.viewer->Start();
  // Typed work is never dropped unasked: 否 keeps the window open (and
  // cancels the operator switch that closes it).
  f.OnMayClose = [this] { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); };
  DeclareShownClaim();
  MarkUnchanged();
  LayoutTravelWindow();
  // 9. Redraw every control.
  Skin().RedrawControls();
}

// The claim shown is the one its number names; 保存 stores it in clbx.edb:
// 表头 the header boxes in their stored order, 内容 the grid from its
// caption row on (小计 each row's five amounts added).
void TravelWindow::DeclareShownClaim() {
  Controls& c = *m_controls;
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] { return NumberText(); };
  declaration.shownName = [this] { return "编号" + NumberText() + "的报销单"; };
  uikit::StoredRecord record;
  record.table = m_context.ClaimTablePath();
  record.password = [this] { return shell::DecipherPassword(m_context.books.databasePassword); };
  record.key = {{"编号", [this] { return NumberText(); }, uikit::StoredKind::Number}};
  uikit::StoredGridText header{"表头", "", ",", {}, {}, {}};
  header.shownRows = [this] {
    const ClaimHeader h = CurrentHeader();
    const auto n = [](int v) { return text::IntToText(v); };
    return std::vector<std::vector<std::string>>{{n(h.prepared.year), n(h.prepared.month), n(h.prepared.day), h.name,
                                                  h.position, n(h.departure.year), h.department, n(h.departure.month),
                                                  n(h.departure.day), n(h.returned.year), n(h.returned.month),
                                                  n(h.returned.day), h.receipts, h.purpose, h.advance, h.days}};
  };
  header.columnNames = [] {
    return std::vector<std::string>{"填制年", "填制月", "填制日", "姓名",   "职务",     "出差年",   "部门", "出差月",
                                    "出差日", "回来年", "回来月", "回来日", "单据张数", "出差事由", "预支", "出差天数"};
  };
  uikit::StoredGridText content{"内容", "&", "!", {}, {}, {}};
  content.shownRows = [&c] {
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r < c.grid.Rows(); ++r) {
      std::vector<std::string> cells;
      for (int col = 0; col < c.grid.Columns(); ++col) cells.push_back(c.grid.CellText(r, col));
      rows.push_back(std::move(cells));
    }
    return rows;
  };
  content.columnNames = [&c] {
    std::vector<std::string> names;
    for (int col = 0; col < c.grid.Columns(); ++col)
      names.push_back(c.grid.CellText(1, col).empty() ? c.grid.CellText(0, col) : c.grid.CellText(1, col));
    return names;
  };
  content.sums = uikit::RowSumRule{"小计 = 飞机车船费 + 住宿费 + 杂费 + 途中补助 + 住勤补助", SubtotalColumn,
                                   [] {
                                     std::vector<int> signs(ClaimColumns, 0);
                                     for (int col : {4, 5, 6, TravelAmountColumn, StayAmountColumn}) signs[col] = 1;
                                     return signs;
                                   },
                                   false, ClaimHeaderRows - 1};
  record.gridTexts = {std::move(header), std::move(content)};
  declaration.stored = {std::move(record)};
  DeclareRecord(std::move(declaration));
}

TravelWindow::~TravelWindow() {
  // The window goes before the controls: its OnDestroying handler closes the
  // history window and takes the grid out of the window.
  if (IsOpen()) win::DestroyWindow(Handle());
  m_query.reset();
}

TravelWindow* TravelWindow::Current() { return Slot().Current(); }
grid::Grid& TravelWindow::ClaimGrid() { return m_controls->grid; }

std::pair<int, int> TravelWindow::ButtonCentre(int index) const {
  if (index < 1 || index > 6) return {-1, -1};
  const uikit::RectF r = m_controls->buttons[index - 1].Rect();
  return {int(r.left + r.width / 2), int(r.top + r.height / 2)};
}

std::pair<int, int> TravelWindow::SkinButtonCentre() {
  for (const auto& button : Skin().CaptionButtons()) {
    if (button->ButtonType() != uikit::CaptionSkinButton) continue;
    const uikit::RectF r = button->Rect();
    return {int(r.left + r.width / 2), int(r.top + r.height / 2)};
  }
  return {-1, -1};
}

ClaimHeader TravelWindow::CurrentHeader() const {
  const Controls& c = *m_controls;
  ClaimHeader h;
  h.prepared = FromForms(c.prepared->Value());
  h.departure = FromForms(c.departure->Value());
  h.returned = FromForms(c.returned->Value());
  h.name = c.name->Text();
  h.position = c.position->Text();
  h.department = c.department->Text();
  h.receipts = c.receipts->Text();
  h.purpose = c.purpose->Text();
  h.advance = c.advance->Text();
  h.days = c.days->Text();
  return h;
}

void TravelWindow::SetHeader(const ClaimHeader& h) {
  Controls& c = *m_controls;
  c.prepared->SetValue(ToForms(h.prepared));
  c.departure->SetValue(ToForms(h.departure));
  c.returned->SetValue(ToForms(h.returned));
  c.name->SetText(h.name);
  c.position->SetText(h.position);
  c.department->SetText(h.department);
  c.receipts->SetText(h.receipts);
  c.purpose->SetText(h.purpose);
  c.advance->SetText(h.advance);
  c.days->SetText(h.days);
}

std::string TravelWindow::ShownClaim() const {
  const Controls& c = *m_controls;
  return NumberText() + "\n" + HeaderToText(CurrentHeader()) + "\n" + ClaimGridToText(c.grid, "&", "!");
}

void TravelWindow::MarkUnchanged() { m_unchanged = ShownClaim(); }

bool TravelWindow::HasUnsavedEdits() const { return ShownClaim() != m_unchanged; }

std::string TravelWindow::NumberText() const { return m_controls->number->Text(); }
void TravelWindow::SetNumberText(const std::string& text) { m_controls->number->SetText(text); }

void TravelWindow::Click(int controlId, uikit::ControlKind kind) {
  Controls& c = *m_controls;
  if (kind != uikit::ControlKind::PushButton) return;
  if (controlId == c.buttons[0].Id()) InsertRowClicked();
  else if (controlId == c.buttons[1].Id()) DeleteRowClicked();
  else if (controlId == c.buttons[2].Id()) ClearClicked();
  else if (controlId == c.buttons[3].Id()) SaveClicked();
  else if (controlId == c.buttons[4].Id()) QueryClicked();
  else if (controlId == c.buttons[5].Id()) PrintClicked();
}

void TravelWindow::LayoutTravelWindow() {
  Controls& c = *m_controls;
  if (!win::IsWindow(Handle())) return;
  const win::Rect client = win::GetClientRect(Handle());
  const uikit::RectF title = c.title.Rect();
  c.panelLeft = (client.Width() - PanelWidth) / 2;
  c.panelTop = int(title.top + title.height + 10);
  c.panel->Move(c.panelLeft, c.panelTop, PanelWidth, PanelHeight);
  for (const PanelPlace& p : c.onPanel) p.control->Move(c.panelLeft + p.x, c.panelTop + p.y, p.width, p.height);
  c.grid.SetGeometry(c.panelLeft + 11, c.panelTop + 101, 971, 360);
  for (int i = 1; i <= 6; ++i) {
    const int left = i <= 3 ? c.panelLeft + (i - 1) * 80 + 10 : c.panelLeft + (i - 4) * 80 + 530;
    const int top = i <= 3 ? c.panelTop + PanelHeight : c.panelTop + PanelHeight + 6;
    c.buttons[i - 1].Move(float(left), float(top));
  }
  const int numberLeft = c.panelLeft + PanelWidth - c.number->Width() - 32;
  c.number->Move(numberLeft, c.number->Top(), c.number->Width(), c.number->Height());
  c.numberCaption->Move(numberLeft - c.numberCaption->Width(), c.numberCaption->Top(), c.numberCaption->Width(),
                        c.numberCaption->Height());
  if (c.viewer) {
    const uikit::RectF b1 = c.buttons[0].Rect();
    const int top = int(b1.top + b1.height + 20);
    const int height = std::max(0, client.Height() - top - 10);
    win::MoveWindow(c.viewer->Window(), c.panelLeft, top, PanelWidth, height);
  }
  c.grid.SetColumnWidthFractions(ClaimColumnShares());
}

void TravelWindow::UpdateTripDays() {
  const ClaimHeader h = CurrentHeader();
  m_controls->days->SetText(text::IntToText(TripDays(h.departure, h.returned)));
}

void TravelWindow::UpdateRowSubtotal(int row) { travel::UpdateRowSubtotal(m_controls->grid, row); }

void TravelWindow::InsertRowClicked() { AppendClaimRow(m_controls->grid); }

void TravelWindow::DeleteRowClicked() {
  grid::Grid& g = m_controls->grid;
  if (g.CursorRow() < 0) return;
  DeleteClaimRow(g, g.CursorRow());
}

void TravelWindow::ClearClicked() { ClearClaimRows(m_controls->grid); }

void TravelWindow::AddRecent(std::vector<std::string>& list, const std::string& value, const char* key,
                             forms::ComboBox* combo, int gridColumn) {
  if (!AddRecentValue(list, value, RecentListsIniPath(), key)) return;
  if (combo) combo->AddItem(value);
  if (gridColumn >= 0) AddClaimChoice(m_controls->grid, gridColumn, value);
}

bool TravelWindow::MayRun() { return shell::MayRunNow(m_context.session, shell::Permission::Travel, Handle()); }

void TravelWindow::SaveClicked() {
  if (!MayRun()) return;
  Controls& c = *m_controls;
  const ClaimNumber number = ParseClaimNumber(NumberText());
  if (!number.number) {
    Say(number.message);
    return;
  }
  // The advance is an amount: the amount rule, or nothing.
  if (const std::string refused = shell::AmountRefusal("预支", c.advance->Text()); !refused.empty()) {
    Say(refused, shell::ErrorIcon);
    return;
  }
  // Separators inside values would shift or split the stored claim: the
  // window shows the safe texts it stores.
  const ClaimHeader before = CurrentHeader();
  const ClaimHeader safe = SafeHeader(before);
  if (!(safe == before)) SetHeader(safe);
  MakeClaimCellsSafe(c.grid);
  ClaimToSave claim{NumberText(), safe, ClaimGridToText(c.grid, "&", "!")};
  const ClaimSaveResult result = SaveTravelClaim(m_context, claim, [this] {
    return shell::AskThenMayRun(m_context.session, shell::Permission::Travel, Handle(), ReplaceQuestion, 1);
  });
  if (result.ok) {
    AddRecent(m_recent.names, safe.name, "姓名", c.name, -1);
    AddRecent(m_recent.positions, safe.position, "职务", c.position, -1);
    AddRecent(m_recent.departments, safe.department, "部门", c.department, -1);
    for (int r = ClaimHeaderRows; r < c.grid.Rows(); ++r) {
      AddRecent(m_recent.endPlaces, c.grid.CellText(r, 3), "终点", nullptr, 3);
      AddRecent(m_recent.startPlaces, c.grid.CellText(r, 2), "起点", nullptr, 2);
    }
    MarkUnchanged();
  }
  Say(result);
}

void TravelWindow::QueryClicked() {
  if (!MayRun()) return;
  if (m_query && m_query->IsOpen()) {
    win::SetForegroundWindow(m_query->Handle());
    return;
  }
  m_query = std::make_unique<TravelQueryWindow>(m_context, *this);
  // Beside the claim, not over its first columns: a plain window without a
  // frame to drag must open where it hides nothing.
  const Controls& c = *m_controls;
  const win::Point origin = win::ClientToScreen(Handle(), {c.panelLeft, c.panelTop});
  const win::Rect claim{origin.x, origin.y, origin.x + PanelWidth, origin.y + PanelHeight};
  const win::Rect own = win::GetWindowRect(m_query->Handle());
  const win::Point at = HistoryWindowPlace(claim, own.Width(), own.Height(), win::GetWorkArea());
  win::MoveWindow(m_query->Handle(), at.x, at.y, own.Width(), own.Height());
  m_query->Form().Show();
}

// 打印 prints the claim shown; over typed work not saved, when a claim is
// stored under the number shown, it asks, naming it
// (uikit::MayPrintShownRecord), and prints the claim stored (否 prints
// nothing and keeps the work). A claim never saved prints as it stands.
void TravelWindow::PrintClicked() {
  if (!MayRun()) return;
  if (!m_report) return;
  if (HasUnsavedEdits()) {
    const QueriedClaim stored = ReadStoredClaim(m_context, NumberText());
    if (!stored) return Say(stored.error(), shell::ErrorIcon);
    if (*stored) {
      if (!uikit::MayPrintShownRecord(Handle())) return;
      return PrintStoredClaim(ShownHeader(HeaderFromText((*stored)->header), FromForms(Today())), (*stored)->content);
    }
  }
  if (RefusedToPrint(ClaimGridToText(m_controls->grid, "&", "!"), m_controls->advance->Text())) return;
  m_controls->viewer->Refresh();
  report::PrintPreview(*m_report, false);
}

// The form prints the total, its capitals and the refund: figures beyond
// the amount range would print as marks with no capitals.
bool TravelWindow::RefusedToPrint(const std::string& content, const std::string& advance) {
  const std::string beyond = ClaimAmountsRefusal(content, advance);
  if (!beyond.empty()) Say(beyond + "，不能打印", shell::ErrorIcon);
  return !beyond.empty();
}

// The form of a stored claim (its header and 内容 text), as a report of its
// own over a grid of its own.
void TravelWindow::PrintStoredClaim(const ClaimHeader& header, const std::string& content) {
  if (RefusedToPrint(content, header.advance)) return;
  auto grid = std::make_shared<grid::GridModel>();
  SetUpClaimGrid(*grid, {});
  TextToClaimGrid(*grid, content, "&", "!");
  TravelReportBuild build =
      MakeTravelReport([header] { return header; }, [grid]() -> const grid::GridModel* { return grid.get(); });
  if (!build.result.ok) return Say("差旅费报销单模板无法载入：" + build.result.error, shell::ErrorIcon);
  report::PrintPreview(*build.report, false, Handle());
}

report::Document TravelWindow::ReportDocument() { return report::Generate(*m_report); }

bool TravelWindow::ShowStoredClaim(const std::string& numberText, const StoredClaim& claim, win::Hwnd asker) {
  if (!IsOpen()) return false;
  if (HasUnsavedEdits() && !uikit::MayDropEdits(asker ? asker : Handle())) return false;
  Controls& c = *m_controls;
  TextToClaimGrid(c.grid, claim.content, "&", "!");
  c.number->SetText(numberText);
  // A date part that is empty or no number leaves that box at today; the
  // days go in after the dates: the stored number stands.
  SetHeader(ShownHeader(HeaderFromText(claim.header), FromForms(Today())));
  MarkUnchanged();
  return true;
}

void OpenTravelWindow(const TravelContext& context) {
  Slot().Open([&context] {
    auto window = std::make_unique<TravelWindow>(context);
    if (window->IsOpen()) window->Form().Show();
    return window;
  });
}

void CloseTravelWindow() { Slot().Close(); }

}  // namespace yj::travel
