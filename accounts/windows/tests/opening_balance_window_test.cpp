// The opening-balance window on the sample unit: tab 1 with both sources
// (open, store both sides, reset, print), tab 2 (accounts, zero rows, store,
// total), the hidden partner tab, and bad input that changes nothing.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "accounts/account_tables.h"
#include "accounts/tests/chart_fixture.h"
#include "accounts/windows/opening_balance_window.h"
#include "accounts/windows/tests/cell_click.h"
#include "accounts/windows/tests/stored_check.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/report/layout.h"
#include "platform/report_viewer/viewer.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "samplebooks/sample_books.h"
#include "shell/session/password_material.h"
#include "shell/windows/grid_print.h"
#include "testing/bound_boxes.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::accounts {
namespace {

class OpeningBalanceWindowTest : public testing::ChartTest {
 protected:
  OpeningBalanceWindowTest() : m_window(std::make_unique<OpeningBalanceWindow>(m_context)) {}

  // Presses `button` answering the questions with `replies`; the texts asked.
  std::vector<std::string> Press(const std::string& button, std::vector<int> replies = {uikit::MsgBoxOk}) {
    win::ModalScript script;
    for (int reply : replies) script.Reply(reply);
    m_window->Press(button);
    std::vector<std::string> asked;
    for (const auto& q : script.Asked()) asked.push_back(q.question.text);
    return asked;
  }
  void Period(const char* yearBox, const char* monthBox, int year, int month) {
    m_window->Box(yearBox).SetText(std::to_string(year));
    m_window->Box(monthBox).SetText(std::to_string(month));
  }
  int RowOf(int column, std::string_view account) {
    grid::Grid& g = *m_window->Form().FindGrid("上年借方表");
    for (int r = 1; r < g.Rows(); ++r)
      if (g.CellText(r, column) == account) return r;
    ADD_FAILURE() << "no row " << std::string(account);
    return 0;
  }
  // Grid row `row` chosen: the cursor moved there and the handler a click
  // on it runs, which fills the boxes from it.
  void ChooseRow(int row) {
    m_window->Form().FindGrid("上年借方表")->SetCursor(row, 0);
    m_window->GridRowChosen();
  }
  void Click(const char* radio) {
    auto* button = m_window->Form().Get<forms::RadioButton>(radio);
    button->SetChecked(true);
    button->OnClick();
  }
  // Tab 2 opened on 2010-12 with 应收账款 chosen: its item of 总账列表框,
  // -1 when the list lacks it.
  int ShowReceivableDetails() {
    Click("上明单选框");
    Period("编辑框11", "编辑框12", 2010, 12);
    EXPECT_TRUE(Press("按钮15").empty());
    forms::ListBox& generals = m_window->List("总账列表框");
    EXPECT_GE(generals.ItemCount(), 2);
    for (int i = 0; i < generals.ItemCount(); ++i) {
      if (generals.Item(i) != "应收账款") continue;
      generals.SetListIndex(i);
      m_window->ShowDetailBalances();
      return i;
    }
    return -1;
  }

  std::unique_ptr<OpeningBalanceWindow> m_window;
};

TEST_F(OpeningBalanceWindowTest, ThePartnerBoxesTakeAtMostTheirFieldsWidth) {
  const std::vector<store::FieldSpec> partner = PartnerFields();
  yj::testing::ExpectBoxesTakeTheirFieldsWidth(m_window->Form(), {{"编辑框15", partner, "单位编码"},
                                                                  {"编辑框17", partner, "单位地址"},
                                                                  {"编辑框18", partner, "单位电话"},
                                                                  {"编辑框19", partner, "联系人"},
                                                                  {"编辑框20", partner, "联系人电话"},
                                                                  {"编辑框21", partner, "联系人手机号码"},
                                                                  {"编辑框22", partner, "开户银行1"},
                                                                  {"编辑框23", partner, "开户账号1"},
                                                                  {"编辑框24", partner, "开户银行2"},
                                                                  {"编辑框25", partner, "开户账号2"}});
}

TEST_F(OpeningBalanceWindowTest, TabOneShowsStoresOnBothSidesResetsAndPrints) {
  OpeningBalanceWindow& w = *m_window;
  EXPECT_EQ(w.Form().Caption(), "上年初始化");
  EXPECT_FALSE(w.Get<forms::TabFrame>("会计设置选择夹")->IsPageVisible(2));
  Click("上总单选框");
  Period("编辑框4", "编辑框5", maintenance::SampleYear - 1, 12);
  w.Press("按钮9");
  grid::Grid& g = *w.Form().FindGrid("上年借方表");
  const int last = g.Rows() - 1;
  EXPECT_EQ(g.CellText(0, 0), "资产类科目");
  EXPECT_EQ(g.CellText(last, 0), "资产合计");
  const int cash = RowOf(0, "现金");
  EXPECT_EQ(g.CellText(cash, 3), "8000.00");
  const std::string assetTotal = g.CellText(last, 3);
  const std::size_t stored = Rows("bb.edb", {"总账科目"}).size();

  // Asset side: the totals take the old figures out and the new ones in.
  ChooseRow(cash);
  w.Box("编辑框31").SetText("0.1");
  w.Box("编辑框32").SetText("0.2");
  EXPECT_TRUE(Press("按钮6").empty());
  EXPECT_EQ(g.CellText(cash, 3), "-0.10");
  EXPECT_EQ(g.CellText(last, 3), text::MoneyText(text::TextToNumber(assetTotal) - 8000 - 0.1));
  // Liability side on a row of its own.
  const int loan = RowOf(5, "短期借款");
  ChooseRow(loan);
  w.Box("编辑框34").SetText("1000");
  w.Box("编辑框35").SetText("400");
  EXPECT_TRUE(Press("按钮7").empty());
  EXPECT_EQ(g.CellText(loan, 8), "-600.00");
  EXPECT_EQ(Rows("bb.edb", {"总账科目"}).size(), stored);  // rewritten, not added

  // The header and totals rows are refused.
  for (int row : {0, last}) {
    ChooseRow(row);
    EXPECT_EQ(Press("按钮6"), std::vector<std::string>{"请选择科目名称"});
  }

  // Print: preview and PDF.
  w.PrintClicked();
  const auto printed = shell::LastGridPrintReport();
  ASSERT_NE(printed, nullptr);
  const report::Document document = report::Generate(*printed);
  EXPECT_GE(document.pages.size(), 1u);
  const char* dir = std::getenv("YANJI_RENDER_DIR");
  const std::string out = dir && *dir ? text::Utf8ToGbkReporting(dir).text : m_folder.Path();
  EXPECT_TRUE(report::ExportPdf(document, fs::JoinPath(out, "opening-balances.pdf")).ok);
  if (auto preview = shell::LastGridPrintPreview()) win::DestroyWindow(preview);
  {
    win::ModalScript script;
    script.Reply(0);  // the print-settings dialog closes
    w.PrintSetupClicked();
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::ModalForm);
  }

  // Reset: nothing on 取消, every row of the period on 确认.
  const std::string question =
      "真的要删除当前余额（" + std::to_string(maintenance::SampleYear - 1) + "年12月）并重新设置吗？";
  EXPECT_EQ(Press("按钮12", {uikit::MsgBoxCancel}), std::vector<std::string>{question});
  EXPECT_EQ(CountWhere("bb.edb", "总账科目", "现金"), 1);
  Press("按钮12");
  EXPECT_EQ(CountWhere("bb.edb", "总账科目", "现金"), 0);
  EXPECT_EQ(g.CellText(RowOf(0, "现金"), 1), "");
}

