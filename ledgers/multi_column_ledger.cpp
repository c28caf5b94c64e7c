// The multi-column ledger: one pass over the apportioned lines and one over
// the voucher lines.
#include "ledgers/multi_column_ledger.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>

#include "accounts/account_balances.h"
#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "ledgers/ledger_book.h"
#include "ledgers/posting_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/part_scan.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"

namespace yj::ledgers {

namespace {

// Where a line falls against the ledger's months.
enum class LinePlace { Outside, Carried, Within };

// Turns the query's year, first-month and last-month texts into numbers once; Place sorts a line
// against them, and Read gives the period the readers take, which runs from the year's first month
// so that carried lines come back too.
struct LedgerMonths {
  double year = 0, first = 0, last = 0;

  explicit LedgerMonths(const MultiColumnQuery& query)
      : year(text::TextToNumber(query.yearText)),
        first(text::TextToNumber(query.firstMonthText)),
        last(text::TextToNumber(query.lastMonthText)) {}

  // The months the reader takes: the year's months up to the last one.
  accounts::PostingPeriod Read() const { return {year, accounts::PostingPeriod{}.firstMonth, last}; }

  // Numbers are doubles, so months compare with AmountTolerance. For example, with first 3 and
  // last 5, month 2 is Carried, months 3 to 5 are Within and month 6 is Outside; a line of another
  // year is Outside whatever its month.
  LinePlace Place(const accounts::Posting& line) const {
    if (!text::SameNumber(line.year, year)) return LinePlace::Outside;
    if (line.month - first < -text::AmountTolerance) return LinePlace::Carried;
    if (line.month - last > text::AmountTolerance) return LinePlace::Outside;
    return LinePlace::Within;
  }
};

// The reader's add step and ComputeMultiColumnLedger both apply this test, so postings handed
// straight to the computation are filtered the same way.
bool CountsInLedger(const accounts::Posting& line, std::string_view account) {
  return line.postingAccount == account && !line.detail.empty();
}

}  // namespace

MultiColumnLedger ComputeMultiColumnLedger(const MultiColumnQuery& query, std::vector<std::string> columns,
                                           std::span<const ApportionedPosting> apportioned,
                                           std::span<const accounts::Posting> postings) {
  MultiColumnLedger ledger;
  // The refusal returns before any field is set, so the columns, the entries and every carried
  // figure stay empty or zero.
  if (columns.size() > MaxLedgerColumns) {
    ledger.outcome = shell::Outcome::Failure("本科目多栏结构超过12栏，多栏明细账不能显示");
    return ledger;
  }
  ledger.columns = std::move(columns);
  const std::size_t columnCount = ledger.columns.size();
  const LedgerMonths months(query);
  std::vector<MultiColumnEntry> period;  // apportioned lines first, then voucher lines
  std::vector<std::int64_t> carriedColumns(columnCount, 0);
  std::int64_t carriedDebit = 0, carriedCredit = 0;
  for (const ApportionedPosting& line : apportioned) {
    const accounts::Posting& p = line.posting;
    const LinePlace place = months.Place(p);
    if (place == LinePlace::Outside) continue;
    // An apportioned line with fewer amounts than columns fills only those it has, and amounts
    // past the last column are dropped. For example, with 3 columns and a line of 2 amounts, the
    // third column stays 0.
    const std::size_t given = std::min(columnCount, line.columnCents.size());
    // A carried line adds its debit, credit and column amounts to the carried sums and makes no
    // entry.
    if (place == LinePlace::Carried) {
      carriedDebit += p.debitCents;
      carriedCredit += p.creditCents;
      for (std::size_t k = 0; k < given; ++k) carriedColumns[k] += line.columnCents[k];
      continue;
    }
    MultiColumnEntry entry{p.month, p.day, static_cast<double>(p.number), p.summary, p.debitCents, p.creditCents,
                           std::vector<std::int64_t>(columnCount, 0)};
    std::copy_n(line.columnCents.begin(), given, entry.columnCents.begin());
    period.push_back(std::move(entry));
  }
  // try_emplace keeps the first position of a name that repeats, so a duplicated column name gets
  // amounts only in its first column.
  std::unordered_map<std::string, std::size_t> columnIndex;
  for (std::size_t k = 0; k < columnCount; ++k) columnIndex.try_emplace(ledger.columns[k], k);
  for (const accounts::Posting& p : postings) {
    if (!CountsInLedger(p, query.account)) continue;
    const LinePlace place = months.Place(p);
    if (place == LinePlace::Outside) continue;
    // When SignedColumnCents gives no value, the line still counts in debit and credit, but no
    // column gets an amount.
    const std::optional<std::int64_t> amount = accounts::SignedColumnCents(query.side, p.debitCents, p.creditCents);
    const auto column = columnIndex.find(p.detail);
    // This is listed before the carried test, so a carried line naming no column is reported too.
    if (column == columnIndex.end())
      ledger.unmatched.push_back(text::NumberToText(p.month) + "月" + text::NumberToText(p.number) + "号 " + p.detail);
    if (place == LinePlace::Carried) {
      carriedDebit += p.debitCents;
      carriedCredit += p.creditCents;
      if (amount && column != columnIndex.end()) carriedColumns[column->second] += *amount;
      continue;
    }
    MultiColumnEntry entry{p.month, p.day, static_cast<double>(p.number), p.summary, p.debitCents, p.creditCents,
                           std::vector<std::int64_t>(columnCount, 0)};
    if (amount && column != columnIndex.end()) entry.columnCents[column->second] = *amount;
    period.push_back(std::move(entry));
  }
  // In date order, then by voucher number: the running balance follows the
  // rows as listed, so a day's line never stands after a later day's. The
  // sort is stable, so one voucher's lines keep their table order (its
  // apportioned line ahead of its lines on a column).
  std::stable_sort(period.begin(), period.end(), [](const MultiColumnEntry& a, const MultiColumnEntry& b) {
    // The first key that differs by more than the tolerance decides. Equal keys answer false, and
    // the stable sort keeps their order. For example, (3,5,12) against (3,5,7) is false, so the
    // line of voucher 7 stays ahead.
    for (const auto& [x, y] : {std::pair(a.month, b.month), std::pair(a.day, b.day), std::pair(a.number, b.number)}) {
      if (x - y < -text::AmountTolerance) return true;
      if (y - x < -text::AmountTolerance) return false;
    }
    return false;
  });
  ledger.entries = std::move(period);
  ledger.carriedDebitCents = carriedDebit;
  ledger.carriedCreditCents = carriedCredit;
  // The carried figures are set before the empty check, so a ledger refused for having no rows
  // still holds them.
  ledger.carriedBalanceCents = accounts::BalanceOnSide(query.side, carriedDebit, carriedCredit);
  ledger.carriedColumnCents = std::move(carriedColumns);
  if (ledger.entries.empty()) {
    ledger.outcome = shell::Outcome::Failure("没有记录");
    return ledger;
  }
  // Lines naming no column do not stop the ledger: it is still returned, with a success outcome
  // whose message lists each such line on its own line.
  if (!ledger.unmatched.empty()) {
    std::string message = "以下凭证行的明细科目不是本科目的栏目，未计入栏目金额：";
    for (const auto& line : ledger.unmatched) message += "\n" + line;
    ledger.outcome = shell::Outcome::Success(message);
  }
  return ledger;
}

// Checks the path, then whether the table is there, then reads the apportioned table and after it
// the voucher table. Both reads add to one leftOut, which is attached after the computation.
MultiColumnLedger BuildMultiColumnLedger(const MultiColumnQuery& query) {
  MultiColumnLedger ledger;
  const std::optional<std::string> checkedPath =
      accounts::AccountTablePath(query.books.folder, query.account, accounts::ApportionedTableSuffix);
  if (!checkedPath) {
    ledger.outcome = shell::Outcome::Failure("科目名称不能用作文件名，不能打开本科目：" + query.account);
    return ledger;
  }
  const std::string& apportionedPath = *checkedPath;
  // No side table: nothing was apportioned, an empty ledger. One whose
  // look fails is said, never shown as an account without postings.
  const fs::Look look = fs::FileExists(apportionedPath);
  // A failed look reports its reason as an error. A table that is not there gives a failure with
  // an empty message, and no table is read.
  if (look.Failed()) {
    ledger.outcome = shell::Outcome::Failure("不能打开多栏明细表：" + look.Why(), shell::ErrorIcon);
    return ledger;
  }
  if (look.NotThere()) {
    ledger.outcome = shell::Outcome::Failure("");
    return ledger;
  }
  const LedgerMonths months(query);
  std::vector<std::string> columns;
  std::vector<ApportionedPosting> apportioned;
  accounts::LeftOut leftOut;
  {
    const shell::BookTable opened = shell::OpenBookTable(apportionedPath, query.books.databasePassword);
    if (!opened.ok()) {
      ledger.outcome = shell::Outcome::Failure("不能打开多栏明细表：" + opened.error(), shell::ErrorIcon);
      return ledger;
    }
    const store::Table& table = opened.table();
    // Field numbers start at 1 and the loop runs up to FieldCount inclusive. The fixed fields come
    // first, so the column amounts begin at the field after them.
    const int firstColumn = accounts::ApportionedFixedFieldCount + 1;
    for (int i = firstColumn; i <= table.FieldCount(); ++i) columns.push_back(table.FieldName(i));
    // Too many columns: empty spans are passed so that the computation gives its own refusal
    // message, and no record is scanned.
    if (columns.size() > MaxLedgerColumns) return ComputeMultiColumnLedger(query, std::move(columns), {}, {});
    // The column amounts stand after the posting fields: the reader's
    // fields, read on the scan's threads, and the columns by position.
    const accounts::PostingFields fields(table, accounts::PostingTexts::WithSummary);
    const accounts::PostingPeriod period = months.Read();
    const int columnCount = static_cast<int>(columns.size());
    // Each scan slot gathers its own lines and bad-amount count. The merge callback moves them
    // into apportioned, resets the slot and returns true so the scan goes on.
    std::array<std::vector<ApportionedPosting>, store::ScanPartSlots> parts;
    // Lines of the period with an amount that is no number of cents, per
    // slot: counted with the damaged records, as the posting reader does.
    std::array<std::int64_t, store::ScanPartSlots> badAmounts{};
    std::int64_t badAmountsMerged = 0;
    const store::LiveScanned read = store::ScanLiveInParts(
        table,
        [&](std::size_t slot, const store::RecordView& r) {
          ApportionedPosting line;
          const accounts::PostingFields::Reading reading = fields.Read(r, period, line.posting);
          // A line of another period is dropped without being counted as bad.
          if (reading == accounts::PostingFields::Reading::OtherPeriod) return;
          // Any other reading that is not Taken counts as bad. The loop also stops at the first
          // column amount that is no number of cents.
          bool readable = reading == accounts::PostingFields::Reading::Taken;
          line.columnCents.reserve(static_cast<std::size_t>(columnCount));
          for (int k = 0; k < columnCount && readable; ++k) {
            const std::optional<std::int64_t> cents = text::MoneyCents(r.Number(firstColumn + k));
            readable = cents.has_value();
            line.columnCents.push_back(cents.value_or(0));
          }
          if (!readable) {
            ++badAmounts[slot];
            return;
          }
          parts[slot].push_back(std::move(line));
        },
        [&](std::size_t slot) {
          std::move(parts[slot].begin(), parts[slot].end(), std::back_inserter(apportioned));
          parts[slot].clear();
          badAmountsMerged += badAmounts[slot];
          badAmounts[slot] = 0;
          return true;
        });
    // A scan that fails names the table as unread. Damaged records and bad-amount lines are added
    // together as damaged.
    if (!read) leftOut.unreadTables.push_back(apportionedPath);
    leftOut.AddDamaged(apportionedPath, read.damagedRecords + badAmountsMerged);
  }
  std::vector<accounts::Posting> postings;
  {
    const std::string voucherPath = query.books.VoucherTablePath();
    // If the voucher table does not open, this gives a closed table, and ReduceBookTable then adds
    // nothing.
    const store::Table table = OpenPostingTable(voucherPath, query.books.databasePassword, leftOut);
    ReduceBookTable(
        table, voucherPath, months.Read(), postings,
        [&query](std::vector<accounts::Posting>& part, const accounts::Posting& p) {
          if (CountsInLedger(p, query.account)) part.push_back(p);
        },
        [](std::vector<accounts::Posting>& all, std::vector<accounts::Posting>& part) {
          std::move(part.begin(), part.end(), std::back_inserter(all));
        },
        leftOut, accounts::PostingTexts::WithSummary);
  }
  // The computation does not set leftOut, so the leftOut gathered here is attached after it.
  ledger = ComputeMultiColumnLedger(query, std::move(columns), apportioned, postings);
  ledger.leftOut = std::move(leftOut);
  return ledger;
}

// The carried debit, credit and balance are shown as stored money text, and the last two items are
// blank.
std::vector<std::string> MultiColumnHeaderItems(const MultiColumnQuery& query, const MultiColumnLedger& ledger,
                                                std::string_view organization) {
  return {query.account,
          std::string(organization),
          query.yearText,
          CarriedLabel(query.firstMonthText),
          "累    计",
          text::MoneyStoredText(text::CentsAmount(ledger.carriedDebitCents)),
          text::MoneyStoredText(text::CentsAmount(ledger.carriedCreditCents)),
          text::MoneyStoredText(text::CentsAmount(ledger.carriedBalanceCents)),
          " ",
          " "};
}

namespace {

// The amounts of cents, for a display row.
std::vector<double> ColumnAmounts(const std::vector<std::int64_t>& cents) {
  std::vector<double> amounts;
  amounts.reserve(cents.size());
  for (const std::int64_t c : cents) amounts.push_back(text::CentsAmount(c));
  return amounts;
}

// A month's or the cumulative sums in cents.
struct ColumnSums {
  std::int64_t debit = 0, credit = 0;
  std::vector<std::int64_t> columns;
};

}  // namespace

// The carried row comes first. The running balance starts from the carried balance, and each entry
// adds its side-signed amount. After the last entry of each month, a month total and a cumulative
// row follow.
std::vector<MultiColumnDisplayRow> MultiColumnDisplayRows(const MultiColumnQuery& query,
                                                          const MultiColumnLedger& ledger) {
  std::vector<MultiColumnDisplayRow> rows;
  const std::size_t columnCount = ledger.columns.size();
  MultiColumnDisplayRow carried;
  carried.kind = MultiColumnRowKind::Carried;
  carried.summary = CarriedLabel(query.firstMonthText);
  carried.debit = text::CentsAmount(ledger.carriedDebitCents);
  carried.credit = text::CentsAmount(ledger.carriedCreditCents);
  carried.balance = text::CentsAmount(ledger.carriedBalanceCents);
  carried.columns = ColumnAmounts(ledger.carriedColumnCents);
  rows.push_back(carried);
  std::int64_t balance = ledger.carriedBalanceCents;
  ColumnSums month, cumulative;
  month.columns.assign(columnCount, 0);
  cumulative.columns.assign(columnCount, 0);
  // Each sums row shows the running balance as it stands after the month's last entry.
  auto sumsRow = [&](MultiColumnRowKind kind, const std::string& monthText, const char* summary,
                     const ColumnSums& sums) {
    MultiColumnDisplayRow row;
    row.kind = kind;
    row.month = monthText;
    row.summary = summary;
    row.debit = text::CentsAmount(sums.debit);
    row.credit = text::CentsAmount(sums.credit);
    row.balance = text::CentsAmount(balance);
    row.columns = ColumnAmounts(sums.columns);
    return row;
  };
  for (std::size_t i = 0; i < ledger.entries.size(); ++i) {
    const MultiColumnEntry& e = ledger.entries[i];
    balance += accounts::BalanceOnSide(query.side, e.debitCents, e.creditCents);
    MultiColumnDisplayRow row;
    row.month = text::NumberToText(e.month);
    row.day = text::NumberToText(e.day);
    row.word = "记";
    row.number = text::NumberToText(e.number);
    row.summary = e.summary;
    row.debit = text::CentsAmount(e.debitCents);
    row.credit = text::CentsAmount(e.creditCents);
    row.balance = text::CentsAmount(balance);
    row.columns = ColumnAmounts(e.columnCents);
    rows.push_back(row);
    month.debit += e.debitCents;
    month.credit += e.creditCents;
    // The size guard lets an entry with fewer column amounts than columns add only the amounts it
    // has.
    for (std::size_t k = 0; k < columnCount && k < e.columnCents.size(); ++k) month.columns[k] += e.columnCents[k];
    // The entries are sorted by month, so each month is one run. For example, with months 3, 3, 4,
    // totals follow the second entry and the third.
    if (i + 1 == ledger.entries.size() || !text::SameNumber(ledger.entries[i + 1].month, e.month)) {
      cumulative.debit += month.debit;
      cumulative.credit += month.credit;
      for (std::size_t k = 0; k < columnCount; ++k) cumulative.columns[k] += month.columns[k];
      rows.push_back(sumsRow(MultiColumnRowKind::MonthTotal, row.month, "本月合计", month));
      rows.push_back(sumsRow(MultiColumnRowKind::Cumulative, row.month, "累    计", cumulative));
      // The month sums are reset to zero columns so that the next month starts from nothing, while
      // the cumulative sums keep running.
      month = ColumnSums();
      month.columns.assign(columnCount, 0);
    }
  }
  return rows;
}

}  // namespace yj::ledgers
