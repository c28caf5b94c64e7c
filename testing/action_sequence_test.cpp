// The shared sequence runner's trace of a death: a step that kills the
// process (an abort, a segmentation fault) prints the test, the seed, the
// step it died in, the last steps and the replay line before the process
// dies, through every loop that keeps a SequenceTrace (RunSequences, and a
// test's own loop such as the roster's).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "testing/action_sequence.h"

namespace yj::testing {
namespace {

void Die(int signal) {
  if (signal == SIGABRT) std::abort();
  std::raise(signal);
}

TEST(SequenceCrashTraceDeathTest, AStepThatKillsTheProcessPrintsItsSeedStepAndReplayLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string printed =
      "SequenceCrashTraceDeathTest\\.AStepThatKillsTheProcessPrintsItsSeedStepAndReplayLine, seed 7, step 3\n"
      "seed 7, last steps:\n  1: step 1\n  2: step 2\nreplay: YANJI_SEQUENCE_SEED=7 YANJI_SEQUENCE_STEPS=5";
  for (int signal : {SIGABRT, SIGSEGV}) {
    SCOPED_TRACE(signal);
    // Through the runner.
    EXPECT_DEATH(RunSequences(
                     {{7, 5}}, [] {},
                     [signal, n = 0](SequencePicker&) mutable {
                       if (++n == 3) Die(signal);
                       return "step " + std::to_string(n);
                     }),
                 printed);
    // Through a loop of the test's own over the trace.
    EXPECT_DEATH(
        {
          SequenceTrace trace({7, 5});
          for (int step = 1; step <= 5; ++step) {
            if (step == 3) Die(signal);
            trace.Step(step, "step " + std::to_string(step));
          }
        },
        printed);
  }
}

}  // namespace
}  // namespace yj::testing
