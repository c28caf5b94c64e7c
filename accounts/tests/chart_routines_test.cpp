// The chart of accounts as data: names, details, columns, first-level
// accounts and their renames, and multi-column structures. Every failure
// forced in the middle of a change leaves the unit folder as it was.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>

#include "accounts/account_names.h"
#include "accounts/account_tables.h"
#include "accounts/chart_data.h"
#include "accounts/column_structure.h"
#include "accounts/detail_accounts.h"
#include "accounts/general_accounts.h"
#include "accounts/opening_balances.h"
#include "accounts/tests/chart_fixture.h"
#include "accounts/wage_set_accounts.h"
#include "payroll/payroll_tables.h"
#include "platform/store/table_files.h"
#include "platform/text/number_rules.h"
#include "shell/books/save_recovery.h"
#include "testing/damaged_records.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"
#include "testing/refused_looks.h"

namespace yj::accounts {
namespace {

using testing::ChartTest;

TEST(AccountNames, RulesNameTheirReason) {
  struct Case {
    const char* name;
    bool ok;
    const char* message;  // a part of the message
  };
  const Case general[] = {
      {"银行存款", true, ""},
      {"", false, "请填写科目名称"},
      {"一二三四五六七八九十", false, "18"},  // 20 bytes
      {"现金/银行", false, "不能含有字符"},
      {"a|b", false, "不能含有字符"},
      {"a#b", false, "不能含有字符"},
      {" 现金", false, "空格"},
      {"..", false, "“.”"},
      {"\xD6", false, "不完整"},
  };
  for (const Case& c : general) {
    SCOPED_TRACE(c.name);
    const shell::Outcome o = CheckGeneralAccountName(c.name);
    EXPECT_EQ(o.ok, c.ok);
    EXPECT_NE(o.message.find(c.message), std::string::npos) << o.message;
  }
  // A GBK trail byte equal to "\" or "|" is part of a character, not a
  // separator: 枸 is 0xE8 0x7C.
  EXPECT_TRUE(CheckDetailName("\xE8\x7C").ok);
  EXPECT_FALSE(CheckColumnName("摘要", {}).ok);
  EXPECT_FALSE(CheckColumnName("Abc", {"aBC"}).ok);
  EXPECT_TRUE(CheckColumnName("材料", {"人工"}).ok);
}

TEST_F(ChartTest, TheSampleChartShowsItsDetailsAndColumns) {
  const std::vector<ChartRow> rows = LoadChartRows(m_context, m_leftOut).value();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].name, "现金");
  bool sawExpenses = false;
  for (const ChartRow& row : rows) {
    if (row.name != "管理费用") continue;
    sawExpenses = true;
    EXPECT_EQ(row.kind, "3");
    EXPECT_EQ(row.fundType, "资产类");
  }
  EXPECT_TRUE(sawExpenses);
  EXPECT_EQ(LoadColumnNames(m_context, "管理费用", m_leftOut).value(),
            (std::vector<std::string>{"工资", "办公费", "差旅费", "折旧费", "其他"}));
  EXPECT_EQ(ReadStructureColumns(m_context, "管理费用").value(),
            LoadColumnNames(m_context, "管理费用", m_leftOut).value());
  EXPECT_EQ(LoadThreeColumnDetails(m_context, "银行存款", m_leftOut).value(),
            (std::vector<std::string>{"工商银行", "建设银行"}));
  EXPECT_TRUE(ReadStructureColumns(m_context, "现金").value().empty());
}

