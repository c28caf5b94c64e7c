// Voucher printing: the template choice, the eight templates, the print
// tables of 凭证打印 and the fed report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/ini/ini.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_model.h"
#include "platform/store/read_faults.h"
#include "platform/text/number_rules.h"
#include "shell/books/save_recovery.h"
#include "shell/printing/print_settings.h"
#include "shell/printing/report_templates.h"
#include "testing/damaged_records.h"
#include "testing/embedded_forms.h"
#include "vouchers/embedded_forms.h"
#include "vouchers/tests/voucher_fixture.h"
#include "vouchers/voucher_print.h"
#include "vouchers/voucher_templates.h"

namespace yj::vouchers {
namespace {

TEST(VoucherTemplates, ChoiceFollowsModePrintModeAndColour) {
  struct Case {
    const char* text;
    int mode;
    int expected;
  } cases[] = {
      {"20,20,15,15,0.8,0.5,0,A4,21.0,29.7,1,2,仿宋,0,6", 1, 1}, {"20,20,15,15,0.8,0.5,0,A4,21.0,29.7,1,2,仿宋,1,6", 1, 2},
      {"20,20,15,15,0.8,0.5,0,A4,21.0,29.7,0,2,仿宋,0,6", 0, 3}, {"20,20,15,15,0.8,0.5,0,A4,21.0,29.7,0,2,仿宋,-1,6", 0, 4},
      {"20,20,15,15,0.8,0.5,0,A4,21.0,29.7,1,2,仿宋,0,6", 0, 5}, {"20,20,15,15,0.8,0.5,0,A4,21.0,29.7,1,2,仿宋,1,6", 0, 6},
      {"20,20,15,15,0.8,0.5,0,A4,21.0,29.7,2.7,2,仿宋,0,6", 0, 7}, {"20,20,15,15,0.8,0.5,0,A4,21.0,29.7,2,2,仿宋,x,6", 0, 8},
      // A print mode outside 0..2 falls back to 分页套打; a short list is filled up.
      {"20,20,15,15,0.8,0.5,0,A4,21.0,29.7,7,2,仿宋,0,6", 0, 3}, {"20,20,15,15,0.8,0.5,0,A4,21.0,29.7", 0, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(ChooseVoucherTemplate(shell::FitItemCount(shell::SplitMarginText(c.text), 15), c.mode), c.expected)
        << c.text << " mode " << c.mode;
}

TEST(VoucherTemplates, EachIsItsFormFile) { testing::ExpectFormsAreTheirFiles(forms::AllForms()); }

class VoucherPrintTest : public VoucherFixture {
 protected:
  void SetUp() override {
    VoucherFixture::SetUp();
    RegisterVoucherTemplates();
    ASSERT_TRUE(fs::CreateFolder(m_program / "lsk"));
    // Vouchers 3, 1 and 2 of March 2024 saved in that order, one of April.
    VoucherLine head = Line(2024, 3, 1, 1, "应收账款", 80, 0);
    head.color = "真";
    VoucherLine sub = Line(2024, 3, 1, 2, "", 80, 0);
    sub.detail = "甲公司";
    AddLines({Line(2024, 3, 3, 1, "现金", 5, 0), Line(2024, 3, 3, 2, "银行存款", 0, 5), head, sub,
              Line(2024, 3, 1, 3, "主营业务收入", 0, 80), Line(2024, 3, 2, 1, "现金", 7, 0),
              Line(2024, 3, 2, 2, "银行存款", 0, 7), Line(2024, 4, 1, 1, "现金", 9, 0)});
  }
  shell::UnitBooks Tables() const { return {m_unit, m_material.DatabasePassword(), "", ""}; }
  report::Document Run(const VoucherReportRequest& request, report::Report** out = nullptr) {
    const auto built = BuildVoucherReport(request);
    EXPECT_TRUE(built.ok()) << built.error();
    if (!built) return {};
    m_report = *built;
    if (out) *out = m_report.get();
    return report::Generate(*m_report);
  }
  VoucherReportRequest Request(std::string table, int mode) {
    VoucherReportRequest r;
    r.tablePath = std::move(table);
    r.iniPath = m_unit + "\\vedi.ini";
    r.mode = mode;
    r.databasePassword = m_material.DatabasePassword();
    r.organizationName = "砚霁示例公司";
    return r;
  }
  std::shared_ptr<report::Report> m_report;
};

TEST_F(VoucherPrintTest, EveryTemplateLoadsAndLaysOutVouchers) {
  ASSERT_TRUE(PrepareAllVouchers(Tables(), "2024", "3", "4").printable);
  for (int n = 1; n <= 8; ++n) {
    report::Report r;
    const auto loaded = shell::LoadReportTemplate(r, VoucherTemplateName(n));
    ASSERT_TRUE(loaded) << n << ": " << loaded.error;
  }
  // 分页套打 (no settings stored: the host's default is 分割套打, so store one).
  ASSERT_TRUE(ini::WriteIniString(m_unit + "\\vedi.ini", "记帐凭证", "边距文本",
                                  "20,20,15,15,0.8,0.5,0,A4,21.0,29.7,0,2,仿宋,0,6"));
  const report::Document split = Run(Request(PrintTablePath(), 0));
  EXPECT_EQ(split.pages.size(), 4u);  // every voucher on its own page
  const auto texts = report::PageTexts(split, 0);
  const std::string joined = [&] {
    std::string s;
    for (const auto& t : texts) s += t + "|";
    return s;
  }();
  EXPECT_NE(joined.find("核算单位：砚霁示例公司"), std::string::npos) << joined;
  EXPECT_NE(joined.find("2024年3月1日"), std::string::npos) << joined;
}

TEST_F(VoucherPrintTest, QueryListsNumbersInTableOrderAndSelectedPrintKeepsIt) {
  const QueryResult q = QueryVoucherNumbers(Tables(), "2024", "3");
  ASSERT_TRUE(q.outcome) << q.outcome.message;
  EXPECT_EQ(q.numbers, (std::vector<std::string>{"3", "1", "2"}));

  // Nothing ticked prints nothing and says nothing.
  PrepareResult p = PrepareSelectedVouchers(Tables(), q.numbers, {false, false, false});
  EXPECT_TRUE(p.outcome.message.empty());
  EXPECT_FALSE(p.printable);

  p = PrepareSelectedVouchers(Tables(), q.numbers, {false, true, true});
  ASSERT_TRUE(p.printable);
  report::Report* r = nullptr;
  Run(Request(PrintTablePath(), 0), &r);
  const report::Recordset& rs = *r->GetRecordset();
  ASSERT_EQ(rs.RecordCount(), 5u);
  const std::size_t number = *rs.FieldIndex("号"), debit = *rs.FieldIndex("借方金额");
  EXPECT_EQ(rs.Value(0, number), "1");
  EXPECT_EQ(rs.Value(3, number), "2");
  EXPECT_EQ(rs.Value(0, debit), "");    // a "真" head prints no amounts
  EXPECT_EQ(rs.Value(1, debit), "80");  // its sub-line does
}

TEST_F(VoucherPrintTest, RefusalsSayTheSystemsMessages) {
  EXPECT_EQ(QueryVoucherNumbers(Tables(), "", "3").outcome.message, "没有选择年月日期");
  EXPECT_EQ(PrepareAllVouchers(Tables(), "2024", "6", "5").outcome.message, "月份填列错误，请修改");
  EXPECT_EQ(PrepareAllVouchers(Tables(), "2024", "", "5").outcome.icon, shell::ErrorIcon);
  EXPECT_EQ(PrepareSelectedVouchers(Tables(), {}, {}).outcome.message, "没有打印的项目");
  EXPECT_EQ(PrepareCurrentVoucher(Tables(), 2024, 3, 9).outcome.message, "凭证号不存在，请先保存");
  store::Table t;
  ASSERT_TRUE(t.Open(VoucherPath(), Password()));
  ASSERT_TRUE(t.Clear());
  EXPECT_TRUE(t.Close());
  EXPECT_EQ(QueryVoucherNumbers(Tables(), "2024", "3").outcome.message, "没有打印记录");
}

// A pz.edb that opens but fails to read is said by name, never taken for a
// table without lines ("没有打印记录").
TEST_F(VoucherPrintTest, ALineTableThatFailsToReadIsSaid) {
  QueryResult query;
  {
    store::Table held;
    ASSERT_TRUE(held.Open(VoucherPath(), Password())) << held.LastError();
    store::FailReadsForTesting(VoucherPath());
    query = QueryVoucherNumbers(Tables(), "2024", "3");
    store::FailReadsForTesting("");
  }
  EXPECT_FALSE(query.outcome.ok);
  EXPECT_NE(query.outcome.message.find("pz.edb"), std::string::npos) << query.outcome.message;
}

// A damaged line of pz.edb may be a line of any voucher (its 年, 月 and 号
// cannot be read): 查询 lists the numbers it read and says what it left out,
// and every print is refused, naming the table, rather than print a voucher
// without one of its lines.
TEST_F(VoucherPrintTest, APrintThatMayLackADamagedLineIsRefused) {
  store::CloseAllTables();
  const yj::testing::PostingBooks unit(m_unit, Password());
  unit.DamageRecord("pz.edb", 4);  // voucher 1's sub-line
  unit.DamageRecord("pz.edb", 8);  // April's only voucher, its one line
  const QueryResult q = QueryVoucherNumbers(Tables(), "2024", "3");
  ASSERT_TRUE(q.outcome) << q.outcome.message;
  EXPECT_EQ(q.numbers, (std::vector<std::string>{"3", "1", "2"}));
  EXPECT_EQ(q.leftOut, "pz.edb 有 2 行已损坏，未列出（请用数据修复）");

  const std::string refused = "pz.edb 有 2 行已损坏，不能打印（请用数据修复）";
  struct Case {
    const char* what;
    std::function<PrepareResult()> prepare;
  } cases[] = {
      {"选择打印",
       [&] {
         return PrepareSelectedVouchers(Tables(), q.numbers, {true, false, false});
       }},
      {"全部连打", [&] { return PrepareAllVouchers(Tables(), "2024", "3", "4"); }},
      {"a voucher found whole", [&] { return PrepareCurrentVoucher(Tables(), 2024, 3, 3); }},
      {"a voucher found without a line", [&] { return PrepareCurrentVoucher(Tables(), 2024, 3, 1); }},
      {"a voucher not found", [&] { return PrepareCurrentVoucher(Tables(), 2024, 4, 1); }},
  };
  for (const Case& c : cases) {
    const PrepareResult p = c.prepare();
    EXPECT_FALSE(p.printable) << c.what;
    EXPECT_EQ(p.outcome.message, refused) << c.what;
    EXPECT_EQ(p.outcome.icon, shell::ErrorIcon) << c.what;
  }
}

// A print table with a damaged line gives no print: 选择打印 from a query
// whose copy was damaged, and the report from a print table damaged after
// it was made.
TEST_F(VoucherPrintTest, APrintTableWithADamagedLinePrintsNothing) {
  const QueryResult q = QueryVoucherNumbers(Tables(), "2024", "3");
  ASSERT_TRUE(q.outcome) << q.outcome.message;
  EXPECT_EQ(q.leftOut, "");
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(QueryPrintTablePath(), 1, true);
  const PrepareResult selected = PrepareSelectedVouchers(Tables(), q.numbers, {true, true, true});
  EXPECT_FALSE(selected.printable);
  EXPECT_EQ(selected.outcome.message, "lspzzj.edb 有 1 行已损坏，不能打印（请用数据修复）");

  ASSERT_TRUE(PrepareAllVouchers(Tables(), "2024", "3", "4").printable);
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(PrintTablePath(), 2, true);
  const auto built = BuildVoucherReport(Request(PrintTablePath(), 0));
  EXPECT_FALSE(built.ok());
  if (!built) {
    EXPECT_EQ(built.error(), "lspzdy.edb 有 1 行已损坏，不能打印（请用数据修复）");
  }
}

// The print tables a run made, or one a refused print left behind (打印 of a
// voucher a damaged line may lack copies it before it refuses), are work
// tables: gone after the next start, never read as a later run's.
TEST_F(VoucherPrintTest, ThePrintTablesARunLeftAreGoneAfterTheNextStart) {
  ASSERT_TRUE(QueryVoucherNumbers(Tables(), "2024", "3").outcome);
  ASSERT_TRUE(PrepareAllVouchers(Tables(), "2024", "3", "4").printable);
  store::CloseAllTables();
  const yj::testing::PostingBooks unit(m_unit, Password());
  unit.DamageRecord("pz.edb", 4);  // voucher 1's sub-line
  EXPECT_FALSE(PrepareCurrentVoucher(Tables(), 2024, 3, 1).printable);
  store::CloseAllTables();
  const std::string tables[] = {QueryPrintTablePath(), PrintTablePath(), CurrentVoucherPrintPath()};
  for (const std::string& path : tables) ASSERT_TRUE(fs::FileExists(path).There()) << path;
  ASSERT_TRUE(shell::RecoverAtStartup().ok);
  for (const std::string& path : tables) EXPECT_TRUE(fs::FileExists(path).NotThere()) << path;
  EXPECT_TRUE(fs::FolderExists(m_program / "lsk").There());
}

TEST_F(VoucherPrintTest, OneVoucherTakesItsFooterFromTheLinesWhenFixed) {
  ASSERT_TRUE(PrepareCurrentVoucher(Tables(), 2024, 3, 3).printable);
  const std::string ini = m_unit + "\\vedi.ini";
  report::Report* r = nullptr;
  Run(Request(CurrentVoucherPrintPath(), 1), &r);
  EXPECT_EQ(r->FindParameter("制单")->value, "");
  EXPECT_EQ(r->GetRecordset()->RecordCount(), 6u);  // padded to a page of six
  ASSERT_TRUE(ini::WriteIniString(ini, "记帐凭证", "固定", "是"));
  Run(Request(CurrentVoucherPrintPath(), 1), &r);
  EXPECT_EQ(r->FindParameter("制单")->value, "张三");
  EXPECT_EQ(r->FindParameter("附件数")->value, "0");
}

// One voucher prints one 合计 row, under the blank rows that fill its page:
// the filler records that pad it to six rows stay in its group.
TEST_F(VoucherPrintTest, OneVoucherPrintsOneTotalRowUnderItsBlankRows) {
  ASSERT_TRUE(PrepareCurrentVoucher(Tables(), 2024, 3, 1).printable);
  for (const char* colour : {"0", "1"}) {  // T1, T2
    SCOPED_TRACE(colour);
    ASSERT_TRUE(ini::WriteIniString(m_unit + "\\vedi.ini", "记帐凭证", "边距文本",
                                    std::string("20,20,15,15,0.8,0.5,0,A4,21.0,29.7,0,2,仿宋,") + colour + ",6"));
    const report::Document doc = Run(Request(CurrentVoucherPrintPath(), 1));
    ASSERT_EQ(doc.pages.size(), 1u);
    int totals = 0;
    for (const std::string& t : report::PageTexts(doc, 0)) totals += t == "合　      计" ? 1 : 0;
    EXPECT_EQ(totals, 1);
  }
}

}  // namespace
}  // namespace yj::vouchers

namespace yj::vouchers {
namespace {

// Every template writes its PDF (YANJI_PDF_DIR keeps copies for a look).
TEST_F(VoucherPrintTest, EachTemplateWritesAPdf) {
  ASSERT_TRUE(PrepareAllVouchers(Tables(), "2024", "3", "4").printable);
  const char* keep = std::getenv("YANJI_PDF_DIR");
  for (int n = 1; n <= 8; ++n) {
    report::Report r;
    ASSERT_TRUE(shell::LoadReportTemplate(r, VoucherTemplateName(n)));
    VoucherReportRequest request = Request(PrintTablePath(), n <= 2 ? 1 : 0);
    const auto built = BuildVoucherReport(request);
    ASSERT_TRUE(built.ok()) << n << built.error();
    m_report = *built;
    // The request's settings choose a template; load the one under test.
    ASSERT_TRUE(shell::LoadReportTemplate(*m_report, VoucherTemplateName(n)));
    const report::Document doc = report::Generate(*m_report);
    ASSERT_FALSE(doc.pages.empty()) << n;
    const std::string pdf = m_program / ("T" + std::to_string(n) + ".pdf");
    ASSERT_TRUE(report::ExportPdf(doc, pdf)) << n;
    {
      const fs::Reading<std::int64_t> size = fs::FileSize(pdf);
      ASSERT_TRUE(size.There()) << n;
      EXPECT_GT(size.Value(), 1000) << n;
    }
    if (keep) fs::CopyFile(pdf, std::string(keep) + "/T" + std::to_string(n) + ".pdf");
  }
}

// The amount rule allows twelve whole digits: every template prints the
// largest amount digit by digit in its money lines (YANJI_PDF_DIR keeps the
// pages for a look), never as the mark of a figure that does not fit.
TEST_F(VoucherPrintTest, EveryTemplatePrintsTheLargestAmountInItsMoneyLines) {
  AddLines({Line(2024, 5, 1, 1, "现金", text::MaxAmount, 0), Line(2024, 5, 1, 2, "银行存款", 0, text::MaxAmount)});
  ASSERT_TRUE(PrepareAllVouchers(Tables(), "2024", "5", "5").printable);
  const char* keep = std::getenv("YANJI_PDF_DIR");
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const auto built = BuildVoucherReport(Request(PrintTablePath(), n <= 2 ? 1 : 0));
    ASSERT_TRUE(built.ok()) << built.error();
    m_report = *built;
    ASSERT_TRUE(shell::LoadReportTemplate(*m_report, VoucherTemplateName(n)));
    const report::Document doc = report::Generate(*m_report);
    ASSERT_FALSE(doc.pages.empty());
    int nines = 0, marks = 0;
    for (int page = 0; page < static_cast<int>(doc.pages.size()); ++page) {
      for (const std::string& t : report::PageTexts(doc, page)) {
        nines += t == "9";
        marks += t == "#";
      }
    }
    EXPECT_EQ(marks, 0);
    EXPECT_GE(nines, 2 * 14);  // both lines, every slot
    if (keep) {
      EXPECT_TRUE(report::ExportPdf(doc, std::string(keep) + "/largest_T" + std::to_string(n) + ".pdf"));
    }
  }
}

}  // namespace
}  // namespace yj::vouchers

#include "vouchers/voucher_print_settings.h"

namespace yj::vouchers {
namespace {

TEST(VoucherPrintSettings, OpensWithDefaultsAndStoresWhatTheDialogHolds) {
  testing::TempProgramFolder program;
  const std::string ini = program / "vedi.ini";
  VoucherPrintSettings s = ReadVoucherPrintSettings(ini, "记帐凭证");
  EXPECT_EQ(shell::JoinMarginItems(s.items), VoucherSettingsOpeningDefault);
  EXPECT_FALSE(s.fixed);
  EXPECT_EQ(FixedSignatures(ini, "记帐凭证"), (std::vector<std::string>{"", "", ""}));

  // A stored list of 10 items opens with the five voucher items empty.
  ASSERT_TRUE(ini::WriteIniString(ini, "记帐凭证", "边距文本", "1,2,3,4,5,6,0,B5,17.6,25.0"));
  s = ReadVoucherPrintSettings(ini, "记帐凭证");
  ASSERT_EQ(s.items.size(), 15u);
  EXPECT_EQ(s.items[12], "");

  s.items[0] = "abc";  // a margin is a number
  EXPECT_FALSE(SaveVoucherPrintSettings(ini, "记帐凭证", s).ok);
  EXPECT_EQ(ini::ReadIniString(ini, "记帐凭证", "边距文本"), "1,2,3,4,5,6,0,B5,17.6,25.0");
  s.items[0] = "1";
  s.items[12] = "仿宋,楷体";  // would split the list
  EXPECT_EQ(SaveVoucherPrintSettings(ini, "记帐凭证", s).message, "字体中不能含有逗号");
  s.items[12] = "楷体";
  s.fixed = true;
  s.supervisor = "王主管";
  EXPECT_EQ(SaveVoucherPrintSettings(ini, "记帐凭证", s).message, "完成");
  EXPECT_EQ(FixedSignatures(ini, "记帐凭证"), (std::vector<std::string>{"王主管", "", ""}));
  // Unfixing keeps the names in the file.
  s.fixed = false;
  s.supervisor = "别人";
  ASSERT_TRUE(SaveVoucherPrintSettings(ini, "记帐凭证", s));
  EXPECT_EQ(ini::ReadIniString(ini, "记帐凭证", "主管"), "王主管");
  EXPECT_EQ(ini::ReadIniString(ini, "记帐凭证", "固定"), "否");
}

}  // namespace
}  // namespace yj::vouchers

#include "testing/disk_failure.h"

namespace yj::vouchers {
namespace {

// 保存 of the settings writes several keys of vedi.ini, with the disk
// refusing one call at each of its calls and then working: said failed,
// the file is as before and the disk is named; said done, as after.
TEST(VoucherPrintSettings, ASaveSaidFailedOnADiskRefusingOneCallLeavesTheSettingsAsBefore) {
  testing::TempProgramFolder program;
  const std::string ini = program / "vedi.ini";
  ASSERT_TRUE(ini::WriteIniString(ini, "记帐凭证", "主管", "王主管"));
  VoucherPrintSettings s = ReadVoucherPrintSettings(ini, "记帐凭证");
  s.items[0] = "12";
  s.fixed = true;
  s.supervisor = "李主管";
  s.cashier = "赵出纳";
  yj::testing::DiskFailureCheck check;
  check.folder = program.Path();
  check.routine = [&] {
    const shell::Outcome said = SaveVoucherPrintSettings(ini, "记帐凭证", s);
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  check.recover = [] {};
  check.snapshot = [&] { return fs::ReadFile(ini).value_or("no file"); };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

}  // namespace
}  // namespace yj::vouchers