// A year typed over the shown one without 打开 changes neither where a store
// writes nor what 重新设置 deletes: a store is refused until the boxes name
// the period shown again, and the reset names and deletes the period shown.
// Figures typed into the boxes and not stored never reach the printout: 打印
// prints the sheet, which takes a figure only when it is stored.
TEST_F(OpeningBalanceWindowTest, APrintOverFiguresTypedAndNotStoredPrintsTheSheetStored) {
  OpeningBalanceWindow& w = *m_window;
  Click("上总单选框");
  Period("编辑框4", "编辑框5", maintenance::SampleYear - 1, 12);
  w.Press("按钮9");
  ChooseRow(RowOf(0, "现金"));
  w.Box("编辑框31").SetText("7777.77");
  w.Box("编辑框32").SetText("1111.11");
  ASSERT_TRUE(w.HasUnsavedEdits());
  w.PrintClicked();
  const auto printed = shell::LastGridPrintReport();
  ASSERT_NE(printed, nullptr);
  std::string texts;
  for (const report::LaidPage& page : report::Generate(*printed).pages)
    for (const report::LaidItem& item : page.items) texts += item.text + "\n";
  EXPECT_NE(texts.find("8000.00"), std::string::npos);
  EXPECT_EQ(texts.find("7777.77"), std::string::npos);
  EXPECT_EQ(texts.find("1111.11"), std::string::npos);
  if (auto preview = shell::LastGridPrintPreview()) win::DestroyWindow(preview);
  w.Box("编辑框31").SetText("");  // nothing typed is left to ask about
  w.Box("编辑框32").SetText("");
}

TEST_F(OpeningBalanceWindowTest, StoresAndResetsThePeriodShownNotThePeriodTyped) {
  OpeningBalanceWindow& w = *m_window;
  const int shown = maintenance::SampleYear - 1, typed = maintenance::SampleYear - 2;
  const std::string shownText = std::to_string(shown), typedText = std::to_string(typed);
  Click("上总单选框");
  Period("编辑框4", "编辑框5", shown, 12);
  w.Press("按钮9");
  grid::Grid& g = *w.Form().FindGrid("上年借方表");
  ChooseRow(RowOf(0, "现金"));
  Period("编辑框4", "编辑框5", typed, 12);
  w.Box("编辑框31").SetText("500");
  w.Box("编辑框32").SetText("0");
  // Refused while the boxes name the other year, the amounts kept; stored
  // into the year shown once they name it again.
  const std::vector<std::string> refusal{"填写的年月不是显示的" + shownText + "年12月：请把年月改回" + shownText +
                                         "年12月，或先点击打开"};
  EXPECT_EQ(Press("按钮6"), refusal);
  EXPECT_EQ(w.Box("编辑框31").Text(), "500");
  Period("编辑框4", "编辑框5", shown, 12);
  EXPECT_TRUE(Press("按钮6").empty());
  EXPECT_EQ(CountWhere("bb.edb", "年", typedText), 0);
  bool stored = false;
  for (const std::string& row : Rows("bb.edb", {"年", "月", "总账科目", "借方金额"}))
    stored = stored || row == shownText + ",12,现金,500";
  EXPECT_TRUE(stored);

  // The reset names and deletes the shown period, and shows it again.
  Period("编辑框4", "编辑框5", typed, 12);
  EXPECT_EQ(Press("按钮12"), std::vector<std::string>{"真的要删除当前余额（" + shownText + "年12月）并重新设置吗？"});
  EXPECT_EQ(CountWhere("bb.edb", "年", shownText), 0);
  EXPECT_EQ(w.Box("编辑框4").Text(), shownText);

  // Tab 2 likewise stores into the period its detail lines were listed for.
  Click("上明单选框");
  Period("编辑框11", "编辑框12", shown, 12);
  w.Press("按钮15");
  forms::ListBox& generals = w.List("总账列表框");
  ASSERT_GT(generals.ItemCount(), 0);
  generals.SetListIndex(0);
  w.ShowDetailBalances();
  const std::int64_t detailRows = CountWhere("mxbb.edb", "年", shownText);
  w.DetailLineChosen(0);
  Period("编辑框11", "编辑框12", typed, 12);
  w.Box("编辑框51").SetText("70");
  w.Box("编辑框52").SetText("0");
  EXPECT_EQ(Press("按钮19"), refusal);
  EXPECT_EQ(CountWhere("mxbb.edb", "借方金额", "70"), 0);
  Period("编辑框11", "编辑框12", shown, 12);
  EXPECT_TRUE(Press("按钮19").empty());
  EXPECT_EQ(CountWhere("mxbb.edb", "年", typedText), 0);
  EXPECT_EQ(CountWhere("mxbb.edb", "年", shownText), detailRows);
  EXPECT_EQ(CountWhere("mxbb.edb", "借方金额", "70"), 1);
}

// The period boxes are read by their rule: " 2025" and "012" name the
// period shown, so a store goes into it, never refused as another period;
// "2025." names none, and the store is refused with the amounts kept.
TEST_F(OpeningBalanceWindowTest, PeriodBoxesNameThePeriodTheirRuleReads) {
  OpeningBalanceWindow& w = *m_window;
  const int shown = maintenance::SampleYear - 1;
  const std::string shownText = std::to_string(shown);
  Click("上总单选框");
  Period("编辑框4", "编辑框5", shown, 12);
  w.Press("按钮9");
  ChooseRow(RowOf(0, "现金"));
  w.Box("编辑框4").SetText(shownText + ".");
  w.Box("编辑框31").SetText("500");
  w.Box("编辑框32").SetText("0");
  EXPECT_EQ(Press("按钮6"), std::vector<std::string>{"填写的年月不是显示的" + shownText + "年12月：请把年月改回" +
                                                     shownText + "年12月，或先点击打开"});
  EXPECT_EQ(w.Box("编辑框31").Text(), "500");
  w.Box("编辑框4").SetText(" 0" + shownText);
  w.Box("编辑框5").SetText("012");
  EXPECT_TRUE(Press("按钮6").empty());
  bool stored = false;
  for (const std::string& row : Rows("bb.edb", {"年", "月", "总账科目", "借方金额"}))
    stored = stored || row == shownText + ",12,现金,500";
  EXPECT_TRUE(stored);
  for (const std::string& off : uikit::BoxChoosersOffTheShownRecord(w.Handle())) ADD_FAILURE() << off;
}

// After a store the boxes are empty (and on tab 2 the next line is
// selected): a second click is refused and leaves every stored figure (an
// empty box means "not entered", never 0).
TEST_F(OpeningBalanceWindowTest, AnExtraClickAfterAStoreWritesNothing) {
  OpeningBalanceWindow& w = *m_window;
  Click("上总单选框");
  Period("编辑框4", "编辑框5", maintenance::SampleYear - 1, 12);
  w.Press("按钮9");
  ChooseRow(RowOf(0, "银行存款"));
  w.Box("编辑框31").SetText("350000");
  w.Box("编辑框32").SetText("0");
  EXPECT_TRUE(Press("按钮6").empty());
  const auto stored = Snapshot();
  EXPECT_EQ(Press("按钮6"), std::vector<std::string>{"请填写借方累计或贷方累计"});
  EXPECT_EQ(Snapshot(), stored);

  Click("上明单选框");
  Period("编辑框11", "编辑框12", maintenance::SampleYear - 1, 12);
  w.Press("按钮15");
  w.List("总账列表框").SetListIndex(0);
  w.ShowDetailBalances();
  ASSERT_GE(w.List("明细列表框").ItemCount(), 2);
  w.DetailLineChosen(0);
  w.Box("编辑框51").SetText("20000");
  w.Box("编辑框52").SetText("0");
  EXPECT_TRUE(Press("按钮19").empty());
  EXPECT_EQ(w.List("明细列表框").ListIndex(), 1);
  const std::string next = w.List("借方列表框").Item(1);
  const auto detailStored = Snapshot();
  EXPECT_EQ(Press("按钮19"), std::vector<std::string>{"请填写借方金额或贷方金额"});
  EXPECT_EQ(Snapshot(), detailStored);
  EXPECT_EQ(w.List("借方列表框").Item(1), next);
}

