// The maintenance windows in the render catalogue. See
// maintenance_renderables.h.
#include "app/maintenance_renderables.h"

#include <memory>
#include <string>

#include "app/render_folder.h"
#include "maintenance/windows/backup_window.h"
#include "maintenance/windows/cleanup_window.h"
#include "maintenance/windows/manual_download_window.h"
#include "maintenance/windows/repair_window.h"
#include "maintenance/windows/transfer_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/win/render.h"
#include "samplebooks/pristine_tree.h"
#include "shell/windows/main_window.h"
#include "shell/session/operator_tables.h"

namespace yj::app {

namespace {

// The empty braces give the context no extra values; the caption joins the title and version with
// nothing between them.
maintenance::MaintenanceContext SampleContext(const RenderFolder& folder) {
  maintenance::MaintenanceContext context =
      maintenance::MakeMaintenanceContext(DefaultOperatorLogin(folder.Passwords()), {});
  context.mainCaption = std::string(shell::ProgramTitle) + std::string(shell::ProgramVersion);
  return context;
}

// The folder is declared before the context, so its passwords exist when SampleContext runs; the
// window, declared last, is built on that context.
template <class Window>
struct Rendered {
  RenderFolder folder{SampleBooksFiles()};
  maintenance::MaintenanceContext context = SampleContext(folder);
  std::unique_ptr<Window> window;
  // Destroys the window before the context and folder it uses.
  ~Rendered() { window.reset(); }
};

}  // namespace

void RegisterMaintenanceRenderables() {
  // The backup window with one table cell marked before it is shown.
  win::RegisterRenderable("backup", "数据备份与恢复窗口", [] {
    auto r = std::make_shared<Rendered<maintenance::BackupWindow>>();
    r->window = std::make_unique<maintenance::BackupWindow>(r->context);
    // Get's result is used without a check, so the window must have a table of this name; row 3
    // column 3 gets the mark.
    r->window->Get<forms::TableControl>("高级表格1")->SetCell(3, 3, "√");
    r->window->Form().Show();
    // The relaunch holds r, so the context stays alive for the reopened window.
    return win::Renderable{r->window->Handle(), r, [r] { maintenance::OpenBackupWindow(r->context); }};
  });
  win::RegisterRenderable("transfer", "数据转移窗口（导出页）", [] {
    auto r = std::make_shared<Rendered<maintenance::TransferWindow>>();
    r->window = std::make_unique<maintenance::TransferWindow>(r->context);
    r->window->Form().Show();
    return win::Renderable{r->window->Handle(), r, [r] { maintenance::OpenTransferWindow(r->context); }};
  });
  // cleanup and cleanup-vouchers draw the same window type on different pages.
  win::RegisterRenderable("cleanup", "数据清理窗口（数据初始化页）", [] {
    auto r = std::make_shared<Rendered<maintenance::CleanupWindow>>();
    r->window = std::make_unique<maintenance::CleanupWindow>(r->context);
    r->window->Form().Show();
    return win::Renderable{r->window->Handle(), r, [r] { maintenance::OpenCleanupWindow(r->context); }};
  });
  win::RegisterRenderable("cleanup-vouchers", "数据清理窗口（清理凭证纪录页）", [] {
    auto r = std::make_shared<Rendered<maintenance::CleanupWindow>>();
    r->window = std::make_unique<maintenance::CleanupWindow>(r->context);
    // Turns to page 1 before checking 单选框5, so the button checked is on the page drawn.
    r->window->ShowPage(1);
    r->window->Get<forms::RadioButton>("单选框5")->SetChecked(true);
    r->window->Form().Show();
    return win::Renderable{r->window->Handle(), r, [r] { maintenance::OpenCleanupWindow(r->context); }};
  });
  win::RegisterRenderable("repair", "数据修复窗口", [] {
    auto r = std::make_shared<Rendered<maintenance::RepairWindow>>();
    r->window = std::make_unique<maintenance::RepairWindow>(r->context);
    r->window->Form().Show();
    return win::Renderable{r->window->Handle(), r, [r] { maintenance::OpenRepairWindow(r->context); }};
  });
  win::RegisterRenderable("manual-download", "说明书下载窗口", [] {
    auto r = std::make_shared<Rendered<maintenance::ManualDownloadWindow>>();
    // The only field set is the caption copied from the shared context.
    maintenance::ManualWindowValues values;
    values.mainCaption = r->context.mainCaption;
    // This window is built on the values alone, not on the maintenance context.
    r->window = std::make_unique<maintenance::ManualDownloadWindow>(values);
    r->window->Form().Show();
    // Help for a missing manual opens it modally; it waits for 下载更新 here,
    // where the program starts the download at once.
    return win::Renderable{r->window->Handle(), r, [values] { maintenance::RunManualDownloadWindow(values); }};
  });
}

}  // namespace yj::app
