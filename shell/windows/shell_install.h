// The shell's part of the program's wiring: the openers of its own module
// window behind the main window's 单位权限 (the operators and permissions
// window). Called once at start-up.
#pragma once

namespace yj::shell {

void InstallShell();

}  // namespace yj::shell
