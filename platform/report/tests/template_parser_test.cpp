// The template text form: a full sample read into the model, GBK and UTF-8
// with a byte-order mark alike, escapes, and errors that name their line.
#include "platform/report/properties.h"
#include "platform/report/tests/report_test_support.h"
#include "platform/text/gbk.h"

namespace yj::report {
namespace {

using testing::DataPath;
using testing::LoadSample;

// Checks that each part of sample_summary.txt lands in the model: report properties, font,
// printer, parameters, a repeating header, a named title box, the detail grid with its recordset,
// columns, title group, content and group, and the page footer.
TEST(ReportTemplate, SampleFillsTheModel) {
  Report report;
  LoadSample(report, "sample_summary.txt");
  EXPECT_EQ(report.title, "科目汇总样表");
  EXPECT_EQ(report.font.name, "宋体");
  EXPECT_DOUBLE_EQ(report.font.sizePt, 9);
  EXPECT_DOUBLE_EQ(report.printer.leftMarginCm, 1.5);
  EXPECT_EQ(report.printer.orientation, 1);
  ASSERT_EQ(report.parameters.size(), 2u);
  EXPECT_EQ(report.FindParameter("核算单位")->value, "砚霁示范公司");
  ASSERT_EQ(report.reportHeaders.size(), 1u);
  EXPECT_TRUE(report.reportHeaders[0].repeatOnPage);
  const Box* title = report.FindBox("标题");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->dock, Dock::Top);
  EXPECT_EQ(title->textAlign, align::MiddleCenter);
  EXPECT_EQ(title->font.name, "仿宋");
  EXPECT_EQ(title->font.bold, true);
  // ASSERT stops the test before the next line dereferences an absent grid.
  ASSERT_TRUE(report.detailGrid);
  const DetailGrid& g = *report.detailGrid;
  EXPECT_EQ(g.pageColumnCount, 2);
  ASSERT_EQ(g.recordset.fields.size(), 4u);
  EXPECT_EQ(g.recordset.fields[2].type, FieldType::Float);
  // A three-section format: the positive section, an empty negative section (positive with a '-'),
  // and a zero section of '#' that prints zero as nothing.
  EXPECT_EQ(g.recordset.fields[2].format, "#,##0.00;;#");
  ASSERT_EQ(g.columns.size(), 3u);
  EXPECT_EQ(g.columns[1].contentCell.textAlign, align::MiddleRight);
  EXPECT_EQ(g.title.backColour, Rgb(0xF0, 0xF0, 0xF0));
  ASSERT_EQ(g.title.groups.size(), 1u);
  EXPECT_EQ(g.title.groups[0].members, (std::vector<std::string>{"借方", "贷方"}));
  EXPECT_EQ(g.content.rowsPerPage, 14);
  EXPECT_TRUE(g.content.appendBlankRows);
  ASSERT_EQ(g.groups.size(), 1u);
  EXPECT_EQ(g.groups[0].byFields, (std::vector<std::string>{"月"}));
  EXPECT_EQ(g.groups[0].footer.boxes.size(), 3u);
  ASSERT_TRUE(report.pageFooter);
  // The [#...#] markers are kept verbatim by the loader, so the text compares as written in the
  // template.
  EXPECT_EQ(report.FindBox("页码")->text, "第[#SystemVar(PageNumber)#]页/共[#SystemVar(PageCount)#]页");
}

TEST(ReportTemplate, GbkAndUtf8WithByteOrderMarkReadAlike) {
  // The UTF-8 sample is stored with a leading byte-order mark; the GBK copy is made from the text
  // after those three bytes, so both loads must give the same model.
  auto utf8 = fs::ReadFile(DataPath("sample_voucher.txt"));
  ASSERT_TRUE(utf8);
  // rfind from position 0 matches only at the start, so this asserts that the file begins with the
  // mark.
  ASSERT_EQ(utf8->rfind("\xEF\xBB\xBF", 0), 0u);
  const std::string gbk = text::Utf8ToGbkReporting(utf8->substr(3)).text;
  Report a, b;
  ASSERT_TRUE(LoadTemplate(a, *utf8).ok);
  ASSERT_TRUE(LoadTemplate(b, gbk).ok);
  ASSERT_EQ(a.detailGrid->columns.size(), b.detailGrid->columns.size());
  EXPECT_EQ(a.detailGrid->columns[0].title, "摘        要");
  EXPECT_EQ(b.detailGrid->columns[0].title, "摘        要");
  EXPECT_EQ(a.FindBox("标题")->text, b.FindBox("标题")->text);
  // CR LF line ends read the same.
  std::string crlf;
  // Puts a CR before every LF, turning the GBK text into CR LF line ends.
  for (char c : gbk) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  Report c;
  ASSERT_TRUE(LoadTemplate(c, crlf).ok);
  EXPECT_EQ(c.FindBox("标题")->text, "记  账  凭  证");
}

TEST(ReportTemplate, QuotedTexts) {
  Report report;
  // An inline template for the quoting rules: '' inside quotes reads as one quote, \n reads as CR
  // LF, and a doubled backslash reads as one backslash.
  const auto r = LoadTemplate(report,
                              "Object Report\n"
                              "  Title='它''s'\n"
                              "  Object ReportHeader\n"
                              "    Object StaticBox\n"
                              "      Name='甲'\n"
                              "      Text='人 民 币\\n（大写）'\n"
                              "    End\n"
                              "    Object StaticBox\n"
                              "      Name='乙'\n"
                              "      Text='癩\\\\乕'\n"
                              "    End\n"
                              "  End\n"
                              "End\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(report.title, "它's");
  EXPECT_EQ(report.FindBox("甲")->text, "人 民 币\r\n（大写）");
  EXPECT_EQ(report.FindBox("乙")->text, "癩\\乕");
}

TEST(ReportTemplate, ErrorsNameTheirLine) {
  // text is a whole template, line is the 1-based line the error must report, and says is a
  // fragment the message must contain.
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"Object Report\n  Object Bogus\n  End\nEnd\n", 2, "Bogus"},
      {"Object Report\n  Object Column\n  End\nEnd\n", 2, "不能放在 Report 里"},
      {"Object Report\n  Title='甲'\n  Colour=1\nEnd\n", 3, "没有属性 Colour"},
      {"Object Report\n  Object ReportHeader\n    Height=高\n  End\nEnd\n", 3, "Height"},
      {"Object Report\n  Object ReportHeader\n    Height=1\nEnd\n", 1, "Report 没有 End"},
      {"Object Report\nEnd\nEnd\n", 3, "End"},
      {"Object Report\n  Title='没有收尾\nEnd\n", 2, "引号"},
      {"Object Report\n  这一行不对\nEnd\n", 2, "看不懂"},
      {"\n\nTitle='x'\n", 3, "不在任何对象里"},
      {"Object Printer\nEnd\n", 1, "Object Report"},
      {"", 1, "Object Report"},
      {"Object Report\n"
       "  Object DetailGrid\n"
       "    Object Recordset\n"
       "      Object Field\n"
       "        Name='甲'\n"
       "      End\n"
       "    End\n"
       "    Object Column\n"
       "      Name='列'\n"
       "      DataField='乙'\n"
       "    End\n"
       "  End\n"
       "End\n",
       10, "没有字段 乙"},
  };
  for (const Case& c : cases) {
    Report report;
    // The title set beforehand must survive each failed load: a load either fills the report or
    // leaves it as it was.
    report.title = "原来的";
    const TemplateResult r = LoadTemplate(report, c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.line, c.line) << c.text << r.error;
    // The message must state the line as 第N行, in addition to r.line holding N.
    EXPECT_NE(r.error.find("第" + std::to_string(c.line) + "行"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_EQ(report.title, "原来的") << "a failed load leaves the report as it was";
  }
}

// Handlers set before loading must still be set afterwards; a missing file reports failure through
// ok.
TEST(ReportTemplate, LoadingKeepsTheEvents) {
  Report report;
  int fetched = 0;
  report.onFetchRecords = [&](Report&) { ++fetched; };
  LoadSample(report, "sample_summary.txt");
  ASSERT_TRUE(report.onFetchRecords);
  report.onFetchRecords(report);
  EXPECT_EQ(fetched, 1);
  EXPECT_FALSE(LoadTemplateFile(report, DataPath("no-such-file.txt")).ok);
}

}  // namespace
}  // namespace yj::report

