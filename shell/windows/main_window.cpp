// The main window's start-up, close and operator-switch flow, and its click
// dispatch, menus and permission tests.
#include "shell/windows/main_window.h"

#include "platform/forms/dialogs.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/win/menu.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "shell/books/accounting_units.h"
#include "shell/session/operator_groups.h"
#include "shell/windows/interrupted_saves.h"
#include "shell/windows/launchers.h"
#include "shell/windows/routine_guard.h"
#include "shell/session/skin_setting.h"
#include "shell/windows/window_frame.h"
#include "shell/windows/window_sizing.h"
#include "uikit/skin_message_box.h"
#include "uikit/toolkit.h"

namespace yj::shell {

namespace {

constexpr std::string_view SystemTitle = "系统提示:";
// Title-bar buttons of the main window: close, maximise, minimise and the
// extra menu, skin (uikit::CaptionSkinButton) and about buttons.
constexpr int MenuCaptionButton = 32;
constexpr int AboutCaptionButton = 128;
constexpr int MainCaptionFlags = 255;
constexpr std::string_view VendorLine = "砚霁软件开发公司  版本 8.63.0.0";

// The wait cursor for the run of a click.
class WaitCursor {
 public:
  WaitCursor() : m_previous(win::SetCursor(win::LoadCursor(win::IDC_WAIT))) {}
  ~WaitCursor() { win::SetCursor(win::LoadCursor(win::IDC_ARROW)); }

