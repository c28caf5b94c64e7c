// The chart-of-accounts window and its editor on the sample books: what they
// show, their handlers end to end, their messages, the print and the import
// reload. Every question is answered by a script.
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "accounts/account_tables.h"
#include "accounts/tests/chart_fixture.h"
#include "accounts/windows/account_editor_window.h"
#include "accounts/windows/accounts_install.h"
#include "accounts/windows/chart_window.h"
#include "accounts/windows/tests/cell_click.h"
#include "accounts/windows/tests/stored_check.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/ini/ini.h"
#include "platform/report/report_engine.h"
#include "platform/report_viewer/viewer.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/tests/win_test_support.h"
#include "platform/win/window.h"
#include "shell/books/save_recovery.h"
#include "shell/windows/grid_print.h"
#include "shell/windows/launchers.h"
#include "testing/bound_boxes.h"
#include "testing/disk_failure.h"
#include "uikit/registry.h"
#include "uikit/shown_record.h"
#include "uikit/skin_control.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_press_control.h"

namespace yj::accounts {
namespace {

// Puts the grid's cursor on the row of `account` as a click would.
int SelectRow(ChartOfAccountsWindow& w, std::string_view account) {
  grid::Grid& g = w.ChartGrid();
  for (int row = 1; row < g.Rows(); ++row) {
    if (g.CellText(row, 0) != account) continue;
    g.SetCursor(row, 0);
    w.ShowAccountDetails();
    return row;
  }
  ADD_FAILURE() << "no row " << std::string(account);
  return 0;
}

QWidget* WidgetNamed(const shell::WindowFrame& w, std::string_view name) {
  const forms::Control* control = w.Form().Find(name);
  return control ? win::WidgetOf(control->Handle()) : nullptr;
}

class ChartWindowTest : public testing::ChartTest {
 protected:
  ChartWindowTest() { m_window = std::make_unique<ChartOfAccountsWindow>(m_context); }
  ~ChartWindowTest() override { m_window.reset(); }

  int Select(std::string_view account) { return SelectRow(*m_window, account); }
  static std::vector<std::string> Items(const forms::ListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.ItemCount(); ++i) items.push_back(list.Item(i));
    return items;
  }
  static std::vector<std::string> Asked(const win::ModalScript& script) {
    std::vector<std::string> texts;
    for (const auto& q : script.Asked()) texts.push_back(q.question.text);
    return texts;
  }

