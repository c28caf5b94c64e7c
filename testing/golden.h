// Golden files of the module tests: UTF-8 text under the test program's
// tests/data (YANJI_TEST_DATA, set for every module's test program), compared
// line by line with what the code produces (converted to UTF-8).
//
// Update mode: with YANJI_UPDATE_GOLDEN=1 in the environment, ExpectGolden
// rewrites each file from the output instead of comparing (and creates the
// files that are missing); read `git diff` of tests/data before committing
// it, since a changed golden file is a changed figure. Without it a missing
// file fails with its name and the way to write it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace yj::testing {

inline std::string DataPath(const std::string& name) { return std::string(YANJI_TEST_DATA) + "/" + name; }

inline std::string ReadData(const std::string& name) {
  std::ifstream in(DataPath(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// True when the environment asks for golden files to be rewritten.
inline bool UpdatingGoldenFiles() {
  const char* update = std::getenv("YANJI_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// Compares the whole file with `actual` (UTF-8), or rewrites it.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  if (UpdatingGoldenFiles()) {
    std::ofstream(DataPath(name), std::ios::binary) << actual;
    return;
  }
  if (!std::ifstream(DataPath(name)).good()) {
    ADD_FAILURE() << "no golden file " << DataPath(name) << " (write it with YANJI_UPDATE_GOLDEN=1)";
    return;
  }
  // The first differing lines are reported one by one, the rest counted, so
  // that a shifted file does not bury the first difference.
  constexpr int ShownDifferences = 10;
  const std::vector<std::string> want = Lines(ReadData(name)), got = Lines(actual);
  int differences = 0;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string& w = i < want.size() ? want[i] : "<none>";
    const std::string& g = i < got.size() ? got[i] : "<none>";
    if (w == g) continue;
    if (++differences <= ShownDifferences) {
      EXPECT_EQ(w, g) << name << " line " << i + 1;
    }
  }
  if (differences > ShownDifferences) {
    ADD_FAILURE() << name << ": " << differences - ShownDifferences << " more lines differ";
  }
}

}  // namespace yj::testing
