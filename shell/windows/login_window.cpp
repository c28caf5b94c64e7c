// The unit login window. See login_window.h.
#include "shell/windows/login_window.h"

#include <utility>

#include "platform/forms/dialogs.h"
#include "platform/forms/field_input_box.h"
#include "platform/forms/form.h"
#include "platform/store/call_reason.h"
#include "platform/store/table.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/default_operator.h"
#include "shell/session/operator_tables.h"
#include "shell/windows/control_table.h"
#include "shell/windows/login_window_skin.h"
#include "uikit/colors.h"
#include "uikit/draw_text.h"
#include "uikit/skin_button.h"
#include "uikit/skin_check_box.h"
#include "uikit/skin_edit.h"
#include "uikit/skin_label.h"
#include "uikit/skin_picture.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"

namespace yj::shell {

namespace {

// What the window says of an operator table it could not read: a read the
// disk refused (the system's reason in what the store or the look said) is
// said as the disk's, with no advice to repair or replace a table that may
// be whole; any other failure (a damaged or foreign table) with the way
// back that needs no login.
// `system` is the reason the read's own calls noted (store::CallReason),
// never an older failure's left on the thread.
std::string UnopenedOperatorTableText(const std::string& why, const std::string& system,
                                      std::string_view operatorDbPath) {
  const bool refused = (!system.empty() && why.find("（" + system + "）") != std::string::npos) ||
                       why.find("不能查看（") != std::string::npos;
  if (refused) return why + "。磁盘拒绝了读取，操作员表未必损坏：请检查磁盘，再启动程序";
  return why + "。" + OperatorTableWayBackText(operatorDbPath);
}

constexpr int WindowWidth = 490;
constexpr int WindowHeight = 286;
constexpr const char* Caption = "操作员登录";

uikit::LabelOptions CaptionLabel() {
  uikit::LabelOptions options;
  options.font.sizePx = 14;
  options.textColor = 0xF8FFFFFF;
  options.textEffect = uikit::EffectShadowDownRight;
  return options;
}

}  // namespace

struct UnitLoginWindow::Controls {
  uikit::SkinPicture banner;
  uikit::SkinLabel labels[4];
  uikit::SkinEdit password;
  uikit::SkinButton buttons[3];
  uikit::SkinLabel welcome;
  uikit::SkinCheckBox option;
  forms::ComboBox* groups = nullptr;   // 用户组框
  forms::ComboBox* names = nullptr;    // 姓名框
  forms::ComboBox* units = nullptr;    // 单位组合框
};

UnitLoginWindow::UnitLoginWindow(LoginWindowValues& values)
    : WindowFrame("登录窗", Caption, WindowWidth, WindowHeight),
      m_values(values),
      m_controls(std::make_unique<Controls>()) {
  forms::Form& f = Form();
  Controls& c = *m_controls;

  // The lists are standard controls; they are made before the skin so the
  // skin's first paint already finds them.
  PlaceControls(f, {
      {EntryKind::DropDownList, "用户组框", "", 312, 112, 128, 22, {}, &c.groups},
      {EntryKind::DropDownList, "姓名框", "", 312, 136, 128, 22, {}, &c.names},
      {EntryKind::DropDownList, "单位组合框", "", 312, 160, 128, 22, {}, &c.units},
  });
  c.groups->OnSelect = [this] { GroupChosen(); };
  c.names->OnSelect = [this] { NameChosen(); };

  // The frame's looks always carry a close button; the login window has no
  // caption button at all (退出 closes it), so its skin is attached here,
  // with the picture the frame would take.
  uikit::SkinWindow& skin = Skin();
  uikit::InitUiToolkit();
  uikit::SkinSettings settings;
  settings.picture = FramePicture(MainPictureLook(m_values.mainCaption), WindowWidth, WindowHeight);
  settings.themeColor = uikit::White;
  settings.captionFlags = 0;
  settings.fixedSize = true;
  skin.ApplySkin(f.Handle(), settings);
  skin.SetClickHandler([this](win::Hwnd, int id, uikit::SkinControl*, uikit::ControlKind) {
    if (id == m_controls->buttons[0].Id()) LoginOk();
    else if (id == m_controls->buttons[1].Id()) ChangePassword();
    else if (id == m_controls->buttons[2].Id()) LoginExit();
  });
  skin.SetKeyDownHandler([this](win::Hwnd, int focused, int key, win::LPARAM) {
    if (key != 13 || focused == 0) return -1;
    LoginOk();
    return 0;
  });
  // The shortcut letters work only while no drawn control has the focus,
  // so a password holding O, C or B is typed as it is.
  skin.SetCharHandler([this](win::Hwnd, int focused, int character, win::LPARAM) {
    if (focused != 0) return -1;
    if (character == 'O') LoginOk();
    else if (character == 'C') LoginExit();
    else if (character == 'B') ChangePassword();
    else return -1;
    return 0;
  });

  const win::Hwnd h = f.Handle();
  uikit::PictureOptions banner;
  c.banner.Create(h, 12, 16, 468, 88, LoginBannerPng(), banner);
  const char* labelTexts[4] = {"分    组：", "姓    名：", "核算单位：", "密    码："};
  const int labelTops[4] = {112, 136, 160, 183};
  // 70 wide rather than 60: five characters at 14 pixels need 70, and a
  // narrower label cuts off the colon of "核算单位：".
  for (int i = 0; i < 4; ++i) c.labels[i].Create(h, labelTexts[i], 240, labelTops[i], 70, 22, CaptionLabel());
  uikit::EditOptions password;
  password.mode = uikit::EditInputMode::Password;
  password.backColor = 0xF0FFFFFF;
  c.password.Create(h, "", 312, 183, 128, 22, password);
  // The one field of a password: 修改密码 and 设置密码 take no password
  // this box could not be given.
  c.password.SetField(OperatorPasswordField());
  const char* buttonTexts[3] = {"登录", "修改密码", "退出"};
  for (int i = 0; i < 3; ++i) c.buttons[i].Create(h, buttonTexts[i], 228 + 78 * i, 220, 76, 28);
  uikit::LabelOptions welcome;
  welcome.textColor = 0xF8FFFFFF;
  welcome.textEffect = uikit::EffectShadowDownRight;
  welcome.font.style = 1;
  c.welcome.Create(h, "欢迎使用砚霁" + m_values.welcomeSeries + "管理软件", 20, 230, 200, 30, welcome);
  uikit::CheckBoxOptions option;
  option.textColor = 0xF0FFFFFF;
  option.textEffect = uikit::EffectShadowDownRight;
  c.option.Create(h, LoginOptionCaption(false), 20, WindowHeight - 28, WindowWidth - 40, 22, option);

  // An operator table that does not open lists no group and is said once
  // the window is up; a missing one simply lists none. The groups of
  // damaged records are not listed, and that is said too, with the way
  // back that needs no login (the administrator may be among them).
  std::int64_t damaged = 0;
  const store::CallReason call;
  OperatorGroups read = ReadOperatorGroupTable(m_values.operatorDbPath, m_values.databasePassword, damaged);
  if (read) m_groups = std::move(read).value();
  const std::string leftOut = damaged > 0 ? OperatorTableDamageText(m_values.operatorDbPath, damaged, "未列出") : "";
  for (const auto& group : m_groups) c.groups->AddItem(GroupDisplayText(group.groupPath));
  c.groups->SetFocus();
  // Whether the default password still holds is a password-hash check (a
  // deliberately slow key derivation): it runs once the window is up, as
  // the first thing its loop does, and the hint is added then.
  const std::string unopened =
      read ? std::string() : UnopenedOperatorTableText(read.error(), call.Noted(), m_values.operatorDbPath);
  win::PostTask([this, alive = m_alive, unread = unopened, leftOut] {
    if (!*alive) return;
    if (!unread.empty()) {
      Ask(unread, unsigned(IconCode(ErrorIcon)));
      if (!*alive) return;
    }
    if (!leftOut.empty()) {
      Ask(leftOut, unsigned(IconCode(WarningIcon)));
      if (!*alive) return;
    }
    m_controls->option.Text(LoginOptionCaption(IsDefaultPasswordValid(m_groups)));
  });
}

UnitLoginWindow::~UnitLoginWindow() { *m_alive = false; }

std::string UnitLoginWindow::PasswordText() { return m_controls->password.Text(); }
void UnitLoginWindow::SetPasswordText(std::string_view text) { m_controls->password.Text(text); }
bool UnitLoginWindow::MaskPasswordChange() { return m_controls->option.Checked(); }
std::string UnitLoginWindow::OptionCaption() { return m_controls->option.Text(); }
int UnitLoginWindow::ButtonId(int n) const { return m_controls->buttons[n - 1].Id(); }
int UnitLoginWindow::OptionId() const { return m_controls->option.Id(); }

void UnitLoginWindow::GroupChosen() {
  Controls& c = *m_controls;
  c.names->Clear();
  c.units->Clear();
  m_units.clear();
  const int index = c.groups->ListIndex();
  if (index < 0 || index >= int(m_groups.size())) return;
  for (const auto& name : m_groups[std::size_t(index)].members) c.names->AddItem(name);
}

void UnitLoginWindow::NameChosen() {
  Controls& c = *m_controls;
  c.units->Clear();
  m_units.clear();
  const int group = c.groups->ListIndex();
  const int member = c.names->ListIndex();
  if (group < 0 || group >= int(m_groups.size())) return;
  const auto& entries = m_groups[std::size_t(group)].unitEntries;
  if (member < 0 || member >= int(entries.size())) return;
  m_units = ParseMemberUnits(entries[std::size_t(member)]);
  for (const auto& unit : m_units) c.units->AddItem(unit.name);
}

void UnitLoginWindow::Ask(std::string_view text, unsigned flags) {
  forms::MessageBox(Handle(), text, Caption, flags);
}

void UnitLoginWindow::LoginOk() {
  Controls& c = *m_controls;
  LoginRequest request;
  request.groupIndex = c.groups->ListIndex();
  request.memberIndex = c.names->ListIndex();
  request.unitIndex = c.units->ListIndex();
  request.password = c.password.Text();
  LoginResult result = CheckLogin(m_groups, request, m_values.operatorDbPath, m_values.databasePassword);
  if (!result.outcome) {
    Ask(result.outcome.message, unsigned(IconCode(result.outcome.icon)));
    return;
  }
  m_values.result = std::move(result);
  if (!m_values.atStartup && win::IsWindow(m_values.mainWindow)) win::ShowWindow(m_values.mainWindow, win::SW_SHOW);
  Form().Close(LoginFormLoggedIn);
}

void UnitLoginWindow::ChangePassword() {
  Controls& c = *m_controls;
  LoginRequest request;
  request.groupIndex = c.groups->ListIndex();
  request.memberIndex = c.names->ListIndex();
  request.unitIndex = c.units->ListIndex();
  request.password = c.password.Text();
  if (Outcome check = CheckPasswordChange(m_groups, request); !check) {
    Ask(check.message, unsigned(IconCode(check.icon)));
    return;
  }
  const bool masked = c.option.Checked();
  const forms::InputResult first =
      forms::InputBox(Handle(), "请输入修改密码", "修改密码", {}, OperatorPasswordField(), masked);
  if (!first.ok) return;
  // A masked entry is asked twice: a typing slip would lock the member out.
  if (masked) {
    const forms::InputResult again =
        forms::InputBox(Handle(), "请再次输入修改密码", "修改密码", {}, OperatorPasswordField(), true);
    if (!again.ok) return;
    if (again.text != first.text) {
      Ask("两次输入的密码不一致", unsigned(IconCode(WarningIcon)));
      return;
    }
  }
  const Outcome changed =
      ChangeLoginPassword(m_groups, request, first.text, m_values.operatorDbPath, m_values.databasePassword);
  Ask(changed.message, unsigned(IconCode(changed.icon)));
  if (changed) {
    c.password.Text("");
    c.option.Text(LoginOptionCaption(IsDefaultPasswordValid(m_groups)));
  }
}

void UnitLoginWindow::LoginExit() { Form().Close(LoginFormExit); }

LoginWindowOutcome RunUnitLoginWindow(LoginWindowValues& values) {
  UnitLoginWindow window(values);
  const int result = window.Form().ShowModal();
  return result == LoginFormLoggedIn ? LoginWindowOutcome::LoggedIn : LoginWindowOutcome::ExitProgram;
}

}  // namespace yj::shell