TEST_F(ChartTest, DetailAccountsRefuseInTheWindowsOrder) {
  struct Case {
    const char* account;
    const char* direction;
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"", "真", "农业银行", "请选择总账科目名称"},
      {"管理费用", "真", "水电费", "存在多栏时不能添加三栏"},
      {"银行存款", "", "农业银行", "请选择资金类型"},
      {"银行存款", "真", "", "请填写明细科目名称"},
      {"银行存款", "真", "工商银行", "名称重复，请修改"},
      // A partner account's details are its partners: they come with the
      // customer and supplier settings, and are neither added here nor
      // renamed or deleted (below).
      {"应收账款", "真", "新客户", PartnerDetailRefusal.data()},
  };
  const auto before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(AddThreeColumnDetail(m_context, c.account, c.direction, c.name).message, c.message);
  }
  EXPECT_EQ(AddColumn(m_context, "银行存款", "真", "材料", {}).message, "存在三栏时不能添加多栏");
  EXPECT_EQ(RenameThreeColumnDetail(m_context, "应收账款", "真", "华东商贸公司", "华东公司").message,
            PartnerDetailRenameRefusal);
  EXPECT_EQ(DeleteThreeColumnDetail(m_context, "应收账款", "华东商贸公司").message, PartnerDetailDeleteRefusal);
  EXPECT_EQ(RenameThreeColumnDetail(m_context, "银行存款", "真", "工商银行", "建设银行").message, "名称重复，请修改");
  EXPECT_EQ(RenameThreeColumnDetail(m_context, "银行存款", "真", "农业银行", "交通银行").message,
            "修改失败：找不到明细科目：农业银行");
  EXPECT_EQ(DeleteThreeColumnDetail(m_context, "银行存款", "工商银行").message, "发现该科目已制作凭证，不能删除");
  EXPECT_EQ(DeleteThreeColumnDetail(m_context, "银行存款", "建设银行").message, NonZeroBalanceRefusal);
  EXPECT_EQ(Snapshot(), before);
}

// The partner accounts are known by their code: renamed in the chart, their
// details stay the customer and supplier settings' own.
TEST_F(ChartTest, APartnerAccountRenamedStillKeepsItsDetailsFromTheChart) {
  std::string code;
  for (const std::string& row : Rows(GeneralAccountTableName, {"总账科目", "编号"}))
    if (row.rfind("应收账款,", 0) == 0) code = row.substr(row.find(',') + 1);
  ASSERT_EQ(code, ReceivableAccountCode);
  ASSERT_TRUE(
      ModifyGeneralAccount(m_context, "应收账款", {"应收帐款", "ysk", code, "真", AccountKind::ThreeColumn}).ok);
  const auto before = Snapshot();
  EXPECT_EQ(AddThreeColumnDetail(m_context, "应收帐款", "真", "华东公司").message, PartnerDetailRefusal);
  EXPECT_EQ(RenameThreeColumnDetail(m_context, "应收帐款", "真", "华东商贸公司", "华东公司").message,
            PartnerDetailRenameRefusal);
  EXPECT_EQ(DeleteThreeColumnDetail(m_context, "应收帐款", "华东商贸公司").message, PartnerDetailDeleteRefusal);
  EXPECT_EQ(Snapshot(), before);
}

// A rename or delete names the record it changes: an empty name is refused
// before anything is read or written (an empty detail of 现金 would match
// its plain voucher lines, an empty account every record left without one).
TEST_F(ChartTest, RenamesAndDeletesRefuseAnEmptyName) {
  const GeneralAccountInput input{"现金", "xj", "1001", "真", AccountKind::Plain};
  const struct {
    const char* what;
    std::function<shell::Outcome()> run;
    const char* message;
  } cases[] = {
      {"detail rename", [&] { return RenameThreeColumnDetail(m_context, "银行存款", "真", "", "农业银行"); },
       "请选择明细科目名称"},
      {"detail delete", [&] { return DeleteThreeColumnDetail(m_context, "现金", ""); }, "请选择明细科目名称"},
      {"general modify", [&] { return ModifyGeneralAccount(m_context, "", input); }, "请选择总账科目名称"},
      {"general delete", [&] { return DeleteGeneralAccount(m_context, ""); }, "请选择总账科目名称"},
  };
  const auto before = Snapshot();
  for (const auto& c : cases) EXPECT_EQ(c.run().message, c.message) << c.what;
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ChartTest, AddingTheFirstDetailMakesTheAccountThreeColumnAndDeletingTheLastMakesItPlain) {
  ASSERT_TRUE(AddThreeColumnDetail(m_context, "现金", "真", "备用金").ok);
  EXPECT_EQ(LoadThreeColumnDetails(m_context, "现金", m_leftOut).value(), std::vector<std::string>{"备用金"});
  EXPECT_EQ(Rows(GeneralAccountTableName, {"总账科目", "属性"})[0], "现金,2");
  bool plain = false;
  ASSERT_TRUE(DeleteThreeColumnDetail(m_context, "现金", "备用金", &plain).ok);
  EXPECT_TRUE(plain);
  EXPECT_EQ(Rows(GeneralAccountTableName, {"总账科目", "属性"})[0], "现金,1");
}

