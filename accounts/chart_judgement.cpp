// The judgement of the chart and balance tables. See chart_judgement.h.
#include "accounts/chart_judgement.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "accounts/account_names.h"
#include "accounts/account_tables.h"
#include "accounts/chart_check.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/record_judgement.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

// A stored number as a box would hold it: the digits of a whole number,
// its exact text otherwise (which no box takes).
std::string BoxText(double value) {
  // Finite whole values under 1e15 in magnitude become plain digits: 2024.0 gives "2024" and -3.0
  // gives "-3". 2.5, NaN or 1e16 take the exact text instead. The bound keeps llround well inside
  // the range of long long.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return text::IntToText(std::llround(value));
  return text::NumberTextExact(value);
}

// "" when `amount` is whole cents within the stored-amount bound, else why
// not, after the record's place.
std::string AmountRefusal(std::string_view caption, double amount) {
  // The bound is checked before the cents, so an amount both too large and fractional reports only
  // the bound. The leading "的" joins the text onto the record's place.
  if (const std::string beyond = text::StoredAmountRefusal(caption, {amount}); !beyond.empty()) return "的" + beyond;
  if (const std::string coarse = text::WholeCentsRefusal(caption, amount); !coarse.empty())
    return "的" + coarse + "，窗口只显示到分";
  return "";
}

std::string SideRefusal(const std::string& side) {
  // Only the exact texts 真 and 假 pass. Anything else, including "", is refused and quoted.
  if (side == DebitSide || side == CreditSide) return "";
  return "的方向“" + side + "”不是科目设置写的“真”或“假”";
}

int Field(const store::Table& t, std::string_view name) { return t.FieldPosition(name); }

// The first record of `names` whose account the chart of `books` lacks:
// the refusal at that record, or the chart's own refusal.
std::string MissingAccountAt(const shell::UnitBooks& books, const shell::RecordJudgement& judgement,
                             const std::vector<std::pair<std::int64_t, std::string>>& names, std::string_view refused) {
  // The whole list of accounts goes to the chart in one check, which answers the refusal for the
  // first account it lacks.
  std::vector<std::string> accounts;
  for (const auto& [record, name] : names) accounts.push_back(name);
  const std::string missing = MissingGeneralAccountRefusal(books, accounts, refused);
  if (missing.empty()) return "";
  // To place that refusal, each record's own missing-account text is compared with it. For
  // example, records 3 "银行存款" and 7 "杂项" with only "杂项" absent put the refusal at record 7.
  for (const auto& [record, name] : names)
    if (MissingGeneralAccountText(name, refused) == missing) return judgement.At(record) + "：" + missing;
  // When no single record's text matches, as when the chart itself cannot be read, only the
  // table's shown name leads the refusal.
  return judgement.shown + "：" + missing;
}

}  // namespace

std::string JudgeGeneralAccountTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                                     std::string_view shown) {
  const shell::RecordJudgement judgement{std::string(shown)};
  std::set<std::string> names, numbers;
  // Each record goes through the checks in order, and the first refusal is that record's answer,
  // so a record with a bad name never reaches the duplicate check.
  return shell::JudgeTableRecords(
      path, databasePassword, judgement, [&](const store::Table& t, const store::RecordView& r) -> std::string {
        const std::string name = r.Text(Field(t, "总账科目")), number = r.Text(Field(t, "编号"));
        if (const shell::Outcome ok = CheckGeneralAccountName(name); !ok)
          return "的科目名称“" + name + "”科目设置不会保存：" + ok.message;
        if (const shell::Outcome ok = CheckAccountNumber(number); !ok)
          return "的科目编号“" + number + "”科目设置不会保存：" + ok.message;
        if (!names.insert(name).second) return "的科目名称“" + name + "”重复：科目设置不会保存两个同名的科目";
        // An empty 编号 may repeat; only a given number must be unique.
        if (!number.empty() && !numbers.insert(number).second)
          return "的科目编号“" + number + "”重复：科目设置不会保存两个同编号的科目";
        if (std::string why = SideRefusal(r.Text(Field(t, "方向"))); !why.empty()) return why;
        // 属性 is read as a number, not an integer, so 1.5 is refused and quoted as its exact text,
        // and 4 reads "的属性 4 不是 1、2 或 3".
        const double kind = r.Number(Field(t, "属性"));
        if (kind != 1 && kind != 2 && kind != 3) return "的属性 " + BoxText(kind) + " 不是 1、2 或 3";
        return "";
      });
}

