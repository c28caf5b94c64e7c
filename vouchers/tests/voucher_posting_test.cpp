// The posting service: numbering, the written lines, refusals that write
// nothing, replacement by key and taking an addition back.
#include <gtest/gtest.h>

#include <functional>

#include "platform/store/read_faults.h"
#include "testing/chart_details.h"
#include "testing/damaged_records.h"
#include "testing/linked_places.h"
#include "vouchers/tests/voucher_fixture.h"
#include "vouchers/voucher_posting.h"
#include "vouchers/voucher_rules.h"

namespace yj::vouchers {
namespace {

PostingLine P(std::string summary, std::string account, double debit, double credit, std::string direction) {
  PostingLine p;
  p.summary = std::move(summary);
  p.account = std::move(account);
  p.debit = debit;
  p.credit = credit;
  p.direction = std::move(direction);
  return p;
}

class VoucherPostingTest : public VoucherFixture {
 protected:
  NewVoucher Wage(std::string set, double amount) {
    NewVoucher v;
    v.year = 2024;
    v.month = 3;
    v.day = 31;
    v.maker = "李四";
    v.replace = ReplaceKey{2024, 3, set};
    PostingLine debit = P("工资", "管理费用", amount, 0, "真");
    PostingLine credit = P("工资", "应付职工薪酬", 0, amount, "真");
    debit.payrollAccount = credit.payrollAccount = set;
    debit.spareOne = credit.spareOne = amount;
    v.lines = {debit, credit};
    return v;
  }
  Result<AddedVoucher> Add(const NewVoucher& v) { return AddVoucher({m_unit, m_material.DatabasePassword(), "", ""}, v); }
};

TEST_F(VoucherPostingTest, NumbersAfterTheMonthsHighestAndWritesEveryLineField) {
  yj::testing::WriteChartDetails(m_unit, Password(), {{"银行存款", "工行"}});  // the bank line's detail
  AddLines({Line(2024, 3, 1, 1, "现金", 1, 0), Line(2024, 3, 5, 1, "现金", 1, 0), Line(2024, 4, 9, 1, "现金", 1, 0),
            Line(2023, 3, 7, 1, "现金", 1, 0)});
  NewVoucher v;
  v.year = 2024;
  v.month = 3;
  v.day = 12;
  v.maker = "李四";
  v.lines = {P("收款", "银行存款", 0.1 + 0.2, 0, "真"), P("收款", "营业外收入", 0, 0.3, "假")};
  v.lines[0].detail = "工行";
  v.lines[0].reconciliation = "x";
  for (int i = 0; i < 50; ++i) v.lines[0].reconciliation += "对";
  v.lines[0].sourceNumber = "SK-1";
  v.lines[1].autoMade = false;
  const Result<AddedVoucher> added = Add(v);
  ASSERT_TRUE(added.ok()) << added.error();
  EXPECT_EQ(added->number, 6);

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  const VoucherLine& a = lines[4];
  const VoucherLine& b = lines[5];
  EXPECT_EQ(a.number, 6);
  EXPECT_EQ(a.row, 1);
  EXPECT_EQ(b.row, 2);
  EXPECT_EQ(a.postingAccount, "银行存款");
  EXPECT_EQ(a.color, "假");
  EXPECT_EQ(a.maker, "李四");
  EXPECT_TRUE(a.supervisor.empty());
  EXPECT_DOUBLE_EQ(a.day, 12);
  EXPECT_DOUBLE_EQ(a.debit, 0.3);
  // Cut by the service to the field, at a whole character: 59 bytes.
  EXPECT_EQ(a.reconciliation, v.lines[0].reconciliation.substr(0, 59));
  EXPECT_EQ(a.sourceNumber, "SK-1");
  EXPECT_TRUE(a.autoMade);
  EXPECT_FALSE(b.autoMade);
}

TEST_F(VoucherPostingTest, RefusalsWriteNothing) {
  AddLines({Line(2024, 3, 1, 1, "现金", 1, 0)});
  const std::string before = Bytes();
  NewVoucher v = Wage("A", 100);
  v.lines[1].credit = 99.99;
  Result<AddedVoucher> added = Add(v);
  EXPECT_FALSE(added.ok());
  EXPECT_EQ(added.error(), UnbalancedVoucherText);
  v.lines.clear();
  EXPECT_EQ(Add(v).error(), EmptyVoucherText);
  // Equal sides beyond the exact range are refused as such, not as balanced,
  // a line by its account; lines within the range whose totals lie beyond
  // as totals.
  added = Add(Wage("A", 1e20));
  EXPECT_FALSE(added.ok());
  EXPECT_EQ(added.error(), "管理费用：" + AmountRangeText());
  v = Wage("A", 600000000000);
  v.lines.push_back(v.lines[0]);
  v.lines.push_back(v.lines[1]);
  added = Add(v);
  EXPECT_FALSE(added.ok());
  EXPECT_EQ(added.error(), "借贷合计：" + AmountRangeText());
  EXPECT_EQ(Bytes(), before);

  // A month whose highest number is the number box's last takes no voucher.
  AddLines({Line(2024, 3, MaxVoucherNumber, 1, "现金", 1, 0)});
  const std::string full = Bytes();
  added = Add(Wage("A", 1));
  EXPECT_FALSE(added.ok());
  EXPECT_EQ(added.error(), NumbersUsedUpText());
  EXPECT_EQ(Bytes(), full);

  // A unit without pz.edb fails with the store's reason.
  ASSERT_TRUE(fs::DeleteFile(VoucherPath()));
  added = Add(Wage("A", 1));
  EXPECT_FALSE(added.ok());
  EXPECT_FALSE(added.error().empty());
}

// The accounts are checked against the chart as it stands at the posting,
// not as the caller read it: an account renamed or deleted since, a chart
// made anew (空白数据库) or gone refuses the voucher naming the account, a
// chart that does not open is said with its path, and nothing is written.
TEST_F(VoucherPostingTest, AnAccountTheChartLacksRefusesTheVoucherAndNothingIsWritten) {
  AddLines({Line(2024, 3, 1, 1, "现金", 1, 0)});
  const yj::testing::PostingBooks unit(m_unit, Password());
  const std::string chart = unit.UnitPath("zzkm.edb");
  const std::string missing = "科目表中没有总账科目“管理费用”，不能制作凭证";
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string said;  // "" : the error names the chart's path
  };
  const std::vector<Case> cases = {
      {"renamed",
       [&] {
         unit.WriteChart({{"现金"}, {"管理费用2"}, {"应付职工薪酬"}});
       },
       missing},
      {"blank chart", [&] { unit.WriteChart({}); }, missing},
      {"no chart", [&] { ASSERT_TRUE(fs::DeleteFile(chart)); }, missing},
      {"a chart that does not open", [&] { ASSERT_TRUE(fs::WriteFile(chart, "no table")); }, ""},
  };
  for (const Case& c : cases) {
    c.change();
    store::CloseAllTables();
    const std::string before = Bytes();
    const Result<AddedVoucher> added = Add(Wage("A", 100));
    ASSERT_FALSE(added.ok()) << c.what;
    if (c.said.empty())
      EXPECT_NE(added.error().find(fs::ShownPath(chart)), std::string::npos) << added.error();
    else
      EXPECT_EQ(added.error(), c.said) << c.what;
    EXPECT_EQ(Bytes(), before) << c.what;
  }
  // A damaged record of the chart may be the account: refused, naming it.
  unit.WriteChart({{"现金"}, {"应付职工薪酬"}, {"管理费用"}});
  store::CloseAllTables();
  unit.DamageRecord("zzkm.edb", 3);
  const std::string before = Bytes();
  const Result<AddedVoucher> damaged = Add(Wage("A", 100));
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.error(), "zzkm.edb 有 1 行已损坏，不能制作凭证（请用数据修复）");
  EXPECT_EQ(Bytes(), before);
  // With the account in the chart the voucher is made.
  unit.WriteChart({{"现金"}, {"应付职工薪酬"}, {"管理费用"}});
  const Result<AddedVoucher> added = Add(Wage("A", 100));
  ASSERT_TRUE(added.ok()) << added.error();
  EXPECT_EQ(Lines().size(), 3u);
}

