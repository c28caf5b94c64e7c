// The dialog 打印设置 of the voucher window's 设置 (a plain form, 414 x 480):
// the shared page group (paper, direction, sizes, margins), the voucher's
// own items (打印方式, 分割, 字体, 颜色, 每页行数) and the footer group 表尾设置
// (选择框1 with 主管, 出纳, 审核). Reads and writes only the INI section it
// was given; 保存 stores, 退出 closes without writing (over settings typed
// and not saved, after the question whether to drop them).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/form.h"
#include "shell/windows/print_settings_page.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"
#include "vouchers/voucher_print_settings.h"

namespace yj::vouchers {

// A plain form on the frame (no skin); its messages are skinned boxes.
class VoucherPrintSettingsWindow : public shell::WindowFrame,
                                   public shell::CurrentWindow<VoucherPrintSettingsWindow> {
 public:
  VoucherPrintSettingsWindow(std::string iniPath, std::string section);
  ~VoucherPrintSettingsWindow();

  // Handlers.
  void PrintModeChanged();
  void FixedClicked();
  void FontClicked();
  void RestoreDefaultsClicked();
  void SaveClicked();
  void ExitClicked();

  // The 15 items the controls hold.
  std::vector<std::string> Items() const;
  // The settings the controls hold, and whether they differ from those the
  // window opened with or saved last.
  VoucherPrintSettings Shown() const;
  bool HasUnsavedEdits() const;

 private:
  std::string m_iniPath;
  std::string m_section;
  std::unique_ptr<shell::PrintSettingsPage> m_page;
  VoucherPrintSettings m_stored;
};

// OpenVoucherPrintSetupWindow: the dialog, modal, owned by `owner`.
void OpenVoucherPrintSetupWindow(std::string_view iniPath, std::string_view section, win::Hwnd owner = {});

}  // namespace yj::vouchers