  std::unique_ptr<ChartOfAccountsWindow> m_window;
};

TEST_F(ChartWindowTest, OpensOnTheSampleChartWithTheEditorBeside) {
  ChartOfAccountsWindow& w = *m_window;
  EXPECT_EQ(w.Form().Caption(), "科目设置");
  EXPECT_EQ(w.ChartGrid().Rows(), int(LoadChartRows(m_context, m_leftOut).value().size()) + 1);
  EXPECT_EQ(w.ChartGrid().CellText(0, 0), "一级科目名称");
  EXPECT_EQ(w.ChartGrid().ColumnWidth(4), 0);  // 属性 is hidden
  ASSERT_NE(w.Editor(), nullptr);
  Select("银行存款");
  EXPECT_EQ(Items(*w.Get<forms::ListBox>("三栏框")), (std::vector<std::string>{"工商银行", "建设银行"}));
  EXPECT_EQ(m_context.accountSideText, "真");
  EXPECT_EQ(w.Editor()->Input().name, "银行存款");
  Select("管理费用");
  EXPECT_EQ(Items(*w.Get<forms::ListBox>("多栏列表框")),
            (std::vector<std::string>{"工资", "办公费", "差旅费", "折旧费", "其他"}));
  EXPECT_TRUE(w.Get<forms::ListBox>("三栏框")->ItemCount() == 0);
  // The header row counts as no row.
  w.ChartGrid().SetCursor(0, 0);
  w.ShowAccountDetails();
  EXPECT_EQ(w.Get<forms::ListBox>("多栏列表框")->ItemCount(), 0);
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w.Get<forms::Edit>("编辑框8")->SetText("农业银行");
  w.Press("保存");
  w.Press("保存多栏");
  w.Press("查找");
  EXPECT_EQ(Asked(script), (std::vector<std::string>{"请选择总账科目名称", "请选择总账科目名称",
                                                     "请填写查找科目的完整名称或快捷方式"}));
  w.Get<forms::Edit>("编辑框38")->SetText("yhck");
  w.Press("查找");
  EXPECT_EQ(w.SelectedAccount(), "银行存款");
  w.Get<forms::Edit>("编辑框38")->SetText("yh");  // only whole texts match
  Select("现金");
  w.Press("查找");
  EXPECT_EQ(w.SelectedAccount(), "现金");
}

TEST_F(ChartWindowTest, TheGridGrowsWithTheWindowAndTheSkinButtonIsKept) {
  ChartOfAccountsWindow& w = *m_window;
  const int height = w.ChartGrid().Height();
  win::MoveWindow(w.Handle(), 0, 0, 1000, 760, true);
  EXPECT_GT(w.ChartGrid().Height(), height);
  EXPECT_GT(w.ChartGrid().ColumnWidth(0), w.ChartGrid().ColumnWidth(1));
  // The enlarged grid leaves the lists, boxes and the find row in view.
  const int gridRight = w.ChartGrid().Left() + w.ChartGrid().Width();
  const int gridBottom = w.ChartGrid().Top() + w.ChartGrid().Height();
  for (const char* name : {"三栏框", "编辑框8", "多栏列表框", "编辑框2"})
    EXPECT_GE(w.Form().Get<forms::Control>(name)->Left(), gridRight) << name;
  for (const char* name : {"编辑框37", "编辑框38"}) {
    const forms::Control& box = *w.Form().Get<forms::Control>(name);
    EXPECT_GE(box.Top(), gridBottom) << name;
    EXPECT_LE(box.Top() + box.Height(), 760) << name;
  }
  // The editor closed alone comes back from 编辑 or a double click, filled
  // only by the double click.
  w.Editor()->Form().Close();
  EXPECT_EQ(w.Editor(), nullptr);
  w.Press("编辑");
  ASSERT_NE(w.Editor(), nullptr);
  EXPECT_EQ(w.Editor()->Input().name, "");
  w.Editor()->Form().Close();
  Select("现金");
  w.GridDoubleClicked();
  ASSERT_NE(w.Editor(), nullptr);
  EXPECT_EQ(w.Editor()->Input().name, "现金");
  // The skin button keeps the picture it chose under the chart's own key.
  w.ChangeSkin();
  const std::string kept = ini::ReadIniString(fs::InProgramFolder("vedi.ini"), "皮肤", "科目设置", "");
  bool oneOfSix = false;
  for (int n = 1; n <= 6; ++n)
    oneOfSix = oneOfSix || kept == fs::InProgramFolder("skin\\bk\\" + std::to_string(n) + ".jpg");
  EXPECT_TRUE(oneOfSix) << kept;
  EXPECT_EQ(ini::ReadIniString(fs::InProgramFolder("vedi.ini"), "皮肤", "子窗", "none"), "none");
}

TEST_F(ChartWindowTest, DetailAccountsAreAddedRenamedAndDeleted) {
  ChartOfAccountsWindow& w = *m_window;
  const int row = Select("现金");
  w.Get<forms::Edit>("编辑框8")->SetText("备用金");
  w.Press("保存");
  EXPECT_EQ(Items(*w.Get<forms::ListBox>("三栏框")), std::vector<std::string>{"备用金"});
  EXPECT_EQ(w.ChartGrid().CellText(row, 4), "2");
  EXPECT_EQ(w.Get<forms::Edit>("编辑框8")->Text(), "");
  w.Get<forms::ListBox>("三栏框")->SetListIndex(0);
  w.Get<forms::Edit>("编辑框8")->SetText("零用金");
  // The rename locks both windows while it works and afterwards enables only
  // what was enabled before.
  ASSERT_NE(w.Editor(), nullptr);
  win::EnableWindow(w.Editor()->Handle(), false);
  w.Press("修改");
  EXPECT_FALSE(win::IsWindowEnabled(w.Editor()->Handle()));
  EXPECT_TRUE(win::IsWindowEnabled(w.Handle()));
  win::EnableWindow(w.Editor()->Handle(), true);
  EXPECT_EQ(Items(*w.Get<forms::ListBox>("三栏框")), std::vector<std::string>{"零用金"});
  EXPECT_EQ(LoadThreeColumnDetails(m_context, "现金", m_leftOut).value(), std::vector<std::string>{"零用金"});
  w.Get<forms::ListBox>("三栏框")->SetListIndex(0);
  w.Press("删除");
  EXPECT_EQ(w.Get<forms::ListBox>("三栏框")->ItemCount(), 0);
  EXPECT_EQ(w.ChartGrid().CellText(row, 4), "1");
  // The direction comes from the row's fund type: none, no detail.
  w.ChartGrid().SetCellText(row, 2, "");
  w.Get<forms::Edit>("编辑框8")->SetText("备用金");
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    w.Press("保存");
    EXPECT_EQ(Asked(script), std::vector<std::string>{"请选择资金类型"});
  }
  // A refusal leaves the list.
  Select("银行存款");
  w.Get<forms::ListBox>("三栏框")->SetListIndex(0);
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);
  w.Press("删除");
  EXPECT_EQ(Asked(script), std::vector<std::string>{"发现该科目已制作凭证，不能删除"});
  EXPECT_EQ(w.Get<forms::ListBox>("三栏框")->ItemCount(), 2);
}

// A detail account added as the disk fails from each file change on, in
// turn: each add that fails names the disk; the first kept, where the disk
// failed right past its commit point, is said as kept with the disk's
// failure (never passed over in silence) and stands in the list.
TEST_F(ChartWindowTest, AnAddTheDiskFailedPastItsCommitPointIsSaidAsKept) {
  yj::testing::FirstKeptRunCheck check;
  check.folder = m_folder.Path();
  check.prepare = [&] {
    m_window = std::make_unique<ChartOfAccountsWindow>(m_context);  // the chart as the folder holds it
    Select("现金");
    m_window->Get<forms::Edit>("编辑框8")->SetText("备用金");
  };
  check.routine = [&] {
    ChartOfAccountsWindow& w = *m_window;
    win::ModalScript script;
    w.Press("保存");
    const std::vector<std::string> asked = Asked(script);
    return yj::testing::RoutineEnd{Items(*w.Get<forms::ListBox>("三栏框")) == std::vector<std::string>{"备用金"},
                                   asked.empty() ? "" : asked[0]};
  };
  check.recover = [this] { EXPECT_TRUE(shell::RecoverInterruptedSaves({m_context.books.folder}).ok); };
  check.kept = [this] {
    return LoadThreeColumnDetails(m_context, "现金", m_leftOut).value() == std::vector<std::string>{"备用金"};
  };
  check.success = "修改已保存";
  yj::testing::ExpectTheFirstKeptRunSaidAsKept(check);
}