// Every line's detail is checked against the chart as it stands at the
// posting, as its account is: a detail or column the chart lacks or has
// lost, one renamed since the caller read it, a line without a detail on
// an account that has details (a wage set whose detail box was left empty)
// and a detail on an account without any each refuse the voucher, naming
// account and detail, and write nothing. A partner a document picked is a
// current account's detail the chart need not hold.
TEST_F(VoucherPostingTest, ALinesDetailMustStandOnTheChart) {
  const yj::testing::PostingBooks unit(m_unit, Password());
  unit.WriteChart({{"现金"}, {"银行存款"}, {"应收账款"}, {"其他应收款"}, {"管理费用"}, {"应付职工薪酬"}});
  yj::testing::WriteChartDetails(
      m_unit, Password(), {{"银行存款", "工行"}, {"银行存款", "建行"}, {"其他应收款", "备用金"}, {"应收账款", "华东"}});
  yj::testing::WriteChartDetails(m_unit, Password(), {{"管理费用", "工资"}, {"管理费用", "差旅费"}}, true);
  AddLines({Line(2024, 3, 1, 1, "现金", 1, 0)});
  struct Case {
    const char* what;
    std::string account, detail;
    bool partner;
    std::string said;  // "" : the voucher is made
  };
  const Case cases[] = {
      {"a column the chart lost", "管理费用", "办公费", false,
       "科目表中总账科目“管理费用”下没有明细科目“办公费”，不能制作凭证"},
      {"a detail renamed since", "银行存款", "工商银行", false,
       "科目表中总账科目“银行存款”下没有明细科目“工商银行”，不能制作凭证"},
      {"no detail on an account with details", "其他应收款", "", false,
       "总账科目“其他应收款”设有明细科目，没有指明明细科目，不能制作凭证"},
      {"a detail on an account without any", "应付职工薪酬", "工资", false,
       "科目表中总账科目“应付职工薪酬”下没有明细科目“工资”，不能制作凭证"},
      {"a detail of another account", "其他应收款", "工资", false,
       "科目表中总账科目“其他应收款”下没有明细科目“工资”，不能制作凭证"},
      {"a column of the account", "管理费用", "工资", false, ""},
      {"a detail of the account", "银行存款", "建行", false, ""},
      {"no detail on an account without any", "应付职工薪酬", "", false, ""},
      {"a partner the document picked", "应收账款", "新客户", true, ""},
      // The partner flag exempts only on the accounts partners stand under.
      {"a partner flag on a bank", "银行存款", "探针银行", true,
       "科目表中总账科目“银行存款”下没有明细科目“探针银行”，不能制作凭证"},
      {"a partner flag on an expense column", "管理费用", "办公费", true,
       "科目表中总账科目“管理费用”下没有明细科目“办公费”，不能制作凭证"},
      {"a partner of full-width blanks", "应收账款", "　　", true, "总账科目“应收账款”没有指明往来单位，不能制作凭证"},
      {"a partner of blanks of both widths", "其他应收款", " 　\t", true,
       "总账科目“其他应收款”没有指明往来单位，不能制作凭证"},
      {"a partner between full-width blanks", "应收账款", "　华南客户　", true, ""},
  };
  int made = 1;
  for (const Case& c : cases) {
    NewVoucher v = Wage("A", 100);
    v.replace.reset();
    v.lines[0].account = c.account;
    v.lines[0].detail = c.detail;
    v.lines[0].partnerDetail = c.partner;
    v.lines[1].account = "现金";
    store::CloseAllTables();
    const std::string before = Bytes();
    const Result<AddedVoucher> added = Add(v);
    if (c.said.empty()) {
      EXPECT_TRUE(added.ok()) << c.what << ": " << added.error();
      made += 2;
    } else {
      EXPECT_FALSE(added.ok()) << c.what;
      EXPECT_EQ(added.error(), c.said) << c.what;
      EXPECT_EQ(Bytes(), before) << c.what;
    }
    EXPECT_EQ(Lines().size(), std::size_t(made)) << c.what;
  }
  // The partner is stored as its name, without the blanks around it.
  EXPECT_EQ(Lines()[std::size_t(made) - 2].detail, "华南客户");
  // A damaged detail record may be the detail named: refused, naming it.
  store::CloseAllTables();
  unit.DamageRecord("slkm.edb", 2);
  NewVoucher v = Wage("A", 100);
  v.lines[0].account = "银行存款";
  v.lines[0].detail = "建行";
  v.lines[1].account = "现金";
  const std::string before = Bytes();
  const Result<AddedVoucher> damaged = Add(v);
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.error(), "slkm.edb 有 1 行已损坏，不能制作凭证（请用数据修复）");
  EXPECT_EQ(Bytes(), before);
}

