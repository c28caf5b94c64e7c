// Saving a month's wages: the wage table of (set, year, month) in gzjl.edb
// and, as the last write, the set's wage voucher of the month in the unit's
// pz.edb (replacing the one posted before).
//
// gzjl.edb (and the per-month file set + year + "年" + month + "月" when it
// exists) is copied to lsk before any write; a failed copy writes nothing.
// pz.edb is never copied. The table write and the voucher are one change set
// journalled in the payroll folder: when either fails both are rolled back,
// and a kill half way is rolled back at the next start. The copies go back
// only when the roll-back itself fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/payroll_context.h"
#include "payroll/wage_sets.h"
#include "platform/store/table.h"
#include "platform/text/result.h"
#include "shell/session/outcome.h"
#include "vouchers/voucher_posting.h"

namespace yj::grid {
class GridModel;
}

namespace yj::payroll {

struct MonthWages {
  std::string yearText;  // the year's one form ("2026", text::ReadYearKey); any other text is refused
  int month = 0;         // 1..12
  std::string setName;
  std::string header;    // 表头
  std::string data;      // 数据: the items; its 合计 and 累计 cells are worked out again
  int earningCount = 0;  // 分割号
  int day = 1;           // 日 of the voucher: today's day
};

// What the save shows, in order: "保持成功"; or "数据备份失败：<why>" then
// "保存失败"; or "保存失败：<why>" (the table or the voucher that failed and
// the store's text); or, before anything is written, a figure beyond the
// amount range: a cell of the month ("张三的合计：金额超出范围（绝对值最大
// 999,999,999,999.99），不能保存工资", the 累计 row named 累计) or a total
// ("应发金额：…", 应扣金额, 实发金额 likewise). A failure's boxes carry the
// error icon.
struct [[nodiscard]] SaveResult {
  bool ok = false;
  std::vector<shell::Outcome> messages;
  int voucherNumber = 0;
};

// The month of the grid: its header, its cells and its earning count.
MonthWages MonthWagesFromGrid(const grid::GridModel& grid, int earningCount, std::string yearText, int month,
                              std::string setName, int day);

// The wage voucher of a set and month: debit the set's account (管理费用 /
// 工资 when the set has none), credit 现金, both for the net pay; keyed by
// (year, month, 工资结构 = set) so a later save replaces it.
vouchers::NewVoucher WageVoucher(const WageAccountSet& set, int year, int month, int day, double amount,
                                 std::string_view maker);
Result<vouchers::AddedVoucher> PostWageVoucher(const PayrollContext& context, const WageAccountSet& set,
                                               int year, int month, int day, double amount);

// A year as a stored 年 field holds it: its number when it is a number text
// of a whole year 1900..9999 ("2026", and the forms earlier saves kept from
// the year box as typed: " 2026", "02026", "2026.", "2026.0"), else 0.
int WageYear(std::string_view yearText);

// The rows of gzjl.edb that hold the wage table of (set, year, month): the
// set's name as stored, the 年 and 月 fields read as numbers (WageYear), so a
// record an earlier save keyed "2026." is the month of 2026 it was posted as.
store::RecordTest WageMonthTest(std::string setName, int year, int month);

// A month's wage table as stored.
struct StoredMonthWages {
  std::string data;      // 数据
  std::string header;    // 表头
  int earningCount = 0;  // 分割号
};
// The stored wage table of (set, year, month): none when the month has no
// table or gzjl.edb is not made yet; failed when gzjl.edb is there and does
// not open or read, never shown as a month with no wages. Likewise failed
// ("gzjl.edb 有 N 行已损坏，不能读取本月工资表（请用数据修复）") when the month is
// not found and a damaged record, which may be it, was passed over, and
// when two records hold the month (years an earlier save kept as typed,
// "2026" and "2026."): "gzjl.edb 有 2 张帐套“管理人员”2026年12月的工资表，不能读取本月工资表".
// The year and month are keys already read by the rule (text::ReadYearKey).
Result<std::optional<StoredMonthWages>> ReadMonthWages(const PayrollContext& context, std::string_view setName,
                                                       int year, int month);

// Stores the month and posts its voucher. The year is the key's one form
// ("2026"); any other text ("2026.", " 2026", "02026") is refused before
// anything is written ("请填写时间"), so one set, year and month never has
// two records. The month's record is the one WageMonthTest finds, its 年
// written in the one form; two records of the month refuse the save, as
// ReadMonthWages says. What it stores and posts is
// worked out from the items of `wages.data` (WorkOutWageMonth): each
// employee's 合计, the 累计 row, 应发, 应扣 and the voucher's net pay, never
// taken from a figure the caller computed.
SaveResult SaveMonthWages(const PayrollContext& context, const MonthWages& wages);

// The accounting unit that receives the wage voucher, as the user knows it:
// its code and name (the unit folder when the login named neither).
std::string WageVoucherUnitText(const PayrollContext& context);
// The confirmation asked before a save; it names the set, the year and the
// month written and the unit of the voucher.
std::string SaveQuestion(std::string_view setName, std::string_view yearText, int month, const PayrollContext& context);

}  // namespace yj::payroll
