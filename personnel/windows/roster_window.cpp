// The roster window. See roster_window.h.
#include "personnel/windows/roster_window.h"

#include <algorithm>

#include "personnel/personnel_tables.h"
#include "personnel/registration_card.h"
#include "personnel/roster_employees.h"
#include "personnel/roster_records.h"
#include "personnel/roster_report.h"
#include "personnel/windows/birthday_window.h"
#include "personnel/windows/card_design_window.h"
#include "personnel/windows/column_visibility_window.h"
#include "personnel/windows/department_window.h"
#include "personnel/windows/optional_items_window.h"
#include "personnel/windows/personnel_right.h"
#include "personnel/windows/roster_design_window.h"
#include "personnel/windows/roster_edit_window.h"
#include "personnel/windows/roster_query_window.h"
#include "personnel/windows/sorted_view_window.h"
#include "personnel/windows/tool_buttons.h"
#include "personnel/windows/window_looks.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/text/number_text.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/windows/outcome_box.h"
#include "shell/windows/print_settings_table_window.h"
#include "shell/windows/window_sizing.h"
#include "uikit/shown_record.h"
#include "uikit/skin_button.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_label.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_picture.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"

namespace yj::personnel {

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
constexpr int ViewerTop = 138;
// The roster's rows, by the name its record declaration and the tests know.
constexpr std::string_view RosterGridName = "花名册表格";
constexpr const char* ToolCaptions[8] = {"新建", "修改", "删除", "打印", "打印设置", "查询", "表格扩展", "列调整"};
constexpr const char* SettingCaptions[5] = {"设置栏目", "设置卡片", "设置部门", "设置选填内容", "应用扩展"};

std::string PictureBytes(std::string_view relative) {
  auto bytes = fs::ReadFile(fs::InProgramFolder(relative));
  return bytes ? *bytes : std::string();
}

}  // namespace

struct RosterWindow::Controls {
  uikit::SkinPicture banner;
  uikit::SkinLabel title;
  uikit::SkinLabel count;
  uikit::SkinLabel query;
  uikit::SkinImageButton tools[8];
  uikit::SkinButton settings[5];
};

