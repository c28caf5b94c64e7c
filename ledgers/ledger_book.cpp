// The three-column and general ledgers: entries, carried figures and rows.
#include "ledgers/ledger_book.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "ledgers/ledger_tables.h"
#include "ledgers/posting_tables.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/text/delimited_text.h"

namespace yj::ledgers {

namespace {

// Month, day and number texts: whole numbers take the short way.
std::string CountText(double value) {
  // Whole values within ±1e9 print without a fraction, so 3.0 gives "3"; 2.5, or a value of 1e9 or
  // more in size, goes through NumberToText.
  if (value == static_cast<double>(static_cast<std::int64_t>(value)) && value > -1e9 && value < 1e9)
    return std::to_string(static_cast<std::int64_t>(value));
  return text::NumberToText(value);
}

}  // namespace

// `balance` is signed on the account's side: a debit-side account shows 借 for a positive balance
// and 贷 for a negative one, and a credit-side account the reverse; a zero amount shows 平.
std::string BalanceDirection(std::string_view side, double balance) {
  if (text::IsZeroAmount(balance)) return "平";
  const bool debitSide = accounts::IsDebitSide(side);
  return (balance > 0) == debitSide ? "借" : "贷";
}

// The stored summary holds four parts split by "&"; missing parts are padded with empty strings so
// indexes 0 to 3 exist, and "1&9&3&28" gives "从1-9号凭证，从3-28日".
std::string GeneralLedgerSummary(std::string_view storedSummary) {
  auto parts = text::SplitText(storedSummary, "&");
  parts.resize(std::max<std::size_t>(parts.size(), 4));
  return "从" + parts[0] + "-" + parts[1] + "号凭证，从" + parts[2] + "-" + parts[3] + "日";
}

// The general ledger (the summaries source) never filters by detail account, so `detail` stays
// empty there.
LedgerSelection::LedgerSelection(const LedgerQuery& query)
    : year(text::TextToNumber(query.yearText)),
      firstMonth(text::TextToNumber(query.firstMonthText)),
      lastMonth(text::TextToNumber(query.lastMonthText)),
      account(query.account),
      summaries(query.source == LedgerSource::Summaries) {
  if (!summaries) detail = query.detail;
}

// The period starts at the year's first month, not at `firstMonth`, so the entries before
// `firstMonth` are read and Add can carry them forward.
accounts::PostingPeriod LedgerSelection::SourcePeriod() const {
  accounts::PostingPeriod period{year};
  period.lastMonth = lastMonth;
  return period;
}

accounts::PostingPeriod LedgerSelection::OpeningPeriod() const { return {year - 1, 12, 12}; }

void LedgerBookTotals::Add(const LedgerSelection& s, const accounts::Posting& p) {
  // Without a detail account the entry matches on its general account; with one, both 核算科目 and
  // 明细科目 must match.
  if (s.detail.empty() ? p.account != s.account : p.postingAccount != s.account || p.detail != s.detail) return;
  // Months are doubles, compared with a tolerance; with `firstMonth` 4, an entry of month 3 only
  // adds to the carried figures and is not listed.
  if (p.month - s.firstMonth < -text::AmountTolerance) {
    m_carriedDebitCents += p.debitCents;
    m_carriedCreditCents += p.creditCents;
    return;
  }
  // Entries after `lastMonth` are dropped.
  if (p.month - s.lastMonth > text::AmountTolerance) return;
  m_entries.push_back({p.month, p.day, static_cast<double>(p.number),
                       s.summaries ? GeneralLedgerSummary(p.summary) : p.summary, p.debitCents, p.creditCents});
}

void LedgerBookTotals::AddOpening(const LedgerSelection& s, const accounts::Posting& row) {
  // Opening rows always count as carried figures; the detail account is compared only when one is
  // chosen.
  if (row.account != s.account || (!s.detail.empty() && row.detail != s.detail)) return;
  m_carriedDebitCents += row.debitCents;
  m_carriedCreditCents += row.creditCents;
}

// The entries of `later` go after this part's own, so parts merged in table order keep record
// order; `later`'s entries are moved out.
void LedgerBookTotals::Merge(LedgerBookTotals& later) {
  if (m_entries.empty())
    m_entries = std::move(later.m_entries);
  else
    m_entries.insert(m_entries.end(), std::make_move_iterator(later.m_entries.begin()),
                     std::make_move_iterator(later.m_entries.end()));
  m_carriedDebitCents += later.m_carriedDebitCents;
  m_carriedCreditCents += later.m_carriedCreditCents;
}

// Callable only on an rvalue, since it moves the entries out; stable_sort orders them by month,
// and entries of the same month keep the order in which they were added.
LedgerBook LedgerBookTotals::Finish(std::string_view side) && {
  LedgerBook book;
  book.entries = std::move(m_entries);
  // Month by month, entry order kept within a month.
  std::stable_sort(book.entries.begin(), book.entries.end(), [](const LedgerEntry& a, const LedgerEntry& b) {
    return a.month - b.month < -text::AmountTolerance;
  });
  book.carriedDebitCents = m_carriedDebitCents;
  book.carriedCreditCents = m_carriedCreditCents;
  // The carried balance is taken on the account's side from the carried debit and credit cents.
  book.carriedBalanceCents = accounts::BalanceOnSide(side, m_carriedDebitCents, m_carriedCreditCents);
  return book;
}

// The same selection over given spans: postings are tested against the source period, opening rows
// against the previous year's month 12.
LedgerBook BuildLedgerBook(std::span<const accounts::Posting> postings, std::span<const accounts::Posting> openingRows,
                           const LedgerQuery& query) {
  const LedgerSelection selection(query);
  const accounts::PostingPeriod sourcePeriod = selection.SourcePeriod();
  const accounts::PostingPeriod openingPeriod = selection.OpeningPeriod();
  LedgerBookTotals totals;
  for (const accounts::Posting& posting : postings)
    if (accounts::InPeriod(posting, sourcePeriod)) totals.Add(selection, posting);
  for (const accounts::Posting& row : openingRows)
    if (accounts::InPeriod(row, openingPeriod)) totals.AddOpening(selection, row);
  return std::move(totals).Finish(query.side);
}

LedgerBook BuildLedgerBook(const LedgerQuery& query) {
  const LedgerSelection selection(query);
  const bool detail = !selection.detail.empty();
  const shell::PasswordEntry& password = query.books.databasePassword;
  accounts::LeftOut leftOut;
  LedgerBookTotals totals;
  auto merge = [](LedgerBookTotals& all, LedgerBookTotals& part) { all.Merge(part); };
  {
    // The general ledger reads the saved summaries table, the other ledgers the voucher table; a
    // detail query needs 核算科目 and 明细科目, the others 总账科目.
    const std::string path =
        selection.summaries ? query.books.TablePath(SummaryTableName) : query.books.VoucherTablePath();
    store::Table table = OpenPostingTable(path, password, leftOut);
    // A missing table holds no entries (a unit without saved summaries).
    if (table.IsOpen() && (table.FieldPosition(detail ? "核算科目" : "总账科目") == 0 ||
                           (detail && table.FieldPosition("明细科目") == 0))) {
      leftOut.unreadTables.push_back(path);
    } else {
      ReduceBookTable(
          table, path, selection.SourcePeriod(), totals,
          [&](LedgerBookTotals& part, const accounts::Posting& p) { part.Add(selection, p); }, merge, leftOut,
          accounts::PostingTexts::WithSummary);
    }
  }
  {
    // A detail query takes its opening rows from the detail balance table, the others from the
    // general balance table; for a detail query a table whose 明细科目 position is 0 is skipped
    // without being named.
    const std::string path =
        query.books.TablePath(detail ? accounts::DetailBalanceTableName : accounts::GeneralBalanceTableName);
    store::Table table = OpenPostingTable(path, password, leftOut);
    // A balance table without 明细科目 holds no detail account's rows.
    if (!detail || table.FieldPosition("明细科目") != 0)
      ReduceBookTable(
          table, path, selection.OpeningPeriod(), totals,
          [&](LedgerBookTotals& part, const accounts::Posting& row) { part.AddOpening(selection, row); }, merge,
          leftOut);
  }
  LedgerBook book = std::move(totals).Finish(query.side);
  book.leftOut = std::move(leftOut);
  return book;
}

// Only the exact text "1" gives 上年结转; "01" or any other month text gives 上月结转.
std::string CarriedLabel(std::string_view firstMonthText) {
  return firstMonthText == "1" ? "上年结转" : "上月结转";
}

// Items in a fixed order: title, organization, year, carried label, "累    计", carried debit,
// credit and balance, a blank and the name line; a general ledger has an empty title and names
// 科目名称, any other ledger titles the account and names 明细科目 only when one is chosen, else " ".
std::vector<std::string> LedgerHeaderItems(const LedgerQuery& query, const LedgerBook& book,
                                           std::string_view organization) {
  const bool general = query.source == LedgerSource::Summaries;
  std::string title, name = " ";
  if (general) {
    name = "科目名称：" + query.account;
  } else {
    title = query.account;
    if (!query.detail.empty()) name = "明细科目：" + query.detail;
  }
  return {title,
          std::string(organization),
          query.yearText,
          CarriedLabel(query.firstMonthText),
          "累    计",
          text::MoneyStoredText(text::CentsAmount(book.carriedDebitCents)),
          text::MoneyStoredText(text::CentsAmount(book.carriedCreditCents)),
          text::MoneyStoredText(text::CentsAmount(book.carriedBalanceCents)),
          " ",
          name};
}

// The carried row comes first, then each entry, and after the last entry of each month a 本月合计 row
// and a 累计 row.
std::vector<LedgerDisplayRow> LedgerDisplayRows(const LedgerQuery& query, const LedgerBook& book) {
  std::vector<LedgerDisplayRow> rows;
  rows.reserve(book.entries.size() + 25);
  const bool general = query.source == LedgerSource::Summaries;
  LedgerDisplayRow carried;
  carried.kind = LedgerRowKind::Carried;
  carried.summary = CarriedLabel(query.firstMonthText);
  carried.debit = text::CentsAmount(book.carriedDebitCents);
  carried.credit = text::CentsAmount(book.carriedCreditCents);
  carried.balance = text::CentsAmount(book.carriedBalanceCents);
  carried.direction = BalanceDirection(query.side, carried.balance);
  rows.push_back(carried);

  // Summed in cents; each row shows the amounts of its cents.
  std::int64_t change = 0, cumulativeDebit = 0, cumulativeCredit = 0, monthDebit = 0, monthCredit = 0;
  auto closeMonth = [&](double month) {
    cumulativeDebit += monthDebit;
    cumulativeCredit += monthCredit;
    // The balance is the carried balance plus the change so far, the same on the month's total and
    // cumulative rows.
    const double balance = text::CentsAmount(change + book.carriedBalanceCents);
    LedgerDisplayRow total;
    total.kind = LedgerRowKind::MonthTotal;
    total.month = text::NumberToText(month);
    total.summary = "本月合计";
    total.debit = text::CentsAmount(monthDebit);
    total.credit = text::CentsAmount(monthCredit);
    total.balance = balance;
    total.direction = BalanceDirection(query.side, balance);
    rows.push_back(total);
    LedgerDisplayRow cumulative;
    cumulative.kind = LedgerRowKind::Cumulative;
    cumulative.month = total.month;
    cumulative.summary = "累    计";
    cumulative.debit = text::CentsAmount(cumulativeDebit);
    cumulative.credit = text::CentsAmount(cumulativeCredit);
    cumulative.balance = balance;
    cumulative.direction = total.direction;
    rows.push_back(cumulative);
    // Only the month sums are reset; `change` and the cumulative sums run on into the next month.
    monthDebit = monthCredit = 0;
  };
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const LedgerEntry& e = book.entries[i];
    // For a debit-side account carried at 10000 cents, a debit of 3000 cents makes `change` 3000
    // and the row's balance 130.00, shown as 借.
    change += accounts::BalanceOnSide(query.side, e.debitCents, e.creditCents);
    monthDebit += e.debitCents;
    monthCredit += e.creditCents;
    LedgerDisplayRow row;
    row.month = CountText(e.month);
    row.day = CountText(e.day);
    row.word = general ? "汇" : "";
    row.number = CountText(e.number);
    row.summary = e.summary;
    row.debit = text::CentsAmount(e.debitCents);
    row.credit = text::CentsAmount(e.creditCents);
    row.balance = text::CentsAmount(change + book.carriedBalanceCents);
    row.direction = BalanceDirection(query.side, row.balance);
    rows.push_back(std::move(row));
    // A month group ends where the next entry's month differs.
    if (i + 1 == book.entries.size() || !text::SameNumber(book.entries[i + 1].month, e.month)) closeMonth(e.month);
  }
  return rows;
}

}  // namespace yj::ledgers
