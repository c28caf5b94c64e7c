// The ledger windows driven through their handlers on a small unit: the
// summary computed, saved, listed and deleted; a ledger opened by a click on
// its account; the trial balance and current-account grids; the allocation
// window applying a scheme and saving the corrected row.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>

#include <gtest/gtest.h>
#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include "accounts/windows/unsaved_edits.h"
#include "ledgers/allocation_schemes.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/ledger_tables.h"
#include "ledgers/tests/ledger_fixture.h"
#include "ledgers/windows/account_summary_window.h"
#include "ledgers/windows/auxiliary_reports_window.h"
#include "ledgers/windows/cost_allocation_window.h"
#include "ledgers/windows/ledger_window.h"
#include "ledgers/windows/multi_column_window.h"
#include "ledgers/windows/period_boxes.h"
#include "platform/draw/field_messages.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/editors.h"
#include "platform/grid_controls/grid.h"
#include "platform/ini/ini.h"
#include "platform/report/layout.h"
#include "platform/report/report_engine.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/windows/grid_print.h"
#include "shell/windows/print_settings_table_window.h"
#include "testing/bound_boxes.h"
#include "testing/granted_session.h"
#include "testing/named_control.h"
#include "testing/skin_controls.h"
#include "uikit/shown_record.h"
#include "uikit/skin_caption_button.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;
using yj::testing::Named;

// The drawn list `name` of a ledger window.
uikit::SkinListView& List(shell::WindowFrame& w, const char* name) {
  uikit::SkinListView* list = yj::testing::SkinListCalled(w.Handle(), name);
  if (list == nullptr) throw std::runtime_error(std::string("no list ") + name);
  return *list;
}

// A person's click on the drawn command `caption`; the window is shown first.
void Press(shell::WindowFrame& w, const char* caption) {
  if (!win::IsWindowVisible(w.Handle())) w.Form().Show();
  const std::string failed = yj::testing::PressSkinControl(w.Handle(), caption);
  ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
}

// A person's click on row `row` (from 1) of the drawn list `name`; the
// window is shown first, as the person sees it.
void ClickRow(shell::WindowFrame& w, const char* name, int row) {
  if (!win::IsWindowVisible(w.Handle())) w.Form().Show();
  const std::string failed = yj::testing::ClickSkinListRow(w.Handle(), name, row);
  ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
}

class LedgerWindowsTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    RegisterLedgerTemplates();
    WriteVouchers({{2024, 5, 2, 1, "库存现金", "库存现金", "", 100, 0, "真"},
                   {2024, 5, 2, 1, "应收账款", "应收账款", "", 0, 100, "真"},
                   {2024, 5, 2, 1, "", "应收账款", "华东", 0, 100, "真"},
                   {2024, 5, 9, 2, "库存现金", "库存现金", "", 0.1, 0, "真"},
                   {2024, 5, 9, 2, "应付账款", "应付账款", "", 0, 0.1, "假"}});
    WriteBalances({{2023, 12, "库存现金", "", 50, 0, "真"}}, false);
    WriteBalances({{2023, 12, "应收账款", "华东", 300, 0, "真"}}, true);
    Create(unit + "\\slkm.edb", accounts::DetailAccountFields());
    store::Table t;
    EXPECT_TRUE(t.Open(unit + "\\slkm.edb", Password())) << t.LastError();
    EXPECT_TRUE(t.AddRecord({"", "", "应收账款", "华东", 0.0, "真"}));
    EXPECT_TRUE(t.Close());
    context.books.folder = unit;
    context.books.organizationName = "砚霁公司";
    context.books.databasePassword = password;
    context.session = yj::testing::GrantedSession(password);
    context.accountTable = {
        {"库存现金", "真", "xj", "1"}, {"应收账款", "真", "ys", "2"}, {"应付账款", "假", "yf", "3"}};
  }
  // The summary boxes on May 2024, vouchers 1 to 2, summary number `number`.
  static void SetMayBoxes(AccountSummaryWindow& w, const char* number) {
    SummaryBoxes boxes = w.Boxes();
    boxes.year = "2024";
    boxes.month = "5";
    boxes.first = "1";
    boxes.last = "2";
    boxes.number = number;
    w.SetBoxes(boxes);
  }

  LedgerContext context;
  win::ModalScript script;
};

TEST_F(LedgerWindowsTest, SummaryWindowComputesSavesListsAndDeletes) {
  AccountSummaryWindow w(context);
  ASSERT_TRUE(w.Usable());
  SetMayBoxes(w, "4");
  w.MonthChosen();
  EXPECT_EQ(Named<forms::Label>(w, "凭证张数").Text(), "2024年5月共有凭证2张");
  script.Reply(0);
  Press(w, "保存");  // nothing computed yet
  Press(w, "汇总");
  ASSERT_EQ(w.ShownRows().size(), 3u);
  EXPECT_TRUE(w.Viewer().Running());
  script.Reply(0);
  Press(w, "保存");
  ASSERT_EQ(Named<forms::ListBox>(w, "列表框2").ItemCount(), 3);
  EXPECT_EQ(Named<forms::ListBox>(w, "列表框2").Item(2), "汇4号  1-2号  2-9 日");
  Named<forms::ListBox>(w, "列表框2").SetListIndex(2);
  EXPECT_EQ(w.ShownRows().size(), 3u);
  script.Reply(uikit::MsgBoxOk).Reply(0);
  Press(w, "删除");
  EXPECT_EQ(Named<forms::ListBox>(w, "列表框2").ItemCount(), 2);
  ASSERT_EQ(script.Asked().size(), 4u);
  EXPECT_EQ(script.Asked()[0].question.text, "尚未汇总本月凭证，请先汇总");
  EXPECT_EQ(script.Asked()[1].question.text, "保存成功");
  EXPECT_EQ(script.Asked()[2].question.text, "将要删除汇4号汇总，请确认。");
  EXPECT_EQ(script.Asked()[3].question.text, "删除成功");
}

// 修改 and 删除 act on the summary loaded from the list (or saved last), not
// on the number typed since; with none loaded they change nothing. A summary
// is never saved without a number.
TEST_F(LedgerWindowsTest, SummaryModifyAndDeleteActOnTheLoadedSummary) {
  const std::string zzk = unit + "\\zzk.edb";
  const auto stored = [&](double number) {
    accounts::LeftOut leftOut;
    return LoadStoredSummary(zzk, password, 2024, 5, number, leftOut).value().size();
  };
  AccountSummaryWindow w(context);
  SetMayBoxes(w, "");
  w.MonthChosen();
  Press(w, "汇总");
  const auto pressWith = [&](const char* number, const char* command) {
    SummaryBoxes boxes = w.Boxes();
    boxes.number = number;
    w.SetBoxes(boxes);
    script.Reply(0);
    Press(w, command);
    return script.Asked().back().question.text;
  };
  EXPECT_EQ(pressWith("5", "删除"), "请先在汇总记录列表中选择要删除的汇总");
  EXPECT_EQ(pressWith("5", "修改"), "请先保存汇总，或在汇总记录列表中选择要修改的汇总");
  EXPECT_EQ(pressWith("5", "保存"), "保存成功");
  EXPECT_EQ(pressWith("4", "保存"), "保存成功");
  EXPECT_EQ(pressWith("", "保存"), "请填写汇总号");
  EXPECT_EQ(pressWith("0", "保存"), "汇总号：必须是 1 到 999999 之间的整数");
  EXPECT_EQ(stored(0), 0u);
  // 汇5 loaded from the list (是 drops the number typed), then 4 typed:
  // 删除 and 修改 refuse; named again, 删除 asks and removes 汇5.
  forms::ListBox& list = Named<forms::ListBox>(w, "列表框2");
  ASSERT_EQ(list.ItemCount(), 4);
  script.Reply(uikit::MsgBoxYes);
  list.SetListIndex(2);
  ASSERT_EQ(list.Item(2).substr(0, 5), "汇5号");
  EXPECT_EQ(pressWith("4", "删除"), SummaryKeyMismatchText);
  EXPECT_EQ(pressWith("9", "修改"), SummaryKeyMismatchText);
  EXPECT_GT(stored(5), 0u);
  script.Reply(uikit::MsgBoxOk);
  EXPECT_EQ(pressWith("5", "删除"), "删除成功");
  EXPECT_EQ(stored(5), 0u);
  EXPECT_GT(stored(4), 0u);
  // 汇4 loaded and computed again: 修改 rewrites 汇4.
  list.SetListIndex(2);
  ASSERT_EQ(list.Item(2).substr(0, 5), "汇4号");
  Press(w, "汇总");
  EXPECT_EQ(pressWith("4", "修改"), "修改成功");
  EXPECT_EQ(stored(9), 0u);
  EXPECT_EQ(stored(5), 0u);
  EXPECT_GT(stored(4), 0u);
}

// The range row reads 年度 [ ] 月份 [ ] 从第 [ ] 号 到第 [ ] 号 汇 [ ] 号, and the
// wheel steps the number boxes without a maximum.
TEST_F(LedgerWindowsTest, SummaryRangeRowReadsAndStepsAsNumbered) {
  AccountSummaryWindow w(context);
  forms::Form& f = w.Form();
  const char* labels[] = {"年度", "月份", "从第", "号 到第", "号 汇", "号"};
  int left = -1;
  for (int i = 0; i < 6; ++i) {
    const auto* label = f.Get<forms::Label>("标签" + std::to_string(i + 1));
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->Text(), labels[i]);
    EXPECT_GT(label->Left(), left);
    left = label->Left();
  }
  struct Case {
    const char* box;
    const char* text;
    int notches;
    const char* result;
  };
  const Case cases[] = {{"从第框", " ", 1, "2"},        {"到第框", "8", 2, "10"}, {"汇框", "99", 3, "102"},
                        {"年度框", "2024", -1, "2023"}, {"从第框", "1", -1, "1"}, {"到第框", "-3", 1, "2"}};
  for (const Case& c : cases) {
    auto* box = f.Get<forms::Edit>(c.box);
    ASSERT_NE(box, nullptr) << c.box;
    box->SetText(c.text);
    win::SendMessage(box->Handle(), win::WM_MOUSEWHEEL, win::MakeWParam(0, 120 * c.notches), 0);
    EXPECT_EQ(box->Text(), c.result) << c.box << " " << c.text;
  }
}

