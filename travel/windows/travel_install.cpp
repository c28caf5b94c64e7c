// The travel module's start-up duties. See travel_install.h.
#include "travel/windows/travel_install.h"

#include "shell/windows/launchers.h"
#include "travel/travel_context.h"
#include "travel/travel_report.h"
#include "travel/windows/travel_window.h"

namespace yj::travel {

void InstallTravel() {
  RegisterTravelReportTemplate();
  // Each open builds the travel context afresh from the shell's login context, so the window sees
  // the current login; the window handle passed in goes unused.
  shell::SetModuleOpener(shell::ModuleWindow::Travel,
                         [](shell::LoginContext& context, win::Hwnd) { OpenTravelWindow(TravelContextFrom(context)); });
}

}  // namespace yj::travel