// A partner line stands on the account of its code, and a chart in which two
// accounts answer for that code (two by code, or one by code and one with
// no code by its name) refuses it, naming both, with nothing written; a
// voucher without partner lines (payroll's) does not ask.
TEST_F(VoucherPostingTest, APartnerLineOnACodeTwoAccountsAnswerForIsRefused) {
  const yj::testing::PostingBooks unit(m_unit, Password());
  struct Case {
    const char* received;  // 编号 of 应收账款 (1122 in the default chart)
    const char* renamed;   // 编号 of 应收帐款
    std::string said;
  };
  const std::string clash = "科目表中有2个科目都算作编号1122的往来科目（应收账款）：";
  const Case cases[] = {
      {"", "1122",
       clash + "“应收账款”（没有编号）、“应收帐款”（编号1122），不能制作凭证。请在科目设置中改正编号或名称，只留一个"},
      {"1122", "1122",
       clash + "“应收账款”（编号1122）、“应收帐款”（编号1122），不能制作凭证。请在科目设置中改正编号或名称，只留一个"},
      {"1123", "1122", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    unit.WriteChart({{"现金"}, {"应收账款"}, {"应收帐款"}, {"管理费用"}, {"应付职工薪酬"}});
    store::Table chart;
    ASSERT_TRUE(chart.Open(m_unit + "\\zzkm.edb", Password())) << chart.LastError();
    for (const auto& [account, code] : {std::pair{"应收账款", c.received}, std::pair{"应收帐款", c.renamed}})
      ASSERT_TRUE(
          chart.ReplaceWhere([&](const store::RecordView& r) { return r.Text("总账科目") == account; }, "编号", code));
    ASSERT_TRUE(chart.Close());
    NewVoucher v = Wage("A", 100);
    v.replace.reset();
    v.lines[0] = P("收货款", "应收帐款", 0, 100, "真");
    v.lines[0].detail = "丙公司";
    v.lines[0].partnerDetail = true;
    v.lines[0].payrollAccount.clear();
    v.lines[1] = P("收货款", "现金", 100, 0, "真");
    store::CloseAllTables();
    const std::string before = Bytes();
    const Result<AddedVoucher> added = Add(v);
    if (c.said.empty()) {
      EXPECT_TRUE(added.ok()) << added.error();
    } else {
      ASSERT_FALSE(added.ok());
      EXPECT_EQ(added.error(), c.said);
      EXPECT_EQ(Bytes(), before);
    }
    EXPECT_TRUE(Add(Wage("B", 10)).ok());
  }
}

// A damaged line of pz.edb may hold the month's highest number or be a line
// the voucher replaces: the voucher is refused, naming the table, and
// nothing is written.
TEST_F(VoucherPostingTest, ADamagedLineRefusesTheVoucherAndNothingIsWritten) {
  AddLines({Line(2024, 3, 7, 1, "现金", 1, 0), Line(2024, 3, 1, 1, "现金", 1, 0)});
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(VoucherPath(), 1, true);
  const std::string before = Bytes();
  const Result<AddedVoucher> added = Add(Wage("A", 100));
  EXPECT_FALSE(added.ok());
  EXPECT_EQ(added.error(), "pz.edb 有 1 行已损坏，不能制作凭证（请用数据修复）");
  store::CloseAllTables();
  EXPECT_EQ(Bytes(), before);
}

// A pz.edb that opens but whose lines fail to read gives no number: the
// month's highest might be among the unread lines, so the voucher is refused
// with the table named and nothing is written (never a second voucher 1).
TEST_F(VoucherPostingTest, AVoucherTableThatFailsToReadIsSaidAndNothingIsWritten) {
  AddLines({Line(2024, 3, 1, 1, "现金", 1, 0)});
  const std::string before = Bytes();
  Result<AddedVoucher> added = Result<AddedVoucher>::Failed("not added yet");
  {
    store::Table held;
    ASSERT_TRUE(held.Open(VoucherPath(), shell::DecipherPassword(m_material.DatabasePassword()))) << held.LastError();
    store::FailReadsForTesting(VoucherPath());
    added = Add(Wage("A", 0.1 + 0.2));
    store::FailReadsForTesting("");
  }
  EXPECT_FALSE(added.ok());
  EXPECT_NE(added.error().find("pz.edb"), std::string::npos) << added.error();
  EXPECT_EQ(Bytes(), before);
  added = Add(Wage("A", 0.1 + 0.2));
  ASSERT_TRUE(added.ok()) << added.error();
  EXPECT_EQ(added->number, 2);
}

TEST_F(VoucherPostingTest, ReplacesTheKeysLinesAndUndoBringsThemBack) {
  AddLines({Line(2024, 3, 1, 1, "现金", 1, 0), Line(2024, 3, 1, 2, "现金", 0, 1)});
  const Result<AddedVoucher> first = Add(Wage("A", 100));
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->number, 2);
  ASSERT_TRUE(Add(Wage("B", 7)).ok());  // another set's voucher stays

  // Saving set A again replaces its lines; the number is the month's highest
  // without them plus one.
  const Result<AddedVoucher> second = Add(Wage("A", 200));
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->number, 4);
  EXPECT_EQ(second->replacedRecords.size(), 2u);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_DOUBLE_EQ(lines[4].debit, 200);

  // A later step of the caller failed: the old lines are back, the new gone.
  ASSERT_TRUE(UndoVoucher({m_unit, m_material.DatabasePassword(), "", ""}, *second));
  lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2].number, 2);
  EXPECT_DOUBLE_EQ(lines[2].debit, 100);
  EXPECT_EQ(Add(Wage("C", 1))->number, 4);

  // Compaction purges once flagged lines pass a tenth of the table.
  ASSERT_TRUE(CompactVoucherTable(VoucherPath(), Password()));
  store::Table t;
  ASSERT_TRUE(t.Open(VoucherPath(), Password()));
  EXPECT_EQ(t.RecordCount(), 8);
}

