// The designer's small windows over a designed grid and the new-report
// window over a unit's report list: the cell-colour and range windows fill
// from the selection and apply to the grid, the name box takes at most its
// field's width, and a duplicate or unsafe name is refused.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "ledgers/tests/ledger_fixture.h"
#include "platform/draw/field_messages.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid/grid_model.h"
#include "platform/text/field_kind.h"
#include "platform/text/number_text.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "reports/report_tables.h"
#include "reports/tests/designed_grid.h"
#include "reports/windows/new_report_window.h"
#include "reports/windows/range_window.h"
#include "reports/windows/table_properties_window.h"
#include "testing/bound_boxes.h"
#include "testing/granted_session.h"

namespace yj::reports {
namespace {

using ledgers::testing_support::LedgerFixture;

class NewReportWindowTest : public ::testing::Test, protected LedgerFixture {};

using testing_support::Design;

TEST(RangeWindows, CellColoursFillFromTheSelectionAndATypedRangeIsSelected) {
  grid::GridModel g;
  Design(g);
  g.Select({2, 1, 3, 2});
  RangeWindow colours(g, true);
  colours.FillFromSelection();
  EXPECT_EQ(colours.Get<forms::Edit>("起始行编辑框")->Text(), "3");
  EXPECT_EQ(colours.Get<forms::Edit>("起始列编辑框")->Text(), "2");
  EXPECT_EQ(colours.Get<forms::Edit>("终止行编辑框")->Text(), "4");
  EXPECT_EQ(colours.Get<forms::Edit>("终止列编辑框")->Text(), "3");
  colours.Get<forms::ColourPicker>("单元格背景颜色选择器")->SetValue(grid::Rgb(255, 0, 0));
  colours.Get<forms::ColourPicker>("单元格文字颜色选择器")->SetValue(grid::Rgb(0, 0, 255));
  colours.OkClicked();
  EXPECT_EQ(g.Format(3, 2).backColour, grid::Rgb(255, 0, 0));
  EXPECT_EQ(g.Format(2, 1).textColour, grid::Rgb(0, 0, 255));
  EXPECT_NE(g.Format(1, 1).backColour, grid::Rgb(255, 0, 0));

  RangeWindow range(g, false);
  for (const char* box : {"起始行编辑框", "起始列编辑框", "终止行编辑框", "终止列编辑框"})
    range.Get<forms::Edit>(box)->SetText("1");
  range.OkClicked();
  EXPECT_EQ(g.Selection(), (grid::CellRange{0, 0, 0, 0}));
}

// 表头行数 and 表头列数 show the designer's fixed rows and columns, which 确定
// does not write back: the boxes take no typing that would be ignored.
TEST(TablePropertiesWindows, TheHeaderCountsAreShownReadOnly) {
  grid::GridModel g;
  Design(g);
  TablePropertiesWindow properties(g);
  properties.Fill();
  for (const char* name : {"表头行数编辑框", "表头列数编辑框"}) {
    forms::Edit& box = *properties.Get<forms::Edit>(name);
    EXPECT_TRUE(box.ReadOnly()) << name;
    const std::string shown = box.Text();
    box.SetFocus();
    QTest::keyClicks(win::WidgetOf(box.Handle()), "9");
    EXPECT_EQ(box.Text(), shown) << name;
  }
  EXPECT_EQ(properties.Get<forms::Edit>("表头行数编辑框")->Text(), text::IntToText(g.FixedRows()));
  EXPECT_FALSE(properties.Get<forms::Edit>("表格行数编辑框")->ReadOnly());
}

TEST_F(NewReportWindowTest, TheNewReportNameBoxTakesAtMostItsFieldsWidth) {
  shell::AccountingContext context;
  context.books.folder = unit;
  NewReportWindow w(context, [](const std::string&) {});
  yj::testing::ExpectBoxesTakeTheirFieldsWidth(w.Form(), {{"编辑框2", ReportDefinitionFields(), "名称"}});
}

// A name pasted or typed past the field's width is refused at the box with
// the field's limit, said where the box stands; the box keeps what it
// showed, and 创建 adds exactly the name shown.
TEST_F(NewReportWindowTest, ANameTooLongIsRefusedWithTheFieldsLimitAndTheBoxKeepsWhatItShows) {
  ASSERT_TRUE(EnsureReportTable(Books()));
  shell::AccountingContext context;
  context.books.folder = unit;
  context.books.databasePassword = password;
  context.session = yj::testing::GrantedSession(password);
  std::vector<std::string> created;
  NewReportWindow w(context, [&](const std::string& name) { created.push_back(name); });
  forms::Edit& box = *w.Get<forms::Edit>("编辑框2");
  const std::optional<text::FieldKind> kind = forms::FieldOf(box);
  ASSERT_TRUE(kind.has_value());
  const std::string limit = text::FieldWidthMessage(*kind);
  box.SetText("费用表");
  w.Form().Show();
  box.SetFocus();
  draw::TakeFieldMessages();
  forms::PasteText(box, "一二三四五六七八九十一二三四五六");  // 32 bytes
  EXPECT_EQ(box.Text(), "费用表");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{limit});
  box.SetText("一二三四五六七八九十一二三四五");  // 30 bytes: the width
  QTest::keyClicks(win::WidgetOf(box.Handle()), "a");
  EXPECT_EQ(box.Text(), "一二三四五六七八九十一二三四五");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{limit});
  w.CreateClicked();
  EXPECT_EQ(created, std::vector<std::string>{"一二三四五六七八九十一二三四五"});
}

TEST_F(NewReportWindowTest, TheNewReportWindowAddsANameAndRefusesADuplicateOrAnUnsafeOne) {
  ASSERT_TRUE(EnsureReportTable(Books()));
  shell::AccountingContext context;
  context.books.folder = unit;
  context.books.databasePassword = shell::BuildPasswordMaterial().DatabasePassword();
  context.session = yj::testing::GrantedSession(context.books.databasePassword);
  std::vector<std::string> created;
  NewReportWindow w(context, [&](const std::string& name) { created.push_back(name); });
  win::ModalScript script;
  script.Reply(0).Reply(0);
  for (const char* name : {"利润表", "a\\b", "费用明细表"}) {
    w.Get<forms::Edit>("编辑框2")->SetText(name);
    w.CreateClicked();
  }
  EXPECT_EQ(created, std::vector<std::string>{"费用明细表"});
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[0].question.text, "名称存在，请修改");
  EXPECT_NE(script.Asked()[1].question.text.find("不能含有"), std::string::npos);
  std::string leftOut;
  EXPECT_EQ(LoadReportList(Books(), leftOut).value().back(), "费用明细表");
}

}  // namespace
}  // namespace yj::reports