TEST_F(LedgerWindowsTest, ThreeColumnLedgerOpensOnAClickAndShowsTheDetailAccount) {
  LedgerWindow w(context, LedgerKind::ThreeColumn);
  Named<forms::Edit>(w, "年度框").SetText("2024");
  Named<forms::Edit>(w, "起始月框").SetText("5");
  Named<forms::Edit>(w, "终止月框").SetText("5");
  ClickRow(w, "科目列表", 1);  // 库存现金: both its lines of May
  ASSERT_EQ(w.Book().entries.size(), 2u);
  EXPECT_EQ(List(w, "明细科目列表").RowCount(), 0);
  // Down in the list chooses the next account as a click does.
  QTest::keyClick(win::WidgetOf(w.Handle()), Qt::Key_Down);
  ASSERT_EQ(List(w, "科目列表").SelectedRow(), 2);
  ASSERT_EQ(w.Book().entries.size(), 1u);
  uikit::SkinListView& details = List(w, "明细科目列表");
  ASSERT_EQ(details.RowCount(), 1);
  ClickRow(w, "明细科目列表", 1);
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(w.Book().carriedBalanceCents), 300));
  EXPECT_EQ(w.Viewer().RowCount(), 1);
  // Typing changes nothing while an account is chosen; Enter in the search
  // box clears the choice, and typing filters again.
  Named<forms::Edit>(w, "查询框").SetText("yf");
  EXPECT_EQ(List(w, "科目列表").RowCount(), 3);
  EXPECT_EQ(List(w, "科目列表").SelectedRow(), 2);
  win::SendMessage(Named<forms::Edit>(w, "查询框").Handle(), win::WM_KEYDOWN, win::VK_RETURN, 0);
  EXPECT_EQ(List(w, "科目列表").SelectedRow(), 0);
  Named<forms::Edit>(w, "查询框").SetText("y");
  EXPECT_EQ(List(w, "科目列表").RowCount(), 2);
  Named<forms::Edit>(w, "查询框").SetText("yf");
  EXPECT_EQ(yj::testing::SkinListRows(w.Handle(), "科目列表"), std::vector<std::string>{"应付账款"});
  EXPECT_TRUE(script.Asked().empty());
}

// The three-column ledger on paper it cannot print on (the unit's 总账格式):
// 12 cm paper, where the dates and 摘要 leave a money column no room, and
// margins of 900 mm. 预览 and 打印 each say why, and neither opens a preview
// nor asks for a printer (no sheets without their rows, no blank sheets).
TEST_F(LedgerWindowsTest, ThreeColumnLedgerRefusesPaperItCannotPrintOn) {
  struct Case {
    const char* margins;
    const char* says;
  };
  const Case cases[] = {
      {"10,10,10,10,8,5,0,自定义,12.0,20.0",
       "纸张太窄：“月”、“日”、“字”、“号”、“摘要”旁放不下“借方金额”，请在打印设置中选用更宽的纸张或改小左右边距"},
      {"900,900,900,900,8,5,0,A4,21.0,29.7", "页边距超出纸张，没有可打印的区域，请在打印设置中改小页边距"},
  };
  LedgerWindow w(context, LedgerKind::ThreeColumn);
  Named<forms::Edit>(w, "年度框").SetText("2024");
  Named<forms::Edit>(w, "起始月框").SetText("5");
  Named<forms::Edit>(w, "终止月框").SetText("5");
  ClickRow(w, "科目列表", 2);  // 应收账款
  ClickRow(w, "明细科目列表", 1);
  ASSERT_EQ(w.Viewer().RowCount(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.margins);
    ASSERT_TRUE(ini::WriteIniString(fs::JoinPath(unit, "vedi.ini"), "总账格式", "边距文本", c.margins));
    for (const char* command : {"预览", "打印"}) {
      SCOPED_TRACE(command);
      win::ModalScript asked;
      asked.Reply(win::IDOK);
      Press(w, command);
      ASSERT_EQ(asked.Asked().size(), 1u);
      EXPECT_NE(asked.Asked()[0].question.kind, win::QuestionKind::ModalForm);
      EXPECT_EQ(text::GbkToUtf8(asked.Asked()[0].question.text), text::GbkToUtf8(c.says));
    }
  }
}

// An account and a detail account chosen before the window shows stay
// chosen, with their ledger, once it shows.
TEST_F(LedgerWindowsTest, ThreeColumnLedgerKeepsAChoiceMadeBeforeItShows) {
  LedgerWindow w(context, LedgerKind::ThreeColumn);
  Named<forms::Edit>(w, "年度框").SetText("2024");
  Named<forms::Edit>(w, "起始月框").SetText("5");
  Named<forms::Edit>(w, "终止月框").SetText("5");
  ASSERT_TRUE(w.SelectAccount("应收账款"));
  ASSERT_TRUE(w.SelectDetailAccount(1));
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(w.Book().carriedBalanceCents), 300));
  w.Form().Show();
  win::PumpMessages();
  EXPECT_EQ(List(w, "科目列表").SelectedRow(), 2);
  EXPECT_EQ(List(w, "明细科目列表").SelectedRow(), 1);
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(w.Book().carriedBalanceCents), 300));
}

// Emptying 查询框 and pressing Enter ends the choice and the filter with it:
// every account is listed again and the chosen account's details go.
TEST_F(LedgerWindowsTest, ThreeColumnLedgerEnterInAnEmptiedSearchListsEveryAccount) {
  LedgerWindow w(context, LedgerKind::ThreeColumn);
  forms::Edit& search = Named<forms::Edit>(w, "查询框");
  uikit::SkinListView& accounts = List(w, "科目列表");
  search.SetText("ys");
  ASSERT_EQ(accounts.RowCount(), 1);
  ClickRow(w, "科目列表", 1);
  ASSERT_EQ(List(w, "明细科目列表").RowCount(), 1);
  search.SetText("");
  EXPECT_EQ(accounts.RowCount(), 1);  // typing waits while an account is chosen
  win::SendMessage(search.Handle(), win::WM_KEYDOWN, win::VK_RETURN, 0);
  EXPECT_EQ(accounts.RowCount(), 3);
  EXPECT_EQ(List(w, "明细科目列表").RowCount(), 0);
  // The ledger shown stays 应收账款's, and its row stays highlighted.
  EXPECT_EQ(accounts.SelectedText(), "应收账款");
  EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(w.Handle()).empty());
}

// A right press on another account moves no highlight, so a click on a
// detail account then shows it under the account whose details are listed
// (应收账款 华东, 300 carried), never a pair that does not exist. The
// general and multi-column ledgers' lists likewise stay on the ledger shown.
TEST_F(LedgerWindowsTest, ARightPressMovesNoAccountListAndADetailClickShowsARealPair) {
  LedgerWindow three(context, LedgerKind::ThreeColumn);
  LedgerWindow general(context, LedgerKind::General);
  for (LedgerWindow* w : {&three, &general}) {
    Named<forms::Edit>(*w, "年度框").SetText("2024");
    Named<forms::Edit>(*w, "起始月框").SetText("5");
    Named<forms::Edit>(*w, "终止月框").SetText("5");
    ClickRow(*w, "科目列表", 2);  // 应收账款
    const std::string failed = yj::testing::ClickSkinListRow(w->Handle(), "科目列表", 1, Qt::RightButton);  // 库存现金
    ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
    EXPECT_EQ(List(*w, "科目列表").SelectedText(), "应收账款");
    EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(w->Handle()).empty());
  }
  ClickRow(three, "明细科目列表", 1);
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(three.Book().carriedBalanceCents), 300));
  EXPECT_EQ(three.Viewer().RowCount(), 1);
  for (const std::string& off : uikit::ChoosersOffTheShownRecord(three.Handle())) ADD_FAILURE() << text::GbkToUtf8(off);

  // A click the period refuses puts the highlight back on the ledger shown.
  Named<forms::Edit>(three, "起始月框").SetText("13");
  script.Reply(0);
  ClickRow(three, "科目列表", 1);
  EXPECT_EQ(List(three, "科目列表").SelectedText(), "应收账款");
  EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(three.Handle()).empty());
}

// The voucher count names the period of the boxes: it follows 年度 as it
// follows the month list.
TEST_F(LedgerWindowsTest, SummaryVoucherCountFollowsTheYearBox) {
  AccountSummaryWindow w(context);
  SummaryBoxes boxes = w.Boxes();
  boxes.year = "2024";
  boxes.month = "5";
  w.SetBoxes(boxes);
  w.MonthChosen();
  forms::Label& count = Named<forms::Label>(w, "凭证张数");
  ASSERT_EQ(count.Text(), "2024年5月共有凭证2张");
  Named<forms::Edit>(w, "年度框").SetText("2023");
  EXPECT_EQ(count.Text(), "2023年5月共有凭证0张");
  Named<forms::Edit>(w, "年度框").SetText("2024");
  EXPECT_EQ(count.Text(), "2024年5月共有凭证2张");
}

// A pz.edb that does not open gives no count: the window names the table and
// shows no number, never "共有凭证0张" for a month it could not read.
TEST_F(LedgerWindowsTest, SummaryVoucherCountOfAnUnreadVoucherTableShowsNoNumber) {
  AccountSummaryWindow w(context);
  SummaryBoxes boxes = w.Boxes();
  boxes.year = "2024";
  boxes.month = "5";
  w.SetBoxes(boxes);
  const std::string voucherPath = context.books.VoucherTablePath();
  ASSERT_TRUE(fs::WriteFile(voucherPath, "not a table"));
  script.Reply(0);
  w.MonthChosen();
  EXPECT_EQ(Named<forms::Label>(w, "凭证张数").Text(), "");
  ASSERT_FALSE(script.Asked().empty());
  EXPECT_NE(script.Asked()[0].question.text.find(fs::ShownPath(voucherPath)), std::string::npos)
      << script.Asked()[0].question.text;
}

// The general ledger filters whatever is chosen, and Enter does nothing.
TEST_F(LedgerWindowsTest, GeneralLedgerFiltersWhileAnAccountIsChosen) {
  LedgerWindow w(context, LedgerKind::General);
  ASSERT_TRUE(w.SelectAccount("应收账款"));
  Named<forms::Edit>(w, "查询框").SetText("yf");
  EXPECT_EQ(List(w, "科目列表").RowCount(), 1);
  win::SendMessage(Named<forms::Edit>(w, "查询框").Handle(), win::WM_KEYDOWN, win::VK_RETURN, 0);
  EXPECT_EQ(List(w, "科目列表").RowCount(), 1);
}

