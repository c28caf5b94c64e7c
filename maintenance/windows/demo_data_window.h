// The demo-data generator's window: a captionless 200 x 38 window that shows
// while the generator runs and is gone when it returns. The generation runs
// in full before the call returns; a failure comes back in the result (never
// ends the program).
#pragma once

#include <random>
#include <string>

#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// Runs GenerateDemoData in `mode` (5: personnel only; 21: everything).
shell::Outcome OpenDemoDataWindow(const shell::PasswordEntry& databasePassword, int mode, std::mt19937& random);

}  // namespace yj::maintenance
