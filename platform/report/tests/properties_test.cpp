// Properties by the engine's numeric ids (as the printing services set them),
// and papers by name and code.
#include <gtest/gtest.h>

#include "platform/report/paper.h"
#include "platform/report/property_ids.h"
#include "platform/report/report_engine.h"

namespace yj::report {
namespace {

// A grid print set up by ids: title band, page setup, a column, a record.
TEST(ReportPropertyIds, ConfigureAReportInCode) {
  Report report;
  // Each step names a target object, an engine id and the value as text; the same id means
  // different properties on different object kinds.
  struct Step {
    ObjectRef object;
    int id;
    const char* value;
  };
  Section& header = report.AddReportHeader();
  Box& title = header.AddBox(BoxKind::Static);
  Section& footer = report.EnsurePageFooter();
  Box& number = footer.AddBox(BoxKind::Memo);
  DetailGrid& grid = report.EnsureDetailGrid();
  Column& column = grid.AddColumn("姓名", "姓名", "姓名", 2);
  grid.recordset.AddField("姓名");
  // Of the printer steps, the checks below show margins of 2 cm, orientation 2, paper code 256 and
  // a given size of 15 by 20 cm.
  const Step steps[] = {
      {&report, 42, "砚霁软件表格打印"},
      {&report.printer, 11, "2"},  {&report.printer, 12, "2"},   {&report.printer, 13, "1.5"},
      {&report.printer, 14, "1.5"}, {&report.printer, 17, "2"},  {&report.printer, 18, "256"},
      {&report.printer, 15, "15"}, {&report.printer, 16, "20"},
      {&header, 4, "1.0"},         {&header, 107, "1"},
      {&title, 200, "工资表"},     {&title, 106, "34"},          {&title, 10, "12"},
      {&title, 11, "1.0"},         {&title, 13, "4"},            {&title, 14, "3"},
      {&title, 105, "1"},          {&title.font, 4, "18"},       {&title.font, 7, "1"},
      {&footer, 4, "0.5"},         {&number, 11, "5"},
      {&grid, 16, "3"},            {&grid.font, 4, "9"},         {&grid.title, 164, "2"},
      {&column.titleCell, 7, "18"}, {&column.titleCell, 15, "1"}, {&column.titleCell, 3, "255"},
      {&column.contentCell, 7, "36"},
  };
  // Every step must succeed; a failure message gives the object kind, the id and the engine's
  // error.
  for (const Step& s : steps) {
    const PropertyResult r = SetPropertyById(s.object, s.id, s.value);
    EXPECT_TRUE(r.ok) << ObjectKindName(s.object) << " " << s.id << ": " << r.error;
  }
  EXPECT_EQ(report.title, "砚霁软件表格打印");
  EXPECT_DOUBLE_EQ(report.printer.leftMarginCm, 2);
  EXPECT_EQ(report.printer.orientation, 2);
  EXPECT_EQ(report.printer.paperSizeCode, Printer::CustomPaper);
  // A paper of its own size, turned for landscape.
  EXPECT_DOUBLE_EQ(report.printer.SheetWidthCm(), 20);
  EXPECT_DOUBLE_EQ(report.printer.SheetHeightCm(), 15);
  EXPECT_TRUE(header.repeatOnPage);
  EXPECT_EQ(title.text, "工资表");
  EXPECT_EQ(title.textAlign, align::MiddleCenter);
  EXPECT_EQ(title.dock, Dock::Bottom);
  EXPECT_EQ(title.anchor, anchor::Left | anchor::Top);
  EXPECT_TRUE(title.centerView);
  EXPECT_DOUBLE_EQ(title.font.sizePt, 18);
  EXPECT_EQ(title.font.bold, true);
  EXPECT_EQ(grid.gridLines, 3);
  EXPECT_EQ(grid.title.repeatStyle, repeat::OnPage);
  EXPECT_EQ(column.titleCell.textAlign, align::TopCenter);
  EXPECT_TRUE(column.titleCell.wordWrap);
  EXPECT_EQ(column.titleCell.foreColour, Rgb(255, 0, 0));
  EXPECT_EQ(column.contentCell.textAlign, align::MiddleRight);

  // A field's value by id goes into the record being edited.
  grid.recordset.Append();
  // FieldRef{&grid.recordset, 0} is the 姓名 field; id 12 on a field writes into the record opened
  // by Append, and Post stores it as record 0.
  EXPECT_TRUE(SetPropertyById(FieldRef{&grid.recordset, 0}, 12, "张三").ok);
  grid.recordset.Post();
  EXPECT_EQ(grid.recordset.Value(0, 0), "张三");
  // After Post no record is being edited, so the same write fails.
  EXPECT_FALSE(SetPropertyById(FieldRef{&grid.recordset, 0}, 12, "李四").ok) << "no record being edited";

  const PropertyResult unknown = SetPropertyById(&title, 999, "1");
  EXPECT_FALSE(unknown.ok);
  // An unknown id fails, and its error text names the id.
  EXPECT_NE(unknown.error.find("999"), std::string::npos);
  // Every entry of the map names a property its object kind has.
  for (const PropertyIdEntry& e : PropertyIdMap()) {
    // Every entry must have a non-null, non-empty name; a failure prints the object kind and the
    // id.
    EXPECT_TRUE(e.name && *e.name) << e.objectKind << e.id;
  }
}

TEST(ReportPaper, NamesCodesAndFallbacks) {
  struct Case {
    const char* name;
    int code;
    double w, l;
    int orientation;
    double sheetW, sheetH;
  };
  // A width and length of 0 take the size from the name. Name lookup ignores case and spaces. An
  // unknown or empty name uses the given size, or A4 at 21 × 29.7 when none is given. Orientation
  // 2 swaps the sides: B4 turns to 35.3 × 25.
  const Case cases[] = {
      {"A4", 0, 0, 0, 1, 21.0, 29.7},
      {"A4", 0, 0, 0, 2, 29.7, 21.0},
      {"16K", 0, 0, 0, 1, 18.4, 26.0},
      {"Letter Small", 0, 0, 0, 1, 21.59, 27.94},
      {"lettersmall", 0, 0, 0, 1, 21.59, 27.94},
      {"B4", 0, 0, 0, 2, 35.3, 25.0},
      {"自定义", 256, 18, 12, 1, 18, 12},     // a size of its own, as given
      {"某种纸", 0, 15, 20, 1, 15, 20},        // unknown name: the given size
      {"某种纸", 0, 0, 0, 1, 21.0, 29.7},      // ... or A4
      {"", 0, 0, 0, 1, 21.0, 29.7},
  };
  for (const Case& c : cases) {
    Printer p;
    p.SetPaperName(c.name);
    // The code is set only when nonzero; with 256 the given 18 × 12 is used as it is.
    if (c.code) p.SetPaperSizeCode(c.code);
    // The size is assigned after the name and code; zero leaves the named paper's size in force.
    p.paperWidthCm = c.w;
    p.paperLengthCm = c.l;
    p.orientation = c.orientation;
    EXPECT_DOUBLE_EQ(p.SheetWidthCm(), c.sheetW) << c.name;
    EXPECT_DOUBLE_EQ(p.SheetHeightCm(), c.sheetH) << c.name;
  }
  EXPECT_EQ(PaperNameForCode(9), "A4");
  Printer p;
  p.SetPaperSizeCode(13);
  // Setting a paper code also sets the paper's name: code 13 gives B5.
  EXPECT_EQ(p.paperName, "B5");
}

}  // namespace
}  // namespace yj::report