TEST_F(OpeningBalanceWindowTest, HandKeptBooksBecomeMergeLinesOfAccountsWithoutDetails) {
  OpeningBalanceWindow& w = *m_window;
  Click("本总单选框");
  Period("编辑框4", "编辑框5", 2009, 3);
  w.Press("按钮9");
  grid::Grid& g = *w.Form().FindGrid("上年借方表");
  for (int r = 1; r < g.Rows(); ++r) EXPECT_NE(g.CellText(r, 0), "银行存款");
  ChooseRow(RowOf(0, "现金"));
  w.Box("编辑框31").SetText("300");
  w.Box("编辑框32").SetText("100");
  EXPECT_TRUE(Press("按钮6").empty());
  EXPECT_EQ(CountWhere("pz.edb", "摘要", "\\并入手工帐数据"), 1);
  w.Press("按钮9");
  EXPECT_EQ(g.CellText(RowOf(0, "现金"), 3), "200.00");
}

TEST_F(OpeningBalanceWindowTest, TabTwoListsMakesZeroRowsStoresAndTotals) {
  OpeningBalanceWindow& w = *m_window;
  EXPECT_EQ(Press("按钮15"), std::vector<std::string>{"请选择设置数据类型"});
  Click("上明单选框");
  Period("编辑框11", "编辑框12", 2010, 12);
  EXPECT_TRUE(Press("按钮15").empty());
  forms::ListBox& generals = w.List("总账列表框");
  ASSERT_GT(generals.ItemCount(), 0);
  int receivable = -1;
  for (int i = 0; i < generals.ItemCount(); ++i)
    if (generals.Item(i) == "应收账款") receivable = i;
  ASSERT_GE(receivable, 0);
  generals.SetListIndex(receivable);
  w.ShowDetailBalances();
  EXPECT_TRUE(w.Form().Get<forms::RadioButton>("单选框3")->Checked());
  ASSERT_GE(w.List("明细列表框").ItemCount(), 2);
  EXPECT_EQ(w.List("余额列表框").Item(0), "0.00");
  EXPECT_EQ(CountWhere("mxbb.edb", "年", "2010"), w.List("明细列表框").ItemCount());

  w.DetailLineChosen(0);
  w.Box("编辑框51").SetText("0.1");
  w.Box("编辑框52").SetText("0");
  EXPECT_TRUE(Press("按钮19").empty());
  w.DetailLineChosen(1);
  w.Box("编辑框51").SetText("0.2");
  w.Box("编辑框52").SetText("0");
  EXPECT_TRUE(Press("按钮19").empty());
  w.Press("按钮13");
  EXPECT_TRUE(text::MoneyEqual(text::TextToNumber(w.Box("合计编辑框").Text()), 0.3));
  EXPECT_EQ(CountWhere("mxbb.edb", "年", "2010"), w.List("明细列表框").ItemCount());
}

// The entry under the lists describes the chosen detail of the account
// shown, and 合计 the figures shown: a store updates 合计 at once, and
// another account (or one whose lines cannot be shown) empties the entry.
TEST_F(OpeningBalanceWindowTest, TabTwoEntryAndTotalFollowTheAccountShown) {
  OpeningBalanceWindow& w = *m_window;
  forms::ListBox& generals = w.List("总账列表框");
  const int receivable = ShowReceivableDetails();
  ASSERT_GE(receivable, 0);
  ASSERT_GE(w.List("明细列表框").ItemCount(), 2);
  forms::Label& label = *w.Form().Get<forms::Label>("标签35");
  w.DetailLineChosen(0);
  EXPECT_EQ(label.Text(), w.List("明细列表框").Item(0));
  w.Box("编辑框51").SetText("0.1");
  w.Box("编辑框52").SetText("0");
  EXPECT_TRUE(Press("按钮19").empty());
  EXPECT_TRUE(text::MoneyEqual(text::TextToNumber(w.Box("合计编辑框").Text()), 0.1));
  w.Box("编辑框51").SetText("0.2");  // the next line, chosen by the store
  w.Box("编辑框52").SetText("0");
  EXPECT_TRUE(Press("按钮19").empty());
  EXPECT_TRUE(text::MoneyEqual(text::TextToNumber(w.Box("合计编辑框").Text()), 0.1 + 0.2));

  w.DetailLineChosen(0);
  ASSERT_NE(label.Text(), "填写借贷方数");
  generals.SetListIndex(receivable == 0 ? 1 : 0);
  w.ShowDetailBalances();
  EXPECT_EQ(label.Text(), "填写借贷方数");
  for (const char* box : {"编辑框51", "编辑框52", "编辑框53"}) EXPECT_EQ(w.Box(box).Text(), "") << box;
  double shown = 0;
  for (int i = 0; i < w.List("余额列表框").ItemCount(); ++i) shown += text::TextToNumber(w.List("余额列表框").Item(i));
  EXPECT_TRUE(text::MoneyEqual(text::TextToNumber(w.Box("合计编辑框").Text()), shown));

  // Another account chosen while the period box is empty is refused: the
  // account shown stays highlighted with its lines, its entry and 合计.
  generals.SetListIndex(receivable);
  w.ShowDetailBalances();
  w.DetailLineChosen(0);
  const std::string entry = label.Text(), total = w.Box("合计编辑框").Text();
  const int lines = w.List("明细列表框").ItemCount();
  w.Box("编辑框11").SetText("");
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  generals.SetListIndex(receivable == 0 ? 1 : 0);
  w.ShowDetailBalances();
  ASSERT_FALSE(script.Asked().empty());
  for (const auto& asked : script.Asked())
    EXPECT_EQ(asked.question.text, "填写的年月不是显示的2010年12月：请把年月改回2010年12月，或先点击打开");
  EXPECT_EQ(generals.ListIndex(), receivable);
  EXPECT_EQ(w.List("明细列表框").ItemCount(), lines);
  EXPECT_EQ(label.Text(), entry);
  EXPECT_EQ(w.Box("合计编辑框").Text(), total);
}

