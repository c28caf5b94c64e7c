// The judgement of pz.edb's lines. See voucher_judgement.h.
#include "vouchers/voucher_judgement.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "accounts/account_tables.h"
#include "accounts/chart_check.h"
#include "accounts/opening_balances.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/record_judgement.h"
#include "vouchers/voucher_posting.h"
#include "vouchers/voucher_rules.h"

namespace yj::vouchers {

namespace {

// A stored 年, 月 or 日 as its box would hold it: the digits of a whole
// number, the number itself otherwise (which no box takes).
std::string BoxText(double value) {
  // Non-finite values give "?". A whole value below 1e15 gives its digits (12.0 gives "12");
  // anything else gets std::to_string's six decimals (3.5 gives "3.500000").
  if (!std::isfinite(value)) return "?";
  if (value == std::floor(value) && std::fabs(value) < 1e15) return text::IntToText(std::llround(value));
  return std::to_string(value);
}

// Why one line is none a window writes, judged alone; "" when it passes.
std::string LineRefusal(const VoucherLine& l) {
  // The checks run in order: year, month, amount bound, whole cents, 颜色, 方向, then 号 and 日. The
  // first failure is returned as the tail of a sentence that follows the line's location.
  const std::string year = BoxText(l.year), month = BoxText(l.month);
  if (!text::ReadYear(year).ok) return "的年份 " + year + " 不是凭证可用的年份，凭证窗口不能显示它";
  if (!text::ReadMonth(month).ok) return "的月份 " + month + " 不在 1 到 12 月之间，凭证窗口不能显示它";
  if (const std::string beyond = text::StoredAmountRefusal("金额", {l.debit, l.credit}); !beyond.empty())
    return "的" + beyond;
  // The amount cells take two decimals and the save stores what they hold:
  // a finer amount would be summed while the window shows it rounded.
  for (const auto& [caption, amount] : {std::pair{"借方金额", l.debit}, std::pair{"贷方金额", l.credit}}) {
    if (const std::string coarse = text::WholeCentsRefusal(caption, amount); !coarse.empty())
      return "的" + coarse + "：凭证窗口只显示到分，各帐簿却按它计算";
  }
  if (l.color != PlainLine && l.color != HeadLine && l.color != MultiColumnLine)
    return "的颜色“" + l.color + "”不是凭证窗口写的“真”、“假”或“真假”";
  if (l.direction != accounts::DebitSide && l.direction != accounts::CreditSide)
    return "的方向“" + l.direction + "”不是凭证窗口写的“真”或“假”";
  // 号 0 is accepted only as a merge line. It returns before the day check, since such a line has
  // no 日.
  if (l.number == 0) {
    if (l.summary != accounts::MergeLineSummary || l.color != PlainLine || l.postingAccount != l.account ||
        l.account.empty())
      return "的凭证号是 0，却不是期初余额窗口并入的手工帐数据：凭证窗口不能显示它，各帐簿却会把它计入";
    return "";
  }
  // The number passes through its text form so that ReadWholeNumber's range of 1..MaxVoucherNumber
  // applies.
  if (const text::NumberReading number = text::ReadWholeNumber(text::IntToText(l.number), 1, MaxVoucherNumber);
      !number.ok)
    return "的凭证号 " + text::IntToText(l.number) + " 不在 1 到 " + text::IntToText(MaxVoucherNumber) +
           " 之间，凭证窗口不能显示它";
  const std::string day = BoxText(l.day);
  // The casts of 年 and 月 to int are reached only after both have passed their readings above.
  if (!text::ReadDay(day, static_cast<int>(l.year), static_cast<int>(l.month)).ok)
    return "的日期 " + year + " 年 " + month + " 月 " + day + " 日不是日历上的日子，凭证窗口不能保存它";
  return "";
}

}  // namespace

ChartMiss MissingChartAccount(const shell::UnitBooks& books, const std::vector<VoucherLine>& lines,
                              std::string_view refused) {
  // Every line's 总账科目 goes to the general check, empty ones included. Only sub-lines (no 总账科目 but
  // a 明细科目) go to the detail check, with 核算科目 as their account.
  std::vector<std::string> general;
  std::vector<accounts::DetailReference> details;
  // Maps each detail reference back to the index of its line.
  std::vector<std::size_t> detailLine;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const VoucherLine& l = lines[i];
    general.push_back(l.account);
    if (l.account.empty() && !l.detail.empty()) {
      details.push_back({l.postingAccount, l.detail});
      detailLine.push_back(i);
    }
  }
  // General accounts are judged before details. The failing line is found by rebuilding each
  // line's refusal text and matching it; this is skipped when the chart was unread, and no match
  // gives npos.
  if (accounts::ChartRefusal missing = accounts::CheckGeneralAccounts(books, general, refused); !missing.text.empty()) {
    for (std::size_t i = 0; missing.unread.empty() && i < lines.size(); ++i) {
      if (!lines[i].account.empty() && accounts::MissingGeneralAccountText(lines[i].account, refused) == missing.text)
        return {i, std::move(missing.text), {}};
    }
    return {std::string::npos, std::move(missing.text), std::move(missing.unread)};
  }
  if (accounts::ChartRefusal missing = accounts::CheckDetailAccounts(books, details, refused); !missing.text.empty()) {
    for (std::size_t d = 0; missing.unread.empty() && d < details.size(); ++d) {
      if (accounts::MissingDetailAccountText(details[d].account, details[d].detail, refused) == missing.text)
        return {detailLine[d], std::move(missing.text), {}};
    }
    return {std::string::npos, std::move(missing.text), std::move(missing.unread)};
  }
  return {};
}

