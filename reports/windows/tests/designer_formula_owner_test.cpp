// The formula editor belongs to the report and cell it loaded: every way the
// designer replaces its design (a click on another report, a file opened
// over it, the close) counts the editor's unsaved formula as typed work and
// closes the editor, whose 保存 refuses any other design or a cell changed
// or moved under it; rows or columns moved in the designer close the
// editor, asking first over its unsaved formula; a change of kind and the
// editor's close box ask before typed work goes.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/win/messages.h"
#include "reports/tests/designed_grid.h"
#include "reports/windows/formula_editor_window.h"
#include "reports/windows/table_properties_window.h"
#include "reports/windows/tests/designer_fixture.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::reports {
namespace {

using testing_support::ClickReport;

class DesignerFormulaOwnerTest : public ::testing::Test, protected testing_support::DesignerFixture {
 protected:
  // 利润表 shown, the editor opened on (1,1) and `formula` typed as a fixed text.
  FormulaEditorWindow& TypeFormula(ReportDesignerWindow& d, const char* formula) {
    ClickReport(d, 3);
    grid::Grid& g = *d.Form().FindGrid("会计设置表");
    g.SetCursor(1, 1);
    d.OpenFormulaEditorAtCursor();
    FormulaEditorWindow& e = *d.Editor();
    e.Get<forms::ComboBox>("报表属性框")->SetListIndex(0);
    e.Get<forms::Edit>("编辑框1")->SetText(formula);
    return e;
  }
  win::ModalScript script;
};

constexpr std::string_view Question = uikit::DropEditsQuestion;

// Each way a design is replaced: 否 keeps the design shown and the editor
// with its formula; 是 replaces the design and the editor is gone, so no
// 保存 of it can reach the design that came in.
TEST_F(DesignerFormulaOwnerTest, EveryWayTheDesignIsReplacedAsksAboutTheEditorsFormulaAndClosesTheEditor) {
  const std::string opened = fs::InProgramFolder("free.egd");
  ASSERT_TRUE(grid::SaveGridFile(grid::GridContent{}, opened).ok);
  struct Way {
    const char* name;
    std::function<void(ReportDesignerWindow&, win::ModalScript&, int answer)> replace;
  };
  const Way ways[] = {
      {"report click",
       [](ReportDesignerWindow& d, win::ModalScript& s, int answer) {
         s.Reply(answer);
         ClickReport(d, 1);
       }},
      {"打开",
       [&](ReportDesignerWindow& d, win::ModalScript& s, int answer) {
         s.Reply(win::DialogAccepted, opened).Reply(answer);
         d.OpenFileClicked();
       }},
      {"close",
       [](ReportDesignerWindow& d, win::ModalScript& s, int answer) {
         s.Reply(answer);
         win::SendMessage(d.Handle(), win::WM_CLOSE, 0, 0);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ReportDesignerWindow d(context);
    grid::Grid& g = *d.Form().FindGrid("会计设置表");
    TypeFormula(d, "ZZZ");
    win::ModalScript no;
    way.replace(d, no, uikit::MsgBoxNo);
    ASSERT_FALSE(no.Asked().empty());
    EXPECT_EQ(no.Asked().back().question.text, Question);
    ASSERT_TRUE(d.IsOpen());
    ASSERT_NE(d.Editor(), nullptr);
    EXPECT_EQ(d.Editor()->Get<forms::Edit>("编辑框1")->Text(), "ZZZ");
    EXPECT_EQ(g.RawText(1, 2), "2|银行存款**+*本月合计*借方*1");  // 利润表 still shown

    win::ModalScript yes;
    way.replace(d, yes, uikit::MsgBoxYes);
    ASSERT_FALSE(yes.Asked().empty());
    EXPECT_EQ(yes.Asked().back().question.text, Question);
    if (d.IsOpen()) {
      EXPECT_EQ(d.Editor(), nullptr);
    }
    EXPECT_EQ(no.Unexpected() + yes.Unexpected(), 0u);
  }
  // Nothing reached a stored design.
  EXPECT_EQ(StoredGrid("资产负债表")[0][1], "资产");
  EXPECT_EQ(StoredGrid("利润表")[0][1], "1|收入");
}

// The editor's own guard, whatever the designer does: its 保存 writes only
// into the design it was opened on, and only over the text it read or wrote.
TEST_F(DesignerFormulaOwnerTest, TheEditorsSaveRefusesAnotherDesignOrACellChangedUnderIt) {
  grid::GridModel designer;
  testing_support::Design(designer);
  std::uint64_t shown = 1;
  designer.SetCursor(2, 1);
  FormulaEditorWindow e(context, designer, [&] { return shown; });
  e.Get<forms::Edit>("编辑框1")->SetText("甲");
  e.SaveClicked();
  EXPECT_EQ(designer.RawText(2, 1), "甲");
  EXPECT_TRUE(script.Asked().empty());

  struct Case {
    const char* name;
    std::function<void()> change;
    const char* said;
  };
  const Case cases[] = {
      {"another design", [&] { ++shown; }, "计算公式打开时的报表已不在报表编辑中"},
      {"a row inserted above", [&] { InsertRowAt(designer, 1); }, "表格的行列在计算公式打开后已改变，第2行第1列"},
      // The cell moving up holds the same text: only the rows moved say it.
      {"a row deleted above",
       [&] {
         designer.SetCellText(3, 1, std::string(designer.RawText(2, 1)));
         DeleteRowAt(designer, 1);
       },
       "表格的行列在计算公式打开后已改变，第2行第1列"},
      {"a column deleted before",
       [&] {
         designer.SetCellText(2, 2, std::string(designer.RawText(2, 1)));
         DeleteColumnAt(designer, 1);
       },
       "表格的行列在计算公式打开后已改变，第2行第1列"},
      {"typed over in the designer", [&] { designer.SetCellText(2, 1, "丙"); },
       "第2行第1列的内容在计算公式打开后已改变"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    designer.SetCursor(2, 1);
    e.LoadFromDesigner();
    const std::string before(designer.RawText(2, 1));
    e.Get<forms::Edit>("编辑框1")->SetText("新");
    c.change();
    const std::string changed(designer.RawText(2, 1));
    script.Reply(0);
    e.SaveClicked();
    ASSERT_FALSE(script.Asked().empty());
    EXPECT_NE(script.Asked().back().question.text.find(c.said), std::string::npos)
        << text::GbkToUtf8(script.Asked().back().question.text);
    EXPECT_EQ(designer.RawText(2, 1), changed);
    EXPECT_TRUE(e.HasUnsavedEdits());  // the formula typed stays
  }
}

// 利润表, the editor opened on the empty (3,1) and 固定文本 ZZZ typed; then
// rows or columns moved by the designer's grid buttons with the cursor on
// row 1: the question comes first. 否 moves nothing and the editor's 保存
// writes into its own cell; 是 closes the editor before anything moves, so
// its formula reaches no cell; with nothing typed it closes unasked.
TEST_F(DesignerFormulaOwnerTest, RowsOrColumnsMovedCloseTheEditorAfterTheQuestion) {
  struct Way {
    const char* name;
    int button;  // 添加行, 添加列, 删除行, 删除列
  };
  for (const Way& way : {Way{"添加行", 6}, Way{"添加列", 7}, Way{"删除行", 8}, Way{"删除列", 9}}) {
    SCOPED_TRACE(way.name);
    ReportDesignerWindow d(context);
    ClickReport(d, 3);
    grid::Grid& g = *d.Form().FindGrid("会计设置表");
    // The editor on (3,1), the designer's cursor back on row 1.
    const auto openOn31 = [&] {
      g.SetCursor(3, 1);
      d.OpenFormulaEditorAtCursor();
      ASSERT_NE(d.Editor(), nullptr);
      EXPECT_EQ(win::GetWindowText(d.Editor()->Handle()), "计算公式（第3行第1列）");
      g.SetCursor(1, 1);
    };
    openOn31();
    d.Editor()->Get<forms::ComboBox>("报表属性框")->SetListIndex(0);
    d.Editor()->Get<forms::Edit>("编辑框1")->SetText("ZZZ");
    const grid::GridContent before = g.Content();
    {
      win::ModalScript no;
      no.Reply(uikit::MsgBoxNo);
      d.GridButton(way.button);
      ASSERT_EQ(no.Asked().size(), 1u);
      EXPECT_EQ(no.Asked().back().question.text, Question);
    }
    EXPECT_EQ(g.Rows(), before.rows);
    EXPECT_EQ(g.Columns(), before.columns);
    ASSERT_NE(d.Editor(), nullptr);
    d.Editor()->Get<forms::Button>("按钮1")->Press();
    EXPECT_EQ(g.RawText(3, 1), "ZZZ");
    EXPECT_EQ(g.RawText(4, 1), "");

    d.Editor()->Get<forms::Edit>("编辑框1")->SetText("YYY");
    {
      win::ModalScript yes;
      yes.Reply(uikit::MsgBoxYes);
      d.GridButton(way.button);
      ASSERT_EQ(yes.Asked().size(), 1u);
      EXPECT_EQ(yes.Asked().back().question.text, Question);
    }
    EXPECT_EQ(d.Editor(), nullptr);
    EXPECT_NE(g.Rows() * 100 + g.Columns(), before.rows * 100 + before.columns);
    for (int r = 0; r < g.Rows(); ++r)
      for (int c = 0; c < g.Columns(); ++c) EXPECT_NE(g.RawText(r, c), "YYY") << r << "," << c;

    openOn31();
    {
      win::ModalScript none;
      d.GridButton(way.button);
      EXPECT_TRUE(none.Asked().empty());
    }
    EXPECT_EQ(d.Editor(), nullptr);
  }
}

// A change of kind drops the table shown: over a table typed and not saved
// it asks, and 否 keeps the kind and the table; without typed work it asks
// nothing. The editor's close box asks the same.
TEST_F(DesignerFormulaOwnerTest, AChangeOfKindAndTheEditorsCloseAskBeforeTypedWorkGoes) {
  ReportDesignerWindow d(context);
  ClickReport(d, 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  g.SetCursor(1, 2);  // 科目计算
  d.OpenFormulaEditorAtCursor();
  FormulaEditorWindow& e = *d.Editor();
  forms::ComboBox& kind = *e.Get<forms::ComboBox>("报表属性框");
  grid::Grid& table = *e.Form().FindGrid("表2");
  kind.SetListIndex(3);  // nothing typed: no question
  kind.SetListIndex(1);
  EXPECT_TRUE(script.Asked().empty());

  e.InsertRowClicked();
  table.SetCellText(1, 0, "应收账款");
  script.Reply(uikit::MsgBoxNo);
  kind.SetListIndex(2);
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked().back().question.text, Question);
  EXPECT_EQ(kind.ListIndex(), 1);
  EXPECT_EQ(table.RawText(1, 0), "应收账款");

  script.Reply(uikit::MsgBoxNo);  // the editor's close box
  win::SendMessage(e.Handle(), win::WM_CLOSE, 0, 0);
  ASSERT_EQ(script.Asked().size(), 2u);
  ASSERT_EQ(d.Editor(), &e);
  EXPECT_EQ(table.RawText(1, 0), "应收账款");

  script.Reply(uikit::MsgBoxYes);
  kind.SetListIndex(2);
  EXPECT_EQ(kind.ListIndex(), 2);
  EXPECT_EQ(script.Asked().size(), 3u);
  script.Reply(uikit::MsgBoxYes);  // the kind changed is unsaved too
  win::SendMessage(e.Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_EQ(d.Editor(), nullptr);
  d.OpenFormulaEditorAtCursor();  // opens again on the cursor cell, as stored
  ASSERT_NE(d.Editor(), nullptr);
  EXPECT_EQ(d.Editor()->Get<forms::ComboBox>("报表属性框")->ListIndex(), 1);
  EXPECT_EQ(script.Unexpected(), 0u);
}

// 表格属性 shows the counts and sizes of the design it was filled from: a
// click on another report closes it, so its 确定 never writes one design's
// counts into another; opened again it shows the new design's.
TEST_F(DesignerFormulaOwnerTest, TablePropertiesGoWithTheDesignTheyWereFilledFrom) {
  ReportDesignerWindow d(context);
  ClickReport(d, 3);  // 利润表: four rows
  d.GridButton(5);
  TablePropertiesWindow& properties = d.TableProperties();
  forms::Edit& rows = *properties.Get<forms::Edit>("表格行数编辑框");
  ASSERT_TRUE(win::IsWindowVisible(properties.Handle()));
  EXPECT_EQ(rows.Text(), "4");  // under the title row
  ClickReport(d, 1);            // 资产负债表: two rows
  EXPECT_FALSE(win::IsWindowVisible(properties.Handle()));
  d.GridButton(5);
  EXPECT_EQ(rows.Text(), "2");
  EXPECT_EQ(d.Form().FindGrid("会计设置表")->Rows(), 3);
  EXPECT_TRUE(script.Asked().empty());
}

}  // namespace
}  // namespace yj::reports
