// The report list in bbzt.edb, the 数据 text, and account cells evaluated
// over a unit's real tables against a term-by-term reading of the same
// tables with the store's own Sum and FindFirst.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "accounts/account_tables.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/grid/grid_model.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "reports/report_evaluation.h"
#include "reports/report_manager.h"
#include "reports/report_tables.h"
#include "testing/damaged_records.h"

namespace yj::reports {
namespace {

using ledgers::testing_support::LedgerFixture;

class ReportBooksTest : public ::testing::Test, protected LedgerFixture {
 protected:
  // The list of the unit's bbzt.edb, which leaves nothing out.
  ReportNames List(const std::string& folder) const {
    std::string leftOut;
    ReportNames names = LoadReportList(Books(folder), leftOut);
    EXPECT_EQ(leftOut, "");
    return names;
  }
  ReportNames List() const { return List(unit); }
};

TEST_F(ReportBooksTest, TheListStartsWithTheFourDefaultsOnceAndRefusesDuplicatesAndUnsafeNames) {
  ASSERT_TRUE(EnsureReportTable(Books()));
  ASSERT_TRUE(EnsureReportTable(Books()));
  EXPECT_EQ(List().value(), DefaultReportNames());
  EXPECT_EQ(AddReport(Books(), "利润表").message, "名称存在，请修改");
  for (const char* bad : {"", "  ", " \t ", "..\\x", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\tb",
                          "一二三四五六七八九十一二三四五六"})
    EXPECT_FALSE(AddReport(Books(), bad)) << bad;
  EXPECT_TRUE(ReportGridPath("..\\x").empty());
  EXPECT_TRUE(ReportGridPath("  ").empty());
  EXPECT_TRUE(AddReport(Books(), "费用表"));
  EXPECT_EQ(List().value().size(), 5u);
  // A name whose double-byte character has the trail byte '|' (0x7C) is fine.
  EXPECT_FALSE(CheckReportName("\x81\x7C表").has_value());

  // Deleting bbzt.edb but keeping bbzt.edt recreates both with the defaults.
  fs::DeleteFile(unit + "\\bbzt.edb");
  ASSERT_TRUE(EnsureReportTable(Books()));
  EXPECT_EQ(List().value(), DefaultReportNames());
}

TEST_F(ReportBooksTest, SavingCellsReportsAFailedReplacementAndDeleteKeepsAGridAnotherUnitUses) {
  ASSERT_TRUE(EnsureReportTable(Books()));
  EXPECT_EQ(SaveReportDesign(Books(), "利润表", "a!b& ").message, "保存成功");
  // A failure says why.
  EXPECT_EQ(SaveReportDesign(Books(), "没有的表", "x").message, "保存失败：报表目录bbzt.edb中没有没有的表");
  const std::string missing = fs::ShownPath(unit + "x\\bbzt.edb");
  EXPECT_EQ(SaveReportDesign(Books(unit + "x"), "利润表", "x").message,
            "保存失败：无法打开" + missing + "：表文件不存在：" + missing);
  EXPECT_EQ(SaveReportDesign(Books(), "a/b", "x").message, "保存失败：" + CheckReportName("a/b").value());

  const std::string other = m_program / "hsk\\1002";
  fs::CreateFolder(other);
  ASSERT_TRUE(EnsureReportTable(Books(other)));
  fs::CreateFolder(m_program / "grf");
  const std::string gridPath = ReportGridPath("利润表");
  ASSERT_TRUE(fs::WriteFile(gridPath, "x"));
  EXPECT_TRUE(DeleteReport(Books(), "利润表"));
  EXPECT_TRUE(fs::FileExists(gridPath).There());  // unit 1002 still lists 利润表
  EXPECT_TRUE(DeleteReport(Books(other), "利润表"));
  EXPECT_FALSE(fs::FileExists(gridPath).There());
  EXPECT_EQ(List().value().size(), 3u);
}

// A look the disk refuses is no answer. The list is not made afresh over
// the reports it holds; 删除 with any one look refused deletes the report
// with its design or leaves both, never the row alone (a new report of the
// name would take the old design up as its own), and says the disk's reason.
TEST_F(ReportBooksTest, ARefusedLookMakesNoListAfreshAndLeavesNoDesignBehind) {
  using fs::detail::FileOp;
  ASSERT_TRUE(EnsureReportTable(Books()));
  ASSERT_TRUE(AddReport(Books(), "费用表"));
  const ReportNames listed = List();
  fs::detail::FailOnceForTesting(FileOp::Stat, 1);
  const Status ensured = EnsureReportTable(Books());
  fs::detail::FailOnceForTesting(FileOp::Stat, 0);
  EXPECT_NE(ensured.error.find("不能查看（磁盘读写错误）"), std::string::npos) << ensured.error;
  EXPECT_EQ(List().value(), listed.value());

  ASSERT_TRUE(fs::CreateFolder(m_program / "grf"));
  const std::string grid = ReportGridPath("费用表");
  const auto listedNow = [&] {
    const std::vector<std::string> names = List().value();
    return std::find(names.begin(), names.end(), "费用表") != names.end();
  };
  const auto prepare = [&] {
    if (!listedNow()) ASSERT_TRUE(AddReport(Books(), "费用表"));
    ASSERT_TRUE(fs::WriteFile(grid, "x"));
  };
  prepare();
  const std::uint64_t looksBefore = fs::detail::FileOpsForTesting(FileOp::Stat);
  ASSERT_TRUE(DeleteReport(Books(), "费用表"));
  const int looks = static_cast<int>(fs::detail::FileOpsForTesting(FileOp::Stat) - looksBefore);
  std::string said;  // what the failed deletions said
  for (int call = 1; call <= looks; ++call) {
    prepare();
    fs::detail::FailOnceForTesting(FileOp::Stat, call);
    const shell::Outcome deleted = DeleteReport(Books(), "费用表");
    fs::detail::FailOnceForTesting(FileOp::Stat, 0);
    EXPECT_EQ(listedNow(), !deleted.ok) << "look " << call << ": " << deleted.message;
    EXPECT_EQ(fs::FileExists(grid).There(), !deleted.ok) << "look " << call << ": " << deleted.message;
    if (!deleted.ok) said += deleted.message + "\n";
  }
  EXPECT_NE(said.find("不能查看（磁盘读写错误）"), std::string::npos) << said;
  EXPECT_NE(said.find("费用表"), std::string::npos) << said;
}

// A report is deleted by its name, never by an empty one: a record without a
// name stays, with every other.
TEST_F(ReportBooksTest, AnEmptyNameDeletesNothing) {
  ASSERT_TRUE(EnsureReportTable(Books()));
  {
    store::Table t;
    ASSERT_TRUE(t.Open(ReportTablePath(unit), Password())) << t.LastError();
    ASSERT_TRUE(t.AddRecord({store::Value(std::string())}));
    ASSERT_TRUE(t.Close());
  }
  for (const char* empty : {"", "  "}) {
    const shell::Outcome refused = DeleteReport(Books(), empty);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "请先选择报表");
  }
  store::Table t;
  ASSERT_TRUE(t.Open(ReportTablePath(unit), Password())) << t.LastError();
  EXPECT_EQ(t.RecordCount(), std::int64_t(DefaultReportNames().size() + 1));
}

// Over the unit's own chart: an account cell naming a detail account the
// general account does not hold (renamed in the chart since: 零用金 is now
// 备用金) or a column its multi-column account does not have is named by
// its cell in the report lines; the known names are not.
TEST_F(ReportBooksTest, DetailsAndColumnsTheChartDoesNotHoldAreNamedByCell) {
  const struct {
    const char* table;
    std::vector<store::FieldSpec> fields;
    std::vector<store::Value> row;
  } chart[] = {
      {"zzkm.edb", accounts::GeneralAccountFields(), {"现金", "真"}},
      {"zzkm.edb", accounts::GeneralAccountFields(), {"管理费用", "真"}},
      {"slkm.edb", accounts::DetailAccountFields(), {"", "", "现金", "备用金"}},
      {"dlkm.edb", accounts::ColumnAccountFields(), {"", "", "管理费用", "工资"}},
  };
  for (const auto& entry : chart) {
    const std::string path = unit + "\\" + entry.table;
    if (!fs::FileExists(path).There()) Create(path, entry.fields);
    store::Table table;
    ASSERT_TRUE(table.Open(path, Password())) << entry.table;
    ASSERT_TRUE(table.AddRecord(entry.row)) << entry.table;
  }
  const shell::AccountingContext context = shell::AccountingContextOver(Books(), {});
  ReportRequest request;
  request.yearText = "2024";
  request.monthText = "3";
  const ReportEvaluationInput input = EvaluationInput(context, request);
  ASSERT_TRUE(input.chartDetails.ok) << input.chartDetails.error;

  grid::GridModel grid;
  grid.SetRows(6);
  grid.SetColumns(2);
  const char* cells[] = {"2|现金*零用金*+*本月合计*借方*1", "2|现金*备用金*+*本月合计*借方*1",
                         "2|管理费用*旧栏目*+*本月合计*借方*1", "2|管理费用*工资*+*本月合计*借方*1",
                         "2|现金**+*本月合计*借方*1"};
  for (int r = 1; r <= 5; ++r) grid.SetCellText(r, 1, cells[r - 1]);
  const ReportEvaluation evaluation = EvaluateReport(grid, input);
  std::vector<std::string> lines;
  for (const ReportDiagnostic& d : evaluation.diagnostics) lines.push_back(d.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "第1行第1列：第1段：科目“现金”没有明细科目“零用金”（未建立或已改名）",
                       "第3行第1列：第1段：多栏科目“管理费用”没有栏目“旧栏目”（未建立或已改名）"}));
}

