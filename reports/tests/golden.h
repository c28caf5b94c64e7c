// Golden files of the report tests: UTF-8 text under tests/data, compared
// line by line with what the code produces (converted to UTF-8). With
// YANJI_UPDATE_GOLDEN=1 in the environment the files are rewritten from the
// output instead (then read the diff before committing it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace yj::reports::testing_support {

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

// Compares the whole file with `actual` (UTF-8), or rewrites it.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  if (const char* update = std::getenv("YANJI_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(DataPath(name), std::ios::binary) << actual;
    return;
  }
  const std::vector<std::string> want = Lines(ReadData(name)), got = Lines(actual);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    EXPECT_EQ(i < want.size() ? want[i] : "<none>", i < got.size() ? got[i] : "<none>")
        << name << " line " << i + 1;
  }
}

}  // namespace yj::reports::testing_support
