// The books the year-end benchmark carries forward, kept as the program
// keeps them: a year's voucher lines in pz.edb, the previous year's
// month-12 opening rows of every account and detail pair in bb.edb and
// mxbb.edb, and the chart holding each account the lines and rows name
// (zzkm.edb, with its 方向) and each detail pair (slkm.edb), since the
// carry refuses a detail its chart lacks (accounts/year_end.h).
//
// Built by bench/year_end_bench at its sizes and by the test beside the
// benchmarks (bench/tests) at a small one, which runs the carry once over
// it: a new rule of the carry that the books break shows there first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace yj::bench {

inline constexpr int YearEndYear = 2024;

struct YearEndBooks {
  std::size_t generalAccounts = 0;
  std::size_t detailPairs = 0;
};

// Writes the books of `lines` voucher lines into `folder` (made here) under
// the deciphered database password `password`: 210 general accounts (14
// used x 15), every other line with a detail account (2,400 pairs), every
// line with its account's 方向. False, with store::LastStoreError(), when a
// table could not be written.
bool BuildYearEndBooks(const std::string& folder, const std::string& password, std::int64_t lines, YearEndBooks& built);

}  // namespace yj::bench
