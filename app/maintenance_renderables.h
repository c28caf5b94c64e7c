// The maintenance windows in the render catalogue: backup, transfer,
// cleanup, repair, manual-download.
#pragma once

namespace yj::app {

void RegisterMaintenanceRenderables();

}  // namespace yj::app
