// The main() of test programs that need Qt: a headless QApplication (the
// offscreen platform, no high-DPI scaling, device pixel ratio 1, so rendered
// images are pixel-exact and the same on every machine; window-system timers
// on the manual clock), a runtime folder of its own and failures printed as
// UTF-8 (test_main_setup.h), then GoogleTest. Built twice: with
// YANJI_TEST_WIDGETS for the tests of windows and controls (a QApplication),
// without it for the tests of rules that lay pages out and need fonts but no
// widgets (a QGuiApplication, so the program needs no Qt Widgets library).
#include <gtest/gtest.h>

#ifdef YANJI_TEST_WIDGETS
#include <QApplication>

#include "platform/win/qt_translations.h"
#else
#include <QGuiApplication>
#endif

#include <cstdlib>

#include "testing/test_main_setup.h"

int main(int argc, char** argv) {
  // Headless unless a developer asks otherwise in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Timers of the window system run on a manual clock that tests move on;
  // no test sleeps.
  setenv("YANJI_MANUAL_CLOCK", "1", 0);
  // One logical pixel is one device pixel.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("QT_SCALE_FACTOR", "1", 1);
  unsetenv("QT_SCREEN_SCALE_FACTORS");
  unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::Round);

  ::testing::InitGoogleTest(&argc, argv);
  // Before the application: its runtime folder is the program's own.
  const yj::testing::TestProgramSetup setup;
#ifdef YANJI_TEST_WIDGETS
  QApplication app(argc, argv);
  QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
  QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
  QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
  QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
  QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
  // As the program does: the dialogs Qt builds speak Chinese.
  yj::win::InstallQtChineseTranslations();
#else
  QGuiApplication app(argc, argv);
#endif
  return RUN_ALL_TESTS();
}
