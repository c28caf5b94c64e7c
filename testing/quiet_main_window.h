// The services of a main window made by a test: nothing runs at its start
// or close that the test did not keep (no first-run setup, no automatic
// backups), its close does not end the test's message loop, and its
// single-instance event is the test process's own, so that test programs run
// side by side (and beside a running program) without meeting.
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>

#include "shell/session/program_identity.h"
#include "shell/windows/main_window.h"

namespace yj::testing {

// What a quiet main window still runs of the program's own start and close.
struct KeptAtStart {
  bool firstRun = false;        // needsFirstRun and runFirstRun
  bool startupBackup = false;   // startupBackupCheck
  bool shutdownBackup = false;  // shutdownBackup
};

// The single-instance event of the test run `run` in this process.
inline std::string TestInstanceName(std::string_view run) {
  return std::string(shell::ProgramTitle) + "-" + std::string(run) + "-" + std::to_string(::getpid());
}

// `services` (the program's own, or a test's) made quiet as said above;
// what `keep` names stays as given.
inline shell::MainWindowServices QuietMainWindowServices(shell::MainWindowServices services, std::string_view run,
                                                         KeptAtStart keep = {}) {
  if (!keep.firstRun) {
    services.needsFirstRun = {};
    services.runFirstRun = {};
  }
  if (!keep.startupBackup) services.startupBackupCheck = {};
  if (!keep.shutdownBackup) services.shutdownBackup = {};
  services.quitOnDestroy = false;
  services.instanceName = TestInstanceName(run);
  return services;
}

}  // namespace yj::testing