// The general ledger's menu 功能 lists 打印, 预览, 调出 and 打开 and runs the
// command of the button of the same name.
TEST_F(LedgerWindowsTest, GeneralLedgerFunctionMenuRunsTheButtonsCommands) {
  LedgerWindow w(context, LedgerKind::General);
  Named<forms::Edit>(w, "年度框").SetText("2024");
  Named<forms::Edit>(w, "起始月框").SetText("5");
  Named<forms::Edit>(w, "终止月框").SetText("5");
  auto* menu = w.Form().Get<forms::Button>("功能");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->Visible());
  script.Reply(3);  // 调出: nothing
  menu->OnClick();
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::PopupMenu);
  EXPECT_EQ(script.Asked()[0].question.text, "打印|预览|调出|打开");
  script.Reply(4).Reply(0);  // 打开 without an account
  menu->OnClick();
  ASSERT_EQ(script.Asked().size(), 3u);
  EXPECT_EQ(script.Asked()[2].question.text, "没有选择打开科目");
  ClickRow(w, "科目列表", 1);  // 库存现金, opened at once: 2023's closing 50
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(w.Book().carriedBalanceCents), 50));
  Named<forms::Edit>(w, "年度框").SetText("2023");
  script.Reply(4);  // 打开 again, for 2023: nothing carried into it
  menu->OnClick();
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(w.Book().carriedBalanceCents), 0));
  EXPECT_EQ(script.Asked().size(), 4u);
  // The three-column ledger has no such menu.
  LedgerWindow three(context, LedgerKind::ThreeColumn);
  EXPECT_EQ(three.Form().Find("功能"), nullptr);
}

// The wheel steps the period boxes of the three ledger windows: the year
// within 1900..9999, a month within 1..12; a box not above 0 starts from 1.
TEST_F(LedgerWindowsTest, TheWheelStepsThePeriodBoxes) {
  LedgerWindow three(context, LedgerKind::ThreeColumn);
  LedgerWindow general(context, LedgerKind::General);
  MultiColumnLedgerWindow multi(context);
  struct Boxes {
    forms::Edit& year;
    forms::Edit& first;
    forms::Edit& last;
  };
  auto period = [](shell::WindowFrame& w) {
    return Boxes{Named<forms::Edit>(w, "年度框"), Named<forms::Edit>(w, "起始月框"), Named<forms::Edit>(w, "终止月框")};
  };
  const Boxes windows[] = {period(three), period(general), period(multi)};
  struct Case {
    int box;  // 0 year, 1 first month, 2 last month
    const char* text;
    int notches;
    const char* result;
  };
  const Case cases[] = {{0, "2024", 1, "2025"}, {0, "9999", 3, "9999"}, {0, "", 1, "1900"}, {0, "1901", -3, "1900"},
                        {1, "11", 1, "12"},     {1, "12", 1, "12"},     {1, "30", 3, "12"}, {2, "31", 1, "12"},
                        {2, "1", -1, "1"},      {2, "0", -1, "1"},      {1, "x", 1, "2"},   {2, "2", -1, "1"}};
  for (std::size_t k = 0; k < std::size(windows); ++k) {
    for (const Case& c : cases) {
      forms::Edit& box = c.box == 0 ? windows[k].year : c.box == 1 ? windows[k].first : windows[k].last;
      box.SetText(c.text);
      win::SendMessage(box.Handle(), win::WM_MOUSEWHEEL, win::MakeWParam(0, 120 * c.notches), 0);
      EXPECT_EQ(box.Text(), c.result) << "window " << k << " box " << c.box << " " << c.text << " " << c.notches;
    }
  }
}

// A period outside the rule is refused with its message and builds no
// ledger, in each of the three windows; "01" reads as month 1.
// A click that shows no ledger (a period the boxes refuse) leaves the
// detail list on the ledger shown: it lists the details of the account
// loaded, never those of the account clicked.
TEST_F(LedgerWindowsTest, TheDetailListFollowsOnlyTheLedgerLoaded) {
  {
    store::Table t;
    ASSERT_TRUE(t.Open(unit + "\\slkm.edb", Password())) << t.LastError();
    ASSERT_TRUE(t.AddRecord({"", "", "库存现金", "保险柜", 0.0, "真"}));
    ASSERT_TRUE(t.Close());
  }
  LedgerWindow w(context, LedgerKind::ThreeColumn);
  Named<forms::Edit>(w, "年度框").SetText("2024");
  Named<forms::Edit>(w, "起始月框").SetText("5");
  Named<forms::Edit>(w, "终止月框").SetText("5");
  ClickRow(w, "科目列表", 2);  // 应收账款
  ASSERT_EQ(yj::testing::SkinListRows(w.Handle(), "明细科目列表"), std::vector<std::string>{"华东"});
  QWidget* last = win::WidgetOf(Named<forms::Edit>(w, "终止月框").Handle());
  last->setFocus();
  QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(last, "1.2");
  ASSERT_EQ(Named<forms::Edit>(w, "终止月框").Text(), "1.2");
  win::ModalScript said;
  said.Reply(0);
  ClickRow(w, "科目列表", 1);  // 库存现金: refused
  ASSERT_EQ(said.Asked().size(), 1u);
  EXPECT_EQ(said.Asked()[0].question.text, "终止月份：必须是 1 到 12 之间的整数");
  EXPECT_EQ(List(w, "科目列表").SelectedText(), "应收账款");
  EXPECT_EQ(yj::testing::SkinListRows(w.Handle(), "明细科目列表"), std::vector<std::string>{"华东"});
  EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(w.Handle()).empty());
  // A detail clicked now shows under the account loaded.
  Named<forms::Edit>(w, "终止月框").SetText("5");
  ClickRow(w, "明细科目列表", 1);
  EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(w.Book().carriedBalanceCents), 300));
}

TEST_F(LedgerWindowsTest, APeriodOutsideTheRuleDrawsNoLedger) {
  struct Case {
    const char* year;
    const char* first;
    const char* last;
    const char* said;
  };
  const Case cases[] = {
      {"xxxx", "5", "5", "年份：必须是 1900 到 9999 之间的整数"},
      {"20245", "5", "5", "年份：必须是 1900 到 9999 之间的整数"},
      {"2024", "0", "5", "起始月份：必须是 1 到 12 之间的整数"},
      {"2024", "13", "13", "起始月份：必须是 1 到 12 之间的整数"},
      {"2024", "1x", "5", "起始月份：必须是 1 到 12 之间的整数"},
      {"2024", "31", "9", "起始月份：必须是 1 到 12 之间的整数"},
      {"2024", "5", "5.0", "终止月份：必须是 1 到 12 之间的整数"},
      {"2024", "9", "5", "起始月份不能大于终止月份"},
      {"2024", "5", "", "没有填列时间"},
  };
  LedgerWindow three(context, LedgerKind::ThreeColumn);
  LedgerWindow general(context, LedgerKind::General);
  MultiColumnLedgerWindow multi(context);
  for (const Case& c : cases) {
    for (shell::WindowFrame* w : std::initializer_list<shell::WindowFrame*>{&three, &general}) {
      Named<forms::Edit>(*w, "年度框").SetText(c.year);
      Named<forms::Edit>(*w, "起始月框").SetText(c.first);
      Named<forms::Edit>(*w, "终止月框").SetText(c.last);
    }
    List(three, "科目列表").SelectedRow(0);
    List(general, "科目列表").SelectedRow(0);
    win::ModalScript said;
    ASSERT_TRUE(three.SelectAccount("应收账款"));
    ASSERT_TRUE(general.SelectAccount("库存现金"));
    EXPECT_TRUE(three.Book().entries.empty());
    EXPECT_TRUE(text::MoneyEqual(text::CentsAmount(general.Book().carriedBalanceCents), 0)) << c.first;
    EXPECT_EQ(three.Viewer().RowCount(), 0);
    ASSERT_EQ(said.Asked().size(), 2u) << c.year << " " << c.first << " " << c.last;
    for (const auto& asked : said.Asked()) EXPECT_EQ(asked.question.text, c.said);
  }
  // The multi-column ledger reads its boxes by the same rule before it looks
  // at the account.
  Named<forms::Edit>(multi, "年度框").SetText("2024");
  Named<forms::Edit>(multi, "起始月框").SetText("1x");
  Named<forms::Edit>(multi, "终止月框").SetText("5");
  win::ModalScript said;
  multi.QueryClicked();
  ASSERT_EQ(said.Asked().size(), 1u);
  EXPECT_EQ(said.Asked()[0].question.text, "起始月份：必须是 1 到 12 之间的整数");
}

TEST(PeriodBoxesTest, ReadPeriodGivesTheQueryTextsAsRead) {
  const Result<PeriodTexts> p = ReadPeriod(" 2024 ", "01", "12");
  ASSERT_TRUE(p.ok()) << p.error();
  EXPECT_EQ(p->yearText, "2024");
  EXPECT_EQ(p->firstMonthText, "1");  // the opening row reads 上年结转
  EXPECT_EQ(p->lastMonthText, "12");
  EXPECT_EQ(ReadPeriod("1899", "1", "1").error(), "年份：必须是 1900 到 9999 之间的整数");
  EXPECT_EQ(ReadPeriod("+2024", "1", "1").error(), "年份：必须是 1900 到 9999 之间的整数");
}

