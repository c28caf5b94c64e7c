// The personnel module's part of the program's wiring: the roster window
// behind the main window's 人事管理. Called once at start-up.
#pragma once

namespace yj::personnel {

void InstallPersonnel();

}  // namespace yj::personnel