RosterWindow::RosterWindow(PersonnelContext context)
    : shell::WindowFrame("花名册窗", "花名册", WindowWidth, WindowHeight,
                         forms::FormStyle{.border = forms::BorderStyle::None}),
      m_context(std::move(context)),
      m_controls(std::make_unique<Controls>()) {
  uikit::InitUiToolkit();
  const win::Hwnd h = Handle();
  Controls& c = *m_controls;

  const shell::FrameLook look = RosterWindowLook();
  const std::string picture = shell::FramePicture(look, WindowWidth, WindowHeight);
  Skin().SetSizeHandler([this](win::Hwnd, int width, int height) { Layout(width, height); });
  // The banner shows the picture the skin button picks.
  OnSkinChanged = [this](const std::string& bytes) { m_controls->banner.SetImage(bytes); };
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind == uikit::ControlKind::ImageButton) {
      for (int i = 0; i < 8; ++i)
        if (m_controls->tools[i].Id() == id) ToolbarAction(i + 1);
    } else if (kind == uikit::ControlKind::PushButton) {
      for (int i = 0; i < 5; ++i)
        if (m_controls->settings[i].Id() == id) OpenSettingWindow(i + 1);
    }
  };
  ApplySkin(look);
  c.banner.Create(h, 0, 32, WindowWidth, 100, picture);
  uikit::LabelOptions plain;
  plain.textColor = 0xFF202020;
  c.query.Create(h, "", 210, 110, 300, 24, plain);
  for (int i = 0; i < 8; ++i) {
    // The print button shows picture 7 and 表格扩展 picture 4.
    const int number = i == 3 ? 7 : i == 6 ? 4 : i + 1;
    c.tools[i].Create(h, ToolCaptions[i], WindowWidth - 500 + i * 62, 32, ToolButtonWidth, ToolButtonHeight,
                      ToolButtonFace(PictureBytes("skin\\rs\\" + text::IntToText(number) + ".png")));
  }
  for (int i = 0; i < 5; ++i) {
    const int left = i < 4 ? WindowWidth - 370 + i * 70 : WindowWidth - 399 + 4 * 80;
    c.settings[i].Create(h, SettingCaptions[i], left, 110, i == 3 ? 80 : i == 4 ? 75 : 70, 22);
  }
  uikit::LabelOptions heading;
  heading.font.style = 1;
  heading.font.sizePx = 22;
  heading.textColor = 0xFF102040;
  heading.alignment = 3;
  m_context.titleLabel = m_context.organizationName + "职工花名册";
  c.title.Create(h, m_context.titleLabel, 16, 39, 800, 30, heading);
  c.count.Create(h, "", 16, 110, 184, 24, plain);

  if (const grid::FileResult cards = EnsureDefaultCardFiles(m_context.personnelFolder); !cards)
    shell::ShowOutcome(h, shell::Outcome::Failure(cards.error, shell::ErrorIcon));
  m_viewer = std::make_unique<report::ReportViewer>(h, 8, ViewerTop, WindowWidth - 16, WindowHeight - ViewerTop - 8);
  m_viewer->SetName(std::string(RosterGridName));
  m_viewer->onCurrentRowChanged = [this](int) { RowChanged(); };
  m_viewer->onRowDoubleClicked = [this](int) { RowDoubleClicked(); };

  m_context.refreshRoster = [this] { Refresh(); };
  m_context.currentRow = [this] { return m_viewer->CurrentRow(); };
  m_context.rowCount = [this] { return m_viewer->RowCount(); };
  m_context.setCurrentRow = [this](int row) { m_viewer->SetCurrentRow(row); };
  m_context.currentRecord = [this] { return RecordOfRow(m_viewer->CurrentRow()); };
  m_context.selectRecord = [this](std::int64_t record) {
    for (int row = 0; row < m_viewer->RowCount(); ++row)
      if (RecordOfRow(row) == record) return m_viewer->SetCurrentRow(row);
    return false;
  };
  m_context.viewMode = RosterViewMode::WholeRoster;
  AttachReport();
  c.count.Text(m_context.countLabel);
  Layout(WindowWidth, WindowHeight);
  SayUnreadableRoster();
  DeclareShownEmployee();
  // The card it owns closes through its own close before the roster goes,
  // whatever closes the roster (its close box, the program's close, 锁定:
  // platform/win closes an owner's windows first), and asks about its typed
  // values itself; 否 keeps both windows open (and the login as it is).
}

std::int64_t RosterWindow::RecordOfRow(int row) const {
  if (row < 0) return 0;
  return static_cast<std::int64_t>(text::TextToNumber(m_viewer->CellText(row, RecordNumberColumn)));
}

std::string RosterWindow::EmployeeOfRow(int row) const {
  if (row < 0 || row >= m_viewer->RowCount()) return {};
  return RosterEditWindow::EmployeeKey(m_viewer->CellText(row, "档案编号"), RecordOfRow(row));
}

std::string RosterWindow::ShownEmployee() const { return EmployeeOfRow(ShownRow()); }

int RosterWindow::ShownRow() const {
  const int current = m_viewer->CurrentRow();
  if (!m_edit || !m_edit->IsOpen() || !m_edit->Loaded().IsLoaded()) return current;
  const std::string card = RosterEditWindow::EmployeeKey(m_edit->Loaded().number, m_edit->Loaded().shownRecord);
  if (EmployeeOfRow(current) == card) return current;
  for (int row = 0; row < m_viewer->RowCount(); ++row)
    if (EmployeeOfRow(row) == card) return row;
  return -1;
}

