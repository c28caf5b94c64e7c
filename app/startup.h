// The program's wiring of the main window: the real start-up services
// (first-run setup, automatic backups, the manual viewer, the login window)
// and the main window's entry in the render catalogue.
#pragma once

#include "shell/windows/main_window.h"

namespace yj::app {

// The services of the running program.
shell::MainWindowServices ProgramServices();
// `yanji --render main`: the main window after a login as the default
// operator, on the program folder's data (a temporary program folder seeded
// and set up first when the program folder holds none).
void RegisterMainWindowRenderable();

}  // namespace yj::app
