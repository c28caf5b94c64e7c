// The year box of 工资管理 keys the month it loads, titles and saves through
// its rule, with real key events and clicks: a text the rule refuses
// ("2026.", "２０２６", "+2026") loads and saves nothing and names the box; a
// text it reads as another ("02026", " 2026") loads the month of its one
// form; gzjl.edb never holds two records of one set, year and month, and a
// record an earlier save keyed by the box's text as typed is still the
// month of its year. 工资导入 reads its boxes the same way.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payroll/payroll_tables.h"
#include "payroll/tests/payroll_fixture.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/wage_import_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/grid_view.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "testing/action_sequence.h"
#include "testing/gbk_print.h"
#include "testing/skin_controls.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::payroll {
namespace {

using yj::testing::ShowGbk;

constexpr const char* YearRefused = "年度：必须是 1900 到 9999 之间的整数";

// A wage month as gzjl.edb holds it: its 年 and 月 texts, 张伟's 基本工资.
struct StoredMonth {
  std::string set, year, month;
  double basePay = 0;
};

class PayrollYearKeyTest : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
  }
  void TearDown() override {
    ClosePayrollWindow();
    win::PumpMessages();
  }
  PayrollWindow& W() { return *OpenedPayrollWindow(); }
  grid::Grid& G() { return W().WageGrid(); }
  void Open() {
    OpenPayrollWindow(m_context);
    ASSERT_NE(OpenedPayrollWindow(), nullptr);
    W().Form().Show();
    QApplication::setActiveWindow(grid::GridWidget(G())->window());
  }
  QWidget* YearBox() { return win::WidgetOf(W().Form().Get<forms::Edit>("编辑框1")->Handle()); }
  // The year box retyped: all selected, the keys, Tab.
  void TypeYear(const std::string& ascii) {
    QWidget* box = YearBox();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::fromLatin1(ascii.c_str()));
    QTest::keyClick(box, Qt::Key_Tab);
  }
  // End, then keys added to what the box holds, then Tab.
  void AppendToYear(const std::string& ascii) {
    QWidget* box = YearBox();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QString::fromLatin1(ascii.c_str()));
    QTest::keyClick(box, Qt::Key_Tab);
  }
  // A click on a row of 月份列表 or 帐套列表; what it said, in order.
  std::vector<std::string> ClickRow(const char* list, int row, std::initializer_list<int> replies = {}) {
    win::ModalScript script;
    for (int reply : replies) script.Reply(reply);
    const std::string failed = yj::testing::ClickSkinListRow(W().Handle(), list, row, Qt::LeftButton);
    EXPECT_TRUE(failed.empty()) << ShowGbk(failed);
    win::PumpMessages();
    return yj::testing::AskedTexts(script);
  }
  std::vector<std::string> Press(const char* caption, std::initializer_list<int> replies = {}) {
    win::ModalScript script;
    for (int reply : replies) script.Reply(reply);
    const std::string failed = yj::testing::PressSkinControl(W().Handle(), caption);
    EXPECT_TRUE(failed.empty()) << ShowGbk(failed);
    win::PumpMessages();
    return yj::testing::AskedTexts(script);
  }
  // 张伟's 基本工资 typed with the keyboard.
  void TypeBasePay(const std::string& amount) {
    QApplication::setActiveWindow(grid::GridWidget(G())->window());
    grid::GridView* view = grid::GridViewOf(G());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellBox(2, 1).center());
    QWidget* grid = grid::GridWidget(G());
    // The first key opens the cell's editor, which takes the focus.
    const auto focused = [grid] { return grid->window()->focusWidget() ? grid->window()->focusWidget() : grid; };
    for (char ch : amount) QTest::keyClick(focused(), ch);
    QTest::keyClick(focused(), Qt::Key_Return);
    win::PumpMessages();
  }
  // 张伟's 基本工资 as the grid shows it ("3,000.00").
  double BasePayShown() {
    std::string shown = G().CellText(2, 1);
    std::erase(shown, ',');
    return text::TextToNumber(shown);
  }
  // 保存 answered 确认: what it said after the question.
  std::vector<std::string> Save() { return Press("保存", {uikit::MsgBoxOk, uikit::MsgBoxOk}); }

  std::vector<StoredMonth> StoredMonths() {
    std::vector<StoredMonth> months;
    store::Table t;
    EXPECT_TRUE(t.Open(m_context.WageTablePath(), Password()));
    EXPECT_TRUE(t.ScanLive([&](const store::RecordView& r) {
      using namespace wage_field;
      const std::string data = r.Text(Data);
      std::string first = data.substr(0, data.find('!'));
      std::erase(first, ',');
      months.push_back({r.Text(wage_field::Set), r.Text(Year), r.Text(Month), text::TextToNumber(first)});
      return true;
    }));
    EXPECT_TRUE(t.Close());
    return months;
  }
  // The wage vouchers' debit of (year, month), summed.
  double Posted(int year, int month) {
    double debit = 0;
    for (const auto& line : VoucherLines())
      if (int(line.year) == year && int(line.month) == month) debit += line.debit;
    return debit;
  }
  // 管理人员 2026年12月 saved with 张伟's 基本工资 3000, through the window.
  void SaveDecember(const std::string& amount = "3000") {
    TypeYear("2026");
    ClickRow("月份列表", 12, {uikit::MsgBoxYes});
    ASSERT_EQ(W().ShownYear(), "2026");
    TypeBasePay(amount);
    const std::vector<std::string> said = Save();
    ASSERT_EQ(said.size(), 2u);
    ASSERT_EQ(said[1], "保持成功");
  }
  void RewriteStoredYear(const std::string& year) {
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageTablePath(), Password()));
    ASSERT_TRUE(t.GoTo(1));
    ASSERT_TRUE(t.Write(wage_field::Year, year));
    ASSERT_TRUE(t.Close());
  }
};

