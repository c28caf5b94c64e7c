// The reports module's part of the program's wiring: the report manager
// (报表管理) and the report designer (报表编辑) as accounting windows. Called
// once at start-up.
#pragma once

namespace yj::reports {

void InstallReports();

}  // namespace yj::reports
