// The personnel module's opener. See personnel_opener.h.
#include "personnel/windows/personnel_opener.h"

#include <memory>

#include "personnel/roster_employees.h"
#include "personnel/roster_queries.h"
#include "personnel/windows/roster_window.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/win/window.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_sizing.h"
#include "shell/books/book_tables.h"

namespace yj::personnel {

namespace {

// The window lives until a later launch finds it closed (or CloseRosterWindow);
// one still open when the program ends is left to the end of the process, after
// the window system is gone, rather than destroyed by a static destructor.
RosterWindow*& Opened() {
  static RosterWindow* window = nullptr;
  return window;
}

}  // namespace

PersonnelContext MakePersonnelContext(const shell::LoginContext& login) {
  PersonnelContext context;
  context.programFolder = fs::ProgramFolder();
  context.personnelFolder = login.personnelFolder.empty() ? shell::ProgramFolderPath(shell::PersonnelFolderName) : login.personnelFolder;
  context.organizationName = login.organizationName;
  context.databasePassword = login.passwords.DatabasePassword();
  context.settingsPassword = login.passwords.SettingsPassword();
  context.session = shell::SessionOperatorOf(login);
  context.personnelIniPath = PersonnelIniPath(context.personnelFolder);
  context.rosterTablePath = RosterTablePath(context.personnelFolder);
  context.queryTablePath = RosterQueryTablePath(context.programFolder);
  context.columnTable = LoadRosterColumnTable(context.personnelFolder, context.databasePassword);
  context.printSettings = RosterPrintSettingsAtCreation(context.personnelFolder);
  return context;
}

RosterWindow* OpenedRosterWindow() {
  RosterWindow*& window = Opened();
  if (window && !window->Form().IsOpen()) CloseRosterWindow();
  return window;
}

void CloseRosterWindow() {
  delete Opened();
  Opened() = nullptr;
}

void OpenRosterWindow(const shell::LoginContext& login) {
  if (RosterWindow* open = OpenedRosterWindow()) {
    shell::BringWindowToFront(open->Handle());
    return;
  }
  RosterWindow*& window = Opened();
  window = new RosterWindow(MakePersonnelContext(login));
  window->Form().Show();
  shell::ToggleMaximizeToWorkArea(window->Handle());
}

}  // namespace yj::personnel