// The editor's deletion of a first-level account likewise: the first kept
// as the disk fails past its commit point is said as kept.
TEST_F(ChartWindowTest, TheEditorSaysADeletionTheDiskFailedPastItsCommitPointAsKept) {
  m_window->Editor()->SetInput({"研发支出", "yfzc", "5301", "真", AccountKind::Plain});
  m_window->Editor()->SaveClicked();
  const int rows = m_window->ChartGrid().Rows();
  yj::testing::FirstKeptRunCheck check;
  check.folder = m_folder.Path();
  check.prepare = [&] {
    m_window = std::make_unique<ChartOfAccountsWindow>(m_context);  // the chart as the folder holds it
    Select("研发支出");
  };
  check.routine = [&] {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    m_window->Editor()->DeleteClicked();
    const std::vector<std::string> asked = Asked(script);
    return yj::testing::RoutineEnd{m_window->ChartGrid().Rows() == rows - 1, asked.size() > 1 ? asked[1] : ""};
  };
  check.recover = [this] {
    std::vector<std::string> folders = shell::SharedDataFolders();
    folders.push_back(m_context.books.folder);
    EXPECT_TRUE(shell::RecoverInterruptedSaves(folders).ok);
  };
  check.kept = [this] {
    const std::vector<ChartRow> left = LoadChartRows(m_context, m_leftOut).value();
    return std::none_of(left.begin(), left.end(), [](const ChartRow& r) { return r.name == "研发支出"; });
  };
  check.success = "修改已保存";
  yj::testing::ExpectTheFirstKeptRunSaidAsKept(check);
}

TEST_F(ChartWindowTest, ColumnsAreAddedMovedRemovedAndSaved) {
  ChartOfAccountsWindow& w = *m_window;
  const int row = Select("现金");
  for (const char* column : {"零钱", "整钱"}) {
    w.Get<forms::Edit>("编辑框2")->SetText(column);
    w.Press("添加");
  }
  EXPECT_EQ(Items(*w.Get<forms::ListBox>("多栏列表框")), (std::vector<std::string>{"零钱", "整钱"}));
  w.Get<forms::ListBox>("多栏列表框")->SetListIndex(1);
  w.Press("↑上移");
  EXPECT_EQ(Items(*w.Get<forms::ListBox>("多栏列表框")), (std::vector<std::string>{"整钱", "零钱"}));
  w.Press("↑上移");  // the first stays
  EXPECT_EQ(w.Get<forms::ListBox>("多栏列表框")->ListIndex(), 0);
  w.Get<forms::Edit>("编辑框2")->SetText("硬币");
  w.Press("添加");
  w.Get<forms::ListBox>("多栏列表框")->SetListIndex(2);
  w.Press("-删除");
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);
  w.Press("保存多栏");
  EXPECT_EQ(Asked(script), std::vector<std::string>{"现金账户创建成功"});
  EXPECT_EQ(w.ChartGrid().CellText(row, 4), "3");
  EXPECT_EQ(ReadStructureColumns(m_context, "现金").value(), (std::vector<std::string>{"整钱", "零钱"}));
  EXPECT_EQ(LoadColumnNames(m_context, "现金", m_leftOut).value(), (std::vector<std::string>{"整钱", "零钱"}));
}

TEST_F(ChartWindowTest, EveryBoxSavedToAFieldTakesAtMostItsWidth) {
  yj::testing::ExpectBoxesTakeTheirFieldsWidth(m_window->Form(), {{"编辑框8", DetailAccountFields(), "明细科目"},
                                                                  {"编辑框2", ColumnAccountFields(), "明细科目"}});
  yj::testing::ExpectBoxesTakeTheirFieldsWidth(m_window->Editor()->Form(),
                                               {{"编号框", GeneralAccountFields(), "编号"},
                                                {"快捷框", GeneralAccountFields(), "快捷方式"},
                                                {"名称框", GeneralAccountFields(), "总账科目"}});
}

TEST_F(ChartWindowTest, TheEditorAddsModifiesAndDeletesFirstLevelAccounts) {
  ChartOfAccountsWindow& w = *m_window;
  AccountEditorWindow& e = *w.Editor();
  const int rows = w.ChartGrid().Rows();
  e.SetInput({"研发支出", "yfzc", "5301", "真", AccountKind::Plain});
  e.SaveClicked();
  ASSERT_EQ(w.ChartGrid().Rows(), rows + 1);
  EXPECT_EQ(w.SelectedAccount(), "研发支出");
  EXPECT_EQ(w.ChartGrid().CellText(rows, 2), "资产类");
  e.SetInput({"研究支出", "yjzc", "5301", "假", AccountKind::Plain});
  {
    // A rename says that report formulas keep the old name.
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    e.ModifyClicked();
    EXPECT_EQ(Asked(script), std::vector<std::string>{RenamedAccountNote("研发支出")});
  }
  EXPECT_EQ(w.ChartGrid().CellText(rows, 0), "研究支出");
  EXPECT_EQ(w.ChartGrid().CellText(rows, 2), "负债权益类");
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxCancel);
    e.DeleteClicked();
    EXPECT_EQ(Asked(script), std::vector<std::string>{DeleteAccountQuestion("研究支出")});
    EXPECT_EQ(w.ChartGrid().Rows(), rows + 1);
  }
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  e.DeleteClicked();
  EXPECT_EQ(w.ChartGrid().Rows(), rows);
  EXPECT_EQ(LoadChartRows(m_context, m_leftOut).value().size(), std::size_t(rows - 1));
  // A refused add shows its message in a box owned by the editor.
  e.SetInput({"现金", "xj", "", "真", AccountKind::Plain});
  e.SaveClicked();
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[1].question.text, "名称重复");
  EXPECT_EQ(script.Asked()[1].question.owner, e.Handle());
}

