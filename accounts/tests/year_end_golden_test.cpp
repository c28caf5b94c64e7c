// The year-end carry-forward pinned as golden files: the opening rows it
// leaves in bb.edb and mxbb.edb for the sample unit and for the generated
// year (testing/generated_books.h). Each row is first checked by hand: the
// opening row plus the year's lines, and the debit-side balances equal the
// credit-side ones.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/tests/chart_fixture.h"
#include "accounts/year_end.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "shell/books/table_access.h"
#include "testing/generated_books.h"
#include "testing/golden.h"
#include "testing/posting_books.h"
#include "testing/sample_postings.h"

namespace yj::accounts {
namespace {

struct Row {
  double year = 0, month = 0;
  std::string general, detail;
  double debit = 0, credit = 0, balance = 0;
  std::string side;
};

std::int64_t Cents(double amount) { return text::MoneyCents(amount).value_or(0); }

class YearEndGolden : public testing::ChartTest {
 protected:
  std::vector<Row> Read(std::string_view table) const {
    std::vector<Row> rows;
    shell::BookTable opened = shell::OpenBookTable(m_context.books, table);
    EXPECT_TRUE(opened) << opened.error();
    store::Table& t = opened.table();
    EXPECT_TRUE(t.ScanLive([&](const store::RecordView& r) {
      rows.push_back({r.Number("年"), r.Number("月"), r.Text("总账科目"), r.Text("明细科目"), r.Number("借方金额"),
                      r.Number("贷方金额"), r.Number("余额"), r.Text("方向")});
      return true;
    }));
    return rows;
  }
  std::vector<Row> Period(std::string_view table, int year, int month) const {
    std::vector<Row> rows;
    for (const Row& r : Read(table))
      if (r.year == year && r.month == month) rows.push_back(r);
    return rows;
  }

  // Runs the carry for (year, 12) and checks every row it leaves against
  // the opening rows and `lines` by hand; gives the rows as golden text.
  std::string CarryAndCheck(int year, const std::vector<yj::testing::PostingLine>& lines) {
    const std::vector<Row> generalOpening = Period("bb.edb", year - 1, 12);
    const std::vector<Row> detailOpening = Period("mxbb.edb", year - 1, 12);
    const YearEndOutcome outcome = RunYearEndCarryForward(m_context, year, 12);
    EXPECT_EQ(outcome.status, YearEndOutcome::Status::Done) << outcome.error;
    EXPECT_TRUE(outcome.withoutSide.empty());

    std::string all;
    for (const bool detail : {false, true}) {
      const std::vector<Row> rows = Period(detail ? "mxbb.edb" : "bb.edb", year, 12);
      EXPECT_FALSE(rows.empty());
      std::int64_t debitSide = 0, creditSide = 0;
      all += detail ? "[mxbb.edb]\n" : "[bb.edb]\n";
      for (const Row& row : rows) {
        SCOPED_TRACE(row.general + " " + row.detail);
        std::int64_t debit = 0, credit = 0;
        for (const Row& o : detail ? detailOpening : generalOpening) {
          if (o.general != row.general || o.detail != row.detail) continue;
          debit += Cents(o.debit);
          credit += Cents(o.credit);
        }
        for (const auto& l : lines) {
          if (l.year != year) continue;
          const bool counts = detail ? (l.posting == row.general && l.detail == row.detail && !l.detail.empty())
                                     : l.general == row.general;
          if (!counts) continue;
          debit += Cents(l.debit);
          credit += Cents(l.credit);
        }
        const std::int64_t balance = row.side == "真" ? debit - credit : credit - debit;
        EXPECT_EQ(Cents(row.debit), debit);
        EXPECT_EQ(Cents(row.credit), credit);
        EXPECT_EQ(Cents(row.balance), balance);
        (row.side == "真" ? debitSide : creditSide) += balance;
        all += text::GbkToUtf8(row.general + "," + row.detail + "," + text::MoneyText(row.debit) + "," +
                               text::MoneyText(row.credit) + "," + text::MoneyText(row.balance) + "," + row.side) +
               "\n";
      }
      if (!detail) {
        EXPECT_EQ(debitSide, creditSide) << "the carried balances do not balance";
      }
    }
    // The year before keeps its opening rows.
    EXPECT_EQ(Period("bb.edb", year - 1, 12).size(), generalOpening.size());
    return all;
  }
};

TEST_F(YearEndGolden, SampleUnit) {
  yj::testing::ExpectGolden("year_end_sample.txt",
                            CarryAndCheck(maintenance::SampleYear, yj::testing::SamplePostings()));
}

TEST_F(YearEndGolden, GeneratedYear) {
  const yj::testing::GeneratedBooks books =
      yj::testing::WriteGeneratedBooks(m_context.books.folder, shell::DecipherPassword(m_context.books.databasePassword));
  std::vector<yj::testing::PostingLine> live;
  for (std::size_t i = 0; i < books.lines.size(); ++i)
    if (!books.Skipped(static_cast<int>(i) + 1)) live.push_back(books.lines[i]);
  ASSERT_EQ(live.size() + books.flagged.size() + 1, books.lines.size());
  // The books hold a damaged line: the carry refuses, naming it, and leaves
  // every table of the unit byte for byte as it was.
  store::CloseAllTables();
  const auto before = Snapshot();
  const YearEndOutcome refused = RunYearEndCarryForward(m_context, yj::testing::GeneratedYear, 12);
  store::CloseAllTables();
  EXPECT_EQ(refused.status, YearEndOutcome::Status::Failed);
  EXPECT_EQ(YearEndMessage(refused), "结转失败：pz.edb 有 1 行已损坏，不能结转（请用数据修复）");
  EXPECT_EQ(Snapshot(), before);
  // Mended (the byte put back) and flagged, the line is out of the books as
  // it was out of the figures: the carry gives the rows pinned below.
  const yj::testing::PostingBooks postings(m_context.books.folder,
                                           shell::DecipherPassword(m_context.books.databasePassword));
  postings.DamageRecord("pz.edb", books.damaged);
  {
    shell::BookTable opened = shell::OpenBookTable(m_context.books, "pz.edb");
    ASSERT_TRUE(opened) << opened.error();
    ASSERT_TRUE(opened->GoTo(books.damaged));
    ASSERT_TRUE(opened->MarkDeleted());
    ASSERT_TRUE(opened->Close());
  }
  yj::testing::ExpectGolden("year_end_generated.txt", CarryAndCheck(yj::testing::GeneratedYear, live));
}

}  // namespace
}  // namespace yj::accounts
