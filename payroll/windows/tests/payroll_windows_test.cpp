// The payroll windows on their main roads: opening on the current month,
// editing with live totals, the save with its voucher, row deletion only on
// 是, the auto-fill window, wage import and set design.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include "payroll/payroll_tables.h"
#include "payroll/payslip_report.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "payroll/windows/auto_fill_window.h"
#include "payroll/windows/employee_filter_window.h"
#include "payroll/windows/payroll_install.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/set_design_window.h"
#include "payroll/windows/statistics_window.h"
#include "payroll/windows/tests/payroll_window_fixture.h"
#include "payroll/windows/wage_import_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/ini/ini.h"
#include "platform/report/report_engine.h"
#include "platform/report_viewer/viewer.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/tests/win_test_support.h"
#include "platform/win/window.h"
#include "shell/books/save_recovery.h"
#include "shell/session/operator_tables.h"
#include "shell/tests/operator_rename_driving.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/grid_print.h"
#include "testing/bound_boxes.h"
#include "testing/damaged_records.h"
#include "testing/disk_failure.h"
#include "testing/gbk_print.h"
#include "uikit/skin_caption_button.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::payroll {
namespace {

class PayrollWindowTest : public PayrollWindowFixture {
 protected:
  // 工资管理 opened, not shown: these tests call its handlers.
  PayrollWindow& Open() { return PayrollWindowFixture::Open(false); }
  // The roster hmc.edb holding `employees` (number, name), all of 总部.
  void MakeRoster(const std::vector<std::pair<std::string, std::string>>& employees) {
    const std::string roster = m_context.personnelFolder + "\\hmc.edb";
    ASSERT_TRUE(store::CreateTable(roster,
                                   {{"档案编号", store::FieldType::Text, 20},
                                    {"姓名", store::FieldType::Text, 20},
                                    {"部门", store::FieldType::Text, 40}},
                                   Password()));
    store::Table t;
    ASSERT_TRUE(t.Open(roster, Password()));
    for (const auto& [number, name] : employees) ASSERT_TRUE(t.AddRecord({number, name, "总部"}));
    ASSERT_TRUE(t.Close());
  }
  static void Type(PayrollWindow& w, int row, int col, const char* value) {
    w.WageGrid().SetCursor(row, col);
    w.WageGrid().SetCellText(row, col, value);
    w.RefreshWageTotals();
  }
  // 3000 typed for 张伟's first item and saved (both questions answered).
  void SaveTypedWage(PayrollWindow& w) {
    Type(w, 2, 1, "3000");
    m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    w.SaveClicked();
    ASSERT_FALSE(w.HasUnsavedEdits());
  }
  std::vector<std::string> Asked() const { return AskedIn(m_script); }
  // A second stored set named 管理人员 (as an older file may hold): 王芳, 计件工资.
  void AddNamesake() {
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageSetPath(), Password()));
    ASSERT_TRUE(t.AddRecord({"管理人员", "王芳", "计件工资", "", "3", "管理费用", "工资"}));
    ASSERT_TRUE(t.Close());
  }
  win::ModalScript m_script;
};

TEST_F(PayrollWindowTest, AnItemCellRefusesWhatIsNoAmountAndSaysWhy) {
  PayrollWindow& w = Open();
  grid::Grid& g = w.WageGrid();
  const std::size_t before = Asked().size();
  bool cancel = false;
  m_script.Reply(uikit::MsgBoxOk);
  g.Events().beforeChange(2, 1, "4x00", cancel);
  EXPECT_TRUE(cancel);
  ASSERT_EQ(Asked().size(), before + 1);
  EXPECT_EQ(Asked().back(), g.CellText(1, 1) + "：只能是数字，最多两位小数");
  cancel = false;
  g.Events().beforeChange(2, 1, "12.50", cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(Asked().size(), before + 1);
}

// Totals above 10^12 show whole on the status line: each label is as wide
// as its text, and the next one starts after it.
TEST_F(PayrollWindowTest, StatusLineTotalsAboveATrillionShowWhole) {
  PayrollWindow& w = Open();
  const float laidOut = w.StatusRect(7).width;
  Type(w, 2, 1, "999999999999.99");
  Type(w, 3, 1, "999999999999.99");
  ASSERT_GE(w.StatusText(7).size(), 16u) << w.StatusText(7);
  EXPECT_GT(w.StatusRect(7).width, laidOut);
  for (int label = 2; label < 11; ++label)
    EXPECT_LE(w.StatusRect(label).left + w.StatusRect(label).width, w.StatusRect(label + 1).left + 0.5f) << label;
}

TEST_F(PayrollWindowTest, OpensOnTheMonthEditsAndSavesWithOneVoucher) {
  PayrollWindow& w = Open();
  grid::Grid& g = w.WageGrid();
  EXPECT_EQ(w.YearText(), m_year);
  EXPECT_EQ(w.SelectedMonth(), m_month);
  EXPECT_EQ(w.SelectedSetName(), "管理人员");
  ASSERT_EQ(g.Rows(), 5);
  EXPECT_EQ(w.StatusText(3), m_year + "年" + text::IntToText(m_month) + "月份工资表");
  Type(w, 2, 1, "0.1");
  Type(w, 2, 2, "0.2");
  Type(w, 3, 3, "0.05");
  EXPECT_EQ(g.CellText(2, 4), "0.30");
  EXPECT_EQ(g.CellText(4, 4), "0.25");
  EXPECT_EQ(w.StatusText(7), "0.30");
  EXPECT_EQ(w.StatusText(9), "0.05");
  EXPECT_EQ(w.StatusText(11), "0.25");

  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w.SaveClicked();
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w.SaveClicked();
  EXPECT_EQ(Asked(), (std::vector<std::string>{SaveQuestion("管理人员", m_year, m_month, m_context), "保持成功",
                                               SaveQuestion("管理人员", m_year, m_month, m_context), "保持成功"}));
  const auto lines = VoucherLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(text::MoneyEqual(lines[0].debit, 0.25));

  // Another month shows the set's empty table; coming back shows the saved one.
  w.SelectMonth(m_month == 1 ? 2 : 1);
  EXPECT_EQ(g.CellText(2, 1), "");
  w.SelectMonth(m_month);
  EXPECT_EQ(g.CellText(2, 4), "0.30");
}

// The operator logged in is renamed in the operators and permissions window
// while the payroll window, opened by its launcher, stays open: the wage
// voucher of the month saved next is made (制单) under his new name, never
// the name pswd.edb no longer holds.
TEST_F(PayrollWindowTest, TheWageVoucherSavedAfterTheOperatorLoggedInIsRenamedCarriesHisNewName) {
  shell::LoginContext login;
  shell::testing::LogInTheOneOperator(login, m_material, "管理员", m_context.books.operatorName);
  login.unitFolder = m_context.books.folder;
  InstallPayroll();
  shell::OpenPayrollWindow(login, {});
  PayrollWindow* w = OpenedPayrollWindow();
  ASSERT_NE(w, nullptr);

  shell::testing::RenameTheOperatorLoggedIn(login, "李会计");
  Type(*w, 2, 1, "100");
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w->SaveClicked();
  EXPECT_EQ(Asked().back(), "保持成功");
  const auto lines = VoucherLines();
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_EQ(line.maker, "李会计");
}

// The unit logged in is renamed in 设置核算单位 (from the operators and
// permissions window) while the payroll window stays open: its banner and
// the unit its save's question names are the unit as hsdw.edb names it now.
TEST_F(PayrollWindowTest, TheWindowLeftOpenNamesTheUnitLoggedInAsItIsRenamed) {
  shell::LoginContext login;
  shell::testing::LogInTheOneOperator(login, m_material, "管理员", m_context.books.operatorName);
  shell::testing::LogInToTheOneUnit(login, 1001, "砚霁示范公司");
  login.unitFolder = m_context.books.folder;
  InstallPayroll();
  shell::OpenPayrollWindow(login, {});
  PayrollWindow* w = OpenedPayrollWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->StatusText(1), "砚霁示范公司");

  shell::testing::RenameTheUnitLoggedIn(login, "砚霁示范公司X");
  EXPECT_EQ(w->StatusText(1), "砚霁示范公司X");
  EXPECT_EQ(w->Context().unitName, "砚霁示范公司X");
  Type(*w, 2, 1, "100");
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w->SaveClicked();
  ASSERT_FALSE(Asked().empty());
  EXPECT_NE(Asked().front().find("1001 砚霁示范公司X"), std::string::npos) << yj::testing::ShowGbk(Asked().front());
}