TEST_F(ChartTest, ADetailRenameReachesVoucherLinesBalancesAndPartnersOfItsAccountOnly) {
  ASSERT_TRUE(RenameThreeColumnDetail(m_context, "银行存款", "真", "工商银行", "工行").ok);
  EXPECT_EQ(LoadThreeColumnDetails(m_context, "银行存款", m_leftOut).value(),
            (std::vector<std::string>{"工行", "建设银行"}));
  EXPECT_EQ(CountWhere("pz.edb", "明细科目", "工商银行"), 0);
  EXPECT_EQ(CountWhere("pz.edb", "明细科目", "工行"), 2);
  EXPECT_EQ(CountWhere(DetailBalanceTableName, "明细科目", "工行"), 1);
  // The name of another account's detail stays.
  ASSERT_TRUE(AddThreeColumnDetail(m_context, "现金", "真", "建设银行").ok);
  ASSERT_TRUE(RenameThreeColumnDetail(m_context, "银行存款", "真", "建设银行", "建行").ok);
  EXPECT_EQ(LoadThreeColumnDetails(m_context, "现金", m_leftOut).value(), std::vector<std::string>{"建设银行"});
}

TEST_F(ChartTest, AFailureAtAnyStepOfADetailRenameLeavesEveryTable) {
  const auto before = Snapshot();
  for (const char* step : {"slkm.edb", "pz.edb", "mxbb.edb", "dwxx.edb"}) {
    SCOPED_TRACE(step);
    const shell::Outcome o = RenameThreeColumnDetail(m_context, "银行存款", "真", "工商银行", "工行",
                                                     [&](std::string_view s) { return s == step; });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.icon, shell::ErrorIcon);
    EXPECT_EQ(Snapshot(), before);
  }
  // A damaged table fails its own step with the store's text.
  ASSERT_TRUE(fs::WriteFile(m_context.books.TablePath(PartnerTableName), "not a table"));
  const auto damaged = Snapshot();
  const shell::Outcome o = RenameThreeColumnDetail(m_context, "银行存款", "真", "工商银行", "工行");
  EXPECT_FALSE(o.ok);
  EXPECT_GT(o.message.size(), std::string("修改失败").size());
  EXPECT_EQ(Snapshot(), damaged);
}

