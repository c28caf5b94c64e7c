// The books' figures pinned as golden files: the sample unit's books and the
// generated year (testing/generated_books.h) through each ledger's print
// path, compared as the texts of the printed pages with tests/data. Before
// its pages are compared, every figure set is checked against a computation
// by hand from the lines written, so a golden file never pins a wrong figure.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "ledgers/account_summary.h"
#include "ledgers/windows/auxiliary_reports_window.h"
#include "ledgers/current_accounts.h"
#include "ledgers/ledger_book.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/multi_column_ledger.h"
#include "ledgers/tests/ledger_fixture.h"
#include "ledgers/trial_balance.h"
#include "platform/forms/controls.h"
#include "platform/fs/fs.h"
#include "platform/report/layout.h"
#include "platform/report/report_engine.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/modal_seam.h"
#include "samplebooks/sample_books.h"
#include "shell/session/password_material.h"
#include "shell/windows/grid_print.h"
#include "testing/named_control.h"
#include "testing/generated_books.h"
#include "testing/golden.h"
#include "testing/sample_postings.h"
#include "testing/temp_program_folder.h"

namespace yj::ledgers {
namespace {

using yj::testing::Named;
using yj::testing::ExpectGolden;
using yj::testing::OpeningRow;
using yj::testing::PostingLine;

// ---- Figures by hand ---------------------------------------------------------

std::int64_t Cents(double amount) { return text::MoneyCents(amount).value_or(0); }
double Amount(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

struct Sums {
  std::int64_t debit = 0, credit = 0;
  int count = 0;
  void Add(double d, double c) { AddCents(Cents(d), Cents(c)); }
  void AddCents(std::int64_t d, std::int64_t c) {
    debit += d;
    credit += c;
    ++count;
  }
  // On the account's side: debit − credit for "真", credit − debit otherwise.
  double On(std::string_view side) const { return Amount(side == "真" ? debit - credit : credit - debit); }
};

// The input of a golden test as a bookkeeper would read it: the live lines
// and the opening rows (month 12 of the year before).
struct Books {
  int year = 0;
  std::vector<PostingLine> lines;
  std::vector<OpeningRow> general, detail;

  Sums Lines(const std::function<bool(const PostingLine&)>& test) const {
    Sums s;
    for (const PostingLine& l : lines)
      if (test(l)) s.Add(l.debit, l.credit);
    return s;
  }
  Sums Opening(std::string_view account, std::string_view detailName = {}) const {
    Sums s;
    for (const OpeningRow& r : detailName.empty() ? general : detail)
      if (r.general == account && r.detail == detailName) s.Add(r.debit, r.credit);
    return s;
  }
};

bool SameMoney(double got, double want) { return text::MoneyEqual(got, want); }

// The opening rows of a balance table, read straight from the file.
std::vector<OpeningRow> ReadOpening(const std::string& path, const std::string& password, int year) {
  std::vector<OpeningRow> rows;
  store::Table t;
  EXPECT_TRUE(t.Open(path, password)) << t.LastError();
  EXPECT_TRUE(t.ScanLive([&](const store::RecordView& r) {
    if (r.Int("年") != year - 1 || r.Int("月") != 12) return true;
    rows.push_back({r.Number("年"), r.Number("月"), r.Text("总账科目"), r.Text("明细科目"), r.Number("借方金额"),
                    r.Number("贷方金额"), r.Text("方向")});
    return true;
  }));
  return rows;
}

// ---- Printed pages -------------------------------------------------------------

// The texts of every page in UTF-8, in reading order (report::PageTexts),
// one printed line a line: the texts that stand at one height are joined
// by a blank. Each page is headed by "[第n页]".
std::string PagesText(const report::Document& document) {
  std::string all;
  for (int p = 0; p < static_cast<int>(document.pages.size()); ++p) {
    all += text::GbkToUtf8("[第" + std::to_string(p + 1) + "页]") + "\n";
    std::vector<const report::LaidItem*> texts;
    for (const report::LaidItem& item : document.pages[static_cast<std::size_t>(p)].items)
      if (item.kind == report::ItemKind::Text) texts.push_back(&item);
    auto height = [](const report::LaidItem* item) { return std::round(item->y * 100); };
    std::stable_sort(texts.begin(), texts.end(), [&](const auto* a, const auto* b) {
      return height(a) != height(b) ? height(a) < height(b) : a->x < b->x;
    });
    std::vector<std::string> inOrder;
    for (const auto* item : texts) inOrder.push_back(item->text);
    // The same texts as the engine's own reading order gives.
    EXPECT_EQ(inOrder, report::PageTexts(document, p));
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::string t = texts[i]->text;
      for (std::size_t at = t.find("\r\n"); at != std::string::npos; at = t.find("\r\n")) t.replace(at, 2, " / ");
      const bool sameLine = i > 0 && height(texts[i]) == height(texts[i - 1]);
      all += (sameLine ? " " : (i > 0 ? "\n" : "")) + text::GbkToUtf8(t);
    }
    all += "\n";
  }
  return all;
}

std::string LastGridPrint() {
  const auto printed = shell::LastGridPrintReport();
  EXPECT_NE(printed, nullptr);
  return printed ? PagesText(report::Generate(*printed)) : "";
}

// ---- Fixtures --------------------------------------------------------------------

class BooksGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLedgerTemplates();
    ASSERT_TRUE(fs::CreateFolder(m_program / "lsk"));
  }
  std::string Password() const { return shell::DecipherPassword(m_password); }
  std::string VoucherPath() const { return m_unit + "\\pz.edb"; }
  shell::UnitBooks UnitBooks() const { return {m_unit, m_password, {}, {}}; }
  void ReadOpeningRows() {
    m_books.general = ReadOpening(m_unit + "\\bb.edb", Password(), m_books.year);
    m_books.detail = ReadOpening(m_unit + "\\mxbb.edb", Password(), m_books.year);
  }
  LedgerContext Context() const {
    LedgerContext c;
    c.books.folder = m_unit;
    c.books.organizationName = "砚霁公司";
    c.books.databasePassword = m_password;
    c.accountTable = shell::LoadGeneralAccounts(m_unit + "\\zzkm.edb", m_password);
    return c;
  }
  LedgerQuery Ledger(LedgerSource source, int first, int last, std::string account, std::string detail,
                     std::string side) const {
    return {UnitBooks(), source, std::to_string(m_books.year), std::to_string(first),
            std::to_string(last), std::move(account), std::move(detail), std::move(side)};
  }
  std::string YearText() const { return std::to_string(m_books.year); }