TEST_F(PayrollWindowTest, TheSaveChecksTheTimeFirstAndNamesTheUnitOfTheVoucher) {
  m_context.unitCode = "1002";
  m_context.unitName = "东方分公司";
  PayrollWindow& w = Open();
  Type(w, 2, 1, "100");
  struct Case {
    const char* year;
    const char* said;
  };
  // A year that cannot be saved is refused before the question is asked.
  for (const Case c : {Case{"abc", "请填写时间"}, Case{"", "请填写时间"}, Case{"20261", "请填写时间"}}) {
    SCOPED_TRACE(c.year);
    w.SetYearText(c.year);
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    w.SaveClicked();
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].question.text, c.said);
  }
  EXPECT_TRUE(VoucherLines().empty());

  w.SetYearText(m_year);
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w.SaveClicked();
  ASSERT_EQ(Asked().size(), 2u);
  EXPECT_NE(Asked()[0].find("工资凭证记入核算单位：1002 东方分公司"), std::string::npos) << Asked()[0];
  EXPECT_EQ(Asked()[0].rfind("将要保存帐套“管理人员”" + m_year + "年" + text::IntToText(m_month) + "月的工资，", 0),
            0u);
  EXPECT_EQ(Asked()[1], "保持成功");
}

TEST_F(PayrollWindowTest, TheBoxesSavedToFieldsTakeAtMostTheirWidth) {
  PayrollWindow& w = Open();
  yj::testing::ExpectBoxesTakeTheirFieldsWidth(w.Form(), {{"编辑框1", WageTableFields(), "年"}});
  SetDesignWindow design(w);
  yj::testing::ExpectBoxesTakeTheirFieldsWidth(
      design.Form(), {{"组合框1", WageSetFields(), "总账科目"}, {"组合框2", WageSetFields(), "明细科目"}});
}

// A set chosen while gzzt.edb does not read is said and shows nothing: the
// boxes keep the set shown before, never blank items a save would store.
TEST_F(PayrollWindowTest, ASetChosenWhileTheSetsDoNotReadLeavesTheBoxesAsTheyWere) {
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  design.ShowSet(0);
  const std::string account = design.Form().Get<forms::ComboBox>("组合框1")->Text();
  ASSERT_FALSE(account.empty());
  ASSERT_TRUE(fs::WriteFile(m_context.WageSetPath(), "not a table"));
  m_script.Reply(uikit::MsgBoxOk);
  design.ShowSet(0);
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_NE(Asked()[0].find("gzzt.edb"), std::string::npos) << Asked()[0];
  EXPECT_EQ(design.Form().Get<forms::ComboBox>("组合框1")->Text(), account);
}

// The lists the set design and the employee filter show say the damaged
// records they left out: the general accounts (zzkm.edb) and the
// department tree (rsbm.edb).
TEST_F(PayrollWindowTest, TheAccountsAndDepartmentsSayTheDamagedRecordsTheyLeftOut) {
  struct Table {
    std::string path;
    std::vector<store::FieldSpec> fields;
    std::vector<std::vector<store::Value>> records;
  };
  const Table tables[] = {
      {m_context.books.TablePath(shell::GeneralAccountTableName),
       {{"总账科目", store::FieldType::Text, 18},
        {"方向", store::FieldType::Text, 2},
        {"快捷方式", store::FieldType::Text, 20}},
       {{"应付工资", "假", "yf"}, {"管理费用", "真", "gl"}}},
      {m_context.personnelFolder + "\\rsbm.edb",
       shell::TreeNodeFields(),
       {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 0, 2}}},
  };
  for (const Table& t : tables) {
    ASSERT_TRUE(store::CreateTable(t.path, t.fields, Password()));
    store::Table table;
    ASSERT_TRUE(table.Open(t.path, Password()));
    for (const auto& record : t.records) ASSERT_TRUE(table.AddRecord(record));
    ASSERT_TRUE(table.Close());
    store::CloseAllTables();
    yj::testing::DamageRecordOnDisk(t.path, 2, true);
  }
  PayrollWindow& w = Open();
  for (int i = 0; i < 4; ++i) m_script.Reply(uikit::MsgBoxOk);
  {
    SetDesignWindow design(w);
    EXPECT_EQ(design.Form().Get<forms::ComboBox>("组合框1")->ItemCount(), 1);
  }
  EmployeeFilterWindow filter(m_context, {});
  const std::vector<std::string> asked = Asked();
  for (const char* said :
       {"zzkm.edb 有 1 行已损坏，未列出（请用数据修复）", "rsbm.edb 有 1 行已损坏，未列出（请用数据修复）"}) {
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const std::string& text) {
      return text.find(said) != std::string::npos;
    })) << said;
  }
}

// 职工筛选器's 添加 (the adder) adds the employees ticked in 所有名框, in
// the list's order: the highlighted row with no tick adds nothing and says
// so (it added the highlighted row and ignored the ticks, so a tick added
// nothing and said nothing).
TEST_F(PayrollWindowTest, TheAdderAddsTheTickedEmployeesAndSaysWhenNoneIsTicked) {
  MakeRoster({{"7", "赵六"}, {"8", "钱七"}, {"9", "孙八"}});
  ASSERT_FALSE(HasFatalFailure());
  PayrollWindow& w = Open();
  w.Form().Show();
  const std::vector<std::string> before = WageGridEmployees(w.WageGrid());
  EmployeeFilterWindow adder(w);
  adder.Form().Show();
  QApplication::setActiveWindow(win::WidgetOf(adder.Handle()));
  auto* list = qobject_cast<QListWidget*>(win::WidgetOf(adder.Form().Find("所有名框")->Handle()));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  QWidget* add = win::WidgetOf(adder.Form().Find("按钮1")->Handle());

  list->setFocus(Qt::OtherFocusReason);
  list->setCurrentRow(0);  // highlighted, not ticked
  const std::size_t asked = Asked().size();
  m_script.Reply(uikit::MsgBoxOk);
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(Asked().size(), asked + 1);
  EXPECT_EQ(Asked().back(), NoneTickedText);
  EXPECT_EQ(WageGridEmployees(w.WageGrid()), before);
  EXPECT_FALSE(w.HasUnsavedEdits());

  for (const int row : {2, 1}) {  // ticked by Space, 孙八 first
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
  }
  ASSERT_TRUE(!adder.Form().Get<forms::ListBox>("所有名框")->Checked(0));
  ASSERT_TRUE(adder.Form().Get<forms::ListBox>("所有名框")->Checked(1));
  list->setCurrentRow(0);
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(Asked().size(), asked + 1);  // nothing said
  std::vector<std::string> added = before;
  added.push_back("钱七");
  added.push_back("孙八");
  EXPECT_EQ(WageGridEmployees(w.WageGrid()), added);
  EXPECT_TRUE(w.HasUnsavedEdits());
  m_script.Reply(uikit::MsgBoxYes);  // the close drops the rows added
}

// 帐套设计's 编辑 chooser lists a set's employees by number: an employee
// whose number another chosen one holds is said by name, never dropped
// unsaid; one ticked again stays once, silently.
TEST_F(PayrollWindowTest, TheChooserSaysAnEmployeeWhoseNumberAnotherHolds) {
  MakeRoster({{"7", "赵六"}, {"7", "钱七"}, {"9", "孙八"}});
  ASSERT_FALSE(HasFatalFailure());
  EmployeeFilterWindow chooser(m_context, {{"孙八"}, {"9"}});
  auto& shown = *chooser.Form().Get<forms::ListBox>("所有名框");
  ASSERT_EQ(shown.ItemCount(), 3);
  for (int i = 0; i < 3; ++i) shown.SetChecked(i, true);
  const std::size_t asked = Asked().size();
  m_script.Reply(uikit::MsgBoxOk);
  QTest::mouseClick(win::WidgetOf(chooser.Form().Find("按钮2")->Handle()), Qt::LeftButton);
  ASSERT_EQ(Asked().size(), asked + 1);
  EXPECT_EQ(Asked().back(), "职工“钱七”的编号“7”与已选的职工“赵六”相同，不能选用；请先在花名册中改正编号");
  EXPECT_EQ(chooser.Chosen().names, (std::vector<std::string>{"孙八", "赵六"}));
  EXPECT_EQ(chooser.Chosen().numbers, (std::vector<std::string>{"9", "7"}));
}

