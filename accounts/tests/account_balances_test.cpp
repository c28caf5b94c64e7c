// Account balances: one row per (总账科目, 明细科目), first-occurrence order,
// the balance on the pair's side, sides from the chart when the rows lack one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/number_rules.h"
#include "shell/books/book_tables.h"
#include "shell/books/save_recovery.h"
#include "shell/session/password_material.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"
#include "testing/temp_program_folder.h"

namespace yj::accounts {
namespace {

// A row as written to the table: amounts as doubles, the side as raw text.
struct In {
  std::string general, detail;
  double debit, credit;
  std::string side;
};

class AccountBalancesTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::CreateFolder(m_program / "lsk"); }

  // Builds the table with wl.edb's fields and writes 余额 as 0. Rows alternate between the year's
  // line (2024, month 5) at even indices and a previous-year month-12 row (2023, 12) at odd ones.
  void Write(const std::vector<In>& rows) {
    const std::vector<store::FieldSpec> fields = {
        {"年", store::FieldType::Double, 0},       {"月", store::FieldType::Double, 0},
        {"总账科目", store::FieldType::Text, 18},  {"明细科目", store::FieldType::Text, 40},
        {"借方金额", store::FieldType::Double, 0}, {"贷方金额", store::FieldType::Double, 0},
        {"余额", store::FieldType::Double, 0},     {"方向", store::FieldType::Text, 4}};
    ASSERT_TRUE(store::CreateTable(m_path, fields, Password()));
    store::Table table;
    ASSERT_TRUE(table.Open(m_path, Password()));
    // As in wl.edb: the year's lines and the previous year's month-12 rows.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const In& r = rows[i];
      const bool opening = i % 2 == 1;
      ASSERT_TRUE(table.AddRecord({opening ? 2023.0 : 2024.0, opening ? 12.0 : 5.0, r.general, r.detail, r.debit,
                                   r.credit, 0.0, r.side}));
    }
    ASSERT_TRUE(table.Close());
  }
  std::vector<AccountBalanceRow> Read() {
    std::vector<AccountBalanceRow> rows;
    store::Table table;
    EXPECT_TRUE(table.Open(m_path, Password()));
    // Every record in table order, as stored after the computation.
    for (bool ok = table.GoFirst(); ok; ok = table.GoNext())
      rows.push_back({table.Number("年"), table.Number("月"), table.Text("总账科目"), table.Text("明细科目"),
                      table.Number("借方金额"), table.Number("贷方金额"), table.Number("余额"), table.Text("方向")});
    return rows;
  }
  std::string Password() const { return shell::DecipherPassword(m_entry); }
  shell::UnitBooks Books() const { return {{}, m_entry, {}, {}}; }

  testing::TempProgramFolder m_program;
  std::string m_path = m_program / "lsk\\wl.edb";
  shell::PasswordEntry m_entry = shell::BuildPasswordMaterial().DatabasePassword();
};

// The rewrite of the table with its balances, with the disk refusing one
// call at each of its calls and then working: said failed, the table is as
// before at the next start and the disk is named; said done, as after.
TEST_F(AccountBalancesTest, ARewriteSaidFailedOnADiskRefusingOneCallLeavesTheTableAsBefore) {
  // Two pairs share 应收账款, so the rewrite has more than one row of the same general account to
  // keep.
  Write({{"应收账款", "华东", 0.1, 0, "真"}, {"应付账款", "南方", 0, 50, "假"}, {"应收账款", "北方", 30, 0, "真"}});
  store::CloseAllTables();
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  // Runs the rewrite once per disk call, each time with that call refused once, and reports what
  // it said.
  check.routine = [this] {
    const AccountBalancesOutcome said = ComputeAccountBalances(Books(), m_path, 2024, 3);
    return yj::testing::RoutineEnd{said.ok(), said.ok() ? std::string() : said.error()};
  };
  // Stands in for the next start: interrupted saves are rolled forward or back before the
  // snapshot.
  check.recover = [] { ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::SharedDataFolders()).ok); };
  check.snapshot = [this] {
    store::Table t;
    return t.Open(m_path, Password()) ? yj::testing::LiveRecords(t) : "cannot open: " + t.LastError();
  };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

