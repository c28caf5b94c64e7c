// The print-settings dialogs for `yanji --render`.
#include "shell/windows/print_settings_renderables.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/win/render.h"
#include "shell/printing/print_settings.h"
#include "shell/windows/print_settings_margin_window.h"
#include "shell/windows/print_settings_table_window.h"

namespace yj::shell {

// Each entry pairs a name and caption with a builder that makes the dialog on the program folder's
// vedi.ini, shows it non-modally and answers its handle, the shared window, and a callable that
// opens it the way the program does.
void RegisterPrintSettingsRenderables() {
  win::RegisterRenderable("print-setup", "表格打印设置（打印设置）", [] {
    PrintSetupRequest request;
    request.iniPath = fs::InProgramFolder("vedi.ini");
    request.section = "科目表";
    auto window = std::make_shared<PrintSetupWindow>(std::move(request));
    window->Form().Show();
    // A window's 打印设置 opens it modally, as the payroll window does.
    return win::Renderable{window->Form().Handle(), window, [] {
                             std::vector<std::string> widths;
                             // The modal route runs with no default widths, an empty width list,
                             // no grid and mode 0, so its 表格设置 group has no grid to adjust.
                             OpenPrintSetupWindow(fs::InProgramFolder("vedi.ini"), "科目表", "", {}, widths, nullptr,
                                                  0);
                           }};
  });
  win::RegisterRenderable("margin-setup", "多栏账页边距（打印设置）", [] {
    auto window = std::make_shared<MarginSetupWindow>(fs::InProgramFolder("vedi.ini"), "多栏格式",
                                                      std::string(MultiColumnMarginDefault));
    window->Form().Show();
    // The multi-column ledger's 打印设置 opens it.
    return win::Renderable{window->Form().Handle(), window, [] {
                             OpenMarginSetupWindow(fs::InProgramFolder("vedi.ini"), "多栏格式",
                                                   std::string(MultiColumnMarginDefault));
                           }};
  });
}

}  // namespace yj::shell