TEST_F(PayrollWindowTest, DeletesARowOnlyOnYesAndRefusesAFillOutsideTheItems) {
  PayrollWindow& w = Open();
  grid::Grid& g = w.WageGrid();
  g.SetCursor(2, 0);
  m_script.Reply(uikit::MsgBoxNo);
  w.DeleteRowClicked();
  EXPECT_EQ(g.Rows(), 5);
  m_script.Reply(uikit::MsgBoxCancel);  // closed without a button
  w.DeleteRowClicked();
  EXPECT_EQ(g.Rows(), 5);
  m_script.Reply(uikit::MsgBoxYes);
  w.DeleteRowClicked();
  EXPECT_EQ(g.Rows(), 4);
  EXPECT_EQ(WageGridEmployees(g), std::vector<std::string>{"李娜"});
  g.SetCursor(2, 4);  // the 合计 column
  m_script.Reply(uikit::MsgBoxOk);
  w.AutoFillClicked();
  EXPECT_EQ(Asked().back(), "请将光标置于工资表对应列中");
}

// 自动填数 opens the auto-fill box owned by the payroll window, so a click on
// the grid leaves it in front; a second 自动填数 brings the open box back
// instead of opening another. The payslips window is the payroll window's
// too.
TEST_F(PayrollWindowTest, TheAutoFillBoxIsThePayrollWindowsOwnAndOpensOnce) {
  PayrollWindow& w = Open();
  w.Form().Show();
  const auto ownedShown = [&w] {
    std::vector<win::Hwnd> owned;
    for (const win::Hwnd window : win::GetTopLevelWindows())
      if (win::GetOwner(window) == w.Handle() && win::IsWindowVisible(window)) owned.push_back(window);
    return owned;
  };
  w.WageGrid().SetCursor(2, 2);
  w.AutoFillClicked();
  const std::vector<win::Hwnd> first = ownedShown();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_NE(AutoFillWindow::Current(), nullptr);
  EXPECT_EQ(AutoFillWindow::Current()->Handle(), first[0]);
  win::SetForegroundWindow(w.Handle());  // a click on the grid
  w.AutoFillClicked();
  EXPECT_EQ(ownedShown(), first);
  win::PumpMessages();
  EXPECT_EQ(win::GetActiveWindow(), first[0]);
  win::SendMessage(first[0], win::WM_CLOSE, 0, 0);
  w.PayslipsClicked();
  ASSERT_EQ(ownedShown().size(), 1u);
  win::SendMessage(ownedShown()[0], win::WM_CLOSE, 0, 0);
}

TEST_F(PayrollWindowTest, AutoFillMovesAlongTheItemsAndImportLoadsAnotherMonth) {
  PayrollWindow& w = Open();
  grid::Grid& g = w.WageGrid();
  g.SetCursor(2, 2);
  AutoFillWindow fill(w, 2);
  auto* item = fill.Form().Get<forms::Edit>("编辑框1");
  auto* mode = fill.Form().Get<forms::ComboBox>("组合框1");
  auto* amount = fill.Form().Get<forms::Edit>("金额编辑框");
  ASSERT_TRUE(item && mode && amount);
  EXPECT_EQ(item->Text(), "奖金");
  mode->SetListIndex(0);
  amount->SetText("0.1");
  fill.Fill();
  EXPECT_EQ(fill.Column(), 3);
  EXPECT_EQ(item->Text(), "个人所得税");
  EXPECT_TRUE(fill.IsOpen());
  mode->SetListIndex(1);
  amount->SetText("0.2");
  fill.Fill();
  EXPECT_FALSE(fill.IsOpen());  // the next column is 合计
  EXPECT_EQ(g.CellText(4, 4), "-0.20");
  EXPECT_EQ(w.StatusText(11), "-0.20");

  AddWageTable({"管理人员", "2020", "3", "7!0!0!7&7!0!0!7", "王芳&基本工资!奖金!个人所得税", "2", "7", "0"});
  WageImportWindow import(w);
  auto* year = import.Form().Get<forms::Edit>("年框");
  auto* month = import.Form().Get<forms::Edit>("月框");
  ASSERT_TRUE(year && month);
  year->SetText("2020");
  month->SetText("3");
  m_script.Reply(uikit::MsgBoxYes);  // the filled figures give way
  import.Import();
  EXPECT_EQ(WageGridEmployees(g), std::vector<std::string>{"王芳"});
  month->SetText("4");  // no table: said, and the grid stays
  m_script.Reply(uikit::MsgBoxOk);
  import.Import();
  EXPECT_EQ(Asked().back(), "2020年4月没有帐套 管理人员 的工资表，工资表没有改变");
  EXPECT_EQ(WageGridEmployees(g), std::vector<std::string>{"王芳"});
  // "03" is the month 3 by the box's rule, never a text looked up as typed.
  month->SetText("03");
  m_script.Reply(uikit::MsgBoxYes);
  import.Import();
  EXPECT_EQ(Asked().back(), uikit::DropEditsQuestion);
  EXPECT_EQ(WageGridEmployees(g), std::vector<std::string>{"王芳"});
}

// An amount typed into the auto-fill window and not filled in goes at its
// close only when the operator says so; the window's own close after the
// last item asks nothing.
TEST_F(PayrollWindowTest, TheAutoFillCloseAsksBeforeItDropsATypedAmount) {
  PayrollWindow& w = Open();
  w.WageGrid().SetCursor(2, 1);
  AutoFillWindow fill(w, 1);
  EXPECT_EQ(win::GetWindowText(fill.Handle()), "自动填列数据");  // the desktop names it, not the program
  fill.Form().Get<forms::Edit>("金额编辑框")->SetText("500");
  m_script.Reply(uikit::MsgBoxNo);
  fill.Form().Close();
  EXPECT_TRUE(fill.IsOpen());
  EXPECT_EQ(fill.Form().Get<forms::Edit>("金额编辑框")->Text(), "500");
  m_script.Reply(uikit::MsgBoxYes);
  fill.Form().Close();
  EXPECT_FALSE(fill.IsOpen());
  ASSERT_EQ(Asked().size(), 2u);
  EXPECT_EQ(Asked()[0], uikit::DropEditsQuestion);
}

// 工资导入 of a period that holds no wage table (or with an empty year or
// month) says so and leaves the grid, its figures and the period shown as
// they were: a 保存 afterwards stores what was typed, never an empty month.
TEST_F(PayrollWindowTest, AnImportOfAPeriodWithoutWagesSaysSoAndKeepsTheGrid) {
  PayrollWindow& w = Open();
  grid::Grid& g = w.WageGrid();
  Type(w, 2, 1, "1200");
  const std::string data = WageGridData(g), caption = w.StatusText(3);
  WageImportWindow import(w);
  struct Case {
    const char* year;
    const char* month;
    std::string said;
  };
  const Case cases[] = {
      {"2019", "12", "2019年12月没有帐套 管理人员 的工资表，工资表没有改变"},
      {"2019", "", "请填写导入年度和月份"},
      {"", "1", "请填写导入年度和月份"},
  };
  for (const Case& c : cases) {
    import.Form().Get<forms::Edit>("年框")->SetText(c.year);
    import.Form().Get<forms::Edit>("月框")->SetText(c.month);
    m_script.Reply(uikit::MsgBoxOk);
    import.Import();
    EXPECT_EQ(Asked().back(), c.said);
    EXPECT_EQ(WageGridData(g), data);
    EXPECT_EQ(w.StatusText(3), caption);
  }
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w.SaveClicked();
  const auto stored = ReadMonthWages(m_context, "管理人员", int(text::TextToNumber(m_year)), m_month);
  ASSERT_TRUE(stored.ok() && stored->has_value());
  EXPECT_EQ((*stored)->data, data);
}

