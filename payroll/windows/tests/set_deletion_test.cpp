// A set deleted in 帐套设计 while 工资管理 is open beside it, both driven by
// a person's keys and clicks: 工资管理 follows in the same change (the set
// leaves its list, a month of it shown goes and its commands refuse until a
// set is chosen), a typed month of the set is never dropped unasked (the
// deletion refuses, naming the set and the month), and the wage records
// kept on 取消 are not written. The tables are read back with the table
// store's plain reading.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payroll/payroll_tables.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/set_design_window.h"
#include "payroll/windows/statistics_window.h"
#include "payroll/windows/tests/payroll_window_fixture.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/grid_view.h"
#include "platform/report/report_engine.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "shell/windows/grid_print.h"
#include "testing/skin_controls.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"

namespace yj::payroll {
namespace {

class SetDeletionTest : public PayrollWindowFixture {
 protected:
  void SetUp() override {
    PayrollWindowFixture::SetUp();
    ASSERT_TRUE(SaveWageSet(m_context, Set("销售人员")).ok);
    // This month of each set, stored: the window opens on 管理人员's.
    for (const char* set : {"管理人员", "销售人员"}) AddThisMonth(set);
  }
  // A click on row `row` of 工资管理's set list, as a person makes it.
  static void ClickSet(PayrollWindow& w, int row) {
    const std::string failed = yj::testing::ClickSkinListRow(w.Handle(), "帐套列表", row, Qt::LeftButton);
    ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
  }
  static void Press(PayrollWindow& w, const char* caption) {
    const std::string failed = yj::testing::PressSkinControl(w.Handle(), caption);
    ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
  }
  // 基本工资 of the first employee typed over in 工资管理's grid.
  static void TypeWage(PayrollWindow& w, const char* digits) {
    grid::GridView* view = grid::GridViewOf(w.WageGrid());
    QApplication::setActiveWindow(view->window());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellBox(2, 1).center());
    // The first key opens the cell's editor, which takes the focus.
    const auto focused = [view] { return view->window()->focusWidget() ? view->window()->focusWidget() : view; };
    for (const char* p = digits; *p; ++p) QTest::keyClick(focused(), *p);
    QTest::keyClick(focused(), Qt::Key_Return);
  }
  // In 帐套设计: the set list's item `index` picked with Home and Down, then
  // 删除帐套 clicked.
  static void DeleteWithKeysAndClick(SetDesignWindow& design, int index) {
    QWidget* list = win::WidgetOf(design.Form().Get<forms::Control>("结构列表")->Handle());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::mouseClick(win::WidgetOf(design.Form().Get<forms::Control>("按钮6")->Handle()), Qt::LeftButton);
    win::PumpMessages();
  }
  // The sets of gzzt.edb and the (帐套, 月) of gzjl.edb, as the store reads them.
  std::vector<std::string> StoredSets() const { return Column(m_context.WageSetPath(), set_field::Name); }
  std::vector<std::string> StoredMonths() const {
    std::vector<std::string> months;
    store::Table t;
    EXPECT_TRUE(t.Open(m_context.WageTablePath(), Password()));
    EXPECT_TRUE(t.ScanLive([&](const store::RecordView& r) {
      months.push_back(r.Text(wage_field::Set) + " " + r.Text(wage_field::Year) + "-" + r.Text(wage_field::Month));
      return true;
    }));
    EXPECT_TRUE(t.Close());
    return months;
  }
};

// 工资管理 shows the set deleted, or another one; the wage records go too
// (确认) or stay (取消). The set leaves 工资管理's list in the same change;
// the month of the set deleted goes from the grid and the commands on it
// (保存, 工资导入, 自动填数, 打印工资条, 添加行) refuse until a set is chosen; another set's month stays shown and
// highlighted. Records kept on 取消 leave gzjl.edb as it was, byte for byte.
TEST_F(SetDeletionTest, ThePayrollWindowFollowsADeletionAndKeptWageRecordsAreNotWritten) {
  struct Case {
    const char* what;
    int shownRow;     // 工资管理's set list: 1 管理人员, 2 销售人员
    bool recordsToo;  // 确认 to "要同时删除本帐套的工资记录吗？"
  };
  const Case cases[] = {
      {"the set shown, its records kept", 1, false},
      {"the set shown, its records deleted", 1, true},
      {"another set shown, the records kept", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    PayrollWindow& w = Open();
    ClickSet(w, c.shownRow);
    const std::string shown = c.shownRow == 1 ? "管理人员" : "销售人员";
    ASSERT_EQ(w.ShownSetName(), shown);
    const std::string wageBytes = fs::ReadFile(m_context.WageTablePath()).value_or("");
    const std::string shownCell = w.WageGrid().CellText(2, 1);
    {
      SetDesignWindow design(w);
      design.Form().Show();
      win::ModalScript script;
      script.Reply(uikit::MsgBoxOk).Reply(c.recordsToo ? uikit::MsgBoxOk : uikit::MsgBoxCancel).Reply(uikit::MsgBoxOk);
      DeleteWithKeysAndClick(design, 0);  // 管理人员
      ASSERT_GE(AskedIn(script).size(), 2u);
      EXPECT_EQ(AskedIn(script)[0], "即将删除工资帐套“管理人员”，请确认操作");
    }
    EXPECT_EQ(StoredSets(), std::vector<std::string>{"销售人员"});
    if (c.recordsToo) {
      EXPECT_EQ(StoredMonths(), std::vector<std::string>{"销售人员 " + m_year + "-" + MonthText()});
    } else {
      EXPECT_TRUE(fs::ReadFile(m_context.WageTablePath()).value_or("") == wageBytes)
          << "gzjl.edb written though its records were kept";
    }
    // 工资管理, in the same change, before 帐套设计 closed.
    EXPECT_EQ(w.SetNames(), std::vector<std::string>{"销售人员"});
    for (const std::string& off : uikit::ChoosersOffTheShownRecord(w.Handle())) ADD_FAILURE() << text::GbkToUtf8(off);
    if (c.shownRow == 2) {
      EXPECT_EQ(w.ShownSetName(), "销售人员");
      EXPECT_EQ(w.SelectedSetName(), "销售人员");
      EXPECT_EQ(w.WageGrid().CellText(2, 1), shownCell);
      continue;
    }
    EXPECT_EQ(w.ShownSetName(), "");
    EXPECT_EQ(w.SelectedSet(), 0);
    EXPECT_EQ(w.WageGrid().Rows(), 2) << "the deleted set's month still shown";
    EXPECT_EQ(w.StatusText(7), text::MoneyText(0));
    const std::string stored = fs::ReadFile(m_context.WageTablePath()).value_or("");
    for (const char* command : {"保存", "工资导入", "自动填数", "打印工资条", "添加行"}) {
      SCOPED_TRACE(command);
      win::ModalScript script;
      script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
      Press(w, command);
      if (script.Asked().empty()) {
        ADD_FAILURE() << "a command on no set said nothing";
        continue;
      }
      // The set shown is named as gone, not as never chosen.
      EXPECT_EQ(AskedIn(script).front(),
                "帐套“管理人员”已不在帐套表中（已在帐套设计中删除或改名），请在帐套表中选择一个帐套");
      EXPECT_EQ(AskedIn(script).size(), 1u);
    }
    EXPECT_TRUE(fs::ReadFile(m_context.WageTablePath()).value_or("") == stored);
    // A set chosen again: its month shows and the commands act on it.
    ClickSet(w, 1);
    EXPECT_EQ(w.ShownSetName(), "销售人员");
    EXPECT_EQ(w.WageGrid().Rows(), 5);
  }
}

// Wages typed in 工资管理 and not saved: deleting their set refuses before
// it asks anything, names the set and the month, and writes nothing; the
// typed figure and the set stay shown. Typed wages of another set do not
// hold the deletion back, and stay as typed.
TEST_F(SetDeletionTest, ADeletionRefusesWhileThePayrollWindowHoldsTypedWagesOfTheSet) {
  struct Case {
    const char* what;
    int typedRow;  // 工资管理's set list row typed into: 1 管理人员, 2 销售人员
    bool refused;  // deleting 管理人员
  };
  const Case cases[] = {
      {"typed wages of the set deleted", 1, true},
      {"typed wages of another set", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    PayrollWindow& w = Open();
    ClickSet(w, c.typedRow);
    const std::string typedSet = c.typedRow == 1 ? "管理人员" : "销售人员";
    ASSERT_EQ(w.ShownSetName(), typedSet);
    TypeWage(w, "4321");
    ASSERT_EQ(w.WageGrid().CellText(2, 1), "4321.00");
    ASSERT_TRUE(w.HasUnsavedEdits());
    const std::string setBytes = fs::ReadFile(m_context.WageSetPath()).value_or("");
    const std::string wageBytes = fs::ReadFile(m_context.WageTablePath()).value_or("");
    {
      SetDesignWindow design(w);
      design.Form().Show();
      win::ModalScript script;
      script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxCancel).Reply(uikit::MsgBoxOk);
      DeleteWithKeysAndClick(design, 0);  // 管理人员
      ASSERT_FALSE(script.Asked().empty());
      if (c.refused) {
        EXPECT_EQ(AskedIn(script),
                  std::vector<std::string>{"工资管理中帐套“管理人员”" + m_year + "年" + MonthText() +
                                           "月的工资尚未保存，不能删除该帐套。请先在工资管理中保存或放弃这些修改。"});
        EXPECT_EQ(design.Form().Get<forms::ListBox>("结构列表")->ItemCount(), 2);
      }
    }
    EXPECT_EQ(StoredSets(),
              c.refused ? (std::vector<std::string>{"管理人员", "销售人员"}) : std::vector<std::string>{"销售人员"});
    if (c.refused) EXPECT_TRUE(fs::ReadFile(m_context.WageSetPath()).value_or("") == setBytes);
    EXPECT_TRUE(fs::ReadFile(m_context.WageTablePath()).value_or("") == wageBytes);
    // The typed figure stands, in the set it was typed in, still unsaved.
    EXPECT_EQ(w.ShownSetName(), typedSet);
    EXPECT_EQ(w.SelectedSetName(), typedSet);
    EXPECT_EQ(w.WageGrid().CellText(2, 1), "4321.00");
    EXPECT_TRUE(w.HasUnsavedEdits());
    EXPECT_EQ(w.SetNames(),
              c.refused ? (std::vector<std::string>{"管理人员", "销售人员"}) : std::vector<std::string>{"销售人员"});
    for (const std::string& off : uikit::ChoosersOffTheShownRecord(w.Handle())) ADD_FAILURE() << text::GbkToUtf8(off);
    // Saved there, the month holds the typed figure.
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    Press(w, "保存");
    EXPECT_EQ(AskedIn(script).back(), "保持成功");
    w.Form().Close();  // nothing left to ask
    win::PumpMessages();
    EXPECT_EQ(OpenedPayrollWindow(), nullptr);
  }
}

// A new set deleted before it was saved leaves no set shown: 保存帐套 then
// refuses, and the stored set the list held beside it keeps its items.
TEST_F(SetDeletionTest, DeletingANewSetLeavesNoSetShownForASaveToOverwrite) {
  PayrollWindow& w = Open();
  const std::string setBytes = fs::ReadFile(m_context.WageSetPath()).value_or("");
  SetDesignWindow design(w);
  design.Form().Show();
  win::ModalScript script;
  script.Reply(win::DialogAccepted, "新帐套");
  QTest::mouseClick(win::WidgetOf(design.Form().Get<forms::Control>("按钮8")->Handle()), Qt::LeftButton);
  win::PumpMessages();
  auto* sets = design.Form().Get<forms::ListBox>("结构列表");
  ASSERT_EQ(sets->ItemCount(), 3);
  ASSERT_EQ(sets->Item(sets->ListIndex()), "新帐套");
  script.Reply(uikit::MsgBoxOk);  // 即将删除工资帐套“新帐套”
  QTest::mouseClick(win::WidgetOf(design.Form().Get<forms::Control>("按钮6")->Handle()), Qt::LeftButton);
  win::PumpMessages();
  EXPECT_EQ(sets->ItemCount(), 2);
  EXPECT_EQ(sets->ListIndex(), -1);
  script.Reply(0);
  QTest::mouseClick(win::WidgetOf(design.Form().Get<forms::Control>("按钮5")->Handle()), Qt::LeftButton);
  win::PumpMessages();
  ASSERT_FALSE(script.Asked().empty());
  EXPECT_EQ(script.Asked().back().question.text, "未选择要保存的帐套名");
  EXPECT_TRUE(fs::ReadFile(m_context.WageSetPath()).value_or("") == setBytes);
  for (const std::string& off : uikit::ChoosersOffTheShownRecord(design.Handle()))
    ADD_FAILURE() << text::GbkToUtf8(off);
}

// 工资统计 left open beside 工资管理 while 帐套设计 deletes a set with its
// wage records (确认): the statistic shown is worked out again once the
// deletion is over, and its 打印 prints what gzjl.edb holds, never the
// deleted set's figures.
TEST_F(SetDeletionTest, TheStatisticsShownFollowADeletionOfTheSetsWageRecords) {
  PayrollWindow& w = Open();
  StatisticsWindow statistics(w);
  statistics.SetPeriod({std::stoi(m_year), 1, std::stoi(m_year), 12});
  statistics.Overall();
  const auto listsSet = [&](const std::string& set) {
    const grid::Grid& g = statistics.ResultGrid();
    for (int r = 0; r < g.Rows(); ++r)
      if (g.CellText(r, 0) == set) return true;
    return false;
  };
  ASSERT_TRUE(listsSet("管理人员"));
  ASSERT_TRUE(listsSet("销售人员"));
  {
    SetDesignWindow design(w);
    design.Form().Show();
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    DeleteWithKeysAndClick(design, 0);  // 管理人员
  }
  ASSERT_EQ(StoredMonths(), std::vector<std::string>{"销售人员 " + m_year + "-" + MonthText()});
  win::PumpMessages();
  EXPECT_FALSE(listsSet("管理人员")) << "the statistic shown is from before the deletion";
  EXPECT_TRUE(listsSet("销售人员"));
  statistics.Print();
  ASSERT_NE(shell::LastGridPrintReport(), nullptr);
  const report::Document d = report::Generate(*shell::LastGridPrintReport());
  bool keptSetPrinted = false;
  for (int page = 0; page < static_cast<int>(d.pages.size()); ++page)
    for (const std::string& line : report::PageTexts(d, page)) {
      EXPECT_EQ(line.find("管理人员"), std::string::npos) << "printed: " << text::GbkToUtf8(line);
      keptSetPrinted = keptSetPrinted || line.find("销售人员") != std::string::npos;
    }
  EXPECT_TRUE(keptSetPrinted);
}

}  // namespace
}  // namespace yj::payroll
