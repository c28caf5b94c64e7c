// The maintenance windows in the render catalogue. See
// maintenance_renderables.h.
#include "app/maintenance_renderables.h"

#include <memory>
#include <random>
#include <string>

#include "maintenance/backup_window.h"
#include "maintenance/cleanup_window.h"
#include "maintenance/first_run.h"
#include "maintenance/manual_download_window.h"
#include "maintenance/pristine_tree.h"
#include "maintenance/repair_window.h"
#include "maintenance/transfer_window.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/fs/fs.h"
#include "platform/win/render.h"
#include "shell/main_window.h"
#include "shell/operator_tables.h"

namespace yj::app {

namespace {

// A program folder with the sample books for the time of one rendering.
struct MaintenanceFolder {
  std::string tempFolder;
  std::string previousFolder;
  shell::PasswordMaterial passwords = shell::BuildPasswordMaterial();

  MaintenanceFolder() {
    if (fs::FileExists(shell::OperatorDbPath()) && fs::FileExists(fs::InProgramFolder("hsk\\1001\\pz.edb"))) return;
    previousFolder = fs::ProgramFolder();
    tempFolder = fs::MakeTempFolder("yanji-maint");
    fs::SetProgramFolder(tempFolder);
    maintenance::SeedProgramFolder(passwords.DatabasePassword());
    std::mt19937 random(20261212);
    maintenance::RunFirstTimeSetup(passwords.DatabasePassword(), random);
  }
  ~MaintenanceFolder() {
    if (tempFolder.empty()) return;
    fs::SetProgramFolder(previousFolder);
    fs::DeleteFolder(tempFolder);
  }
  maintenance::MaintenanceContext Context() const {
    maintenance::MaintenanceContext context;
    context.passwords = passwords;
    context.mainCaption = std::string(shell::ProgramTitle) + std::string(shell::ProgramVersion);
    context.unitCode = "1001";
    return context;
  }
};

template <class Window>
struct Rendered {
  std::unique_ptr<MaintenanceFolder> folder = std::make_unique<MaintenanceFolder>();
  std::unique_ptr<Window> window;
  ~Rendered() { window.reset(); }
};

}  // namespace

void RegisterMaintenanceRenderables() {
  win::RegisterRenderable("backup", "数据备份与恢复窗口", [] {
    auto r = std::make_shared<Rendered<maintenance::BackupWindow>>();
    r->window = std::make_unique<maintenance::BackupWindow>(r->folder->Context());
    r->window->Grid().SetCell(3, 3, "√");
    r->window->Form().Show();
    return win::Renderable{r->window->Handle(), r};
  });
  win::RegisterRenderable("transfer", "数据转移窗口（导出页）", [] {
    auto r = std::make_shared<Rendered<maintenance::TransferWindow>>();
    r->window = std::make_unique<maintenance::TransferWindow>(r->folder->Context());
    r->window->Form().Show();
    return win::Renderable{r->window->Handle(), r};
  });
  win::RegisterRenderable("cleanup", "数据清理窗口（数据初始化页）", [] {
    auto r = std::make_shared<Rendered<maintenance::CleanupWindow>>();
    r->window = std::make_unique<maintenance::CleanupWindow>(r->folder->Context());
    r->window->Form().Show();
    return win::Renderable{r->window->Handle(), r};
  });
  win::RegisterRenderable("cleanup-vouchers", "数据清理窗口（清理凭证纪录页）", [] {
    auto r = std::make_shared<Rendered<maintenance::CleanupWindow>>();
    r->window = std::make_unique<maintenance::CleanupWindow>(r->folder->Context());
    r->window->ShowPage(1);
    r->window->ByRange().SetChecked(true);
    r->window->Form().Show();
    return win::Renderable{r->window->Handle(), r};
  });
  win::RegisterRenderable("repair", "数据修复窗口", [] {
    auto r = std::make_shared<Rendered<maintenance::RepairWindow>>();
    r->window = std::make_unique<maintenance::RepairWindow>(r->folder->Context());
    r->window->Form().Show();
    return win::Renderable{r->window->Handle(), r};
  });
  win::RegisterRenderable("manual-download", "说明书下载窗口", [] {
    auto r = std::make_shared<Rendered<maintenance::ManualDownloadWindow>>();
    maintenance::ManualWindowValues values;
    values.mainCaption = r->folder->Context().mainCaption;
    r->window = std::make_unique<maintenance::ManualDownloadWindow>(values);
    r->window->Form().Show();
    return win::Renderable{r->window->Handle(), r};
  });
}

}  // namespace yj::app
