// The report manager in the render catalogue.
#pragma once

namespace yj::app {

void RegisterReportWindowRenderables();

}  // namespace yj::app
