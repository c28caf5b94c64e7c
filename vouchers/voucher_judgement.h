// The one judgement of what a record of a unit's pz.edb must be: the rules
// the voucher window's 保存 and the opening-balance window keep, asked of
// every line a route puts in place (导入, 恢复, 清理库恢复, the demo
// database's put-back). A table with a line no window would write is
// refused whole, naming the table and the line, never taken to sit in the
// ledgers while no window shows it.
//
// A line of a voucher (号 1..MaxVoucherNumber, voucher_rules.h):
// - 年, 月 and 日 as the header boxes take them (1900..9999, 1..12, a day of
//   that month);
// - 借方金额 and 贷方金额 whole cents (the amount cells take two decimals;
//   text::RoundMoney leaves them as they are) within the stored-amount bound;
//   a line may carry both, and negative ones, as the cells let it;
// - 颜色 "真", "假" or "真假" and 方向 "真" or "假", the texts the window
//   writes;
// - the lines of one 年, 月 and 号 are one voucher: one 日 on every line,
//   行次 1..n each once (a 行次 twice is two vouchers under one number),
//   debit and credit equal to the cent within the stored-amount bound;
// - each 总账科目, and the 明细科目 of each sub-line, is in the unit's chart
//   (accounts/chart_check.h, as the save checks them).
// A line of 号 0 is a merge line of hand-kept books (accounts/
// opening_balances.h): 摘要 "\并入手工帐数据", 颜色 "假", 核算科目 equal to
// 总账科目, in the chart, amounts within the bound; its 日 is none. Any other
// line of 号 0 no window writes: the ledgers would sum it outside every
// voucher's balance.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shell/books/unit_books.h"
#include "vouchers/voucher_line.h"

namespace yj::vouchers {

// The first line of `lines` on an account or a detail account the chart of
// `books` lacks: its index (npos when the refusal is no one line's: the
// chart does not read), and the refusal ending in `refused`. `text` empty
// when every line's accounts are in the chart. The save's check (a sub-line
// names its head's account in 核算科目 and its detail in 明细科目), read
// once for all lines. `unread` names the chart file and the reason when
// the chart's open or read was refused (accounts::ChartRefusal): no line is
// then known to miss its account.
struct ChartMiss {
  std::size_t line = 0;
  std::string text;
  std::string unread;
};
ChartMiss MissingChartAccount(const shell::UnitBooks& books, const std::vector<VoucherLine>& lines,
                              std::string_view refused);

// Why pz.edb of the unit folder `books.folder` holds a line no window would
// write: "表文件 <shown> 第 N 行…" naming the first such line, or the voucher
// and its first line. "" when every line passes; a table that does not
// read is said with its reason. A chart the disk would not read judged no
// line: said as pz.edb's refused read ("<shown> 不能读取（无法打开…zzkm.edb：
// <reason>）", shell::ReadWasRefused), as a later try may get past it.
std::string JudgeVoucherTable(const shell::UnitBooks& books, std::string_view shown);

}  // namespace yj::vouchers
