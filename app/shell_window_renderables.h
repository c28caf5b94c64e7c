// The shell's own windows in the render catalogue (login, operators and
// permissions with their dialogs, accounting units, account-settings import,
// the wait popup; `yanji --render list` names them), on the program folder's
// data: a temporary program folder, seeded and set up as at first run, when
// the program folder holds none.
#pragma once

namespace yj::app {

void RegisterShellWindowRenderables();

}  // namespace yj::app
