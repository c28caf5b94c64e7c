// The program's wiring: once start-up has made its services, every window
// the main window opens has its opener (an installed module that forgot one
// would answer the operator with the not-available notice), and the main
// window has every service another module gives it.
#include "app/startup.h"

#include <gtest/gtest.h>

#include "shell/windows/launchers.h"
#include "testing/temp_program_folder.h"

namespace yj::app {
namespace {

TEST(StartupTest, EveryWindowOfTheMainWindowHasItsOpener) {
  yj::testing::TempProgramFolder program;
  const shell::MainWindowServices services = ProgramServices();
  for (shell::AccountingWindow window : shell::AccountingWindows) {
    SCOPED_TRACE(static_cast<int>(window));
    EXPECT_TRUE(shell::HasAccountingWindowOpener(window));
  }
  for (shell::ModuleWindow module : shell::ModuleWindows) {
    SCOPED_TRACE(static_cast<int>(module));
    EXPECT_TRUE(shell::HasModuleOpener(module));
  }
  EXPECT_TRUE(services.runLogin);
  EXPECT_TRUE(services.needsFirstRun);
  EXPECT_TRUE(services.runFirstRun);
  EXPECT_TRUE(services.startupBackupCheck);
  EXPECT_TRUE(services.shutdownBackup);
  EXPECT_TRUE(services.openWithViewer);
  EXPECT_TRUE(services.requestUpdate);
  EXPECT_TRUE(services.downloadManual);
}

}  // namespace
}  // namespace yj::app
