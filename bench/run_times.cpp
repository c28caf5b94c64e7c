// See run_times.h.
#include "bench/run_times.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace yj::bench {

// Collects each run's time before passing the batch on to the console output. Errored runs are
// dropped, and aggregates other than the median are dropped. With repetitions, the plain runs of a
// name are written first and each overwrites the last; then the median overwrites them all.
void TimeGatheringReporter::ReportRuns(const std::vector<Run>& reports) {
  for (const Run& run : reports) {
    if (run.error_occurred) continue;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    const std::string& name = run.run_name.function_name;
    // Once a name has a median, later plain runs of that name no longer overwrite it.
    if (!median && m_median.contains(name)) continue;
    if (median) m_median.insert(name);
    // Converts the time from the run's own unit into milliseconds. For example, 2500 in
    // microseconds gives 2500 * 1e3 / 1e6 = 2.5 ms, and 2.5 in milliseconds stays 2.5.
    m_times[name] = run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    // A linear search keeps each name once, in the order it was first seen.
    if (std::find(m_order.begin(), m_order.end(), name) == m_order.end()) m_order.push_back(name);
  }
  ConsoleReporter::ReportRuns(reports);
}

void ScanRatioReporter::Finalize() {
  std::ostream& out = GetOutputStream();
  out << "\n| work | lines | variant | ms | / Scan |\n|---|---:|---|---:|---:|\n";
  for (const std::string& name : m_order) {
    // Names without two separate slashes are left out. For "Fetch/1000/gbk", a is 5 and b is 10,
    // which gives the work "Fetch", lines "1000" and variant "gbk", compared against
    // "Scan/1000/gbk".
    const auto a = name.find('/'), b = name.rfind('/');
    if (a == std::string::npos || a == b) continue;
    const std::string work = name.substr(0, a), lines = name.substr(a + 1, b - a - 1), variant = name.substr(b + 1);
    const auto scan = m_times.find("Scan/" + lines + "/" + variant);
    // The ratio stays empty when no matching Scan time exists or that time is zero.
    char ratio[32] = "";
    if (scan != m_times.end() && scan->second > 0) std::snprintf(ratio, sizeof ratio, "%.2f", m_times[name] / scan->second);
    char row[256];
    std::snprintf(row, sizeof row, "| %s | %s | %s | %.1f | %s |\n", work.c_str(), lines.c_str(), variant.c_str(),
                  m_times[name], ratio);
    out << row;
  }
  ConsoleReporter::Finalize();
}

}  // namespace yj::bench