// The roster shows its rows (the whole roster or the query named in its
// label) and, among them, one employee: the open card's, whose row a click
// on another one loads onto the card or is put back on; else the current
// row's, which 删除 asks about by number and name.
void RosterWindow::DeclareShownEmployee() {
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] { return m_context.queryLabel + "|" + ShownEmployee(); };
  declaration.shownName = [this] {
    const int current = m_viewer->CurrentRow();
    if (current < 0 || EmployeeOfRow(current) != ShownEmployee()) return m_context.queryLabel;
    return "档案编号：" + m_viewer->CellText(current, "档案编号") + "  姓名：" + m_viewer->CellText(current, "姓名");
  };
  declaration.choosers = {{std::string(RosterGridName), [this] { return EmployeeOfRow(m_viewer->CurrentRow()); },
                           [this] { return ShownEmployee(); }}};
  DeclareRecord(std::move(declaration));
}

void RosterWindow::SayUnreadableRoster() {
  if (m_context.unreadableRoster.empty()) return;
  Say(m_context.unreadableRoster, shell::Icon::Error);
  m_context.unreadableRoster.clear();
}

void RosterWindow::ShowUnitName() {
  m_context.titleLabel = m_context.organizationName + "职工花名册";
  m_controls->title.Text(m_context.titleLabel);
  // The report's title box takes the label at its next fetch (a window
  // already closed waits for the next launch to go).
  if (IsOpen()) Refresh();
}

void RosterWindow::AttachReport() {
  m_reportColumns = m_context.columnTable;
  m_viewer->Attach(MakeRosterReport(m_context));
  m_viewer->Start();
}

