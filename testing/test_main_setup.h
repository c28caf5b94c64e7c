// What every test program's main() does before the tests run, beside its
// GoogleTest and Qt set-up (test_main.cpp, test_main_qt.cpp):
// - a runtime folder of its own: the program's single-instance lock and its
//   named events live in the user's runtime folder ($XDG_RUNTIME_DIR, else
//   one per user under the temporary folder), so test programs run side by
//   side (ctest -j) would otherwise take one another for a program already
//   running. Child processes it starts inherit it and share its events, as
//   the program's would. It goes when the program ends;
// - failure messages printed as UTF-8 (gbk_print.h).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "testing/gbk_print_failures.h"

namespace yj::testing {

class TestProgramSetup {
 public:
  TestProgramSetup() {
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / "yanji-test-XXXXXX").string();
    if (error) folder = "/tmp/yanji-test-XXXXXX";
    // mkdtemp makes the folder private (0700), as a runtime folder must be.
    if (::mkdtemp(folder.data()) != nullptr) {
      m_folder = folder;
      ::setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    PrintFailuresAsUtf8();
  }
  ~TestProgramSetup() {
    // Only the process that made it: a forked child ending must not take it
    // from its parent.
    std::error_code ignored;
    if (!m_folder.empty() && ::getpid() == m_owner) std::filesystem::remove_all(m_folder, ignored);
  }
  TestProgramSetup(const TestProgramSetup&) = delete;
  TestProgramSetup& operator=(const TestProgramSetup&) = delete;

 private:
  std::string m_folder;
  pid_t m_owner = ::getpid();
};

}  // namespace yj::testing