TEST_F(OpeningBalanceWindowTest, BadInputGetsItsMessageAndChangesNothing) {
  const auto before = Snapshot();
  EXPECT_EQ(Press("按钮6"), std::vector<std::string>{"请选择会计时间"});
  EXPECT_EQ(Press("按钮12"), std::vector<std::string>{"请选择综合打开余额的会计时间"});
  Click("上总单选框");
  Period("编辑框4", "编辑框5", 2008, 13);
  EXPECT_EQ(Press("按钮9"), std::vector<std::string>{"请填写会计年度"});
  EXPECT_EQ(Press("按钮6"), std::vector<std::string>{"请填写上年12月余额时间"});
  EXPECT_EQ(Press("按钮12"), std::vector<std::string>{"请填写会计年度"});
  // A period typed and not opened is not reset: its figures were never shown.
  Period("编辑框4", "编辑框5", maintenance::SampleYear - 1, 12);
  EXPECT_EQ(Press("按钮12"), std::vector<std::string>{"请先打开要重新设置的余额"});
  EXPECT_EQ(Press("按钮19"), std::vector<std::string>{"请选择科目方向"});
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(OpeningBalanceWindowTest, AmountBoxesTakeOnlyAmountsAndAnEmptyBoxKeepsTheStoredFigure) {
  OpeningBalanceWindow& w = *m_window;
  Click("上总单选框");
  Period("编辑框4", "编辑框5", maintenance::SampleYear - 1, 12);
  w.Press("按钮9");
  grid::Grid& g = *w.Form().FindGrid("上年借方表");
  const int cash = RowOf(0, "现金");
  ChooseRow(cash);
  const std::string storedDebit = g.CellText(cash, 1);
  ASSERT_FALSE(storedDebit.empty());
  const auto before = Snapshot();
  struct Case {
    const char* debit;
    const char* credit;
    const char* message;
  } cases[] = {
      {"abc", "", "借方累计：只能是数字，最多两位小数"},
      {"4x00", "", "借方累计：只能是数字，最多两位小数"},
      {"1e3", "", "借方累计：只能是数字，最多两位小数"},
      {"12.345", "", "借方累计：最多两位小数"},
      {"1000000000000", "", "借方累计：超出金额范围（绝对值最大 999,999,999,999.99）"},
      {"", "x", "贷方累计：只能是数字，最多两位小数"},
      {"", " ", "请填写借方累计或贷方累计"},
  };
  for (const auto& c : cases) {
    w.Box("编辑框31").SetText(c.debit);
    w.Box("编辑框32").SetText(c.credit);
    EXPECT_EQ(Press("按钮6"), std::vector<std::string>{c.message}) << c.debit << "/" << c.credit;
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(g.CellText(cash, 1), storedDebit);

  // Only the credit typed: the stored debit stays, never a 0 over it.
  w.Box("编辑框31").SetText("");
  w.Box("编辑框32").SetText("100");
  EXPECT_TRUE(Press("按钮6").empty());
  EXPECT_EQ(g.CellText(cash, 1), storedDebit);
  EXPECT_EQ(g.CellText(cash, 2), "100.00");
  w.Press("按钮9");
  EXPECT_EQ(g.CellText(RowOf(0, "现金"), 1), storedDebit);
}

// Amounts typed and not stored go only after the question: a click on
// another grid row or ↓ (tab 1), another detail line or account (tab 2)
// each ask; 否 keeps the amounts and the row, line or account they were
// typed for, 是 shows the one clicked. Nothing is stored.
TEST_F(OpeningBalanceWindowTest, AmountsTypedAreAskedAboutBeforeAnotherRowOrLineReplacesThem) {
  using testing_support::ClickCell;
  const std::string question = "尚未保存的修改将会丢失，是否放弃修改？";
  OpeningBalanceWindow& w = *m_window;
  w.Form().Show();
  Click("上总单选框");
  Period("编辑框4", "编辑框5", maintenance::SampleYear - 1, 12);
  w.Press("按钮9");
  grid::Grid& g = *w.Form().FindGrid("上年借方表");
  const int cash = RowOf(0, "现金"), bank = RowOf(0, "银行存款");
  const std::string cashDebit = g.CellText(cash, 1);
  ClickCell(g, cash, 0);
  ASSERT_EQ(w.Box("编辑框31").Text(), cashDebit);
  w.Box("编辑框31").SelectAll();
  w.Box("编辑框31").TypeText("123");

  win::ModalScript script;
  script.Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxNo);
  ClickCell(g, bank, 0);
  EXPECT_EQ(g.CursorRow(), cash);
  w.Press("按钮24");  // ↓
  EXPECT_EQ(g.CursorRow(), cash);
  EXPECT_EQ(w.Box("编辑框31").Text(), "123");
  script.Reply(uikit::MsgBoxYes);
  ClickCell(g, bank, 0);
  EXPECT_EQ(g.CursorRow(), bank);
  EXPECT_EQ(w.Box("编辑框31").Text(), g.CellText(bank, 1));

  forms::ListBox& generals = w.List("总账列表框");
  const int receivable = ShowReceivableDetails();
  ASSERT_GE(receivable, 0);
  ASSERT_GE(w.List("明细列表框").ItemCount(), 2);
  const std::string firstLine = w.List("明细列表框").Item(0);
  const std::string firstDebit = w.List("借方列表框").Item(0);
  w.List("明细列表框").SetListIndex(0);
  w.Box("编辑框51").SelectAll();
  w.Box("编辑框51").TypeText("7");
  script.Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxNo);
  w.List("借方列表框").SetListIndex(1);
  for (const char* list : {"明细列表框", "借方列表框", "贷方列表框", "余额列表框"})
    EXPECT_EQ(w.List(list).ListIndex(), 0) << list;
  generals.SetListIndex(receivable == 0 ? 1 : 0);
  EXPECT_EQ(generals.ListIndex(), receivable);
  EXPECT_EQ(w.List("明细列表框").Item(0), firstLine);
  EXPECT_EQ(w.Box("编辑框51").Text(), "7");
  script.Reply(uikit::MsgBoxYes);
  w.List("明细列表框").SetListIndex(1);
  EXPECT_EQ(w.Form().Get<forms::Label>("标签35")->Text(), w.List("明细列表框").Item(1));
  EXPECT_EQ(w.Box("编辑框51").Text(), w.List("借方列表框").Item(1));

  ASSERT_EQ(script.Asked().size(), 6u);
  for (const auto& q : script.Asked()) EXPECT_EQ(q.question.text, question);
  // Nothing typed was stored.
  w.Press("按钮9");
  EXPECT_EQ(g.CellText(RowOf(0, "现金"), 1), cashDebit);
  w.Press("按钮15");
  generals.SetListIndex(receivable);
  EXPECT_EQ(w.List("借方列表框").Item(0), firstDebit);
}

// The radios that choose the kind of figures (上年结转数 or 本年元月-上月累计)
// empty the sheet of their tab: with an amount typed and not stored they ask
// first; 否 keeps the sheet, the amount and the radio of the figures shown.
TEST_F(OpeningBalanceWindowTest, TheKindRadiosAskBeforeTheyDropTypedAmounts) {
  using testing_support::ClickCell;
  OpeningBalanceWindow& w = *m_window;
  w.Form().Show();
  Click("上总单选框");
  Period("编辑框4", "编辑框5", maintenance::SampleYear - 1, 12);
  w.Press("按钮9");
  grid::Grid& g = *w.Form().FindGrid("上年借方表");
  const int rows = g.Rows();
  ASSERT_GT(rows, 1);
  ClickCell(g, RowOf(0, "现金"), 0);
  w.Box("编辑框31").SelectAll();
  w.Box("编辑框31").TypeText("123");
  win::ModalScript script;
  script.Reply(uikit::MsgBoxNo);
  Click("本总单选框");
  EXPECT_TRUE(w.Form().Get<forms::RadioButton>("上总单选框")->Checked());
  EXPECT_FALSE(w.Form().Get<forms::RadioButton>("本总单选框")->Checked());
  EXPECT_EQ(g.Rows(), rows);
  EXPECT_EQ(w.Box("编辑框31").Text(), "123");
  EXPECT_EQ(w.Box("编辑框4").Text(), std::to_string(maintenance::SampleYear - 1));

  const int receivable = ShowReceivableDetails();
  ASSERT_GE(receivable, 0);
  const int lines = w.List("明细列表框").ItemCount();
  ASSERT_GE(lines, 1);
  w.List("明细列表框").SetListIndex(0);
  w.Box("编辑框51").SelectAll();
  w.Box("编辑框51").TypeText("7");
  script.Reply(uikit::MsgBoxNo);
  Click("本明单选框");
  EXPECT_TRUE(w.Form().Get<forms::RadioButton>("上明单选框")->Checked());
  EXPECT_EQ(w.List("明细列表框").ItemCount(), lines);
  EXPECT_EQ(w.Box("编辑框51").Text(), "7");
  script.Reply(uikit::MsgBoxYes);
  Click("本明单选框");
  EXPECT_EQ(w.List("明细列表框").ItemCount(), 0);
  ASSERT_EQ(script.Asked().size(), 3u);
  for (const auto& q : script.Asked()) EXPECT_EQ(q.question.text, uikit::DropEditsQuestion);
}