 private:
  win::HCURSOR m_previous;
};

}  // namespace

int CheckSingleInstance(std::string_view title, win::EventHandle& event) {
  if (const win::EventHandle other = win::OpenNamedEvent(title); other != 0) {
    win::CloseNamedEvent(other);
    return 1;
  }
  const win::CreatedEvent created = win::CreateNamedEvent(title);
  if (created.alreadyExisted) {
    if (created.handle != 0) win::CloseNamedEvent(created.handle);
    return 1;
  }
  event = created.handle;
  return 0;
}

MainWindow::MainWindow(MainWindowServices services)
    : m_services(std::move(services)),
      m_sessionTables(
          [] {
            return std::vector<std::string>{OperatorDbPath(), UnitDbPath()};
          },
          [this] { FollowSessionTables(); }) {}

MainWindow::~MainWindow() {
  if (win::IsWindow(m_hwnd)) {
    m_services.quitOnDestroy = false;
    win::DestroyWindow(m_hwnd);
  }
  if (m_instanceEvent != 0) win::CloseNamedEvent(m_instanceEvent);
}

StartupResult MainWindow::Start() {
  uikit::InitUiToolkit();
  uikit::RegisterToolkitWindowClass(uikit::ToolkitClassWindowProc, MainWindowClass);
  m_hwnd = win::CreateWindowEx(0, MainWindowClass, ProgramTitle,
                               win::WS_POPUP | win::WS_MAXIMIZEBOX | win::WS_MINIMIZEBOX | win::WS_THICKFRAME, 60,
                               40, 800, 600, {});

  if (CheckSingleInstance(m_services.instanceName, m_instanceEvent) == 1) {
    uikit::ShowSkinMessageBox(m_hwnd, "系统正在运行！不能重复启动", 0);
    m_services.quitOnDestroy = false;
    win::DestroyWindow(m_hwnd);
    return StartupResult::SecondInstance;
  }

  m_context.passwords = BuildPasswordMaterial();
  // The database key is derived on a worker while the start-up goes on (the
  // program starts it before the window system; a window given none starts
  // it here). Nothing waits for it here: the login window builds its
  // controls meanwhile, and its first table waits in the key cache for this
  // one derivation (a failed one is derived again by that open, which says
  // why it failed).
  if (!m_services.tableKeyAhead.Started()) {
    m_services.tableKeyAhead = TableKeyAhead::Start(m_context.passwords.DatabasePassword());
  }
  // A save or a restore cut short last time is undone before anything reads
  // the data: the start-up backup would otherwise archive a half-made change
  // over the last good archive, and the first-run check could take data
  // folders moved aside for missing ones.
  // One that cannot be undone ends the start: a later start would undo it
  // over whatever was saved meanwhile.
  if (!RecoverAndReportAtStartup(m_hwnd)) {
    win::DestroyWindow(m_hwnd);
    return StartupResult::RecoveryFailed;
  }
  if (m_services.recoverInterruptedWork) {
    const Outcome put = m_services.recoverInterruptedWork();
    const int icon = put.icon != Icon::None ? IconCode(put.icon) : put.ok ? uikit::IconInformation : uikit::IconError;
    if (!put.message.empty()) uikit::ShowSkinMessageBox(m_hwnd, put.message, 0, SystemTitle, icon);
    if (!put.ok) {
      win::DestroyWindow(m_hwnd);
      return StartupResult::RecoveryFailed;
    }
  }
  if (m_services.startupBackupCheck) ReportBackup(m_services.startupBackupCheck(m_context.passwords));
  win::SetWindowText(m_hwnd, std::string(ProgramTitle) + std::string(ProgramVersion));

  if (m_services.needsFirstRun && m_services.needsFirstRun() && m_services.runFirstRun) {
    const Outcome setup = m_services.runFirstRun(m_context.passwords);
    if (!setup.ok) {
      uikit::ShowSkinMessageBox(m_hwnd, setup.message, 0, SystemTitle, uikit::IconError);
      win::DestroyWindow(m_hwnd);
      return StartupResult::SetupFailed;
    }
  }
  // The report engine works inside the program: there is no server to
  // register.

  m_context.operatorDbPath = OperatorDbPath();
  std::optional<LoginResult> login;
  if (m_services.runLogin) login = m_services.runLogin(MakeLoginRequest(true));
  if (!login) {
    win::DestroyWindow(m_hwnd);
    return StartupResult::LoginLeft;
  }
  // The skin and the dashboard are made once the login went through: the
  // login window shows neither, and it appears sooner without them.
  BuildSkinAndDashboard();
  ApplyLoginResult(*login);
  win::ShowWindow(m_hwnd, win::SW_SHOW);
  ToggleMaximizeToWorkArea(m_hwnd);
  m_skin.RedrawControls();
  return StartupResult::Running;
}

void MainWindow::BuildSkinAndDashboard() {
  m_skin.SetSizeHandler([this](win::Hwnd, int width, int height) { m_dashboard.Layout(width, height); });
  m_skin.SetClickHandler(
      [this](win::Hwnd, int id, uikit::SkinControl*, uikit::ControlKind kind) { Click(id, kind); });
  m_skin.SetMessageHook([this](win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    return OnMessage(hwnd, message, wParam, lParam);
  });
  uikit::SkinSettings settings;
  settings.picture = ReadSkinPicture(
      ini::ReadIniString(fs::InProgramFolder("vedi.ini"), "皮肤", MainSkinKey(), DefaultMainSkinPicture));
  settings.themeColor = 0;
  settings.captionFlags = MainCaptionFlags;
  settings.backgroundFlag = 1;
  settings.cornerRadius = 5;
  m_skin.ApplySkin(m_hwnd, settings);
  m_skin.SetCaptionButtonProperty(uikit::CaptionSkinButton, uikit::CaptionButtonProperty::Tooltip,
                                  std::string("点我可以换肤哟"));
  m_dashboard.Build(m_hwnd);

  m_skin.TitleText(win::GetWindowText(m_hwnd));
}

LoginWindowRequest MainWindow::MakeLoginRequest(bool atStartup) const {
  LoginWindowRequest request;
  request.atStartup = atStartup;
  request.operatorName = m_context.operatorName;
  request.mainWindow = m_hwnd;
  request.passwords = m_context.passwords;
  request.operatorDbPath = m_context.operatorDbPath;
  return request;
}

void MainWindow::ApplyLoginResult(const LoginResult& login) {
  // The unit's books are read from here on: a save of them cut short is
  // undone first.
  // (One that cannot be undone is said; every window of the books tries
  // again before it opens, and opens only once it is undone.)
  (void)RecoverAndReport(m_hwnd, {UnitBooksFolder(login.unitCode)});
  BeginLoginWindows();
  ApplyLogin(m_context, login);
  // The accounts the voucher and ledger windows list lack those of damaged
  // records: said once, at the login.
  if (!m_context.accountTableLeftOut.empty())
    uikit::ShowSkinMessageBox(m_hwnd, m_context.accountTableLeftOut, 0, SystemTitle, uikit::IconWarning);
  ShowLoginLabels();
}

// The rights a session holds are the operator table's as it stands: an
// import or a restore that no longer lists the operator logged in (or gives
// his group other rights) takes effect at once, never at his next save in
// 单位权限. A locked window (no one logged in) has nothing to follow.
void MainWindow::FollowSessionTables() {
  if (m_context.operatorName.empty()) return;
  shell::FollowSessionTables(m_context);
  ShowLoginLabels();
}

void MainWindow::ShowLoginLabels() {
  m_dashboard.LoginInfoLabel().Text("分 组：" + m_context.groupName + "    姓 名：" + m_context.operatorName);
  m_dashboard.UnitLabel().Text("核算单位：" + m_context.unitName);
}

win::LRESULT MainWindow::OnMessage(win::Hwnd, win::UINT message, win::WPARAM, win::LPARAM) {
  if (message == win::WM_CLOSE) {
    if (m_closing) return -1;
    if (!MayClose()) return 0;
    m_closing = true;
    return -1;
  }
  if (message == win::WM_DESTROY) {
    if (m_instanceEvent != 0) {
      win::CloseNamedEvent(m_instanceEvent);
      m_instanceEvent = 0;
    }
    if (m_services.quitOnDestroy) win::PostQuitMessage(0);
  }
  return -1;
}

// The program's close ends the login's windows the way 锁定 does: each
// through its own close, which asks about its typed work; one that stays
// open (否, 取消) keeps the program open with its work.
bool MainWindow::MayClose() {
  const int answer = uikit::ShowSkinMessageBox(m_hwnd, "是否关闭程序?", 4, SystemTitle, uikit::IconInformation);
  if (answer == uikit::MsgBoxNo) return false;
  if (!CloseLoginWindows()) return false;
  if (m_services.shutdownBackup) ReportBackup(m_services.shutdownBackup(m_context.passwords));
  return true;
}

// A failed automatic backup is said, with its reason, in a notice of its
// own that outlives the main window (the program waits for it to be read
// after the main window closed); the start-up or the close goes on.
void MainWindow::ReportBackup(const Outcome& outcome) {
  if (outcome.ok || outcome.message.empty()) return;
  uikit::ShowSkinNotice({}, outcome.message, SystemTitle, outcome.icon != Icon::None ? IconCode(outcome.icon) : int(uikit::IconError));
}

void MainWindow::Click(int controlId, uikit::ControlKind kind) {
  WaitCursor wait;
  switch (kind) {
    case uikit::ControlKind::PushButton:
      if (int n = m_dashboard.FunctionSlot(controlId); n != 0) {
        RunFunctionButton(n);
      } else if (int slot = m_dashboard.TopSlot(controlId); slot != 0) {
        RunTopButton(slot);
      } else if (int menu = m_dashboard.MenuSlot(controlId); menu >= 0) {
        PopupMenu(MainMenu(menu));
      }
      break;
    case uikit::ControlKind::ImageButton:
      if (int n = m_dashboard.ModuleSlot(controlId); n != 0) RunModuleButton(n);
      break;
    case uikit::ControlKind::CaptionButton:
      switch (m_skin.CaptionButtonType(controlId)) {
        case uikit::CaptionSkinButton:
          ChangeSkin();
          break;
        case AboutCaptionButton:
          uikit::ShowSkinMessageBox(m_hwnd, std::string(ProgramTitle) + "\r\n" + std::string(VendorLine), 0,
                                    "关于", uikit::IconInformation);
          break;
        case MenuCaptionButton:
          PopupMenu(MainMenu::ToolsHelp);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// The windows' launchers test the operator's permission (one table for
// every route, shell/session/guarded_routines.h); the buttons only pick the
// window.
void MainWindow::RunModuleButton(int n) {
  switch (n) {
    case 1:
      OpenAccountingWindow(m_context, AccountingWindow::Vouchers, m_hwnd);
      break;
    case 4:
      OpenPersonnelWindow(m_context, m_hwnd);
      break;
    case 5:
      OpenPayrollWindow(m_context, m_hwnd);
      break;
    case 6:
      OpenDocumentsWindow(m_context, m_hwnd);
      break;
    default:  // 会计账簿 and 会计报表 are headings
      break;
  }
}

void MainWindow::RunFunctionButton(int n) {
  using enum AccountingWindow;
  static constexpr std::array<std::optional<AccountingWindow>, FunctionButtonCount> Windows = {
      GeneralLedger, ThreeColumnLedger, MultiColumnLedger, ReportManager, AuxiliaryReports,
      ReportDesigner, std::nullopt,     AccountSummary,    std::nullopt,  std::nullopt};
  if (n < 1 || n > FunctionButtonCount) return;
  if (const auto window = Windows[std::size_t(n - 1)]) {
    OpenAccountingWindow(m_context, *window, m_hwnd);
  } else if (n == 7) {
    // The 会计设置 menu holds the chart and the opening balances: both need
    // the permission of the chart.
    if (MayRunNow(SessionOperatorOf(m_context), GuardedRoutine::ChartOfAccounts, m_hwnd))
      PopupMenu(MainMenu::AccountSettings);
  } else if (n == 9) {
    OpenTravelWindow(m_context, m_hwnd);
  } else if (n == 10) {
    OpenPermissionsWindow(m_context, m_hwnd);
    ShowLoginLabels();  // the operator or his group may have been renamed
  }
}

void MainWindow::RunTopButton(int n) {
  switch (n) {
    case 2:
      m_dashboard.InfoLabel().Text(SupportPhoneText);
      break;
    case 3:
      m_dashboard.InfoLabel().Text(SupportMessengerText);
      break;
    case 4:
      ShowHelpPage("1");
      break;
    case 6:
      SwitchOperator();
      break;
    default:
      break;
  }
}

void MainWindow::PopupMenu(MainMenu menu) {
  const win::Point at = win::GetCursorPos();
  const int chosen = win::TrackPopupMenu(m_menus.Menu(menu), win::TPM_RETURNCMD, at.x, at.y, m_hwnd);
  if (chosen != 0) RunMenuItem(MenuItem(chosen));
}

void MainWindow::RunMenuItem(MenuItem item) {
  // Menu items that open the same window as a dashboard button go through
  // the same launcher, and so the same permission test.
  auto accounting = [this](AccountingWindow window) { OpenAccountingWindow(m_context, window, m_hwnd); };
  switch (item) {
    case MenuItem::MakeVoucher: accounting(AccountingWindow::Vouchers); break;
    case MenuItem::VoucherSummary: accounting(AccountingWindow::AccountSummary); break;
    case MenuItem::GeneralLedger: accounting(AccountingWindow::GeneralLedger); break;
    case MenuItem::ThreeColumnLedger: accounting(AccountingWindow::ThreeColumnLedger); break;
    case MenuItem::MultiColumnLedger: accounting(AccountingWindow::MultiColumnLedger); break;
    case MenuItem::Reports: accounting(AccountingWindow::ReportManager); break;
    case MenuItem::AuxiliaryReports: accounting(AccountingWindow::AuxiliaryReports); break;
    case MenuItem::ReportDesigner: accounting(AccountingWindow::ReportDesigner); break;
    case MenuItem::ChartOfAccounts:
      accounting(AccountingWindow::ChartOfAccounts);
      ReloadAccountTable(m_context);  // the chart may have changed
      break;
    case MenuItem::OpeningBalances: accounting(AccountingWindow::OpeningBalances); break;
    case MenuItem::CheckUpdate:
      // The hand-over writes updata.ini, deletes updata\updata.edb and
      // starts a program: the administrator's right.
      if (!MayRunNow(SessionOperatorOf(m_context), GuardedRoutine::UpdateHandOver, m_hwnd)) break;
      if (m_services.requestUpdate) {
        m_services.requestUpdate(m_hwnd);
        break;
      }
      uikit::ShowSkinMessageBox(m_hwnd, ModuleNotAvailableText("在线升级"), 0, SystemTitle,
                                uikit::IconInformation);
      break;
    case MenuItem::Backup: CheckMaintenancePermission(1); break;
    case MenuItem::Repair: CheckMaintenancePermission(2); break;
    case MenuItem::Cleanup: CheckMaintenancePermission(3); break;
    case MenuItem::Transfer: CheckMaintenancePermission(4); break;
    case MenuItem::None: break;
  }
}

void MainWindow::CheckMaintenancePermission(int kind) {
  switch (kind) {
    case 1: OpenBackupWindow(m_context, m_hwnd); break;
    case 2: OpenRepairWindow(m_context, m_hwnd); break;
    case 3: OpenCleanupWindow(m_context, m_hwnd); break;
    case 4: OpenTransferWindow(m_context, m_hwnd); break;
    default: break;
  }
}

void ShowManualPage(win::Hwnd owner, std::string_view page, const MainWindowServices& services) {
  const std::string manual = ManualPath();
  const fs::Look look = fs::FileExists(manual);
  // A manual whose look failed is not downloaded over: the failure is said.
  if (look.Failed()) {
    uikit::ShowSkinMessageBox(owner, "说明书无法打开：" + look.Why(), 0, SystemTitle, uikit::IconWarning);
    return;
  }
  if (look.NotThere()) {
    // The platform's plain box, OK only, no title.
    forms::MessageBox(owner, "说明书不存在，需要下载", "");
    if (services.downloadManual) services.downloadManual(owner, page);
    return;
  }
  if (services.openWithViewer && services.openWithViewer(manual)) return;
  uikit::ShowSkinMessageBox(owner, "说明书无法打开", 0, SystemTitle, uikit::IconInformation);
}

void MainWindow::ShowHelpPage(std::string_view page) { ShowManualPage(m_hwnd, page, m_services); }

void MainWindow::ChangeSkin() { PickSkinPicture(m_skin, MainSkinKey(win::GetWindowText(m_hwnd))); }

void MainWindow::SwitchOperator() {
  // What the operator opened ends with the login: each window closes its
  // own way (it may ask about unsaved work) while the operator is still
  // logged in, and one that stays open keeps the login as it is.
  if (!CloseLoginWindows()) return;
  win::ShowWindow(m_hwnd, win::SW_HIDE);
  store::CloseAllTables();
  m_context.permissions = {};
  for (;;) {
    std::optional<LoginResult> login;
    if (m_services.runLogin) login = m_services.runLogin(MakeLoginRequest(false));
    if (login) {
      ApplyLoginResult(*login);
      break;
    }
    // 退出 goes through the normal close path; a refused close leads back
    // to the login, never to the locked window.
    win::ShowWindow(m_hwnd, win::SW_SHOW);
    win::SendMessage(m_hwnd, win::WM_CLOSE, 0, 0);
    if (!win::IsWindow(m_hwnd)) return;
    win::ShowWindow(m_hwnd, win::SW_HIDE);
  }
  win::ShowWindow(m_hwnd, win::SW_SHOW);
  m_skin.RedrawControls();
}

}  // namespace yj::shell