TEST_F(ChartTest, FirstLevelAccountsKeepNamesAndNumbersUnique) {
  GeneralAccountInput input{"研发支出", "yfzc", "", "真", AccountKind::Plain};
  struct Case {
    GeneralAccountInput input;
    const char* message;
  };
  const Case cases[] = {
      {{"", "x", "", "真", AccountKind::Plain}, "请填写科目名称"},
      {{"新科目", "x", "", "", AccountKind::Plain}, "请选择资金类型"},
      {{"新科目", "", "", "真", AccountKind::Plain}, "请输入快捷方式"},
      {{"现金", "x", "", "真", AccountKind::Plain}, "名称重复"},
      {{"新科目", "x", "1001", "真", AccountKind::Plain}, "编号重复"},
      // 多栏 names the columns of dlkm.edb, which a new account has not.
      {{"新科目", "x", "", "真", AccountKind::MultiColumn},
       "新科目还没有多栏栏目，不能设为多栏：请在科目设置的多栏列表中添加栏目并保存，科目随之设为多栏"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddGeneralAccount(m_context, c.input).message, c.message);
  ASSERT_TRUE(AddGeneralAccount(m_context, input).ok);
  input.name = "研发支出二";
  EXPECT_EQ(AddGeneralAccount(m_context, input).message, "编号重复");  // an empty number counts
  EXPECT_EQ(ModifyGeneralAccount(m_context, "现金", {"银行存款", "xj", "1001", "真", AccountKind::Plain}).message, "名称重复");
  EXPECT_EQ(ModifyGeneralAccount(m_context, "现金", {"现金", "xj", "1002", "真", AccountKind::Plain}).message, "编号重复");
  EXPECT_EQ(ModifyGeneralAccount(m_context, "没有的科目", {"新", "x", "9", "真", AccountKind::Plain}).message,
            "修改失败：找不到科目：没有的科目");
  // The account keeps its own number.
  EXPECT_TRUE(ModifyGeneralAccount(m_context, "现金", {"现金", "cash", "1001", "真", AccountKind::Plain}).ok);
  // 多栏 for an account without columns is refused with the record as it was.
  const std::string zzkm = fs::ReadFile(m_context.books.TablePath(GeneralAccountTableName)).value_or("");
  EXPECT_EQ(ModifyGeneralAccount(m_context, "现金", {"现金", "cash", "1001", "真", AccountKind::MultiColumn}).message,
            "现金还没有多栏栏目，不能设为多栏：请在科目设置的多栏列表中添加栏目并保存，科目随之设为多栏");
  EXPECT_EQ(fs::ReadFile(m_context.books.TablePath(GeneralAccountTableName)).value_or(""), zzkm);
}

TEST_F(ChartTest, AGeneralRenameCarriesIntoEveryTableAndItsFiles) {
  const std::int64_t lines = CountWhere("pz.edb", "核算科目", "管理费用");
  ASSERT_GT(lines, 0);
  ASSERT_TRUE(ModifyGeneralAccount(m_context, "管理费用", {"期间费用", "qjfy", "5502", "真", AccountKind::MultiColumn}).ok);
  EXPECT_EQ(CountWhere("pz.edb", "核算科目", "期间费用"), lines);
  EXPECT_EQ(CountWhere("pz.edb", "总账科目", "管理费用") + CountWhere("pz.edb", "核算科目", "管理费用"), 0);
  for (std::string_view table : {ColumnAccountTableName, GeneralAccountTableName}) {
    EXPECT_EQ(CountWhere(table, "总账科目", "管理费用"), 0) << table;
    EXPECT_GT(CountWhere(table, "总账科目", "期间费用"), 0) << table;
  }
  EXPECT_FALSE(fs::FileExists(m_context.books.TablePath("管理费用fzpz.edb")).There());
  EXPECT_EQ(ReadStructureColumns(m_context, "期间费用").value().size(), 5u);
  EXPECT_TRUE(fs::FileExists(m_context.books.TablePath("期间费用fzpz.edb")).There());

  ASSERT_TRUE(ModifyGeneralAccount(m_context, "应收账款", {"应收款", "ysk", "1131", "真", AccountKind::ThreeColumn}).ok);
  EXPECT_EQ(CountWhere(PartnerTableName, "总账科目", "应收账款"), 0);
  EXPECT_EQ(CountWhere(DetailBalanceTableName, "总账科目", "应收账款"), 0);
  EXPECT_EQ(CountWhere(GeneralBalanceTableName, "总账科目", "应收账款"), 0);
  EXPECT_GT(CountWhere(DetailAccountTableName, "总账科目", "应收款"), 0);
}

TEST_F(ChartTest, AFailureAtAnyStepOfAGeneralRenameLeavesEveryTableAndFile) {
  const auto before = Snapshot();
  for (const char* step : {"zzkm.edb", "slkm.edb", "dlkm.edb", "bb.edb", "mxbb.edb", "dwxx.edb", "fpfa.edb",
                           "zzk.edb", "pz.edb", "fzpzmb.edb"}) {
    SCOPED_TRACE(step);
    const shell::Outcome o = ModifyGeneralAccount(m_context, "管理费用", {"期间费用", "qjfy", "5502", "真", AccountKind::MultiColumn},
                                                  [&](std::string_view s) { return s == step; });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(Snapshot(), before);
  }
}

// The wage sets of gzk\gzzt.edb name the account and detail their wage
// voucher posts to: renames reach them (and go back with a failed change),
// and an account, detail account or column a set posts to is not removed.
class WageSetChartTest : public ChartTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::CreateFolder(m_folder / "gzk"));
    const std::string path = ProgramWageSetPath();
    ASSERT_TRUE(store::CreateTable(path, payroll::WageSetFields(),
                                   shell::DecipherPassword(m_context.books.databasePassword)));
    shell::BookTable opened = shell::OpenBookTable(path, m_context.books.databasePassword);
    ASSERT_TRUE(opened) << opened.error();
    store::Table& table = opened.table();
    const std::pair<const char*, const char*> sets[] = {{"管理费用", "工资"}, {"银行存款", "工商银行"}, {"现金", ""}};
    int n = 0;
    for (const auto& [account, detail] : sets) {
      ASSERT_TRUE(table.AddRecord({"套" + std::to_string(++n), "", "", "", "", account, detail}));
    }
    ASSERT_TRUE(table.Close());
  }
  std::vector<std::string> Sets() const {
    std::vector<std::string> rows;
    shell::BookTable opened = shell::OpenBookTable(ProgramWageSetPath(), m_context.books.databasePassword);
    EXPECT_TRUE(opened) << opened.error();
    store::Table& t = opened.table();
    for (bool more = t.GoFirst(); more; more = t.GoNext()) rows.push_back(t.Text("总账科目") + "-" + t.Text("明细科目"));
    return rows;
  }
};

