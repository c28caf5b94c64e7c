// The account-settings import window (caption "会计设置导入", 380 x 250): the
// units of hsdw.edb in a list box, their codes at the same positions in a
// second, small one; 开始导入 replaces the current unit's chart of accounts
// with that of the chosen unit (account_settings_import.h) after the
// operator confirms. Messages are skinned message boxes owned by the window;
// the window stays open after an import. Tests reach its lists by name:
// 核算单位列表 and 列表框2.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/win/win_types.h"
#include "shell/books/unit_books.h"
#include "shell/session/session_rights.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class Button;
class ListBox;
}  // namespace yj::forms

namespace yj::shell {

// The question asked before the chart of accounts is replaced.
inline constexpr std::string_view AccountImportQuestion =
    "导入将用所选单位的一级科目和明细科目替换本单位的会计科目，按确认开始导入";

// Runs the window modally, owned by `owner` (or none), for the unit of
// `books` (the current unit). 开始导入 asks whether `who` still holds
// 科目设置's right, before its question and once it is answered
// (AskThenMayRun), and replaces nothing when he does not.
void OpenAccountSettingsImportWindow(win::Hwnd owner, const UnitBooks& books, const LoggedInOperator& who);

class AccountSettingsImportWindow : public WindowFrame, public CurrentWindow<AccountSettingsImportWindow> {
 public:
  AccountSettingsImportWindow(const UnitBooks& books, const LoggedInOperator& who);
  ~AccountSettingsImportWindow();
  AccountSettingsImportWindow(const AccountSettingsImportWindow&) = delete;
  AccountSettingsImportWindow& operator=(const AccountSettingsImportWindow&) = delete;


  // Handlers.
  void UnitChosen();     // 核算单位列表: the same position in 列表框2
  void ImportClicked();  // 按钮1 开始导入

  // For tests: presses 按钮1.
  void PressImport();

 private:
  void PlaceFormControls();
  void WireEvents();
  void ShowUnits();

  UnitBooks m_books;
  LoggedInOperator m_who;
  forms::ListBox* m_units = nullptr;
  forms::ListBox* m_codes = nullptr;
  forms::Button* m_import = nullptr;
};

}  // namespace yj::shell
