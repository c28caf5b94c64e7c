// The personnel module's opener. See personnel_opener.h.
#include "personnel/personnel_opener.h"

#include <memory>

#include "personnel/roster_employees.h"
#include "personnel/roster_queries.h"
#include "personnel/roster_window.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/win/window.h"
#include "shell/window_sizing.h"

namespace yj::personnel {

namespace {

// The one roster window of the process, held in a function-local static so it exists from first
// use. OpenedRosterWindow drops it once its form has closed.
std::unique_ptr<RosterWindow>& Opened() {
  static std::unique_ptr<RosterWindow> window;
  return window;
}

}  // namespace

// The personnel folder falls back to rsk of the program folder when the login names none. It is
// set before the ini path, the roster path, the column table and the print settings, because all
// of them are read from or placed in that folder.
PersonnelContext MakePersonnelContext(const shell::LoginContext& login) {
  PersonnelContext context;
  context.programFolder = fs::ProgramFolder();
  context.personnelFolder = login.personnelFolder.empty() ? fs::InProgramFolder("rsk") : login.personnelFolder;
  context.organizationName = login.organizationName;
  context.databasePassword = login.passwords.DatabasePassword();
  context.settingsPassword = login.passwords.SettingsPassword();
  context.personnelIniPath = PersonnelIniPath(context.personnelFolder);
  context.rosterTablePath = RosterTablePath(context.personnelFolder);
  context.queryTablePath = RosterQueryTablePath(context.programFolder);
  context.columnTable = LoadRosterColumnTable(context.personnelFolder, context.databasePassword);
  context.printSettings = RosterPrintSettingsAtCreation(context.personnelFolder);
  return context;
}

// Returns the open window or null. A window whose form is no longer open is destroyed here first,
// so a closed window is never handed out and the next OpenRosterWindow builds a fresh one.
RosterWindow* OpenedRosterWindow() {
  auto& window = Opened();
  if (window && !window->Form().IsOpen()) window.reset();
  return window.get();
}

void CloseRosterWindow() { Opened().reset(); }

// While a window is open, a second call brings it to the front instead of making another, so the
// static never holds two windows.
void OpenRosterWindow(const shell::LoginContext& login) {
  if (RosterWindow* open = OpenedRosterWindow()) {
    win::SetForegroundWindow(open->Handle());
    return;
  }
  auto& window = Opened();
  window = std::make_unique<RosterWindow>(MakePersonnelContext(login));
  window->Form().Show();
  shell::ToggleMaximizeToWorkArea(window->Handle());
}

}  // namespace yj::personnel