// A voucher saved through the posting service writes nothing through a link
// standing in the program folder: pz.edb a link to a file outside, the unit
// folder a link to a folder outside, pz.edb a link to a file of another
// folder the program owns. The save is refused with its reason and what the
// link leads to keeps its bytes.
TEST_F(VoucherPostingTest, NoVoucherIsWrittenThroughALinkInTheProgramFolder) {
  AddLines({Line(2024, 3, 1, 1, "现金", 1, 0)});
  const std::string kept = fs::MakeTempFolder("yj-kept");
  ASSERT_TRUE(fs::CopyFolderTree(m_unit, kept));
  const std::string outside = fs::MakeTempFolder("yj-beside");
  struct Layout {
    const char* what;
    std::function<bool()> lay;
    std::string target;  // the folder the link leads into
  };
  const Layout layouts[] = {
      {"pz.edb a link to a file outside",
       [&] { return yj::testing::LinkTableElsewhere(VoucherPath(), outside + "\\t"); }, outside + "\\t"},
      {"the unit folder a link to a folder outside",
       [&] { return yj::testing::LinkFolderElsewhere(m_unit, outside + "\\f"); }, outside + "\\f"},
      {"pz.edb a link to a file of another owned folder",
       [&] { return yj::testing::LinkTableElsewhere(VoucherPath(), m_program / "xsk\\linked"); },
       m_program / "xsk\\linked"},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    store::CloseAllTables();
    for (const std::string& place : {m_unit, outside + "\\t", outside + "\\f", m_program / "xsk"})
      yj::testing::RemovePlace(place);
    ASSERT_TRUE(fs::CopyFolderTree(kept, m_unit));
    ASSERT_TRUE(layout.lay());
    const std::string before = yj::testing::FilesBelow(layout.target);
    const Result<AddedVoucher> added = Add(Wage("A", 100));
    store::CloseAllTables();
    ASSERT_FALSE(added.ok());
    EXPECT_NE(added.error().find("路径中有链接，程序目录中的文件不经链接写入"), std::string::npos) << added.error();
    EXPECT_EQ(yj::testing::FilesBelow(layout.target), before);
    EXPECT_EQ(Lines().size(), 1u);
  }
  fs::DeleteFolder(kept);
  fs::DeleteFolder(outside);
}

}  // namespace
}  // namespace yj::vouchers
