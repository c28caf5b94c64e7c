// The main() of every test program: GoogleTest with headless Qt, a runtime
// folder of its own and failures printed as UTF-8 (test_main_setup.h).
#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/test_main_setup.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  const yj::testing::TestProgramSetup setup;
  return RUN_ALL_TESTS();
}