TEST_F(WageSetChartTest, RenamesReachTheWageSetsAndGoBackWithAFailedChange) {
  const auto wagesBefore = fs::ReadFile(ProgramWageSetPath());
  const auto before = Snapshot();
  for (const char* step : {"pz.edb", "gzzt.edb", "fzpzmb.edb"}) {
    SCOPED_TRACE(step);
    EXPECT_FALSE(ModifyGeneralAccount(m_context, "管理费用", {"期间费用", "qjfy", "5502", "真", AccountKind::MultiColumn},
                                      [&](std::string_view s) { return s == step; })
                     .ok);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(fs::ReadFile(ProgramWageSetPath()), wagesBefore);
  }
  ASSERT_TRUE(ModifyGeneralAccount(m_context, "管理费用", {"期间费用", "qjfy", "5502", "真", AccountKind::MultiColumn}).ok);
  ASSERT_TRUE(RenameThreeColumnDetail(m_context, "银行存款", "真", "工商银行", "工行").ok);
  EXPECT_EQ(Sets(), (std::vector<std::string>{"期间费用-工资", "银行存款-工行", "现金-"}));
  EXPECT_EQ(RenamedAccountNote("管理费用"), "科目已改名。报表公式中引用“管理费用”的单元格仍用原名称，请在报表设计中修改");
}

// The renames a wage set follows, with the disk refusing one call at each
// of their calls and then working: said failed, the unit and gzzt.edb are
// as before at the next start, the disk named; said done, both as after.
TEST_F(WageSetChartTest, ARenameSaidFailedOnADiskRefusingOneCallLeavesTheWageSetsAsBefore) {
  const struct {
    const char* name;
    std::function<shell::Outcome()> run;
  } renames[] = {
      {"科目设置 修改, a general account renamed",
       [&] {
         return ModifyGeneralAccount(m_context, "管理费用",
                                     {"期间费用", "qjfy", "5502", "真", AccountKind::MultiColumn});
       }},
      {"明细 改名", [&] { return RenameThreeColumnDetail(m_context, "银行存款", "真", "工商银行", "工行"); }},
  };
  for (const auto& rename : renames) {
    SCOPED_TRACE(rename.name);
    store::CloseAllTables();
    yj::testing::DiskFailureCheck check;
    check.folder = m_folder.Path();
    check.routine = [&] {
      const shell::Outcome said = rename.run();
      return yj::testing::RoutineEnd{said.ok, said.message};
    };
    check.recover = [this] { RecoverUnit(); };
    check.snapshot = [this] {
      std::string all;
      for (const std::string& name : fs::ListFiles(m_context.books.folder, "*.edb").Names())
        all += name + "\n" + yj::testing::LiveRecords(shell::OpenBookTable(m_context.books, name).table());
      for (const std::string& set : Sets()) all += set + "\n";
      return all;
    };
    yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  }
}

TEST_F(WageSetChartTest, WhatAWageSetPostsToIsNotRemoved) {
  const auto before = Snapshot();
  std::vector<std::string> columns = ReadStructureColumns(m_context, "管理费用").value();
  std::erase(columns, "工资");
  const AskQuestion yes = [](const std::string&) { return true; };
  EXPECT_EQ(SaveMultiColumnStructure(m_context, "管理费用", columns, "真", yes).message,
            "工资套“套1”的工资凭证记入该栏目“工资”，不能删除");
  EXPECT_EQ(DeleteThreeColumnDetail(m_context, "银行存款", "工商银行").message,
            "工资套“套2”的工资凭证记入该科目，不能删除");
  EXPECT_EQ(Snapshot(), before);
  ASSERT_TRUE(AddGeneralAccount(m_context, {"研发支出", "yfzc", "9999", "真", AccountKind::Plain}).ok);
  {
    shell::BookTable opened = shell::OpenBookTable(ProgramWageSetPath(), m_context.books.databasePassword);
    ASSERT_TRUE(opened) << opened.error();
    store::Table& t = opened.table();
    ASSERT_TRUE(t.AddRecord({"套4", "", "", "", "", "研发支出", ""}));
    ASSERT_TRUE(t.Close());
  }
  EXPECT_EQ(DeleteGeneralAccount(m_context, "研发支出").message, "工资套“套4”的工资凭证记入该科目，不能删除");
  EXPECT_EQ(CountWhere(GeneralAccountTableName, "总账科目", "研发支出"), 1);
}