// A damaged record of bbzt.edb cannot be read: the list says it left it
// out, and a write by name, which may concern it, is refused with the
// table named and nothing written. A damaged record of another unit's list
// may name the report: its grid file stays.
TEST_F(ReportBooksTest, ADamagedRecordOfTheListIsSaidAndRefusesTheWritesByName) {
  ASSERT_TRUE(EnsureReportTable(Books()));
  const std::string table = ReportTablePath(unit);
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(table, 2, true);  // 现金流量表

  std::string leftOut;
  EXPECT_EQ(LoadReportList(Books(), leftOut).value(), (std::vector<std::string>{"资产负债表", "利润表", "利润分配表"}));
  EXPECT_EQ(leftOut, "bbzt.edb 有 1 行已损坏，未列出（请用数据修复）");
  EXPECT_EQ(AddReport(Books(), "利润表").message, "名称存在，请修改");  // found: certain

  const struct {
    const char* what;
    std::function<shell::Outcome()> write;
    const char* refused;
  } cases[] = {
      {"add", [&] { return AddReport(Books(), "现金流量表"); }, "不能添加"},
      {"save", [&] { return SaveReportDesign(Books(), "利润表", "x"); }, "不能保存"},
      {"delete", [&] { return DeleteReport(Books(), "利润表"); }, "不能删除"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store::CloseAllTables();
    const std::string before = fs::ReadFile(table).value_or("");
    const shell::Outcome done = c.write();
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.message, std::string("bbzt.edb 有 1 行已损坏，") + c.refused + "（请用数据修复）");
    store::CloseAllTables();
    EXPECT_TRUE(fs::ReadFile(table).value_or("") == before) << "bbzt.edb changed";
  }

  // Unit 1002 deletes 现金流量表, which the damaged record of 1001 may name.
  const std::string other = m_program / "hsk\\1002";
  ASSERT_TRUE(fs::CreateFolder(other));
  ASSERT_TRUE(EnsureReportTable(Books(other)));
  ASSERT_TRUE(fs::CreateFolder(m_program / "grf"));
  const std::string gridPath = ReportGridPath("现金流量表");
  ASSERT_TRUE(fs::WriteFile(gridPath, "x"));
  EXPECT_TRUE(DeleteReport(Books(other), "现金流量表"));
  EXPECT_EQ(List(other).value().size(), 3u);
  EXPECT_TRUE(fs::FileExists(gridPath).There());
}