// Boxes typed in the editor and not saved go only after the question: a
// click on another chart row, the editor's close and the chart's close (the
// editor goes with it; its own × and the desktop's) each ask; 否 keeps the
// boxes and the cursor on the row they show, and both windows shown; 是
// fills the boxes from the row clicked. Nothing is stored.
TEST_F(ChartWindowTest, TheEditorAsksBeforeARowClickOrACloseDropsItsTypedBoxes) {
  using testing_support::ClickCell;
  const std::string question = "尚未保存的修改将会丢失，是否放弃修改？";
  ChartOfAccountsWindow& w = *m_window;
  w.Form().Show();
  ASSERT_NE(w.Editor(), nullptr);
  AccountEditorWindow& e = *w.Editor();
  grid::Grid& g = w.ChartGrid();
  const int cash = Select("现金"), bank = Select("银行存款");
  const std::string bankShortcut = g.CellText(bank, 1);
  ClickCell(g, cash, 0);  // nothing typed: no question
  EXPECT_EQ(e.Input().name, "现金");
  ClickCell(g, bank, 0);
  ASSERT_EQ(e.Input().name, "银行存款");
  forms::Edit& shortcut = *e.Get<forms::Edit>("快捷框");
  shortcut.SelectAll();
  shortcut.TypeText("yh");
  ASSERT_EQ(e.Input().shortcut, "yh");

  win::ModalScript script;
  script.Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxNo);
  ClickCell(g, cash, 0);
  EXPECT_EQ(g.CursorRow(), bank);
  e.Form().Close();
  EXPECT_TRUE(e.IsOpen());
  win::SendMessage(w.Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(w.IsOpen());
  // The desktop's close of the chart (the window manager's ×): 否 keeps
  // the chart shown beside its editor, never hidden from under it (the
  // launched chart is modal: hidden, it would keep the program's input).
  EXPECT_FALSE(win::WidgetOf(w.Handle())->close());
  EXPECT_TRUE(w.IsOpen());
  EXPECT_TRUE(win::IsWindowVisible(w.Handle()));
  EXPECT_TRUE(win::IsWindowVisible(e.Handle()));
  EXPECT_EQ(e.Input().name, "银行存款");
  EXPECT_EQ(e.Input().shortcut, "yh");

  script.Reply(uikit::MsgBoxYes);
  ClickCell(g, cash, 0);
  EXPECT_EQ(g.CursorRow(), cash);
  EXPECT_EQ(e.Input().name, "现金");
  EXPECT_EQ(e.Input().shortcut, g.CellText(cash, 1));
  shortcut.SelectAll();
  shortcut.TypeText("xx");
  script.Reply(uikit::MsgBoxYes);
  e.Form().Close();
  EXPECT_EQ(w.Editor(), nullptr);
  ASSERT_EQ(script.Asked().size(), 6u);
  for (const auto& q : script.Asked()) EXPECT_EQ(q.question.text, question);
  EXPECT_EQ(g.CellText(bank, 1), bankShortcut);
  for (const ChartRow& row : LoadChartRows(m_context, m_leftOut).value()) {
    if (row.name == "银行存款") {
      EXPECT_EQ(row.shortcut, bankShortcut);
    }
  }
}

// A name typed into 三栏明细科目名称 or 多栏明细科目名称 and not yet added
// is asked about at every close: the window's close, the desktop's × and
// another client destroying it. 否 keeps the window with the name; a name a
// choice in the list put there is no typing; 是 drops it and the window goes.
TEST_F(ChartWindowTest, ANameTypedAndNotAddedIsAskedAboutAtEveryClose) {
  const std::string question = "尚未保存的修改将会丢失，是否放弃修改？";
  ChartOfAccountsWindow& w = *m_window;
  w.Form().Show();
  win::PumpMessages();
  Select("银行存款");
  const std::vector<std::string> details = LoadThreeColumnDetails(m_context, "银行存款", m_leftOut).value();
  const std::vector<std::pair<const char*, std::function<void()>>> closes = {
      {"close", [&] { win::SendMessage(w.Handle(), win::WM_CLOSE, 0, 0); }},
      {"desktop ×", [&] { win::WidgetOf(w.Handle())->close(); }},
      {"destroyed", [&] { win::testing::DesktopDestroys(w.Handle()); }}};
  for (const char* box : {"编辑框8", "编辑框2"}) {
    for (const auto& [way, close] : closes) {
      SCOPED_TRACE(std::string(box) + " " + way);
      w.Get<forms::Edit>(box)->SetText("农业银行");
      win::ModalScript script;
      script.Reply(uikit::MsgBoxNo);
      close();
      EXPECT_EQ(Asked(script), std::vector<std::string>{question});
      ASSERT_TRUE(w.IsOpen());
      EXPECT_TRUE(win::IsWindowVisible(w.Handle()));
      EXPECT_EQ(w.Get<forms::Edit>(box)->Text(), "农业银行");
    }
    w.Get<forms::Edit>(box)->SetText("");
  }
  EXPECT_EQ(LoadThreeColumnDetails(m_context, "银行存款", m_leftOut).value(), details);
  {
    // A detail chosen fills the box: nothing typed, nothing asked.
    win::ModalScript script;
    w.Get<forms::ListBox>("三栏框")->SetListIndex(0);
    ASSERT_EQ(w.Get<forms::Edit>("编辑框8")->Text(), details[0]);
    EXPECT_FALSE(w.HasUnsavedEdits());
    w.Get<forms::Edit>("编辑框8")->SetText(details[0] + "X");  // a rename typed, not given
    EXPECT_TRUE(w.HasUnsavedEdits());
    script.Reply(uikit::MsgBoxYes);
    win::SendMessage(w.Handle(), win::WM_CLOSE, 0, 0);
    win::PumpMessages();
    EXPECT_EQ(Asked(script), std::vector<std::string>{question});
    EXPECT_FALSE(w.IsOpen());
  }
}

