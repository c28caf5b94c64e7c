// The commands of catalogue windows (see render_commands.h).
#include "app/render_commands.h"

#include <algorithm>
#include <utility>

namespace yj::app {

namespace {

struct WindowCommand {
  win::Hwnd window;
  RenderCommand command;
};

std::vector<WindowCommand>& Commands() {
  static std::vector<WindowCommand> commands;
  return commands;
}

std::vector<std::pair<win::Hwnd, std::function<void()>>>& Launchers() {
  static std::vector<std::pair<win::Hwnd, std::function<void()>>> launchers;
  return launchers;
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
  std::erase_if(all, [&](const WindowCommand& c) { return c.window == window; });
  return taken;
}

void SetRenderLauncher(win::Hwnd window, std::function<void()> open) {
  std::erase_if(Launchers(), [&](const auto& l) { return l.first == window; });
  Launchers().emplace_back(window, std::move(open));
}

std::function<void()> TakeRenderLauncher(win::Hwnd window) {
  std::function<void()> taken;
  for (auto& [hwnd, open] : Launchers())
    if (hwnd == window) taken = std::move(open);
  std::erase_if(Launchers(), [&](const auto& l) { return l.first == window; });
  return taken;
}

}  // namespace yj::app
