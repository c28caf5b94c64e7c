// The pristine tree that yanji-seed lays out: every table present and
// enciphered, and sample books that add up.
#include <gtest/gtest.h>

#include <map>

#include "personnel/personnel_tables.h"
#include "platform/fs/fs.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "samplebooks/sample_books.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/accounting_units.h"
#include "platform/text/delimited_text.h"

namespace yj::maintenance {
namespace {

using testing::SeededFolderTest;

// Open, Path and Db come from SeededFolderTest and resolve relative paths inside the seeded
// folder.
class PristineTreeTest : public SeededFolderTest {};

TEST_F(PristineTreeTest, HoldsEveryTableTheSystemCopiesUnderTheDatabasePassword) {
  // The fixed list is completed by every table named in EmptiedUnitTables, all of them looked for
  // in unit 1001.
  std::vector<std::string> required = {
      "ys\\spk\\flsz.edb", "ys\\hsk\\pz.edb",   "ys\\hsk\\zzkm.edb", "ys\\hsk\\slkm.edb", "ys\\gzk\\gzjl.edb",
      "ys\\gzk\\gzzt.edb", "ys\\rsk\\rsbm.edb", "ys\\rsk\\hmc.edb",  "ys\\rsk\\rssz.edb", "ys\\hsk\\1001\\zzk.edb"};
  for (const auto& name : text::SplitText(shell::EmptiedUnitTables, "|"))
    required.push_back("ys\\hsk\\1001\\" + name + ".edb");
  for (const auto& relative : required) {
    store::Table table = Open(relative);
    EXPECT_TRUE(table.IsOpen()) << relative << ": " << table.LastError();
    EXPECT_TRUE(table.HasPassword()) << relative;
    // Opening with no password must fail, which shows that each table is enciphered and not merely
    // readable.
    store::Table plain;
    EXPECT_FALSE(plain.Open(Path(relative))) << relative;
  }
  EXPECT_TRUE(fs::FileExists(Path("cspz.ini")).There());
  EXPECT_TRUE(fs::FileExists(Path("ys\\rsk\\vedi.ini")).There());
  // The shared voucher table under ys\hsk ships empty, while unit 1001's copy holds the samples.
  EXPECT_EQ(Open("ys\\hsk\\pz.edb").RecordCount(), 0);
}

// Lines coloured 真 are heads: they are left out of the voucher sums and must equal the net of the
// sub-lines that follow them. Sub-lines have no general account, name the head in 核算科目 and are
// system-made. For example, a head with debit 300 and sub-lines of 100 and 200 leaves a rest of 0.
// Lines coloured 真假 make up the apportioned total.
TEST_F(PristineTreeTest, SampleVouchersBalanceAndTheSummaryHoldsTheirTotals) {
  store::Table vouchers = Open("ys\\hsk\\1001\\pz.edb");
  ASSERT_GT(vouchers.RecordCount(), 0);
  std::map<std::int64_t, std::pair<double, double>> perVoucher;
  std::map<std::string, std::pair<double, double>> perAccount;
  std::map<std::string, double> headMinusSubs;
  double apportioned = 0;
  std::string head;
  for (bool more = vouchers.GoFirst(); more; more = vouchers.GoNext()) {
    EXPECT_EQ(vouchers.Number("年"), SampleYear);
    EXPECT_EQ(vouchers.Number("月"), SampleMonth);
    const std::string color = vouchers.Text("颜色");
    const std::string general = vouchers.Text("总账科目");
    const double debit = vouchers.Number("借方金额");
    const double credit = vouchers.Number("贷方金额");
    if (color != "真") {
      perVoucher[vouchers.Int("号")].first += debit;
      perVoucher[vouchers.Int("号")].second += credit;
    }
    if (!general.empty()) {
      perAccount[general].first += debit;
      perAccount[general].second += credit;
    }
    if (color == "真") head = general;
    if (color == "真") headMinusSubs[general] += debit - credit;
    if (general.empty()) {
      EXPECT_EQ(vouchers.Text("核算科目"), head);
      EXPECT_TRUE(vouchers.Bool("自动生成"));
      headMinusSubs[head] -= debit - credit;
    }
    if (color == "真假") apportioned += debit - credit;
  }
  // The samples hold exactly eight vouchers, and each must balance on its own.
  ASSERT_EQ(perVoucher.size(), 8u);
  for (const auto& [number, sides] : perVoucher) EXPECT_TRUE(text::MoneyEqual(sides.first, sides.second)) << number;
  for (const auto& [account, rest] : headMinusSubs) EXPECT_TRUE(text::IsZeroAmount(rest)) << account;

  // There is one summary record per general account that appears on any line, heads included. Its
  // debit and credit must equal those lines' totals, and every record carries the same 摘要 text.
  store::Table summary = Open("ys\\hsk\\1001\\zzk.edb");
  EXPECT_EQ(summary.RecordCount(), static_cast<std::int64_t>(perAccount.size()));
  for (bool more = summary.GoFirst(); more; more = summary.GoNext()) {
    const auto& totals = perAccount[summary.Text("总账科目")];
    EXPECT_TRUE(text::MoneyEqual(summary.Number("借方金额"), totals.first)) << summary.Text("总账科目");
    EXPECT_TRUE(text::MoneyEqual(summary.Number("贷方金额"), totals.second)) << summary.Text("总账科目");
    EXPECT_EQ(summary.Text("摘要"), "1&8&3&28 &&&&yyy");
  }

  store::Table expenses = Open("ys\\hsk\\1001\\管理费用fzpz.edb");
  double columns = 0;
  for (bool more = expenses.GoFirst(); more; more = expenses.GoNext()) {
    // Fields 11 to the last are the apportioning columns; there are five of them, since the field
    // count must be 15.
    for (int field = 11; field <= expenses.FieldCount(); ++field) columns += expenses.Number(field);
  }
  EXPECT_EQ(expenses.FieldCount(), 15);
  EXPECT_TRUE(text::MoneyEqual(columns, apportioned));
  EXPECT_GT(apportioned, 0);
}

// The balance rows must be dated December of the year before the sample year. Their debits and
// credits must be equal, and for each of the three accounts with details, the detail balances must
// add up to the account's 余额.
TEST_F(PristineTreeTest, OpeningBalancesBalanceAndDetailsAddUpToTheirAccounts) {
  store::Table general = Open("ys\\hsk\\1001\\bb.edb");
  double debit = 0, credit = 0;
  std::map<std::string, double> balances;
  for (bool more = general.GoFirst(); more; more = general.GoNext()) {
    EXPECT_EQ(general.Number("年"), SampleYear - 1);
    EXPECT_EQ(general.Number("月"), 12);
    debit += general.Number("借方金额");
    credit += general.Number("贷方金额");
    balances[general.Text("总账科目")] = general.Number("余额");
  }
  EXPECT_TRUE(text::MoneyEqual(debit, credit));
  EXPECT_GT(debit, 0);
  store::Table details = Open("ys\\hsk\\1001\\mxbb.edb");
  std::map<std::string, double> sums;
  for (bool more = details.GoFirst(); more; more = details.GoNext())
    sums[details.Text("总账科目")] += details.Number("余额");
  EXPECT_EQ(sums.size(), 3u);
  for (const auto& [account, sum] : sums) EXPECT_TRUE(text::MoneyEqual(sum, balances[account])) << account;
}

// 表头 holds employee names and item titles, separated by &; 数据 holds one row per employee plus a
// final total row. Each row has one cell per item plus a net cell. The first 分割号 items are
// earnings and the rest deductions. With 分割号 2, the cells 5000!300!200!5100 check out as
// 5000+300−200 = 5100.
TEST_F(PristineTreeTest, SampleWageTableFollowsItsTextForm) {
  store::Table wages = Open("ys\\gzk\\gzjl.edb");
  ASSERT_EQ(wages.RecordCount(), 1);
  const auto titles = text::SplitText(wages.Text("表头"), "&");
  ASSERT_EQ(titles.size(), 2u);
  const std::size_t employees = text::SplitText(titles[0], "!").size();
  const std::size_t items = text::SplitText(titles[1], "!").size();
  const auto rows = text::SplitText(wages.Text("数据"), "&");
  ASSERT_EQ(rows.size(), employees + 1);
  const std::size_t earnings = static_cast<std::size_t>(text::TextToNumber(wages.Text("分割号")));
  double earned = 0, deducted = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto cells = text::SplitText(rows[r], "!");
    ASSERT_EQ(cells.size(), items + 1);
    double net = 0;
    for (std::size_t c = 0; c < items; ++c) net += (c < earnings ? 1 : -1) * text::TextToNumber(cells[c]);
    EXPECT_TRUE(text::MoneyEqual(net, text::TextToNumber(cells[items])));
    // Only the total row is summed; its earnings and deductions must match 应发 and 应扣.
    if (r + 1 == rows.size()) {
      for (std::size_t c = 0; c < items; ++c) (c < earnings ? earned : deducted) += text::TextToNumber(cells[c]);
    }
  }
  EXPECT_TRUE(text::MoneyEqual(earned, text::TextToNumber(wages.Text("应发"))));
  EXPECT_TRUE(text::MoneyEqual(deducted, text::TextToNumber(wages.Text("应扣"))));
  store::Table sets = Open("ys\\gzk\\gzzt.edb");
  EXPECT_EQ(sets.Text("总账科目"), "管理费用");
  EXPECT_EQ(sets.Text("明细科目"), "工资");
}

TEST_F(PristineTreeTest, RosterTableFollowsTheDefaultDesign) {
  store::Table roster = Open("ys\\rsk\\hmc.edb");
  const auto design =
      personnel::ParseRosterDesign(personnel::DefaultRosterColumnsText(), personnel::DefaultRosterClausesText());
  // The default design has 25 columns, and the table has exactly the fields RosterFields makes
  // from them.
  ASSERT_EQ(design.columns.size(), 25u);
  ASSERT_EQ(roster.FieldCount(), static_cast<int>(personnel::RosterFields(design).size()));
  EXPECT_EQ(roster.FieldName(1), "档案编号");
  EXPECT_EQ(roster.FieldWidth(1), 10u);
  EXPECT_EQ(roster.FieldTypeAt(roster.FieldPosition("出生年月")), store::FieldType::DateTime);
  EXPECT_EQ(roster.FieldTypeAt(roster.FieldPosition("部门")), store::FieldType::Memo);
  EXPECT_EQ(roster.FieldName(roster.FieldCount()), "应收款");
  // A position of 0 means the field is absent: 入党团时间 is not part of the default table.
  EXPECT_EQ(roster.FieldPosition("入党团时间"), 0);
  EXPECT_EQ(personnel::RosterColumnListText(design).substr(0, 23), "档案编号!10!1&姓名!20!1");
}

// Seeding again leaves working unit data outside ys untouched, while a file not belonging to the
// tree under ys is removed.
TEST_F(PristineTreeTest, SeedingAgainTouchesNoWorkingData) {
  ASSERT_TRUE(fs::CreateFolder(Path("hsk\\1001")));
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\mine.txt"), "books"));
  ASSERT_TRUE(fs::WriteFile(Path("ys\\stale.txt"), "old"));
  ASSERT_TRUE(WritePristineTree(Db()).ok);
  EXPECT_EQ(fs::ReadFile(Path("hsk\\1001\\mine.txt")), std::optional<std::string>("books"));
  EXPECT_FALSE(fs::FileExists(Path("ys\\stale.txt")).There());
}

}  // namespace
}  // namespace yj::maintenance
