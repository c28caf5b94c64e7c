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
