// The reference a computation over a table is measured against: one scan in
// parts (store::ScanInParts, the scan the posting reader runs on) of the same
// table, reading on the reader threads the fields the computation reads from
// every record, summed per slot (numbers as they are, texts by length) so
// that no read is optimised away; and a reporter that prints each work's
// ratio to its own reference beside its ratio to the plain Scan.
#pragma once

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "bench/run_times.h"
#include "platform/store/table.h"

namespace yj::bench {

// The per-slot sums of `fields` over every record of `table`, added up.
double ReadFieldsInParts(const store::Table& table, const std::vector<std::string_view>& fields);

// Times ReadFieldsInParts over the table (its items: the table's records).
void ReferenceScan(benchmark::State& state, const store::Table& table, const std::vector<std::string_view>& fields);

// The name of the reference of a work: "<work>Ref".
inline std::string ReferenceName(std::string_view work) { return std::string(work) + "Ref"; }

// Prints, after the console output, the table of ScanRatioReporter with one
// more column: the ratio of "<work>/<lines>/<variant>" to
// "<work>Ref/<lines>/<variant>" of the same run.
class ReferenceRatioReporter : public TimeGatheringReporter {
 public:
  void Finalize() override;
};

}  // namespace yj::bench
