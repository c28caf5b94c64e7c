// The payroll window acts on the table it shows: real mouse presses on the
// set and month lists move their highlight only through the window's load
// path, 保存 / 打印工资 / 工资导入 take the set and month the grid was loaded
// for and the save question names them; the auto-fill box's typed amount is
// dropped only after the question.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "payroll/windows/auto_fill_window.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/tests/payroll_window_fixture.h"
#include "payroll/windows/wage_import_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/ini/ini.h"
#include "platform/report/report_engine.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "shell/books/sibling_tables.h"
#include "shell/windows/grid_print.h"
#include "testing/skin_controls.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::payroll {
namespace {

class PayrollShownTableTest : public PayrollWindowFixture {
 protected:
  void SetUp() override {
    PayrollWindowFixture::SetUp();
    ASSERT_TRUE(SaveWageSet(m_context, Set("销售人员")).ok);
    m_otherMonth = m_month % 12 + 1;
  }
  // A person's press on row `row` of the drawn list `list`.
  static void PressRow(PayrollWindow& w, const char* list, int row, Qt::MouseButton button) {
    const std::string failed = yj::testing::ClickSkinListRow(w.Handle(), list, row, button);
    ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
  }
  static void PressButton(PayrollWindow& w, const char* caption) {
    const std::string failed = yj::testing::PressSkinControl(w.Handle(), caption);
    ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
  }
  static void ExpectChoosersOnTheShownTable(const PayrollWindow& w) {
    for (const std::string& off : uikit::ChoosersOffTheShownRecord(w.Handle())) ADD_FAILURE() << text::GbkToUtf8(off);
  }
  // The stored data of (set, month of this year), "" when none is stored.
  std::string StoredData(const std::string& set, int month) const {
    const auto stored = ReadMonthWages(m_context, set, int(text::TextToNumber(m_year)), month);
    EXPECT_TRUE(stored) << text::GbkToUtf8(stored ? std::string() : stored.error());
    return stored && stored->has_value() ? (*stored)->data : std::string();
  }
  std::vector<std::string> Asked() const { return AskedIn(m_script); }
  int m_otherMonth = 2;
  win::ModalScript m_script;
};

// A right press on another set or month leaves the highlight on the table
// shown; 保存 then writes that table (管理人员, this month) and its question
// names it; 打印工资 heads the printout with it.
TEST_F(PayrollShownTableTest, ARightPressMovesNoListAndTheCommandsTakeTheTableShown) {
  struct Case {
    const char* list;
    int row;  // the row right-pressed: 销售人员, or the next month
  };
  for (const Case c : {Case{"帐套列表", 2}, Case{"月份列表", m_otherMonth}}) {
    SCOPED_TRACE(c.list);
    PayrollWindow& w = Open();
    const std::size_t before = Asked().size();
    ASSERT_EQ(w.ShownSetName(), "管理人员");
    w.WageGrid().SetCursor(2, 1);
    w.WageGrid().SetCellText(2, 1, "1200");
    w.RefreshWageTotals();
    PressRow(w, c.list, c.row, Qt::RightButton);
    EXPECT_EQ(w.SelectedSetName(), "管理人员");
    EXPECT_EQ(w.SelectedMonth(), m_month);
    ExpectChoosersOnTheShownTable(w);

    m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    PressButton(w, "保存");
    ASSERT_EQ(Asked().size(), before + 2);
    const std::string question = Asked()[before];
    EXPECT_EQ(question.rfind("将要保存帐套“管理人员”" + m_year + "年" + text::IntToText(m_month) + "月的工资", 0), 0u)
        << text::GbkToUtf8(question);
    EXPECT_NE(StoredData("管理人员", m_month).find("1200"), std::string::npos);
    EXPECT_EQ(StoredData("销售人员", m_month), "");
    EXPECT_EQ(StoredData("管理人员", m_otherMonth), "");

    PressButton(w, "打印工资");
    ASSERT_NE(shell::LastGridPrintReport(), nullptr);
    std::vector<std::string> texts;
    for (const auto& band : shell::LastGridPrintReport()->reportHeaders)
      for (const auto& box : band.boxes) texts.push_back(box.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "帐套：管理人员"), texts.end());
    ClosePayrollWindow();
    win::PumpMessages();
  }
}

// 工资导入 fills the grid with another month of the set shown.
TEST_F(PayrollShownTableTest, AnImportTakesTheSetShown) {
  AddWageTable({"管理人员", "2020", "3", "7!0!0!7&7!0!0!7", "王芳&基本工资!奖金!个人所得税", "2", "7", "0"});
  AddWageTable({"销售人员", "2020", "3", "9!0!0!9&9!0!0!9", "赵六&基本工资!奖金!个人所得税", "2", "9", "0"});
  PayrollWindow& w = Open();
  PressRow(w, "帐套列表", 2, Qt::RightButton);
  WageImportWindow import(w);
  import.Form().Get<forms::Edit>("年框")->SetText("2020");
  import.Form().Get<forms::Edit>("月框")->SetText("3");
  import.Import();
  EXPECT_EQ(WageGridEmployees(w.WageGrid()), std::vector<std::string>{"王芳"});
  ExpectChoosersOnTheShownTable(w);
}