namespace yj::report {
namespace {

// Every property the reader accepts is documented for template writers.
TEST(ReportTemplate, EveryPropertyIsDocumented) {
  // The document is reached by going up four folders from YANJI_TEST_DATA.
  auto doc = fs::ReadFile(std::string(YANJI_TEST_DATA) + "/../../../../docs/report-templates.md");
  ASSERT_TRUE(doc) << "docs/report-templates.md";
  // The document is converted to GBK so that the property names can be searched in it byte for
  // byte.
  const std::string text = text::Utf8ToGbkReporting(*doc).text;
  Report report;
  Section section;
  Box box;
  DetailGrid grid;
  // The grid needs one field so that FieldRef{&grid.recordset, 0} below refers to an existing
  // field.
  grid.recordset.AddField("甲");
  Column column;
  CellStyle cell;
  TitleGroup titleGroup;
  Group group;
  Accumulation accumulation;
  // One instance of each object kind listed here; each of its property names must appear in
  // backquotes in the document, and a failure names the kind and the property.
  const ObjectRef objects[] = {&report,      &report.font,   &report.printer, &report.parameters.emplace_back(),
                               &section,     &box,           &grid,           &grid.recordset,
                               FieldRef{&grid.recordset, 0}, &column,         &cell,
                               &titleGroup,  &grid.title,    &grid.content,   &group,
                               &accumulation};
  for (const ObjectRef& o : objects) {
    for (const std::string& name : PropertyNames(o)) {
      EXPECT_NE(text.find("`" + name + "`"), std::string::npos) << ObjectKindName(o) << "." << name;
    }
  }
}

}  // namespace
}  // namespace yj::report
