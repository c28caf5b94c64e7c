// See run_times.h.
#include "bench/run_times.h"

#include <algorithm>

namespace yj::bench {

void TimeGatheringReporter::ReportRuns(const std::vector<Run>& reports) {
  for (const Run& run : reports) {
    if (run.error_occurred) continue;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    const std::string& name = run.run_name.function_name;
    if (!median && m_median.contains(name)) continue;
    if (median) m_median.insert(name);
    m_times[name] = run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (std::find(m_order.begin(), m_order.end(), name) == m_order.end()) m_order.push_back(name);
  }
  ConsoleReporter::ReportRuns(reports);
}

}  // namespace yj::bench
