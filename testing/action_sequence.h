// Random action sequences over a record window: the runs a test makes (its
// fixed seeds, a few hundred steps each), a generator whose picks are the
// same on every machine, and the trace of the steps taken, printed with a
// failure so that the run replays.
//
// In CI each seed runs the test's own number of steps. YANJI_SEQUENCE_STEPS=N
// runs N steps a seed instead (a longer run), YANJI_SEQUENCE_SEED=S runs seed
// S alone (the replay of a failure).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/modal_seam.h"
#include "testing/crash_trace.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::testing {

struct SequenceRun {
  std::uint32_t seed = 0;
  int steps = 0;
};

inline std::vector<SequenceRun> SequenceRuns(std::initializer_list<std::uint32_t> seeds, int steps) {
  if (const char* n = std::getenv("YANJI_SEQUENCE_STEPS"); n != nullptr && std::atoi(n) > 0) steps = std::atoi(n);
  if (const char* s = std::getenv("YANJI_SEQUENCE_SEED"); s != nullptr && *s != '\0')
    return {{static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10)), steps}};
  std::vector<SequenceRun> runs;
  for (std::uint32_t seed : seeds) runs.push_back({seed, steps});
  return runs;
}

// A small generator (xorshift32) whose sequence no library changes.
class SequencePicker {
 public:
  explicit SequencePicker(std::uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
  // 0 .. n-1.
  int Pick(int n) {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return n <= 0 ? 0 : static_cast<int>(m_state % static_cast<std::uint32_t>(n));
  }
  bool OneIn(int n) { return Pick(n) == 0; }
  template <class T>
  const T& Of(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Pick(static_cast<int>(items.size())))];
  }

 private:
  std::uint32_t m_state;
};

// The steps taken so far, one line each; Text() ends with the replay line.
// While it lives, a death of the process (a fatal signal: CrashTrace)
// prints the test, the seed, the step it died in and Text().
class SequenceTrace {
 public:
  explicit SequenceTrace(SequenceRun run) : m_run(run) { Running(1); }
  void Step(int index, const std::string& what) {
    m_lines.push_back(std::to_string(index) + ": " + what);
    if (m_lines.size() > 40) m_lines.erase(m_lines.begin());
    Running(index + 1);
  }
  // The last steps and how to replay them (UTF-8 text for the failure).
  std::string Text() const {
    std::string out = "seed " + std::to_string(m_run.seed) + ", last steps:\n";
    for (const std::string& line : m_lines) out += "  " + line + "\n";
    out += "replay: YANJI_SEQUENCE_SEED=" + std::to_string(m_run.seed) +
           " YANJI_SEQUENCE_STEPS=" + std::to_string(m_run.steps);
    return out;
  }

 private:
  // What a death during step `index` prints.
  void Running(int index) const {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    CrashTrace::Set((test ? std::string(test->test_suite_name()) + "." + test->name() + ", " : std::string()) +
                    "seed " + std::to_string(m_run.seed) + ", step " + std::to_string(index) + "\n" + Text());
  }

  SequenceRun m_run;
  std::vector<std::string> m_lines;
  CrashTrace m_crash;
};

// The texts a step asked, in order.
inline std::vector<std::string> AskedTexts(const win::ModalScript& script) {
  std::vector<std::string> out;
  for (const auto& q : script.Asked()) out.push_back(q.question.text);
  return out;
}

inline bool WasAsked(const std::vector<std::string>& asked, std::string_view text) {
  for (const std::string& a : asked)
    if (a == text) return true;
  return false;
}

// One step seen from the typed work: whether something typed was unsaved
// before it, whether the step may drop typed work (a choice that replaces
// what is shown, the close), whether it asked the drop question, whether
// it closed the window, whether typed work is still unsaved after it and
// whether the window still shows what was typed.
struct TypedWorkStep {
  bool dirtyBefore = false;
  bool mayDrop = false;
  bool asked = false;
  bool closed = false;
  bool dirtyAfter = false;
  bool shownKept = false;
};

// What the step broke of the rule "typed work is never dropped unasked, 否
// keeps it, and nothing is asked over nothing": "" when nothing.
inline std::string TypedWorkFault(const TypedWorkStep& s) {
  if (s.asked && !s.dirtyBefore) return "a question with nothing typed";
  if (s.asked && !s.mayDrop) return "the question on a step that drops nothing";
  if (s.dirtyBefore && !s.asked && s.closed) return "closed over typed work without the question";
  if (s.dirtyBefore && !s.asked && s.mayDrop && !s.shownKept) return "typed work went without the question";
  if (s.asked && s.dirtyAfter && !s.shownKept) return "the answer 否 kept less than was typed";
  return {};
}

// One step held to that rule. `unsaved()` and `shown()` read the window
// (typed work not saved; what it shows that a person types); `step(asked,
// mayDrop)` runs the step, fills in what it asked and whether it may drop
// typed work, and answers what it did, ending ", reopen" when it closed the
// window (and opened it again). Answers what the step did.
template <class Unsaved, class Shown, class Step>
std::string TypedWorkCheckedStep(Unsaved unsaved, Shown shown, Step step) {
  const bool dirtyBefore = unsaved();
  const auto shownBefore = shown();
  std::vector<std::string> asked;
  bool mayDrop = false;
  const std::string what = step(asked, mayDrop);
  const bool closed = what.ends_with(", reopen");
  const std::string fault = TypedWorkFault(
      {dirtyBefore, mayDrop, WasAsked(asked, uikit::DropEditsQuestion), closed, unsaved(), shown() == shownBefore});
  EXPECT_TRUE(fault.empty()) << what << ": " << fault;
  return what;
}

// Runs the sequences: `start()` before each run, then `step(pick)` (what it
// did, for the trace) for each of its steps; the first step after which the
// test has failed adds the trace (seed, last steps, the replay line) and
// ends the runs.
template <class Start, class Step>
void RunSequences(const std::vector<SequenceRun>& runs, Start start, Step step) {
  for (const SequenceRun& run : runs) {
    SequencePicker pick(run.seed);
    SequenceTrace trace(run);
    start();
    for (int index = 1; index <= run.steps; ++index) {
      trace.Step(index, step(pick));
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << trace.Text();
        return;
      }
    }
  }
}

}  // namespace yj::testing
