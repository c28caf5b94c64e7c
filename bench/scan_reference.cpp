// See scan_reference.h.
#include "bench/scan_reference.h"

#include <array>
#include <cstdio>
#include <ostream>
#include <string>

#include "platform/store/part_scan.h"

namespace yj::bench {

// Names the table does not have (position 0) are skipped. Any field that is not text is read as a
// number.
double ReadFieldsInParts(const store::Table& table, const std::vector<std::string_view>& fields) {
  struct Field {
    int position;
    bool text;
  };
  std::vector<Field> read;
  for (std::string_view name : fields) {
    const int position = table.FieldPosition(name);
    if (position == 0) continue;
    const store::FieldType type = table.FieldTypeAt(position);
    read.push_back({position, type == store::FieldType::Text});
  }
  // Each slot keeps its own running sum. The second callback adds a slot's sum into total and
  // zeroes it, so the slot starts again from zero when it is used for a further part.
  std::array<double, store::ScanPartSlots> sums{};
  double total = 0;
  store::ScanInParts(
      table,
      [&](std::size_t slot, const store::RecordView& r) {
        double sum = 0;
        // Adding text lengths and numbers into one value keeps every read used, so the compiler
        // cannot drop the reads.
        for (const Field& f : read) sum += f.text ? static_cast<double>(r.Text(f.position).size()) : r.Number(f.position);
        sums[slot] += sum;
      },
      [&](std::size_t slot) {
        total += sums[slot];
        sums[slot] = 0;
        return true;
      });
  return total;
}

void ReferenceScan(benchmark::State& state, const store::Table& table, const std::vector<std::string_view>& fields) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadFieldsInParts(table, fields));
  // Items are iterations times records, so the report shows records per second.
  state.SetItemsProcessed(state.iterations() * table.RecordCount());
}

void ReferenceRatioReporter::Finalize() {
  std::ostream& out = GetOutputStream();
  out << "\n| work | lines | variant | ms | / Scan | / its reference |\n|---|---:|---|---:|---:|---:|\n";
  // Returns an empty string when the reference time is missing or zero, which leaves that table
  // cell blank.
  auto ratio = [&](const std::string& name, const std::string& reference) {
    const auto it = m_times.find(reference);
    char text[32] = "";
    if (it != m_times.end() && it->second > 0) std::snprintf(text, sizeof text, "%.2f", m_times[name] / it->second);
    return std::string(text);
  };
  for (const std::string& name : m_order) {
    const auto a = name.find('/'), b = name.rfind('/');
    if (a == std::string::npos || a == b) continue;
    // rest keeps its leading slash. For example, "Post/1000/gbk" is compared with "Scan/1000/gbk"
    // and with "PostRef/1000/gbk".
    const std::string work = name.substr(0, a), rest = name.substr(a);
    char row[256];
    std::snprintf(row, sizeof row, "| %s | %s | %s | %.1f | %s | %s |\n", work.c_str(),
                  name.substr(a + 1, b - a - 1).c_str(), name.substr(b + 1).c_str(), m_times[name],
                  ratio(name, "Scan" + rest).c_str(), ratio(name, ReferenceName(work) + rest).c_str());
    out << row;
  }
  ConsoleReporter::Finalize();
}

}  // namespace yj::bench
