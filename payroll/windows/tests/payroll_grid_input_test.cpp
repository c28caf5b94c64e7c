// What a person does to the wage grid with the keyboard reaches every row it
// changes: a column pasted over several employees (Ctrl+V) and an undo
// (Ctrl+Z) of a cell of another row than the cursor's leave each changed
// row's 合计, the 累计 row and the status line worked out from its items,
// and 保存 stores and posts those figures. Every expectation is the test's
// own arithmetic over the items it typed.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payroll/payroll_tables.h"
#include "payroll/tests/payroll_fixture.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payslip_window.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/grid_view.h"
#include "platform/report/report_engine.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/windows/grid_print.h"
#include "testing/skin_controls.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::payroll {
namespace {

// 管理人员 of 2026年12月 as stored: three employees, 基本工资 and 奖金 earned,
// 个人所得税 deducted.
struct Employee {
  const char* name;
  double base, bonus, tax;
};
constexpr Employee Stored[] = {{"张伟", 3000, 800, 100}, {"李娜", 2800, 800, 110}, {"王芳", 2500, 600, 60}};

double Number(const std::string& text) {
  double value = 0;
  return text::ReadNumberText(text, value) ? value : 0.0;
}

class PayrollGridInputTest : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    WageAccountSet set = Set();
    set.employees = {"张伟", "李娜", "王芳"};
    set.numbers = {"1", "2", "3"};
    ASSERT_TRUE(SaveWageSet(m_context, set).ok);
    std::string data;
    for (const Employee& e : Stored)
      data += text::IntToText(int(e.base)) + "!" + text::IntToText(int(e.bonus)) + "!" + text::IntToText(int(e.tax)) +
              "!" + text::IntToText(int(e.base + e.bonus - e.tax)) + "&";
    data += "8300!2200!270!10230";
    AddWageTable({"管理人员", "2026", "12", data, "张伟!李娜!王芳&基本工资!奖金!个人所得税", "2", "10500", "270"});
  }
  void TearDown() override {
    ClosePayrollWindow();
    win::PumpMessages();
  }
  // The payroll window showing 管理人员 2026年12月, loaded by a click on 12.
  PayrollWindow& OpenOnDecember() {
    OpenPayrollWindow(m_context);
    PayrollWindow* w = OpenedPayrollWindow();
    EXPECT_NE(w, nullptr);
    w->Form().Show();
    QApplication::setActiveWindow(grid::GridWidget(w->WageGrid())->window());
    w->SetYearText("2026");
    const std::string failed = yj::testing::ClickSkinListRow(w->Handle(), "月份列表", 12, Qt::LeftButton);
    EXPECT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
    EXPECT_EQ(w->ShownMonth(), 12);
    EXPECT_EQ(w->ShownYear(), "2026");
    return *w;
  }
  static void ClickCell(PayrollWindow& w, int row, int col) {
    grid::GridView* view = grid::GridViewOf(w.WageGrid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellBox(row, col).center());
  }
  // What has the focus in the payroll window: the grid, or its cell editor.
  static QWidget* Focused(PayrollWindow& w) {
    QWidget* grid = grid::GridWidget(w.WageGrid());
    QWidget* focused = grid->window()->focusWidget();
    return focused ? focused : grid;
  }
  static void Key(PayrollWindow& w, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(Focused(w), key, mods);
  }
  static void Type(PayrollWindow& w, const char* ascii) {
    for (const char* p = ascii; *p; ++p) QTest::keyClick(Focused(w), *p);
  }
  // The stored record of 2026年12月: 数据, 应发, 应扣.
  std::vector<std::string> StoredMonth() const {
    store::Table t;
    EXPECT_TRUE(t.Open(m_context.WageTablePath(), Password()));
    std::vector<std::string> found;
    EXPECT_TRUE(t.ScanLive([&](const store::RecordView& r) {
      using namespace wage_field;
      if (r.Text(wage_field::Set) == "管理人员" && r.Text(Year) == "2026" && r.Text(Month) == "12")
        found = {r.Text(Data), r.Text(Earned), r.Text(Deducted)};
      return true;
    }));
    EXPECT_TRUE(t.Close());
    return found;
  }
  win::ModalScript m_script;
};

