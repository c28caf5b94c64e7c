// The ratio table after the console report (see ratio_reporter.h).
#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace yj::bench {
namespace {

// Converts a run's time from its unit to milliseconds, so works timed in different units share one
// column; for example 2,500,000 ns becomes 2.5 ms.
double ToMilliseconds(double value, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return value / 1e6;
    case benchmark::kMicrosecond: return value / 1e3;
    case benchmark::kMillisecond: return value;
    case benchmark::kSecond: return value * 1e3;
  }
  return value;
}

// Gives an empty cell when the work has no time for that variant, otherwise the time to one
// decimal.
std::string Cell(const std::map<std::string, double>& times, const char* variant) {
  const auto it = times.find(variant);
  if (it == times.end()) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", it->second);
  return text;
}

// Gives an empty cell when either time is missing or the bottom time is not positive, so nothing
// divides by zero; 30 ms over 12 ms prints "2.50".
std::string Ratio(const std::map<std::string, double>& times, const char* top, const char* bottom) {
  const auto a = times.find(top);
  const auto b = times.find(bottom);
  if (a == times.end() || b == times.end() || b->second <= 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", a->second / b->second);
  return text;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& reports) {
  for (const Run& run : reports) {
    if (run.error_occurred) continue;
    const std::string& name = run.run_name.function_name;
    // Names split at their last slash: "Scan/1000000/store" gives the work "Scan/1000000" and the
    // variant "store"; names without a slash stay out of the table.
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) continue;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // Mean, standard deviation and other aggregates are dropped.
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    // Once a name has a median, its median time stays and later plain runs of that name cannot
    // overwrite it.
    if (!median && m_fromMedian.contains(name)) continue;
    if (median) m_fromMedian.insert(name);
    const std::string work = name.substr(0, slash);
    // Works keep the order in which they were first reported, which sets the row order of the
    // table.
    if (std::find(m_order.begin(), m_order.end(), work) == m_order.end()) m_order.push_back(work);
    m_times[work][name.substr(slash + 1)] = ToMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
  }
  ConsoleReporter::ReportRuns(reports);
}

void RatioReporter::Finalize() {
  std::ostream& out = GetOutputStream();
  // The header says "(medians)" only when at least one median was gathered.
  out << "\nReal time in milliseconds" << (m_fromMedian.empty() ? "" : " (medians)") << ":\n\n"
      << "| work | store | enciphered | SQLite | plain read | store/SQLite | enciphered/SQLite"
         " | enciphered/store | store/plain read | enciphered/its plain read |\n"
      << "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n";
  for (const std::string& work : m_order) {
    const auto& t = m_times[work];
    out << "| " << work << " | " << Cell(t, StoreVariant) << " | " << Cell(t, CipherVariant) << " | "
        << Cell(t, SqliteVariant) << " | " << Cell(t, PlainReadVariant) << " | "
        << Ratio(t, StoreVariant, SqliteVariant) << " | " << Ratio(t, CipherVariant, SqliteVariant) << " | "
        << Ratio(t, CipherVariant, StoreVariant) << " | " << Ratio(t, StoreVariant, PlainReadVariant) << " | "
        << Ratio(t, CipherVariant, CipherReadVariant) << " |\n";
  }
  out.flush();
  ConsoleReporter::Finalize();
}

}  // namespace yj::bench
