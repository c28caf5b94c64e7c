// The program: without arguments it starts the system (the tables' key
// derivation on a worker, the window system, the toolkit, the main window
// with its start-up duties and login, then the message loop until the main
// window closes). `yanji --render NAME FILE.png`
// renders a window offscreen to a PNG and `yanji --render list` lists the
// names; `yanji --until-login` times the start-up to the login window.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "app/renderables.h"
#include "app/startup.h"
#include "platform/text/gbk.h"
#include "platform/win/application.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "shell/session/password_material.h"
#include "shell/session/table_key_ahead.h"
#include "shell/windows/login_window.h"
#include "uikit/skin_message_box.h"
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
  const yj::text::GbkConversion file = yj::text::Utf8ToGbkReporting(argv[3]);
  if (!file.Converted()) {
    std::fprintf(stderr, "yanji: %s holds %s, which GBK cannot hold\n", argv[3],
                 yj::text::CharacterCodeName(file.missing).c_str());
    return 2;
  }
  const yj::win::RenderResult result = yj::win::RenderToPng(argv[2], file.text);
  if (!result) {
    std::fprintf(stderr, "yanji: %s\n", yj::text::GbkToUtf8(result.error()).c_str());
    return 1;
  }
  std::printf("%s: %d x %d\n", argv[3], result->width, result->height);
  return 0;
}

// `yanji --until-login`: starts as usual and ends, printing how long it
// took, as soon as the login window is on screen (bench/startup_bench).
void EndAtTheLoginWindow(std::chrono::steady_clock::time_point started) {
  yj::win::PostTask([started] {
    yj::shell::UnitLoginWindow* login = yj::shell::UnitLoginWindow::Current();
    if (login == nullptr || !yj::win::IsWindowVisible(login->Handle())) {
      EndAtTheLoginWindow(started);
      return;
    }
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    std::printf("login window after %.1f ms\n", elapsed.count());
    std::fflush(stdout);
    std::_Exit(0);
  });
}

int RunProgram(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  // The one slow derivation of the tables' key starts before anything else,
  // so that it runs beside the set-up of the window system, the toolkit and
  // the login window, whose first table waits for it in the key cache.
  const yj::shell::TableKeyAhead keyAhead =
      yj::shell::TableKeyAhead::Start(yj::shell::BuildPasswordMaterial().DatabasePassword());
  yj::win::Application app(argc, argv);
  // Offscreen no person answers: the script lets the windows show (their
  // loops run), and the posted check ends the program once the login window
  // is up, before the window's own first tasks.
  std::optional<yj::win::ModalScript> probe;
  if (argc >= 2 && std::strcmp(argv[1], "--until-login") == 0) {
    probe.emplace();
    for (int i = 0; i < 8; ++i) probe->Drive([](yj::win::Hwnd) {});
    EndAtTheLoginWindow(started);
  }
  yj::uikit::InitUiToolkit();
  yj::shell::MainWindowServices services = yj::app::ProgramServices();
  services.tableKeyAhead = keyAhead;
  yj::shell::MainWindow mainWindow(std::move(services));
  if (mainWindow.Start() != yj::shell::StartupResult::Running) {
    yj::uikit::WaitForSkinNotices();
    return 0;
  }
  const int code = yj::win::RunMessageLoop();
  yj::uikit::WaitForSkinNotices();  // a failure reported at the close stays readable
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--render") == 0) return RunRender(argc, argv);
  return RunProgram(argc, argv);
}
