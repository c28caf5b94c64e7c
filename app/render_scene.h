// A catalogue entry that draws a module's window over the module's main
// window. Each rendering builds a fresh scene (the program folder, the main
// window and, when the entry names one, the window on top), lets the entry
// set it up and keeps the scene alive while the picture is taken.
//
//   RegisterScene<Rendered<StatisticsWindow>>("wage-statistics", "工资统计", [](auto& r) {
//     r.window = std::make_unique<StatisticsWindow>(*r.payroll);
//     return r.window->Form().Handle();
//   });
#pragma once

#include <memory>

#include "platform/win/render.h"
#include "platform/win/win_types.h"

namespace yj::app {

// The window type of a scene that shows the main window alone.
struct NoWindow {};

// Registers `name`: a rendering makes a Scene, `show(scene)` sets it up and
// answers the window to render.
template <class Scene, class Show>
void RegisterScene(const char* name, const char* description, Show show) {
  win::RegisterRenderable(name, description, [show] {
    auto scene = std::make_shared<Scene>();
    const win::Hwnd shown = show(*scene);
    return win::Renderable{shown, scene};
  });
}

}  // namespace yj::app