TEST_F(LedgerWindowsTest, TrialBalanceShowsAndPrintsAmountsToTheCent) {
  // 956034.27 - 947827.49 is 8206.78000000003 as a double.
  WriteVouchers({{2024, 5, 2, 1, "库存现金", "库存现金", "", 956034.27, 0, "真"},
                 {2024, 5, 3, 2, "库存现金", "库存现金", "", 0, 947827.49, "真"},
                 {2024, 5, 4, 3, "应付账款", "应付账款", "", 0, 80, "假"}});
  AuxiliaryReportsWindow w(context);
  Named<forms::Edit>(w, "往来年").SetText("2024");
  Named<forms::Edit>(w, "往来月").SetText("5");
  w.ShowTrialBalance(TrialBalanceKind::Month);
  forms::TableControl& grid = Named<forms::TableControl>(w, "平衡表");
  ASSERT_EQ(grid.Rows(), 3);
  const std::vector<std::string> debitRow = {grid.Cell(2, 1), grid.Cell(2, 2), grid.Cell(2, 3), grid.Cell(2, 4)};
  EXPECT_EQ(debitRow, (std::vector<std::string>{"库存现金", "956034.27", "947827.49", "8206.78"}));
  const std::vector<std::string> creditRow = {grid.Cell(2, 6), grid.Cell(2, 7), grid.Cell(2, 8), grid.Cell(2, 9)};
  EXPECT_EQ(creditRow, (std::vector<std::string>{"应付账款", "0.00", "80.00", "80.00"}));
  EXPECT_EQ(grid.Cell(3, 4), "8206.78");

  w.PrintTrialBalance();
  ASSERT_NE(shell::LastGridPrintReport(), nullptr);
  const report::Document printed = report::Generate(*shell::LastGridPrintReport());
  if (const char* dir = std::getenv("YANJI_RENDER_DIR"); dir && *dir) {  // for looking at it
    EXPECT_TRUE(report::ExportPdf(printed, fs::JoinPath(text::Utf8ToGbkReporting(dir).text, "trial-balance.pdf")).ok);
  }
  const auto texts = report::PageTexts(printed, 0);
  for (const char* want : {"8206.78", "80.00", "956034.27"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  for (const auto& t : texts) {
    EXPECT_EQ(t.find("8206.7800"), std::string::npos) << t;
  }
  // The table, narrower than the landscape page, is scaled up to the page's
  // width, every column on the one page and none narrower than it shows.
  ASSERT_EQ(printed.pages.size(), 1u);
  ASSERT_FALSE(printed.rows.empty());
  EXPECT_NEAR(printed.rows.front().w, printed.pages.front().widthCm, 1e-6);
  ASSERT_EQ(printed.titles.size(), static_cast<std::size_t>(grid.Columns()));
  for (int k = 1; k <= grid.Columns(); ++k) {
    EXPECT_GE(printed.titles[static_cast<std::size_t>(k - 1)].w, report::PixelsToCm(grid.ColumnWidth(k))) << k;
  }
}

TEST_F(LedgerWindowsTest, AuxiliaryReportsFillTheirGrids) {
  AuxiliaryReportsWindow w(context);
  Named<forms::Edit>(w, "往来年").SetText("2024");
  Named<forms::Edit>(w, "往来月").SetText("5");
  w.ShowTrialBalance(TrialBalanceKind::YearToDate);
  forms::TableControl& grid = Named<forms::TableControl>(w, "平衡表");
  ASSERT_EQ(grid.Rows(), 4);  // headings, two debit-side accounts, 累计
  EXPECT_EQ(grid.Cell(2, 1), "库存现金");
  EXPECT_EQ(grid.Cell(2, 4), "150.10");
  EXPECT_EQ(grid.Cell(4, 1), "累计：");
  EXPECT_EQ(grid.Cell(2, 6), "应付账款");
  EXPECT_EQ(Named<forms::Label>(w, "标题标签").Text(), "2024年5月本年累计试算平衡表");

  ASSERT_EQ(Named<forms::ComboBox>(w, "组合框3").ItemCount(), 1);
  Named<forms::ComboBox>(w, "组合框3").SetListIndex(0);
  forms::TableControl& current = Named<forms::TableControl>(w, "往来汇总表");
  ASSERT_EQ(current.Rows(), 3);
  EXPECT_EQ(current.Cell(2, 2), "华东");
  EXPECT_EQ(current.Cell(2, 3), "200.00");
  EXPECT_EQ(current.Cell(3, 2), "合计");
  script.Reply(0);
  w.RemoveStatisticsAccount();
  EXPECT_EQ(script.Asked().back().question.text, "请选择减少对象");

  w.PrintCurrentAccounts();
  ASSERT_NE(shell::LastGridPrintReport(), nullptr);
  const report::Document printed = report::Generate(*shell::LastGridPrintReport());
  ASSERT_FALSE(printed.pages.empty());
  const auto texts = report::PageTexts(printed, 0);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2024年5月应收账款明细报表"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "华东"), texts.end());
  // The printed columns are the table's, not the grid's default width.
  const report::DetailGrid& detail = *shell::LastGridPrintReport()->detailGrid;
  ASSERT_EQ(detail.columns.size(), static_cast<std::size_t>(current.Columns()));
  for (int k = 1; k <= current.Columns(); ++k) {
    EXPECT_NEAR(detail.columns[static_cast<std::size_t>(k - 1)].widthCm, report::PixelsToCm(current.ColumnWidth(k)),
                1e-9);
  }
}

// 往来明细报表 lists the partner accounts as the chart's codes mark them,
// whether or not slkm.edb gives them details (their partners come with
// documents): 应付账款 renamed 应付帐款 keeps its code and its partners, and
// the loan account renamed 应付账款 is listed only as the chart makes it a
// partner account. Two accounts answering for one code are said at the
// opening, naming both.
TEST_F(LedgerWindowsTest, CurrentAccountsListThePartnerAccountsOfTheChartsCodes) {
  WriteVouchers({{2024, 5, 3, 3, "应付帐款", "应付帐款", "戊公司", 0, 400, "假"},
                 {2024, 5, 3, 3, "库存现金", "库存现金", "", 400, 0, "真"}});
  struct Case {
    const char* loanCode;  // of the loan account renamed 应付账款
    std::vector<std::string> listed;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"2001", {"应付帐款", "应收账款"}, {}},
      {"",
       {"应收账款"},
       {"科目表中有2个科目都算作编号2202的往来科目（应付账款）：“应付帐款”（编号2202）、“应付账款”（没有编号），"
        "未列出往来科目。请在科目设置中改正编号或名称，只留一个"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loanCode);
    Postings().WriteChart({{"库存现金"}, {"应收账款"}, {"应付帐款", "假"}, {"应付账款", "假"}});
    store::Table chart;
    ASSERT_TRUE(chart.Open(unit + "\\zzkm.edb", Password())) << chart.LastError();
    for (const auto& [account, code] : {std::pair{"应付帐款", "2202"}, std::pair{"应付账款", c.loanCode}})
      ASSERT_TRUE(
          chart.ReplaceWhere([&](const store::RecordView& r) { return r.Text("总账科目") == account; }, "编号", code));
    ASSERT_TRUE(chart.Close());
    win::ModalScript said;
    said.Reply(0);
    AuxiliaryReportsWindow w(context);
    std::vector<std::string> asked;
    for (const auto& q : said.Asked()) asked.push_back(q.question.text);
    EXPECT_EQ(asked, c.said);
    forms::ComboBox& combo = Named<forms::ComboBox>(w, "组合框3");
    std::vector<std::string> listed;
    for (int i = 0; i < combo.ItemCount(); ++i) listed.push_back(combo.Item(i));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.listed);
    if (c.said.empty()) {
      Named<forms::Edit>(w, "往来年").SetText("2024");
      Named<forms::Edit>(w, "往来月").SetText("5");
      for (int i = 0; i < combo.ItemCount(); ++i)
        if (combo.Item(i) == "应付帐款") combo.SetListIndex(i);
      forms::TableControl& current = Named<forms::TableControl>(w, "往来汇总表");
      ASSERT_GE(current.Rows(), 2);
      EXPECT_EQ(current.Cell(2, 2), "戊公司");
      EXPECT_EQ(current.Cell(2, 3), "400.00");
    }
  }
}

// The window opens on 往来明细报表 (page 0): the accounts chosen for 连续统计
// stand left of every account, so "←" moves an account to the left; the
// period has a day box; the trial-balance commands stand under its grid in
// the order 当月合计, 本年实际, 本年累计, 打印.
TEST_F(LedgerWindowsTest, AuxiliaryReportsLayOutTheirPagesInOrder) {
  AuxiliaryReportsWindow w(context);
  forms::TabFrame& pages = Named<forms::TabFrame>(w, "报表选择夹");
  ASSERT_EQ(pages.PageCount(), 2);
  EXPECT_EQ(pages.CurrentIndex(), 0);
  EXPECT_EQ(pages.Page(0).Text(), "往来明细报表");
  EXPECT_EQ(pages.Page(1).Text(), "资产负债试算平衡表");
  EXPECT_EQ(Named<forms::Edit>(w, "往来日").Text(), text::IntToText(TodayDay()));
  EXPECT_GT(Named<forms::Edit>(w, "往来日").Left(), Named<forms::Edit>(w, "往来月").Left());
  EXPECT_GT(Named<forms::Edit>(w, "往来月").Left(), Named<forms::Edit>(w, "往来年").Left());
  forms::Form& f = w.Form();
  const auto* add = f.Get<forms::Button>("按钮4");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->Text(), "←");
  const forms::ListBox& statistics = Named<forms::ListBox>(w, "导航列表框");
  EXPECT_LT(statistics.Left() + statistics.Width(), add->Left());
  EXPECT_LT(add->Left() + add->Width(), Named<forms::ListBox>(w, "导航列表框1").Left());
  Named<forms::ListBox>(w, "导航列表框1").SetListIndex(0);
  add->OnClick();
  EXPECT_EQ(Named<forms::ListBox>(w, "导航列表框").ItemCount(), 1);
  EXPECT_EQ(Named<forms::ListBox>(w, "导航列表框1").ItemCount(), 0);
  const forms::TableControl& trial = Named<forms::TableControl>(w, "平衡表");
  int left = 0;
  for (const char* name : {"当月合计钮", "当月合计钮1", "本年累计钮", "打印按钮"}) {
    const auto* b = f.Get<forms::Button>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_GT(b->Left(), left) << name;
    EXPECT_GE(b->Top(), trial.Top() + trial.Height()) << name;
    left = b->Left();
  }
  EXPECT_EQ(f.Get<forms::Button>("当月合计钮")->Text(), "当月合计");
  EXPECT_EQ(f.Get<forms::Button>("当月合计钮1")->Text(), "本年实际");
}

// 打印设置 of the current-account page edits section 往来汇总, which 打印 reads.
TEST_F(LedgerWindowsTest, CurrentAccountPrintSetupEditsItsSection) {
  AuxiliaryReportsWindow w(context);
  auto* setup = w.Form().Get<forms::Button>("按钮19");
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->Text(), "打印设置");
  bool opened = false;
  script.Drive([&](win::Hwnd) {
    ASSERT_NE(shell::PrintSetupWindow::Current(), nullptr);
    opened = true;
    shell::PrintSetupWindow::Current()->SaveClicked();
    shell::PrintSetupWindow::Current()->ExitClicked();
  });
  script.Reply(win::IDOK);
  setup->OnClick();
  EXPECT_TRUE(opened);
  EXPECT_FALSE(ini::ReadIniString(unit + "\\vedi.ini", "往来汇总", "边距文本", "").empty());
}

// The current-account report follows the period: a change of the year or
// the month box runs it again for the account shown, title and figures.
TEST_F(LedgerWindowsTest, CurrentAccountReportFollowsThePeriod) {
  AuxiliaryReportsWindow w(context);
  Named<forms::Edit>(w, "往来年").SetText("2024");
  Named<forms::Edit>(w, "往来月").SetText("5");
  Named<forms::ComboBox>(w, "组合框3").SetListIndex(0);
  forms::TableControl& grid = Named<forms::TableControl>(w, "往来汇总表");
  ASSERT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.Cell(2, 3), "200.00");
  Named<forms::Edit>(w, "往来月").SetText("4");  // before May's line: the opening 300 alone
  EXPECT_EQ(Named<forms::Label>(w, "标签33").Text(), "2024年4月应收账款明细报表");
  ASSERT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.Cell(2, 3), "300.00");
  Named<forms::Edit>(w, "往来月").SetText("");  // being retyped: cleared, no message
  EXPECT_EQ(grid.Rows(), 1);
  Named<forms::Edit>(w, "往来月").SetText("5");
  EXPECT_EQ(Named<forms::Label>(w, "标签33").Text(), "2024年5月应收账款明细报表");
  EXPECT_EQ(grid.Cell(2, 3), "200.00");
  // 连续统计 follows the period too.
  Named<forms::ListBox>(w, "导航列表框1").SetListIndex(0);
  w.AddStatisticsAccount();
  w.RunContinuousStatistics();
  Named<forms::Edit>(w, "往来年").SetText("2025");
  EXPECT_EQ(Named<forms::Label>(w, "标签33").Text(), "2025年5月往来综合明细表");
  EXPECT_TRUE(script.Asked().empty());
}