  // Saves one summary per month (all its vouchers) into zzk.edb, as the
  // general ledger reads them.
  void SaveMonthSummaries(int lastMonth) {
    ASSERT_TRUE(EnsureSummaryTable(m_unit + "\\zzk.edb", m_password));
    for (int month = 1; month <= lastMonth; ++month) {
      const VoucherNumber read = HighestVoucherNumber(UnitBooks(), m_books.year, month);
      ASSERT_TRUE(read.ok) << read.error;
      const int highest = read.number;
      if (highest == 0) continue;
      const SummaryBoxes boxes{YearText(), std::to_string(month), "1", std::to_string(highest), "1",
                               {"主管", "出纳", "审核", "制单"}};
      SummaryComputation computed = ComputeAccountSummary(UnitBooks(), boxes, 28);
      ASSERT_TRUE(computed.computed) << computed.outcome.message;
      // The save refuses a computation that passed over a damaged line (the
      // generated books hold one, in May; account_summary_test shows the
      // refusal): the fixture stores the figures as computed, which the
      // general ledgers' golden files pin.
      computed.leftOut = {};
      ASSERT_TRUE(SaveAccountSummary(m_unit + "\\zzk.edb", m_password, computed, boxes).ok);
    }
  }

  yj::testing::TempProgramFolder m_program;
  std::string m_unit = m_program / "hsk\\1001";
  shell::PasswordEntry m_password = shell::BuildPasswordMaterial().DatabasePassword();
  Books m_books;
};

class GeneratedBooksGolden : public BooksGolden {
 protected:
  void SetUp() override {
    BooksGolden::SetUp();
    const yj::testing::GeneratedBooks written = yj::testing::WriteGeneratedBooks(m_unit, Password());
    m_generated = written;
    m_books.year = yj::testing::GeneratedYear;
    for (std::size_t i = 0; i < written.lines.size(); ++i)
      if (!written.Skipped(static_cast<int>(i) + 1)) m_books.lines.push_back(written.lines[i]);
    ReadOpeningRows();
    // The fixture is what the tests below say it is.
    ASSERT_EQ(m_books.lines.size() + written.flagged.size() + 1, written.lines.size());
    ASSERT_GT(m_books.lines.size(), 3000u);  // a year of books, not a handful of lines
    ASSERT_FALSE(m_books.general.empty());
    ASSERT_EQ(m_books.general.size(), written.generalOpening.size());
    std::vector<std::int64_t> flagged, damaged;
    store::Table t;
    ASSERT_TRUE(t.Open(VoucherPath(), Password())) << t.LastError();
    EXPECT_TRUE(t.Scan([&](const store::RecordView& r) {
      if (r.IsDamaged()) damaged.push_back(r.RecordNumber());
      else if (r.IsDeleted()) flagged.push_back(r.RecordNumber());
      return true;
    }));
    EXPECT_EQ(flagged, std::vector<std::int64_t>(written.flagged.begin(), written.flagged.end()));
    EXPECT_EQ(damaged, (std::vector<std::int64_t>{written.damaged}));
  }
  yj::testing::GeneratedBooks m_generated;
};

class SampleBooksGolden : public BooksGolden {
 protected:
  void SetUp() override {
    BooksGolden::SetUp();
    ASSERT_TRUE(maintenance::WriteSampleBooks(m_unit, Password()).ok);
    m_books.year = maintenance::SampleYear;
    m_books.lines = yj::testing::SamplePostings();
    ReadOpeningRows();
  }
};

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