// Each case changes 基本工资 through the keyboard; `base` is what each
// employee's 基本工资 holds after it. The undo saves the month as stored, so
// the paste starts from it too.
TEST_F(PayrollGridInputTest, APasteOrAnUndoOverOtherRowsLeavesEveryFigureWorkedOutAndSavesThem) {
  struct Case {
    const char* what;
    std::function<void(PayrollWindow&)> keys;
    double base[3];
  };
  const Case cases[] = {
      {"李娜's cell typed, then undone from 王芳's row",
       [](PayrollWindow& w) {
         ClickCell(w, 3, 1);
         Type(w, "5000");
         Key(w, Qt::Key_Return);
         ASSERT_TRUE(text::MoneyEqual(Number(w.WageGrid().CellText(3, 1)), 5000));
         ClickCell(w, 4, 2);
         Key(w, Qt::Key_Z, Qt::ControlModifier);
       },
       {3000, 2800, 2500}},
      {"a column pasted from 张伟 down",
       [](PayrollWindow& w) {
         ASSERT_TRUE(win::SetClipboardText("4000\r\n4000\r\n4000"));
         ClickCell(w, 2, 1);
         Key(w, Qt::Key_V, Qt::ControlModifier);
       },
       {4000, 4000, 4000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PayrollWindow& w = OpenOnDecember();
    grid::Grid& g = w.WageGrid();
    c.keys(w);
    ASSERT_FALSE(HasFatalFailure());

    // The test's own arithmetic: 合计 = 基本工资 + 奖金 − 个人所得税.
    double earned = 0, deducted = 0, net = 0;
    std::vector<double> nets;
    for (int i = 0; i < 3; ++i) {
      const Employee& e = Stored[i];
      nets.push_back(c.base[i] + e.bonus - e.tax);
      earned += c.base[i] + e.bonus;
      deducted += e.tax;
      net += nets.back();
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(text::MoneyEqual(Number(g.CellText(i + 2, 1)), c.base[i])) << Stored[i].name;
      EXPECT_TRUE(text::MoneyEqual(Number(g.CellText(i + 2, 4)), nets[i]))
          << Stored[i].name << " 合计 " << g.CellText(i + 2, 4);
    }
    EXPECT_TRUE(text::MoneyEqual(Number(g.CellText(5, 4)), net)) << g.CellText(5, 4);
    EXPECT_EQ(w.StatusText(7), text::MoneyText(earned));
    EXPECT_EQ(w.StatusText(11), text::MoneyText(net));

    m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    const std::string failed = yj::testing::PressSkinControl(w.Handle(), "保存");
    ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
    ASSERT_EQ(m_script.Asked().back().question.text, "保持成功");

    // gzjl.edb: every employee's cells and 合计, the 累计 row, 应发 and 应扣.
    const std::vector<std::string> month = StoredMonth();
    ASSERT_EQ(month.size(), 3u);
    const std::vector<std::string> rows = text::SplitText(month[0], "&");
    ASSERT_EQ(rows.size(), 4u) << month[0];
    for (int i = 0; i <= 3; ++i) {
      const std::vector<std::string> cells = text::SplitText(rows[std::size_t(i)], "!");
      ASSERT_EQ(cells.size(), 4u) << rows[std::size_t(i)];
      const double base = i < 3 ? c.base[i] : c.base[0] + c.base[1] + c.base[2];
      const double total = i < 3 ? nets[std::size_t(i)] : net;
      EXPECT_TRUE(text::MoneyEqual(Number(cells[0]), base)) << rows[std::size_t(i)];
      EXPECT_TRUE(text::MoneyEqual(Number(cells[3]), total)) << rows[std::size_t(i)];
    }
    EXPECT_TRUE(text::MoneyEqual(Number(month[1]), earned)) << month[1];
    EXPECT_TRUE(text::MoneyEqual(Number(month[2]), deducted)) << month[2];

    // pz.edb: the wage voucher of 2026年12月 for the net pay.
    const auto lines = VoucherLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
      EXPECT_TRUE(text::SameNumber(line.year, 2026) && text::SameNumber(line.month, 12));
      EXPECT_TRUE(text::MoneyEqual(line.debit + line.credit, net)) << line.account << " " << line.debit;
    }
    ClosePayrollWindow();
    win::PumpMessages();
  }
}

// Wages typed and not saved are never printed under the stored month's
// name (打印工资 printed 张伟's 9999.00 and 累计 17484.00 headed "管理人员
// 2026年12月" while gzjl.edb held 3000 and 10485): 打印工资 and 打印工资条
// ask, naming the month stored; 否 prints nothing and keeps the typing, 是
// prints the month as stored. Over a month none is stored for they print
// nothing, saying so.
TEST_F(PayrollGridInputTest, APrintOverTypedWagesAsksAndPrintsTheMonthStored) {
  PayrollWindow& w = OpenOnDecember();
  ClickCell(w, 2, 1);
  Type(w, "9999");
  Key(w, Qt::Key_Return);
  ASSERT_TRUE(text::MoneyEqual(Number(w.WageGrid().CellText(2, 1)), 9999));
  ASSERT_TRUE(w.HasUnsavedEdits());
  // The texts of what the command printed last: the grid print, or the
  // payslip window's viewer.
  const auto printed = [&w](const char* command) -> std::shared_ptr<const report::Document> {
    if (std::string(command) == "打印工资") {
      const auto report = shell::LastGridPrintReport();
      return report ? std::make_shared<report::Document>(report::Generate(*report)) : nullptr;
    }
    std::shared_ptr<const report::Document> shown;
    for (const win::Hwnd h : win::GetTopLevelWindows())
      if (win::GetOwner(h) == w.Handle() && win::IsWindowVisible(h))
        if (report::ReportViewer* viewer = report::FindReportViewer(h, PayslipViewerName))
          shown = viewer->ShownDocument();
    return shown;
  };
  const auto closeOwned = [&w] {
    for (const win::Hwnd h : win::GetTopLevelWindows())
      if (win::GetOwner(h) == w.Handle()) win::SendMessage(h, win::WM_CLOSE, 0, 0);
    win::PumpMessages();
  };
  const std::string question = uikit::PrintStoredQuestion("帐套“管理人员”2026年12月");
  for (const char* command : {"打印工资", "打印工资条"}) {
    for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxYes}) {
      SCOPED_TRACE(std::string(command) + (answer == uikit::MsgBoxYes ? " yes" : " no"));
      closeOwned();
      const auto before = printed(command);
      win::ModalScript ask;
      ask.Reply(answer);
      const std::string failed = yj::testing::PressSkinControl(w.Handle(), command);
      ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
      ASSERT_EQ(ask.Asked().size(), 1u);
      EXPECT_EQ(ask.Asked()[0].question.text, question);
      const auto after = printed(command);
      if (answer == uikit::MsgBoxNo) {
        EXPECT_EQ(after, before);
        continue;
      }
      ASSERT_NE(after, nullptr);
      ASSERT_NE(after, before);
      std::string all;
      for (const report::LaidPage& page : after->pages)
        for (const report::LaidItem& item : page.items) all += item.text + "\n";
      EXPECT_EQ(all.find("9999"), std::string::npos);
      EXPECT_NE(all.find("3000.00"), std::string::npos);
    }
  }
  EXPECT_TRUE(text::MoneyEqual(Number(w.WageGrid().CellText(2, 1)), 9999));  // the typing stays
  EXPECT_TRUE(w.HasUnsavedEdits());
  EXPECT_EQ(StoredMonth()[0].substr(0, 4), "3000");
  closeOwned();
  // A month with no table stored has nothing stored to print: said, before
  // any question, and nothing prints (not the set's empty table under the
  // month's name after 是).
  {
    win::ModalScript drop;
    drop.Reply(uikit::MsgBoxYes);
    const std::string failed = yj::testing::ClickSkinListRow(w.Handle(), "月份列表", 11, Qt::LeftButton);
    ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
  }
  ASSERT_EQ(w.ShownMonth(), 11);
  ClickCell(w, 2, 1);
  Type(w, "4321");
  Key(w, Qt::Key_Return);
  ASSERT_TRUE(w.HasUnsavedEdits());
  // What the command printed last, kept by the print (the grid print) or
  // the payslip window's viewer.
  const auto lastPrinted = [&](const char* command) -> const void* {
    if (std::string(command) == "打印工资") return shell::LastGridPrintReport().get();
    return printed(command).get();
  };
  for (const char* command : {"打印工资", "打印工资条"}) {
    SCOPED_TRACE(command);
    closeOwned();
    const void* before = lastPrinted(command);
    win::ModalScript ask;
    ask.Reply(uikit::MsgBoxYes).Reply(uikit::MsgBoxYes);
    const std::string failed = yj::testing::PressSkinControl(w.Handle(), command);
    ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
    ASSERT_EQ(ask.Asked().size(), 1u);
    EXPECT_EQ(ask.Asked()[0].question.text, NothingStoredToPrintText("管理人员", "2026", 11));
    EXPECT_EQ(lastPrinted(command), before);
  }
  EXPECT_TRUE(text::MoneyEqual(Number(w.WageGrid().CellText(2, 1)), 4321));  // the typing stays
  EXPECT_TRUE(w.HasUnsavedEdits());
  closeOwned();
}

}  // namespace
}  // namespace yj::payroll