// The current-account page's title and figures take the period as the
// boxes' rule reads it: "02024" and " 2024" title 2024; "2024." typed with
// keys titles nothing and runs nothing, and 连续统计 says the box's
// refusal.
TEST_F(LedgerWindowsTest, CurrentAccountReportTitlesThePeriodItsBoxesRuleReads) {
  AuxiliaryReportsWindow w(context);
  w.Form().Show();
  Named<forms::Edit>(w, "往来年").SetText("2024");
  Named<forms::Edit>(w, "往来月").SetText("5");
  Named<forms::ComboBox>(w, "组合框3").SetListIndex(0);
  forms::TableControl& grid = Named<forms::TableControl>(w, "往来汇总表");
  forms::Label& title = Named<forms::Label>(w, "标签33");
  for (const char* year : {"02024", " 2024"}) {
    Named<forms::Edit>(w, "往来年").SetText(year);
    EXPECT_EQ(title.Text(), "2024年5月应收账款明细报表") << "[" << year << "]";
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Cell(2, 3), "200.00");
  }
  Named<forms::Edit>(w, "往来月").SetText("05");
  EXPECT_EQ(title.Text(), "2024年5月应收账款明细报表");
  QWidget* box = win::WidgetOf(Named<forms::Edit>(w, "往来年").Handle());
  QApplication::setActiveWindow(win::WidgetOf(w.Handle()));
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, "2024.");
  ASSERT_EQ(Named<forms::Edit>(w, "往来年").Text(), "2024.");
  EXPECT_EQ(title.Text(), "");
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_TRUE(script.Asked().empty());
  script.Reply(0);
  w.RunContinuousStatistics();
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, "年份：必须是 1900 到 9999 之间的整数");
  EXPECT_EQ(title.Text(), "");
  EXPECT_EQ(grid.Rows(), 1);
}

TEST_F(LedgerWindowsTest, AllocationAppliesASchemeAndSavesTheRow) {
  Create(unit + "\\fpfa.edb", AllocationSchemeFields());
  {
    store::Table t;
    EXPECT_TRUE(t.Open(unit + "\\fpfa.edb", Password())) << t.LastError();
    EXPECT_TRUE(t.AddRecord({"管理费用", "三分", "工资", 33.33}));
    EXPECT_TRUE(t.AddRecord({"管理费用", "三分", "房租", 33.33}));
    EXPECT_TRUE(t.AddRecord({"管理费用", "三分", "水电", 33.34}));
    EXPECT_TRUE(t.Close());
  }
  const std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  fs::CreateFolder(m_program / "ftk");
  Create(scratch, accounts::ApportionedLineFields({"工资", "房租", "水电"}));
  ApportionmentLine line{"管理费用", 10, 0, 2024, 5, 6, 3, 1, "费用", "真"};
  CostAllocationWindow w(context, line, scratch);
  forms::Edit& amount = Named<forms::Edit>(w, "编辑框1");
  grid::Grid& columns = *w.Form().FindGrid("高级表格1");
  EXPECT_EQ(amount.Text(), "10");
  ASSERT_EQ(Named<forms::ComboBox>(w, "组合框1").ItemCount(), 2);
  Named<forms::ComboBox>(w, "组合框1").SetListIndex(1);
  w.ApplyClicked();
  const auto amounts = w.Amounts();
  ASSERT_EQ(amounts.size(), 3u);
  // 10 by 33.33/33.33/33.34: 3.333, 3.333 and 3.334; the odd cent goes to
  // the share its rounding down cut most.
  EXPECT_TRUE(text::MoneyEqual(amounts[0], 3.33));
  EXPECT_TRUE(text::MoneyEqual(amounts[1], 3.33));
  EXPECT_TRUE(text::MoneyEqual(amounts[2], 3.34));
  // 分摊额 and the column amounts follow the amount rule before any work.
  const struct {
    int column;  // 0: 分摊额
    const char* typed;
    const char* said;
  } refusals[] = {{0, "abc", "分摊额：只能是数字，最多两位小数"}, {2, "3.333", "房租：最多两位小数"}};
  for (const auto& r : refusals) {
    const std::string kept = r.column == 0 ? amount.Text() : columns.CellText(1, r.column - 1);
    if (r.column == 0)
      amount.SetText(r.typed);
    else
      columns.SetCellText(1, r.column - 1, r.typed);
    win::ModalScript refusal;
    refusal.Reply(0).Reply(0);
    w.ApplyClicked();
    w.SaveClicked();
    ASSERT_EQ(refusal.Asked().size(), 2u);
    EXPECT_EQ(refusal.Asked()[1].question.text, r.said);
    EXPECT_FALSE(w.Saved());
    if (r.column == 0)
      amount.SetText(kept);
    else
      columns.SetCellText(1, r.column - 1, kept);
  }
  w.SaveClicked();
  EXPECT_TRUE(w.Saved());
  EXPECT_TRUE(script.Asked().empty());
  store::Table t;
  ASSERT_TRUE(t.Open(scratch, Password()));
  EXPECT_TRUE(text::MoneyEqual(t.Number("工资"), 3.33));
  EXPECT_TRUE(text::MoneyEqual(t.Number("水电"), 3.34));
}

// 分摊 by a scheme, through the window's own boxes and buttons: every
// column its exact share rounded down, the cents left over to the shares
// whose rounding lost most (the earlier of equal ones), so a share that is
// whole cents is never touched (10.05 by 40/20/20/10/10 took the odd cent
// off 工资's exact 4.02 and left both 1.005 columns at 1.01); 保存 stores
// the columns shown.
TEST_F(LedgerWindowsTest, AllocationGivesTheOddCentsToTheLargestRemainders) {
  struct Case {
    const char* amount;
    std::vector<double> percentages;
    std::vector<const char*> shares;
  };
  const Case cases[] = {
      {"10.05", {40, 20, 20, 10, 10}, {"4.02", "2.01", "2.01", "1.01", "1.00"}},
      {"0.05", {40, 20, 20, 10, 10}, {"0.02", "0.01", "0.01", "0.01", "0.00"}},
      {"100", {33.333333, 33.333333, 33.333334, 0, 0}, {"33.33", "33.33", "33.34", "0.00", "0.00"}},
      {"0.07", {12.5, 12.5, 25, 25, 25}, {"0.01", "0.01", "0.02", "0.02", "0.01"}},
  };
  const std::vector<std::string> names = {"工资", "房租", "水电", "电话", "杂费"};
  Create(unit + "\\fpfa.edb", AllocationSchemeFields());
  {
    store::Table t;
    ASSERT_TRUE(t.Open(unit + "\\fpfa.edb", Password())) << t.LastError();
    for (std::size_t k = 0; k < std::size(cases); ++k)
      for (std::size_t col = 0; col < names.size(); ++col)
        ASSERT_TRUE(t.AddRecord({"管理费用", "方案" + text::IntToText(int(k)), names[col], cases[k].percentages[col]}));
    ASSERT_TRUE(t.Close());
  }
  fs::CreateFolder(m_program / "ftk");
  const std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  Create(scratch, accounts::ApportionedLineFields(names));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.amount);
    ApportionmentLine line{"管理费用", text::TextToNumber(c.amount), 0, 2024, 5, 6, 3, 1, "费用", "真"};
    CostAllocationWindow w(context, line, scratch);
    w.Form().Show();
    QApplication::setActiveWindow(win::WidgetOf(w.Handle()));
    QWidget* amount = win::WidgetOf(Named<forms::Edit>(w, "编辑框1").Handle());
    amount->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(amount, c.amount);
    auto* schemes = qobject_cast<QComboBox*>(win::WidgetOf(Named<forms::ComboBox>(w, "组合框1").Handle()));
    ASSERT_NE(schemes, nullptr);
    const int index = schemes->findText(QString::fromStdString(text::GbkToUtf8("方案" + text::IntToText(int(k)))));
    ASSERT_GE(index, 0);
    schemes->setCurrentIndex(index);
    QTest::mouseClick(win::WidgetOf(Named<forms::Button>(w, "按钮1").Handle()), Qt::LeftButton);  // 分摊
    grid::Grid& columns = *w.Form().FindGrid("高级表格1");
    std::vector<std::string> shown;
    for (std::size_t col = 0; col < names.size(); ++col) shown.push_back(columns.CellText(1, int(col)));
    EXPECT_EQ(shown, std::vector<std::string>(c.shares.begin(), c.shares.end()));
    QTest::mouseClick(win::WidgetOf(Named<forms::Button>(w, "按钮2").Handle()), Qt::LeftButton);  // 保存
    ASSERT_TRUE(w.Saved());
    store::Table t;
    ASSERT_TRUE(t.Open(scratch, Password()));
    for (std::size_t col = 0; col < names.size(); ++col)
      EXPECT_TRUE(text::MoneyEqual(t.Number(names[col]), text::TextToNumber(c.shares[col]))) << names[col];
    ASSERT_TRUE(t.Close());
  }
  EXPECT_TRUE(script.Asked().empty());
}