// The road: "2026." typed after the year (End, ".", Tab), then a
// click on 12, on the set, and 保存: each says the box's refusal and leaves
// the table shown and gzjl.edb as they were; "02026" loads December 2026 and
// its save rewrites the one record of the month and its one voucher.
TEST_F(PayrollYearKeyTest, AYearTheRuleRefusesLoadsNothingAndNoMonthIsStoredTwice) {
  Open();
  SaveDecember();
  double shown = 3000;  // 张伟's 基本工资 as the grid shows it
  for (const char* typed : {".", ".0"}) {
    TypeYear("2026");
    AppendToYear(typed);
    const std::string box = W().YearText();
    ASSERT_EQ(box, std::string("2026") + typed);
    EXPECT_EQ(ClickRow("月份列表", 12, {uikit::MsgBoxOk}), std::vector<std::string>{YearRefused}) << box;
    EXPECT_EQ(ClickRow("帐套列表", 1, {uikit::MsgBoxOk}), std::vector<std::string>{YearRefused}) << box;
    EXPECT_EQ(W().ShownYear(), "2026");
    EXPECT_EQ(W().StatusText(3), "2026年12月份工资表");
    EXPECT_EQ(W().SelectedMonth(), 12);
    EXPECT_EQ(BasePayShown(), shown) << G().CellText(2, 1);
    TypeBasePay("100");
    shown = 100;
    EXPECT_EQ(Press("保存", {uikit::MsgBoxOk}), std::vector<std::string>{"请填写时间"}) << box;
    ASSERT_EQ(StoredMonths().size(), 1u);
    EXPECT_EQ(StoredMonths()[0].basePay, 3000);
    EXPECT_DOUBLE_EQ(Posted(2026, 12), 3000);
  }
  // A year the rule reads as 2026: December 2026, titled and saved as 2026.
  W().SetYearText("02026");
  EXPECT_EQ(ClickRow("月份列表", 12, {uikit::MsgBoxYes}),
            std::vector<std::string>{std::string(uikit::DropEditsQuestion)});
  EXPECT_EQ(W().ShownYear(), "2026");
  EXPECT_EQ(W().StatusText(3), "2026年12月份工资表");
  EXPECT_EQ(BasePayShown(), 3000);
  TypeBasePay("100");
  const std::vector<std::string> said = Save();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].rfind("将要保存帐套“管理人员”2026年12月的工资", 0), 0u) << ShowGbk(said[0]);
  EXPECT_EQ(said[1], "保持成功");
  const std::vector<StoredMonth> stored = StoredMonths();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].year, "2026");
  EXPECT_EQ(stored[0].month, "12");
  EXPECT_EQ(stored[0].basePay, 100);
  EXPECT_DOUBLE_EQ(Posted(2026, 12), 100);
}