// Typed wages are never dropped unasked. With a figure typed since the load,
// closing the window (as 锁定 does, through WM_CLOSE), loading another month
// or set or the same again, reading the set list again and importing a
// month ask the common question: 否 keeps the window, the figure and the set
// and month shown; 是 goes on. After a save nothing is asked.
TEST_F(PayrollWindowTest, TypedWagesAreDroppedOnlyOnYes) {
  ASSERT_TRUE(SaveWageSet(m_context, Set("销售人员")).ok);
  AddWageTable({"管理人员", "2020", "3", "7!0!0!7&7!0!0!7", "王芳&基本工资!奖金!个人所得税", "2", "7", "0"});
  PayrollWindow& w = Open();
  grid::Grid& g = w.WageGrid();
  const int otherMonth = m_month % 12 + 1;
  WageImportWindow import(w);
  import.Form().Get<forms::Edit>("年框")->SetText("2020");
  import.Form().Get<forms::Edit>("月框")->SetText("3");
  struct Case {
    const char* action;
    std::function<void()> run;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"another month", [&] { w.SelectMonth(otherMonth); }, [&] { return w.SelectedMonth() == otherMonth; }},
      {"another set", [&] { w.SelectSet(2); }, [&] { return w.SelectedSetName() == "销售人员"; }},
      {"the same set again", [&] { w.SelectSet(1); }, [&] { return g.CellText(2, 1).empty(); }},
      {"the set list read again", [&] { w.LoadWageAccountSets(); }, [&] { return w.SelectedSet() == 0; }},
      {"an import", [&] { import.Import(); }, [&] { return WageGridEmployees(g) == std::vector<std::string>{"王芳"}; }},
      {"close", [&] { win::SendMessage(w.Handle(), win::WM_CLOSE, 0, 0); },
       [&] { return OpenedPayrollWindow() == nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    if (w.HasUnsavedEdits()) m_script.Reply(uikit::MsgBoxYes);
    w.SelectSet(1);
    w.SelectMonth(m_month);
    ASSERT_FALSE(w.HasUnsavedEdits());
    Type(w, 2, 1, "1200");
    const std::size_t asked = Asked().size();
    m_script.Reply(uikit::MsgBoxNo);
    c.run();
    ASSERT_EQ(Asked().size(), asked + 1);
    EXPECT_EQ(Asked().back(), uikit::DropEditsQuestion);
    ASSERT_EQ(OpenedPayrollWindow(), &w);
    EXPECT_EQ(g.CellText(2, 1), "1200.00");
    EXPECT_EQ(w.SelectedSetName(), "管理人员");
    EXPECT_EQ(w.SelectedMonth(), m_month);
    EXPECT_FALSE(c.done());
    m_script.Reply(uikit::MsgBoxYes);
    c.run();
    win::PumpMessages();
    EXPECT_TRUE(c.done());
  }
}

TEST_F(PayrollWindowTest, AfterASaveClosingAsksNothing) {
  PayrollWindow& w = Open();
  Type(w, 2, 1, "1200");
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w.SaveClicked();
  EXPECT_FALSE(w.HasUnsavedEdits());
  const std::size_t asked = Asked().size();
  win::SendMessage(w.Handle(), win::WM_CLOSE, 0, 0);
  win::PumpMessages();
  EXPECT_EQ(OpenedPayrollWindow(), nullptr);
  EXPECT_EQ(Asked().size(), asked);
}

// The auto-fill window acts on the item it names in the table it was opened
// for. When the payroll window shows another table (another set, month, an
// imported month, the set list read again) it closes, after 是 to the
// question its typed amount asks, and fills nothing. (A year typed in the
// year box loads nothing: the fill goes to the table shown, see
// TheCommissionIsOfTheTableShownWhateverTheYearBoxHolds.)
TEST_F(PayrollWindowTest, AutoFillFillsOnlyTheItemItNamesInItsOwnTable) {
  WageAccountSet sales = Set("销售人员");
  sales.earnings = {"基本工资"};
  sales.deductions = {"社保", "个人所得税"};
  ASSERT_TRUE(SaveWageSet(m_context, sales).ok);
  AddWageTable({"管理人员", "2020", "3", "7!0!0!7&7!0!0!7", "王芳&基本工资!个人所得税!奖金", "1", "7", "0"});
  PayrollWindow& w = Open();
  grid::Grid& g = w.WageGrid();
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool asks;  // the typed amount is dropped after the question
  };
  const Case cases[] = {
      {"another set", [&] { w.SelectSet(2); }, true},
      {"another month", [&] { w.SelectMonth(m_month % 12 + 1); }, true},
      {"an imported month",
       [&] {
         WageImportWindow import(w);
         import.Form().Get<forms::Edit>("年框")->SetText("2020");
         import.Form().Get<forms::Edit>("月框")->SetText("3");
         import.Import();
       },
       true},
      {"the set list read again", [&] { w.LoadWageAccountSets(); }, true},
  };
  for (const Case& c : cases) {
    w.SetYearText(m_year);
    if (w.HasUnsavedEdits()) m_script.Reply(uikit::MsgBoxYes);  // the month imported before
    w.SelectSet(1);
    w.SelectMonth(m_month);
    g.SetCursor(2, 2);
    AutoFillWindow fill(w, 2);
    EXPECT_EQ(fill.Form().Get<forms::Edit>("编辑框1")->Text(), "奖金");
    fill.Form().Get<forms::ComboBox>("组合框1")->SetListIndex(0);
    fill.Form().Get<forms::Edit>("金额编辑框")->SetText("500");
    if (c.asks) m_script.Reply(uikit::MsgBoxYes);
    c.apply();
    m_script.Reply(uikit::MsgBoxOk);
    fill.Fill();
    EXPECT_FALSE(fill.IsOpen()) << c.change;
    for (int row = WageHeaderRows; row < g.Rows(); ++row)
      for (int col = 1; col < g.Columns(); ++col)
        EXPECT_EQ(g.CellText(row, col).find("500"), std::string::npos) << c.change << " " << row << "," << col;
  }
  EXPECT_NE(Asked().back().find("没有填列“奖金”"), std::string::npos) << Asked().back();
}

// The printout's time is the month the grid was loaded for, as its title
// says, not what the year box holds since.
TEST_F(PayrollWindowTest, ThePrintoutNamesTheMonthShownNotTheYearBox) {
  PayrollWindow& w = Open();
  w.SetYearText("2001");
  w.PrintClicked();
  ASSERT_NE(shell::LastGridPrintReport(), nullptr);
  std::vector<std::string> texts;
  for (const auto& band : shell::LastGridPrintReport()->reportHeaders)
    for (const auto& box : band.boxes) texts.push_back(box.text);
  const std::string shown = "时间：" + m_year + "年" + text::IntToText(m_month) + "月";
  EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
  EXPECT_EQ(w.StatusText(3), m_year + "年" + text::IntToText(m_month) + "月份工资表");
}

TEST_F(PayrollWindowTest, SetDesignRefusesBadNamesAndReloadsThePayrollWindowAfterASave) {
  PayrollWindow& w = Open();
  const int rows = w.WageGrid().Rows();
  {
    SetDesignWindow design(w);
    m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    EXPECT_FALSE(design.NewSet("管理人员"));
    EXPECT_FALSE(design.NewSet("甲&乙"));
    ASSERT_TRUE(design.NewSet("车间"));
    design.EntryBox(true).SetText("计件工资");
    design.AddItem(true);
    EXPECT_EQ(design.StatusText(3), "1");
    m_script.Reply(uikit::MsgBoxOk);
    design.SaveSet();
    EXPECT_EQ(Asked().back(), "保存完成");
    design.Form().Close();
    win::PumpMessages();
  }
  EXPECT_EQ(w.SetNames(), (std::vector<std::string>{"管理人员", "车间"}));
  // The set shown stays shown.
  EXPECT_EQ(w.ShownSetName(), "管理人员");
  EXPECT_EQ(w.WageGrid().Rows(), rows);
}

// A set deleted takes its accounts with it: the boxes are empty after the
// deletion, and a new set saved then stores no account of the set gone.
TEST_F(PayrollWindowTest, ANewSetTakesNoAccountOfASetDeletedBeforeIt) {
  {
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageSetPath(), Password()));
    ASSERT_TRUE(t.AddRecord({"车间", "王芳", "计件工资", "", "3", "应付职工薪酬", "工资"}));
    ASSERT_TRUE(t.Close());
  }
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  auto& account = *design.Form().Get<forms::ComboBox>("组合框1");
  auto& detail = *design.Form().Get<forms::ComboBox>("组合框2");
  design.ShowSet(1);
  ASSERT_EQ(account.Text(), "应付职工薪酬");
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxCancel);
  design.DeleteSet();
  EXPECT_EQ(account.Text(), "");
  EXPECT_EQ(detail.Text(), "");
  ASSERT_TRUE(design.NewSet("新组"));
  EXPECT_EQ(account.Text(), "");
  EXPECT_EQ(detail.Text(), "");
  design.EntryBox(true).SetText("计件工资");
  design.AddItem(true);
  m_script.Reply(uikit::MsgBoxOk);
  design.SaveSet();
  EXPECT_EQ(Asked().back(), "保存完成");
  for (const StoredWageSet& stored : ReadWageSets(m_context)->sets)
    if (stored.set.name == "新组") EXPECT_NE(stored.set.account, "应付职工薪酬");
}

