// Connects the maintenance windows to the main window: the openers of the
// backup, transfer, clean-up and repair windows (shell::SetModuleOpener),
// the update hand-over of 检查并升级版本 and the manual download of a help
// page whose manual is missing (into `services`). Called once at start-up.
#pragma once

namespace yj::shell {
struct MainWindowServices;
}

namespace yj::maintenance {

void InstallMaintenance(shell::MainWindowServices& services);

}  // namespace yj::maintenance
