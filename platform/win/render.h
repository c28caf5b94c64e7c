// Rendering windows to pictures, and the catalogue of renderable windows.
//
// Any window, skinned or plain, renders offscreen to an ARGB picture (its
// client area with every child). The catalogue names windows that can be
// built on the program folder's data for a look by eye: `yanji --render NAME
// FILE.png` builds one, renders it and saves the PNG; `yanji --render list`
// prints the names. Each library adds its windows in its own
// Register...Renderables() routine, which the program calls at start (static
// registration would be dropped by the linker from static libraries).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/result.h"
#include "platform/win/win_types.h"

namespace yj::draw {
class Bitmap;
}

namespace yj::win {

// The window as it shows now (shown offscreen first if it is hidden).
draw::Bitmap RenderWindow(Hwnd hwnd);

struct Renderable {
  Renderable() = default;
  Renderable(Hwnd w, std::shared_ptr<void> alive, std::function<void()> opens = {}, std::string none = {})
      : window(w), keepAlive(std::move(alive)), launch(std::move(opens)), noLauncher(std::move(none)) {}

  Hwnd window{};                     // the window to render
  std::shared_ptr<void> keepAlive;   // whatever must live while it renders
  // How the program opens the window: the routine its menu, button or
  // launcher calls (modal or not), on the same data. Tests open the window
  // through it and check that every window it shows takes input while it is
  // open (a window left greyed beside a modal one cannot be used). A
  // rendering ignores it.
  std::function<void()> launch;
  // Why `launch` is empty: the program has no routine that opens this window
  // (a demo of the toolkit) or it is only part of another window's launch
  // (GBK or ASCII, for the test's message).
  std::string noLauncher;
};
using RenderFactory = std::function<Renderable()>;

// Names are ASCII ("forms-demo"); a second registration of a name replaces
// the first.
void RegisterRenderable(std::string name, std::string description, RenderFactory factory);
struct RenderableEntry {
  std::string name;
  std::string description;  // GBK
};
// Sorted by name.
std::vector<RenderableEntry> RenderableWindows();

// The size of the picture a window was rendered to, or why it was not
// written (GBK).
struct PictureSize {
  int width = 0;
  int height = 0;
};
using RenderResult = Result<PictureSize>;
// Builds the named window, renders it, writes the PNG (a program text path)
// and destroys the window.
RenderResult RenderToPng(std::string_view name, std::string_view pngPath);

}  // namespace yj::win
