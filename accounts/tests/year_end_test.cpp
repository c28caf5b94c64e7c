// The year-end carry-forward on a small unit: opening rows plus the year's
// lines, first-appearance order, sides from the chart, bad periods refused.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/account_tables.h"
#include "accounts/general_accounts.h"
#include "accounts/tests/chart_fixture.h"
#include "accounts/year_end.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"
#include "shell/session/password_material.h"
#include "testing/chart_details.h"
#include "testing/posting_books.h"
#include "vouchers/voucher_table.h"

namespace yj::accounts {
namespace {

struct Line {
  double year, month;
  std::string general, booked, detail;
  double debit, credit;
  std::string side;
};

class YearEndTest : public testing::ChartTest {
 protected:
  YearEndTest() {
    for (std::string_view name : {"pz.edb", "bb.edb", "mxbb.edb"}) {
      store::Table t = Open(name);
      EXPECT_TRUE(t.Clear());
    }
    // The sample unit's detail accounts and the customers the cases name:
    // only details the chart holds are carried.
    yj::testing::WriteChartDetails(m_context.books.folder, DetailsPassword(),
                                   {{"银行存款", "工商银行"},
                                    {"银行存款", "建设银行"},
                                    {"应收账款", "华东商贸公司"},
                                    {"应收账款", "北方机电公司"},
                                    {"应收账款", "华东"},
                                    {"应收账款", "华南"},
                                    {"应收账款", "华北"},
                                    {"其他应收款", "备用金"},
                                    {"应付账款", "南方材料公司"},
                                    {"应付账款", "东方包装公司"}});
  }
  // The carry of 2009 is refused saying `said`, and the folder stays byte
  // for byte as it was.
  void ExpectCarryRefused(const std::string& said) {
    const auto before = Snapshot();
    const YearEndOutcome refused = RunYearEndCarryForward(m_context, 2009, 12);
    store::CloseAllTables();
    EXPECT_EQ(refused.status, YearEndOutcome::Status::Failed);
    EXPECT_EQ(YearEndMessage(refused), said);
    EXPECT_EQ(Snapshot(), before);
  }
  std::string DetailsPassword() const { return shell::DecipherPassword(m_context.books.databasePassword); }
  store::Table Open(std::string_view name) const {
    shell::BookTable opened = shell::OpenBookTable(m_context.books, name);
    EXPECT_TRUE(opened) << opened.error();
    return std::move(opened.table());
  }
  void AddLines(const std::vector<Line>& lines) {
    std::vector<yj::testing::PostingLine> postings;
    for (const Line& l : lines)
      postings.push_back({l.year, l.month, 0, 0, l.general, l.booked, l.detail, l.debit, l.credit, l.side, ""});
    Postings().AddPostings(postings);
  }
  void AddGeneral(double y, double m, std::string account, double debit, double credit, std::string side) {
    Postings().AddOpeningRows({{y, m, account, "", debit, credit, side, BalanceOnSide(side, debit, credit)}}, false);
  }
  void AddDetail(double y, double m, std::string account, std::string detail, double debit, double credit,
                 std::string side) {
    Postings().AddOpeningRows({{y, m, account, detail, debit, credit, side, BalanceOnSide(side, debit, credit)}},
                              true);
  }
  // "年,月,总账科目,[明细科目,]借方,贷方,余额,方向" of every row.
  std::vector<std::string> Balances(std::string_view table) const {
    std::vector<std::string> rows;
    store::Table t = Open(table);
    const bool detail = t.FieldPosition("明细科目") > 0;
    for (bool more = t.GoFirst(); more; more = t.GoNext()) {
      std::string row = t.Text("年") + "," + t.Text("月") + "," + t.Text("总账科目") + ",";
      if (detail) row += t.Text("明细科目") + ",";
      row += text::NumberToText(t.Number("借方金额")) + "," + text::NumberToText(t.Number("贷方金额")) + "," +
             text::NumberToText(t.Number("余额")) + "," + t.Text("方向");
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(YearEndTest, OpeningRowsPlusTheYearsLinesInOrderOfFirstAppearance) {
  AddGeneral(2008, 12, "现金", 5000, 1000, "真");
  AddGeneral(2008, 12, "应付账款", 0, 800, "假");
  AddGeneral(2008, 12, "实收资本", 0, 9000, "假");  // opening row only
  AddGeneral(2008, 6, "现金", 1, 1, "真");          // another period: not an opening row
  AddGeneral(2009, 12, "现金", 7, 7, "真");         // the period being replaced
  AddGeneral(2009, 11, "现金", 3, 3, "真");         // another period: untouched
  AddDetail(2008, 12, "应收账款", "华东", 100, 0, "真");
  AddLines({{2009, 3, "应付账款", "应付账款", "", 300, 0, "假"},
            {2009, 1, "现金", "现金", "", 300, 0, "真"},
            {2009, 12, "现金", "现金", "", 0, 100, "真"},
            {2009, 5, "应收账款", "应收账款", "华东", 0.1, 0, "真"},
            {2009, 6, "应收账款", "应收账款", "华东", 0.2, 0, "真"},
            {2009, 6, "", "应收账款", "华南", 5, 0, "真"},  // detail line only
            {2010, 1, "现金", "现金", "", 999, 0, "真"},     // next year: left out
            {2008, 12, "现金", "现金", "", 999, 0, "真"}});  // previous year: left out

  for (int run = 0; run < 2; ++run) {  // a second run gives the same rows, not twice as many
    const YearEndOutcome outcome = RunYearEndCarryForward(m_context, 2009, 12);
    ASSERT_EQ(outcome.status, YearEndOutcome::Status::Done) << outcome.error;
    EXPECT_EQ(YearEndMessage(outcome), "结转完成");
  }
  EXPECT_EQ(Balances("bb.edb"), (std::vector<std::string>{"2008,12,现金,5000,1000,4000,真",
                                                          "2008,12,应付账款,0,800,800,假",
                                                          "2008,12,实收资本,0,9000,9000,假",
                                                          "2008,6,现金,1,1,0,真",
                                                          "2009,11,现金,3,3,0,真",
                                                          "2009,12,应付账款,300,800,500,假",
                                                          "2009,12,现金,5300,1100,4200,真",
                                                          "2009,12,应收账款,0.3,0,0.3,真",
                                                          "2009,12,实收资本,0,9000,9000,假"}));
  const auto details = Balances("mxbb.edb");
  ASSERT_EQ(details.size(), 3u);
  EXPECT_EQ(details[1], "2009,12,应收账款,华东,100.3,0,100.3,真");
  EXPECT_EQ(details[2], "2009,12,应收账款,华南,5,0,5,真");
  // 0.1 + 0.2 + 100 summed in the written order, unrounded, equals the amount to the cent.
  store::Table t = Open("mxbb.edb");
  ASSERT_TRUE(t.GoTo(2));
  EXPECT_TRUE(text::MoneyEqual(t.Number("余额"), 100.3));
}

TEST_F(YearEndTest, AMonthBeforeDecemberLeavesOtherPeriodsAndLaterLinesOut) {
  AddGeneral(2008, 12, "现金", 10, 0, "真");
  AddGeneral(2009, 12, "现金", 1, 0, "真");
  AddLines({{2009, 6, "现金", "现金", "", 5, 0, "真"}, {2009, 7, "现金", "现金", "", 50, 0, "真"}});
  ASSERT_EQ(RunYearEndCarryForward(m_context, 2009, 6).status, YearEndOutcome::Status::Done);
  EXPECT_EQ(Balances("bb.edb"), (std::vector<std::string>{"2008,12,现金,10,0,10,真", "2009,12,现金,1,0,1,真",
                                                          "2009,6,现金,15,0,15,真"}));
}

TEST_F(YearEndTest, AMissingSideComesFromTheChartAndOtherwiseTheAccountIsNamed) {
  // 现金 is a 真 account of the sample chart; 无名科目 is in no account table.
  AddLines({{2009, 1, "现金", "现金", "", 30, 0, "  "}, {2009, 1, "无名科目", "无名科目", "", 10, 0, ""},
            {2009, 2, "现金", "现金", "", 0, 10, "假"}});
  const YearEndOutcome outcome = RunYearEndCarryForward(m_context, 2009, 12);
  ASSERT_EQ(outcome.status, YearEndOutcome::Status::Done);
  EXPECT_EQ(Balances("bb.edb"), (std::vector<std::string>{"2009,12,现金,30,10,20,真"}));
  EXPECT_EQ(YearEndMessage(outcome), "结转完成，以下科目没有余额方向，未结转：无名科目");
}

TEST_F(YearEndTest, BadPeriodsAndEmptyRunsWriteNothing) {
  AddGeneral(2009, 12, "现金", 1, 0, "真");
  const auto before = Snapshot();
  for (auto [year, month] : {std::pair{0, 12}, {2009, 0}, {2009, 13}, {10000, 1}}) {
    const YearEndOutcome outcome = RunYearEndCarryForward(m_context, year, month);
    EXPECT_EQ(outcome.status, YearEndOutcome::Status::Failed);
    EXPECT_EQ(YearEndMessage(outcome), "请填写正确的结转年度和月份");
  }
  const YearEndOutcome empty = RunYearEndCarryForward(m_context, 2009, 12);
  EXPECT_EQ(empty.status, YearEndOutcome::Status::NothingToCarry);
  EXPECT_EQ(YearEndMessage(empty), "没有可结转的数据");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(YearEndTest, AFailedWriteReportsTheStoresTextAndPutsBothTablesBack) {
  AddGeneral(2008, 12, "现金", 10, 0, "真");
  AddGeneral(2009, 12, "现金", 1, 0, "真");
  AddDetail(2009, 12, "应收账款", "华东", 1, 0, "真");
  AddLines({{2009, 1, "现金", "现金", "", 5, 0, "真"}, {2009, 1, "应收账款", "应收账款", "华东", 5, 0, "真"}});
  const auto generalBefore = Balances("bb.edb"), detailBefore = Balances("mxbb.edb");
  YearEndOutcome outcome;
  // mxbb's write fails after bb was written.
  SetYearEndWriteFault([](std::string_view table) { return table == "mxbb.edb"; });
  outcome = RunYearEndCarryForward(m_context, 2009, 12);
  SetYearEndWriteFault({});
  EXPECT_EQ(outcome.status, YearEndOutcome::Status::Failed);
  EXPECT_EQ(YearEndMessage(outcome).rfind("结转失败：", 0), 0u) << YearEndMessage(outcome);
  EXPECT_EQ(Balances("bb.edb"), generalBefore);
  EXPECT_EQ(Balances("mxbb.edb"), detailBefore);
}

// A balance the books could not read back as next year's opening is never
// carried: the two largest vouchers of a year sum beyond the amount range,
// and so may a balance of two figures within it; the carry refuses by the
// account and the folder stays as it was. Sums just within the range are
// carried and read back to the cent.
TEST_F(YearEndTest, BalancesBeyondTheAmountRangeAreRefusedByTheirAccount) {
  struct Case {
    std::vector<Line> lines;
    std::string message;  // empty: carried
  };
  const Case cases[] = {
      {{{2009, 5, "现金", "现金", "", 600000000000.00, 0, "真"},
        {2009, 5, "银行存款", "银行存款", "", 0, 600000000000.00, "真"},
        {2009, 6, "现金", "现金", "", 600000000000.01, 0, "真"},
        {2009, 6, "银行存款", "银行存款", "", 0, 600000000000.01, "真"}},
       "结转失败：现金：金额超出范围（绝对值最大 999,999,999,999.99），不能结转"},
      {{{2009, 5, "应收账款", "应收账款", "华东", 999999999999.99, 0, "真"},
        {2009, 6, "", "应收账款", "华东", 0, -1, "真"}},
       "结转失败：应收账款/华东：金额超出范围（绝对值最大 999,999,999,999.99），不能结转"},
      {{{2009, 5, "现金", "现金", "", 499999999999.99, 0, "真"},
        {2009, 6, "现金", "现金", "", 500000000000.00, 0, "真"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto kept = Snapshot();
    AddLines(c.lines);
    store::CloseAllTables();
    const auto before = Snapshot();
    const YearEndOutcome outcome = RunYearEndCarryForward(m_context, 2009, 12);
    store::CloseAllTables();
    if (c.message.empty()) {
      ASSERT_EQ(outcome.status, YearEndOutcome::Status::Done) << outcome.error;
      EXPECT_EQ(Balances("bb.edb"), (std::vector<std::string>{"2009,12,现金,999999999999.99,0,999999999999.99,真"}));
      store::Table t = Open("bb.edb");
      ASSERT_TRUE(t.GoFirst());
      EXPECT_EQ(text::MoneyCents(t.Number("借方金额")), 99999999999999);
    } else {
      EXPECT_EQ(outcome.status, YearEndOutcome::Status::Failed);
      EXPECT_EQ(YearEndMessage(outcome), c.message);
      EXPECT_EQ(Snapshot(), before);
    }
    store::CloseAllTables();
    for (const auto& [name, bytes] : kept)
      ASSERT_TRUE(fs::WriteFile(fs::JoinPath(m_context.books.folder, name), bytes));
  }
}

// A table the carry reads that lacks a field it needs is refused by its kind,
// and nothing is written.
TEST_F(YearEndTest, ATableLackingAFieldIsRefusedAndNothingIsWritten) {
  AddGeneral(2008, 12, "现金", 10, 0, "真");
  AddLines({{2009, 1, "现金", "现金", "", 5, 0, "真"}});
  struct Case {
    std::string table, dropped, message;
    std::vector<store::FieldSpec> fields;
  };
  const Case cases[] = {{"pz.edb", "核算科目", "凭证表字段不全", vouchers::VoucherLineFields()},
                        {"pz.edb", "方向", "凭证表字段不全", vouchers::VoucherLineFields()},
                        {"bb.edb", "贷方金额", "余额表字段不全", GeneralBalanceFields()},
                        {"mxbb.edb", "明细科目", "余额表字段不全", DetailBalanceFields()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + " " + c.dropped);
    const std::string path = m_context.books.TablePath(c.table);
    const std::string kept = fs::ReadFile(path).value_or("");
    std::vector<store::FieldSpec> fields;
    for (const store::FieldSpec& f : c.fields)
      if (f.name != c.dropped) fields.push_back(f);
    ASSERT_TRUE(fs::DeleteFile(path));
    ASSERT_TRUE(store::CreateTable(path, fields, shell::DecipherPassword(m_context.books.databasePassword)));
    const auto before = Snapshot();
    const YearEndOutcome outcome = RunYearEndCarryForward(m_context, 2009, 12);
    EXPECT_EQ(YearEndMessage(outcome), "结转失败：" + c.message);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_TRUE(fs::WriteFile(path, kept));
  }
}

// Only details the chart holds open the next year: a line and an opening
// row left on a detail since renamed (工商银行, now 工行) and a line on a
// column since dropped (管理费用/办公费) refuse the carry, naming them, with
// the folder as it was. A partner a document posted on a partner account
// (its line names the document in 来源单据号) is a detail of the books the
// chart need not hold, and is carried; the same document's bank is not.
TEST_F(YearEndTest, DetailsTheChartLacksAreNamedAndNothingIsCarried) {
  AddGeneral(2008, 12, "银行存款", 500, 0, "真");
  AddDetail(2008, 12, "银行存款", "工商银行", 500, 0, "真");
  AddLines({{2009, 1, "银行存款", "银行存款", "工商银行", 10487, 0, "真"},
            {2009, 1, "管理费用", "管理费用", "办公费", 0, 10487, "真"}});
  vouchers::VoucherLine partner =
      yj::testing::ToVoucherLine({2009, 2, 1, 9, "应收账款", "应收账款", "新客户", 70, 0, "真"});
  partner.sourceNumber = "SK090201";
  Postings().AddVoucherLines({partner, yj::testing::ToVoucherLine({2009, 2, 1, 9, "现金", "现金", "", 0, 70, "真"})});
  // A receipt into the bank names its document on the bank line as well:
  // the bank is no partner, and its old name is still named.
  std::vector<vouchers::VoucherLine> receipt = {
      yj::testing::ToVoucherLine({2009, 3, 1, 10, "银行存款", "银行存款", "工商银行", 30, 0, "真"}),
      yj::testing::ToVoucherLine({2009, 3, 1, 10, "应收账款", "应收账款", "新客户", 0, 30, "真"})};
  for (vouchers::VoucherLine& l : receipt) l.sourceNumber = "SK090301";
  Postings().AddVoucherLines(receipt);
  // The chart alone names 工商银行 工行 now (the lines and rows kept the old
  // name, as the wage voucher of a stale set left them) and lacks 办公费.
  yj::testing::WriteChartDetails(m_context.books.folder, DetailsPassword(),
                                 {{"银行存款", "工行"}, {"银行存款", "建设银行"}});
  yj::testing::WriteChartDetails(m_context.books.folder, DetailsPassword(), {{"管理费用", "工资"}}, true);
  store::CloseAllTables();
  ExpectCarryRefused(
      "结转失败：科目表中没有以下明细科目，不能结转：银行存款/工商银行、管理费用/办公费。请在科目设置中添加这些"
      "明细科目，或改正记在其上的凭证和余额");
  // With the details in the chart the year is carried, the partner too.
  yj::testing::WriteChartDetails(m_context.books.folder, DetailsPassword(),
                                 {{"银行存款", "工商银行"}, {"银行存款", "建设银行"}});
  yj::testing::WriteChartDetails(m_context.books.folder, DetailsPassword(),
                                 {{"管理费用", "工资"}, {"管理费用", "办公费"}}, true);
  const YearEndOutcome carried = RunYearEndCarryForward(m_context, 2009, 12);
  ASSERT_EQ(carried.status, YearEndOutcome::Status::Done) << carried.error;
  const auto details = Balances("mxbb.edb");
  EXPECT_NE(std::find(details.begin(), details.end(), "2009,12,应收账款,新客户,70,30,40,真"), details.end());
  EXPECT_NE(std::find(details.begin(), details.end(), "2009,12,银行存款,工商银行,11017,0,11017,真"), details.end());
}

// A partner account is what the chart's code says it is, not its name:
// after 科目设置 renames 应收账款 (the lines follow the name), a partner a
// document posted on it is still carried; a partner-like line on an account
// coded otherwise is still named.
TEST_F(YearEndTest, APartnerOfARenamedPartnerAccountIsCarried) {
  vouchers::VoucherLine partner =
      yj::testing::ToVoucherLine({2009, 2, 1, 9, "应收账款", "应收账款", "丙公司", 70, 0, "真"});
  partner.sourceNumber = "SK090201";
  Postings().AddVoucherLines({partner, yj::testing::ToVoucherLine({2009, 2, 1, 9, "现金", "现金", "", 0, 70, "真"})});
  store::CloseAllTables();
  const shell::Outcome renamed =
      ModifyGeneralAccount(m_context, "应收账款", {"应收帐款", "yszk", "1122", "真", AccountKind::ThreeColumn});
  ASSERT_TRUE(renamed.ok) << renamed.message;
  store::CloseAllTables();
  const YearEndOutcome carried = RunYearEndCarryForward(m_context, 2009, 12);
  ASSERT_EQ(carried.status, YearEndOutcome::Status::Done) << carried.error;
  const auto details = Balances("mxbb.edb");
  EXPECT_NE(std::find(details.begin(), details.end(), "2009,12,应收帐款,丙公司,70,0,70,真"), details.end());

  // The same account given another code is no partner account any more.
  store::CloseAllTables();
  const shell::Outcome recoded =
      ModifyGeneralAccount(m_context, "应收帐款", {"应收帐款", "yszk", "1199", "真", AccountKind::ThreeColumn});
  ASSERT_TRUE(recoded.ok) << recoded.message;
  store::CloseAllTables();
  const YearEndOutcome refused = RunYearEndCarryForward(m_context, 2009, 12);
  EXPECT_EQ(refused.status, YearEndOutcome::Status::Failed);
  EXPECT_NE(YearEndMessage(refused).find("不能结转：应收帐款/丙公司"), std::string::npos) << YearEndMessage(refused);
}

// The account that carries a partner code decides which partners are
// carried. While another account answers for the same code by its name
// (科目设置 renamed 应付账款 to 应付帐款, then 短期借款 to 应付账款 with its
// code emptied) the carry is refused, naming both; once the loan account
// has its own code, a partner posted on it is no partner of the code.
TEST_F(YearEndTest, APartnerCodeTwoAccountsAnswerForIsSaidAndTheCodesAccountDecides) {
  const auto document = [](const char* account, const char* partner, const char* number) {
    vouchers::VoucherLine l = yj::testing::ToVoucherLine({2009, 3, 1, 9, account, account, partner, 400, 0, "假"});
    l.sourceNumber = number;
    return l;
  };
  const auto cash = yj::testing::ToVoucherLine({2009, 3, 1, 9, "现金", "现金", "", 0, 400, "真"});
  Postings().AddVoucherLines({document("应付账款", "戊公司", "FK1"), cash});
  store::CloseAllTables();
  const auto modify = [&](const char* from, const char* to, const char* shortcut, const char* code,
                          AccountKind kind = AccountKind::Plain) {
    const shell::Outcome done = ModifyGeneralAccount(m_context, from, {to, shortcut, code, "假", kind});
    ASSERT_TRUE(done.ok) << done.message;
    store::CloseAllTables();
  };
  modify("应付账款", "应付帐款", "yfzk", "2202", AccountKind::ThreeColumn);
  modify("短期借款", "应付账款", "dqjk", "");
  Postings().AddVoucherLines({document("应付账款", "己公司", "FK2"), cash});
  store::CloseAllTables();
  ExpectCarryRefused(
      "结转失败：科目表中有2个科目都算作编号2202的往来科目（应付账款）：“应付账款”（没有编号）、“应付帐款”（编号"
      "2202），不能结转。请在科目设置中改正编号或名称，只留一个");

  modify("应付账款", "应付账款", "dqjk", "2001");
  const YearEndOutcome named = RunYearEndCarryForward(m_context, 2009, 12);
  EXPECT_EQ(named.status, YearEndOutcome::Status::Failed);
  const std::string said = YearEndMessage(named);
  EXPECT_NE(said.find("不能结转：应付账款/己公司。"), std::string::npos) << said;
  EXPECT_EQ(said.find("应付帐款/戊公司"), std::string::npos) << said;
}

// A damaged record of pz.edb, bb.edb or mxbb.edb cannot be counted: the
// carry refuses, naming each table and its count, and the folder stays
// byte for byte as it was (bb.edb and mxbb.edb included).
TEST_F(YearEndTest, DamagedRecordsAreNamedAndNothingIsCarried) {
  AddGeneral(2008, 12, "现金", 10, 0, "真");
  AddGeneral(2008, 12, "应付账款", 0, 4, "假");
  AddDetail(2008, 12, "应收账款", "华东", 3, 0, "真");
  AddDetail(2008, 12, "应收账款", "华北", 2, 0, "真");
  AddLines({{2009, 1, "现金", "现金", "", 5, 0, "真"},
            {2009, 2, "现金", "现金", "", 0.1, 0, "真"},
            {2009, 3, "现金", "现金", "", 0.2, 0, "真"}});
  store::CloseAllTables();
  struct Case {
    std::vector<std::pair<std::string, int>> damaged;  // table, record
    std::string message;
  };
  const Case cases[] = {
      {{{"pz.edb", 2}}, "结转失败：pz.edb 有 1 行已损坏，不能结转（请用数据修复）"},
      {{{"pz.edb", 1}, {"pz.edb", 3}, {"mxbb.edb", 2}},
       "结转失败：pz.edb 有 2 行已损坏，不能结转（请用数据修复）\nmxbb.edb 有 1 行已损坏，不能结转（请用数据修复）"},
      {{{"bb.edb", 1}}, "结转失败：bb.edb 有 1 行已损坏，不能结转（请用数据修复）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto kept = Snapshot();
    for (const auto& [table, record] : c.damaged) Postings().DamageRecord(table, record);
    const auto before = Snapshot();
    const YearEndOutcome outcome = RunYearEndCarryForward(m_context, 2009, 12);
    store::CloseAllTables();
    EXPECT_EQ(outcome.status, YearEndOutcome::Status::Failed);
    EXPECT_EQ(YearEndMessage(outcome), c.message);
    EXPECT_EQ(Snapshot(), before);
    for (const auto& [name, bytes] : kept)
      ASSERT_TRUE(fs::WriteFile(fs::JoinPath(m_context.books.folder, name), bytes));
  }
  // A line whose amount is beyond the amount range has no cents to carry: it
  // is counted with the damaged lines, never carried as 0.
  {
    const auto kept = Snapshot();
    AddLines({{2009, 4, "现金", "现金", "", 1e13, 0, "真"}});
    store::CloseAllTables();
    const auto before = Snapshot();
    const YearEndOutcome outcome = RunYearEndCarryForward(m_context, 2009, 12);
    store::CloseAllTables();
    EXPECT_EQ(outcome.status, YearEndOutcome::Status::Failed);
    EXPECT_EQ(YearEndMessage(outcome), "结转失败：pz.edb 有 1 行已损坏，不能结转（请用数据修复）");
    EXPECT_EQ(Snapshot(), before);
    for (const auto& [name, bytes] : kept)
      ASSERT_TRUE(fs::WriteFile(fs::JoinPath(m_context.books.folder, name), bytes));
  }
  // Mended, the same books carry.
  EXPECT_EQ(RunYearEndCarryForward(m_context, 2009, 12).status, YearEndOutcome::Status::Done);
}

// The pure carry: voucher lines of the year up to the month and the opening
// rows (previous year, month 12), summed per general account and per
// (核算科目, 明细科目) pair in the order of first appearance.
Posting Carried(double year, double month, std::string general, std::string booked, std::string detail, double debit,
                double credit, std::string side) {
  return yj::testing::ToPosting({year, month, 0, 0, general, booked, detail, debit, credit, side});
}

std::vector<std::string> RowTexts(const std::vector<AccountBalanceRow>& rows) {
  std::vector<std::string> texts;
  for (const AccountBalanceRow& r : rows)
    texts.push_back(text::NumberToText(r.year) + "," + text::NumberToText(r.month) + "," + r.general + "," +
                    r.detail + "," + text::NumberToText(text::RoundMoney(r.debit)) + "," +
                    text::NumberToText(text::RoundMoney(r.credit)) + "," +
                    text::NumberToText(text::RoundMoney(r.balance)) + "," + r.side);
  return texts;
}

TEST(YearEndCarryOfPostings, LinesUpToTheMonthThenOpeningRowsPerAccountAndPair) {
  const std::vector<Posting> lines = {
      Carried(2009, 1, "现金", "现金", "", 0.1, 0, "真"),
      Carried(2009, 2, "", "应收账款", "华东", 0.2, 0, " 真"),  // a sub-line: its pair only, under 核算科目
      Carried(2009, 6, "应收账款", "应收账款", "华东", 0.1, 0.05, "假"),
      Carried(2009, 6, "现金", "现金", "", 0.2, 0.3, "假"),
      Carried(2009, 7, "现金", "现金", "", 50, 0, "真"),  // after the month
      Carried(2008, 3, "现金", "现金", "", 70, 0, "真"),  // another year
      Carried(2009, 3, "其他", "其他", "", 1, 0, ""),     // no side: from the lookup
      Carried(2009, 3, "无名", "无名", "", 1, 0, "?"),    // no side anywhere
  };
  const std::vector<Posting> general = {Carried(2008, 12, "实收资本", "", "", 0, 9, "假"),
                                        Carried(2008, 12, "现金", "", "", 1, 0, "真"),
                                        Carried(2008, 11, "现金", "", "", 5, 0, "真")};
  const std::vector<Posting> detail = {Carried(2008, 12, "应收账款", "", "华南", 3, 0, "真"),
                                       Carried(2008, 12, "应收账款", "", "华东", 100, 0, "假")};
  const SideLookup lookup = [](std::string_view account, std::string_view) {
    return account == "其他" ? std::string("真") : std::string();
  };
  const YearEndCarry carry = ComputeYearEndCarry(lines, general, detail, 2009, 6, lookup);
  EXPECT_EQ(RowTexts(carry.general.rows), (std::vector<std::string>{"2009,6,现金,,1.3,0.3,1,真",
                                                                     "2009,6,应收账款,,0.1,0.05,-0.05,假",
                                                                     "2009,6,其他,,1,0,1,真",
                                                                     "2009,6,实收资本,,0,9,9,假"}));
  EXPECT_EQ(carry.general.withoutSide, (std::vector<AccountPair>{{"无名", ""}}));
  EXPECT_EQ(RowTexts(carry.detail.rows), (std::vector<std::string>{"2009,6,应收账款,华东,100.3,0.05,100.25,真",
                                                                    "2009,6,应收账款,华南,3,0,3,真"}));
  EXPECT_TRUE(carry.detail.withoutSide.empty());
}

TEST(PeriodTest, OnlyWholeYearsAndMonthsInRange) {
  struct Case {
    const char* year;
    const char* month;
    bool valid;
  } cases[] = {{"2009", "12", true}, {"1900", "1", true},  {"9999", "12", true}, {"", "12", false},
               {"2009", "", false},  {"1899", "1", false}, {"2009", "13", false}, {"2009", "0", false},
               {"20x9", "1", false}, {"2009", "1.5", false}, {" 2009 ", "6", true},
               // Forms a lenient number reader takes: exponents, signs, decimals.
               {"2e3", "1", false}, {"+2026", "1", false}, {"2026", "1e1", false}, {"2026", "12.0", false},
               {"2026.0", "1", false}, {"2026", "+3", false}};
  for (const Case& c : cases) EXPECT_EQ(ParsePeriod(c.year, c.month).has_value(), c.valid) << c.year << "/" << c.month;
}

}  // namespace
}  // namespace yj::accounts
