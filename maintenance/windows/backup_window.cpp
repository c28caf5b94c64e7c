// The backup and restore window. See backup_window.h.
#include "maintenance/windows/backup_window.h"

#include "maintenance/auto_backup.h"
#include "maintenance/data_archives.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/fs/fs.h"
#include "platform/fs/resolved_path.h"
#include "platform/store/table.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "shell/windows/routine_guard.h"
#include "uikit/skin_label.h"
#include "uikit/skin_message_box.h"

namespace yj::maintenance {

namespace {

// Window size in pixels handed to the frame; the grid's column widths below are worked out from
// the grid's own width of 456, not from these.
constexpr int WindowWidth = 655;
constexpr int WindowHeight = 283;
// The mark CellChosen writes into column 3 and RestoreClicked looks for; both compare whole
// strings, so the two must keep using this one constant.
constexpr const char* Tick = "√";

}  // namespace

// Pointers to the controls PlaceControls makes on the form, filled through the addresses given in
// its entry list; the three skin labels are held here by value and created on the window in
// CreateDrawnControls.
struct BackupWindow::Controls {
  uikit::SkinLabel title, folderLabel, restoreLabel;
  forms::Edit* folder = nullptr;
  forms::Button* browse = nullptr;
  forms::TableControl* grid = nullptr;
  forms::ComboBox* startup = nullptr;
  forms::ComboBox* shutdown = nullptr;
  forms::ProgressBar* progress = nullptr;
  forms::Label* status = nullptr;
  forms::Button* backup = nullptr;
  forms::Button* restore = nullptr;
  forms::Button* quit = nullptr;
};

BackupWindow::BackupWindow(MaintenanceContext context)
    : shell::WindowFrame("数据备份窗", "数据备份与恢复", WindowWidth, WindowHeight),
      m_context(std::move(context)),
      m_controls(std::make_unique<Controls>()) {
  // The order matters: events are wired only once PlaceWindowControls has filled the pointers they
  // use, and ShowFirstData runs last while m_loading is still true, so should the switch boxes
  // report their first selection, SwitchChanged returns at once and stores nothing.
  PlaceWindowControls();
  WireEvents();
  CreateDrawnControls();
  ShowFirstData();
}

void BackupWindow::PlaceWindowControls() {
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  using shell::EntryFlag;
  shell::PlaceControls(Form(), {
      {Edit, "编辑框1", "", 115, 72, 456, 22, text::FieldKind::Text("备份文件夹", 255), &c.folder},
      {Button, "按钮2", "打开", 576, 72, 48, 22, {}, &c.browse},
      {TableControl, "高级表格1", "", 115, 104, 456, 104, {}, &c.grid},
      {DropDownList, "组合框1", "", 576, 151, 48, 20, {}, &c.startup},
      {DropDownList, "组合框2", "", 576, 175, 48, 20, {}, &c.shutdown},
      {ProgressBar, "进度条1", "", 16, 232, 350, 22, {}, &c.progress, EntryFlag::Hidden},
      {Label, "标签3", "", 24, 288, 72, 14, {}, &c.status, EntryFlag::Hidden},
      {Button, "备份按钮", "备份", 398, 232, 76, 22, {}, &c.backup},
      {Button, "恢复按钮", "恢复", 478, 232, 76, 22, {}, &c.restore},
      {Button, "恢复按钮1", "退出", 558, 232, 76, 22, {}, &c.quit},
  });
  // The bar runs 0..100 because the backup callback reports a percentage.
  c.progress->SetRange(0, 100);
  // Each switch lists 打开 before 关闭, so index 0 means on; ShowFirstData, SwitchChanged and the
  // stored switch all rely on this order.
  for (forms::ComboBox* box : {c.startup, c.shutdown}) {
    box->AddItem("打开");
    box->AddItem("关闭");
  }
}

void BackupWindow::WireEvents() {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  c.browse->OnClick = [this] { BrowseClicked(); };
  c.backup->OnClick = [this] { BackupClicked(); };
  c.restore->OnClick = [this] { RestoreClicked(); };
  c.quit->OnClick = [this] {
    if (!m_busy) Form().Close();
  };
  c.startup->OnSelect = [this] { StartupSwitchChanged(); };
  c.shutdown->OnSelect = [this] { ShutdownSwitchChanged(); };
  c.grid->OnCurrentChanged = [this](int row, int column) { CellChosen(row, column); };
  // Closing is refused while m_busy is set; the quit button checks the same flag, so neither way
  // can end the window mid-backup or mid-restore.
  f.OnMayClose = [this] { return !m_busy; };
  // F1: the manual's page on backups.
  f.OnKeyDown = [this](int key) {
    // Only F1 is taken, and only when a help callback was given; any other key returns false.
    if (key != win::VK_F1 || !m_context.showHelp) return false;
    m_context.showHelp(Handle(), "4");
    return true;
  };
}

// Drawn on the skin: the heading and the labels of the folder and the
// restore choices.
void BackupWindow::CreateDrawnControls() {
  Controls& c = *m_controls;
  // The skin goes on before the drawn labels are created on the window handle.
  ApplySkin(shell::MainPictureLook(m_context.mainCaption));
  const win::Hwnd h = Handle();
  uikit::LabelOptions heading;
  heading.font.sizePx = 16;
  heading.font.style = 1;
  heading.alignment = 1;
  heading.textColor = 0xC8FFFFFF;
  c.title.Create(h, "数据备份与恢复", 0, 16, 626, 32, heading);
  c.folderLabel.Create(h, "数据备份路径：", 24, 70, 80, 24);
  c.restoreLabel.Create(h, "数据恢复选项：：", 24, 110, 80, 24);
}

// The table of backups with their times, the folder and the two switches.
void BackupWindow::ShowFirstData() {
  Controls& c = *m_controls;
  forms::TableControl& g = *c.grid;
  // Cells are 1-based: 4 rows by 3 columns, row 1 the headings, rows 2..4 the manual, startup and
  // shutdown backups, column 3 the tick.
  g.SetSize(4, 3);
  const char* headers[3] = {"备份名称", "备份时间", "从中恢复"};
  const int percents[3] = {30, 53, 15};
  for (int i = 0; i < 3; ++i) {
    g.SetCell(1, i + 1, headers[i]);
    g.SetCellBold(1, i + 1, true);
    g.SetCellAlignment(1, i + 1, 1);
    g.SetLocked(1, i + 1, true);  // a heading takes no typing
    // Widths are shares of the grid's 456 pixels with integer division: 30% gives 136, 53% gives
    // 241, 15% gives 68, 445 in all.
    g.SetColumnWidth(i + 1, 456 * percents[i] / 100);
  }
  const BackupSettings settings = ReadBackupSettings(m_context.passwords.SettingsPassword());
  const char* names[3] = {"上次手动备份", "今天首次登陆自动备份", "上次退出自动备份"};
  // The order of names and times sets the rows RestoreClicked maps back: row 2 manual, row 3
  // startup, row 4 shutdown.
  const std::string times[3] = {settings.manualTime, settings.startupTime, settings.shutdownTime};
  for (int r = 0; r < 3; ++r) {
    g.SetCell(r + 2, 1, names[r]);
    g.SetCell(r + 2, 2, times[r]);
    g.SetCellAlignment(r + 2, 3, 1);
    // Every body cell is locked, the tick column too; a tick is set only through CellChosen on a
    // current-cell change, never by typing.
    for (int column = 1; column <= 3; ++column) g.SetLocked(r + 2, column, true);
  }
  c.folder->SetText(settings.folder);
  c.startup->SetListIndex(settings.startupOn ? 0 : 1);
  c.shutdown->SetListIndex(settings.shutdownOn ? 0 : 1);
  // Cleared only here, once the boxes show the stored switches.
  m_loading = false;
}

BackupWindow::~BackupWindow() = default;

void BackupWindow::SetBusy(bool busy) {
  m_busy = busy;
  Controls& c = *m_controls;
  // The grid and the progress bar stay enabled; m_busy itself is what the quit button, the close
  // check and both click handlers read.
  for (forms::Control* control : std::initializer_list<forms::Control*>{c.browse, c.backup, c.restore, c.quit,
                                                                        c.startup, c.shutdown, c.folder})
    control->SetEnabled(!busy);
}

void BackupWindow::BrowseClicked() {
  const auto chosen = forms::BrowseForFolder(Handle(), "请选择一个空白目录");
  // A cancelled dialog leaves the box empty, which BackupClicked then refuses with its own
  // message.
  m_controls->folder->SetText(chosen.value_or(""));
}

void BackupWindow::StartupSwitchChanged() { SwitchChanged(true); }

void BackupWindow::ShutdownSwitchChanged() { SwitchChanged(false); }

void BackupWindow::SwitchChanged(bool startup) {
  // Also raised by the refusal branch below while it resets the box, so that reset is not taken as
  // a new change.
  if (m_loading) return;
  forms::ComboBox& box = startup ? *m_controls->startup : *m_controls->shutdown;
  if (MayRun()) {
    WriteBackupSwitch(m_context.passwords.SettingsPassword(), startup, box.ListIndex() == 0);
    return;
  }
  // Refused: the box shows the switch as stored.
  const BackupSettings settings = ReadBackupSettings(m_context.passwords.SettingsPassword());
  m_loading = true;
  box.SetListIndex((startup ? settings.startupOn : settings.shutdownOn) ? 0 : 1);
  m_loading = false;
}

// Permission is checked at each action, not once at opening, so a right withdrawn while the window
// stays open is honoured.
bool BackupWindow::MayRun() { return shell::MayRunNow(m_context.session, shell::Permission::Backup, Handle()); }

void BackupWindow::CellChosen(int row, int column) {
  // Only the tick column of rows 2..4 counts; the heading row and other columns are ignored.
  if (column != 3 || row < 2 || row > 4) return;
  forms::TableControl& g = *m_controls->grid;
  const bool ticked = g.Cell(row, 3) == Tick;
  for (int r = 2; r <= 4; ++r) g.SetCell(r, 3, "");
  // Toggles with at most one tick: with row 2 ticked, choosing row 3 clears row 2 and ticks row 3;
  // choosing row 3 again clears every tick.
  if (!ticked) g.SetCell(row, 3, Tick);
}

void BackupWindow::BackupClicked() {
  // The busy test comes first: the progress callback pumps messages, so a second click can arrive
  // while a backup is still running.
  if (m_busy || !MayRun()) return;
  store::CloseAllTables();
  Controls& c = *m_controls;
  const std::string folder = c.folder->Text();
  if (folder.empty()) {
    Say("没有备份路径，请选择路径");
    return;
  }
  SetBusy(true);
  c.status->SetText("备份正在运行");
  c.status->SetVisible(true);
  c.progress->SetValue(0);
  c.progress->SetVisible(true);
  std::string time;
  // time is an out-parameter filled by RunManualBackup and shown in row 2 only when the backup
  // succeeds.
  const shell::Outcome outcome = RunManualBackup(
      m_context.passwords.SettingsPassword(), m_context.passwords.DatabasePassword(), folder, time, [this](std::uint64_t done, std::uint64_t total) {
        // Percent of bytes done, e.g. 3 MB of 12 MB gives 25; a total of zero shows 100. Messages
        // are pumped so the window repaints, and returning true always lets the backup go on.
        m_controls->progress->SetValue(total == 0 ? 100 : int(done * 100 / total));
        win::PumpMessages();
        return true;
      });
  SetBusy(false);
  // The bar is set full whatever the outcome.
  c.progress->SetValue(100);
  if (outcome.ok) {
    c.grid->SetCell(2, 2, time);
    // The box shows the folder the archive went to, as recorded.
    c.folder->SetText(ReadBackupSettings(m_context.passwords.SettingsPassword()).folder);
    c.status->SetText("备份完成");
    Say(outcome.message);  // with what the next start puts in place, when something is
  } else {
    c.status->SetText("备份失败");
    // A failure reported with no icon is shown with the error icon.
    Say(outcome.message, outcome.icon == shell::NoIcon ? shell::ErrorIcon : outcome.icon);
  }
}

void BackupWindow::RestoreClicked() {
  if (m_busy || !MayRun()) return;
  forms::TableControl& g = *m_controls->grid;
  int row = 0;
  // Finds the ticked row; the loop stops at the first one, and row stays 0 when nothing is ticked.
  for (int r = 2; r <= 4 && row == 0; ++r) {
    if (g.Cell(r, 3) == Tick) row = r;
  }
  if (row == 0) {
    Say("恢复不能进行,请在表中选择一个恢复选项", QuestionIcon);
    return;
  }
  // A backup recorded whose archive the disk did not let into place is put
  // there first, so the archive restored is the one of the time shown.
  SettleBackupArchives(m_context.passwords.SettingsPassword());
  const BackupSettings settings = ReadBackupSettings(m_context.passwords.SettingsPassword());
  std::string archive, time;
  std::vector<std::string> names = AutoBackupNames();
  // Row 2 is the manual backup: main.yj in the recorded folder with the manual names and the
  // stored manual time. Rows 3 and 4 take their time from the grid and their archive from the
  // automatic-backup path.
  if (row == 2) {
    if (settings.folder.empty()) {
      Say("备份数据不存在", QuestionIcon);
      return;
    }
    // A folder recorded as typed by an earlier version lies inside the
    // program folder, where that version wrote it.
    const fs::Reading<std::string> folder = fs::ResolvedPath(settings.folder);
    if (folder.Failed()) {
      Say("不能读取备份目录：" + folder.Why(), shell::ErrorIcon);
      return;
    }
    archive = fs::JoinPath(folder.Value(), "main.yj");
    time = settings.manualTime;
    names = ManualBackupNames();
  } else {
    time = g.Cell(row, 2);
    if (time.empty()) {
      Say("备份数据不存在", row == 4 ? QuestionIcon : shell::NoIcon);
      return;
    }
    archive = AutoBackupArchivePath(row == 3 ? AutoBackupKind::Startup : AutoBackupKind::Shutdown);
  }
  // An empty reason means the archive is in place for the time shown; anything else is said and
  // the restore stops.
  if (const std::string why = BackupArchiveNotInPlace(archive, time); !why.empty()) {
    Say("恢复不能进行：" + why, shell::ErrorIcon);
    return;
  }
  // The restore is refused while other module windows of the main window are open.
  if (OtherModuleWindowsOpen(m_context.mainWindow, Handle())) {
    Say(OtherWindowsOpenText, shell::WarningIcon);
    return;
  }
  // The operator confirms, showing the time restored to, and the Backup right is checked once more
  // at that point.
  if (!shell::AskThenMayRun(m_context.session, shell::Permission::Backup, Handle(),
                            "数据将要还原到" + time + "，恢复后将不可还原，确定吗", 1))
    return;
  // Aggregate initialisation is by position, so these values must follow the order of
  // RestoreRequest's fields.
  RestoreRequest request{archive,
                         names,
                         m_context.passwords.DatabasePassword(),
                         m_context.passwords.SettingsPassword(),
                         "恢复成功",
                         "恢复失败",
                         {},
                         m_context.session.groupName,
                         m_context.administrator,
                         m_context.session.operatorName,
                         m_context.session.unitCode};
  // No progress callback is given, so only the disabled controls show that the restore is running.
  SetBusy(true);
  const shell::Outcome outcome = RestoreArchive(request);
  SetBusy(false);
  Say(outcome.message, outcome.ok ? shell::NoIcon : shell::ErrorIcon);
}

// Goes through OpenMaintenanceWindow with the window type.
void OpenBackupWindow(const MaintenanceContext& context) { OpenMaintenanceWindow<BackupWindow>(context); }

}  // namespace yj::maintenance