struct TrialCase {
  TrialBalanceKind kind;
  const char* name;
};
constexpr TrialCase TrialCases[] = {{TrialBalanceKind::Month, "month"},
                                    {TrialBalanceKind::YearActual, "year"},
                                    {TrialBalanceKind::YearToDate, "to_date"}};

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

// The three trial balances of a month, checked and printed from the window,
// which names the damaged lines of pz.edb (`damaged` of them) beside them.
void TrialBalancesGolden(const LedgerContext& context, const Books& books, int month, const std::string& prefix,
                         std::int64_t damaged) {
  for (const TrialCase& c : TrialCases) {
    SCOPED_TRACE(c.name);
    const TrialBalance t = ComputeTrialBalance(context.books.VoucherTablePath(), context.books.folder, context.books.databasePassword,
                                               c.kind, books.year, month);
    ExpectLeftOut(t.leftOut, context.books.VoucherTablePath(), damaged);
    ASSERT_FALSE(t.debitSide.empty());
    CheckTrialBalance(books, c.kind, month, t);
    AuxiliaryReportsWindow w(context);
    Named<forms::Edit>(w, "往来年").SetText(std::to_string(books.year));
    Named<forms::Edit>(w, "往来月").SetText(std::to_string(month));
    {
      win::ModalScript said;
      w.ShowTrialBalance(c.kind);
      std::vector<std::string> texts;
      for (const auto& asked : said.Asked()) texts.push_back(asked.question.text);
      if (damaged == 0)
        EXPECT_TRUE(texts.empty());
      else
        EXPECT_EQ(texts, std::vector<std::string>{"pz.edb 有 " + std::to_string(damaged) +
                                                  " 行已损坏，未计入（请用数据修复）"});
    }
    w.PrintTrialBalance();
    ExpectGolden(prefix + "_trial_" + c.name + ".txt", LastGridPrint());
  }
}

// ---- The generated year ------------------------------------------------------------

TEST_F(GeneratedBooksGolden, TrialBalances) { TrialBalancesGolden(Context(), m_books, 6, "generated", 1); }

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
  // One account at the year's end, and two accounts one after the other
  // (连续统计) at midyear.
  const LedgerContext context = Context();
  // Each report the window shows names the damaged line beside it.
  win::ModalScript said;
  for (const auto& [account, month] : {std::pair<std::string, int>{"应收账款", 12}, {"应付账款", 6}}) {
    SCOPED_TRACE(account);
    CheckCurrentAccounts(m_books, account, month,
                         ComputeCurrentAccountReport(UnitBooks(), account, m_books.year, month));
  }
  CheckCurrentAccounts(m_books, "应收账款", 6,
                       ComputeCurrentAccountReport(UnitBooks(), "应收账款", m_books.year, 6));
  {
    AuxiliaryReportsWindow w(context);
    Named<forms::Edit>(w, "往来年").SetText(YearText());
    Named<forms::Edit>(w, "往来月").SetText("12");
    forms::ComboBox& combo = Named<forms::ComboBox>(w, "组合框3");
    combo.SetListIndex(combo.FindItem("应收账款"));
    w.PrintCurrentAccounts();
    ExpectGolden("generated_current_receivables.txt", LastGridPrint());
  }
  AuxiliaryReportsWindow w(context);
  Named<forms::Edit>(w, "往来年").SetText(YearText());
  Named<forms::Edit>(w, "往来月").SetText("6");
  forms::ListBox& withDetails = Named<forms::ListBox>(w, "导航列表框1");
  for (const char* account : {"应收账款", "应付账款"}) {
    int index = withDetails.ItemCount() - 1;
    while (index >= 0 && withDetails.Item(index) != account) --index;
    ASSERT_GE(index, 0) << account;
    withDetails.SetListIndex(index);
    w.AddStatisticsAccount();
  }
  ASSERT_EQ(Named<forms::ListBox>(w, "导航列表框").ItemCount(), 2);
  w.RunContinuousStatistics();
  w.PrintCurrentAccounts();
  ExpectGolden("generated_current_statistics.txt", LastGridPrint());
  ASSERT_FALSE(said.Asked().empty());
  for (const auto& asked : said.Asked()) EXPECT_EQ(asked.question.text, "pz.edb 有 1 行已损坏，未计入（请用数据修复）");
}

// ---- The sample unit -------------------------------------------------------------

TEST_F(SampleBooksGolden, TrialBalances) {
  TrialBalancesGolden(Context(), m_books, maintenance::SampleMonth, "sample", 0);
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
  AuxiliaryReportsWindow w(Context());
  Named<forms::Edit>(w, "往来年").SetText(YearText());
  Named<forms::Edit>(w, "往来月").SetText(std::to_string(month));
  forms::ComboBox& combo = Named<forms::ComboBox>(w, "组合框3");
  combo.SetListIndex(combo.FindItem("应收账款"));
  w.PrintCurrentAccounts();
  ExpectGolden("sample_current_receivables.txt", LastGridPrint());
}

}  // namespace
}  // namespace yj::ledgers