// After 保存帐套 "保存完成" nothing is pending: the desktop's × closes 帐套设计
// unasked, and 工资管理 (which followed the save at once) keeps the wages
// typed in it, asking nothing. A set changed and not saved is asked about
// at the ×, and 否 keeps the window shown with its change; 是 lets it go.
TEST_F(PayrollWindowTest, SetDesignClosesUnaskedAfterASaveAndKeepsItsWorkOnNo) {
  PayrollWindow& w = Open();
  w.Form().Show();
  Type(w, 2, 1, "1200");
  ASSERT_TRUE(w.HasUnsavedEdits());
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "saved" : "not saved");
    SetDesignWindow design(w);
    design.Form().Show(w.Handle());
    win::PumpMessages();
    design.ShowSet(0);
    design.EntryBox(true).SetText(save ? "补贴" : "津贴");
    design.AddItem(true);
    win::ModalScript script;
    if (save) {
      script.Reply(uikit::MsgBoxOk);
      design.SaveSet();
      win::PumpMessages();
      ASSERT_EQ(AskedIn(script), std::vector<std::string>{"保存完成"});
    } else {
      script.Reply(uikit::MsgBoxNo);
      EXPECT_FALSE(win::WidgetOf(design.Handle())->close());
      win::PumpMessages();
      EXPECT_EQ(AskedIn(script), std::vector<std::string>{std::string(uikit::DropEditsQuestion)});
      ASSERT_TRUE(design.IsOpen());
      EXPECT_TRUE(win::IsWindowVisible(design.Handle()));
      EXPECT_EQ(design.Current().earnings.back(), "津贴");
      script.Reply(uikit::MsgBoxYes);
    }
    win::WidgetOf(design.Handle())->close();
    win::PumpMessages();
    EXPECT_FALSE(design.IsOpen());
    EXPECT_EQ(AskedIn(script).size(), save ? 1u : 2u);
    EXPECT_EQ(script.Remaining(), 0u);
  }
  EXPECT_EQ(ReadWageSets(m_context)->sets[0].set.earnings.back(), "补贴");
  EXPECT_TRUE(w.HasUnsavedEdits());
  EXPECT_EQ(w.WageGrid().CellText(2, 1), "1200.00");
}

// 帐套设计 保存帐套 and ×: 工资管理 keeps the set it showed, its stored month
// shown again, and 保存 acts on it. A set deleted there leaves no set shown,
// and 保存 names it.
TEST_F(PayrollWindowTest, SetDesignsSaveAndCloseKeepThePayrollWindowsSetOrNameItGone) {
  AddThisMonth("管理人员");
  PayrollWindow& w = Open();
  ASSERT_EQ(w.ShownSetName(), "管理人员");
  const int rows = w.WageGrid().Rows();
  const std::string wage = w.WageGrid().CellText(2, 1);
  ASSERT_FALSE(wage.empty());
  {
    SetDesignWindow design(w);
    design.Form().Show(w.Handle());
    win::PumpMessages();
    design.ShowSet(0);
    design.EntryBox(true).SetText("补贴");
    design.AddItem(true);
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    design.SaveSet();
    win::WidgetOf(design.Handle())->close();
    win::PumpMessages();
    ASSERT_EQ(AskedIn(script), std::vector<std::string>{"保存完成"});
  }
  EXPECT_EQ(w.ShownSetName(), "管理人员");
  EXPECT_EQ(w.SelectedSetName(), "管理人员");
  EXPECT_EQ(w.WageGrid().Rows(), rows);
  EXPECT_EQ(w.WageGrid().CellText(2, 1), wage);
  Type(w, 2, 1, "3000");
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w.SaveClicked();
  EXPECT_EQ(Asked().back(), "保持成功");
  {
    SetDesignWindow design(w);
    design.ShowSet(0);
    m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxCancel);
    design.DeleteSet();
    ASSERT_TRUE(ReadWageSets(m_context)->sets.empty());
  }
  EXPECT_EQ(w.ShownSetName(), "");
  m_script.Reply(uikit::MsgBoxOk);
  w.SaveClicked();
  EXPECT_EQ(Asked().back(), "帐套“管理人员”已不在帐套表中（已在帐套设计中删除或改名），请在帐套表中选择一个帐套");
}

// Items added or removed, employees and accounts chosen, and not saved, go
// only when the operator says so: at 新建帐套, at a click on another set and
// at the close. 否 keeps the set shown with its changes; nothing is stored.
TEST_F(PayrollWindowTest, ASetChangedAndNotSavedIsDroppedOnlyAfterTheQuestion) {
  PayrollWindow& w = Open();
  const std::vector<std::string> storedEarnings = ReadWageSets(m_context)->sets[0].set.earnings;
  SetDesignWindow design(w);
  forms::ListBox& sets = *design.Form().Get<forms::ListBox>("结构列表");
  design.ShowSet(0);
  design.EntryBox(true).SetText("补贴");
  design.AddItem(true);
  m_script.Reply(uikit::MsgBoxNo);
  EXPECT_FALSE(design.NewSet("车间"));
  EXPECT_EQ(sets.ItemCount(), 1);
  EXPECT_EQ(design.Current().earnings.back(), "补贴");
  m_script.Reply(uikit::MsgBoxYes);
  ASSERT_TRUE(design.NewSet("车间"));
  design.EntryBox(false).SetText("罚款");
  design.AddItem(false);
  m_script.Reply(uikit::MsgBoxNo);
  sets.SetListIndex(0);  // the click on 管理人员: 否
  EXPECT_EQ(sets.ListIndex(), 1);
  EXPECT_EQ(design.Current().name, "车间");
  EXPECT_EQ(design.Current().deductions, std::vector<std::string>{"罚款"});
  m_script.Reply(uikit::MsgBoxNo);
  design.Form().Close();
  EXPECT_TRUE(design.IsOpen());
  int asked = 0;
  for (const std::string& text : Asked()) asked += text == uikit::DropEditsQuestion ? 1 : 0;
  EXPECT_EQ(asked, 4);
  ASSERT_EQ(ReadWageSets(m_context)->sets.size(), 1u);
  EXPECT_EQ(ReadWageSets(m_context)->sets[0].set.earnings, storedEarnings);
}

// A set's design is written to gzzt.edb alone: each stored month keeps its
// own 表头 and 分割号, so an item removed, added or moved to the other side
// loses no stored amount, and the payroll window and the statistics still
// show the month under its own items.
TEST_F(PayrollWindowTest, RedesigningASetLeavesItsStoredMonthsAsTheyWere) {
  AddWageTable({"管理人员", "2026", "12", "100!20!5!115&200!0!7!193&300!20!12!308",
                "张伟!李娜&基本工资!奖金!个人所得税", "2", "320", "12"});
  const std::string stored = fs::ReadFile(m_context.WageTablePath()).value_or("");
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  design.ShowSet(0);
  design.Form().Get<forms::ListBox>("应发列表")->SetListIndex(1);
  design.RemoveItem(true);  // 奖金 ...
  design.Form().Get<forms::ListBox>("应扣列表")->SetListIndex(0);
  design.RemoveItem(false);  // ... 个人所得税 ...
  design.EntryBox(true).SetText("补贴");
  design.AddItem(true);
  design.EntryBox(false).SetText("奖金");
  design.AddItem(false);  // ... and 奖金 now a deduction
  m_script.Reply(uikit::MsgBoxOk);
  design.SaveSet();
  EXPECT_EQ(Asked().back(), "保存完成");
  EXPECT_EQ(ReadWageSets(m_context)->sets[0].set.deductions, std::vector<std::string>{"奖金"});
  EXPECT_EQ(fs::ReadFile(m_context.WageTablePath()).value_or(""), stored);

  w.SetYearText("2026");
  w.SelectMonth(12);
  const grid::Grid& g = w.WageGrid();
  ASSERT_EQ(g.Columns(), 5);
  EXPECT_EQ(g.CellText(1, 2), "奖金");
  EXPECT_EQ(w.StatusText(7), "320.00");
  EXPECT_EQ(w.StatusText(9), "12.00");

  const WageStatistics s = MonthWageStatistics(m_context, "管理人员", {2026, 12, 2026, 12});
  ASSERT_TRUE(s.ok()) << s.error();
  ASSERT_EQ(s->values.size(), 1u);
  const std::vector<double>& row = s->values[0];
  double earned = 0, deducted = 0;
  for (int j = 0; j < static_cast<int>(s->columns.size()); ++j) (j < s->earningCount ? earned : deducted) += row[j];
  EXPECT_TRUE(text::MoneyEqual(earned, 320)) << earned;
  EXPECT_TRUE(text::MoneyEqual(deducted, 12)) << deducted;
  EXPECT_TRUE(text::MoneyEqual(row.back(), 308));
  // December's 奖金 was an earning: it stays one, apart from the deduction
  // of that name the set now has.
  const auto bonus = std::find(s->columns.begin(), s->columns.end(), "奖金");
  ASSERT_LT(bonus - s->columns.begin(), s->earningCount);
  EXPECT_TRUE(text::MoneyEqual(row[bonus - s->columns.begin()], 20));
}