// 多栏账簿费用分摊 closes by its 关闭, by Esc and by the title bar. Over an
// amount typed since it opened each way asks first: 否 keeps it open with
// the amount, 是 closes it; untouched it closes at once.
TEST_F(LedgerWindowsTest, AllocationClosesByItsCommandEscAndTitleBarAskingOverTypedAmounts) {
  const std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  fs::CreateFolder(m_program / "ftk");
  Create(scratch, accounts::ApportionedLineFields({"工资", "房租"}));
  const ApportionmentLine line{"管理费用", 10, 0, 2024, 5, 6, 3, 1, "费用", "真"};
  enum class Way { Command, Escape, TitleBar };
  for (Way way : {Way::Command, Way::Escape, Way::TitleBar}) {
    for (bool typed : {false, true}) {
      SCOPED_TRACE(static_cast<int>(way) * 2 + (typed ? 1 : 0));
      CostAllocationWindow w(context, line, scratch);
      QWidget* amount = win::WidgetOf(Named<forms::Edit>(w, "编辑框1").Handle());
      const auto close = [&](win::Hwnd h) {
        if (way == Way::Command)
          QTest::mouseClick(win::WidgetOf(Named<forms::Button>(w, "关闭按钮").Handle()), Qt::LeftButton);
        if (way == Way::Escape) QTest::keyClick(amount, Qt::Key_Escape);
        if (way == Way::TitleBar) win::WidgetOf(h)->close();
        win::PumpMessages();
      };
      bool keptOpen = false, closed = false;
      std::string kept;
      win::ModalScript script;
      script.Drive([&](win::Hwnd h) {
        QApplication::setActiveWindow(win::WidgetOf(h));
        if (typed) {
          QTest::mouseClick(amount, Qt::LeftButton);
          QTest::keyClick(amount, Qt::Key_End);
          QTest::keyClicks(amount, "5");
          close(h);  // 否
          keptOpen = win::IsWindow(h) && win::IsWindowVisible(h);
          kept = Named<forms::Edit>(w, "编辑框1").Text();
        }
        close(h);
        closed = !win::IsWindow(h) || !win::IsWindowVisible(h);
        if (!closed) win::DestroyWindow(h);
      });
      if (typed) script.Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxYes);
      w.Form().ShowModal();
      EXPECT_TRUE(closed);
      std::vector<std::string> questions;
      for (const auto& q : script.Asked())
        if (q.question.kind != win::QuestionKind::ModalForm) questions.push_back(q.question.text);
      if (typed) {
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(kept, "105");
        EXPECT_EQ(questions, (std::vector<std::string>(2, std::string(uikit::DropEditsQuestion))));
      } else {
        EXPECT_TRUE(questions.empty());
      }
    }
  }
}

TEST_F(LedgerWindowsTest, MultiColumnLedgerNamesAMissingStructureAndShowsTheAccount) {
  Create(unit + "\\dlkm.edb", accounts::ColumnAccountFields());
  {
    store::Table t;
    EXPECT_TRUE(t.Open(unit + "\\dlkm.edb", Password())) << t.LastError();
    EXPECT_TRUE(t.AddRecord({"", "", "管理费用", "工资", "真"}));
    EXPECT_TRUE(t.AddRecord({"", "", "管理费用", "房租", "真"}));
    EXPECT_TRUE(t.AddRecord({"", "", "销售费用", "运费", "真"}));
    EXPECT_TRUE(t.Close());
  }
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  Create(unit + "\\管理费用fzpz.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  {
    store::Table t;
    EXPECT_TRUE(t.Open(unit + "\\管理费用fzpz.edb", Password())) << t.LastError();
    EXPECT_TRUE(t.AddRecord({2024.0, 5.0, 3.0, 7, "房租", 80.0, 0.0, 0.0, 1, "真", 0.0, 80.0}));
    EXPECT_TRUE(t.Close());
  }
  MultiColumnLedgerWindow w(context);
  EXPECT_EQ(yj::testing::SkinListRows(w.Handle(), "科目列表"),
            (std::vector<std::string>{"管理费用", "销售费用"}));  // each account once
  Named<forms::Edit>(w, "年度框").SetText("2024");
  Named<forms::Edit>(w, "起始月框").SetText("5");
  Named<forms::Edit>(w, "终止月框").SetText("5");
  script.Reply(0);
  ClickRow(w, "科目列表", 2);  // 销售费用 has no structure
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, "未创建本科目多栏结构，请从科目设置中创建");
  ClickRow(w, "科目列表", 1);
  ASSERT_EQ(w.Ledger().entries.size(), 1u);
  EXPECT_EQ(w.Viewer().RowCount(), 1);
  EXPECT_EQ(script.Asked().size(), 1u);
}

// A click on the skin button of each skinned ledger window shows one of the
// six pictures and keeps it for the child windows (vedi.ini [皮肤] 子窗).
TEST_F(LedgerWindowsTest, TheSkinButtonKeepsThePictureForTheChildWindows) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<shell::WindowFrame>()> open;
  };
  const Case cases[] = {
      {"三栏明细账", [&] { return std::make_unique<LedgerWindow>(context, LedgerKind::ThreeColumn); }},
      {"总分类账", [&] { return std::make_unique<LedgerWindow>(context, LedgerKind::General); }},
      {"多栏帐薄打印", [&] { return std::make_unique<MultiColumnLedgerWindow>(context); }},
      {"科目汇总表", [&] { return std::make_unique<AccountSummaryWindow>(context); }},
  };
  const std::string vedi = fs::InProgramFolder("vedi.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fs::WriteFile(vedi, ""));
    std::unique_ptr<shell::WindowFrame> w = c.open();
    w->Form().Show();
    const uikit::SkinCaptionButton* button = nullptr;
    for (const auto& b : w->Skin().CaptionButtons())
      if (b->ButtonType() == uikit::CaptionSkinButton) button = b.get();
    ASSERT_NE(button, nullptr);
    const uikit::RectF r = button->Rect();
    const win::LPARAM at = win::MakeLParam(int(r.left + r.width / 2), int(r.top + r.height / 2));
    win::SendMessage(w->Handle(), win::WM_MOUSEMOVE, 0, at);
    win::SendMessage(w->Handle(), win::WM_LBUTTONDOWN, 1, at);
    win::SendMessage(w->Handle(), win::WM_LBUTTONUP, 0, at);
    const std::string kept = ini::ReadIniString(vedi, "皮肤", "子窗", "");
    bool oneOfSix = false;
    for (int n = 1; n <= 6; ++n)
      oneOfSix = oneOfSix || kept == fs::InProgramFolder("skin\\bk\\" + std::to_string(n) + ".jpg");
    EXPECT_TRUE(oneOfSix) << kept;
    EXPECT_EQ(ini::ReadIniString(vedi, "皮肤", c.what, "none"), "none");
  }
}

// A table a window lists from that is there but does not open is said with
// its path, as an error; it is never listed as a table holding nothing.
TEST_F(LedgerWindowsTest, ATableThatDoesNotOpenIsSaidNotListedAsEmpty) {
  const std::string slkm = unit + "\\slkm.edb", dlkm = unit + "\\dlkm.edb", fpfa = unit + "\\fpfa.edb";
  const std::string structure = unit + "\\管理费用fzpzmb.edb";
  const std::string scratch = m_program / "ftk\\管理费用lspz.edb";
  fs::CreateFolder(m_program / "ftk");
  Create(scratch, accounts::ApportionedLineFields({"工资"}));
  Create(structure, accounts::ApportionedLineFields({"工资"}));
  Create(fpfa, AllocationSchemeFields());
  Create(dlkm, accounts::ColumnAccountFields());
  ASSERT_TRUE(EnsureSummaryTable(zzkPath, password));
  const ApportionmentLine line{"管理费用", 10, 0, 2024, 5, 6, 3, 1, "费用", "真"};
  struct Case {
    const char* what;
    std::string damaged;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"three-column ledger, detail accounts", slkm,
       [&] {
         LedgerWindow w(context, LedgerKind::ThreeColumn);
         w.SelectAccount("应收账款");
         EXPECT_EQ(List(w, "明细科目列表").RowCount(), 0);
       }},
      {"account summary, the month's stored summaries", zzkPath, [&] { AccountSummaryWindow w(context); }},
      {"auxiliary reports, accounts with details", slkm, [&] { AuxiliaryReportsWindow w(context); }},
      {"multi-column ledger, its accounts", dlkm, [&] { MultiColumnLedgerWindow w(context); }},
      {"cost allocation, its schemes", fpfa, [&] { CostAllocationWindow w(context, line, scratch); }},
      {"scheme editor, its schemes", fpfa, [&] { AllocationSchemeWindow w(context, "管理费用"); }},
      {"scheme editor, the structure", structure,
       [&] {
         AllocationSchemeWindow w(context, "管理费用");
         EXPECT_FALSE(w.Usable());
         shell::ShowOutcome(w.Handle(), w.Refusal());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> kept = fs::ReadFile(c.damaged);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(fs::WriteFile(c.damaged, "not a table"));
    win::ModalScript said;
    said.Reply(0);
    c.open();
    ASSERT_EQ(said.Asked().size(), 1u);
    EXPECT_EQ(said.Asked()[0].question.text.rfind("无法打开" + fs::ShownPath(c.damaged), 0), 0u)
        << said.Asked()[0].question.text;
    EXPECT_EQ(said.Asked()[0].question.icon, shell::IconCode(shell::ErrorIcon));
    ASSERT_TRUE(fs::WriteFile(c.damaged, *kept));
  }
}

// The multi-column ledger names the voucher table it could not read: the
// ledger shown lacks its lines.
TEST_F(LedgerWindowsTest, MultiColumnLedgerNamesAVoucherTableItCouldNotRead) {
  Create(unit + "\\dlkm.edb", accounts::ColumnAccountFields());
  {
    store::Table t;
    EXPECT_TRUE(t.Open(unit + "\\dlkm.edb", Password())) << t.LastError();
    EXPECT_TRUE(t.AddRecord({"", "", "管理费用", "工资", "真"}));
    EXPECT_TRUE(t.Close());
  }
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资"}));
  Create(unit + "\\管理费用fzpz.edb", accounts::ApportionedLineFields({"工资"}));
  {
    store::Table t;
    EXPECT_TRUE(t.Open(unit + "\\管理费用fzpz.edb", Password())) << t.LastError();
    EXPECT_TRUE(t.AddRecord({2024.0, 5.0, 3.0, 7, "工资", 80.0, 0.0, 0.0, 1, "真", 80.0}));
    EXPECT_TRUE(t.Close());
  }
  ASSERT_TRUE(fs::WriteFile(voucherPath, "not a table"));
  script.Reply(0);
  MultiColumnLedgerWindow w(context);
  Named<forms::Edit>(w, "年度框").SetText("2024");
  Named<forms::Edit>(w, "起始月框").SetText("5");
  Named<forms::Edit>(w, "终止月框").SetText("5");
  ClickRow(w, "科目列表", 1);
  ASSERT_FALSE(script.Asked().empty());
  EXPECT_EQ(script.Asked()[0].question.text, "不能读取数据表：" + fs::ShownPath(voucherPath));
  EXPECT_EQ(script.Asked()[0].question.icon, shell::IconCode(shell::ErrorIcon));
}

// A damaged line of pz.edb is said beside the figures that lack it, as a
// warning, by every window that computes over pz.edb; the account summary
// then refuses to store its figures.
TEST_F(LedgerWindowsTest, DamagedVoucherLinesAreSaidBesideTheFigures) {
  store::CloseAllTables();
  Postings().DamageRecord("pz.edb", 4);  // 库存现金 0.1, voucher 2
  const std::string said = "pz.edb 有 1 行已损坏，未计入（请用数据修复）";
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"three-column ledger",
       [&] {
         LedgerWindow w(context, LedgerKind::ThreeColumn);
         Named<forms::Edit>(w, "年度框").SetText("2024");
         Named<forms::Edit>(w, "起始月框").SetText("5");
         Named<forms::Edit>(w, "终止月框").SetText("5");
         ASSERT_TRUE(w.SelectAccount("库存现金"));
         ASSERT_EQ(w.Book().entries.size(), 1u);  // the 100 of voucher 1 alone
         ASSERT_EQ(w.Book().leftOut.damaged.size(), 1u);
         EXPECT_EQ(w.Book().leftOut.damaged[0].count, 1);
       }},
      {"trial balance",
       [&] {
         AuxiliaryReportsWindow w(context);
         Named<forms::Edit>(w, "往来年").SetText("2024");
         Named<forms::Edit>(w, "往来月").SetText("5");
         w.ShowTrialBalance(TrialBalanceKind::Month);
       }},
      {"account summary",
       [&] {
         AccountSummaryWindow w(context);
         SetMayBoxes(w, "4");
         w.ComputeClicked();
         EXPECT_FALSE(w.ShownRows().empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::ModalScript asked;
    c.run();
    ASSERT_EQ(asked.Asked().size(), 1u);
    EXPECT_EQ(asked.Asked()[0].question.text, said);
    EXPECT_EQ(asked.Asked()[0].question.icon, shell::IconCode(shell::WarningIcon));
  }
  AccountSummaryWindow w(context);
  SummaryBoxes boxes = w.Boxes();
  boxes.year = "2024";
  boxes.month = "5";
  boxes.first = "1";
  boxes.last = "2";
  boxes.number = "4";
  w.SetBoxes(boxes);
  w.ComputeClicked();
  w.SaveClicked();
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[1].question.text, "pz.edb 有 1 行已损坏，不能保存汇总（请用数据修复）");
  EXPECT_TRUE(ListAccountSummaries(zzkPath, password, 2024, 5, m_leftOut).value().empty());
}

TEST_F(LedgerWindowsTest, TheSchemeNameBoxTakesAtMostItsFieldsWidth) {
  Create(unit + "\\fpfa.edb", AllocationSchemeFields());
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资"}));
  AllocationSchemeWindow w(context, "管理费用");
  yj::testing::ExpectBoxesTakeTheirFieldsWidth(w.Form(), {{"编辑框1", AllocationSchemeFields(), "方案名称"}});
}

// 分配比例 declares its field: a typed or pasted "a1x" never stands in the
// cell to be stored as 0, and a cell that is no percentage is refused by the
// save with the field's message, writing nothing.
TEST_F(LedgerWindowsTest, SchemeRatiosTakeOnlyPercentages) {
  Create(unit + "\\fpfa.edb", AllocationSchemeFields());
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  AllocationSchemeWindow w(context, "管理费用");
  ASSERT_TRUE(w.Usable());
  grid::Grid& ratios = *w.Form().FindGrid("方案表");
  const struct {
    const char* put;
    bool pasted;
    const char* shown;
    bool said;
  } cases[] = {
      {"a1x", true, "", true},        // refused whole, and said
      {"a1x", false, "1", true},      // the letters are not taken, and said
      {"12.7", true, "12.7", false},  // one percentage
      {"100.5", true, "", true},      // beyond 100
      {"-5", false, "5", true},       // no sign in a percentage, and said
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.put);
    ratios.SetCellText(1, 1, "");
    ratios.SetCursor(1, 1);
    draw::TakeFieldMessages();
    ASSERT_TRUE(ratios.BeginEdit());
    if (c.pasted) {
      grid::PasteText(ratios, c.put);
    } else {
      grid::TypeText(ratios, c.put);
    }
    ratios.EndEdit(true);
    EXPECT_EQ(ratios.CellText(1, 1), c.shown);
    EXPECT_EQ(!draw::TakeFieldMessages().empty(), c.said);
  }
  const std::string fpfa = fs::ReadFile(unit + "\\fpfa.edb").value_or("");
  ratios.SetCellText(1, 1, "a1x");  // as no typing can leave it
  ratios.SetCellText(2, 1, "100");
  Named<forms::Edit>(w, "编辑框1").SetText("甲");
  script.Reply(0);
  w.SaveClicked();
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, "分配比例：必须是 0 到 100 之间的数，最多 6 位小数");
  store::CloseAllTables();
  EXPECT_EQ(fs::ReadFile(unit + "\\fpfa.edb").value_or(""), fpfa);
}