// After 保存 the editor keeps the saved account loaded and shown, and
// 修改 and 删除 act on the account the editor loaded, never on the row the
// chart highlights: an editor that loaded none (opened by 编辑 over a
// highlighted row) refuses both, and the delete question names the account.
TEST_F(ChartWindowTest, TheEditorActsOnTheAccountItLoadedAndNamesIt) {
  ChartOfAccountsWindow& w = *m_window;
  w.Form().Show();
  ASSERT_NE(w.Editor(), nullptr);
  AccountEditorWindow* e = w.Editor();
  e->SetInput({"研发支出", "yfzc", "5301", "真", AccountKind::Plain});
  e->SaveClicked();
  EXPECT_EQ(e->Input().name, "研发支出");
  EXPECT_EQ(e->Input().shortcut, "yfzc");
  EXPECT_EQ(e->Input().number, "5301");
  EXPECT_FALSE(e->HasUnsavedEdits());
  EXPECT_EQ(w.SelectedAccount(), "研发支出");
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxCancel);
    e->DeleteClicked();
    EXPECT_EQ(Asked(script), std::vector<std::string>{DeleteAccountQuestion("研发支出")});
  }
  // The editor closed and opened again by 编辑 loads nothing, while the
  // chart still highlights 研发支出: typed boxes are a new account, and
  // neither 修改 nor 删除 takes the highlighted row for theirs.
  win::SendMessage(e->Handle(), win::WM_CLOSE, 0, 0);
  win::PumpMessages();
  ASSERT_EQ(w.Editor(), nullptr);
  w.Press("编辑");
  e = w.Editor();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(w.SelectedAccount(), "研发支出");
  e->SetInput({"研究支出", "yjzc", "5302", "假", AccountKind::Plain});
  const std::vector<ChartRow> before = LoadChartRows(m_context, m_leftOut).value();
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  e->ModifyClicked();
  e->DeleteClicked();
  EXPECT_EQ(Asked(script), (std::vector<std::string>{"请先在科目表中选择要修改或删除的一级科目",
                                                     "请先在科目表中选择要修改或删除的一级科目"}));
  EXPECT_EQ(LoadChartRows(m_context, m_leftOut).value(), before);
  EXPECT_EQ(w.ChartGrid().CellText(w.SelectedRow(), 0), "研发支出");
}

// 属性 follows the account's column tables: 管理费用 holds five saved
// columns, so a second click on its checked 多栏 (which unchecks it) and 修改
// are refused, saying where its columns are removed; 属性 stays 3.
TEST_F(ChartWindowTest, AnAccountWithSavedColumnsStaysMultiColumn) {
  ChartOfAccountsWindow& w = *m_window;
  w.Form().Show();
  ASSERT_NE(w.Editor(), nullptr);
  AccountEditorWindow& e = *w.Editor();
  Select("管理费用");
  ASSERT_EQ(e.Input().kind, AccountKind::MultiColumn);
  QApplication::setActiveWindow(win::WidgetOf(e.Handle()));
  QTest::mouseClick(WidgetNamed(e, "多栏框"), Qt::LeftButton, {}, QPoint(6, 6));
  ASSERT_EQ(e.Input().kind, AccountKind::Plain);
  const auto kindOf = [&](const std::string& account) {
    for (const ChartRow& row : LoadChartRows(m_context, m_leftOut).value())
      if (row.name == account) return row.kind;
    return std::string("none");
  };
  for (const AccountKind kind : {AccountKind::Plain, AccountKind::ThreeColumn}) {
    GeneralAccountInput input = e.Input();
    input.kind = kind;
    e.SetInput(input);
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    QTest::mouseClick(WidgetNamed(e, "按钮14"), Qt::LeftButton);
    EXPECT_EQ(Asked(script), std::vector<std::string>{"管理费用有多栏栏目（工资、办公费、差旅费、折旧费、其他），"
                                                      "不能取消多栏：请先在科目设置的多栏列表中删除栏目并保存"});
    EXPECT_EQ(kindOf("管理费用"), "3");
    EXPECT_EQ(w.ChartGrid().CellText(w.SelectedRow(), 4), "3");
  }
}

TEST_F(ChartWindowTest, PrintPreviewsTheChartWithoutItsHiddenColumnAndWritesAPdf) {
  ChartOfAccountsWindow& w = *m_window;
  w.Editor()->PrintClicked();
  const std::shared_ptr<report::Report> printed = shell::LastGridPrintReport();
  ASSERT_NE(printed, nullptr);
  const report::Document document = report::Generate(*printed);
  EXPECT_GE(document.pages.size(), 1u);
  const char* dir = std::getenv("YANJI_RENDER_DIR");
  const std::string out = dir && *dir ? text::Utf8ToGbkReporting(dir).text : m_folder.Path();
  fs::CreateFolder(out);
  EXPECT_TRUE(report::ExportPdf(document, fs::JoinPath(out, "chart-of-accounts.pdf")).ok);
  grid::GridModel copy;
  CopyChartForPrint(w.ChartGrid(), copy);
  EXPECT_EQ(copy.Columns(), 4);
  EXPECT_EQ(copy.Rows(), w.ChartGrid().Rows());
  if (auto preview = shell::LastGridPrintPreview()) win::DestroyWindow(preview);
}

// An account typed into the editor and not saved never reaches the
// printout: 打印 prints the chart, which takes an account only when it is
// stored.
TEST_F(ChartWindowTest, APrintOverAnAccountTypedAndNotSavedPrintsTheChartStored) {
  ChartOfAccountsWindow& w = *m_window;
  AccountEditorWindow& e = *w.Editor();
  const GeneralAccountInput shown = e.Input();
  GeneralAccountInput input = shown;
  input.name = "未存科目";
  e.SetInput(input);
  ASSERT_TRUE(e.HasUnsavedEdits());
  e.PrintClicked();
  const std::shared_ptr<report::Report> printed = shell::LastGridPrintReport();
  ASSERT_NE(printed, nullptr);
  std::string texts;
  for (const report::LaidPage& page : report::Generate(*printed).pages)
    for (const report::LaidItem& item : page.items) texts += item.text + "\n";
  EXPECT_NE(texts.find("管理费用"), std::string::npos);
  EXPECT_EQ(texts.find("未存科目"), std::string::npos);
  if (auto preview = shell::LastGridPrintPreview()) win::DestroyWindow(preview);
  e.SetInput(shown);  // nothing typed is left to ask about
}