struct TableGrid : text::GridTextSource {
  std::vector<std::vector<std::string>> cells;
  int RowCount() const override { return static_cast<int>(cells.size()); }
  int ColumnCount() const override { return cells.empty() ? 0 : static_cast<int>(cells[0].size()); }
  std::string CellText(int r, int c) const override { return cells[std::size_t(r)][std::size_t(c)]; }
};

TEST(GridCellsToText, RowsFromOneAllColumnsAndOneBlankAfterATrailingSeparator) {
  TableGrid g;
  g.cells = {{"T", "标题", "x"}, {"1", "2|现金**+*本月合计*借方*1", ""}, {"2", "a", "b"}, {"3", "", ""}};
  EXPECT_EQ(GridCellsToText(g, "&", "!"), "1!2|现金**+*本月合计*借方*1! &2!a!b&3!! ");
  g.cells.resize(1);
  EXPECT_EQ(GridCellsToText(g, "&", "!"), "");
}

// Every period, side and direction for a general and a detail account.
class AccountEngineTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    WriteVouchers({{2024, 2, 3, 1, "银行存款", "银行存款", "", 0.1, 0, "真"},
                   {2024, 3, 5, 1, "银行存款", "银行存款", "", 0.2, 0.05, "真"},
                   {2024, 3, 5, 1, "应收账款", "应收账款", "", 0, 0.3, "真"},
                   {2024, 3, 5, 1, "", "应收账款", "华东", 0.7, 0.3, "真"},
                   {2024, 3, 6, 2, "银行存款", "银行存款", "", 99, 0, "真"},
                   {2024, 4, 6, 3, "银行存款", "银行存款", "", 7, 0, "真"},
                   {2023, 3, 6, 3, "银行存款", "银行存款", "", 5, 0, "真"},
                   {2024, 1, 9, 4, "应收账款", "应收账款", "华东", 12.5, 1, "真"}},
                  {5});
    WriteBalances({{2023, 12, "银行存款", "", 1000, 0.01, "真"},
                   {2023, 11, "银行存款", "", 1, 1, "真"},
                   {2023, 12, "银行存款", "", 3, 4, "真"},
                   {2023, 12, "应收账款", "", 8, 0, "真"}},
                  false, {});
    WriteBalances({{2023, 12, "应收账款", "华东", 50, 1, "真"}, {2023, 12, "应收账款", "华东", 60, 2, "真"}}, true);
  }

  // The term as the stored rule reads it, one Sum or FindFirst per figure.
  double Reference(const std::string& general, const std::string& detail, const std::string& period,
                   const std::string& side, bool debitDirection) {
    auto sign = [&](double x) { return debitDirection ? x : -x; };
    store::Table balances;
    EXPECT_TRUE(balances.Open(unit + (detail.empty() ? "\\bb.edb" : "\\mxbb.edb"), Password())) << balances.LastError();
    auto carried = [&](const store::RecordView& r) {
      return r.Text("总账科目") == general && (detail.empty() || r.Text("明细科目") == detail) &&
             text::SameNumber(r.Number("年"), 2023) && text::SameNumber(r.Number("月"), 12);
    };
    if (period == "上年结转") {
      const double d = balances.Sum("借方金额", carried).sum, c = balances.Sum("贷方金额", carried).sum;
      return side == "借方" ? d : side == "贷方" ? c : sign(d - c);
    }
    store::Table source;
    EXPECT_TRUE(source.Open(voucherPath, Password())) << source.LastError();
    auto match = [&](const store::RecordView& r) {
      const bool account = detail.empty() ? r.Text("总账科目") == general
                                          : r.Text("核算科目") == general && r.Text("明细科目") == detail;
      const double m = r.Number("月");
      return account && text::SameNumber(r.Number("年"), 2024) &&
             (period == "本月合计" ? text::SameNumber(m, 3) : m - 3 <= 1e-7);
    };
    const double d = source.Sum("借方金额", match).sum, c = source.Sum("贷方金额", match).sum;
    double value = side == "借方" ? d : side == "贷方" ? c : sign(d - c);
    if (period == "本年累计") {
      if (const auto n = balances.FindFirst(carried).record) {
        balances.GoTo(n);
        const double fd = balances.Number("借方金额"), fc = balances.Number("贷方金额");
        value += side == "借方" ? fd : side == "贷方" ? fc : sign(fd - fc);
      }
    }
    return value;
  }
  // March 2024 from the voucher lines.
  ReportEvaluationInput MarchFromVouchers() const {
    ReportEvaluationInput input;
    input.books = Books();
    input.source = ledgers::TotalsSource::Vouchers;
    input.yearText = "2024";
    input.monthText = "3";
    return input;
  }
};