// The names in 科目名称 are the account's columns, which the scheme's shares
// are matched to by name: no key, paste or undo reaches them, so a saved
// scheme gives every real column its percentage.
TEST_F(LedgerWindowsTest, SchemeColumnNamesTakeNoInput) {
  Create(unit + "\\fpfa.edb", AllocationSchemeFields());
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  AllocationSchemeWindow w(context, "管理费用");
  ASSERT_TRUE(w.Usable());
  QWidget* form = win::WidgetOf(w.Handle());
  form->show();
  QApplication::setActiveWindow(form);
  grid::Grid& ratios = *w.Form().FindGrid("方案表");
  const auto key = [&](int row, int column, Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    ratios.SetCursor(row, column);
    ratios.SetFocus();
    QTest::keyClick(QApplication::focusWidget(), k, mods);
  };
  key(1, 0, Qt::Key_X);
  EXPECT_FALSE(ratios.IsEditing());
  ASSERT_TRUE(win::SetClipboardText("X\t50"));
  draw::TakeFieldMessages();
  key(1, 0, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"粘贴会写入锁定的单元格，没有粘贴"});
  EXPECT_EQ(ratios.CellText(1, 0), "工资");
  EXPECT_EQ(ratios.CellText(1, 1), "");
  ASSERT_TRUE(win::SetClipboardText("50\r\n50"));
  key(1, 1, Qt::Key_V, Qt::ControlModifier);
  Named<forms::Edit>(w, "编辑框1").SetText("甲");
  script.Reply(0);
  w.SaveClicked();
  accounts::LeftOut leftOut;
  const Result<std::vector<SchemeShare>> saved =
      LoadAllocationScheme(unit, context.books.databasePassword, "管理费用", "甲", leftOut);
  ASSERT_TRUE(saved) << saved.error();
  ASSERT_EQ(saved->size(), 2u);
  EXPECT_EQ((*saved)[0].column, "工资");
  EXPECT_EQ((*saved)[1].column, "房租");
  EXPECT_EQ((*saved)[0].percent, 50);
  EXPECT_EQ((*saved)[1].percent, 50);
}

