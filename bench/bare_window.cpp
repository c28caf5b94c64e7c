// The reference of bench/startup_bench: a bare Qt window, started and shown
// the way the program shows its login window, then ended at once. Its start-up
// time is what any Qt program pays before its first window is on screen.
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  QApplication app(argc, argv);
  QWidget window;
  window.resize(492, 300);
  window.setWindowTitle("bare");
  window.show();
  QApplication::processEvents();
  const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
  std::printf("window after %.1f ms\n", elapsed.count());
  return 0;
}