TEST_F(PayrollWindowTest, SetDesignDeletesExactlyTheSetShown) {
  // Two stored sets of one name (as a name cut by the table once left), each
  // with its own employees; the second is deleted, the first stays.
  WageAccountSet second = Set();
  second.employees = {"王芳"};
  second.numbers = {"3"};
  {
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageSetPath(), Password()));
    ASSERT_TRUE(t.AddRecord({second.name, "王芳", "基本工资", "", "3", "管理费用", "工资"}));
    ASSERT_TRUE(t.Close());
  }
  AddWageTable({"管理人员", "2026", "1", "", "&", "0", "0", "0"});
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  const forms::ListBox* list = design.Form().Get<forms::ListBox>("结构列表");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ItemCount(), 2);
  design.ShowSet(1);
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  design.DeleteSet();
  // Both questions; the second answered 确认 would take the wage tables of
  // both sets, so the deletion is refused and says why.
  ASSERT_EQ(Asked().size(), 3u);
  EXPECT_EQ(Asked()[1], "要同时删除本帐套的工资记录吗？");
  EXPECT_NE(Asked()[2].find("另有同名帐套"), std::string::npos) << Asked()[2];
  EXPECT_EQ(ReadWageSets(m_context)->sets.size(), 2u);
  EXPECT_EQ(list->ItemCount(), 2);

  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxCancel);
  design.DeleteSet();
  const std::vector<StoredWageSet> left = ReadWageSets(m_context)->sets;
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].set.employees, (std::vector<std::string>{"张伟", "李娜"}));
  EXPECT_EQ(list->ItemCount(), 1);
  EXPECT_EQ(w.SetNames(), std::vector<std::string>{"管理人员"});
  store::Table tables;
  ASSERT_TRUE(tables.Open(m_context.WageTablePath(), Password()));
  EXPECT_EQ(tables.RecordCount(), 1);  // the wage tables stay
}

// A disk failing from each file change of a deletion on, in turn, through
// the window: each deletion that fails names the disk and leaves the set
// (once the next start has recovered the folder); the first one kept, where
// the disk failed right past its commit point, is said as kept with the
// disk's failure, never passed over in silence.
TEST_F(PayrollWindowTest, SetDesignSaysADeletionTheDiskFailedAtItsCommitPoint) {
  AddWageTable({"管理人员", "2026", "1", "", "&", "0", "0", "0"});
  PayrollWindow& w = Open();
  std::unique_ptr<SetDesignWindow> design;
  yj::testing::FirstKeptRunCheck check;
  check.folder = m_program.Path();
  check.prepare = [&] {
    design = std::make_unique<SetDesignWindow>(w);
    design->ShowSet(0);
  };
  check.routine = [&] {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    design->DeleteSet();
    const forms::ListBox* list = design->Form().Get<forms::ListBox>("结构列表");
    // The last word said: the outcome after both questions, or why the
    // deletion was not run at all (the operator table did not read).
    return yj::testing::RoutineEnd{list != nullptr && list->ItemCount() == 0,
                                   script.Asked().empty() ? "" : script.Asked().back().question.text};
  };
  check.recover = [this] { EXPECT_TRUE(shell::RecoverInterruptedSaves({m_context.payrollFolder}).ok); };
  check.kept = [this] { return ReadWageSets(m_context)->sets.empty(); };
  check.success = "修改已保存";
  yj::testing::ExpectTheFirstKeptRunSaidAsKept(check);
}

// A set of the list shows the set of the record it was read from, so the
// items and employees shown are those of the set a deletion takes; a record
// that no longer holds it shows nothing and the list is read again.
TEST_F(PayrollWindowTest, SetDesignShowsEachNamesakeFromItsOwnRecord) {
  ASSERT_NO_FATAL_FAILURE(AddNamesake());
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  const forms::ListBox* list = design.Form().Get<forms::ListBox>("结构列表");
  ASSERT_EQ(list->ItemCount(), 2);
  design.ShowSet(1);
  EXPECT_EQ(design.Current().employees, std::vector<std::string>{"王芳"});
  EXPECT_EQ(design.Current().earnings, std::vector<std::string>{"计件工资"});
  design.ShowSet(0);
  EXPECT_EQ(design.Current().employees, (std::vector<std::string>{"张伟", "李娜"}));

  {
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageSetPath(), Password()));
    ASSERT_TRUE(t.GoTo(2) && t.MarkDeleted());
    ASSERT_TRUE(t.Close());
  }
  m_script.Reply(uikit::MsgBoxOk);
  design.ShowSet(1);
  EXPECT_NE(Asked().back().find("已不在帐套表中"), std::string::npos) << Asked().back();
  EXPECT_EQ(list->ItemCount(), 1);
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_TRUE(design.Current().employees.empty());
}

// The set design window driven by keys and clicks: a set of the list
// picked with the keyboard, an item typed and added, 保存帐套 pressed.
struct SetDesignDriver {
  SetDesignWindow& design;
  QWidget* Widget(const char* name) const { return win::WidgetOf(design.Form().Get<forms::Control>(name)->Handle()); }
  void Click(const char* button) const { QTest::mouseClick(Widget(button), Qt::LeftButton); }
  // The set list's item `index`, chosen with Home and Down.
  void PickSet(int index) const {
    QWidget* list = Widget("结构列表");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  }
  void AddEarning(const std::string& item) const {
    QWidget* box = Widget("应发框");
    box->setFocus();
    // Chinese comes as an input method's commit.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(text::GbkToUtf8(item).c_str()));
    QApplication::sendEvent(box, &commit);
    Click("添加发");
  }
};

// gzzt.edb's records as the table store reads them: 帐套, 姓名, 加方.
std::vector<std::vector<std::string>> StoredSetRecords(const std::string& path, const std::string& password) {
  std::vector<std::vector<std::string>> records;
  store::Table t;
  EXPECT_TRUE(t.Open(path, password));
  for (std::int64_t n = 1; n <= t.RecordCount(); ++n) {
    EXPECT_TRUE(t.GoTo(n));
    records.push_back({t.Text(set_field::Name), t.Text(set_field::Employees), t.Text(set_field::Earnings)});
  }
  EXPECT_TRUE(t.Close());
  return records;
}

// Two stored sets of one name (left by an older file): 保存帐套 on either
// writes the record it was read from, never its namesake.
TEST_F(PayrollWindowTest, SetDesignSavesEachNamesakeIntoTheRecordItShows) {
  ASSERT_NO_FATAL_FAILURE(AddNamesake());
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  design.Form().Show();
  const SetDesignDriver drive{design};
  drive.PickSet(1);
  ASSERT_EQ(design.Current().employees, std::vector<std::string>{"王芳"});
  drive.AddEarning("补贴");
  m_script.Reply(uikit::MsgBoxOk);
  drive.Click("按钮5");
  EXPECT_EQ(Asked().back(), "保存完成");
  EXPECT_EQ(StoredSetRecords(m_context.WageSetPath(), Password()),
            (std::vector<std::vector<std::string>>{{"管理人员", "张伟!李娜", "基本工资!奖金"},
                                                   {"管理人员", "王芳", "计件工资!补贴"}}));
  drive.PickSet(0);
  drive.AddEarning("津贴");
  m_script.Reply(uikit::MsgBoxOk);
  drive.Click("按钮5");
  EXPECT_EQ(Asked().back(), "保存完成");
  EXPECT_EQ(StoredSetRecords(m_context.WageSetPath(), Password()),
            (std::vector<std::vector<std::string>>{{"管理人员", "张伟!李娜", "基本工资!奖金!津贴"},
                                                   {"管理人员", "王芳", "计件工资!补贴"}}));
}