TEST_F(AccountEngineTest, EveryTermMatchesTheTermByTermReadingFromBothSourcesOfTruth) {
  const ReportEvaluationInput input = MarchFromVouchers();
  grid::GridModel grid;
  grid.SetRows(1);
  grid.SetColumns(2);
  std::vector<double> expected;
  for (const auto& [general, detail] : std::vector<std::pair<std::string, std::string>>{
           {"银行存款", ""}, {"应收账款", ""}, {"应收账款", "华东"}, {"现金", ""}})
    for (const char* period : {"本月合计", "本年累计", "上年结转"})
      for (const char* side : {"借方", "贷方", "余额"})
        for (const char* flag : {"1", "2"}) {
          const std::string body = general + "*" + detail + "*+*" + period + "*" + side + "*" + flag;
          grid.AppendRow();
          grid.SetCellText(grid.Rows() - 1, 1, "2|" + body);
          expected.push_back(Reference(general, detail, period, side, std::string(flag) == "1"));
          EXPECT_NEAR(text::TextToNumber(EvaluateAccountFormula(body, input)), expected.back(), 1e-9) << body;
        }
  const ReportEvaluation evaluation = EvaluateReport(grid, input);
  EXPECT_TRUE(evaluation.diagnostics.empty());
  EXPECT_TRUE(evaluation.leftOut.Empty());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string plain = text::NumberToText(expected[i]);
    const std::string shown = plain == "0" ? "" : expected[i] > 999 ? text::FormatThousands(expected[i], 2) : plain;
    EXPECT_EQ(grid.RawText(static_cast<int>(i) + 1, 1), shown) << i;
  }
}

