// Test support for random action sequences through a window: the seeds and
// the number of steps a run takes, and the trace a failing step prints so
// that it replays.
//
// In CI each sequence test runs its fixed seeds for a few hundred steps.
// YANJI_SEQUENCE_STEPS=N runs every seed for N steps (a longer run);
// YANJI_SEQUENCE_SEED=S runs seed S alone (a replay of a printed failure).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/text/gbk.h"

namespace yj::personnel::testing {

struct SequenceRun {
  std::vector<std::uint32_t> seeds;
  int steps = 0;
};

inline SequenceRun SequenceRunFromEnvironment(std::vector<std::uint32_t> seeds, int steps) {
  if (const char* longer = std::getenv("YANJI_SEQUENCE_STEPS"); longer && std::atoi(longer) > 0)
    steps = std::atoi(longer);
  if (const char* one = std::getenv("YANJI_SEQUENCE_SEED"); one && *one)
    seeds = {static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10))};
  return {std::move(seeds), steps};
}

// The random choices of one sequence and the actions taken so far, printed
// with the seed and the step when a check fails.
class Sequence {
 public:
  explicit Sequence(std::uint32_t seed) : m_seed(seed), m_random(seed) {}
  std::uint32_t Seed() const { return m_seed; }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
  bool OneIn(int n) { return Below(n) == 0; }
  template <typename T>
  const T& Pick(const std::vector<T>& choices) {
    return choices[static_cast<std::size_t>(Below(static_cast<int>(choices.size())))];
  }
  // `action` in GBK, as the window's texts are.
  void Note(int step, const std::string& action) {
    m_step = step;
    m_log.push_back(std::to_string(step) + ": " + text::GbkToUtf8(action));
  }
  // "seed 7, step 41 (YANJI_SEQUENCE_SEED=7 replays it); the last actions: ...".
  std::string Trace() const {
    std::string out = "seed " + std::to_string(m_seed) + ", step " + std::to_string(m_step) +
                      " (YANJI_SEQUENCE_SEED=" + std::to_string(m_seed) + " replays it); the last actions:";
    for (std::size_t i = m_log.size() > 25 ? m_log.size() - 25 : 0; i < m_log.size(); ++i) out += "\n  " + m_log[i];
    return out;
  }

 private:
  std::uint32_t m_seed;
  std::mt19937 m_random;
  std::vector<std::string> m_log;
  int m_step = 0;
};

}  // namespace yj::personnel::testing