RosterWindow::~RosterWindow() {
  Form().OnMayClose = nullptr;
  m_edit.reset();
  m_query.reset();
  m_birthdays.reset();
  m_viewer.reset();
  // The window goes before its skinned controls, as they were made after it.
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

void RosterWindow::Layout(int width, int height) {
  Controls& c = *m_controls;
  if (!c.banner.IsCreated()) return;
  c.banner.Move(0.f, 32.f, static_cast<float>(width), 100.f, false);
  // The title ends where the toolbar begins, so it never lies over the
  // buttons and takes their clicks.
  c.title.Move(std::nullopt, std::nullopt, static_cast<float>(std::max(0, width - 500 - 16 - 4)), std::nullopt, false);
  for (int i = 0; i < 8; ++i) c.tools[i].Move(static_cast<float>(width - 500 + i * 62), 32.f, std::nullopt, std::nullopt, false);
  for (int i = 0; i < 4; ++i)
    c.settings[i].Move(static_cast<float>(width - 370 + i * 70), 110.f, std::nullopt, std::nullopt, false);
  c.settings[4].Move(static_cast<float>(width - 399 + 4 * 80), 110.f, std::nullopt, std::nullopt, false);
  Skin().RedrawControls();
  if (m_viewer) win::MoveWindow(m_viewer->Window(), 8, ViewerTop, width - 16, std::max(0, height - ViewerTop - 8));
}

void RosterWindow::Refresh() {
  // Any change of the column list (names, widths or what is shown) needs a
  // new report; otherwise the events do it all. The rows the refill moves
  // are no row clicks: the card follows once, below, with one question.
  m_refreshing = true;
  if (m_viewer->AttachedReport() && m_reportColumns == m_context.columnTable) {
    m_viewer->Refresh();
  } else {
    AttachReport();
  }
  m_refreshing = false;
  m_controls->count.Text(m_context.countLabel);
  m_controls->query.Text(m_context.queryLabel);
  SayUnreadableRoster();
  // A card that shows an employee shows the current row as the roster now
  // holds it: a query, 全部显示 or a rewrite may have put another employee (or
  // other values) under that row, and 修改 acts on the row.
  // Typed values on the card are asked about first; kept, the card goes on
  // acting on the employee it loaded.
  if (!m_edit || !m_edit->IsOpen()) return;
  if (!m_edit->Loaded().IsLoaded()) return m_edit->RosterChanged();
  if (m_edit->FollowRosterRow()) {
    m_cardRecord = m_context.currentRecord();
  } else {
    RestoreCardRow();
  }
}

// The employee the card loaded, by its record in the table it read it from,
// or by its number where a query or 全部显示 put another table under the
// rows since (a record number of one table names no record of another).
void RosterWindow::RestoreCardRow() {
  m_restoringRow = true;
  const LoadedRecord& loaded = m_edit->Loaded();
  bool found = false;
  if (!loaded.IsLoaded()) {
    found = m_cardRecord > 0 && m_context.selectRecord(m_cardRecord);
  } else if (loaded.table == m_context.ShownTablePath()) {
    found = m_context.selectRecord(loaded.shownRecord);
  } else if (!loaded.number.empty()) {
    for (int row = 0; row < m_viewer->RowCount() && !found; ++row)
      if (m_viewer->CellText(row, "档案编号") == loaded.number) found = m_viewer->SetCurrentRow(row);
  }
  if (!found) m_viewer->SetCurrentRow(-1);
  m_restoringRow = false;
}

// A click on another row shows it on the open card; when the card holds
// typed values and the operator keeps them, the roster's row goes back to
// the card's.
void RosterWindow::RowChanged() {
  if (m_restoringRow || m_refreshing || !m_edit || !m_edit->IsOpen()) return;
  if (m_edit->FollowRosterRow()) {
    m_cardRecord = m_context.currentRecord();
    return;
  }
  // Back to the card's record, wherever a sort or a refresh put its row.
  RestoreCardRow();
}

void RosterWindow::RowDoubleClicked() {
  m_context.rosterEditIsNew = false;
  if (m_edit && m_edit->IsOpen()) {
    if (m_edit->FollowRosterRow()) m_cardRecord = m_context.currentRecord();
  } else {
    ToolbarAction(2);
  }
}

// Deletes the employee shown (the open card's, else the current row's),
// never another row a highlight may name.
bool RosterWindow::MayRun() { return MayRunPersonnel(m_context, Handle()); }

void RosterWindow::DeleteCurrent() {
  const int row = ShownRow();
  const std::int64_t record = RecordOfRow(row);
  if (row < 0 || record <= 0) {
    uikit::ShowSkinMessageBox(Handle(), "请选择删除对象", 32);
    return;
  }
  const Result<FieldTexts> chosen = ChosenRecord(record);
  if (!chosen) {
    Say(chosen.error(), shell::Icon::Error);
    return;
  }
  auto field = [&](const char* name) {
    const auto it = chosen->find(name);
    return it == chosen->end() ? std::string() : it->second;
  };
  const std::string question = "确定要删除当前选中记录吗?\n档案编号：" + field("档案编号") + "  姓名：" + field("姓名");
  if (!shell::AskThenMayRun(m_context.session, shell::Permission::Personnel, Handle(), question, 1)) return;
  // The employee the question named, found again as it was read.
  const shell::Outcome outcome =
      DeleteLoadedRecord(m_context.Tables(), {record, field("档案编号"), m_context.ShownTablePath()});
  Refresh();
  m_viewer->SetCurrentRow(std::min(row, m_viewer->RowCount() - 1));
  if (!outcome.ok) Say(outcome);
}

// The employee of the chosen row, whom the delete question names by 档案编号
// and 姓名. A record that does not read is said instead: nothing is asked
// about an employee the question cannot name.
Result<FieldTexts> RosterWindow::ChosenRecord(std::int64_t record) const {
  return ReadRecordTexts(m_context.ShownTablePath(), m_context.databasePassword, record);
}

void RosterWindow::ToolbarAction(int n) {
  if (!MayRun()) return;
  switch (n) {
    case 1:
    case 2:
      m_context.rosterEditIsNew = n == 1;
      if (m_edit && m_edit->IsOpen()) {
        if (n == 1) {
          m_edit->NewCard();
        } else if (m_edit->FollowRosterRow()) {
          m_cardRecord = m_context.currentRecord();
        }
        win::SetForegroundWindow(m_edit->Handle());
      } else {
        m_edit = std::make_unique<RosterEditWindow>(m_context);
        m_cardRecord = m_context.currentRecord();
        // Beside the roster's right edge, level with its top, and on the
        // screen whatever size it was given.
        const win::Rect r = win::GetWindowRect(Handle());
        const win::Rect own = win::GetWindowRect(m_edit->Handle());
        const win::Rect placed = win::KeepInside(
            {r.right - own.Width() - 20, r.top, r.right - 20, r.top + own.Height()}, win::GetWorkArea());
        win::MoveWindow(m_edit->Handle(), placed.left, placed.top, own.Width(), own.Height());
        m_edit->Form().Show(Handle());
      }
      break;
    case 3: DeleteCurrent(); break;
    case 4: {
      auto report = m_viewer->AttachedReport();
      if (!report) break;
      // The preview shows the pages as laid out: lay them out again on the
      // stored paper and margins first.
      ApplyRosterPageSetup(*report, m_context.printSettings);
      Refresh();
      m_viewer->PrintPreview();
      break;
    }
    case 5:
    {
      std::vector<std::string> widths;
      shell::OpenPrintSetupWindow(m_context.personnelIniPath, RosterPrintSection, "", {}, widths, nullptr, 1);
    }
      m_context.printSettings = RereadRosterPrintSettings(m_context.personnelFolder);
      break;
    case 6:
      if (!m_query || !m_query->IsOpen()) {
        m_query = std::make_unique<RosterQueryWindow>(m_context);
        const win::Rect r = win::GetWindowRect(Handle());
        const win::Hwnd query = m_query->Form().Handle();
        const win::Rect own = win::GetWindowRect(query);
        win::MoveWindow(query, r.right - own.Width() - 39, r.top + ViewerTop, own.Width(), own.Height());
      }
      m_query->Form().Show(Handle());
      break;
    case 7: {
      m_context.printSettings = RereadRosterPrintSettings(m_context.personnelFolder);
      SortedViewWindow sorted(m_context);
      sorted.Form().ShowModal();
      break;
    }
    case 8: {
      ColumnVisibilityWindow columns(m_context);
      columns.Form().ShowModal();
      break;
    }
    default: break;
  }
}

void RosterWindow::OpenSettingWindow(int n) {
  if (!MayRun()) return;
  switch (n) {
    case 1: {
      RosterDesignWindow design(m_context);
      design.Form().ShowModal(Handle());
      break;
    }
    case 2: {
      CardDesignWindow card(m_context);
      // At the roster's right edge, level with its top, on the screen.
      const win::Rect r = win::GetWindowRect(Handle());
      const win::Rect own = win::GetWindowRect(card.Form().Handle());
      const win::Rect placed =
          win::KeepInside({r.right - own.Width(), r.top, r.right, r.top + own.Height()}, win::GetWorkArea());
      win::MoveWindow(card.Form().Handle(), placed.left, placed.top, own.Width(), own.Height());
      card.Form().ShowModal(Handle());
      break;
    }
    case 3: {
      DepartmentWindow departments(m_context);
      departments.Form().ShowModal(Handle());
      break;
    }
    case 4: {
      OptionalItemsWindow items(m_context);
      items.Form().ShowModal(Handle());
      break;
    }
    case 5:
      m_birthdays = std::make_unique<BirthdayWindow>(m_context, Handle());
      m_birthdays->Form().Show(Handle());
      break;
    default: break;
  }
  // An open query window offers the columns, departments and values the
  // settings left, never those it read before they changed.
  if (n <= 4 && m_query && m_query->IsOpen()) m_query->ReloadChoices();
}

}  // namespace yj::personnel