// A click on another line of the 借方金额 list over an amount typed and not
// stored, answered 否, leaves every list of the tab on the line the amount
// belongs to: the clicked list does not keep the clicked line highlighted.
TEST_F(OpeningBalanceWindowTest, AClickAnswered否LeavesEveryListOnTheLineShown) {
  OpeningBalanceWindow& w = *m_window;
  w.Form().Show();
  ASSERT_GE(ShowReceivableDetails(), 0);
  ASSERT_GE(w.List("借方列表框").ItemCount(), 2);
  w.List("明细列表框").SetListIndex(0);
  w.Box("编辑框51").SelectAll();
  w.Box("编辑框51").TypeText("7");
  win::ModalScript script;
  script.Reply(uikit::MsgBoxNo);
  auto* debits = qobject_cast<QListWidget*>(win::WidgetOf(w.List("借方列表框").Handle()));
  ASSERT_NE(debits, nullptr);
  const QRect second = debits->visualItemRect(debits->item(1));
  QTest::mouseClick(debits->viewport(), Qt::LeftButton, {}, second.center());
  QApplication::processEvents();
  EXPECT_EQ(script.Asked().size(), 1u);
  for (const char* list : {"明细列表框", "借方列表框", "贷方列表框", "余额列表框"}) {
    EXPECT_EQ(w.List(list).ListIndex(), 0) << list;
  }
  EXPECT_EQ(debits->currentRow(), 0);
  EXPECT_TRUE(debits->item(0)->isSelected());
  EXPECT_FALSE(debits->item(1)->isSelected());
  EXPECT_EQ(w.Box("编辑框51").Text(), "7");
}

TEST_F(OpeningBalanceWindowTest, TheHiddenPartnerTabSavesByPairAndSelectsWhatAQueryFinds) {
  OpeningBalanceWindow& w = *m_window;
  auto& field1 = *w.Form().Get<forms::ComboBox>("组合框1");
  field1.SetListIndex(field1.FindItem("联系人"));
  w.Box("编辑框26").SetText("孙强");
  EXPECT_TRUE(Press("按钮17").empty());
  EXPECT_EQ(w.List("往来列表").Item(w.List("往来列表").ListIndex()), "应收账款");
  EXPECT_EQ(w.List("往来明细表框").Item(w.List("往来明细表框").ListIndex()), "北方机电公司");
  EXPECT_EQ(w.Box("编辑框15").Text(), "K002");
  w.Box("编辑框15").SetText("K009");
  EXPECT_EQ(Press("按钮16", {uikit::MsgBoxOk, uikit::MsgBoxOk}),
            (std::vector<std::string>{"单位名称存在，要修改吗？", "修改完成"}));
  EXPECT_EQ(CountWhere("dwxx.edb", "单位编码", "K009"), 1);
  w.List("往来明细表框").SetListIndex(-1);
  EXPECT_EQ(Press("按钮16"), std::vector<std::string>{"请选择单位名称名称"});
}

// Partner details typed and not saved go only after the question: another
// partner, another account or a query's find each ask; 否 keeps the boxes
// and the pair they belong to, 是 shows the partner chosen.
TEST_F(OpeningBalanceWindowTest, PartnerDetailsTypedAreAskedAboutBeforeAnotherPartnerReplacesThem) {
  const std::string question = "尚未保存的修改将会丢失，是否放弃修改？";
  OpeningBalanceWindow& w = *m_window;
  auto& field1 = *w.Form().Get<forms::ComboBox>("组合框1");
  field1.SetListIndex(field1.FindItem("联系人"));
  w.Box("编辑框26").SetText("孙强");
  EXPECT_TRUE(Press("按钮17").empty());
  forms::ListBox& accounts = w.List("往来列表");
  forms::ListBox& partners = w.List("往来明细表框");
  const int account = accounts.ListIndex(), partner = partners.ListIndex();
  ASSERT_GE(partner, 0);
  ASSERT_GE(partners.ItemCount(), 2);
  const int otherPartner = partner == 0 ? 1 : 0;
  w.Box("编辑框15").SelectAll();
  w.Box("编辑框15").TypeText("K777");

  win::ModalScript script;
  script.Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxNo);
  partners.SetListIndex(otherPartner);
  EXPECT_EQ(partners.ListIndex(), partner);
  accounts.SetListIndex(-1);
  EXPECT_EQ(accounts.ListIndex(), account);
  w.Press("按钮17");  // the same query again
  EXPECT_EQ(w.Box("编辑框15").Text(), "K777");
  EXPECT_EQ(partners.Item(partners.ListIndex()), "北方机电公司");

  script.Reply(uikit::MsgBoxYes);
  partners.SetListIndex(otherPartner);
  EXPECT_EQ(partners.ListIndex(), otherPartner);
  EXPECT_NE(w.Box("编辑框15").Text(), "K777");
  ASSERT_EQ(script.Asked().size(), 4u);
  for (const auto& q : script.Asked()) EXPECT_EQ(q.question.text, question);
  EXPECT_EQ(CountWhere("dwxx.edb", "单位编码", "K777"), 0);
}

// 打印 titles the sheet by the period it was opened for, never by a year
// typed into the boxes since without 打开; with no sheet opened it prints
// nothing.
TEST_F(OpeningBalanceWindowTest, PrintTitlesTheSheetByThePeriodOpened) {
  OpeningBalanceWindow& w = *m_window;
  const std::string shown = std::to_string(maintenance::SampleYear - 1);
  const std::string typed = std::to_string(maintenance::SampleYear - 2);
  Click("上总单选框");
  EXPECT_EQ(Press("按钮20"), std::vector<std::string>{"请先打开要打印的余额"});
  Period("编辑框4", "编辑框5", maintenance::SampleYear - 1, 12);
  w.Press("按钮9");
  Period("编辑框4", "编辑框5", maintenance::SampleYear - 2, 11);
  EXPECT_TRUE(Press("按钮20").empty());
  const auto printed = shell::LastGridPrintReport();
  ASSERT_NE(printed, nullptr);
  std::string page;
  for (const std::string& line : report::PageTexts(report::Generate(*printed), 0)) page += line + "\n";
  EXPECT_NE(page.find("结转年度：" + shown + "年12月"), std::string::npos) << text::GbkToUtf8(page);
  EXPECT_EQ(page.find(typed + "年"), std::string::npos) << text::GbkToUtf8(page);
  if (auto preview = shell::LastGridPrintPreview()) win::DestroyWindow(preview);
}

