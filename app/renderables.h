// The catalogue of renderable windows of the whole program.
#pragma once

namespace yj::app {

void RegisterAllRenderables();

}  // namespace yj::app
