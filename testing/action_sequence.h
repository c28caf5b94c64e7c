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
#include <vector>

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
class SequenceTrace {
 public:
  explicit SequenceTrace(SequenceRun run) : m_run(run) {}
  void Step(int index, const std::string& what) {
    m_lines.push_back(std::to_string(index) + ": " + what);
    if (m_lines.size() > 40) m_lines.erase(m_lines.begin());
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
  SequenceRun m_run;
  std::vector<std::string> m_lines;
};

}  // namespace yj::testing
