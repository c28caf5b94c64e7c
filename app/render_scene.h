// A catalogue entry that draws a module's window over the module's main
// window. Each rendering builds a fresh scene (the program folder, the main
// window and, when the entry names one, the window on top), lets the entry
// set it up and keeps the scene alive while the picture is taken.
//
//   RegisterScene<Rendered<StatisticsWindow>>("wage-statistics", "工资统计",
//       [](auto& r) {
//         r.window = std::make_unique<StatisticsWindow>(*r.payroll);
//         return r.window->Form().Handle();
//       },
//       [](auto& r) { r.payroll->StatisticsClicked(); });
//
// The last argument says how the program opens the window: the routine its
// button or launcher calls, run on the scene (win::Renderable::launch), or,
// as a text, why no routine of the program opens it
// (win::Renderable::noLauncher).
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/win/render.h"
#include "platform/win/win_types.h"

namespace yj::app {

// The window type of a scene that shows the main window alone.
struct NoWindow {};

// Registers `name`: a rendering makes a Scene, `show(scene)` sets it up and
// answers the window to render; `launch(scene)` opens the window as the
// program does, or `launch` is the text that says why nothing does.
template <class Scene, class Show, class Launch>
void RegisterScene(const char* name, const char* description, Show show, Launch launch) {
  win::RegisterRenderable(name, description, [show, launch] {
    auto scene = std::make_shared<Scene>();
    const win::Hwnd shown = show(*scene);
    if constexpr (std::is_convertible_v<Launch, const char*>) {
      return win::Renderable{shown, scene, {}, std::string(launch)};
    } else {
      return win::Renderable{shown, scene, [scene, launch] { launch(*scene); }};
    }
  });
}

}  // namespace yj::app