TEST_F(AccountBalancesTest, OneRowPerPairInOrderOfFirstRow) {
  // 华东 gets 0.1 + 0.2 of debit and 0.05 of credit, so a balance of 0.25 on 真. 南方 gets 20 of debit
  // and 50 of credit, so 30 on 假, its first row's "假 " coming back as "假". The odd-index rows of
  // 2023 month 12 are counted too.
  Write({{"应收账款", "华东", 0.1, 0, "真"},
         {"应付账款", "南方", 0, 50, "假 "},
         {"应收账款", "北方", 30, 0, "真"},
         {"应收账款", "华东", 0.2, 0.05, "真"},
         {"应付账款", "南方", 20, 0, ""}});
  const auto outcome = ComputeAccountBalances(Books(), m_path, 2024, 3);
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  // An empty outcome means no pair was left without a side.
  EXPECT_TRUE(outcome->empty());
  const auto rows = Read();
  ASSERT_EQ(rows.size(), 3u);
  struct Want {
    std::string general, detail;
    double debit, credit, balance;
    std::string side;
  };
  const Want want[] = {{"应收账款", "华东", 0.3, 0.05, 0.25, "真"},
                       {"应付账款", "南方", 20, 50, 30, "假"},
                       {"应收账款", "北方", 30, 0, 30, "真"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // The rewritten rows take the year and month passed in (2024, 3), whatever the source rows
    // held.
    EXPECT_EQ(rows[i].year, 2024);
    EXPECT_EQ(rows[i].month, 3);
    EXPECT_EQ(rows[i].general, want[i].general);
    EXPECT_EQ(rows[i].detail, want[i].detail);
    EXPECT_TRUE(text::MoneyEqual(rows[i].debit, want[i].debit));
    EXPECT_TRUE(text::MoneyEqual(rows[i].credit, want[i].credit));
    EXPECT_TRUE(text::MoneyEqual(rows[i].balance, want[i].balance)) << rows[i].balance;
    EXPECT_EQ(rows[i].side, want[i].side);
  }
  // The work table used during the rewrite is not left behind.
  EXPECT_FALSE(fs::FileExists(shell::WorkTablePath("lsjg.edb")).There());
}

TEST_F(AccountBalancesTest, PairWithoutSideTakesTheChartsOrIsNamed) {
  Write({{"其他应收款", "张三", 100, 40, ""}, {"其他应付款", "李四", 10, 0, "?"}});
  // The chart answers 真 for 其他应收款 only, so "?" on 其他应付款 finds no side and that pair is named.
  const SideLookup chart = [](std::string_view general, std::string_view) {
    return general == "其他应收款" ? std::string("真") : std::string();
  };
  const auto outcome = ComputeAccountBalances(Books(), m_path, 2024, 1, chart);
  ASSERT_TRUE(outcome.ok());
  ASSERT_EQ(outcome->size(), 1u);
  EXPECT_EQ(outcome->at(0), (AccountPair{"其他应付款", "李四"}));
  const auto rows = Read();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].side, "真");
  // The named pair is left out of the table. 张三's balance is 100 − 40 = 60 on the chart's side 真.
  EXPECT_TRUE(text::MoneyEqual(rows[0].balance, 60));
}

TEST_F(AccountBalancesTest, EmptyTableStaysEmptyAndAWrongLayoutIsRefused) {
  Write({});
  EXPECT_TRUE(ComputeAccountBalances(Books(), m_path, 2024, 1).ok());
  EXPECT_TRUE(Read().empty());

  // The table is recreated with 总账科目 alone; the computation must fail with a reason.
  ASSERT_TRUE(store::CreateTable(m_path, {{"总账科目", store::FieldType::Text, 18}}, Password()));
  const auto outcome = ComputeAccountBalances(Books(), m_path, 2024, 1);
  EXPECT_FALSE(outcome.ok());
  EXPECT_FALSE(outcome.error().empty());
}

// A pair whose sums lie beyond the amount range is refused by its name and
// the table stays as it was: the posting reader could not read the row back.
TEST_F(AccountBalancesTest, APairBeyondTheAmountRangeIsRefusedByItsName) {
  // Each row fits the range, but their sum, 1,200,000,000,000.01, exceeds 999,999,999,999.99.
  Write({{"现金", "", 600000000000.00, 0, "真"}, {"现金", "", 600000000000.01, 0, "真"}});
  store::CloseAllTables();
  const std::string before = fs::ReadFile(m_path).value_or("");
  const auto outcome = ComputeAccountBalances(Books(), m_path, 2024, 12);
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "现金：金额超出范围（绝对值最大 999,999,999,999.99），不能重算余额");
  store::CloseAllTables();
  // The file's bytes are compared, so the refusal must not have written at all.
  EXPECT_EQ(fs::ReadFile(m_path).value_or(""), before);
  EXPECT_FALSE(fs::FileExists(shell::WorkTablePath("lsjg.edb")).There());
}