TEST_F(ChartWindowTest, TheGridAndListsReloadAfterTheImport) {
  ChartOfAccountsWindow& w = *m_window;
  const int rows = w.ChartGrid().Rows();
  w.AppendRow({"临时", "", "", "", "1"});
  win::ModalScript script;
  script.Reply(0);  // the import window closes
  w.ImportClicked();
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::ModalForm);
  EXPECT_EQ(w.ChartGrid().Rows(), rows);
}

TEST_F(ChartWindowTest, TheLauncherOpensTheChartOfAccountsWindow) {
  InstallAccounts();
  const shell::LoginContext login = Login();
  win::ModalScript script;
  script.Reply(0);
  shell::OpenAccountingWindow(login, shell::AccountingWindow::ChartOfAccounts, {});
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.title, "科目设置");
  shell::SetAccountingWindowOpener(shell::AccountingWindow::ChartOfAccounts, {});
}

// The launcher runs the chart modally. Inside that loop the editor beside it
// takes a click and typing, its radio buttons take clicks, and each row shows
// its own kind: a plain account after a multi-column one checks neither
// 三栏 nor 多栏, so 修改 keeps its 属性 1. The editor's close and the chart's
// 编辑 then work as a person uses them.
TEST_F(ChartWindowTest, TheEditorBesideTheLaunchedChartTakesInputAndShowsEachRowsKind) {
  m_window.reset();
  InstallAccounts();
  const shell::LoginContext login = Login();
  bool driven = false;
  win::ModalScript script;
  script.Drive([&](win::Hwnd) {
    driven = true;
    ChartOfAccountsWindow* w = ChartOfAccountsWindow::Current();
    ASSERT_NE(w, nullptr);
    AccountEditorWindow* e = w->Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(win::IsWindowVisible(e->Handle()));
    EXPECT_TRUE(win::IsWindowEnabled(e->Handle()));
    auto* name = qobject_cast<QLineEdit*>(WidgetNamed(*e, "名称框"));
    ASSERT_NE(name, nullptr);
    QApplication::setActiveWindow(name->window());
    QTest::mouseClick(name, Qt::LeftButton);
    name->selectAll();
    QTest::keyClicks(name, "yfzc");
    EXPECT_EQ(e->Input().name, "yfzc");
    QTest::mouseClick(WidgetNamed(*e, "多栏框"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(e->Input().kind, AccountKind::MultiColumn);
    // A second click on the kind chosen takes it back: neither is checked.
    QTest::mouseClick(WidgetNamed(*e, "多栏框"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(e->Input().kind, AccountKind::Plain);
    QTest::mouseClick(WidgetNamed(*e, "三栏框"), Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseClick(WidgetNamed(*e, "多栏框"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(e->Input().kind, AccountKind::MultiColumn);

    // The first row clicked would drop what is typed: asked, 是 goes on.
    script.Reply(uikit::MsgBoxYes);
    struct Case {
      const char* account;
      AccountKind shown;
    };
    for (const Case& c : {Case{"管理费用", AccountKind::MultiColumn}, Case{"财务费用", AccountKind::Plain},
                          Case{"银行存款", AccountKind::ThreeColumn}, Case{"管理费用", AccountKind::MultiColumn},
                          Case{"现金", AccountKind::Plain}}) {
      SelectRow(*w, c.account);
      EXPECT_EQ(e->Input().name, c.account);
      EXPECT_EQ(e->Input().kind, c.shown) << c.account;
    }
    // 修改 of the plain account after the multi-column one writes 属性 1.
    SelectRow(*w, "管理费用");
    SelectRow(*w, "财务费用");
    QTest::mouseClick(WidgetNamed(*e, "按钮14"), Qt::LeftButton);
    EXPECT_EQ(CountWhere(GeneralAccountTableName, "总账科目", "财务费用"), 1);
    for (const ChartRow& row : LoadChartRows(m_context, m_leftOut).value()) {
      if (row.name == "财务费用") {
        EXPECT_EQ(row.kind, "1");
      }
    }

    // The editor closes by its frame and comes back from 编辑.
    QWidget* editor = win::WidgetOf(e->Handle());
    editor->close();
    win::PumpMessages();
    EXPECT_EQ(w->Editor(), nullptr);
    w->Press("编辑");
    ASSERT_NE(w->Editor(), nullptr);
    EXPECT_TRUE(win::IsWindowEnabled(w->Editor()->Handle()));
    w->Form().Close();
  });
  shell::OpenAccountingWindow(login, shell::AccountingWindow::ChartOfAccounts, {});
  EXPECT_TRUE(driven);
  EXPECT_EQ(script.Unexpected(), 0u);
  shell::SetAccountingWindowOpener(shell::AccountingWindow::ChartOfAccounts, {});
}

// After the editor deletes an account the rows below move up: the chart
// shows and highlights no account until one is chosen, and the commands of
// the lists refuse, so nothing is written into the next account from the
// emptied lists. Chosen again, that account shows its own columns.
TEST_F(ChartWindowTest, AfterADeletionTheChartShowsNoAccountUntilOneIsChosen) {
  ChartOfAccountsWindow& w = *m_window;
  w.Form().Show();
  ASSERT_NE(w.Editor(), nullptr);
  AccountEditorWindow& e = *w.Editor();
  for (const GeneralAccountInput& input : {GeneralAccountInput{"T0", "t0", "9001", "真", AccountKind::Plain},
                                           GeneralAccountInput{"TA", "ta", "9002", "真", AccountKind::Plain}}) {
    e.SetInput(input);
    e.SaveClicked();
  }
  ASSERT_EQ(w.ShownAccount(), "TA");
  {
    win::ModalScript script;
    for (int i = 0; i < 4; ++i) script.Reply(uikit::MsgBoxOk);
    for (const char* column : {"c1", "c2"}) {
      w.Get<forms::Edit>("编辑框2")->SetText(column);
      w.Press("添加");
    }
    w.Press("保存多栏");
  }
  const std::vector<std::string> columns = Rows("dlkm.edb", {"总账科目", "明细科目"});
  ASSERT_NE(std::find(columns.begin(), columns.end(), "TA,c2"), columns.end());
  const auto rowOf = [&w](std::string_view account) {
    for (int row = 1; row < w.ChartGrid().Rows(); ++row)
      if (w.ChartGrid().CellText(row, 0) == account) return row;
    return 0;
  };
  testing_support::ClickCell(w.ChartGrid(), rowOf("T0"), 0);
  ASSERT_EQ(w.ShownAccount(), "T0");
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    QApplication::setActiveWindow(win::WidgetOf(e.Handle()));
    QTest::mouseClick(WidgetNamed(e, "按钮4"), Qt::LeftButton);
    ASSERT_EQ(Asked(script).front(), DeleteAccountQuestion("T0"));
  }
  EXPECT_EQ(w.ShownAccount(), "");
  EXPECT_EQ(w.SelectedAccount(), "");
  EXPECT_TRUE(w.ListedColumns().empty());
  EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(w.Handle()).empty());
  const auto before = Snapshot();
  {
    win::ModalScript script;
    for (int i = 0; i < 6; ++i) script.Reply(uikit::MsgBoxOk);
    w.Get<forms::Edit>("编辑框2")->SetText("c3");
    w.Press("添加");
    w.Press("保存多栏");
    w.Get<forms::Edit>("编辑框8")->SetText("d1");
    w.Press("保存");
    EXPECT_EQ(Asked(script), std::vector<std::string>(3, std::string(NoAccountShownText)));
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Rows("dlkm.edb", {"总账科目", "明细科目"}), columns);
  testing_support::ClickCell(w.ChartGrid(), rowOf("TA"), 0);
  EXPECT_EQ(w.ShownAccount(), "TA");
  EXPECT_EQ(w.ListedColumns(), (std::vector<std::string>{"c1", "c2"}));
  EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(w.Handle()).empty());
}

// 属性 follows slkm.edb as it follows the columns: 银行存款 holds two detail
// accounts, so its 三栏 unchecked and 修改 are refused, naming them; 属性
// stays 2 and the details stay.
TEST_F(ChartWindowTest, AnAccountWithDetailsStaysThreeColumn) {
  ChartOfAccountsWindow& w = *m_window;
  w.Form().Show();
  ASSERT_NE(w.Editor(), nullptr);
  AccountEditorWindow& e = *w.Editor();
  Select("银行存款");
  ASSERT_EQ(e.Input().kind, AccountKind::ThreeColumn);
  QApplication::setActiveWindow(win::WidgetOf(e.Handle()));
  QTest::mouseClick(WidgetNamed(e, "三栏框"), Qt::LeftButton, {}, QPoint(6, 6));
  ASSERT_EQ(e.Input().kind, AccountKind::Plain);
  const auto before = Snapshot();
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  QTest::mouseClick(WidgetNamed(e, "按钮14"), Qt::LeftButton);
  EXPECT_EQ(Asked(script), std::vector<std::string>{"银行存款有明细科目（工商银行、建设银行），"
                                                    "不能取消三栏：请先在科目设置的三栏列表中删除明细科目"});
  EXPECT_EQ(Snapshot(), before);
}

// The editor's 保存 and 修改 and the chart's 保存 of a detail account, each
// clicked: zzkm.edb and slkm.edb hold what the chart's row, its detail list
// and the editor's boxes show.
TEST_F(ChartWindowTest, EachSaveKeepsWhatBothWindowsShow) {
  ChartOfAccountsWindow& w = *m_window;
  w.Form().Show();
  ASSERT_NE(w.Editor(), nullptr);
  AccountEditorWindow& e = *w.Editor();
  QApplication::setActiveWindow(win::WidgetOf(e.Handle()));
  auto typeOver = [&e](const char* box, const char* text) {
    QWidget* widget = WidgetNamed(e, box);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
  };
  auto expectKept = [&](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(testing_support::StoredNotAsShownIn(w.Handle()), std::vector<std::string>{});
    EXPECT_EQ(testing_support::StoredNotAsShownIn(e.Handle()), std::vector<std::string>{});
  };
  typeOver("名称框", "T9");
  typeOver("快捷框", "t9");
  typeOver("编号框", "9009");
  QTest::mouseClick(WidgetNamed(e, "单选框2"), Qt::LeftButton, {}, QPoint(6, 6));
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    QTest::mouseClick(WidgetNamed(e, "按钮1"), Qt::LeftButton);
  }
  ASSERT_EQ(w.ShownAccount(), "T9");
  expectKept("保存 of the editor");
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    w.Get<forms::Edit>("编辑框8")->SetText("d9");
    w.Press("保存");
  }
  ASSERT_EQ(Items(*w.Get<forms::ListBox>("三栏框")), std::vector<std::string>{"d9"});
  expectKept("保存 of a detail account");
  typeOver("快捷框", "tt9");
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    QTest::mouseClick(WidgetNamed(e, "按钮14"), Qt::LeftButton);
  }
  expectKept("修改 of the editor");
}

// A person's click on the chart's drawn button captioned `caption` (the
// leftmost of that caption: 删除 of the detail list, 保存 of its details).
void ClickDrawn(ChartOfAccountsWindow& w, std::string_view caption) {
  const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(w.Handle()));
  ASSERT_NE(record, nullptr);
  std::optional<QPoint> at;
  for (const uikit::ControlRecord& c : record->controls) {
    auto* press = dynamic_cast<uikit::SkinPressControl*>(uikit::ControlOf(&c));
    if (press == nullptr || press->Text() != caption) continue;
    const QPoint centre(static_cast<int>(c.rect.left + c.rect.width / 2),
                        static_cast<int>(c.rect.top + c.rect.height / 2));
    if (!at || centre.x() < at->x()) at = centre;
  }
  ASSERT_TRUE(at.has_value()) << std::string(caption);
  QWidget* top = win::WidgetOf(w.Handle());
  QApplication::setActiveWindow(top);
  QTest::mouseMove(top, *at);
  QTest::mousePress(top, Qt::LeftButton, {}, *at);
  QTest::mouseRelease(top, Qt::LeftButton, {}, *at);
  win::PumpMessages();
}

