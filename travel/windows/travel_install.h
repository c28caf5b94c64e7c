// The travel module's part of the program's wiring: its printed form in the
// shell's registry and the travel window behind the main window's 差旅专管.
// Called once at start-up.
#pragma once

namespace yj::travel {

void InstallTravel();

}  // namespace yj::travel
