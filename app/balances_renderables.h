// The opening-balance and carry-forward windows in the render catalogue,
// drawn on the sample books of unit 1001 (a seeded temporary program folder
// when the program folder holds none).
#pragma once

namespace yj::app {

void RegisterBalancesRenderables();

}  // namespace yj::app