// PgDn on 明细页's account list goes through the handler a click runs: it
// writes what a click on the account it lands on writes (the zero rows of
// that account's details), no more.
TEST_F(OpeningBalanceWindowTest, AKeyOnTheAccountListWritesNoMoreThanAClick) {
  OpeningBalanceWindow& w = *m_window;
  Click("上明单选框");
  Period("编辑框11", "编辑框12", 2010, 12);
  EXPECT_TRUE(Press("按钮15").empty());
  forms::ListBox& generals = w.List("总账列表框");
  ASSERT_GE(generals.ItemCount(), 2);
  const std::vector<std::string> fields{"年", "月", "总账科目", "明细科目", "借方金额", "贷方金额"};
  const std::vector<std::string> before = Rows("mxbb.edb", fields);
  const auto bb = Rows("bb.edb", {"年", "月", "总账科目", "借方金额", "贷方金额"});
  w.Form().Show();
  auto* list = qobject_cast<QListWidget*>(win::WidgetOf(generals.Handle()));
  ASSERT_NE(list, nullptr);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_PageDown);
  const int landed = generals.ListIndex();
  ASSERT_GE(landed, 0);
  std::vector<std::string> expected = before;
  for (int i = 0; i < w.List("明细列表框").ItemCount(); ++i)
    expected.push_back("2010,12," + generals.Item(landed) + "," + w.List("明细列表框").Item(i) + ",0,0");
  std::vector<std::string> after = Rows("mxbb.edb", fields);
  std::sort(expected.begin(), expected.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, expected);
  EXPECT_EQ(Rows("bb.edb", {"年", "月", "总账科目", "借方金额", "贷方金额"}), bb);
  // A second key onto the same account writes nothing more.
  QTest::keyClick(list, Qt::Key_PageDown);
  if (generals.ListIndex() == landed) {
    std::vector<std::string> again = Rows("mxbb.edb", fields);
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, after);
  }
}

// A person's click on item `index` of `list`, and on a button.
void ClickItem(forms::ListBox& list, int index) {
  auto* widget = qobject_cast<QListWidget*>(win::WidgetOf(list.Handle()));
  ASSERT_NE(widget, nullptr);
  widget->scrollToItem(widget->item(index));
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(widget->item(index)).center());
}
void ClickButton(forms::Form& form, const char* name) {
  auto* button = qobject_cast<QPushButton*>(win::WidgetOf(form.Get<forms::Button>(name)->Handle()));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
}

// 删除 of the last partner account, or of the last partner of an account,
// clicked as a person clicks: the list whose item went highlights nothing
// (never the item before it, which the boxes do not show), the boxes go
// empty, and dwxx.edb loses what was deleted.
TEST_F(OpeningBalanceWindowTest, AfterADeletionThePartnerListsHighlightNothingShown) {
  struct Case {
    const char* button;  // 按钮29 the account, 按钮30 the partner
    const char* list;
  };
  for (const Case& c : {Case{"按钮30", "往来明细表框"}, Case{"按钮29", "往来列表"}}) {
    SCOPED_TRACE(c.button);
    m_window = std::make_unique<OpeningBalanceWindow>(m_context);
    OpeningBalanceWindow& w = *m_window;
    auto& tabs = *w.Get<forms::TabFrame>("会计设置选择夹");
    tabs.SetPageVisible(2, true);
    tabs.SetCurrentIndex(2);
    w.Form().Show();
    forms::ListBox& accounts = w.List("往来列表");
    forms::ListBox& partners = w.List("往来明细表框");
    ASSERT_GE(accounts.ItemCount(), 2);
    ClickItem(accounts, accounts.ItemCount() - 1);
    const std::string account = accounts.Item(accounts.ItemCount() - 1);
    ASSERT_EQ(accounts.ListIndex(), accounts.ItemCount() - 1);
    ASSERT_GE(partners.ItemCount(), 2) << text::GbkToUtf8(account);
    ClickItem(partners, partners.ItemCount() - 1);
    const std::string partner = partners.Item(partners.ItemCount() - 1);
    ASSERT_EQ(partners.ListIndex(), partners.ItemCount() - 1);
    w.Box("编辑框15").SetText("K777");
    {
      win::ModalScript answers;
      answers.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
      ClickButton(w.Form(), "按钮16");  // 保存: the pair is stored
    }
    ASSERT_EQ(CountWhere("dwxx.edb", "单位名称", partner), 1);
    {
      win::ModalScript answers;
      answers.Reply(uikit::MsgBoxOk);
      ClickButton(w.Form(), c.button);
    }
    win::PumpMessages();
    EXPECT_EQ(CountWhere("dwxx.edb", "单位名称", partner), 0);
    EXPECT_EQ(w.List(c.list).ListIndex(), -1);
    EXPECT_EQ(uikit::ChoosersOffTheShownRecord(w.Handle()), std::vector<std::string>{});
    EXPECT_EQ(w.Box("编辑框15").Text(), "");
    EXPECT_FALSE(w.HasUnsavedEdits());
  }
}

// 打开 with the sheet shown and a row chosen, clicked as a person clicks:
// whether the period typed opens (another sheet) or is refused (no sheet),
// the row shown goes with the sheet, and the grid highlights no row the
// boxes never showed.
TEST_F(OpeningBalanceWindowTest, OpeningAgainLeavesNoRowOfTheOldSheetShown) {
  for (const char* month : {"11", "abc"}) {
    SCOPED_TRACE(month);
    m_window = std::make_unique<OpeningBalanceWindow>(m_context);
    OpeningBalanceWindow& w = *m_window;
    w.Form().Show();
    Click("上总单选框");
    Period("编辑框4", "编辑框5", maintenance::SampleYear - 1, 12);
    ClickButton(w.Form(), "按钮9");
    grid::Grid& g = *w.Form().FindGrid("上年借方表");
    testing_support::ClickCell(g, RowOf(0, "现金"), 0);
    ASSERT_EQ(uikit::ChoosersOffTheShownRecord(w.Handle()), std::vector<std::string>{});
    auto* box = win::WidgetOf(w.Box("编辑框5").Handle());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, month);
    {
      win::ModalScript answers;
      answers.Reply(uikit::MsgBoxOk);
      ClickButton(w.Form(), "按钮9");
    }
    win::PumpMessages();
    EXPECT_EQ(uikit::ChoosersOffTheShownRecord(w.Handle()), std::vector<std::string>{});
    if (g.Rows() < 3) continue;
    // An amount typed with no row shown, then a row clicked and 否 to the
    // question: the cursor leaves the grid again.
    w.Box("编辑框31").SetText("5");
    {
      win::ModalScript answers;
      answers.Reply(uikit::MsgBoxNo);
      testing_support::ClickCell(g, 1, 0);
      EXPECT_EQ(answers.Asked().size(), 1u);
    }
    EXPECT_EQ(uikit::ChoosersOffTheShownRecord(w.Handle()), std::vector<std::string>{});
    EXPECT_EQ(w.Box("编辑框31").Text(), "5");
  }
}

// Types `text` over what box `name` holds, as a person does.
void TypeOver(OpeningBalanceWindow& w, const char* name, const char* text) {
  QWidget* box = win::WidgetOf(w.Box(name).Handle());
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, text);
}