// A new set never takes the name of a stored one: 新建帐套 refuses a name
// of the list, naming it, and a name stored meanwhile (by another window)
// is refused at 保存帐套, the stored set left as it was and the typed items
// still shown.
TEST_F(PayrollWindowTest, SetDesignNeverSavesANewSetOverAStoredOneOfItsName) {
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  design.Form().Show();
  const SetDesignDriver drive{design};
  m_script.Reply(shell::testing::Input(" 管理人员")).Reply(uikit::MsgBoxOk);
  drive.Click("按钮8");
  EXPECT_EQ(Asked().back(), "帐套“管理人员”已经存在");
  EXPECT_EQ(design.Form().Get<forms::ListBox>("结构列表")->ItemCount(), 1);

  m_script.Reply(shell::testing::Input("车间"));
  drive.Click("按钮8");
  ASSERT_EQ(design.Current().name, "车间");
  drive.AddEarning("计件工资");
  {
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageSetPath(), Password()));
    ASSERT_TRUE(t.AddRecord({"车间", "王芳", "基本工资", "", "3", "管理费用", "工资"}));
    ASSERT_TRUE(t.Close());
  }
  const auto before = StoredSetRecords(m_context.WageSetPath(), Password());
  m_script.Reply(uikit::MsgBoxOk);
  drive.Click("按钮5");
  EXPECT_EQ(Asked().back(), "帐套表中已有帐套“车间”，没有保存。请用另一个名称新建帐套。");
  EXPECT_EQ(StoredSetRecords(m_context.WageSetPath(), Password()), before);
  EXPECT_EQ(design.Current().earnings, std::vector<std::string>{"计件工资"});
}

TEST_F(PayrollWindowTest, SetDesignShowsASavedSetAsStoredAndDeletesItWithBothQuestions) {
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  const forms::ListBox* list = design.Form().Get<forms::ListBox>("结构列表");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(design.NewSet("新帐套"));
  ASSERT_TRUE(design.NewSet("车间"));
  design.ShowSet(2);  // 车间: once saved it stands with the stored sets, 新帐套 after it
  m_script.Reply(uikit::MsgBoxOk);
  design.SaveSet();
  ASSERT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->Item(1), "车间");
  EXPECT_EQ(list->Item(2), "新帐套");
  EXPECT_EQ(list->ListIndex(), 1);
  auto texts = [](const win::ModalScript& script) {
    std::vector<std::string> asked;
    for (const auto& q : script.Asked()) asked.push_back(q.question.text);
    return asked;
  };
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    design.DeleteSet();
    EXPECT_EQ(texts(script),
              (std::vector<std::string>{"即将删除工资帐套“车间”，请确认操作", "要同时删除本帐套的工资记录吗？"}));
  }
  ASSERT_EQ(ReadWageSets(m_context)->sets.size(), 1u);
  EXPECT_EQ(list->ItemCount(), 2);
  EXPECT_EQ(list->Item(1), "新帐套");
  {
    // An unsaved name goes with the first question alone.
    win::ModalScript script;
    design.ShowSet(1);
    script.Reply(uikit::MsgBoxOk);
    design.DeleteSet();
    EXPECT_EQ(texts(script), std::vector<std::string>{"即将删除工资帐套“新帐套”，请确认操作"});
  }
  EXPECT_EQ(list->ItemCount(), 1);
}

// A wage table that does not open is said and leaves the grid empty: the
// window never shows it as a month with no wages, which a save would then
// store over the month kept in it.
TEST_F(PayrollWindowTest, AWageTableThatDoesNotOpenIsSaidAndShowsNoMonth) {
  PayrollWindow& w = Open();
  ASSERT_GT(w.WageGrid().Rows(), 2);
  ASSERT_TRUE(fs::WriteFile(m_context.WageTablePath(), "damaged"));
  m_script.Reply(uikit::MsgBoxOk);
  EXPECT_FALSE(w.LoadWageTable(m_year, text::IntToText(m_month)));
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_NE(Asked()[0].find(fs::ShownPath(m_context.WageTablePath())), std::string::npos) << Asked()[0];
  EXPECT_EQ(w.WageGrid().Rows(), 2);
  EXPECT_EQ(w.StatusText(5), "0");
}

// The caption's skin button picks one of the six pictures and keeps it
// under the window's own caption, not under the child windows' key.
TEST_F(PayrollWindowTest, TheSkinButtonKeepsItsPictureUnderTheWindowsCaption) {
  PayrollWindow& w = Open();
  const uikit::SkinCaptionButton* button = nullptr;
  for (const auto& b : w.Skin().CaptionButtons())
    if (b->ButtonType() == uikit::CaptionSkinButton) button = b.get();
  ASSERT_NE(button, nullptr);
  const uikit::RectF r = button->Rect();
  shell::testing::ClickAt(w.Handle(), int(r.left + r.width / 2), int(r.top + r.height / 2));
  std::set<std::string> pictures;
  for (int n = 1; n <= 6; ++n) pictures.insert(m_program / ("skin\\bk\\" + std::to_string(n) + ".jpg"));
  const std::string vedi = m_program / "vedi.ini";
  EXPECT_TRUE(pictures.contains(ini::ReadIniString(vedi, "皮肤", PayrollWindowCaption, "none")));
  EXPECT_EQ(ini::ReadIniString(vedi, "皮肤", "子窗", "none"), "none");
  EXPECT_TRUE(m_script.Asked().empty());
}

// The wheel keeps the year box within the year rule (1900..9999), as every
// period box: a year it would refuse at the save is never shown.
TEST_F(PayrollWindowTest, TheYearBoxStepsWithTheWheelWithinTheYearRule) {
  PayrollWindow& w = Open();
  forms::Edit* year = w.Form().Get<forms::Edit>("编辑框1");
  ASSERT_NE(year, nullptr);
  auto wheel = [&](int notches) {
    win::SendMessage(year->Handle(), win::WM_MOUSEWHEEL, win::MakeWParam(0, 120 * notches), 0);
  };
  w.SetYearText("9998");
  wheel(3);
  EXPECT_EQ(w.YearText(), "9999");
  wheel(-2);
  EXPECT_EQ(w.YearText(), "9997");
  w.SetYearText("abc");  // not a number: the first year the rule takes
  wheel(1);
  EXPECT_EQ(w.YearText(), "1900");
}

TEST_F(PayrollWindowTest, WageTablesStatisticsAndPayslipsPrintToPdf) {
  PayrollWindow& w = Open();
  Type(w, 2, 1, "3000");
  Type(w, 3, 1, "2800");
  Type(w, 3, 3, "45.5");
  auto pdf = [&](report::Report& r, const char* name) {
    const std::string path = m_program / name;
    const report::OutputResult out = report::ExportPdf(report::Generate(r), path);
    EXPECT_TRUE(out.ok) << out.error;
    EXPECT_GT(fs::ReadFile(path).value_or("").size(), 1000u) << name;
    return path;
  };
  // The month is saved first: a print over typed work prints what is stored.
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w.SaveClicked();
  w.PrintClicked();
  ASSERT_NE(shell::LastGridPrintReport(), nullptr);
  pdf(*shell::LastGridPrintReport(), "wages.pdf");

  // Namesakes get a slip each: the slips group by grid row.
  AddWageEmployee(w.WageGrid(), "张伟", w.EarningCount());
  auto slips = BuildPayslipReport(w.WageGrid(), w.StatusText(3), w.WageGrid().TotalWidth());
  const report::Document doc = report::Generate(*slips);
  pdf(*slips, "payslips.pdf");
  EXPECT_EQ(slips->GetRecordset()->RecordCount(), 4u);

  StatisticsWindow statistics(w);
  statistics.SetPeriod({std::stoi(m_year), 1, std::stoi(m_year), 12});
  statistics.Overall();
  EXPECT_EQ(statistics.ResultGrid().CellText(1, 0), "管理人员");
  statistics.Print();
  ASSERT_NE(shell::LastGridPrintReport(), nullptr);
  pdf(*shell::LastGridPrintReport(), "statistics.pdf");
}

