// The judgement of gzjl.edb's records. See wage_judgement.h.
#include "payroll/wage_judgement.h"

#include <set>
#include <tuple>
#include <vector>

#include "payroll/payroll_tables.h"
#include "payroll/wage_save.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/record_judgement.h"

namespace yj::payroll {

namespace {

// The first cell of row `row` (an employee's, or the 累计 row at
// month.names.size()) beyond the amount range, named by its row and item.
std::string RowFigureRefusal(const WageMonthText& month, std::size_t row) {
  // Fills `cells` with the row's values, column by column, in the order the header lists its
  // items.
  std::vector<std::string_view> cells;
  month.RowCells(row, cells);
  for (std::size_t col = 0; col < cells.size(); ++col) {
    const std::string cell = text::Trim(cells[col]);
    // Only cells that read as number text are checked; text cells are passed over, not refused.
    if (!text::IsNumberText(cell)) continue;
    const std::string who = row < month.names.size() ? std::string(month.names[row]) : std::string("累计");
    // A column past the last item is the row's 合计 cell, which FitRefusal expects right after the
    // items.
    const std::string item = col < month.items.size() ? month.items[col] : std::string("合计");
    if (std::string beyond = text::StoredAmountRefusal(who + "的" + item, {text::TextToNumber(cell)}); !beyond.empty())
      return beyond;
  }
  return {};
}

// Why the 数据 of a month does not fit its 表头: a row the header has no
// employee for, or a value beyond its columns.
std::string FitRefusal(const WageMonthText& month, std::string_view data) {
  std::vector<std::string_view> rows, cells;
  text::SplitTextViews(data, "&", rows);
  // Rows are split on "&": one for each employee plus the 累计 row, so a header with 3 names needs
  // exactly 4 rows.
  const std::size_t wanted = month.names.size() + 1;
  if (rows.size() != wanted)
    return "的数据有 " + text::IntToText(static_cast<std::int64_t>(rows.size())) + " 行，表头却有 " +
           text::IntToText(static_cast<std::int64_t>(month.names.size())) +
           " 名职工和累计行：工资管理显示不出多出或缺少的行";
  for (std::size_t row = 0; row < rows.size(); ++row) {
    text::SplitTextViews(rows[row], "!", cells);
    // Cells are split on "!": one for each item plus the 合计, so 5 items need 6 cells. The first
    // row that misfits is named.
    if (cells.size() == month.items.size() + 1) continue;
    const std::string who = row < month.names.size() ? "职工“" + std::string(month.names[row]) + "”" : "累计行";
    return "的" + who + "有 " + text::IntToText(static_cast<std::int64_t>(cells.size())) + " 个数值，表头却有 " +
           text::IntToText(static_cast<std::int64_t>(month.items.size())) +
           " 个项目和合计：不在表头之下的数值工资管理不显示，统计却会不同";
  }
  return "";
}

}  // namespace

int WageMonthNumber(std::string_view monthText) {
  double m = 0;
  // Non-numbers, values outside 1..12 and fractions all give 0. For example, "12.0" passes as 12,
  // while "12.5" fails SameNumber.
  if (!text::ReadNumberText(monthText, m) || m < 1 || m > 12 || !text::SameNumber(m, static_cast<int>(m))) return 0;
  return static_cast<int>(m);
}

std::string WageFiguresRefusal(std::string_view header, std::string_view data, int earningCount,
                               const WageTotals& totals) {
  WageMonthText month;
  ReadWageMonthText(header, data, earningCount, month);
  // Employees' rows are checked first, then the three totals, then the 累计 row, so the first
  // refusal follows that order.
  for (std::size_t row = 0; row < month.names.size(); ++row)
    if (std::string beyond = RowFigureRefusal(month, row); !beyond.empty()) return beyond;
  const std::pair<std::string_view, double> written[] = {
      {"应发金额", totals.earned}, {"应扣金额", totals.deducted}, {"实发金额", totals.net}};
  for (const auto& [name, amount] : written)
    if (std::string beyond = text::StoredAmountRefusal(name, {amount}); !beyond.empty()) return beyond;
  return RowFigureRefusal(month, month.names.size());
}

std::string JudgeWageTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                           std::string_view shown) {
  using namespace wage_field;
  // Every (set, year, month) accepted so far in this scan. It outlives each callback call, so a
  // later record with the same key is refused.
  std::set<std::tuple<std::string, int, int>> months;
  return shell::JudgeTableRecords(
      path, databasePassword, {std::string(shown)}, [&](const store::Table&, const store::RecordView& r) {
        const std::string set = r.Text(Set), yearText = r.Text(Year), monthText = r.Text(Month);
        // A set made only of spaces counts as empty after trimming.
        if (text::Trim(set).empty()) return std::string("的帐套是空的，工资管理不能显示它");
        const int year = WageYear(yearText), month = WageMonthNumber(monthText);
        if (year == 0) return "的年份“" + yearText + "”不是工资表可用的年份，工资管理不能显示它";
        if (month == 0) return "的月份“" + monthText + "”不在 1 到 12 月之间，工资管理不能显示它";
        const std::string which = "帐套“" + set + "”" + text::IntToText(year) + "年" + text::IntToText(month) + "月";
        // emplace reports no insertion when an earlier record already had this set, year and
        // month.
        if (!months.emplace(set, year, month).second) return "又是" + which + "的工资表：一个月只有一张";
        const std::string header = r.Text(Header), data = r.Text(Data), split = r.Text(Split);
        WageMonthText read;
        // The earning count comes from 分割号 through StoredEarningCount, the same reading the save
        // uses.
        ReadWageMonthText(header, data, StoredEarningCount(split), read);
        const auto items = static_cast<std::int64_t>(read.items.size());
        // 分割号 must be a whole number bounded by 0 and the header's item count.
        if (!text::ReadWholeNumber(split, 0, items).ok)
          return "（" + which + "）的分割号“" + split + "”不在表头 " + text::IntToText(items) + " 个项目之内";
        // The shape is checked before the figures, so WageFiguresRefusal only reads data whose
        // rows and cells match the header.
        if (std::string misfit = FitRefusal(read, data); !misfit.empty()) return "（" + which + "）" + misfit;
        const std::string earnedText = r.Text(Earned), deductedText = r.Text(Deducted);
        WageTotals totals;
        totals.earned = text::TextToNumber(earnedText);
        totals.deducted = text::TextToNumber(deductedText);
        // The net pay is not read from the record. It is worked out here and range-checked like
        // the stored totals: for example, 5000 − 800 = 4200.
        totals.net = totals.earned - totals.deducted;
        if (std::string beyond = WageFiguresRefusal(header, data, StoredEarningCount(split), totals); !beyond.empty())
          return "（" + which + "）的" + beyond;
        // An empty text means the record passes.
        return std::string();
      });
}

}  // namespace yj::payroll