// A record an earlier save keyed "2026." is December 2026: the window shows
// it, and its save keeps one record, under "2026". Two records of the month
// refuse the load and the save, naming them, and neither is written.
TEST_F(PayrollYearKeyTest, ARecordKeyedByAnOldYearTextIsItsYearsMonth) {
  Open();
  SaveDecember();
  ClosePayrollWindow();
  win::PumpMessages();
  RewriteStoredYear("2026.");
  Open();
  TypeYear("2026");
  ClickRow("月份列表", 12);
  EXPECT_EQ(BasePayShown(), 3000) << G().CellText(2, 1);
  TypeBasePay("100");
  ASSERT_EQ(Save().back(), "保持成功");
  std::vector<StoredMonth> stored = StoredMonths();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].year, "2026");
  EXPECT_EQ(stored[0].basePay, 100);

  // A second record of the month, keyed as typed by an earlier save.
  std::vector<std::string> copy;
  {
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageTablePath(), Password()));
    ASSERT_TRUE(t.GoTo(1));
    for (const store::FieldSpec& field : WageTableFields()) copy.push_back(t.Text(field.name));
    ASSERT_TRUE(t.Close());
  }
  copy[1] = "2026.";
  AddWageTable(copy);
  const std::string before = fs::ReadFile(m_context.WageTablePath()).value_or("");
  const std::vector<std::string> said = ClickRow("月份列表", 12, {uikit::MsgBoxOk});
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("有两张帐套“管理人员”2026年12月的工资表"), std::string::npos) << ShowGbk(said[0]);
  MonthWages wages = MonthWagesFromGrid(G(), 2, "2026", 12, "管理人员", 16);
  const SaveResult refused = SaveMonthWages(m_context, wages);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(fs::ReadFile(m_context.WageTablePath()).value_or(""), before);
}

// The save keys the month by the year's one form only: a year as typed is
// refused before anything is written, whatever number it reads as.
TEST_F(PayrollYearKeyTest, TheSaveRefusesAYearNotInItsOneForm) {
  Open();
  SaveDecember();
  const std::string wagesBefore = fs::ReadFile(m_context.WageTablePath()).value_or("");
  const std::string vouchersBefore = fs::ReadFile(VoucherPath()).value_or("");
  for (const char* year : {"2026.", "2026.0", " 2026", "02026", "+2026", "\xA3\xB2\xA3\xB0\xA3\xB2\xA3\xB6"}) {
    const SaveResult r = SaveMonthWages(m_context, MonthWagesFromGrid(G(), 2, year, 12, "管理人员", 16));
    EXPECT_FALSE(r.ok) << "[" << year << "]";
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages[0].message, "请填写时间") << "[" << year << "]";
    EXPECT_EQ(fs::ReadFile(m_context.WageTablePath()).value_or(""), wagesBefore) << "[" << year << "]";
    EXPECT_EQ(fs::ReadFile(VoucherPath()).value_or(""), vouchersBefore) << "[" << year << "]";
  }
}

// 工资导入 reads its year and month boxes by their rule: "2026." and "12."
// name no month and import nothing; " 2026" imports December 2026.
TEST_F(PayrollYearKeyTest, WageImportReadsItsBoxesByTheirRule) {
  Open();
  SaveDecember();
  TypeYear("2025");
  ClickRow("月份列表", 12);
  ASSERT_EQ(W().ShownYear(), "2025");
  struct Case {
    const char* year;
    const char* month;
    const char* said;  // nullptr: imported
  };
  const Case cases[] = {{"2026.", "12", "导入年度：必须是 1900 到 9999 之间的整数"},
                        {"2026", "12.", "导入月份：必须是 1 到 12 之间的整数"},
                        {"+2026", "12", "导入年度：必须是 1900 到 9999 之间的整数"},
                        {" 2026", "012", nullptr}};
  for (const Case& c : cases) {
    WageImportWindow import(W());
    import.Form().Get<forms::Edit>("年框")->SetText(c.year);
    import.Form().Get<forms::Edit>("月框")->SetText(c.month);
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    import.Import();
    const std::vector<std::string> said = yj::testing::AskedTexts(script);
    if (c.said) {
      EXPECT_EQ(said, std::vector<std::string>{c.said}) << "[" << c.year << "][" << c.month << "]";
      EXPECT_TRUE(G().CellText(2, 1).empty()) << G().CellText(2, 1);
    } else {
      EXPECT_TRUE(said.empty()) << ShowGbk(said.empty() ? std::string() : said[0]);
      EXPECT_EQ(BasePayShown(), 3000);
    }
  }
  EXPECT_EQ(W().ShownYear(), "2025");
}

}  // namespace
}  // namespace yj::payroll
