// The QApplication of the program.
#include "platform/win/application.h"

#include <QtWidgets/QApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/draw/qt_bridge.h"
#include "platform/win/qt_translations.h"
#include "platform/win/qt_window.h"

namespace yj::win {

struct Application::Impl {
  std::unique_ptr<QApplication> app;
};

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

Application::Application(int& argc, char** argv, const ApplicationOptions& options) : m_impl(std::make_unique<Impl>()) {
  KeepFreedMemoryForReuse();
  if (options.headless) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Without a session's runtime folder (a plain console, CI), use a private
  // one under /tmp, the same the named events fall back to.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); !runtime || !*runtime) {
    const std::string folder = "/tmp/yanji-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && !(st.st_mode & 077)) {
      setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
  }
  // One unit is one device pixel on every screen: the skinned windows' figures
  // (5-pixel frames, 70 x 24 buttons, 12-pixel fonts) are pixel figures.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("QT_SCALE_FACTOR", "1", 1);
  unsetenv("QT_SCREEN_SCALE_FACTORS");
  unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
  m_impl->app = std::make_unique<QApplication>(argc, argv);
  QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
  QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
  QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
  // The dialogs Qt builds (file, print, font, colour) speak Chinese as the
  // program does; without the catalogue they keep Qt's English.
  InstallQtChineseTranslations();
  EnsureWindowSystem();
}

Application::~Application() = default;

}  // namespace yj::win