TEST_F(ChartTest, DeletingAFirstLevelAccount) {
  EXPECT_EQ(DeleteGeneralAccount(m_context, "现金").message, "发现该科目已制作凭证且借贷方金额不为0，不能删除");
  EXPECT_EQ(DeleteGeneralAccount(m_context, "短期借款").message, NonZeroBalanceRefusal);
  ASSERT_TRUE(AddGeneralAccount(m_context, {"研发支出", "yfzc", "9999", "真", AccountKind::Plain}).ok);
  ASSERT_TRUE(AddThreeColumnDetail(m_context, "研发支出", "真", "人员").ok);
  // Zero balance rows do not stop the delete and go with the account.
  const Period opening{maintenance::SampleYear - 1, 12};
  ASSERT_TRUE(StoreFirstLevelFigures(m_context, BalanceSource::CarriedForward, opening, "研发支出", 0, 0, "真").ok);
  ASSERT_TRUE(
      StoreDetailFigures(m_context, BalanceSource::CarriedForward, opening, "研发支出", "人员", 0, 0, "真").ok);
  const auto before = Snapshot();
  for (const char* step : {"bb.edb", "mxbb.edb", "dlkm.edb", "slkm.edb", "zzkm.edb"}) {
    EXPECT_FALSE(DeleteGeneralAccount(m_context, "研发支出", [&](std::string_view s) { return s == step; }).ok);
    EXPECT_EQ(Snapshot(), before) << step;
  }
  ASSERT_TRUE(DeleteGeneralAccount(m_context, "研发支出").ok);
  EXPECT_EQ(CountWhere(GeneralAccountTableName, "总账科目", "研发支出"), 0);
  EXPECT_EQ(CountWhere(DetailAccountTableName, "总账科目", "研发支出"), 0);
  EXPECT_EQ(CountWhere(GeneralBalanceTableName, "总账科目", "研发支出"), 0);
  EXPECT_EQ(CountWhere(DetailBalanceTableName, "总账科目", "研发支出"), 0);
  // A detail account's zero rows go with it too.
  ASSERT_TRUE(AddThreeColumnDetail(m_context, "现金", "真", "备用金").ok);
  ASSERT_TRUE(StoreDetailFigures(m_context, BalanceSource::CarriedForward, opening, "现金", "备用金", 0, 0, "真").ok);
  ASSERT_TRUE(DeleteThreeColumnDetail(m_context, "现金", "备用金").ok);
  EXPECT_EQ(CountWhere(DetailBalanceTableName, "明细科目", "备用金"), 0);
}

