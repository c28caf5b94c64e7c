// The program's window system: one Application, made in main() before any
// window and kept until the program ends.
#pragma once

#include <memory>

namespace yj::win {

struct ApplicationOptions {
  // No screen: the offscreen platform (rendering, tests). With or without a
  // screen, there is no high-DPI scaling: one unit is one device pixel.
  bool headless = false;
};

// Fixes the C library's memory thresholds for a program that fills large
// tables again and again (a month of wages, a report): blocks below 32 MB
// come from the heap, and up to 64 MB of freed memory stays with the process
// for reuse. The library's own adaptive thresholds may hand a freed table
// back to the system and fetch new pages for the next one, each costing a
// page fault (about 12 microseconds on the virtual machines we run on).
// Called by Application; a benchmark without windows calls it itself.
// Without glibc it does nothing.
void KeepFreedMemoryForReuse();

class Application {
 public:
  Application(int& argc, char** argv, const ApplicationOptions& options = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::win
