// The program: without arguments it starts the system (the window system,
// the toolkit, the main window with its start-up duties and login, then the
// message loop until the main window closes). `yanji --render NAME FILE.png`
// renders a window offscreen to a PNG and `yanji --render list` lists the
// names.
#include <cstdio>
#include <cstring>

#include "app/renderables.h"
#include "app/startup.h"
#include "platform/text/gbk.h"
#include "platform/win/application.h"
#include "platform/win/message_loop.h"
#include "platform/win/render.h"
#include "uikit/toolkit.h"

namespace {

int RunRender(int argc, char** argv) {
  yj::win::Application app(argc, argv, {.headless = true});
  yj::app::RegisterAllRenderables();
  if (argc >= 3 && std::strcmp(argv[2], "list") == 0) {
    for (const auto& entry : yj::win::RenderableWindows()) {
      std::printf("%-24s %s\n", entry.name.c_str(), yj::text::GbkToUtf8(entry.description).c_str());
    }
    return 0;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: yanji --render NAME FILE.png | yanji --render list\n");
    return 2;
  }
  // Command-line paths are native (UTF-8); program texts are GBK.
  const yj::win::RenderResult result = yj::win::RenderToPng(argv[2], yj::text::Utf8ToGbk(argv[3]));
  if (!result.ok) {
    std::fprintf(stderr, "yanji: %s\n", yj::text::GbkToUtf8(result.error).c_str());
    return 1;
  }
  std::printf("%s: %d x %d\n", argv[3], result.width, result.height);
  return 0;
}

int RunProgram(int argc, char** argv) {
  yj::win::Application app(argc, argv);
  yj::uikit::InitUiToolkit();
  yj::shell::MainWindow mainWindow(yj::app::ProgramServices());
  if (mainWindow.Start() != yj::shell::StartupResult::Running) return 0;
  return yj::win::RunMessageLoop();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--render") == 0) return RunRender(argc, argv);
  return RunProgram(argc, argv);
}