// 修改 and 删除 of a detail account act on the detail chosen in 三栏框 (its
// name put into 编辑框8), never on one the list was moved to by the program
// without that choice (as a fault leaves it); with none chosen they refuse.
// A double-click on the chart's cursor row, moved likewise, opens the editor
// on the account the chart shows. Everything is clicked and typed as a
// person does; slkm.edb is read back by the table store.
TEST_F(ChartWindowTest, DetailCommandsActOnTheDetailChosenNotOnAHighlightMovedOff) {
  ChartOfAccountsWindow& w = *m_window;
  w.Form().Show();
  grid::Grid& g = w.ChartGrid();
  int cash = 0, bank = 0;
  for (int row = 1; row < g.Rows(); ++row) {
    if (g.CellText(row, 0) == "现金") cash = row;
    if (g.CellText(row, 0) == "银行存款") bank = row;
  }
  ASSERT_TRUE(cash > 0 && bank > 0);
  testing_support::ClickCell(g, cash, 0);
  ASSERT_EQ(w.ShownAccount(), "现金");
  forms::ListBox& details = *w.Get<forms::ListBox>("三栏框");
  auto* list = qobject_cast<QListWidget*>(WidgetNamed(w, "三栏框"));
  ASSERT_NE(list, nullptr);
  auto* box = qobject_cast<QLineEdit*>(WidgetNamed(w, "编辑框8"));
  ASSERT_NE(box, nullptr);
  const auto typeName = [&](const char* name) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, name);
  };
  for (const char* name : {"d1", "d2"}) {
    typeName(name);
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    ClickDrawn(w, "保存");
  }
  ASSERT_EQ(Items(details), (std::vector<std::string>{"d1", "d2"}));
  const auto cashDetails = [this] {
    std::vector<std::string> names;
    for (const std::string& row : Rows("slkm.edb", {"总账科目", "明细科目"}))
      if (row.rfind("现金,", 0) == 0) names.push_back(row.substr(std::string("现金,").size()));
    return names;
  };
  const auto moveOffQuietly = [&details](int to) {
    auto select = std::exchange(details.OnSelect, nullptr);
    details.SetListIndex(to);
    details.OnSelect = std::move(select);
  };
  struct Case {
    const char* what;
    int chosen;         // the item clicked first, -1 none
    const char* typed;  // typed into 编辑框8 after it ("" nothing)
    int movedTo;        // the item the list is moved to without a choice
    const char* button;
    std::vector<std::string> asked;
    std::vector<std::string> stored;  // 现金's detail accounts afterwards
  };
  const std::string noDetail(NoDetailShownText);
  const Case cases[] = {
      {"修改 with the other detail highlighted", 0, "d1x", 1, "修改", {}, {"d1x", "d2"}},
      {"删除 with the other detail highlighted", 0, "", 1, "删除", {}, {"d2"}},
      {"删除 again: none chosen after a deletion", -1, "", 0, "删除", {noDetail}, {"d2"}},
      {"修改 with none chosen", -1, "d3", 0, "修改", {noDetail}, {"d2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.chosen >= 0) {
      list->scrollToItem(list->item(c.chosen));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(c.chosen)).center());
      ASSERT_EQ(w.ShownDetail(), details.Item(c.chosen));
    }
    if (*c.typed) typeName(c.typed);
    ASSERT_EQ(uikit::ChoosersOffTheShownRecord(w.Handle()), std::vector<std::string>{});
    moveOffQuietly(c.movedTo);
    ASSERT_NE(uikit::ChoosersOffTheShownRecord(w.Handle()), std::vector<std::string>{});
    win::ModalScript script;
    for (int i = 0; i < 3; ++i) script.Reply(uikit::MsgBoxOk);
    ClickDrawn(w, c.button);
    std::vector<std::string> asked = Asked(script);
    std::erase_if(asked, [](const std::string& q) { return q.find("成功") != std::string::npos; });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(cashDetails(), c.stored);
    EXPECT_EQ(Items(details), c.stored);
    // The list put back on the detail chosen, for the next case.
    const std::vector<std::string> items = Items(details);
    const auto shown = std::find(items.begin(), items.end(), w.ShownDetail());
    moveOffQuietly(w.ShownDetail().empty() ? -1 : static_cast<int>(shown - items.begin()));
  }

  // The editor closed, the cursor moved to 银行存款's row by the program,
  // then a double-click there: the editor opens on 现金, the account shown.
  ASSERT_NE(w.Editor(), nullptr);
  win::WidgetOf(w.Editor()->Handle())->close();
  win::PumpMessages();
  ASSERT_EQ(w.Editor(), nullptr);
  g.SetCursor(bank, 0);  // a move by the program runs no cursorMoved
  ASSERT_EQ(w.ShownAccount(), "现金");
  g.ShowCell(bank, 0);
  grid::GridView* view = grid::GridViewOf(g);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->CellBox(bank, 0).center());
  win::PumpMessages();
  ASSERT_NE(w.Editor(), nullptr);
  EXPECT_EQ(w.Editor()->Input().name, "现金");
  EXPECT_EQ(w.Editor()->LoadedAccount(), "现金");
}

}  // namespace
}  // namespace yj::accounts