// On 明细页, a year typed over the one 打开 read, then another account
// clicked: refused with the period shown named, no zero rows stored for
// either year, the list left on the account shown; after 打开 the account
// shows its lines of the year typed.
TEST_F(OpeningBalanceWindowTest, AnAccountClickedUnderAnotherYearTypedIsRefusedUntilOpened) {
  OpeningBalanceWindow& w = *m_window;
  w.Get<forms::TabFrame>("会计设置选择夹")->SetCurrentIndex(1);
  w.Form().Show();
  QTest::mouseClick(win::WidgetOf(w.Form().Get<forms::RadioButton>("上明单选框")->Handle()), Qt::LeftButton);
  TypeOver(w, "编辑框11", "2010");
  TypeOver(w, "编辑框12", "12");
  ClickButton(w.Form(), "按钮15");
  forms::ListBox& generals = w.List("总账列表框");
  ASSERT_GE(generals.ItemCount(), 2);
  ClickItem(generals, 0);
  ASSERT_GT(w.List("明细列表框").ItemCount(), 0);
  TypeOver(w, "编辑框11", "2009");
  const std::vector<std::string> fields{"年", "月", "总账科目", "明细科目"};
  const std::vector<std::string> before = Rows("mxbb.edb", fields);
  {
    win::ModalScript answers;
    answers.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    ClickItem(generals, 1);
    win::PumpMessages();
    ASSERT_FALSE(answers.Asked().empty());
    EXPECT_EQ(answers.Asked()[0].question.text, "填写的年月不是显示的2010年12月：请把年月改回2010年12月，或先点击打开");
  }
  EXPECT_EQ(Rows("mxbb.edb", fields), before);
  EXPECT_EQ(generals.ListIndex(), 0);
  EXPECT_EQ(uikit::ChoosersOffTheShownRecord(w.Handle()), std::vector<std::string>{});
  ClickButton(w.Form(), "按钮15");
  ClickItem(generals, 1);
  EXPECT_GT(CountWhere("mxbb.edb", "年", "2009"), 0);
  EXPECT_EQ(uikit::ChoosersOffTheShownRecord(w.Handle()), std::vector<std::string>{});
}

// Each store clicked as a person clicks it, for both sources of tab 1, the
// detail lines of tab 2 and a partner of tab 3: what the tables hold
// afterwards is what the grid, the lists and the boxes show.
TEST_F(OpeningBalanceWindowTest, EachStoreKeepsWhatTheWindowShows) {
  struct Case {
    const char* radio;
    int year, month;
  };
  for (const Case& c : {Case{"上总单选框", maintenance::SampleYear - 1, 12}, Case{"本总单选框", 2009, 3}}) {
    SCOPED_TRACE(c.radio);
    m_window = std::make_unique<OpeningBalanceWindow>(m_context);
    OpeningBalanceWindow& w = *m_window;
    w.Form().Show();
    QTest::mouseClick(win::WidgetOf(w.Form().Get<forms::RadioButton>(c.radio)->Handle()), Qt::LeftButton);
    TypeOver(w, "编辑框4", std::to_string(c.year).c_str());
    TypeOver(w, "编辑框5", std::to_string(c.month).c_str());
    ClickButton(w.Form(), "按钮9");
    grid::Grid& g = *w.Form().FindGrid("上年借方表");
    testing_support::ClickCell(g, RowOf(0, "现金"), 0);
    TypeOver(w, "编辑框31", "300.456");
    TypeOver(w, "编辑框32", "100");
    ClickButton(w.Form(), "按钮6");
    EXPECT_EQ(testing_support::StoredNotAsShownIn(w.Handle()), std::vector<std::string>{});
    testing_support::ClickCell(g, RowOf(5, "短期借款"), 0);
    TypeOver(w, "编辑框34", "7");
    TypeOver(w, "编辑框35", "1000.1");
    ClickButton(w.Form(), "按钮7");
    EXPECT_EQ(testing_support::StoredNotAsShownIn(w.Handle()), std::vector<std::string>{});
  }
  OpeningBalanceWindow& w = *m_window;
  w.Get<forms::TabFrame>("会计设置选择夹")->SetCurrentIndex(1);
  QTest::mouseClick(win::WidgetOf(w.Form().Get<forms::RadioButton>("上明单选框")->Handle()), Qt::LeftButton);
  TypeOver(w, "编辑框11", "2010");
  TypeOver(w, "编辑框12", "12");
  ClickButton(w.Form(), "按钮15");
  ClickItem(w.List("总账列表框"), 0);
  ClickItem(w.List("明细列表框"), 0);
  TypeOver(w, "编辑框51", "12.5");
  TypeOver(w, "编辑框52", "0.25");
  ClickButton(w.Form(), "按钮19");
  EXPECT_EQ(testing_support::StoredNotAsShownIn(w.Handle()), std::vector<std::string>{});

  auto& tabs = *w.Get<forms::TabFrame>("会计设置选择夹");
  tabs.SetPageVisible(2, true);
  tabs.SetCurrentIndex(2);
  ClickItem(w.List("往来列表"), 0);
  ClickItem(w.List("往来明细表框"), 0);
  TypeOver(w, "编辑框17", "No.1 Road");
  {
    win::ModalScript answers;
    answers.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    ClickButton(w.Form(), "按钮16");
  }
  EXPECT_EQ(testing_support::StoredNotAsShownIn(w.Handle()), std::vector<std::string>{});
}

// Every record of unit table `table` not flagged deleted, as the table
// store reads it (store::Table, read-only): the texts of `key` fields, and
// the record with every field.
using KeyedRecords = std::multiset<std::pair<std::vector<std::string>, std::string>>;
KeyedRecords RecordsOf(const shell::AccountingContext& context, const std::string& table,
                       const std::vector<std::string>& key) {
  store::OpenOptions options;
  options.password = shell::DecipherPassword(context.books.databasePassword);
  options.readOnly = true;
  store::Table t;
  KeyedRecords records;
  if (!t.Open(context.books.TablePath(table), options)) {
    ADD_FAILURE() << table << ": " << t.LastError();
    return records;
  }
  std::vector<int> positions;
  for (const std::string& field : key) positions.push_back(t.FieldPosition(field));
  EXPECT_TRUE(t.Scan([&](const store::RecordView& r) {
    if (r.IsDeleted()) return true;
    std::vector<std::string> keyTexts;
    for (int position : positions) keyTexts.push_back(r.Text(position));
    std::string all;
    for (int f = 1; f <= r.FieldCount(); ++f) all += r.Text(f) + "|";
    records.insert({keyTexts, all});
    return true;
  }));
  (void)t.Close();
  return records;
}

KeyedRecords Without(const KeyedRecords& from, const KeyedRecords& taken) {
  KeyedRecords left;
  std::set_difference(from.begin(), from.end(), taken.begin(), taken.end(), std::inserter(left, left.end()));
  return left;
}

// The list (or the grid 上年借方表) `name` moved by the program to item (row)
// `to`, with no notice to the window: as a fault that moves it without a
// load leaves it.
void MoveOffQuietly(OpeningBalanceWindow& w, const std::string& name, int to) {
  if (name == "上年借方表") {
    w.Form().FindGrid(name)->SetCursor(to, 0);  // a move by the program runs no cursorMoved
    return;
  }
  forms::ListBox& list = w.List(name);
  auto select = std::exchange(list.OnSelect, nullptr);
  list.SetListIndex(to);
  list.OnSelect = std::move(select);
}

