// The travel module's windows in the render catalogue: "travel" (the claim
// window with a sample claim typed in), "travel-query" (the history window
// after a search) and "travel-report" (the first sheet of the printed form
// of the sample claim, in the print preview).
#pragma once

namespace yj::app {

void RegisterTravelRenderables();

}  // namespace yj::app
