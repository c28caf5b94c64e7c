// The data clean-up window. See cleanup_window.h.
#include "maintenance/windows/cleanup_window.h"

#include "maintenance/data_cleanup.h"
#include "maintenance/windows/demo_data_window.h"
#include "platform/forms/form.h"
#include "platform/text/date_time.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "shell/windows/routine_guard.h"
#include "uikit/skin_label.h"
#include "uikit/skin_message_box.h"

namespace yj::maintenance {

namespace {

// Window size in pixels handed to the frame.
constexpr int WindowWidth = 650;
constexpr int WindowHeight = 314;
// Page positions are given relative to the tab control; a page begins below
// the tab strip.
constexpr int PageTop = 24;

// The text of the first page's word-wrapped label, explaining the three buttons placed below it.
constexpr const char* HelpText =
    "    演示数据库：自动加载演示数据，在加载时系统会自动备份，如果想返回操作，请使用数据库恢复；系统执行后，"
    "原有设置及在软件运行中产生的记录将被清空，数据呈现初装时状态。请谨慎使用本工具。\r\n"
    "    空白数据库：将会提供空数据库。运行后，所有的设置及软件运行中产生的纪录将全被清空。请谨慎使用本工具。\r\n"
    "    数据库恢复：在上次使用演示数据库或空白数据时，系统自动备份了数据，执行恢复后，可以将数据恢复到备份状态，"
    "在操作演示数据库和空白数据库时，系统只留下一个备份，数据库恢复以最后一次操作为准，如果想留下各自备份记录，"
    "请务必手工备份或数据转移以留下备份。";

// Turns a date serial into the year, month and day a picker takes; any time of day in the serial
// is dropped.
forms::Date ToFormDate(double serial) {
  const text::DateParts p = text::DateFromSerial(serial);
  return {p.year, p.month, p.day};
}

// Back to a serial at midnight, so a picker's date reaches CleanVoucherLines as a whole day.
double FromFormDate(const forms::Date& d) { return text::DateSerial({d.year, d.month, d.day, 0, 0, 0}); }

}  // namespace

// Only the controls this code reads are kept; the buttons are found later by the names they were
// placed under.
struct CleanupWindow::Controls {
  uikit::SkinLabel title;
  forms::TabFrame* tabs = nullptr;
  forms::RadioButton* byRange = nullptr;
  forms::RadioButton* byAccount = nullptr;
  forms::RadioButton* everything = nullptr;
  forms::DatePicker* from = nullptr;
  forms::DatePicker* to = nullptr;
};

CleanupWindow::CleanupWindow(MaintenanceContext context)
    : shell::WindowFrame("数据清理窗", "", WindowWidth, WindowHeight),
      m_context(std::move(context)),
      m_controls(std::make_unique<Controls>()) {
  PlaceWindowControls();
  WireEvents();
  ShowFirstData();
  // Here the data is shown before the skin and heading are drawn; the frame's caption is left
  // empty and the heading carries the title.
  CreateDrawnControls();
}

void CleanupWindow::PlaceWindowControls() {
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  using shell::EntryFlag;
  using text::FieldKind;
  shell::PlaceControls(Form(), {{TabFrame, "数据清理选择夹", "", 17, 48, 616, 224, {}, &c.tabs}});
  // Pages are added in order, so index 0 is 数据初始化 and index 1 清理凭证纪录, the indices ShowFirstData
  // and ShowPage use.
  forms::TabPage& first = c.tabs->AddPage("数据初始化页", "数据初始化");
  forms::TabPage& second = c.tabs->AddPage("清理凭证纪录页", "清理凭证纪录");
  // Positions are written in window terms less PageTop, e.g. the buttons at 193 sit 169 below the
  // top of the page.
  shell::PlaceControls(first, {
      {Label, "标签13", HelpText, 40, 32 - PageTop, 536, 152, {}, {}, EntryFlag::WordWrap},
      {Button, "大清理按钮1", "演示数据库", 374, 193 - PageTop, 76, 22},
      {Button, "大清理按钮", "空白数据库", 451, 193 - PageTop, 76, 22},
      {Button, "按钮1", "清理库恢复", 528, 193 - PageTop, 76, 22},
  });
  // Clearing by account is not offered: its boxes stand disabled.
  shell::PlaceControls(second, {
      {RadioButton, "单选框5", "按时间段", 96, 48 - PageTop, 80, 20, {}, &c.byRange},
      {DatePicker, "日期框2", "", 203, 48 - PageTop, 136, 20, {}, &c.from},
      {Label, "标签26", "—>", 352, 48 - PageTop, 27, 20},
      {DatePicker, "日期框6", "", 392, 48 - PageTop, 136, 20, {}, &c.to},
      {RadioButton, "单选框6", "按科目清理", 96, 88 - PageTop, 80, 20, {}, &c.byAccount, EntryFlag::Disabled},
      {Label, "标签7", "一级科目", 203, 80 - PageTop, 136, 16},
      {ComboBox, "组合框70", "", 203, 98 - PageTop, 136, 20, FieldKind::Text("一级科目", 18), {}, EntryFlag::Disabled},
      {Label, "标签8", "二级科目", 392, 80 - PageTop, 136, 16},
      {ComboBox, "组合框8", "", 392, 98 - PageTop, 144, 20, FieldKind::Text("二级科目", 40), {}, EntryFlag::Disabled},
      {RadioButton, "单选框8", "全部清空", 96, 128 - PageTop, 80, 20, {}, &c.everything},
      {Label, "标签21", "本工具只单独清理凭证，并不因此而清理引起凭证变化的商品单据和资金单据", 27, 168 - PageTop, 200, 40,
       {}, {}, EntryFlag::WordWrap},
      {Button, "按钮2", "执行清理", 528, 186 - PageTop, 76, 22},
  });
}

void CleanupWindow::WireEvents() {
  const forms::Form& f = Form();
  // Buttons are looked up by name, so these names must match the ones placed above.
  shell::OnButtonClick(f, "大清理按钮1", [this] { LoadDemoDatabaseClicked(); });
  shell::OnButtonClick(f, "大清理按钮", [this] { MakeBlankDatabaseClicked(); });
  shell::OnButtonClick(f, "按钮1", [this] { RestoreCleanupStoreClicked(); });
  shell::OnButtonClick(f, "按钮2", [this] { CleanVoucherLinesClicked(); });
}

// The clearing range starts as this month up to today, on the first page.
void CleanupWindow::ShowFirstData() {
  Controls& c = *m_controls;
  const double today = text::Today();
  const text::DateParts parts = text::DateFromSerial(today);
  // The range starts as this month up to today: on the 17th it runs from the 1st to the 17th.
  c.from->SetValue({parts.year, parts.month, 1});
  c.to->SetValue(ToFormDate(today));
  c.tabs->SetCurrentIndex(0);
}

// Drawn on the skin: the heading.
void CleanupWindow::CreateDrawnControls() {
  ApplySkin(shell::MainPictureLook(m_context.mainCaption));
  uikit::LabelOptions heading;
  heading.textColor = 0xC8FFFFFF;
  heading.font.sizePx = 16;
  heading.font.style = 1;
  heading.alignment = 1;
  m_controls->title.Create(Handle(), "数据清理", 17, 16, 616, 32, heading);
}

CleanupWindow::~CleanupWindow() = default;

void CleanupWindow::ShowPage(int index) { m_controls->tabs->SetCurrentIndex(index); }

// True only when the operator confirms, the Cleanup right still holds, and no other module window
// of the main window is open; that last refusal is said here.
bool CleanupWindow::AskedAndGuarded(std::string_view question, int buttons) {
  if (!shell::AskThenMayRun(m_context.session, shell::Permission::Cleanup, Handle(), question, buttons)) return false;
  if (!OtherModuleWindowsOpen(m_context.mainWindow, Handle())) return true;
  Say(OtherWindowsOpenText, shell::WarningIcon);
  return false;
}

void CleanupWindow::LoadDemoDatabaseClicked() {
  if (!AskedAndGuarded("将为你提供演示数据，原有设置及软件运行纪录将全被清空。一定要执行吗？", 4)) return;
  const shell::PasswordEntry db = m_context.passwords.DatabasePassword();
  const int mode = m_context.editionCode;
  const shell::Outcome outcome =
      LoadDemoDatabase(db, mode, m_random, [&] { return OpenDemoDataWindow(db, mode, m_random); });
  Say(outcome);
  // The data could not be put back, and the next start will: nobody works
  // over them until then. The main window goes once this handler is done.
  if (!outcome.ok && DemoDatabaseLeftUnfinished()) {
    const win::Hwnd mainWindow = m_context.mainWindow;
    // Posted rather than done at once, so the main window goes only after this handler returns;
    // IsWindow skips it if that window is already gone by then.
    win::PostTask([mainWindow] {
      if (win::IsWindow(mainWindow)) win::DestroyWindow(mainWindow);
    });
  }
}

void CleanupWindow::MakeBlankDatabaseClicked() {
  if (!AskedAndGuarded("数据初始化是专为输入过演习数据的清理工具；运行初始化清理之后，相当于重新安装了一次本软件，"
                       "所有的设置、在软件运行中纪录的数据将全部被清空。一定要初始化吗？",
                       4))
    return;
  Say(MakeBlankDatabase(m_context.passwords.DatabasePassword()));
}

void CleanupWindow::RestoreCleanupStoreClicked() {
  if (!AskedAndGuarded("本次操作可以将数据库恢复到上次清理时的状态，请慎重操作！", 1)) return;
  // A store the program cannot place goes back only when the operator,
  // shown what it holds, says so. A right found gone at that question was
  // said there, and is all the window says.
  bool denied = false;
  shell::Outcome outcome =
      RestoreCleanupStore(m_context.passwords.DatabasePassword(), [this, &denied](std::string_view question) {
        if (shell::AskThenMayRun(m_context.session, shell::Permission::Cleanup, Handle(), question, 4)) return true;
        denied = !shell::MayActNow(m_context.session, shell::Permission::Cleanup);
        return false;
      });
  if (denied) return;
  // A success is shown with the information icon.
  if (outcome.ok) outcome.icon = shell::InformationIcon;
  Say(outcome);
}

void CleanupWindow::CleanVoucherLinesClicked() {
  Controls& c = *m_controls;
  const bool byRange = c.byRange->Checked();
  // With 按科目清理 disabled, neither of the two usable choices being ticked means nothing was picked.
  if (!byRange && !c.everything->Checked()) {
    Say("请选择清理项目");
    return;
  }
  const char* question = byRange ? "确定要清除所有选择的凭证纪录吗" : "确定要清空所有的凭证纪录吗";
  if (!AskedAndGuarded(question, 4)) return;
  // Both dates are handed over even when everything is cleared.
  Say(CleanVoucherLines(m_context.passwords.DatabasePassword(), m_context.session.unitCode,
                        byRange ? VoucherCleanup::ByDateRange : VoucherCleanup::All, FromFormDate(c.from->Value()),
                        FromFormDate(c.to->Value())));
}

// Goes through OpenMaintenanceWindow with the window type.
void OpenCleanupWindow(const MaintenanceContext& context) { OpenMaintenanceWindow<CleanupWindow>(context); }

}  // namespace yj::maintenance
