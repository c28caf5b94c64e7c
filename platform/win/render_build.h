// Building a window of the render catalogue (render.h) without drawing it,
// for tests that drive every window of the catalogue (the input battery,
// testing/input_battery_test.cpp).
#pragma once

#include <string_view>

#include "platform/win/render.h"

namespace yj::win {

// Builds the named window as a rendering would; a null window when the name
// is not in the catalogue. The caller destroys the window.
Renderable BuildRenderable(std::string_view name);

}  // namespace yj::win
