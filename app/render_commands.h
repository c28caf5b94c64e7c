// The commands of a catalogue window that open windows of their own (an
// input box or a dialog behind a menu item), named where the catalogue builds
// the window, for tests that go over every window the program can open (the
// input battery, testing/input_battery_test.cpp). A rendering ignores them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace yj::app {

struct RenderCommand {
  std::string name;           // GBK, as the menu names it
  std::function<void()> run;  // runs it as the user's choice would
};

void AddRenderCommand(win::Hwnd window, std::string name, std::function<void()> run);
// The commands added for `window`, taken out of the list (the window's
// handle may name another window later).
std::vector<RenderCommand> TakeRenderCommands(win::Hwnd window);

}  // namespace yj::app