// Each look a chart change makes at a file, refused in turn, followed by
// the next start (testing/refused_looks.h): said failed, every file of the
// unit as before and the disk named; said done, as after a sound run. A
// rename never leaves 管理费用fzpz.edb under the old name, nor a change
// makes a table afresh over one there, on a look that failed.
TEST_F(ChartTest, ALookRefusedAtAnyStepOfAChartChangeIsNoMissingFile) {
  struct Change {
    const char* name;
    std::function<void()> prepare;  // on a sound disk, before the runs
    std::function<shell::Outcome()> run;
  };
  std::vector<std::string> columns = ReadStructureColumns(m_context, "管理费用").value();
  columns.pop_back();
  const auto dropLastColumn = [&] {
    return SaveMultiColumnStructure(m_context, "管理费用", columns, "真", [](const std::string&) { return true; });
  };
  const Change changes[] = {
      {"一级科目 改名",
       {},
       [this] {
         return ModifyGeneralAccount(m_context, "管理费用",
                                     {"期间费用", "qjfy", "5502", "真", AccountKind::MultiColumn});
       }},
      {"一级科目 删除",
       [this] {
         ASSERT_TRUE(AddGeneralAccount(m_context, {"研发支出", "yfzc", "9999", "真", AccountKind::Plain}).ok);
         ASSERT_TRUE(AddThreeColumnDetail(m_context, "研发支出", "真", "人员").ok);
       },
       [this] { return DeleteGeneralAccount(m_context, "研发支出"); }},
      {"明细 改名", {}, [this] { return RenameThreeColumnDetail(m_context, "银行存款", "真", "工商银行", "工行"); }},
      {"明细 删除", [this] { ASSERT_TRUE(AddThreeColumnDetail(m_context, "现金", "真", "备用金").ok); },
       [this] { return DeleteThreeColumnDetail(m_context, "现金", "备用金"); }},
      {"多栏 保存", {}, dropLastColumn},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    if (change.prepare) change.prepare();
    yj::testing::RefusedLooksCheck check;
    check.folder = m_folder.Path();
    check.routine = [&] {
      const shell::Outcome said = change.run();
      return yj::testing::RoutineEnd{said.ok, said.message};
    };
    // The program's whole start: a work file whose removal the disk
    // refused (a purge's, after the change was kept) goes with the rest.
    check.recover = [] { ASSERT_TRUE(shell::RecoverAtStartup().ok); };
    // Each table by the records it holds as the program reads them (a purge
    // the kept change left undone flags them), then the unit's files by
    // name: a table's open settles a journal whose removal the disk refused.
    check.snapshot = [this] {
      std::string all;
      for (const std::string& name : fs::ListFiles(m_context.books.folder, "*.edb").Names())
        all += name + "\n" + yj::testing::LiveRecords(shell::OpenBookTable(m_context.books, name).table());
      for (const std::string& name : fs::ListFiles(m_context.books.folder).Names()) all += name + "\n";
      return all;
    };
    EXPECT_GT(yj::testing::RunWithEachLookRefused(check), 0u);
  }
}

// A damaged line cannot be carried into the new pair of tables: the save
// refuses, naming the lines' table, and the line's bytes stay.
TEST_F(ChartTest, SavingAStructureOverADamagedLineRefusesAndKeepsIt) {
  const std::string lines = m_context.books.TablePath("管理费用fzpz.edb");
  std::vector<std::string> columns = ReadStructureColumns(m_context, "管理费用").value();
  std::reverse(columns.begin(), columns.end());
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(lines, 1, true);
  const std::string record = yj::testing::RecordBytesOnDisk(lines, 1, true);
  const shell::Outcome saved =
      SaveMultiColumnStructure(m_context, "管理费用", columns, "真", [](const std::string&) { return true; });
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.message, "管理费用创建失败：管理费用fzpz.edb 有 1 行已损坏，不能改写（请用数据修复）");
  store::CloseAllTables();
  EXPECT_NE(fs::ReadFile(lines).value_or("").find(record), std::string::npos);
}

TEST_F(ChartTest, SavingAStructureKeepsTheLinesOfTheColumnsThatStay) {
  const auto amounts = [&](std::string_view column) {
    shell::BookTable opened =
        shell::OpenBookTable(m_context.books, "管理费用fzpz.edb");
    EXPECT_TRUE(opened) << opened.error();
    store::Table& t = opened.table();
    double sum = 0;
    for (bool more = t.GoFirst(); more; more = t.GoNext()) sum += t.Number(column);
    return sum;
  };
  const double office = amounts("办公费");
  ASSERT_GT(office, 0);
  std::vector<std::string> asked;
  const AskQuestion no = [&](const std::string& q) {
    asked.push_back(q);
    return false;
  };
  // Dropping 折旧费 (it holds amounts) asks; declining changes nothing.
  const auto before = Snapshot();
  const shell::Outcome declined =
      SaveMultiColumnStructure(m_context, "管理费用", {"办公费", "工资", "差旅费", "其他"}, "真", no);
  EXPECT_FALSE(declined.ok);
  EXPECT_TRUE(declined.message.empty());
  EXPECT_EQ(asked, std::vector<std::string>{DroppedColumnsQuestion({"折旧费"})});
  EXPECT_EQ(Snapshot(), before);

  // Adding 材料 changes the set of columns: the schemes go after a question.
  const std::int64_t schemeRows = CountWhere("fpfa.edb", "总账科目", "管理费用");
  ASSERT_GT(schemeRows, 0);
  asked.clear();
  const std::vector<std::string> widened = {"办公费", "工资", "", "差旅费", "折旧费", "其他", "材料"};
  EXPECT_FALSE(SaveMultiColumnStructure(m_context, "管理费用", widened, "真", no).ok);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rfind("栏目已改变，本科目的分配方案“", 0), 0u) << asked[0];
  EXPECT_EQ(Snapshot(), before);
  const AskQuestion yes = [](const std::string&) { return true; };
  const shell::Outcome saved = SaveMultiColumnStructure(m_context, "管理费用", widened, "真", yes);
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(saved.message, "管理费用账户创建成功");
  EXPECT_EQ(ReadStructureColumns(m_context, "管理费用").value(),
            (std::vector<std::string>{"办公费", "工资", "差旅费", "折旧费", "其他", "材料"}));
  EXPECT_EQ(LoadColumnNames(m_context, "管理费用", m_leftOut).value(),
            ReadStructureColumns(m_context, "管理费用").value());
  EXPECT_TRUE(text::MoneyEqual(amounts("办公费"), office));
  EXPECT_EQ(CountWhere("fpfa.edb", "总账科目", "管理费用"), 0);
  for (const char* work : {"管理费用fzpz#.edb", "管理费用fzpzmb#.edb", "管理费用fzpz#old.edb", "管理费用fzpzmb#old.edb"})
    EXPECT_FALSE(fs::FileExists(m_context.books.TablePath(work)).There()) << work;
}

