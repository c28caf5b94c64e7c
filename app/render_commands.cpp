// The commands of catalogue windows (see render_commands.h).
#include "app/render_commands.h"

#include <algorithm>
#include <utility>

namespace yj::app {

namespace {

// One command together with the handle of the window it was added for. TakeRenderCommands matches
// on the handle alone, so several commands can share one window.
struct WindowCommand {
  win::Hwnd window;
  RenderCommand command;
};

std::vector<WindowCommand>& Commands() {
  static std::vector<WindowCommand> commands;
  return commands;
}

}  // namespace

void AddRenderCommand(win::Hwnd window, std::string name, std::function<void()> run) {
  Commands().push_back({window, {std::move(name), std::move(run)}});
}

std::vector<RenderCommand> TakeRenderCommands(win::Hwnd window) {
  std::vector<RenderCommand> taken;
  std::vector<WindowCommand>& all = Commands();
  for (WindowCommand& c : all) {
    if (c.window == window) taken.push_back(std::move(c.command));
  }
  // The erase runs only after the loop has moved every match out. This also drops the moved-from
  // entries, so a later call with a reused handle does not hand them out again.
  std::erase_if(all, [&](const WindowCommand& c) { return c.window == window; });
  return taken;
}

}  // namespace yj::app
