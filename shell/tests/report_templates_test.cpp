// The registry of carried templates and their loading from memory.
#include <string>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/report/report.h"
#include "platform/text/gbk.h"
#include "shell/printing/report_templates.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

// A small template as the carried ones are written: CR LF lines, a version
// line, GBK text.
const std::string SummaryTemplate =
    "Object Report\r\n"
    "  Version='5.6.0.5'\r\n"
    "  Title='科目汇总表'\r\n"
    "  Object Printer\r\n"
    "    PaperName='A4'\r\n"
    "    Orientation=Landscape\r\n"
    "  End\r\n"
    "  Object DetailGrid\r\n"
    "    Object Recordset\r\n"
    "      Object Field\r\n"
    "        Name='科目'\r\n"
    "      End\r\n"
    "    End\r\n"
    "    Object Column\r\n"
    "      Name='科目'\r\n"
    "      Title='会计科目'\r\n"
    "      DataField='科目'\r\n"
    "      Width=4.5\r\n"
    "    End\r\n"
    "  End\r\n"
    "End\r\n";

// The same template is registered twice, as GBK text and as UTF-8 with a byte-order mark. Both
// must load to the same title, column and orientation.
TEST(ReportTemplates, LoadsARegisteredTemplateFromMemoryInEitherEncoding) {
  testing::TempProgramFolder program;
  RegisterReportTemplate("测试汇总表", SummaryTemplate);
  RegisterReportTemplate("测试汇总表UTF8", "\xEF\xBB\xBF" + text::GbkToUtf8(SummaryTemplate));
  for (const char* name : {"测试汇总表", "测试汇总表UTF8"}) {
    report::Report report;
    const report::TemplateResult result = LoadReportTemplate(report, name);
    ASSERT_TRUE(result.ok) << name << ": " << result.error;
    EXPECT_EQ(report.title, "科目汇总表");
    // Orientation=Landscape in the template reads back as 2.
    EXPECT_EQ(report.printer.orientation, 2);
    ASSERT_TRUE(report.detailGrid);
    ASSERT_NE(report.detailGrid->FindColumn("科目"), nullptr);
    EXPECT_EQ(report.detailGrid->FindColumn("科目")->title, "会计科目");
  }
  // Nothing is written beside the program: no scratch file, no grf folder.
  EXPECT_FALSE(fs::Exists(program / "grf").There());
  const std::vector<std::string> names = ReportTemplateNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "测试汇总表"), names.end());
}

TEST(ReportTemplates, ARefusedTemplateIsReportedAndTheReportKeepsItsContent) {
  RegisterReportTemplate("测试坏模板", "Object Report\r\n  Colour=1\r\nEnd\r\n");
  report::Report report;
  report.title = "原来的报表";
  const report::TemplateResult refused = LoadReportTemplate(report, "测试坏模板");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.line, 2);
  EXPECT_NE(refused.error.find("第2行"), std::string::npos) << refused.error;
  // A refused load leaves the report as it was, title included.
  EXPECT_EQ(report.title, "原来的报表");

  const report::TemplateResult missing = LoadReportTemplate(report, "没有这个模板");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "没有报表模板：没有这个模板");
}

TEST(ReportTemplates, TemplateBlocks) {
  const std::string block = MakeTemplateBlock(SummaryTemplate);
  // A block is the template text plus eight bytes, and its first four bytes are 01 00 00 00.
  ASSERT_EQ(block.size(), SummaryTemplate.size() + 8);
  EXPECT_EQ(block.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(TemplateBlockText(block), SummaryTemplate);
  report::Report report;
  EXPECT_TRUE(LoadReportTemplateBlock(report, block).ok);
  EXPECT_EQ(report.title, "科目汇总表");

  // A changed first byte, a block one byte short of its text, and a three-byte header are each
  // refused. TemplateBlockText gives nothing for them, and the load gives the one corruption
  // message.
  std::string wrongKind = block;
  wrongKind[0] = 2;
  const std::string tooLong = block.substr(0, block.size() - 1);
  for (const std::string& bad : {wrongKind, tooLong, std::string("\x01\x00\x00", 3)}) {
    EXPECT_FALSE(TemplateBlockText(bad));
    const report::TemplateResult result = LoadReportTemplateBlock(report, bad);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "报表模板数据已损坏");
  }
}

TEST(ReportTemplates, TheReportFilesFolderIsMadeWhenMissing) {
  testing::TempProgramFolder program;
  ASSERT_FALSE(fs::FolderExists(program / "grf").There());
  // grf under the program folder. EnsureReportFilesFolder creates it when missing and succeeds
  // again once it exists.
  EXPECT_EQ(ReportFilesFolder(), program / "grf");
  EXPECT_TRUE(EnsureReportFilesFolder());
  EXPECT_TRUE(fs::FolderExists(program / "grf").There());
  EXPECT_TRUE(EnsureReportFilesFolder());
}

}  // namespace
}  // namespace yj::shell