std::string JudgeDetailAccountTable(const shell::UnitBooks& books, std::string_view shown) {
  const shell::RecordJudgement judgement{std::string(shown)};
  std::set<std::pair<std::string, std::string>> details;
  std::vector<std::pair<std::int64_t, std::string>> accounts;
  // The per-record rules run in one pass. The chart is consulted only after every record has
  // passed.
  if (std::string refused = shell::JudgeTableRecords(
          books.TablePath(DetailAccountTableName), books.databasePassword, judgement,
          [&](const store::Table& t, const store::RecordView& r) -> std::string {
            const std::string account = r.Text(Field(t, "总账科目")), detail = r.Text(Field(t, "明细科目"));
            if (const shell::Outcome ok = CheckDetailName(detail); !ok)
              return "的明细科目“" + detail + "”科目设置不会保存：" + ok.message;
            // The duplicate key is the (account, detail) pair, so the same detail name under two
            // general accounts passes.
            if (!details.emplace(account, detail).second)
              return "的明细科目“" + account + "/" + detail +
                     "”重复：科目设置不会在一个总账科目下保存两个同名的明细科目";
            if (std::string why = SideRefusal(r.Text(Field(t, "方向"))); !why.empty()) return why;
            if (std::string why = AmountRefusal("期初金额", r.Number(Field(t, "期初金额"))); !why.empty()) return why;
            // Only records that pass every check are listed for the chart check that follows.
            accounts.emplace_back(r.RecordNumber(), account);
            return "";
          });
      !refused.empty())
    return refused;
  return MissingAccountAt(books, judgement, accounts, "科目设置不能保存它");
}

namespace {

// The general accounts of `books`' slkm.edb (three-column details), with
// the records that name them first.
Result<std::map<std::string, std::int64_t>> ThreeColumnAccounts(const shell::UnitBooks& books,
                                                                std::string_view refused) {
  using Answer = Result<std::map<std::string, std::int64_t>>;
  shell::BookTable t = shell::OpenBookTable(books, DetailAccountTableName);
  // A missing slkm.edb gives no accounts. Any other open failure gets `refused` appended.
  if (!t.ok()) return t.missing() ? Answer::Ok({}) : Answer::Failed(t.error() + "，" + std::string(refused));
  std::map<std::string, std::int64_t> accounts;
  const int account = t->FieldPosition("总账科目");
  const store::LiveScanned read = t->ScanLiveCounted([&](const store::RecordView& r) {
    // emplace keeps an account's first record number; later records of the same account leave it
    // unchanged.
    accounts.emplace(r.Text(account), r.RecordNumber());
    return true;
  });
  if (!read) return Answer::Failed(shell::UnreadTableText(t.table()) + "，" + std::string(refused));
  // Damaged records fail this read rather than being passed over, since one of them could hold an
  // account with three-column details.
  if (read.damagedRecords > 0) return Answer::Failed(shell::DamagedRecordsText(t.path(), read.damagedRecords, refused));
  return Answer::Ok(std::move(accounts));
}

}  // namespace

