// The transfer window. See transfer_window.h.
#include "maintenance/windows/transfer_window.h"

#include "maintenance/data_archives.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/fs/resolved_path.h"
#include "platform/store/table.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "shell/windows/routine_guard.h"
#include "uikit/skin_label.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_tab_control.h"

namespace yj::maintenance {

namespace {
// Client size passed to the frame; the placed controls end inside it (tabs and 退出 at x 630, the
// button row at y 214).
constexpr int WindowWidth = 647;
constexpr int WindowHeight = 237;
}  // namespace

// The skin-drawn tabs and labels are held by value; the form controls are pointers that
// shell::PlaceControls fills and stay null until PlaceWindowControls has run.
struct TransferWindow::Controls {
  uikit::SkinTabControl tabs;
  uikit::SkinLabel title, importLabel, exportLabel;
  forms::Edit* exportFolder = nullptr;
  forms::Button* browseExport = nullptr;
  forms::Edit* importFolder = nullptr;
  forms::Button* browseImport = nullptr;
  forms::Button* import = nullptr;
  forms::Button* exportButton = nullptr;
  forms::Button* quit = nullptr;
  forms::ProgressBar* progress = nullptr;
};

TransferWindow::TransferWindow(MaintenanceContext context)
    : shell::WindowFrame("数据转移窗", "数据转移", WindowWidth, WindowHeight),
      m_context(std::move(context)),
      m_controls(std::make_unique<Controls>()) {
  // PlaceWindowControls must run first: it fills the control pointers that WireEvents and
  // CreateDrawnControls dereference, and CreateDrawnControls adds the tabs before the constructor
  // selects one.
  PlaceWindowControls();
  WireEvents();
  CreateDrawnControls();
  // Tabs are numbered from 1 in the order they are added, so 2 is 数据导出. TabChanged is also called
  // here so the enabled buttons and visible boxes match the page from the start.
  m_controls->tabs.SelectedTab(2);
  TabChanged(2);
}

// The folder boxes of both pages stand in one place; the tab shown shows
// its own (TabChanged).
void TransferWindow::PlaceWindowControls() {
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  using shell::EntryFlag;
  using text::FieldKind;
  shell::PlaceControls(Form(), {
      {Edit, "编辑框1", "", 120, 120, 408, 24, FieldKind::Text("导出文件夹", 255), &c.exportFolder},
      {Button, "按钮3", "打开", 533, 121, 76, 22, {}, &c.browseExport},
      {Edit, "编辑框2", "", 120, 120, 408, 24, FieldKind::Text("导入文件夹", 255), &c.importFolder},
      {Button, "按钮2", "打开", 533, 121, 76, 22, {}, &c.browseImport},
      {Button, "按钮9", "开始导入", 394, 192, 76, 22, {}, &c.import},
      {Button, "按钮8", "开始导出", 474, 192, 76, 22, {}, &c.exportButton},
      {Button, "按钮1", "退出", 554, 192, 76, 22, {}, &c.quit},
      {ProgressBar, "进度条1", "", 16, 192, 360, 22, {}, &c.progress, EntryFlag::Hidden},
  });
  // 0 to 100 because the export progress callback sets a percentage.
  c.progress->SetRange(0, 100);
}

void TransferWindow::WireEvents() {
  Controls& c = *m_controls;
  c.browseExport->OnClick = [this] { BrowseExportClicked(); };
  c.browseImport->OnClick = [this] { BrowseImportClicked(); };
  c.exportButton->OnClick = [this] { ExportClicked(); };
  c.import->OnClick = [this] { ImportClicked(); };
  // 退出, Esc and closing the window all do nothing while m_busy is set. The export pumps messages
  // during its run, so these can arrive in the middle of it.
  c.quit->OnClick = [this] {
    if (!m_busy) Form().Close();
  };
  // Esc is 退出, from a box as from the window itself.
  c.quit->SetCancel(true);
  Form().OnMayClose = [this] { return !m_busy; };
  // F1: the manual's page on backing up and moving the data, as the backup
  // window shows it.
  Form().OnKeyDown = [this](int key) {
    // Returning true marks the key as handled; any other key returns false so the form handles it
    // as usual.
    if (key == win::VK_ESCAPE) {
      if (!m_busy) Form().Close();
      return true;
    }
    // With no showHelp callback in the context, F1 is also left unhandled.
    if (key != win::VK_F1 || !m_context.showHelp) return false;
    m_context.showHelp(Handle(), "4");
    return true;
  };
}

// Drawn on the skin: the two tabs, which carry the folder boxes of their
// pages, the heading and the folder labels.
void TransferWindow::CreateDrawnControls() {
  Controls& c = *m_controls;
  ApplySkin(shell::MainPictureLook(m_context.mainCaption));
  const win::Hwnd h = Handle();
  // The change handler is set before the tabs are created and filled.
  c.tabs.SetTabChangeHandler([this](int tab) { TabChanged(tab); });
  c.tabs.Create(h, 16, 56, 614, 120);
  c.tabs.AddTab("数据导入");
  c.tabs.AddTab("数据导出");
  uikit::LabelOptions heading;
  heading.textColor = 0xC8FFFFFF;
  heading.font.sizePx = 16;
  heading.font.style = 1;
  heading.alignment = 1;
  c.title.Create(h, "数据转移", 0, 20, 626, 32, heading);
  uikit::LabelOptions small;
  small.textColor = 0xC8000000;
  small.font.sizePx = 11;
  // Both labels sit at the same spot; TabChanged shows only the one of the current page.
  c.importLabel.Create(h, "导入数据位置：", 32, 124, 80, 16, small);
  c.exportLabel.Create(h, "导出数据位置：", 32, 124, 80, 16, small);
  c.tabs.AddWindowToTab(1, c.importFolder->Handle());
  c.tabs.AddWindowToTab(1, c.browseImport->Handle());
  c.tabs.AddWindowToTab(2, c.exportFolder->Handle());
  c.tabs.AddWindowToTab(2, c.browseExport->Handle());
}

TransferWindow::~TransferWindow() = default;

// Reflects TabChanged (enabled on any tab but 1) and the export run, which disables the button
// while it works.
bool TransferWindow::ExportEnabled() const { return m_controls->exportButton->Enabled(); }
bool TransferWindow::ImportEnabled() const { return m_controls->import->Enabled(); }

void TransferWindow::SelectTab(int tab) {
  m_controls->tabs.SelectedTab(tab);
  TabChanged(tab);
}

// Any tab other than 1 counts as the export page. For example, tab 2 enables 开始导出, disables 开始导入
// and shows only the export label, box and button.
void TransferWindow::TabChanged(int tab) {
  Controls& c = *m_controls;
  const bool importing = tab == 1;
  c.exportButton->SetEnabled(!importing);
  c.import->SetEnabled(importing);
  c.importLabel.Visible(importing ? 1 : 0);
  c.exportLabel.Visible(importing ? 0 : 1);
  c.importFolder->SetVisible(importing);
  c.browseImport->SetVisible(importing);
  c.exportFolder->SetVisible(!importing);
  c.browseExport->SetVisible(!importing);
}

void TransferWindow::BrowseExportClicked() {
  // A cancelled dialog gives no value, so the box is cleared to "" and a later 开始导出 reports that
  // no folder is chosen.
  m_controls->exportFolder->SetText(forms::BrowseForFolder(Handle(), "请选择导出空白目录").value_or(""));
}

void TransferWindow::BrowseImportClicked() {
  m_controls->importFolder->SetText(forms::BrowseForFolder(Handle(), "请选择导入目录").value_or(""));
}

void TransferWindow::ExportClicked() {
  // Returns silently when an operation is already running or when MayRunNow refuses the transfer
  // permission for this session.
  if (m_busy || !shell::MayRunNow(m_context.session, shell::Permission::Transfer, Handle())) return;
  Controls& c = *m_controls;
  const std::string folder = c.exportFolder->Text();
  if (folder.empty()) {
    Say("尚未选择目录文件路径");
    return;
  }
  store::CloseAllTables();
  m_busy = true;
  c.progress->SetValue(0);
  c.progress->SetVisible(true);
  // The import button is not in this list because on the export page TabChanged has already
  // disabled it.
  for (forms::Button* b : {c.exportButton, c.quit, c.browseExport}) b->SetEnabled(false);
  const shell::Outcome outcome = RunExport(folder, m_context.passwords.DatabasePassword(), [this](std::uint64_t done, std::uint64_t total) {
    // Integer percent in 64 bits, so the product cannot overflow for large totals: 3 of 8 gives
    // 300 / 8 = 37. A total of 0 shows 100 rather than dividing by zero. PumpMessages keeps the
    // window painting and lets the busy guards refuse clicks.
    m_controls->progress->SetValue(total == 0 ? 100 : int(done * 100 / total));
    win::PumpMessages();
    return true;
  });
  m_busy = false;
  // The buttons are re-enabled and the bar hidden whatever the outcome.
  for (forms::Button* b : {c.exportButton, c.quit, c.browseExport}) b->SetEnabled(true);
  c.progress->SetVisible(false);
  // A success shows no icon; a failure shows the icon the outcome carries.
  Say(outcome.message, outcome.ok ? shell::NoIcon : outcome.icon);
}

void TransferWindow::ImportClicked() {
  if (m_busy || !shell::MayRunNow(m_context.session, shell::Permission::Transfer, Handle())) return;
  const std::string folder = m_controls->importFolder->Text();
  if (folder.empty()) {
    Say("尚未选择文件路径");
    return;
  }
  // A relative folder is read inside the program folder, where the export wrote it.
  const fs::Reading<std::string> resolved = fs::ResolvedPath(folder);
  if (resolved.Failed()) {
    Say("不能读取所选择的目录：" + resolved.Why(), shell::ErrorIcon);
    return;
  }
  // The export's archive name is looked for directly in the chosen folder.
  const std::string archive = fs::JoinPath(resolved.Value(), "out.yj");
  // A look that failed is said with its reason, not as a folder without an export.
  if (const fs::Look look = fs::FileExists(archive); !look.There()) {
    Say(look.Failed() ? "不能读取所选择的目录：" + look.Why() : "所选择的目录不正确，请更换",
        look.Failed() ? shell::ErrorIcon : shell::NoIcon);
    return;
  }
  // The import is refused while other module windows of the main window are open.
  if (OtherModuleWindowsOpen(m_context.mainWindow, Handle())) {
    Say(OtherWindowsOpenText, shell::WarningIcon);
    return;
  }
  if (!shell::AskThenMayRun(m_context.session, shell::Permission::Transfer, Handle(),
                            "导入数据后，现有数据将全部被覆盖，确定吗？", 1))
    return;
  // Unlike the export, the restore runs without a progress bar, without disabling buttons and
  // without pumping messages.
  m_busy = true;
  const shell::Outcome outcome = RestoreArchive({archive,
                                                 ExportNames(),
                                                 m_context.passwords.DatabasePassword(),
                                                 m_context.passwords.SettingsPassword(),
                                                 "导入成功",
                                                 "导入失败",
                                                 {},
                                                 m_context.session.groupName,
                                                 m_context.administrator,
                                                 m_context.session.operatorName,
                                                 m_context.session.unitCode});
  m_busy = false;
  // Any failure is shown with the error icon, whatever the outcome holds.
  Say(outcome.message, outcome.ok ? shell::NoIcon : shell::ErrorIcon);
}

void OpenTransferWindow(const MaintenanceContext& context) { OpenMaintenanceWindow<TransferWindow>(context); }

}  // namespace yj::maintenance