// Each tab's record loaded as a person loads it (the grid row, the account
// and its detail line, the partner pair clicked), what its boxes show
// perhaps typed over, then a list or the grid moved off that record without
// a load, and a command clicked with every question answered 是 (退出 with
// 否): the command writes the record loaded and no other, or nothing, and
// asks what it asks with the lists on the record. The tables are read back
// by the table store.
TEST_F(OpeningBalanceWindowTest, EveryCommandActsOnTheRecordLoadedNotOnAListMovedOffIt) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    int tab;
    bool typed;          // the amounts or the partner's address typed over the record loaded
    int account;         // on the partner tab, the item of 往来列表 loaded (-1 the last)
    const char* moved;   // the list moved off, or the grid
    const char* button;  // the command clicked
    const char* table;   // "" when the command writes nothing
    Names key;           // the fields that name the record loaded in `table`
    bool deletes;
    std::function<Names(const Names& shown)> asked;  // what the command asks, by the record loaded
  };
  const auto none = [](const Names&) { return Names{}; };
  const auto modified = [](const Names&) { return Names{"单位名称存在，要修改吗？", "修改完成"}; };
  const auto accountQuestion = [](const Names& shown) {
    return Names{"即将删除" + shown[0] + "，如果已设置单位信息，也将全部删除，请慎重选择"};
  };
  const Names first{"年", "月", "总账科目"}, detail{"年", "月", "总账科目", "明细科目"};
  const Names pair{"总账科目", "单位名称"}, partnerAccount{"总账科目"};
  const Case cases[] = {
      {"添加 with the grid's cursor on another row", 0, true, 0, "上年借方表", "按钮6", "bb.edb", first, false, none},
      {"添加修改 with another account highlighted", 1, true, 0, "总账列表框", "按钮19", "mxbb.edb", detail, false,
       none},
      {"添加修改 with another line highlighted", 1, true, 0, "明细列表框", "按钮19", "mxbb.edb", detail, false, none},
      {"保存 with another account highlighted", 2, true, -1, "往来列表", "按钮16", "dwxx.edb", pair, false, modified},
      {"保存 with another partner highlighted", 2, true, -1, "往来明细表框", "按钮16", "dwxx.edb", pair, false,
       modified},
      {"删除 the partner with another account highlighted", 2, false, -1, "往来列表", "按钮30", "dwxx.edb", pair, true,
       none},
      {"删除 the partner with another partner highlighted", 2, false, 0, "往来明细表框", "按钮30", "dwxx.edb", pair,
       true, none},
      {"删除 the account with another account highlighted", 2, false, -1, "往来列表", "按钮29", "dwxx.edb",
       partnerAccount, true, accountQuestion},
      {"退出 with the grid's cursor on another row", 0, false, 0, "上年借方表", "按钮退出", "", {}, false, none},
      {"退出 with another line highlighted", 1, false, 0, "明细列表框", "按钮退出", "", {}, false, none},
  };
  const std::string year = std::to_string(maintenance::SampleYear - 1);
  int typings = 0;  // each case types figures of its own: storing what is stored already changes no record
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string typed = std::to_string(++typings);
    m_window = std::make_unique<OpeningBalanceWindow>(m_context);
    OpeningBalanceWindow& w = *m_window;
    auto& tabs = *w.Get<forms::TabFrame>("会计设置选择夹");
    if (c.tab == 2) tabs.SetPageVisible(2, true);
    tabs.SetCurrentIndex(c.tab);
    w.Form().Show();
    Names shown;     // the names of the record loaded, by the case's key
    int other = -1;  // the row or item the list is moved to
    if (c.tab == 0) {
      QTest::mouseClick(win::WidgetOf(w.Form().Get<forms::RadioButton>("上总单选框")->Handle()), Qt::LeftButton);
      TypeOver(w, "编辑框4", year.c_str());
      TypeOver(w, "编辑框5", "12");
      ClickButton(w.Form(), "按钮9");
      testing_support::ClickCell(*w.Form().FindGrid("上年借方表"), RowOf(0, "现金"), 0);
      if (c.typed) {
        TypeOver(w, "编辑框31", (typed + ".5").c_str());
        TypeOver(w, "编辑框32", "0");
      }
      shown = {year, "12", "现金"};
      other = RowOf(0, "银行存款");
    } else if (c.tab == 1) {
      QTest::mouseClick(win::WidgetOf(w.Form().Get<forms::RadioButton>("上明单选框")->Handle()), Qt::LeftButton);
      TypeOver(w, "编辑框11", "2010");
      TypeOver(w, "编辑框12", "12");
      ClickButton(w.Form(), "按钮15");
      forms::ListBox& generals = w.List("总账列表框");
      int receivable = -1;
      for (int i = 0; i < generals.ItemCount(); ++i)
        if (generals.Item(i) == "应收账款") receivable = i;
      ASSERT_GE(receivable, 0);
      ASSERT_GE(generals.ItemCount(), 2);
      ClickItem(generals, receivable);
      ASSERT_GE(w.List("明细列表框").ItemCount(), 2);
      ClickItem(w.List("明细列表框"), 0);
      if (c.typed) {
        TypeOver(w, "编辑框51", (typed + ".5").c_str());
        TypeOver(w, "编辑框52", "0.25");
      }
      shown = {"2010", "12", "应收账款", w.List("明细列表框").Item(0)};
      other = std::string(c.moved) == "总账列表框" ? (receivable == 0 ? 1 : 0) : 1;
    } else {
      forms::ListBox& accounts = w.List("往来列表");
      forms::ListBox& partners = w.List("往来明细表框");
      ASSERT_GE(accounts.ItemCount(), 2);
      const int account = c.account < 0 ? accounts.ItemCount() - 1 : c.account;
      const bool accountMoved = std::string(c.moved) == "往来列表";
      ClickItem(accounts, account);
      ASSERT_GE(partners.ItemCount(), accountMoved ? 1 : 2);
      ClickItem(partners, 0);
      if (c.typed) TypeOver(w, "编辑框17", ("No." + typed + " Road").c_str());
      shown = {accounts.Item(account), partners.Item(0)};
      shown.resize(c.key.size());
      other = accountMoved ? (account == 0 ? 1 : 0) : 1;
    }
    ASSERT_EQ(uikit::ChoosersOffTheShownRecord(w.Handle()), Names{});
    MoveOffQuietly(w, c.moved, other);
    ASSERT_NE(uikit::ChoosersOffTheShownRecord(w.Handle()), Names{});
    const KeyedRecords before = *c.table ? RecordsOf(m_context, c.table, c.key) : KeyedRecords{};
    const auto files = Snapshot();
    const win::Hwnd handle = w.Handle();
    Names asked;
    {
      win::ModalScript answers;
      for (int i = 0; i < 4; ++i)
        answers.Reply(std::string(c.button) == "按钮退出" ? uikit::MsgBoxNo : uikit::MsgBoxOk);
      ClickButton(w.Form(), c.button);
      win::PumpMessages();
      for (const auto& q : answers.Asked()) asked.push_back(q.question.text);
    }
    EXPECT_EQ(asked, c.asked(shown));
    if (!*c.table) {
      EXPECT_EQ(Snapshot(), files);
      EXPECT_FALSE(win::IsWindow(handle)) << "closed without a question";
      continue;
    }
    const KeyedRecords after = RecordsOf(m_context, c.table, c.key);
    const KeyedRecords gone = Without(before, after), added = Without(after, before);
    EXPECT_FALSE(gone.empty()) << "the record loaded was written";
    for (const KeyedRecords* changed : {&gone, &added})
      for (const auto& [key, record] : *changed) EXPECT_EQ(key, shown) << text::GbkToUtf8(record);
    EXPECT_EQ(added.size(), c.deletes ? 0u : gone.size());
    if (c.deletes) {
      EXPECT_EQ(std::count_if(after.begin(), after.end(), [&](const auto& r) { return r.first == shown; }), 0);
    } else {
      EXPECT_EQ(testing_support::StoredNotAsShownIn(w.Handle()), Names{});
    }
  }
}

}  // namespace
}  // namespace yj::accounts
