// The sample data of the pristine tree: the books of the sample unit 1001
// and the sample wage table. All of it lies in one period (the sample year
// and month below); the date shift after first-run setup moves it into the
// current period, so vouchers keep unique numbers in their month and the
// balances are one set of opening balances.
//
// The books are consistent: every voucher balances, the summary totals are
// those of the vouchers, the multi-column lines of 管理费用 are apportioned
// into 管理费用fzpz.edb, and the opening balances of the assets equal those
// of liabilities and equity.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session/outcome.h"

namespace yj::maintenance {

inline constexpr int SampleYear = 2009;
inline constexpr int SampleMonth = 1;
// The sample unit's multi-column account, whose lines are apportioned into
// its per-account table.
inline constexpr std::string_view SampleMultiColumnAccount = "管理费用";

// One line of a sample voucher as the voucher table stores it.
struct SampleVoucherLine {
  int number = 0;  // 号
  int day = 0;     // 日
  int row = 0;     // 行次
  std::string color;
  std::string summary;
  std::string generalAccount;  // 总账科目 ("" on a sub-line)
  std::string postingAccount;  // 核算科目
  std::string detailAccount;   // 明细科目 (or the column of a multi-column line)
  double debit = 0;
  double credit = 0;
  std::string direction;
  bool madeBySystem = false;  // 自动生成
};

// The lines of the sample vouchers, in table order.
std::vector<SampleVoucherLine> SampleVoucherLines();

// Writes the sample unit's tables into `unitFolder` (ys\hsk\1001), each made
// from its field list under `password`.
shell::Outcome WriteSampleBooks(std::string_view unitFolder, const std::string& password);
// Writes gzzt.edb and gzjl.edb with the sample wage set and its table into
// `payrollFolder` (ys\gzk).
shell::Outcome WriteSamplePayroll(std::string_view payrollFolder, const std::string& password);

}  // namespace yj::maintenance
