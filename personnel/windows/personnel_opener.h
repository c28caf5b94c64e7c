// The personnel module's opener: fills the module's context from the login
// context and opens the roster window (one at a time; a second launch
// raises the open one).
#pragma once

#include "personnel/personnel_context.h"
#include "platform/win/win_types.h"
#include "shell/session/login_context.h"

namespace yj::personnel {

// The module values of a login: folders, organisation, passwords, the
// column list and print settings read from the personnel folder.
PersonnelContext MakePersonnelContext(const shell::LoginContext& login);

// Opens (or raises) the roster window, non-modal and without owner.
void OpenRosterWindow(const shell::LoginContext& login);

// The roster window open now, if any (for the module's other windows).
class RosterWindow;
RosterWindow* OpenedRosterWindow();
// Closes the open roster window (program exit, tests).
void CloseRosterWindow();

}  // namespace yj::personnel
