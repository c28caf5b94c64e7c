// The documents window in the render catalogue: "documents-window" (a
// 收货款 filled in and issued on unit 1001's sample books).
#pragma once

namespace yj::app {

void RegisterDocumentsRenderables();

}  // namespace yj::app