std::string JudgeColumnAccountTable(const shell::UnitBooks& books, std::string_view shown) {
  const shell::RecordJudgement judgement{std::string(shown)};
  std::map<std::string, std::vector<std::string>> columns;  // account -> its columns so far
  std::vector<std::pair<std::int64_t, std::string>> accounts;
  if (std::string refused = shell::JudgeTableRecords(
          books.TablePath(ColumnAccountTableName), books.databasePassword, judgement,
          [&](const store::Table& t, const store::RecordView& r) -> std::string {
            const std::string account = r.Text(Field(t, "总账科目")), column = r.Text(Field(t, "明细科目"));
            // operator[] gives the columns already accepted for this account, empty the first
            // time. CheckColumnName uses this list to refuse a name already under the account.
            std::vector<std::string>& listed = columns[account];
            if (const shell::Outcome ok = CheckColumnName(column, listed); !ok)
              return "的多栏明细科目“" + account + "/" + column + "”科目设置不会保存：" + ok.message;
            // With `listed` already holding MaxStructureColumns names, this record would be one
            // more, so it is refused and its position listed.size() + 1 is named.
            if (static_cast<int>(listed.size()) >= MaxStructureColumns)
              return "是总账科目“" + account + "”的第 " + std::to_string(listed.size() + 1) +
                     " 个多栏明细科目：科目设置最多保存 " + std::to_string(MaxStructureColumns) + " 个";
            if (std::string why = SideRefusal(r.Text(Field(t, "方向"))); !why.empty()) return why;
            listed.push_back(column);
            accounts.emplace_back(r.RecordNumber(), account);
            return "";
          });
      !refused.empty())
    return refused;
  constexpr std::string_view refused = "科目设置不能保存它";
  if (std::string missing = MissingAccountAt(books, judgement, accounts, refused); !missing.empty()) return missing;
  // A table with no records passing needs neither slkm.edb nor the partner accounts read.
  if (accounts.empty()) return "";
  const Result<std::map<std::string, std::int64_t>> threeColumn = ThreeColumnAccounts(books, refused);
  if (!threeColumn) return judgement.shown + "：" + threeColumn.error();
  const Result<ChartPartners> partners = ChartPartnerAccounts(books, refused);
  if (!partners) return judgement.shown + "：" + partners.error();
  // Records are taken in table order, and the three-column clash is tested before the partner
  // rule, so the first offending record is named with the first clashing rule.
  for (const auto& [record, account] : accounts) {
    if (const auto found = threeColumn->find(account); found != threeColumn->end())
      return judgement.At(record) + "：总账科目“" + account + "”在 " + std::string(DetailAccountTableName) + " 第 " +
             std::to_string(found->second) + " 行已有三栏明细科目，科目设置不会再给它多栏明细科目";
    if (partners->Holds(account))
      return judgement.At(record) + "：总账科目“" + account +
             "”是往来科目，科目设置不会给它多栏明细科目（往来单位在客户、供应设置中添加）";
  }
  return "";
}

namespace {

// The (account, detail) pairs of `books`' pz.edb lines on partner accounts:
// the partners documents brought in, which the year-end carries.
Result<std::set<DetailPair>> PostedPartners(const shell::UnitBooks& books, std::string_view refused) {
  using Answer = Result<std::set<DetailPair>>;
  const Result<ChartPartners> partners = ChartPartnerAccounts(books, refused);
  // Without the chart's partner accounts no pz.edb line can be sorted, so their failure is
  // returned before pz.edb is opened.
  if (!partners) return Answer::Failed(partners.error());
  std::set<DetailPair> posted;
  shell::BookTable t = shell::OpenBookTable(books, shell::VoucherTableName);
  // A missing pz.edb means no partners were posted.
  if (!t.ok()) return t.missing() ? Answer::Ok({}) : Answer::Failed(t.error() + "，" + std::string(refused));
  const int account = t->FieldPosition("总账科目"), detail = t->FieldPosition("明细科目");
  const store::LiveScanned read = t->ScanLiveCounted([&](const store::RecordView& r) {
    // Only lines on a partner account are kept, each as its (account, detail) pair.
    if (std::string name = r.Text(account); partners->Holds(name)) posted.emplace(std::move(name), r.Text(detail));
    return true;
  });
  if (!read) return Answer::Failed(shell::UnreadTableText(t.table()) + "，" + std::string(refused));
  // Damaged records fail the read, since one of them might post the pair being sought.
  if (read.damagedRecords > 0) return Answer::Failed(shell::DamagedRecordsText(t.path(), read.damagedRecords, refused));
  return Answer::Ok(std::move(posted));
}

}  // namespace

