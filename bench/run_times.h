// A console reporter that also gathers the real time of every benchmark, in
// milliseconds, under its name (arguments included): the median when
// repetitions give one, else the run's own time; names in the order first
// seen. Benchmarks that print a table of their own derive from it and read
// m_times and m_order in Finalize.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace yj::bench {

class TimeGatheringReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override;

 protected:
  std::map<std::string, double> m_times;  // name -> milliseconds
  std::vector<std::string> m_order;

 private:
  std::set<std::string> m_median;
};

// Prints, after the console output, a table of the benchmarks named
// "<work>/<lines>/<variant>": their times and each one's ratio to
// "Scan/<lines>/<variant>" of the same run.
class ScanRatioReporter : public TimeGatheringReporter {
 public:
  void Finalize() override;
};

}  // namespace yj::bench
