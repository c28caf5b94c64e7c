// Progress throttling: the caller's callback sees done grow monotonically up
// to total, at most once per thousandth of the total plus the final call.
#include <algorithm>

#include "platform/zip/zip_internal.h"

namespace yj::zip::detail {

namespace {
std::uint64_t Step(std::uint64_t total) { return std::max<std::uint64_t>(1, total / 1000); }
}  // namespace

ProgressMeter::ProgressMeter(const ZipProgress& callback, std::uint64_t total)
    : m_callback(callback), m_total(total), m_nextReport(Step(total)) {}

bool ProgressMeter::Advance(std::uint64_t bytes) {
  m_done = bytes > m_total - m_done ? m_total : m_done + bytes;
  if (m_done >= m_nextReport && m_done < m_total) {
    Report();
    m_nextReport = m_done + Step(m_total);
  }
  return !m_cancelled;
}

bool ProgressMeter::Finish() {
  m_done = m_total;
  Report();
  return !m_cancelled;
}

bool ProgressMeter::Report() {
  if (!m_callback) return true;
  if (!m_callback(m_done, m_total) && !m_ignoreCancel) m_cancelled = true;
  return !m_cancelled;
}

}  // namespace yj::zip::detail