std::string JudgeBalanceTable(const shell::UnitBooks& books, bool detail, std::string_view shown) {
  const shell::RecordJudgement judgement{std::string(shown)};
  // In bb.edb the detail name is always "", so the key comes down to (year, month, account). The
  // numbers stay doubles in the key, and their text is used only in messages.
  std::set<std::tuple<double, double, std::string, std::string>> keys;
  std::vector<std::pair<std::int64_t, std::string>> accounts;
  std::vector<std::pair<std::int64_t, DetailPair>> pairs;
  if (std::string refused = shell::JudgeTableRecords(
          books.TablePath(detail ? DetailBalanceTableName : GeneralBalanceTableName), books.databasePassword, judgement,
          [&](const store::Table& t, const store::RecordView& r) -> std::string {
            const double year = r.Number(Field(t, "年")), month = r.Number(Field(t, "月"));
            // BoxText turns 2024.0 into "2024" for the period readers, while 2024.5 keeps its
            // exact text, which ReadYear then refuses.
            const std::string yearText = BoxText(year), monthText = BoxText(month);
            if (!text::ReadYear(yearText).ok) return "的年份 " + yearText + " 不是余额窗口可用的年份";
            if (!text::ReadMonth(monthText).ok) return "的月份 " + monthText + " 不在 1 到 12 月之间";
            // The writers store none (0) or, as the sample books, a day of the month.
            if (const int day = Field(t, "日"); day > 0 && r.Number(day) != 0) {
              const std::string dayText = BoxText(r.Number(day));
              if (!text::ReadDay(dayText, static_cast<int>(year), static_cast<int>(month)).ok)
                return "的日 " + dayText + " 不是 " + yearText + " 年 " + monthText + " 月的日子";
            }
            const std::string account = r.Text(Field(t, "总账科目"));
            const std::string name = detail ? r.Text(Field(t, "明细科目")) : std::string();
            if (account.empty()) return "没有总账科目";
            if (detail && name.empty()) return "没有明细科目";
            // Duplicates are judged only after the date passes, so a bad date is reported before a
            // repeat.
            if (!keys.emplace(year, month, account, name).second)
              return "的科目“" + account + (detail ? "/" + name : std::string()) + "”在 " + yearText + " 年 " +
                     monthText + " 月重复：余额窗口每个科目每月只存一行";
            const std::string side = r.Text(Field(t, "方向"));
            if (std::string why = SideRefusal(side); !why.empty()) return why;
            const double debit = r.Number(Field(t, "借方金额")), credit = r.Number(Field(t, "贷方金额"));
            const double balance = r.Number(Field(t, "余额"));
            for (const auto& [caption, amount] :
                 {std::pair{"借方金额", debit}, std::pair{"贷方金额", credit}, std::pair{"余额", balance}})
              if (std::string why = AmountRefusal(caption, amount); !why.empty()) return why;
            // The stored balance must equal, as money, what BalanceOnSide derives from the two
            // amounts on this record's 方向.
            if (!text::MoneyEqual(balance, BalanceOnSide(side, debit, credit)))
              return "的余额 " + text::MoneyText(balance) + " 不是借方 " + text::MoneyText(debit) + "、贷方 " +
                     text::MoneyText(credit) + " 在方向“" + side + "”上的余额";
            accounts.emplace_back(r.RecordNumber(), account);
            if (detail) pairs.emplace_back(r.RecordNumber(), DetailPair{account, name});
            return "";
          });
      !refused.empty())
    return refused;
  constexpr std::string_view refused = "余额窗口不能保存它";
  if (std::string missing = MissingAccountAt(books, judgement, accounts, refused); !missing.empty()) return missing;
  // bb.edb collects no pairs, so its check ends once the general accounts are found.
  if (pairs.empty()) return "";
  const Result<std::set<DetailPair>> chart = ChartDetailPairs(books, refused);
  if (!chart) return judgement.shown + "：" + chart.error();
  // pz.edb is read only when a pair is missing from the chart, and at most once. The cached
  // answer, failure included, serves every later pair.
  std::optional<Result<std::set<DetailPair>>> posted;
  for (const auto& [record, pair] : pairs) {
    if (chart->contains(pair)) continue;
    if (!posted) posted = PostedPartners(books, refused);
    if (!*posted) return judgement.shown + "：" + posted->error();
    if ((*posted)->contains(pair)) continue;
    // A pair that is neither in the chart nor posted on a partner account is refused at its
    // record.
    return judgement.At(record) + "：" + MissingDetailAccountText(pair.first, pair.second, refused);
  }
  return "";
}

}  // namespace yj::accounts