// Reducers of consecutive parts of the rows, merged in order, give the pairs
// of one pass: in order of first row, with the first row's side, to the cent.
TEST(AccountBalanceReducerParts, MergeInOrderGivesOnePass) {
  // Seven rows over four pairs. 华东 and 北方 have later rows with other sides.
  const std::vector<In> rows = {{"应收账款", "华东", 0.1, 0, "真"}, {"应付账款", "南方", 0, 50, "假 "},
                                {"应收账款", "北方", 30, 0, ""},    {"应收账款", "华东", 0.2, 0.05, "假"},
                                {"应收账款", "北方", 0, 1, "真"},   {"应付账款", "南方", 20, 0, ""},
                                {"应收账款", "西部", 0.3, 0, "真"}};
  const SideLookup chart = [](std::string_view, std::string_view) { return std::string("真"); };
  // The amounts as the posting reader gives them.
  auto cents = [](double amount) { return text::MoneyCents(amount).value_or(0); };
  AccountBalanceReducer whole;
  for (const In& r : rows) whole.Add(r.general, r.detail, cents(r.debit), cents(r.credit), r.side);
  const auto want = whole.Finish(2024, 3, chart);
  ASSERT_EQ(want.rows.size(), 4u);
  EXPECT_EQ(want.rows[0].side, "真");  // 华东: its first row's side, not the later "假"
  EXPECT_TRUE(text::MoneyEqual(want.rows[0].balance, 0.25));
  EXPECT_EQ(want.rows[2].side, "真");  // 北方: a blank first side, from the chart
  // Every split point pair a ≤ b over 0..7, 36 splits in all, including empty parts.
  for (std::size_t a = 0; a <= rows.size(); ++a)
    for (std::size_t b = a; b <= rows.size(); ++b) {
      SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
      AccountBalanceReducer parts[3];
      for (std::size_t i = 0; i < rows.size(); ++i)
        parts[i < a ? 0 : i < b ? 1 : 2].Add(rows[i].general, rows[i].detail, cents(rows[i].debit),
                                              cents(rows[i].credit), rows[i].side);
      // Merged in record order; any other order would change the first-appearance order.
      parts[0].Merge(parts[1]);
      parts[0].Merge(parts[2]);
      const auto got = parts[0].Finish(2024, 3, chart);
      ASSERT_EQ(got.rows.size(), want.rows.size());
      for (std::size_t i = 0; i < got.rows.size(); ++i) {
        EXPECT_EQ(got.rows[i].general, want.rows[i].general);
        EXPECT_EQ(got.rows[i].detail, want.rows[i].detail);
        EXPECT_EQ(got.rows[i].side, want.rows[i].side);
        EXPECT_TRUE(text::MoneyEqual(got.rows[i].debit, want.rows[i].debit));
        EXPECT_TRUE(text::MoneyEqual(got.rows[i].balance, want.rows[i].balance));
      }
    }
}

TEST_F(AccountBalancesTest, ChartLookupPrefersTheDetailAccountsSide) {
  const std::string unit = m_program / "hsk\\1001";
  fs::CreateFolder(unit);
  ASSERT_TRUE(store::CreateTable(unit + "\\zzkm.edb", GeneralAccountFields(), Password()));
  ASSERT_TRUE(store::CreateTable(unit + "\\slkm.edb", DetailAccountFields(), Password()));
  {
    store::Table t;
    ASSERT_TRUE(t.Open(unit + "\\zzkm.edb", Password()));
    // The general account's side is 假.
    EXPECT_TRUE(t.AddRecord({"应付账款", "假"}));
    EXPECT_TRUE(t.Close());
    ASSERT_TRUE(t.Open(unit + "\\slkm.edb", Password()));
    // A detail account of 应付账款 whose own side is 真.
    EXPECT_TRUE(t.AddRecord({"", "", "应付账款", "预付户", 0.0, "真"}));
    EXPECT_TRUE(t.Close());
  }
  const SideLookup lookup = ChartSideLookup(shell::UnitBooks{unit, m_entry, {}, {}});
  // The detail account's side wins; an unknown detail falls back to the general account's 假, and
  // an unknown account gives the empty text.
  EXPECT_EQ(lookup("应付账款", "预付户"), "真");
  EXPECT_EQ(lookup("应付账款", "南方"), "假");
  EXPECT_EQ(lookup("无此科目", ""), "");
}

}  // namespace
}  // namespace yj::accounts