TEST_F(AccountEngineTest, AQuotientReadsBackAsTheSameNumberAndASumHasNoNoise) {
  const ReportEvaluationInput input = MarchFromVouchers();
  // 99.2 / 1003: the in-table calculations read the cell back, so its text
  // must give the very same double, not 15 digits of it.
  const double month = text::RoundMoney(Reference("银行存款", "", "本月合计", "借方", true));
  const double carried = text::RoundMoney(Reference("银行存款", "", "上年结转", "借方", true));
  ASSERT_GT(carried, 0);
  const std::string quotient =
      EvaluateAccountFormula("银行存款**+*本月合计*借方*1#银行存款**/*上年结转*借方*1", input);
  EXPECT_EQ(text::TextToNumber(quotient), month / carried) << quotient;
  // 0.2 - 0.05 + 99 and the like: a sum of amounts is an amount, to the cent.
  const std::string sum = EvaluateAccountFormula("银行存款**+*本月合计*借方*1#银行存款**-*本月合计*贷方*1", input);
  EXPECT_EQ(sum, text::NumberToText(text::RoundMoney(month - Reference("银行存款", "", "本月合计", "贷方", true))));
}

TEST_F(AccountEngineTest, ASourceThatExistsButDoesNotOpenIsNamed) {
  ASSERT_TRUE(fs::WriteFile(zzkPath, "not a table"));
  ReportEvaluationInput input;
  input.books = Books();
  input.source = ledgers::TotalsSource::Summary;
  input.yearText = "2024";
  input.monthText = "3";
  grid::GridModel grid;
  grid.SetRows(2);
  grid.SetColumns(2);
  grid.SetCellText(1, 1, "2|银行存款**+*本月合计*借方*1");
  const ReportEvaluation evaluation = EvaluateReport(grid, input);
  ASSERT_EQ(evaluation.leftOut.unreadTables.size(), 1u);
  EXPECT_NE(DiagnosticsText(evaluation).find("zzk.edb"), std::string::npos);
}

// A damaged line of pz.edb is named with the report's diagnostics: the
// figures shown lack it.
TEST_F(AccountEngineTest, DamagedVoucherLinesAreNamed) {
  store::CloseAllTables();
  Postings().DamageRecord("pz.edb", 1);
  ReportEvaluationInput input;
  input.books = Books();
  input.source = ledgers::TotalsSource::Vouchers;
  input.yearText = "2024";
  input.monthText = "3";
  grid::GridModel grid;
  grid.SetRows(2);
  grid.SetColumns(2);
  grid.SetCellText(1, 1, "2|银行存款**+*本月合计*借方*1");
  const ReportEvaluation evaluation = EvaluateReport(grid, input);
  EXPECT_TRUE(evaluation.leftOut.unreadTables.empty());
  ASSERT_EQ(evaluation.leftOut.damaged.size(), 1u);
  EXPECT_EQ(evaluation.leftOut.damaged[0].count, 1);
  EXPECT_EQ(DiagnosticsText(evaluation), "pz.edb 有 1 行已损坏，未计入（请用数据修复）");
}

}  // namespace
}  // namespace yj::reports