// 工资统计 left open beside 工资管理, where a wage is saved after the
// statistic was shown: the window shows the figures the tables hold once the
// save is over, and its 打印 prints them, never those from before the save.
TEST_F(PayrollWindowTest, TheStatisticsPrintCarriesAWageSavedSinceInThePayrollWindow) {
  PayrollWindow& w = Open();
  const auto save = [&](const char* amount) {
    Type(w, 2, 1, amount);
    m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    w.SaveClicked();
    ASSERT_FALSE(w.HasUnsavedEdits());
  };
  save("3000");
  StatisticsWindow statistics(w);
  statistics.SetPeriod({std::stoi(m_year), 1, std::stoi(m_year), 12});
  const auto printed = [] {
    std::vector<std::string> texts;
    const auto report = shell::LastGridPrintReport();
    if (!report) return texts;
    const report::Document d = report::Generate(*report);
    for (int page = 0; page < static_cast<int>(d.pages.size()); ++page)
      for (const std::string& line : report::PageTexts(d, page)) texts.push_back(line);
    return texts;
  };
  struct Case {
    const char* what;
    std::function<void()> command;
    const char* before;  // the 应发 or 基本工资 shown, then printed
    const char* after;
  };
  const Case cases[] = {
      {"总体累计", [&] { statistics.Overall(); }, "3000.00", "4000.00"},
      {"单帐套累计",
       [&] {
         statistics.Form().Get<forms::ListBox>("帐套框")->SetListIndex(0);
         statistics.OneSet();
       },
       "4000.00", "5000.00"},
  };
  int amount = 4000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.command();
    const auto shows = [&](const char* figure) {
      const grid::Grid& g = statistics.ResultGrid();
      for (int r = 0; r < g.Rows(); ++r)
        for (int col = 0; col < g.Columns(); ++col)
          if (text::MoneyEqual(text::TextToNumber(g.CellText(r, col)), text::TextToNumber(figure))) return true;
      return false;
    };
    ASSERT_TRUE(shows(c.before));
    save(text::IntToText(amount).c_str());
    amount += 1000;
    // The screen follows the save once it is over, before any print.
    win::PumpMessages();
    EXPECT_TRUE(shows(c.after)) << "the statistic shown is from before the save";
    statistics.Print();
    const std::vector<std::string> texts = printed();
    const auto holds = [&](const char* figure) {
      for (const std::string& t : texts)
        if (t.find(figure) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(holds(c.after));
    EXPECT_FALSE(holds(c.before));
    EXPECT_TRUE(shows(c.after));
  }
  if (win::IsWindow(shell::LastGridPrintPreview())) win::DestroyWindow(shell::LastGridPrintPreview());
}

// 工资统计 left open while 帐套设计 makes and deletes sets: its 指定帐套
// list follows gzzt.edb once each change is over, the set chosen stays
// chosen while it is stored, and a chosen set deleted leaves the list with
// its statistic taken off the screen and out of the print.
TEST_F(PayrollWindowTest, TheStatisticsSetListFollowsSetsMadeAndDeletedInSetDesign) {
  PayrollWindow& w = Open();
  SaveTypedWage(w);
  StatisticsWindow statistics(w);
  statistics.SetPeriod({std::stoi(m_year), 1, std::stoi(m_year), 12});
  forms::ListBox& listed = *statistics.Form().Get<forms::ListBox>("帐套框");
  const auto items = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < listed.ItemCount(); ++i) names.push_back(listed.Item(i));
    return names;
  };
  const auto shows = [&](const char* figure) {
    const grid::Grid& g = statistics.ResultGrid();
    for (int r = 0; r < g.Rows(); ++r)
      for (int col = 0; col < g.Columns(); ++col)
        if (g.CellText(r, col) == figure) return true;
    return false;
  };
  listed.SetListIndex(0);
  statistics.OneSet();
  ASSERT_TRUE(shows("3000.00"));

  SetDesignWindow design(w);
  ASSERT_TRUE(design.NewSet("车间"));
  design.SaveSet();
  win::PumpMessages();
  EXPECT_EQ(items(), (std::vector<std::string>{"管理人员", "车间"}));
  EXPECT_EQ(listed.ListIndex(), 0);  // the choice stays
  EXPECT_TRUE(shows("3000.00"));

  // 车间 deleted: 管理人员 stays chosen, its figures shown.
  design.Form().Get<forms::ListBox>("结构列表")->SetListIndex(1);
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  design.DeleteSet();
  win::PumpMessages();
  EXPECT_EQ(items(), std::vector<std::string>{"管理人员"});
  EXPECT_EQ(listed.ListIndex(), 0);
  EXPECT_TRUE(shows("3000.00"));

  // The chosen set deleted, its wage records kept: gone from the list, and
  // its figures from the grid and the print.
  design.Form().Get<forms::ListBox>("结构列表")->SetListIndex(0);
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxCancel);
  design.DeleteSet();
  win::PumpMessages();
  EXPECT_TRUE(items().empty());
  EXPECT_EQ(listed.ListIndex(), -1);
  EXPECT_FALSE(shows("3000.00"));
  statistics.Print();
  if (const auto report = shell::LastGridPrintReport()) {
    const report::Document d = report::Generate(*report);
    for (int page = 0; page < static_cast<int>(d.pages.size()); ++page)
      for (const std::string& line : report::PageTexts(d, page)) {
        EXPECT_EQ(line.find("3000.00"), std::string::npos) << line;
        EXPECT_EQ(line.find("管理人员"), std::string::npos) << line;
      }
  }
  if (win::IsWindow(shell::LastGridPrintPreview())) win::DestroyWindow(shell::LastGridPrintPreview());
}

// 打印工资 prints every column heading whole: 个人所得税 over its narrow
// column as much as 姓名 and 合计. A heading longer than its cell on one
// line shrinks (wrapping first).
TEST_F(PayrollWindowTest, ThePrintedWageTableShowsEveryHeadingWhole) {
  PayrollWindow& w = Open();
  SaveTypedWage(w);
  w.PrintClicked();
  const auto report = shell::LastGridPrintReport();
  ASSERT_NE(report, nullptr);
  const report::Document d = report::Generate(*report);
  ASSERT_FALSE(d.pages.empty());
  std::set<std::string> headings;
  for (const report::LaidTitle& title : d.titles)
    for (const report::LaidItem& item : d.pages[static_cast<std::size_t>(title.page)].items) {
      if (item.kind != report::ItemKind::Text || item.text.empty()) continue;
      if (item.x < title.x - 1e-6 || item.x + item.w > title.x + title.w + 1e-6 || item.y < title.y - 1e-6 ||
          item.y + item.h > title.y + title.h + 1e-6)
        continue;
      headings.insert(item.text);
      // Each GBK character an em wide, the cell's padding on both sides.
      const double oneLineCm = static_cast<double>(item.text.size()) / 2 * item.font.sizePt / 72.0 * 2.54;
      EXPECT_TRUE(item.shrinkToFit || oneLineCm <= item.w - 0.1)
          << text::GbkToUtf8(item.text) << " is cut at " << item.w << " cm";
    }
  EXPECT_TRUE(headings.contains("个人所得税"));
  if (win::IsWindow(shell::LastGridPrintPreview())) win::DestroyWindow(shell::LastGridPrintPreview());
}

// Another client destroys a window's native window (xdotool windowclose).
using win::testing::DesktopDestroys;

// Without typed work 工资管理 counts as closed, the windows it owns with it,
// and opens again.
TEST_F(PayrollWindowTest, ThePayrollWindowOpensAgainAfterTheDesktopDestroyedIt) {
  PayrollWindow& w = Open();
  w.Form().Show();
  w.SetDesignClicked();
  const win::Hwnd destroyed = w.Handle();
  ASSERT_TRUE(win::IsWindow(destroyed));
  DesktopDestroys(destroyed);
  EXPECT_FALSE(win::IsWindow(destroyed));
  EXPECT_EQ(OpenedPayrollWindow(), nullptr);
  for (const win::Hwnd h : win::GetTopLevelWindows())
    EXPECT_NE(win::GetWindowText(h), "帐套设计") << "an owned window outlived 工资管理";
  OpenPayrollWindow(m_context);
  PayrollWindow* again = OpenedPayrollWindow();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->Handle(), destroyed);
  EXPECT_TRUE(win::IsWindowVisible(again->Handle()));
}

// With a wage typed and not saved, the destroyed 工资管理 is shown again
// and asks: 否 keeps it with the wage, 是 drops the wage and closes it.
TEST_F(PayrollWindowTest, TheDesktopDestroyingThePayrollWindowDropsTypedWagesOnlyOnYes) {
  PayrollWindow& w = Open();
  w.Form().Show();
  Type(w, 2, 1, "1200");
  const WId before = win::WidgetOf(w.Handle())->winId();
  m_script.Reply(uikit::MsgBoxNo);
  DesktopDestroys(w.Handle());
  ASSERT_EQ(Asked(), std::vector<std::string>{std::string(uikit::DropEditsQuestion)});
  ASSERT_EQ(OpenedPayrollWindow(), &w);
  EXPECT_TRUE(win::IsWindowVisible(w.Handle()));
  EXPECT_NE(win::WidgetOf(w.Handle())->winId(), before) << "shown again on the dead native window";
  EXPECT_EQ(w.WageGrid().CellText(2, 1), "1200.00");
  EXPECT_TRUE(w.HasUnsavedEdits());
  m_script.Reply(uikit::MsgBoxYes);
  DesktopDestroys(w.Handle());
  EXPECT_EQ(Asked().size(), 2u);
  EXPECT_EQ(OpenedPayrollWindow(), nullptr);
  EXPECT_EQ(m_script.Unexpected(), 0u);
}

}  // namespace
}  // namespace yj::payroll
