// The books' figures pinned as golden files: the sample unit's books and the
// generated year (books_golden.h) through each ledger's print path, compared
// as the texts of the printed pages with tests/data. Before its pages are
// compared, every figure set is checked against a computation by hand from
// the lines written, so a golden file never pins a wrong figure. The pages
// the windows print (the trial balances, the current accounts) are compared
// in windows/tests; their figures are checked here.
#include "ledgers/tests/books_golden.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "ledgers/account_summary.h"
#include "ledgers/current_accounts.h"
#include "ledgers/ledger_book.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/multi_column_ledger.h"
#include "ledgers/trial_balance.h"
#include "testing/golden.h"

namespace yj::ledgers {
namespace {

using namespace testing_support;
using yj::testing::ExpectGolden;

// ---- Checks by hand, shared by both sets ----------------------------------------

// Every line of a trial balance against the lines (and opening rows) by hand,
// and the two halves against each other: the books balance.
void CheckTrialBalance(const Books& books, TrialBalanceKind kind, int month, const TrialBalance& t) {
  auto inPeriod = [&](const PostingLine& l) {
    if (l.year != books.year || l.general.empty()) return false;
    if (kind == TrialBalanceKind::Month) return l.month == month;
    if (kind == TrialBalanceKind::YearToDate) return l.month <= month;
    return true;
  };
  std::int64_t debits = 0, credits = 0;
  for (const auto* half : {&t.debitSide, &t.creditSide}) {
    const std::string side = half == &t.debitSide ? "真" : "假";
    for (const TrialBalanceLine& line : *half) {
      SCOPED_TRACE(line.account);
      Sums want = books.Lines([&](const PostingLine& l) { return inPeriod(l) && l.general == line.account; });
      if (kind == TrialBalanceKind::YearToDate) {
        const Sums opening = books.Opening(line.account);
        want.debit += opening.debit;
        want.credit += opening.credit;
      }
      EXPECT_TRUE(SameMoney(line.debit, Amount(want.debit))) << line.debit;
      EXPECT_TRUE(SameMoney(line.credit, Amount(want.credit))) << line.credit;
      EXPECT_TRUE(SameMoney(line.balance, want.On(side))) << line.balance;
      debits += want.debit;
      credits += want.credit;
    }
  }
  EXPECT_EQ(debits, credits) << "the books do not balance";
  EXPECT_TRUE(SameMoney(t.debitTotal.balance, t.creditTotal.balance));
  EXPECT_TRUE(SameMoney(t.debitTotal.debit + t.creditTotal.debit, Amount(debits)));
}

// A ledger's carried figures and entries against the lines by hand.
void CheckLedgerBook(const Books& books, const LedgerQuery& q, const LedgerBook& book) {
  const int first = std::stoi(q.firstMonthText), last = std::stoi(q.lastMonthText);
  auto matches = [&](const PostingLine& l) {
    if (l.year != books.year) return false;
    return q.detail.empty() ? l.general == q.account : l.posting == q.account && l.detail == q.detail;
  };
  Sums carried = books.Lines([&](const PostingLine& l) { return matches(l) && l.month < first; });
  const Sums opening = books.Opening(q.account, q.detail);
  carried.debit += opening.debit;
  carried.credit += opening.credit;
  EXPECT_EQ(book.carriedDebitCents, carried.debit);
  EXPECT_EQ(book.carriedCreditCents, carried.credit);
  EXPECT_TRUE(SameMoney(Amount(book.carriedBalanceCents), carried.On(q.side))) << book.carriedBalanceCents;
  const Sums period =
      books.Lines([&](const PostingLine& l) { return matches(l) && l.month >= first && l.month <= last; });
  Sums listed;
  for (const LedgerEntry& e : book.entries) listed.AddCents(e.debitCents, e.creditCents);
  EXPECT_EQ(listed.debit, period.debit);
  EXPECT_EQ(listed.credit, period.credit);
  if (q.source == LedgerSource::Vouchers) {
    EXPECT_EQ(listed.count, period.count);
  }
  EXPECT_TRUE(book.leftOut.unreadTables.empty());
}

// The current-account rows against the opening rows plus months 1 to M.
void CheckCurrentAccounts(const Books& books, std::string_view account, int month, const CurrentAccountReport& r) {
  ASSERT_FALSE(r.rows.empty());
  std::int64_t total = 0;
  for (const auto& row : r.rows) {
    SCOPED_TRACE(row.detail);
    Sums want = books.Lines([&](const PostingLine& l) {
      return l.year == books.year && l.month <= month && l.posting == account && l.detail == row.detail;
    });
    const Sums opening = books.Opening(account, row.detail);
    want.debit += opening.debit;
    want.credit += opening.credit;
    EXPECT_EQ(row.general, account);
    EXPECT_TRUE(SameMoney(row.balance, want.On(row.side))) << row.balance;
    total += Cents(want.On(row.side));
  }
  EXPECT_EQ(r.hasTotal, total != 0);
  if (r.hasTotal) {
    EXPECT_TRUE(SameMoney(r.total, Amount(total)));
  }
  EXPECT_TRUE(r.withoutSide.empty());
}

// The summary's rows against the month's lines of the voucher range.
void CheckSummary(const Books& books, const SummaryBoxes& boxes, const SummaryComputation& s) {
  ASSERT_TRUE(s.computed) << s.outcome.message;
  const int month = std::stoi(boxes.month), first = std::stoi(boxes.first), last = std::stoi(boxes.last);
  std::int64_t debits = 0, credits = 0;
  std::size_t accounts = 0;
  std::map<std::string, bool> seen;
  for (const PostingLine& l : books.lines)
    if (l.year == books.year && l.month == month && l.number >= first && l.number <= last && !l.general.empty())
      seen[l.general] = true;
  for (const SummaryRow& row : s.rows) {
    SCOPED_TRACE(row.account);
    const Sums want = books.Lines([&](const PostingLine& l) {
      return l.year == books.year && l.month == month && l.number >= first && l.number <= last &&
             l.general == row.account;
    });
    EXPECT_TRUE(SameMoney(row.debit, Amount(want.debit))) << row.debit;
    EXPECT_TRUE(SameMoney(row.credit, Amount(want.credit))) << row.credit;
    debits += want.debit;
    credits += want.credit;
    accounts += seen.count(row.account);
  }
  EXPECT_EQ(accounts, seen.size()) << "every account of the range has its row";
  EXPECT_EQ(debits, credits) << "whole vouchers balance";
}


// ---- Print paths -----------------------------------------------------------------

std::string LedgerPages(const LedgerQuery& q, const LedgerBook& book) {
  report::Report r;
  const auto loaded = PrepareLedgerReport(r, q, book, "砚霁公司");
  EXPECT_TRUE(loaded.ok) << loaded.error;
  return PagesText(report::Generate(r));
}

std::string SummaryPages(const SummaryBoxes& boxes, const SummaryComputation& s) {
  report::Report r;
  SummaryReportInput input{boxes, "砚霁公司", s.rows};
  const auto loaded = PrepareSummaryReport(r, input, MarginItems("", "20,20,15,15,8,5,0,A4,21.0,29.7"));
  EXPECT_TRUE(loaded.ok) << loaded.error;
  return PagesText(report::Generate(r));
}

std::string MultiColumnPages(const MultiColumnQuery& q, const MultiColumnLedger& ledger) {
  report::Report r;
  const auto loaded = PrepareMultiColumnReport(r, q, ledger, "砚霁公司");
  EXPECT_TRUE(loaded.ok) << loaded.error;
  return PagesText(report::Generate(r));
}


// What a computation over the books says it left out: nothing, or the
// damaged lines of pz.edb (`damaged` of them).
void ExpectLeftOut(const accounts::LeftOut& leftOut, const std::string& voucherPath, std::int64_t damaged) {
  EXPECT_TRUE(leftOut.unreadTables.empty());
  if (damaged == 0) {
    EXPECT_TRUE(leftOut.damaged.empty());
    return;
  }
  ASSERT_EQ(leftOut.damaged.size(), 1u);
  EXPECT_EQ(leftOut.damaged[0].table, voucherPath);
  EXPECT_EQ(leftOut.damaged[0].count, damaged);
}


// The three trial balances of a month against the lines by hand, naming
// the damaged lines of pz.edb (`damaged` of them) as left out.
void TrialBalancesByHand(const LedgerContext& context, const Books& books, int month, std::int64_t damaged) {
  for (const TrialCase& c : TrialCases) {
    SCOPED_TRACE(c.name);
    const TrialBalance t = ComputeTrialBalance(context.books.VoucherTablePath(), context.books.folder, context.books.databasePassword,
                                               c.kind, books.year, month);
    ExpectLeftOut(t.leftOut, context.books.VoucherTablePath(), damaged);
    ASSERT_FALSE(t.debitSide.empty());
    CheckTrialBalance(books, c.kind, month, t);
  }
}

// ---- The generated year ------------------------------------------------------------

TEST_F(GeneratedBooksGolden, TrialBalances) { TrialBalancesByHand(Context(), m_books, 6, 1); }

TEST_F(GeneratedBooksGolden, ThreeColumnLedgers) {
  struct Case {
    int first, last;
    const char* account;
    const char* detail;
    const char* side;
    const char* file;
  };
  // A credit-side account over the quarter of 0.1 + 0.2, a partner over the
  // last quarter, a bank's detail account over one month.
  const Case cases[] = {{1, 3, "短期借款", "", "假", "generated_ledger_loans.txt"},
                        {10, 12, "应收账款", "西南电子公司", "真", "generated_ledger_partner.txt"},
                        {6, 6, "银行存款", "建设银行", "真", "generated_ledger_bank.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const LedgerQuery q = Ledger(LedgerSource::Vouchers, c.first, c.last, c.account, c.detail, c.side);
    const LedgerBook book = BuildLedgerBook(q);
    ASSERT_FALSE(book.entries.empty());
    ExpectLeftOut(book.leftOut, VoucherPath(), 1);
    CheckLedgerBook(m_books, q, book);
    ExpectGolden(c.file, LedgerPages(q, book));
  }
}

TEST_F(GeneratedBooksGolden, GeneralLedgers) {
  SaveMonthSummaries(12);
  struct Case {
    int last;
    const char* account;
    const char* side;
    const char* file;
  };
  // The bank up to May: from June its totals pass 999,999,999.99, more than
  // the printed amount cells hold.
  const Case cases[] = {{5, "银行存款", "真", "generated_general_bank.txt"},
                        {12, "应交税费", "假", "generated_general_taxes.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const LedgerQuery q = Ledger(LedgerSource::Summaries, 1, c.last, c.account, "", c.side);
    const LedgerBook book = BuildLedgerBook(q);
    ASSERT_EQ(book.entries.size(), static_cast<std::size_t>(c.last));  // one summary a month
    CheckLedgerBook(m_books, q, book);
    ExpectGolden(c.file, LedgerPages(q, book));
  }
}

TEST_F(GeneratedBooksGolden, AccountSummaries) {
  struct Case {
    SummaryBoxes boxes;
    const char* file;
  };
  // The whole of March (with 0.1 + 0.2), and part of June.
  const Case cases[] = {{{"2024", "3", "1", "91", "3", {"王主管", "李出纳", "赵审核", "管理员"}},
                         "generated_summary_march.txt"},
                        {{"2024", "6", "10", "20", "7", {"", "", "", "管理员"}}, "generated_summary_june.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const SummaryComputation s = ComputeAccountSummary(UnitBooks(), c.boxes, 28);
    ExpectLeftOut(s.leftOut, VoucherPath(), 1);
    CheckSummary(m_books, c.boxes, s);
    ExpectGolden(c.file, SummaryPages(c.boxes, s));
  }
}

TEST_F(GeneratedBooksGolden, MultiColumnLedgers) {
  struct Case {
    int first, last;
    const char* account;
    const char* file;
  };
  // 管理费用 from its apportioned rows, 销售费用 from the columns its lines name.
  const Case cases[] = {{4, 5, "管理费用", "generated_multi_column_expenses.txt"},
                        {11, 12, "销售费用", "generated_multi_column_selling.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const MultiColumnQuery q{{m_unit, m_password, "", ""}, YearText(), std::to_string(c.first),
                             std::to_string(c.last), c.account, "真"};
    const MultiColumnLedger ledger = BuildMultiColumnLedger(q);
    ASSERT_TRUE(ledger.outcome.ok) << ledger.outcome.message;
    ExpectLeftOut(ledger.leftOut, VoucherPath(), 1);
    EXPECT_TRUE(ledger.unmatched.empty());
    EXPECT_EQ(ledger.columns, m_generated.Account(c.account).details);
    ASSERT_FALSE(ledger.entries.empty());
    // Each entry's columns add up to its amount on the debit side, and the
    // carried columns to the earlier months' amounts.
    for (const MultiColumnEntry& e : ledger.entries) {
      std::int64_t spread = 0;
      for (const std::int64_t v : e.columnCents) spread += v;
      EXPECT_EQ(spread, e.debitCents - e.creditCents) << e.month << "月" << e.number << "号";
    }
    const Sums earlier = m_books.Lines([&](const PostingLine& l) {
      return l.posting == c.account && l.month < c.first && (l.kind == "真假" || !l.detail.empty());
    });
    std::int64_t carried = 0;
    for (const std::int64_t v : ledger.carriedColumnCents) carried += v;
    EXPECT_EQ(carried, earlier.debit - earlier.credit);
    EXPECT_EQ(ledger.carriedDebitCents, earlier.debit);
    ExpectGolden(c.file, MultiColumnPages(q, ledger));
  }
}

TEST_F(GeneratedBooksGolden, CurrentAccounts) {
  // The accounts and months the window prints (windows/tests).
  for (const auto& [account, month] : {std::pair<std::string, int>{"应收账款", 12}, {"应付账款", 6}}) {
    SCOPED_TRACE(account);
    CheckCurrentAccounts(m_books, account, month,
                         ComputeCurrentAccountReport(UnitBooks(), account, m_books.year, month));
  }
  CheckCurrentAccounts(m_books, "应收账款", 6,
                       ComputeCurrentAccountReport(UnitBooks(), "应收账款", m_books.year, 6));
}

// ---- The sample unit -------------------------------------------------------------

TEST_F(SampleBooksGolden, TrialBalances) {
  TrialBalancesByHand(Context(), m_books, maintenance::SampleMonth, 0);
}

TEST_F(SampleBooksGolden, LedgersSummaryAndCurrentAccounts) {
  const int month = maintenance::SampleMonth;
  {
    const LedgerQuery q = Ledger(LedgerSource::Vouchers, month, month, "银行存款", "工商银行", "真");
    const LedgerBook book = BuildLedgerBook(q);
    CheckLedgerBook(m_books, q, book);
    ExpectGolden("sample_ledger_bank.txt", LedgerPages(q, book));
  }
  {
    // The sample's stored summary 汇1号 feeds the general ledger.
    const LedgerQuery q = Ledger(LedgerSource::Summaries, month, month, "现金", "", "真");
    const LedgerBook book = BuildLedgerBook(q);
    ASSERT_EQ(book.entries.size(), 1u);
    CheckLedgerBook(m_books, q, book);
    ExpectGolden("sample_general_cash.txt", LedgerPages(q, book));
  }
  {
    const SummaryBoxes boxes{YearText(), std::to_string(month), "1", "8", "2", {"", "", "", "管理员"}};
    const SummaryComputation s = ComputeAccountSummary(UnitBooks(), boxes, 28);
    CheckSummary(m_books, boxes, s);
    ExpectGolden("sample_summary.txt", SummaryPages(boxes, s));
  }
  {
    const MultiColumnQuery q{{m_unit, m_password, "", ""}, YearText(), std::to_string(month),
                             std::to_string(month), "管理费用", "真"};
    const MultiColumnLedger ledger = BuildMultiColumnLedger(q);
    ASSERT_TRUE(ledger.outcome.ok) << ledger.outcome.message;
    const Sums want = m_books.Lines([](const PostingLine& l) { return l.general == "管理费用"; });
    Sums listed;
    for (const MultiColumnEntry& e : ledger.entries) listed.AddCents(e.debitCents, e.creditCents);
    EXPECT_EQ(listed.debit, want.debit);
    EXPECT_EQ(listed.count, want.count);
    ExpectGolden("sample_multi_column.txt", MultiColumnPages(q, ledger));
  }
  CheckCurrentAccounts(m_books, "应收账款", month,
                       ComputeCurrentAccountReport(UnitBooks(), "应收账款", m_books.year, month));
}

}  // namespace
}  // namespace yj::ledgers
