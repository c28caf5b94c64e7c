// A console reporter that also gathers the real time of every benchmark
// named "<work>/<variant>" and, at the end, prints one Markdown table of the
// times side by side with their ratios: store / SQLite, enciphered store /
// SQLite, enciphered / plain store, and store / plain file read where a plain
// read was measured. With --benchmark_repetitions the median is used. The
// output is ASCII (narrow literals here are GBK).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace yj::bench {

// The variant names the table knows.
inline constexpr const char* StoreVariant = "store";
inline constexpr const char* CipherVariant = "store_enciphered";
inline constexpr const char* SqliteVariant = "sqlite";
inline constexpr const char* PlainReadVariant = "plain_read";
inline constexpr const char* CipherReadVariant = "plain_read_enciphered";

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override;
  void Finalize() override;

 private:
  // work -> variant -> milliseconds
  std::map<std::string, std::map<std::string, double>> m_times;
  std::vector<std::string> m_order;
  std::set<std::string> m_fromMedian;
};

}  // namespace yj::bench