std::string JudgeVoucherTable(const shell::UnitBooks& books, std::string_view shown) {
  const shell::RecordJudgement judgement{std::string(shown)};
  const std::string& table = judgement.shown;
  // Every line in record order with its record number; each voucher's
  // lines by their index there.
  std::vector<VoucherLine> lines;
  std::vector<std::int64_t> records;
  using VoucherKey = std::tuple<int, int, int>;  // 年, 月, 号
  // The std::map keyed by 年, 月 and 号 makes vouchers be judged in that order rather than record
  // order; each list holds its lines in record order.
  std::map<VoucherKey, std::vector<std::size_t>> vouchers;
  std::optional<VoucherLineReader> reader;
  if (std::string refused = shell::JudgeTableRecords(
          books.VoucherTablePath(), books.databasePassword, judgement,
          [&](const store::Table& t, const store::RecordView& record) {
            // The reader is built once, from the table of the first record.
            if (!reader) reader.emplace(t);
            VoucherLine line = reader->Read(record);
            if (std::string why = LineRefusal(line); !why.empty()) return why;
            // Merge lines (号 0) join no voucher but still reach the chart check below.
            if (line.number != 0)
              vouchers[{static_cast<int>(line.year), static_cast<int>(line.month), line.number}].push_back(
                  lines.size());
            lines.push_back(std::move(line));
            records.push_back(record.RecordNumber());
            return std::string();
          });
      !refused.empty())
    return refused;
  for (const auto& [key, members] : vouchers) {
    const auto& [year, month, number] = key;
    const std::string voucher = table + " 中 " + text::IntToText(year) + " 年 " + text::IntToText(month) + " 月 " +
                                text::IntToText(number) + " 号凭证（第 " + text::IntToText(records[members.front()]) +
                                " 行起）";
    std::set<int> rows;
    std::vector<VoucherLine> own;
    for (const std::size_t i : members) {
      const VoucherLine& l = lines[i];
      const std::string line = judgement.At(records[i]) + "（" + text::IntToText(year) + " 年 " +
                               text::IntToText(month) + " 月 " + text::IntToText(number) + " 号凭证）";
      // 行次 must run 1..n with each value used once. With three lines, 行次 1, 2, 2 fails at the
      // second 2, and so would a 4.
      if (l.row < 1 || l.row > static_cast<int>(members.size()) || !rows.insert(l.row).second)
        return line + "的行次是 " + text::IntToText(l.row) + "：凭证的 " +
               text::IntToText(static_cast<std::int64_t>(members.size())) +
               " 行应从 1 起各用一次行次，行次重复的是同一凭证号下的两张凭证";
      // Every line's 日 must equal the first line's 日.
      if (!text::SameNumber(l.day, lines[members.front()].day))
        return line + "的日期是 " + BoxText(l.day) + " 日，与第 " + text::IntToText(records[members.front()]) +
               " 行的 " + BoxText(lines[members.front()].day) + " 日不同：同一凭证号下有两张凭证";
      own.push_back(l);
    }
    const VoucherTotals totals = TotalVoucher(own);
    // The stored-amount bound is checked before the balance.
    if (totals.OutOfRange()) return voucher + totals.refusal;
    if (!totals.Balanced())
      return voucher + std::string(UnbalancedVoucherText) + "（借贷相差" + totals.DifferenceText() + "）";
  }
  // The chart is judged last, over all lines including merge lines, and only after every voucher
  // has passed.
  const ChartMiss missing = MissingChartAccount(books, lines, "凭证窗口不能保存它");
  // A chart the disk would not read judged no line: pz.edb is unread, not
  // refused, and a later try may read both.
  if (!missing.unread.empty()) return table + " 不能读取（" + missing.unread + "）";
  if (!missing.text.empty())
    return (missing.line == std::string::npos ? table + "：" : judgement.At(records[missing.line]) + "：") +
           missing.text;
  return "";
}

}  // namespace yj::vouchers
