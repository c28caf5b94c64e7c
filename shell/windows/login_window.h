// The unit login window (caption "操作员登录", 490 x 286): group, name,
// accounting unit and password, with 登录, 修改密码 and 退出.
//
// The window never holds a password in the clear beyond the password box:
// the typed text goes to CheckLogin / ChangeLoginPassword, which verify it
// against the member's salted hash. The hint with the default operator and
// password shows only while that password is still valid.
//
// RunUnitLoginWindow runs the window modally without owner and answers what
// the caller must do next: go on with the values left in `values.result`,
// or end the program (退出, or the window closed in another way).
//
// The window wears the main window's picture, without caption buttons.
// Tests reach its lists by name: Form().Get<forms::ComboBox>("用户组框"),
// "姓名框" and "单位组合框".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/session/password_material.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::shell {

struct LoginWindowValues {
  // Read by the window.
  std::string operatorDbPath;        // OperatorDbPath: cdk\pswd.edb
  PasswordEntry databasePassword;    // opens pswd.edb
  bool atStartup = true;             // LoginAtStartup
  win::Hwnd mainWindow;              // shown again after an operator switch
  std::string mainCaption;           // the main window's caption: its first 8 bytes key the skin picture
  std::string welcomeSeries = "财务系列";  // WelcomeSeriesText
  // Left by a successful login (ActiveGroupName ... PermissionFlags).
  LoginResult result;
};

enum class LoginWindowOutcome {
  LoggedIn,     // values.result holds the login; copy it into the context (ApplyLogin)
  ExitProgram,  // 退出 (or the window closed otherwise): end the program at once
};

// Runs UnitLoginWindow modally without owner.
LoginWindowOutcome RunUnitLoginWindow(LoginWindowValues& values);

// The window object, for the runner, tests and the render catalogue.
class UnitLoginWindow : public WindowFrame, public CurrentWindow<UnitLoginWindow> {
 public:
  explicit UnitLoginWindow(LoginWindowValues& values);
  ~UnitLoginWindow();
  UnitLoginWindow(const UnitLoginWindow&) = delete;
  UnitLoginWindow& operator=(const UnitLoginWindow&) = delete;

  // Handlers.
  void GroupChosen();
  void NameChosen();
  void LoginOk();
  void ChangePassword();
  void LoginExit();

  // For tests: the drawn password box and check box.
  std::string PasswordText();
  void SetPasswordText(std::string_view text);
  bool MaskPasswordChange();
  std::string OptionCaption();
  // Control ids of the drawn buttons 登录, 修改密码, 退出 and the check box.
  int ButtonId(int n) const;
  int OptionId() const;

  struct Controls;

 private:
  void Ask(std::string_view text, unsigned flags);

  LoginWindowValues& m_values;
  std::unique_ptr<Controls> m_controls;
  std::vector<OperatorGroupRecord> m_groups;
  std::vector<UnitRef> m_units;  // the units of the chosen member, one per item of 单位组合框
  // False once the window object is gone (a task posted by it checks).
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Modal results of the window's form.
inline constexpr int LoginFormLoggedIn = 1;
inline constexpr int LoginFormExit = 2;

}  // namespace yj::shell