// An amount typed in the auto-fill box is typed work of the table shown: a
// left click on another set or month asks first; 否 keeps the box, its
// amount, the table and both highlights; 是 loads the other table and the
// box goes.
TEST_F(PayrollShownTableTest, TheAutoFillAmountIsDroppedOnlyAfterTheQuestion) {
  struct Case {
    const char* list;
    std::function<bool(const PayrollWindow&)> loaded;
  };
  const Case cases[] = {
      {"帐套列表", [](const PayrollWindow& w) { return w.ShownSetName() == "销售人员"; }},
      {"月份列表", [this](const PayrollWindow& w) { return w.ShownMonth() == m_otherMonth; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    PayrollWindow& w = Open();
    w.WageGrid().SetCursor(2, 1);
    PressButton(w, "自动填数");
    AutoFillWindow* fill = AutoFillWindow::Current();
    ASSERT_NE(fill, nullptr);
    fill->Form().Get<forms::Edit>("金额编辑框")->SetText("500");
    const int row = std::string(c.list) == "帐套列表" ? 2 : m_otherMonth;
    const std::size_t asked = Asked().size();
    m_script.Reply(uikit::MsgBoxNo);
    PressRow(w, c.list, row, Qt::LeftButton);
    ASSERT_EQ(Asked().size(), asked + 1);
    EXPECT_EQ(Asked().back(), uikit::DropEditsQuestion);
    ASSERT_EQ(AutoFillWindow::Current(), fill);
    EXPECT_TRUE(fill->IsOpen());
    EXPECT_EQ(fill->Form().Get<forms::Edit>("金额编辑框")->Text(), "500");
    EXPECT_EQ(w.ShownSetName(), "管理人员");
    EXPECT_EQ(w.ShownMonth(), m_month);
    ExpectChoosersOnTheShownTable(w);

    m_script.Reply(uikit::MsgBoxYes);
    PressRow(w, c.list, row, Qt::LeftButton);
    win::PumpMessages();
    EXPECT_TRUE(c.loaded(w));
    EXPECT_TRUE(AutoFillWindow::Current() == nullptr || !AutoFillWindow::Current()->IsOpen());
    ExpectChoosersOnTheShownTable(w);
    ClosePayrollWindow();
    win::PumpMessages();
  }
}

// 计算提成 fills the commission of the table shown: with 2026年12月 shown
// and 2025 typed in the year box since (before 自动填数, or while its box
// is open), 奖金 takes the sales of 2026年11月, never 2025年11月's, and 保存
// stores it under the month its question names.
TEST_F(PayrollShownTableTest, TheCommissionIsOfTheTableShownWhateverTheYearBoxHolds) {
  ASSERT_TRUE(ini::WriteIniString(fs::JoinPath(m_context.commissionFolder, shell::CommissionSettingsName), "tcfa",
                                  "xzfa", "2"));  // each line's own commission
  struct Sale {
    const char* year;
    int month;
    double commission;
  };
  for (const Sale& sale : {Sale{"2025", 11, 250}, Sale{"2026", 11, 80}}) {
    const std::string path = SalesLinePath(m_context, sale.year);
    ASSERT_TRUE(store::CreateTable(path, shell::SalesLineFields(), Password()));
    store::Table t;
    ASSERT_TRUE(t.Open(path, Password()));
    const double day = text::DateSerial({std::atoi(sale.year), sale.month, 20});
    ASSERT_TRUE(t.AddRecord({"张伟", day, "", 1000.0, sale.commission}));
    ASSERT_TRUE(t.Close());
  }
  struct Case {
    const char* what;
    bool typedBeforeTheBoxOpened;
    const char* set;  // each case a set of its own, so each fills an empty 奖金
    int setRow;
  };
  const Case cases[] = {{"2025 typed, then 自动填数", true, "管理人员", 1},
                        {"自动填数, then 2025 typed", false, "销售人员", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PayrollWindow& w = Open();
    w.SetYearText("2026");
    PressRow(w, "月份列表", 12, Qt::LeftButton);
    PressRow(w, "帐套列表", c.setRow, Qt::LeftButton);
    ASSERT_EQ(w.ShownSetName(), c.set);
    ASSERT_EQ(w.ShownYear(), "2026");
    ASSERT_EQ(w.ShownMonth(), 12);
    if (c.typedBeforeTheBoxOpened) w.SetYearText("2025");
    w.WageGrid().SetCursor(2, 2);  // 张伟's 奖金
    PressButton(w, "自动填数");
    AutoFillWindow* fill = AutoFillWindow::Current();
    ASSERT_NE(fill, nullptr);
    if (!c.typedBeforeTheBoxOpened) w.SetYearText("2025");
    fill->Form().Get<forms::ComboBox>("组合框1")->SetListIndex(3);  // 计算提成
    m_script.Reply(uikit::MsgBoxOk);
    fill->Form().Get<forms::Button>("按钮1")->Press();
    win::PumpMessages();
    double bonus = 0;
    ASSERT_TRUE(text::ReadNumberText(w.WageGrid().CellText(2, 2), bonus)) << w.WageGrid().CellText(2, 2);
    EXPECT_TRUE(text::MoneyEqual(bonus, 80)) << w.WageGrid().CellText(2, 2);

    const std::size_t before = Asked().size();
    m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    PressButton(w, "保存");
    ASSERT_EQ(Asked().size(), before + 2);
    EXPECT_EQ(Asked()[before].rfind("将要保存帐套“" + std::string(c.set) + "”2026年12月的工资", 0), 0u)
        << text::GbkToUtf8(Asked()[before]);
    const auto stored = ReadMonthWages(m_context, c.set, 2026, 12);
    ASSERT_TRUE(stored && stored->has_value());
    EXPECT_EQ((*stored)->data.rfind("!80.00!!80.00&", 0), 0u) << (*stored)->data;  // 张伟: 奖金, 合计
    const auto other = ReadMonthWages(m_context, c.set, 2025, 12);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->has_value());
    ClosePayrollWindow();
    win::PumpMessages();
  }
}

}  // namespace
}  // namespace yj::payroll
