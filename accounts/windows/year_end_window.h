// The carry-forward window 年末余额结转 (416 x 179): a year box and a month box
// with the current period, 开始结转, 退出 (Esc too), and a note. 开始结转 asks first, checks
// the period, then runs RunYearEndCarryForward under the wait popup with the
// window's input disabled, and reports the outcome. F1 opens the manual.
#pragma once

#include <string>

#include "platform/win/win_types.h"
#include "shell/books/accounting_context.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Edit;
}  // namespace yj::forms

namespace yj::accounts {

class YearEndCarryForwardWindow : public shell::WindowFrame {
 public:
  explicit YearEndCarryForwardWindow(const shell::AccountingContext& context);
  ~YearEndCarryForwardWindow();

  void RunClicked();  // 开始结转 (按钮2)
  void ShowHelp();

 private:
  void PlaceFormControls();
  void WireEvents();

  const shell::AccountingContext& m_context;
  forms::Edit* m_year = nullptr;   // 编辑框1
  forms::Edit* m_month = nullptr;  // 编辑框2
};

// The modal carry-forward window (no owner), for the account summary's
// 年末结转. It rewrites a period's opening balances, so it opens only for an
// operator who holds the permission of the opening balances (科目设置);
// otherwise "你没有操作权限" is said over `opener`, the window it came from.
void OpenYearEndCarryForwardWindow(const shell::AccountingContext& context, win::Hwnd opener = {});

}  // namespace yj::accounts