// Reordering the columns keeps the allocation schemes (their ratios name
// their columns) and asks nothing.
TEST_F(ChartTest, AReorderedStructureKeepsItsAllocationSchemes) {
  const std::int64_t schemeRows = CountWhere("fpfa.edb", "总账科目", "管理费用");
  ASSERT_GT(schemeRows, 0);
  std::vector<std::string> columns = ReadStructureColumns(m_context, "管理费用").value();
  ASSERT_GE(columns.size(), 2u);
  std::reverse(columns.begin(), columns.end());
  std::vector<std::string> asked;
  const AskQuestion record = [&](const std::string& q) {
    asked.push_back(q);
    return false;
  };
  const shell::Outcome saved = SaveMultiColumnStructure(m_context, "管理费用", columns, "真", record);
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(ReadStructureColumns(m_context, "管理费用").value(), columns);
  EXPECT_EQ(CountWhere("fpfa.edb", "总账科目", "管理费用"), schemeRows);
}

TEST_F(ChartTest, StructureSavesRefuseAndFailuresLeaveTheOldStructure) {
  std::vector<std::string> thirteen;
  for (int i = 1; i <= 13; ++i) thirteen.push_back("栏" + std::to_string(i));
  struct Case {
    const char* account;
    std::vector<std::string> columns;
    std::string message;
  };
  const Case cases[] = {
      {"", {"材料"}, "请选择总账科目名称"},
      {"银行存款", {"材料"}, "存在三栏时不能添加多栏"},
      {"管理费用", thirteen, std::string(TooManyColumns)},
      {"管理费用", {"材料", "材料"}, "名称重复，请修改"},
  };
  const auto before = Snapshot();
  for (const Case& c : cases) {
    EXPECT_EQ(SaveMultiColumnStructure(m_context, c.account, c.columns, "真", {}).message, c.message);
  }
  const std::vector<std::string> columns = {"工资", "办公费", "差旅费", "折旧费", "其他", "材料"};
  for (const char* step : {"fzpz#", "dlkm.edb", "fpfa.edb", "zzkm.edb", "fzpzmb.edb", "fzpz.edb"}) {
    SCOPED_TRACE(step);
    const shell::Outcome o = SaveMultiColumnStructure(
        m_context, "管理费用", columns, "真", [](const std::string&) { return true; },
        [&](std::string_view s) { return s == step; });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message.rfind("管理费用创建失败", 0), 0u) << o.message;
    EXPECT_EQ(Snapshot(), before);
  }
  // A first structure that fails leaves no tables behind either.
  for (const char* step : {"zzkm.edb", "fzpz.edb"}) {
    EXPECT_FALSE(SaveMultiColumnStructure(m_context, "现金", {"零钱"}, "真", {},
                                          [&](std::string_view s) { return s == step; })
                     .ok);
    EXPECT_EQ(Snapshot(), before) << step;
  }
}

}  // namespace
}  // namespace yj::accounts
