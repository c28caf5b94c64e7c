// The margin dialog (caption "打印设置", 414 x 311): the page settings alone
// of a printed object, stored as 边距文本 in its INI section, with a default
// list given by the caller (the multi-column ledger passes
// "22,2,27,9,0.8,0.5,1,A4,21.0,29.7" for section "多栏格式").
//
// Invariants: the INI is written only by 保存; 边距文本 is stored with the
// ten edited items (spaces removed) followed by the stored items from the
// 11th on, unchanged.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/form.h"
#include "platform/win/win_types.h"
#include "shell/windows/print_settings_page.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::shell {

// MarginSetupWindow::Current() is the dialog being built or open now.
class MarginSetupWindow : public WindowFrame, public CurrentWindow<MarginSetupWindow> {
 public:
  // Builds the dialog and runs its opening steps; the form is not shown.
  // `mayWrite`, when given, is asked as 保存 runs (over the dialog): the
  // right of the window that opened it, as the operator table stands then.
  MarginSetupWindow(std::string iniPath, std::string section, std::string defaultText,
                    std::function<bool(win::Hwnd)> mayWrite = {});
  ~MarginSetupWindow();
  MarginSetupWindow(const MarginSetupWindow&) = delete;
  MarginSetupWindow& operator=(const MarginSetupWindow&) = delete;


  // Handlers.
  void PaperSelected();
  void RestoreMarginsClicked();
  void SaveClicked();
  void ExitClicked();

 private:
  std::string m_iniPath;
  std::string m_section;
  std::string m_defaultText;
  std::unique_ptr<PrintSettingsPage> m_page;
  std::vector<std::string> m_itemsAsRead;
  std::function<bool(win::Hwnd)> m_mayWrite;
};

// Opens the margin dialog modally (no owner) and returns when it has closed.
void OpenMarginSetupWindow(std::string_view iniPath, std::string_view section, std::string_view defaultText,
                           std::function<bool(win::Hwnd)> mayWrite = {});

}  // namespace yj::shell
