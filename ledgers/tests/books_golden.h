// The books of the golden tests (books_golden_test.cpp here and in
// windows/tests): the sample unit's books and the generated year
// (testing/generated_books.h) written into a unit folder, read back as a
// bookkeeper would read them (the live lines and the opening rows), and the
// texts of printed pages as the golden files hold them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ledgers/account_summary.h"
#include "ledgers/ledger_book.h"
#include "ledgers/ledger_context.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/trial_balance.h"
#include "platform/fs/fs.h"
#include "platform/report/layout.h"
#include "platform/report/report_engine.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "samplebooks/sample_books.h"
#include "shell/session/password_material.h"
#include "testing/generated_books.h"
#include "testing/sample_postings.h"
#include "testing/temp_program_folder.h"

namespace yj::ledgers::testing_support {

using yj::testing::OpeningRow;
using yj::testing::PostingLine;

// ---- Figures by hand ---------------------------------------------------------

inline std::int64_t Cents(double amount) { return text::MoneyCents(amount).value_or(0); }
inline double Amount(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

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

inline bool SameMoney(double got, double want) { return text::MoneyEqual(got, want); }

// The opening rows of a balance table, read straight from the file.
inline std::vector<OpeningRow> ReadOpening(const std::string& path, const std::string& password, int year) {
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
inline std::string PagesText(const report::Document& document) {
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
    std::string leftOut;
    c.accountTable = shell::LoadGeneralAccounts(m_unit + "\\zzkm.edb", m_password, leftOut);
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
      const Result<int> read = HighestVoucherNumber(UnitBooks(), m_books.year, month);
      ASSERT_TRUE(read.ok()) << read.error();
      const int highest = *read;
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


struct TrialCase {
  TrialBalanceKind kind;
  const char* name;
};
constexpr TrialCase TrialCases[] = {{TrialBalanceKind::Month, "month"},
                                    {TrialBalanceKind::YearActual, "year"},
                                    {TrialBalanceKind::YearToDate, "to_date"}};


}  // namespace yj::ledgers::testing_support