// The scheme editor, opened as 比例编辑 opens it, closes by 退出, Esc and its
// frame; a percentage typed and not saved is asked about first, and 否 keeps
// the editor with the percentage.
TEST_F(LedgerWindowsTest, SchemeEditorClosesEveryWayAskingAboutTypedPercentages) {
  Create(unit + "\\fpfa.edb", AllocationSchemeFields());
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  enum class Way { Quit, Escape, Frame };
  const struct {
    const char* name;
    Way way;
    const char* typed;
    std::vector<int> answers;
    bool staysOpen;
  } cases[] = {
      {"nothing typed, 退出", Way::Quit, "", {}, false},
      {"nothing typed, Esc", Way::Escape, "", {}, false},
      {"nothing typed, frame", Way::Frame, "", {}, false},
      {"typed, 退出, 否", Way::Quit, "40", {uikit::MsgBoxNo}, true},
      {"typed, Esc, 是", Way::Escape, "40", {uikit::MsgBoxYes}, false},
      {"typed, frame, Esc on the question", Way::Frame, "40", {uikit::MsgBoxCancel}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    win::ModalScript driven;
    bool open = true;
    std::string kept;
    driven.Drive([&](win::Hwnd h) {
      AllocationSchemeWindow* w = AllocationSchemeWindow::Current();
      ASSERT_NE(w, nullptr);
      grid::Grid& ratios = *w->Form().FindGrid("方案表");
      if (*c.typed) {
        ratios.SetCursor(1, 1);
        ASSERT_TRUE(ratios.BeginEdit());
        grid::TypeText(ratios, c.typed);
        ratios.EndEdit(true);
      }
      QWidget* window = win::WidgetOf(h);
      QApplication::setActiveWindow(window);
      switch (c.way) {
        case Way::Quit:
          QTest::mouseClick(win::WidgetOf(Named<forms::Button>(*w, "按钮退出").Handle()), Qt::LeftButton);
          break;
        case Way::Escape:
          QTest::keyClick(win::WidgetOf(Named<forms::Edit>(*w, "编辑框1").Handle()), Qt::Key_Escape);
          break;
        case Way::Frame: window->close(); break;
      }
      win::PumpMessages();
      open = win::IsWindow(h);
      if (open) {
        kept = ratios.CellText(1, 1);
        w->Form().OnMayClose = nullptr;
        w->Form().Close();
      }
    });
    for (int answer : c.answers) driven.Reply(answer);
    OpenAllocationSchemeWindow({}, context, "管理费用");
    EXPECT_EQ(open, c.staysOpen);
    if (c.staysOpen) {
      EXPECT_EQ(kept, c.typed);
    }
    ASSERT_EQ(driven.Asked().size(), 1 + c.answers.size());
    for (std::size_t i = 1; i < driven.Asked().size(); ++i)
      EXPECT_EQ(driven.Asked()[i].question.text, accounts::UnsavedEditsQuestion);
  }
}

// A save under the name of another stored scheme than the one shown asks
// first, naming it: only 是 replaces its percentages; 否 and Enter on the
// question (its default) write nothing and keep the percentages typed and
// the scheme shown. The scheme shown, or a new name, saves at once.
TEST_F(LedgerWindowsTest, ASchemeSavedUnderAnotherSchemesNameReplacesItOnlyOnYes) {
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  const std::string replace = ReplaceSchemeQuestion("乙");
  enum class Answer { None, Yes, No, Enter };
  const struct {
    const char* typed;
    Answer answer;
    std::vector<std::string> asked;
    std::vector<std::string> rows;  // fpfa.edb: 方案名称 明细科目 分配比例, in table order
  } cases[] = {
      {"乙", Answer::Yes, {replace, "完成"}, {"甲 工资 60", "甲 房租 40", "乙 工资 50", "乙 房租 50"}},
      {"乙", Answer::No, {replace}, {"甲 工资 60", "甲 房租 40", "乙 工资 30", "乙 房租 70"}},
      {"乙", Answer::Enter, {replace}, {"甲 工资 60", "甲 房租 40", "乙 工资 30", "乙 房租 70"}},
      {"甲", Answer::None, {"完成"}, {"乙 工资 30", "乙 房租 70", "甲 工资 50", "甲 房租 50"}},
      {"丙",
       Answer::None,
       {"完成"},
       {"甲 工资 60", "甲 房租 40", "乙 工资 30", "乙 房租 70", "丙 工资 50", "丙 房租 50"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(int(c.answer)));
    Create(unit + "\\fpfa.edb", AllocationSchemeFields());
    ASSERT_TRUE(SaveAllocationScheme(unit, password, "管理费用", "甲", {{"工资", 60}, {"房租", 40}}));
    ASSERT_TRUE(SaveAllocationScheme(unit, password, "管理费用", "乙", {{"工资", 30}, {"房租", 70}}));
    AllocationSchemeWindow w(context, "管理费用");
    ASSERT_TRUE(w.Usable());
    QWidget* form = win::WidgetOf(w.Handle());
    form->show();
    QApplication::setActiveWindow(form);
    // 甲 chosen with the keys, its percentages typed over, a name typed.
    QWidget* list = win::WidgetOf(Named<forms::ListBox>(w, "列表框1").Handle());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    ASSERT_EQ(Named<forms::Edit>(w, "编辑框1").Text(), "甲");
    grid::Grid& ratios = *w.Form().FindGrid("方案表");
    for (int row : {1, 2}) {
      ratios.SetCursor(row, 1);
      ratios.SetFocus();
      // The first key opens the cell's editor, which takes the next ones.
      for (Qt::Key key : {Qt::Key_Delete, Qt::Key_5, Qt::Key_0, Qt::Key_Return})
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    ASSERT_EQ(ratios.CellText(1, 1), "50");
    ASSERT_EQ(ratios.CellText(2, 1), "50");
    QWidget* name = win::WidgetOf(Named<forms::Edit>(w, "编辑框1").Handle());
    QTest::mouseClick(name, Qt::LeftButton);  // the box empties as it takes the focus
    QInputMethodEvent commit;                 // Chinese comes as an input method's commit
    commit.setCommitString(QString::fromUtf8(text::GbkToUtf8(c.typed).c_str()));
    QApplication::sendEvent(name, &commit);
    ASSERT_EQ(Named<forms::Edit>(w, "编辑框1").Text(), c.typed);
    win::ModalScript asked;
    switch (c.answer) {
      case Answer::None: break;
      case Answer::Yes: asked.Reply(uikit::MsgBoxYes); break;
      case Answer::No: asked.Reply(uikit::MsgBoxNo); break;
      case Answer::Enter:
        asked.Drive([](win::Hwnd box) {
          QApplication::setActiveWindow(win::WidgetOf(box));
          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : win::WidgetOf(box),
                          Qt::Key_Return);
        });
        break;
    }
    if (c.asked.back() == "完成") asked.Reply(0);
    QTest::mouseClick(win::WidgetOf(Named<forms::Button>(w, "方案编辑").Handle()), Qt::LeftButton);
    std::vector<std::string> said;
    for (const auto& q : asked.Asked()) said.push_back(q.question.text);
    EXPECT_EQ(said, c.asked);
    if (c.answer == Answer::No || c.answer == Answer::Enter) {
      EXPECT_EQ(asked.Asked()[0].reply.code, uikit::MsgBoxNo);
      EXPECT_EQ(ratios.CellText(1, 1), "50");
      EXPECT_TRUE(w.HasUnsavedEdits());
      const forms::ListBox& schemes = Named<forms::ListBox>(w, "列表框1");
      EXPECT_EQ(schemes.Item(schemes.ListIndex()), "甲");
    }
    std::vector<std::string> rows;
    store::Table t;
    ASSERT_TRUE(t.Open(unit + "\\fpfa.edb", Password()));
    for (std::int64_t n = 1; n <= t.RecordCount(); ++n) {
      ASSERT_TRUE(t.GoTo(n));
      if (t.IsDeleted()) continue;
      rows.push_back(t.Text("方案名称") + " " + t.Text("明细科目") + " " +
                     text::NumberToText(t.Get("分配比例").AsNumber()));
    }
    ASSERT_TRUE(t.Close());
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(LedgerWindowsTest, SchemeEditorListsLoadsAndRefusesBadRatios) {
  Create(unit + "\\fpfa.edb", AllocationSchemeFields());
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  AllocationSchemeWindow w(context, "管理费用");
  ASSERT_TRUE(w.Usable());
  grid::Grid& ratios = *w.Form().FindGrid("方案表");
  ASSERT_EQ(ratios.Rows(), 3);
  ratios.SetCellText(1, 1, "30");
  ratios.SetCellText(2, 1, "70.9");
  Named<forms::Edit>(w, "编辑框1").SetText("甲");
  script.Reply(0).Reply(0);
  w.SaveClicked();
  ratios.SetCellText(2, 1, "70");
  w.SaveClicked();
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[0].question.text, "分配比例相加要等于100");
  EXPECT_EQ(script.Asked()[1].question.text, "完成");
  ASSERT_EQ(Named<forms::ListBox>(w, "列表框1").ItemCount(), 1);
  AllocationSchemeWindow missing(context, "销售费用");
  EXPECT_FALSE(missing.Usable());
}

}  // namespace
}  // namespace yj::ledgers

namespace yj::ledgers {
namespace {

// Typed percentages go only after the question, whatever moves the scheme
// list (a key here, as a click or the wheel would): 否 keeps them and puts
// the list back on the scheme shown; 是 shows the scheme chosen.
TEST_F(LedgerWindowsTest, SchemeEditorAsksBeforeAChosenSchemeReplacesTypedPercentages) {
  Create(unit + "\\fpfa.edb", AllocationSchemeFields());
  Create(unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资", "房租"}));
  AllocationSchemeWindow w(context, "管理费用");
  ASSERT_TRUE(w.Usable());
  w.Form().Show();
  grid::Grid& ratios = *w.Form().FindGrid("方案表");
  for (const auto& [name, first, second] : {std::tuple{"甲", "30", "70"}, std::tuple{"乙", "60", "40"}}) {
    ratios.SetCellText(1, 1, first);
    ratios.SetCellText(2, 1, second);
    Named<forms::Edit>(w, "编辑框1").SetText(name);
    script.Reply(0);
    w.SaveClicked();
  }
  forms::ListBox& list = Named<forms::ListBox>(w, "列表框1");
  ASSERT_EQ(list.ItemCount(), 2);
  EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(w.Handle()).empty());
  ratios.SetCellText(1, 1, "10");
  QWidget* widget = win::WidgetOf(list.Handle());
  const std::size_t asked = script.Asked().size();
  script.Reply(uikit::MsgBoxNo);
  QTest::keyClick(widget, Qt::Key_Up);
  ASSERT_EQ(script.Asked().size(), asked + 1);
  EXPECT_EQ(script.Asked().back().question.text, uikit::DropEditsQuestion);
  EXPECT_EQ(ratios.CellText(1, 1), "10");
  EXPECT_EQ(list.Item(list.ListIndex()), "乙");
  for (const std::string& off : uikit::ChoosersOffTheShownRecord(w.Handle())) ADD_FAILURE() << text::GbkToUtf8(off);
  script.Reply(uikit::MsgBoxYes);
  QTest::keyClick(widget, Qt::Key_Up);
  EXPECT_EQ(ratios.CellText(1, 1), "30");
  EXPECT_EQ(Named<forms::Edit>(w, "编辑框1").Text(), "甲");
  EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(w.Handle()).empty());
}

// 辅助报表's 组合框3 and 导航列表框1 both choose the account whose report is
// shown: whichever a person moves (a click, a key, the wheel), the report
// shows its account and the other chooser names it too; "←" leaves the list
// on no account but the one shown; 连续统计 leaves both on none.
TEST_F(LedgerWindowsTest, AuxiliaryReportsChoosersFollowTheAccountShown) {
  {
    store::Table t;
    ASSERT_TRUE(t.Open(unit + "\\slkm.edb", Password())) << t.LastError();
    ASSERT_TRUE(t.AddRecord({"", "", "应付账款", "华北", 0.0, "假"}));
    ASSERT_TRUE(t.Close());
  }
  enum class Way { ListClick, ListKey, ComboKey, ComboWheel };
  for (const Way way : {Way::ListClick, Way::ListKey, Way::ComboKey, Way::ComboWheel}) {
    SCOPED_TRACE(int(way));
    AuxiliaryReportsWindow w(context);
    w.Form().Show();
    Named<forms::Edit>(w, "往来年").SetText("2024");
    Named<forms::Edit>(w, "往来月").SetText("5");
    forms::ComboBox& combo = Named<forms::ComboBox>(w, "组合框3");
    forms::ListBox& list = Named<forms::ListBox>(w, "导航列表框1");
    auto* listWidget = qobject_cast<QListWidget*>(win::WidgetOf(list.Handle()));
    auto* comboWidget = qobject_cast<QComboBox*>(win::WidgetOf(combo.Handle()));
    ASSERT_TRUE(listWidget && comboWidget);
    ASSERT_EQ(list.ItemCount(), 2);
    ASSERT_EQ(list.Item(0), "应付账款");
    auto clickRow = [&](int row) {
      QTest::mouseClick(listWidget->viewport(), Qt::LeftButton, {},
                        listWidget->visualItemRect(listWidget->item(row)).center());
    };
    auto expectShown = [&](const std::string& account) {
      EXPECT_EQ(Named<forms::Label>(w, "标签33").Text(), "2024年5月" + account + "明细报表");
      EXPECT_EQ(combo.Item(combo.ListIndex()), account);
      EXPECT_EQ(list.Item(list.ListIndex()), account);
      for (const std::string& off : uikit::ChoosersOffTheShownRecord(w.Handle())) ADD_FAILURE() << text::GbkToUtf8(off);
    };
    clickRow(0);
    expectShown("应付账款");
    switch (way) {
      case Way::ListClick: clickRow(1); break;
      case Way::ListKey: QTest::keyClick(listWidget, Qt::Key_Down); break;
      case Way::ComboKey: QTest::keyClick(comboWidget, Qt::Key_Down); break;
      case Way::ComboWheel: {
        QWheelEvent wheel(QPointF(5, 5), comboWidget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(comboWidget, &wheel);
        break;
      }
    }
    expectShown("应收账款");
    EXPECT_EQ(Named<forms::TableControl>(w, "往来汇总表").Cell(2, 2), "华东");

    QTest::mouseClick(win::WidgetOf(Named<forms::Button>(w, "按钮4").Handle()),
                      Qt::LeftButton);  // ←: 应收账款 goes to 连续统计; 应付账款 is left, not shown
    ASSERT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(combo.Item(combo.ListIndex()), "应收账款");
    EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(w.Handle()).empty());
    QTest::mouseClick(win::WidgetOf(Named<forms::Button>(w, "按钮31").Handle()), Qt::LeftButton);  // 连续统计
    EXPECT_EQ(Named<forms::Label>(w, "标签33").Text(), "2024年5月往来综合明细表");
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(w.Handle()).empty());
  }
}

}  // namespace
}  // namespace yj::ledgers
