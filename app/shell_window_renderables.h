// `yanji --render login | permissions | units`: the shell's login,
// operators-and-permissions and accounting-units windows on the program
// folder's data (a temporary program folder, seeded and set up as at first
// run, when the program folder holds none).
#pragma once

namespace yj::app {

void RegisterShellWindowRenderables();

}  // namespace yj::app
