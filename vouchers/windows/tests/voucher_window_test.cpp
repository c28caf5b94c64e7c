// The voucher window over a small unit: opening on a month, entering and
// saving a voucher through the grid and the account list, modification and
// deletion with their questions, refusals of system-made vouchers, and the
// apportionment hand-off.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>

#include "accounts/account_tables.h"
#include "accounts/general_accounts.h"
#include "platform/draw/field_messages.h"
#include "platform/forms/controls.h"
#include "platform/grid_controls/grid.h"
#include "platform/ini/ini.h"
#include "platform/text/key_number.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "shell/books/accounting_context.h"
#include "shell/books/book_tables.h"
#include "testing/bound_boxes.h"
#include "testing/damaged_records.h"
#include "testing/granted_session.h"
#include "uikit/skin_caption_button.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"
#include "vouchers/tests/voucher_fixture.h"
#include "vouchers/voucher_print.h"
#include "vouchers/voucher_save.h"
#include "vouchers/voucher_table.h"
#include "vouchers/voucher_templates.h"
#include "vouchers/windows/apportionment.h"
#include "vouchers/windows/voucher_window.h"

namespace yj::vouchers {
namespace {

class VoucherWindowTest : public VoucherFixture {
 protected:
  void SetUp() override {
    VoucherFixture::SetUp();
    WriteChart();
    VoucherLine made = Line(2024, 3, 2, 1, "现金", 5, 0);
    made.autoMade = true;
    VoucherLine made2 = Line(2024, 3, 2, 2, "银行存款", 0, 5);
    made2.autoMade = true;
    AddLines({Line(2024, 3, 1, 1, "现金", 10, 0), Line(2024, 3, 1, 2, "银行存款", 0, 10), made, made2});
    m_context.books.folder = m_unit;
    m_context.books.operatorName = "张三";
    m_context.books.organizationName = "示例";
    m_context.books.databasePassword = m_material.DatabasePassword();
    m_context.session = yj::testing::GrantedSession(m_material.DatabasePassword());
    m_context.accountTable = {{"现金", "真", "xj", "1"}, {"银行存款", "真", "yhck", "2"}, {"应收账款", "真", "yszk", "3"},
                              {"管理费用", "真", "glfy", "4"}};
    OpenWindow();
  }
  void TearDown() override { m_window.reset(); }
  // The unit's chart, as the account lookup lists it.
  void WriteChart() {
    yj::testing::PostingBooks(m_unit, Password())
        .WriteChart({{"现金", "真", "xj", 1},
                     {"银行存款", "真", "yhck", 1},
                     {"应收账款", "真", "yszk", 2},
                     {"管理费用", "真", "glfy", 3}});
  }
  void OpenWindow() {
    m_window = std::make_unique<VoucherWindow>(m_context);
    m_window->SetHeaderBox(1, "2024");
    m_window->SelectMonth(3);
  }
  // Types a line: a general account through the lookup, then an amount.
  void TypeLine(const std::string& shortcut, int index, double debit, double credit) {
    m_window->InsertVoucherLine();
    grid::Grid& g = *m_window->Form().FindGrid("凭证表");
    const int row = g.Rows() - 1;
    m_window->SetCursor(row, 7);
    m_window->ActivateVoucherCell();
    m_window->Get<forms::Edit>("跟随框")->SetText(shortcut);
    m_window->ChooseAccountListItem(index);
    if (debit != 0) g.SetCellText(row, 10, text::NumberToText(debit));
    if (credit != 0) g.SetCellText(row, 11, text::NumberToText(credit));
  }
  // Chooses a voucher from the list again, dropping what was typed over the
  // one shown (是 to the question, when it is asked).
  void Reselect(int row) {
    win::ModalScript drop;
    drop.Reply(uikit::MsgBoxYes);
    m_window->SelectVoucherRow(row);
  }
  // A person types `typed` (ASCII) into the cell of the shown window and
  // presses Enter.
  void TypeCell(int row, int column, const std::string& typed) {
    m_window->Form().Show();
    QApplication::setActiveWindow(win::WidgetOf(m_window->Handle()));
    grid::Grid& g = *m_window->Form().FindGrid("凭证表");
    m_window->SetCursor(row, column);
    g.SetFocus();
    // Each key goes where the focus is: the first starts the cell's editor.
    for (char key : typed) {
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      QTest::keyClick(QApplication::focusWidget(), key);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  std::vector<std::string> Said(const win::ModalScript& script) {
    std::vector<std::string> out;
    for (const auto& q : script.Asked()) out.push_back(q.question.text);
    return out;
  }

  shell::AccountingContext m_context;
  std::unique_ptr<VoucherWindow> m_window;
};

TEST_F(VoucherWindowTest, ListsTheMonthAndEntersAndSavesAVoucher) {
  EXPECT_EQ(m_window->VoucherNumbers(), (std::vector<std::string>{"1", "2"}));
  m_window->SelectVoucherRow(1);
  EXPECT_EQ(m_window->Form().FindGrid("凭证表")->Rows(), 4);
  EXPECT_EQ(m_window->HeaderBox(4), "1");
  EXPECT_EQ(m_window->Signature(4), "张三");

  m_window->StartNewVoucher();
  EXPECT_EQ(m_window->HeaderBox(4), "3");
  TypeLine("x", 0, 0.1 + 0.2, 0);
  TypeLine("yh", 0, 0, 0.3);
  win::ModalScript script;
  script.Reply(0);
  m_window->SaveNewVoucher();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"保存成功"}));
  EXPECT_EQ(m_window->VoucherNumbers(), (std::vector<std::string>{"1", "2", "3"}));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4].account, "现金");
  EXPECT_EQ(lines[4].number, 3);
  EXPECT_EQ(lines[5].row, 2);
}

// Typing into a cell, then a click into the 附件 or 第号 box: the box takes
// the keyboard (the edit of the cell is stored, and nothing more goes in).
// Another window changes the chart while a voucher is typed (科目设置
// renames 现金, 数据清理's 空白数据库 leaves the chart empty): the account
// lookup then lists the chart as it stands, and 保存 refuses the lines typed
// on the account the chart lost, naming it, with pz.edb as it was.
TEST_F(VoucherWindowTest, TheLookupFollowsTheChartAndASaveRefusesAnAccountItLost) {
  struct Case {
    const char* change;
    std::function<void()> changeChart;
    std::vector<std::string> listed;  // what the lookup lists afterwards
  };
  const std::vector<Case> cases = {
      {"rename",
       [&] {
         const shell::Outcome renamed =
             accounts::ModifyGeneralAccount(m_context, "现金", {"现", "xj", "", "真", accounts::AccountKind::Plain});
         ASSERT_TRUE(renamed.ok) << renamed.message;
       },
       {"现", "银行存款", "应收账款", "管理费用"}},
      {"blank chart",
       [&] { ASSERT_TRUE(store::CreateTable(m_unit + "\\zzkm.edb", accounts::GeneralAccountFields(), Password())); },
       {}},
  };
  for (const Case& c : cases) {
    WriteChart();  // the chart and the window as the fixture made them
    OpenWindow();
    m_window->StartNewVoucher();
    TypeLine("xj", 0, 100, 0);  // 现金
    TypeLine("yh", 0, 0, 100);  // 银行存款
    ASSERT_EQ(m_window->Form().FindGrid("凭证表")->CellText(FirstLineRow, col::Account), "现金");
    c.changeChart();
    const std::string before = Bytes();
    {
      win::ModalScript script;
      script.Reply(0);
      m_window->SaveNewVoucher();  // 保存
      EXPECT_EQ(Said(script), (std::vector<std::string>{"科目表中没有总账科目“现金”，不能保存"})) << c.change;
    }
    EXPECT_TRUE(Bytes() == before) << c.change << ": pz.edb written";
    // The lookup of a new line lists the chart as it stands now.
    m_window->InsertVoucherLine();
    grid::Grid& g = *m_window->Form().FindGrid("凭证表");
    m_window->SetCursor(g.Rows() - 1, 7);
    m_window->VoucherGridDoubleClick(g.Rows() - 1);
    forms::Edit& follow = *m_window->Get<forms::Edit>("跟随框");
    ASSERT_TRUE(follow.Visible()) << c.change;
    QTest::keyClick(win::WidgetOf(follow.Handle()), Qt::Key_Return);
    EXPECT_EQ(m_window->AccountListItems(), c.listed) << c.change;
  }
}

TEST_F(VoucherWindowTest, AClickIntoAHeaderBoxTakesTheKeyboardFromTheGrid) {
  m_window->StartNewVoucher();
  m_window->InsertVoucherLine();
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  const int row = g.Rows() - 1;
  QWidget* form = win::WidgetOf(m_window->Handle());
  form->show();
  QApplication::setActiveWindow(form);
  const int right = g.Left() + g.Width();
  struct Case {
    int box;  // 5 附件, 4 第号
    QPoint at;
  };
  for (const Case& c : {Case{5, QPoint(right - 130, 161)}, Case{4, QPoint(right - 20, 161)}}) {
    m_window->SetHeaderBox(c.box, "");
    g.SetCursor(row, col::Summary);
    g.SetFocus();
    for (char key : {'X', 'y'}) QTest::keyClick(QApplication::focusWidget(), key);
    ASSERT_TRUE(g.IsEditing());
    QTest::mouseClick(form, Qt::LeftButton, {}, c.at);
    EXPECT_FALSE(g.IsEditing()) << c.box;
    QTest::keyClicks(QApplication::focusWidget(), "5");
    EXPECT_EQ(m_window->HeaderBox(c.box), "5") << c.box;
    EXPECT_EQ(g.CellText(row, col::Summary), "Xy") << c.box;
  }
  // Tab in the grid moves its cursor and leaves the keyboard there.
  g.SetCursor(row, col::Summary);
  g.SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(g.CursorColumn(), col::Account);
  EXPECT_NE(win::GetFocus(), m_window->Handle());
}

TEST_F(VoucherWindowTest, TheSignatureBoxesTakeAtMostTheirFieldsWidth) {
  const std::vector<store::FieldSpec> lines = VoucherLineFields();
  yj::testing::ExpectBoxesTakeTheirFieldsWidth(m_window->Form(), {{"电子主管框", lines, "会计主管"},
                                                                  {"电子出纳框", lines, "出纳"},
                                                                  {"电子审核框", lines, "审核"},
                                                                  {"电子制单框", lines, "制单"}});
}

TEST_F(VoucherWindowTest, AmountCellsRefuseWhatIsNoAmount) {
  m_window->StartNewVoucher();
  TypeLine("x", 0, 0, 0);
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  const int row = g.Rows() - 1;
  struct Case {
    int column;
    const char* typed;
    const char* said;  // "" when the cell takes it
  } cases[] = {
      {10, "abc", "借方金额：只能是数字，最多两位小数"},
      {11, "4x00", "贷方金额：只能是数字，最多两位小数"},
      {10, "1.234", "借方金额：最多两位小数"},
      {10, "1e20", "借方金额：只能是数字，最多两位小数"},
      {10, "1000000000000", "借方金额：超出金额范围（绝对值最大 999,999,999,999.99）"},
      {10, "12.30", ""},
      {11, "", ""},  // emptied: no amount on that side
  };
  for (const auto& c : cases) {
    win::ModalScript script;
    script.Reply(0);
    bool cancel = false;
    g.Events().beforeChange(row, c.column, c.typed, cancel);
    EXPECT_EQ(cancel, *c.said != 0) << c.typed;
    EXPECT_EQ(Said(script), *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{}) << c.typed;
  }
}

TEST_F(VoucherWindowTest, SystemMadeVouchersCannotBeChanged) {
  m_window->SelectVoucherRow(2);
  win::ModalScript script;
  script.Reply(0).Reply(0).Reply(0);
  m_window->InsertVoucherLine();
  m_window->ModifyVoucher();
  m_window->DeleteVoucher();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"该凭证为系统自动生成，不能修改", "该凭证为系统自动生成，不能修改",
                                                    "该凭证为系统自动生成，不能删除"}));
}

// The account lookups of a system-made voucher's line are refused before
// they open: a choice would rewrite the line's account, 方向 and 自动生成.
TEST_F(VoucherWindowTest, TheAccountLookupWritesNothingIntoASystemMadeVoucher) {
  m_window->SelectVoucherRow(2);
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  const bool autoMade = g.CellCheck(FirstLineRow + 1, col::AutoMade);
  const std::string direction = g.CellText(FirstLineRow + 1, col::Direction);
  for (int column : {col::Account, col::Detail}) {
    win::ModalScript script;
    script.Reply(0).Reply(0);
    m_window->SetCursor(FirstLineRow + 1, column);
    m_window->ActivateVoucherCell();
    m_window->Get<forms::Edit>("跟随框")->SetText("xj");
    m_window->ChooseAccountListItem(0);
    const std::vector<std::string> said = Said(script);
    EXPECT_FALSE(said.empty()) << column;
    if (!said.empty()) {
      EXPECT_EQ(said.front(), "该凭证为系统自动生成，不能修改") << column;
    }
    EXPECT_FALSE(m_window->Get<forms::Edit>("跟随框")->Visible()) << column;
    EXPECT_EQ(g.CellText(FirstLineRow + 1, col::Account), "银行存款") << column;
    EXPECT_EQ(g.CellCheck(FirstLineRow + 1, col::AutoMade), autoMade) << column;
    EXPECT_EQ(g.CellText(FirstLineRow + 1, col::Direction), direction) << column;
    EXPECT_FALSE(m_window->HasUnsavedEdits()) << column;
  }
}

// A document's voucher shown in the window: its cells take no typing, no
// key of the grid changes it, and 保存 under a free number refuses it, so
// its amounts are never posted a second time.
TEST_F(VoucherWindowTest, ASystemMadeVoucherIsReadOnlyAndNeverSavedAsANewOne) {
  m_window->SelectVoucherRow(2);
  const std::string before = Bytes();
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  const std::string shown = g.CellText(FirstLineRow, col::Debit);
  QWidget* form = win::WidgetOf(m_window->Handle());
  form->show();
  QApplication::setActiveWindow(form);
  m_window->SetCursor(FirstLineRow, col::Debit);
  g.SetFocus();
  {
    win::ModalScript script;
    script.Reply(0).Reply(0);
    QTest::keyClicks(QApplication::focusWidget(), "300");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_FALSE(g.IsEditing());
  }
  EXPECT_EQ(g.CellText(FirstLineRow, col::Debit), shown);
  m_window->SetHeaderBox(4, "20");
  win::ModalScript script;
  script.Reply(0);
  m_window->SaveNewVoucher();
  EXPECT_EQ(Said(script), (std::vector<std::string>{std::string(SystemMadeText)}));
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(m_window->VoucherNumbers(), (std::vector<std::string>{"1", "2"}));
}

// A voucher typed over one loaded from the list is the operator's: saved
// under a new number it carries none of the loaded record's fields the grid
// hides (来源单据号, 对账信息, 工资结构, the spare amounts).
TEST_F(VoucherWindowTest, AVoucherSavedFromALoadedOneCarriesNoneOfItsHiddenFields) {
  VoucherLine a = Line(2024, 3, 3, 1, "现金", 7, 0), b = Line(2024, 3, 3, 2, "银行存款", 0, 7);
  for (VoucherLine* l : {&a, &b}) {
    l->sourceNumber = "SK240301t1";
    l->reconciliation = "对账";
    l->payrollAccount = "工资";
    l->spareOne = 7;
  }
  m_window.reset();
  AddLines({a, b});
  m_window = std::make_unique<VoucherWindow>(m_context);
  m_window->SetHeaderBox(1, "2024");
  m_window->SelectMonth(3);
  m_window->SelectVoucherRow(3);
  m_window->SetHeaderBox(4, "20");
  win::ModalScript script;
  script.Reply(0);
  m_window->SaveNewVoucher();
  ASSERT_EQ(Said(script), (std::vector<std::string>{"保存成功"}));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  for (std::size_t i = 6; i < 8; ++i) {
    EXPECT_EQ(lines[i].number, 20);
    EXPECT_EQ(lines[i].sourceNumber, "");
    EXPECT_EQ(lines[i].reconciliation, "");
    EXPECT_EQ(lines[i].payrollAccount, "");
    EXPECT_EQ(lines[i].spareOne, 0);
    EXPECT_FALSE(lines[i].autoMade);
  }
}

// Typed work not yet stored is never dropped unasked: closing the window
// (the close button and 锁定 send WM_CLOSE), a voucher or month chosen from
// the lists and 新建 ask first; 否 (and Esc, answered as closed) keep the
// window with the typed line, 是 goes on. Untouched, nothing is asked.
TEST_F(VoucherWindowTest, TypedWorkIsDroppedOnlyWhenTheOperatorSaysSo) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<bool()> wentOn;
  };
  const std::vector<Case> cases = {
      {"close", [&] { win::SendMessage(m_window->Handle(), win::WM_CLOSE, 0, 0); },
       [&] { return !win::IsWindow(m_window->Handle()) || !m_window->IsOpen(); }},
      {"voucher row", [&] { m_window->SelectVoucherRow(1); }, [&] { return m_window->HeaderBox(4) == "1"; }},
      {"month", [&] { m_window->SelectMonth(4); }, [&] { return m_window->HeaderBox(2) == "4"; }},
      {"新建", [&] { m_window->StartNewVoucher(); },
       [&] { return m_window->Form().FindGrid("凭证表")->Rows() == FirstLineRow; }},
  };
  for (const Case& c : cases) {
    for (int answer : {uikit::MsgBoxNo, uikit::MsgBoxCancel, uikit::MsgBoxYes}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(answer));
      m_window = std::make_unique<VoucherWindow>(m_context);
      m_window->SetHeaderBox(1, "2024");
      m_window->SelectMonth(3);
      m_window->Form().Show();
      {
        win::ModalScript untouched;
        m_window->SelectVoucherRow(2);
        EXPECT_TRUE(untouched.Asked().empty());
      }
      m_window->StartNewVoucher();
      TypeLine("x", 0, 12, 0);
      ASSERT_TRUE(m_window->HasUnsavedEdits());
      win::ModalScript script;
      script.Reply(answer);
      c.act();
      EXPECT_EQ(Said(script), (std::vector<std::string>{std::string(uikit::DropEditsQuestion)}));
      if (answer == uikit::MsgBoxYes) {
        EXPECT_TRUE(c.wentOn());
        continue;
      }
      EXPECT_FALSE(c.wentOn());
      EXPECT_TRUE(m_window->IsOpen());
      grid::Grid& g = *m_window->Form().FindGrid("凭证表");
      ASSERT_EQ(g.Rows(), FirstLineRow + 1);
      EXPECT_EQ(g.CellText(FirstLineRow, col::Account), "现金");
      EXPECT_TRUE(m_window->HasUnsavedEdits());
    }
  }
  // Saved, the work is kept: nothing is asked.
  m_window = std::make_unique<VoucherWindow>(m_context);
  m_window->SetHeaderBox(1, "2024");
  m_window->SelectMonth(3);
  m_window->StartNewVoucher();
  TypeLine("x", 0, 12, 0);
  TypeLine("yh", 0, 0, 12);
  win::ModalScript script;
  script.Reply(0);
  m_window->SaveNewVoucher();
  EXPECT_FALSE(m_window->HasUnsavedEdits());
  m_window->SelectVoucherRow(1);
  EXPECT_EQ(Said(script), (std::vector<std::string>{"保存成功"}));
}

// 删除 with no voucher loaded from the list, and 凭证号查询 of a number
// the month lacks, say so; a number the month holds loads it unsaid.
TEST_F(VoucherWindowTest, DeletionWithNothingLoadedAndASearchForNoVoucherAreSaid) {
  m_window->StartNewVoucher();
  {
    win::ModalScript script;
    script.Reply(0);
    m_window->DeleteVoucher();
    EXPECT_EQ(Said(script), (std::vector<std::string>{std::string(NoVoucherLoadedText)}));
  }
  EXPECT_EQ(Lines().size(), 4u);
  win::ModalScript script;
  script.Reply(0);
  m_window->Get<forms::Edit>("查询编辑框")->SetText("9");
  m_window->FindVoucherByNumber();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"3月没有9号凭证"}));
  m_window->Get<forms::Edit>("查询编辑框")->SetText("2");
  m_window->FindVoucherByNumber();
  EXPECT_EQ(Said(script).size(), 1u);
  EXPECT_EQ(m_window->HeaderBox(4), "2");
}

TEST_F(VoucherWindowTest, DeletionAsksAndShowsTheNextVoucher) {
  // Closing the question deletes nothing.
  m_window->SelectVoucherRow(1);
  {
    win::ModalScript script;
    script.Reply(1);
    m_window->DeleteVoucher();
    EXPECT_EQ(Said(script), (std::vector<std::string>{"将要删除1号凭证，请确认。"}));
  }
  EXPECT_EQ(Lines().size(), 4u);
  win::ModalScript script;
  script.Reply(0).Reply(0);
  m_window->DeleteVoucher();
  EXPECT_EQ(Said(script).back(), "删除成功！");
  EXPECT_EQ(m_window->VoucherNumbers(), (std::vector<std::string>{"2"}));
  EXPECT_EQ(m_window->HeaderBox(4), "2");
  EXPECT_EQ(Lines().size(), 2u);
}

// The totals row shows the sums of the lines the grid holds: blank over an
// empty month, less a line after 删除行, and after the deletion of the
// last voucher of the list those of the voucher now shown (none, with the
// month's next number, once the month has none left).
TEST_F(VoucherWindowTest, TheTotalsRowShowsTheLinesTheGridHolds) {
  AddLines({Line(2024, 3, 3, 1, "现金", 7, 0), Line(2024, 3, 3, 2, "银行存款", 0, 7), Line(2024, 5, 1, 1, "现金", 2, 0),
            Line(2024, 5, 1, 2, "银行存款", 0, 2)});
  m_window = std::make_unique<VoucherWindow>(m_context);
  m_window->SetHeaderBox(1, "2024");
  m_window->SelectMonth(3);
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  grid::Grid& totals = *m_window->Form().FindGrid("合计表");
  using Shown = std::pair<std::string, std::string>;
  const auto shown = [&] { return Shown{totals.CellText(0, 1), totals.CellText(0, 2)}; };
  m_window->SelectVoucherRow(1);
  EXPECT_EQ(shown(), Shown("10.00", "10.00"));
  m_window->SelectMonth(4);
  EXPECT_EQ(g.Rows(), FirstLineRow);
  EXPECT_EQ(shown(), Shown("", ""));
  m_window->SelectMonth(3);
  m_window->SelectVoucherRow(1);
  m_window->SetCursor(FirstLineRow + 1, col::Summary);
  m_window->DeleteVoucherLine();
  EXPECT_EQ(shown(), Shown("10.00", "0.00"));
  Reselect(3);
  EXPECT_EQ(shown(), Shown("7.00", "7.00"));
  win::ModalScript script;
  script.Reply(0).Reply(0);
  m_window->DeleteVoucher();
  EXPECT_EQ(Said(script).back(), "删除成功！");
  EXPECT_EQ(m_window->VoucherNumbers(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(m_window->HeaderBox(4), "2");
  EXPECT_EQ(g.Rows(), FirstLineRow + 2);
  EXPECT_EQ(shown(), Shown("5.00", "5.00"));
  m_window->SelectMonth(5);
  m_window->SelectVoucherRow(1);
  script.Reply(0).Reply(0);
  m_window->DeleteVoucher();
  EXPECT_EQ(Said(script).back(), "删除成功！");
  EXPECT_TRUE(m_window->VoucherNumbers().empty());
  EXPECT_EQ(m_window->HeaderBox(4), "1");
  EXPECT_EQ(g.Rows(), FirstLineRow);
  EXPECT_EQ(shown(), Shown("", ""));
  EXPECT_FALSE(m_window->HasUnsavedEdits());
}

// The question names the loaded voucher, and a header box typed over it
// since it was loaded is refused before anything is asked or deleted; the
// year and month boxes are key boxes, whose rule refuses "3." for the month
// 3 shown (named after the box), and the number box takes no "1." for 1.
TEST_F(VoucherWindowTest, DeletionActsOnTheLoadedVoucherNeverOnATypedHeader) {
  struct Case {
    int box;
    const char* typed;
    std::string refusal;
  };
  Reselect(1);
  ASSERT_EQ(m_window->HeaderBox(2), "3");
  const std::string yearTyped = m_window->HeaderBox(1) + ".";
  for (const Case& c :
       {Case{4, "2", std::string(NumberMismatchText)}, Case{4, "", std::string(NumberMismatchText)},
        Case{4, "1.", std::string(NumberMismatchText)}, Case{2, "4", std::string(MonthMismatchText)},
        Case{1, "2023", std::string(MonthMismatchText)}, Case{2, "3.", text::ReadMonthKey("3.", "月").error},
        Case{2, "3.0", text::ReadMonthKey("3.0", "月").error},
        Case{1, yearTyped.c_str(), text::ReadYearKey(yearTyped, "年").error}}) {
    Reselect(1);
    m_window->SetHeaderBox(c.box, c.typed);
    win::ModalScript script;
    script.Reply(0).Reply(0);
    m_window->DeleteVoucher();
    EXPECT_EQ(Said(script), (std::vector<std::string>{std::string(c.refusal)})) << c.box << " " << c.typed;
    EXPECT_EQ(Lines().size(), 4u);
    EXPECT_EQ(m_window->VoucherNumbers(), (std::vector<std::string>{"1", "2"}));
  }
  Reselect(1);
  win::ModalScript script;
  script.Reply(0).Reply(0);
  m_window->DeleteVoucher();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"将要删除1号凭证，请确认。", "删除成功！"}));
  EXPECT_EQ(Lines().size(), 2u);
}

// The account lookup is an in-place editor of the cell: Esc closes the
// follow box and its list and gives the grid back the keys; Tab closes them
// before the focus moves on. Neither writes an account into the line.
TEST_F(VoucherWindowTest, TheAccountLookupClosesOnEscAndOnTab) {
  m_window->Form().Show();
  QApplication::setActiveWindow(win::WidgetOf(m_window->Handle()));
  auto* follow = m_window->Get<forms::Edit>("跟随框");
  auto* list = m_window->Get<forms::ListBox>("科目列表框");
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  m_window->InsertVoucherLine();
  const int row = g.Rows() - 1;
  const auto openLookup = [&] {
    m_window->SetCursor(row, 7);
    m_window->ActivateVoucherCell();
    ASSERT_TRUE(follow->Visible());
    follow->TypeText("x");
    ASSERT_TRUE(list->Visible());
  };
  for (auto key : {Qt::Key_Escape, Qt::Key_Tab}) {
    openLookup();
    QTest::keyClick(win::WidgetOf(follow->Handle()), key);
    EXPECT_FALSE(follow->Visible()) << key;
    EXPECT_FALSE(list->Visible()) << key;
    EXPECT_FALSE(follow->HasFocus()) << key;
    // From the list itself.
    openLookup();
    m_window->FollowBoxEnter();
    ASSERT_TRUE(list->HasFocus());
    QTest::keyClick(win::WidgetOf(list->Handle()), key);
    EXPECT_FALSE(list->Visible()) << key;
    EXPECT_FALSE(list->HasFocus()) << key;
  }
  EXPECT_EQ(g.CellText(row, 7), "");
}

// Tab in the account lookup moves to the next cell of the line, whether an
// account was chosen or the lookup is left open (from the follow box or from
// its list), and the next typing goes there, never to the voucher search.
TEST_F(VoucherWindowTest, TabInTheAccountLookupMovesToTheNextCellOfTheLine) {
  QWidget* form = win::WidgetOf(m_window->Handle());
  form->show();
  QApplication::setActiveWindow(form);
  auto* follow = m_window->Get<forms::Edit>("跟随框");
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  m_window->StartNewVoucher();
  enum class Leave { AfterChoice, FromFollowBox, FromList };
  for (Leave leave : {Leave::AfterChoice, Leave::FromFollowBox, Leave::FromList}) {
    m_window->InsertVoucherLine();
    const int row = g.Rows() - 1;
    g.SetCursor(row, col::Account);
    g.SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(follow->HasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "x");
    if (leave != Leave::FromFollowBox) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the list
    if (leave == Leave::AfterChoice) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);    // the choice
    EXPECT_EQ(g.CellText(row, col::Account), leave == Leave::AfterChoice ? "现金" : "") << int(leave);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(g.CursorRow(), row) << int(leave);
    EXPECT_EQ(g.CursorColumn(), col::Detail) << int(leave);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(g.CursorColumn(), col::Debit) << int(leave);
    for (char key : {'1', '2'}) QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(text::TextToNumber(g.CellText(row, col::Debit)), 12) << int(leave);
    EXPECT_EQ(m_window->Get<forms::Edit>("查询编辑框")->Text(), "") << int(leave);
  }
}

// A person filters the account lookup to one account and double-clicks it:
// the cell holds that account, never the first of a list opened again.
TEST_F(VoucherWindowTest, ADoubleClickOnTheOneFilteredAccountPutsItInTheCell) {
  QWidget* form = win::WidgetOf(m_window->Handle());
  form->show();
  QApplication::setActiveWindow(form);
  auto* list = qobject_cast<QListWidget*>(win::WidgetOf(m_window->Get<forms::ListBox>("科目列表框")->Handle()));
  ASSERT_NE(list, nullptr);
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  m_window->StartNewVoucher();
  m_window->InsertVoucherLine();
  const int row = g.Rows() - 1;
  g.SetCursor(row, col::Account);
  g.SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClicks(QApplication::focusWidget(), "yh");
  ASSERT_EQ(m_window->AccountListItems(), std::vector<std::string>{"银行存款"});
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(g.CellText(row, col::Account), "银行存款");
  // The lookup is closed: nothing stands over the cell, so the next double
  // click there opens the cell's lookup anew, not a list of every account.
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(m_window->Get<forms::Edit>("跟随框")->Visible());
}

TEST_F(VoucherWindowTest, ApportionmentWaitsForTheAllocationWindow) {
  m_window->StartNewVoucher();
  TypeLine("gl", 0, 30, 0);
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  EXPECT_EQ(g.CellText(2, 5), "真假");
  m_window->SetCursor(2, 26);
  {
    win::ModalScript script;
    script.Reply(0);
    m_window->ActivateVoucherCell();
    EXPECT_EQ(Said(script), (std::vector<std::string>{"尚未创建多栏科目"}));
  }
  ASSERT_TRUE(store::CreateTable(m_unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资"}),
                                 Password()));
  SetApportionmentOpener({});
  {
    win::ModalScript script;
    script.Reply(0);
    m_window->ActivateVoucherCell();
    EXPECT_EQ(Said(script), (std::vector<std::string>{ApportionmentNotAvailableText()}));
  }
  ApportionmentRequest seen;
  SetApportionmentOpener([&](const ApportionmentRequest& r, const shell::AccountingContext&, win::Hwnd) { seen = r; });
  m_window->ActivateVoucherCell();
  SetApportionmentOpener({});
  EXPECT_EQ(seen.selectedAccountName, "管理费用");
  EXPECT_EQ(seen.postingRowNo, 1);
  EXPECT_EQ(seen.postingVoucherNo, 3);
  EXPECT_DOUBLE_EQ(seen.debitAmount, 30);
  EXPECT_TRUE(fs::FileExists(seen.scratchTablePath).There());
}

// 删除行 of a line whose apportionment rows cannot be renumbered (a damaged
// row in a scratch table may be any line's) keeps the line and says why:
// a line removed alone would hand its rows to the line below.
TEST_F(VoucherWindowTest, RemovingALineKeepsItWhenItsApportionmentRowsCannotFollow) {
  m_window->StartNewVoucher();
  TypeLine("gl", 0, 30, 0);
  TypeLine("xj", 0, 0, 30);
  ASSERT_TRUE(
      store::CreateTable(m_unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资"}), Password()));
  ApportionmentRequest seen;
  SetApportionmentOpener([&](const ApportionmentRequest& r, const shell::AccountingContext&, win::Hwnd) { seen = r; });
  m_window->SetCursor(2, 26);
  m_window->ActivateVoucherCell();
  SetApportionmentOpener({});
  ASSERT_TRUE(fs::FileExists(seen.scratchTablePath).There());
  {
    store::Table t;
    ASSERT_TRUE(t.Open(seen.scratchTablePath, Password()));
    ASSERT_TRUE(t.AddRecord({2024, 3, 15, 3, "a", 30, 0, 0, 1, "真", 30}));
    ASSERT_TRUE(t.Close());
  }
  yj::testing::DamageRecordOnDisk(seen.scratchTablePath, 1, true);
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  const int rows = g.Rows();
  m_window->SetCursor(2, 6);
  win::ModalScript script;
  script.Reply(0);
  m_window->RunFunctionKey(3);  // &删除
  EXPECT_EQ(g.Rows(), rows);
  EXPECT_EQ(Said(script), (std::vector<std::string>{"删除行失败：" + fs::FileName(seen.scratchTablePath) +
                                                    " 有 1 行已损坏，不能删除行（请用数据修复）"}));
}

// The menu 功能键 lists its six items with the keys that run them; &删除
// removes the line under the cursor (not the voucher), &保存 does nothing.
TEST_F(VoucherWindowTest, TheFunctionMenuShowsItsItemsAndKeys) {
  m_window->SelectVoucherRow(1);
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  ASSERT_EQ(g.Rows(), 4);
  m_window->SetCursor(3, 6);
  const std::size_t stored = Lines().size();
  {
    win::ModalScript script;
    script.Reply(3);  // &删除
    m_window->PopUpFunctionMenu();
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::PopupMenu);
    EXPECT_EQ(script.Asked()[0].question.text,
              "&新建\tCtrl+N|&插入\tCtrl+I|&删除\tCtrl+D|&保存\tCtrl+S|&修改\tCtrl+M|&打印\tCtrl+P");
  }
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(Lines().size(), stored);
  win::ModalScript script;
  m_window->RunFunctionKey(4);  // &保存
  EXPECT_TRUE(script.Asked().empty());
  EXPECT_EQ(Lines().size(), stored);
  m_window->RunFunctionKey(2);  // &插入
  EXPECT_EQ(g.Rows(), 4);
}

// Choosing a month shows no voucher yet: the number box offers that month's
// next number, not the number of the voucher shown before.
TEST_F(VoucherWindowTest, ChoosingAMonthOffersItsNextNumber) {
  m_window->SelectVoucherRow(1);
  EXPECT_EQ(m_window->HeaderBox(4), "1");
  m_window->SelectMonth(4);
  EXPECT_EQ(m_window->HeaderBox(4), "1");
  m_window->SelectVoucherRow(0);
  m_window->SelectMonth(3);
  EXPECT_EQ(m_window->HeaderBox(4), "3");
}

// 打印 prints the voucher shown: a header box typed over since it was
// loaded (a month with a voucher of the same number) is refused as 删除
// refuses it, and the print table never holds another voucher's lines.
TEST_F(VoucherWindowTest, PrintingPrintsTheVoucherShownNeverATypedHeader) {
  AddLines({Line(2024, 4, 1, 1, "现金", 58500, 0), Line(2024, 4, 1, 2, "银行存款", 0, 58500)});
  const std::string printed = CurrentVoucherPrintPath();
  // The months and numbers of the print table's lines; empty when none.
  const auto printedLines = [&] {
    std::vector<std::pair<int, int>> out;
    store::Table t;
    if (!fs::FileExists(printed).There() || !t.Open(printed, Password())) return out;
    EXPECT_TRUE(t.ScanLive([&](const store::RecordView& r) {
      out.push_back({static_cast<int>(r.Number("月")), static_cast<int>(r.Int("号"))});
      return true;
    }));
    EXPECT_TRUE(t.Close());
    return out;
  };
  struct Case {
    int box;
    const char* typed;
    std::string_view refusal;
  };
  for (const Case& c :
       {Case{2, "4", MonthMismatchText}, Case{1, "2023", MonthMismatchText}, Case{4, "2", NumberMismatchText}}) {
    fs::DeleteFile(printed);
    Reselect(1);
    m_window->SetHeaderBox(c.box, c.typed);
    win::ModalScript script;
    script.Reply(0);
    m_window->PrintCurrentVoucher();
    EXPECT_EQ(Said(script), (std::vector<std::string>{std::string(c.refusal)})) << c.box << " " << c.typed;
    EXPECT_TRUE(printedLines().empty()) << c.box << " " << c.typed;
  }
  RegisterVoucherTemplates();
  Reselect(1);
  win::ModalScript script;
  m_window->PrintCurrentVoucher();
  EXPECT_TRUE(Said(script).empty());
  // The preview the print opened goes with the test.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != win::WidgetOf(m_window->Handle()) && w->isVisible()) w->close();
  EXPECT_EQ(printedLines(), (std::vector<std::pair<int, int>>{{3, 1}, {3, 1}}));
}

// 打印 over typed work that is not saved prints the stored voucher only after
// a question naming it: 否 prints nothing and keeps the work, 是 prints the
// voucher as stored, the work still shown.
TEST_F(VoucherWindowTest, PrintingOverTypedWorkAsksNamingTheStoredVoucher) {
  const std::string printed = CurrentVoucherPrintPath();
  RegisterVoucherTemplates();
  Reselect(1);
  TypeCell(FirstLineRow, col::Summary, "edited");
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  ASSERT_EQ(g.CellText(FirstLineRow, col::Summary), "edited");
  ASSERT_TRUE(m_window->HasUnsavedEdits());
  struct Case {
    int answer;
    bool prints;
  };
  for (const Case& c : {Case{uikit::MsgBoxNo, false}, Case{uikit::MsgBoxYes, true}}) {
    fs::DeleteFile(printed);
    win::ModalScript script;
    script.Reply(c.answer);
    m_window->PrintCurrentVoucher();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != win::WidgetOf(m_window->Handle()) && w->isVisible()) w->close();
    EXPECT_EQ(Said(script), (std::vector<std::string>{uikit::PrintStoredQuestion("1号凭证")})) << c.answer;
    EXPECT_EQ(fs::FileExists(printed).There(), c.prints) << c.answer;
    EXPECT_EQ(g.CellText(FirstLineRow, col::Summary), "edited") << c.answer;
    EXPECT_TRUE(m_window->HasUnsavedEdits()) << c.answer;
  }
  EXPECT_EQ(Lines()[0].summary, "");
}

// An unbalanced voucher says its difference to the cent in one box, and
// puts that text on the clipboard: at 修改 and at 合计.
TEST_F(VoucherWindowTest, AnUnbalancedVoucherSaysItsDifferenceToTheCentInOneBox) {
  const std::string kept = Bytes();
  struct Case {
    const char* command;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {{"修改", [&] { m_window->ModifyVoucher(); }},
                                   {"合计", [&] { m_window->RecomputeVoucherTotals(); }}};
  for (const Case& c : cases) {
    Reselect(1);
    TypeCell(FirstLineRow, col::Debit, "110.5");
    win::SetClipboardText("");
    win::ModalScript script;
    script.Reply(0).Reply(0).Reply(0);
    c.run();
    EXPECT_EQ(Said(script), (std::vector<std::string>{"借贷相差100.50,已复制到剪贴板"})) << c.command;
    EXPECT_EQ(win::GetClipboardText(), "100.50") << c.command;
    EXPECT_EQ(Bytes(), kept) << c.command;
  }
}

// A voucher whose multi-column line was apportioned and saved is corrected
// without opening 分摊 again: the load takes up its stored apportionment,
// and 修改 keeps it under the voucher's keys.
TEST_F(VoucherWindowTest, AnApportionedVoucherIsCorrectedKeepingItsApportionment) {
  const std::string side = m_unit + "\\管理费用fzpz.edb";
  for (const std::string& path : {m_unit + "\\管理费用fzpzmb.edb", side})
    ASSERT_TRUE(store::CreateTable(path, accounts::ApportionedLineFields({"工资", "房租"}), Password()));
  {
    store::Table t;
    ASSERT_TRUE(t.Open(side, Password()));
    ASSERT_TRUE(t.AddRecord({2024, 3, 1, 3, "分摊", 30, 0, 0, 2, "真", 10, 20}));
    ASSERT_TRUE(t.Close());
  }
  VoucherLine spread = Line(2024, 3, 3, 2, "管理费用", 30, 0);
  spread.color = MultiColumnLine;
  AddLines({Line(2024, 3, 3, 1, "现金", 0, 30), spread});
  m_window.reset();
  m_window = std::make_unique<VoucherWindow>(m_context);
  m_window->SetHeaderBox(1, "2024");
  m_window->SelectMonth(3);
  ASSERT_EQ(m_window->VoucherNumbers(), (std::vector<std::string>{"1", "2", "3"}));
  m_window->SelectVoucherRow(3);
  TypeCell(FirstLineRow + 1, col::Summary, "fixed");
  win::ModalScript script;
  script.Reply(0).Reply(0);
  m_window->ModifyVoucher();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"修改成功"}));
  std::vector<std::vector<std::string>> rows;
  store::Table t;
  ASSERT_TRUE(t.Open(side, Password()));
  EXPECT_TRUE(t.ScanLive([&](const store::RecordView& r) {
    rows.push_back({text::IntToText(static_cast<int>(r.Int("号"))), text::IntToText(static_cast<int>(r.Int("行次"))),
                    text::NumberToText(r.Number("工资")), text::NumberToText(r.Number("房租"))});
    return true;
  }));
  EXPECT_TRUE(t.Close());
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"3", "2", "10", "20"}}));
  bool corrected = false;
  for (const VoucherLine& l : Lines())
    if (l.number == 3 && l.row == 2) corrected = l.summary == "fixed";
  EXPECT_TRUE(corrected);
}

// A head line (an account with details) takes no amount: one typed there is
// refused with its message when it is typed, never shown and then replaced
// by the sum of its sub-lines at the save. The line takes it once a detail
// on the same line makes it a plain line.
TEST_F(VoucherWindowTest, AHeadLineRefusesAnAmountWhenItIsTyped) {
  m_window->StartNewVoucher();
  TypeLine("x", 0, 0, 0);  // 现金, a plain line
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  const int plain = g.Rows() - 1;
  TypeLine("ys", 0, 0, 0);  // 应收账款, a three-column account: a head line
  const int head = g.Rows() - 1;
  struct Case {
    int row, column;
    const char* typed;
    bool refused;
  } cases[] = {
      {head, col::Debit, "100", true}, {head, col::Credit, "0.01", true}, {head, col::Debit, "", false},
      {head, col::Debit, "0", false},  {plain, col::Debit, "100", false},
  };
  for (const Case& c : cases) {
    win::ModalScript script;
    script.Reply(0);
    bool cancel = false;
    g.Events().beforeChange(c.row, c.column, c.typed, cancel);
    EXPECT_EQ(cancel, c.refused) << c.row << " " << c.typed;
    EXPECT_EQ(Said(script),
              c.refused ? std::vector<std::string>{std::string(HeadLineAmountText)} : std::vector<std::string>{})
        << c.row << " " << c.typed;
  }
  // Typed through the cell's editor, the refused amount never stands in the cell.
  QWidget* form = win::WidgetOf(m_window->Handle());
  form->show();
  QApplication::setActiveWindow(form);
  g.SetCursor(head, col::Debit);
  g.SetFocus();
  {
    win::ModalScript script;
    script.Reply(0);
    QTest::keyClicks(QApplication::focusWidget(), "100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Said(script), (std::vector<std::string>{std::string(HeadLineAmountText)}));
  }
  EXPECT_EQ(text::TextToNumber(g.CellText(head, col::Debit)), 0);
}

// A paste takes the path typing takes, whole or not at all: a block that
// reaches the hidden 方向 column, a head line or past the last line is
// refused with its reason, and nothing of it is written. 修改 then stores
// what the window shows.
TEST_F(VoucherWindowTest, APasteWritesNoHiddenColumnAndIsTakenWholeOrNotAtAll) {
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  QWidget* form = win::WidgetOf(m_window->Handle());
  form->show();
  QApplication::setActiveWindow(form);
  const auto paste = [&](int row, int column, const char* clipboard) {
    win::SetClipboardText(clipboard);
    m_window->SetCursor(row, column);
    g.SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  };
  m_window->SelectVoucherRow(1);
  const std::vector<VoucherLine> stored = Lines();
  for (const char* clipboard : {"0.00\tX", "0.00\t"}) {
    draw::TakeFieldMessages();
    paste(FirstLineRow, col::Credit, clipboard);
    EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"粘贴会写入隐藏的列，没有粘贴"}) << clipboard;
    EXPECT_EQ(g.RawText(FirstLineRow, col::Direction), stored[0].direction) << clipboard;
  }
  win::ModalScript script;
  script.Reply(0);
  m_window->ModifyVoucher();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"修改成功"}));
  for (const VoucherLine& line : Lines())
    if (line.number == 1 && line.row == 1) EXPECT_EQ(line.direction, stored[0].direction);

  m_window->StartNewVoucher();
  TypeLine("x", 0, 0, 0);  // 现金, a plain line
  const int plain = g.Rows() - 1;
  TypeLine("ys", 0, 0, 0);  // 应收账款: a head line
  {
    win::ModalScript refused;
    refused.Reply(0);
    paste(plain, col::Debit, "5\r\n7");
    EXPECT_EQ(Said(refused), (std::vector<std::string>{std::string(HeadLineAmountText)}));
  }
  EXPECT_EQ(text::TextToNumber(g.CellText(plain, col::Debit)), 0);
  draw::TakeFieldMessages();
  paste(g.Rows() - 1, col::Credit, "7\n8\n9");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"粘贴的内容超出表格的最后一行，没有粘贴"});
  EXPECT_EQ(text::TextToNumber(g.CellText(g.Rows() - 1, col::Credit)), 0);
  paste(plain, col::Debit, "5");
  EXPECT_EQ(text::TextToNumber(g.CellText(plain, col::Debit)), 5);
}

// After voucher 999999 of a month 新建 offers no number and says why; a
// number beyond the box's range set into it is refused by the save, so
// nothing stores a number the box refuses when typed.
TEST_F(VoucherWindowTest, AtTheEndOfTheNumbersNewOffersNoneAndSaysSo) {
  m_window.reset();
  AddLines({Line(2024, 5, MaxVoucherNumber, 1, "现金", 1, 0), Line(2024, 5, MaxVoucherNumber, 2, "银行存款", 0, 1)});
  m_window = std::make_unique<VoucherWindow>(m_context);
  m_window->SetHeaderBox(1, "2024");
  m_window->SelectMonth(5);
  EXPECT_EQ(m_window->HeaderBox(4), "");
  {
    win::ModalScript script;
    script.Reply(0);
    m_window->StartNewVoucher();
    EXPECT_EQ(Said(script), (std::vector<std::string>{NumbersUsedUpText()}));
  }
  EXPECT_EQ(m_window->HeaderBox(4), "");
  TypeLine("x", 0, 5, 0);
  TypeLine("yh", 0, 0, 5);
  m_window->SetHeaderBox(4, "1000000");
  const std::size_t stored = Lines().size();
  win::ModalScript script;
  script.Reply(0);
  m_window->SaveNewVoucher();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"凭证号：必须是 1 到 999999 之间的整数"}));
  EXPECT_EQ(Lines().size(), stored);
}

// After 保存 and 修改 the voucher list shows the numbers as stored, in order,
// with the written voucher selected: never the number box's text ("007")
// nor a renumbered voucher left at its old place.
TEST_F(VoucherWindowTest, TheVoucherListShowsTheNumbersAsStoredAfterAWrite) {
  m_window->StartNewVoucher();
  TypeLine("x", 0, 5, 0);
  TypeLine("yh", 0, 0, 5);
  m_window->SetHeaderBox(4, "007");
  {
    win::ModalScript script;
    script.Reply(0);
    m_window->SaveNewVoucher();
    EXPECT_EQ(Said(script), (std::vector<std::string>{"保存成功"}));
  }
  EXPECT_EQ(m_window->VoucherNumbers(), (std::vector<std::string>{"1", "2", "7"}));
  EXPECT_EQ(m_window->HeaderBox(4), "7");
  m_window->SelectVoucherRow(1);
  m_window->SetHeaderBox(4, "05");
  {
    win::ModalScript script;
    script.Reply(0);
    m_window->ModifyVoucher();
    EXPECT_EQ(Said(script), (std::vector<std::string>{"修改成功"}));
  }
  EXPECT_EQ(m_window->VoucherNumbers(), (std::vector<std::string>{"2", "5", "7"}));
  EXPECT_EQ(m_window->HeaderBox(4), "5");
  // The list's selection is the voucher written: 删除 asks about it.
  win::ModalScript script;
  script.Reply(1);
  m_window->DeleteVoucher();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"将要删除5号凭证，请确认。"}));
}

// A double click that reaches the grid while a double click's cell action
// still runs (the allocation window is open) starts nothing.
TEST_F(VoucherWindowTest, ADoubleClickWhileTheCellActionRunsDoesNothing) {
  m_window->StartNewVoucher();
  TypeLine("gl", 0, 30, 0);
  ASSERT_TRUE(store::CreateTable(m_unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资"}),
                                 Password()));
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  m_window->SetCursor(2, 26);
  int opened = 0;
  SetApportionmentOpener([&](const ApportionmentRequest&, const shell::AccountingContext&, win::Hwnd) {
    if (++opened == 1) g.Events().doubleClick(2, 26, 0, 0);
  });
  g.Events().doubleClick(2, 26, 0, 0);
  EXPECT_EQ(opened, 1);
  g.Events().doubleClick(2, 26, 0, 0);  // once it has ended, a double click acts again
  SetApportionmentOpener({});
  EXPECT_EQ(opened, 2);
}

}  // namespace
}  // namespace yj::vouchers

#include "platform/draw/field_messages.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "vouchers/windows/voucher_print_settings_window.h"
#include "vouchers/windows/voucher_print_window.h"

namespace yj::vouchers {
namespace {

// Opened on a pz.edb that does not open, the window says why and offers no
// voucher number: a month whose vouchers were not read is not empty.
TEST_F(VoucherWindowTest, ABookThatDoesNotOpenIsNamedAndOffersNoNumber) {
  m_window.reset();
  ASSERT_TRUE(fs::WriteFile(VoucherPath(), "not a table"));
  win::ModalScript script;
  for (int i = 0; i < 3; ++i) script.Reply(0);
  m_window = std::make_unique<VoucherWindow>(m_context);
  m_window->SetHeaderBox(1, "2024");
  m_window->SelectMonth(3);
  EXPECT_EQ(m_window->HeaderBox(4), "");
  m_window->StartNewVoucher();
  EXPECT_EQ(m_window->HeaderBox(4), "");
  const std::vector<std::string> said = Said(script);
  ASSERT_EQ(said.size(), 3u);  // at opening, on the year 2024, on 新建
  for (const std::string& text : said) EXPECT_NE(text.find(fs::ShownPath(VoucherPath())), std::string::npos) << text;
}

// An account chosen while the chart does not open is not taken as a plain
// one (its kind decides the line's colour and apportionment): the window
// names the chart and leaves the cell as it was.
TEST_F(VoucherWindowTest, AChartThatDoesNotOpenTakesNoAccountChoice) {
  m_window->StartNewVoucher();
  ASSERT_TRUE(fs::WriteFile(m_unit + "\\zzkm.edb", "not a table"));
  win::ModalScript script;
  script.Reply(0);
  TypeLine("x", 0, 0, 0);
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  EXPECT_EQ(g.CellText(g.Rows() - 1, col::Account), "");
  const std::vector<std::string> said = Said(script);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find(fs::ShownPath(m_unit + "\\zzkm.edb")), std::string::npos) << said[0];
}

// A working copy with a damaged line: the month list and the voucher read
// from it say what they left out, beside what they show.
TEST_F(VoucherWindowTest, AMonthOrAVoucherReadWithoutADamagedLineSaysSo) {
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_unit + "\\dypzxsk.edb", 2, true);  // voucher 1's 银行存款 line
  win::ModalScript script;
  script.Reply(0).Reply(0).Reply(0);
  m_window->SelectVoucherRow(1);
  EXPECT_EQ(m_window->Form().FindGrid("凭证表")->Rows(), 3);
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_unit + "\\dnpzxsk.edb", 1, true);
  m_window->SelectMonth(3);
  EXPECT_EQ(Said(script), (std::vector<std::string>{"dypzxsk.edb 有 1 行已损坏，未列出（请用数据修复）",
                                                    "借贷相差10.00,已复制到剪贴板",  // the voucher as shown
                                                    "dnpzxsk.edb 有 1 行已损坏，未列出（请用数据修复）"}));
}

// 查询 of 凭证打印 lists the numbers it read and says the damaged lines of
// pz.edb it left out; printing them is refused.
TEST_F(VoucherWindowTest, PrintQuerySaysTheDamagedLinesItLeftOut) {
  ASSERT_TRUE(fs::CreateFolder(m_program / "lsk"));
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(VoucherPath(), 2, true);
  VoucherPrintWindow w({m_context.books, m_unit + "\\vedi.ini"});
  std::vector<VoucherReportRequest> printed;
  w.OnPrint = [&](const VoucherReportRequest& r) { printed.push_back(r); };
  w.SetBoxes("2024", "3", "3");
  win::ModalScript script;
  script.Reply(0).Reply(0);
  w.QueryClicked();
  auto* list = w.Form().Get<forms::ListBox>("选择列表框1");
  ASSERT_EQ(list->ItemCount(), 2);
  list->SetChecked(1, true);
  w.PrintSelectedClicked();
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(Said(script), (std::vector<std::string>{"pz.edb 有 1 行已损坏，未列出（请用数据修复）",
                                                    "pz.edb 有 1 行已损坏，不能打印（请用数据修复）"}));
}

// The skin button of the caption picks a picture and keeps it under the
// window's caption in the program folder's vedi.ini.
TEST_F(VoucherWindowTest, TheSkinButtonKeepsItsPictureUnderTheCaption) {
  const std::string ini = m_program / "vedi.ini";
  ASSERT_EQ(ini::ReadIniString(ini, "皮肤", "砚霁软件电子凭证", "none"), "none");
  QWidget* form = win::WidgetOf(m_window->Handle());
  form->show();
  const uikit::SkinCaptionButton* skin = nullptr;
  for (const auto& b : m_window->Skin().CaptionButtons())
    if (b->ButtonType() == uikit::CaptionSkinButton) skin = b.get();
  ASSERT_NE(skin, nullptr);
  const uikit::RectF r = skin->Rect();
  const QPoint at(static_cast<int>(r.left + r.width / 2), static_cast<int>(r.top + r.height / 2));
  QTest::mouseMove(form, at);
  QTest::mouseClick(form, Qt::LeftButton, {}, at);
  const std::string kept = ini::ReadIniString(ini, "皮肤", "砚霁软件电子凭证", "none");
  EXPECT_NE(kept.find("skin\\bk\\"), std::string::npos) << kept;
  EXPECT_NE(kept.find(".jpg"), std::string::npos) << kept;
}

TEST_F(VoucherWindowTest, PrintQueryTicksAndPrintsTheChosenVouchers) {
  ASSERT_TRUE(fs::CreateFolder(m_program / "lsk"));
  VoucherPrintWindow w({m_context.books, m_unit + "\\vedi.ini"});
  std::vector<VoucherReportRequest> printed;
  w.OnPrint = [&](const VoucherReportRequest& r) { printed.push_back(r); };
  w.SetBoxes("2024", "3", "3");
  w.QueryClicked();
  auto* list = w.Form().Get<forms::ListBox>("选择列表框1");
  ASSERT_EQ(list->ItemCount(), 2);
  list->SetChecked(1, true);
  w.PrintSelectedClicked();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].mode, 0);
  // The month boxes step within 1..12.
  w.StepBox("终月框", 20);
  EXPECT_EQ(w.Form().Get<forms::Edit>("终月框")->Text(), "12");
  win::ModalScript script;
  script.Reply(0);
  w.SetBoxes("2024", "6", "5");
  w.PrintAllClicked();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"月份填列错误，请修改"}));
}

TEST_F(VoucherWindowTest, PrintSettingsSaveStoresTheFifteenItems) {
  const std::string ini = m_unit + "\\vedi.ini";
  VoucherPrintSettingsWindow w(ini, "记帐凭证");
  w.Form().Get<forms::ComboBox>("方式框")->SetListIndex(2);
  w.PrintModeChanged();
  w.Form().Get<forms::ComboBox>("颜色框")->SetListIndex(1);
  w.Form().Get<forms::CheckBox>("选择框1")->SetChecked(true);
  w.Form().Get<forms::ComboBox>("主管")->SetText("王主管");
  win::ModalScript script;
  script.Reply(0);
  w.SaveClicked();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"完成"}));
  EXPECT_EQ(ini::ReadIniString(ini, "记帐凭证", "边距文本"), "20,20,15,15,0.8,0.5,0,A4,21.0,29.7,2,2,仿宋,1,6");
  EXPECT_EQ(ini::ReadIniString(ini, "记帐凭证", "固定"), "是");
  // A new voucher takes the fixed names.
  m_window->StartNewVoucher();
  EXPECT_EQ(m_window->Signature(1), "王主管");
}

// 打印设置 over a typed 每页行数 not saved: 退出 and the close box each ask
// before the typing goes, and 否 keeps the dialog with it; saved, 退出
// closes unasked.
TEST_F(VoucherWindowTest, PrintSettingsAskBeforeTypedSettingsGo) {
  const std::string ini = m_unit + "\\vedi.ini";
  VoucherPrintSettingsWindow w(ini, "记帐凭证");
  QWidget* form = win::WidgetOf(w.Handle());
  form->show();
  QApplication::setActiveWindow(form);
  QWidget* rows = win::WidgetOf(w.Form().Find("每页行")->Handle());
  rows->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(rows, Qt::Key_End);
  QTest::keyClick(rows, Qt::Key_Backspace);
  QTest::keyClicks(rows, "8");
  ASSERT_TRUE(w.HasUnsavedEdits());
  const std::vector<std::function<void()>> closes = {[&] { w.ExitClicked(); }, [&] { form->close(); }};
  for (const auto& close : closes) {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxNo);
    close();
    win::PumpMessages();
    EXPECT_EQ(Said(script), (std::vector<std::string>{std::string(uikit::DropEditsQuestion)}));
    EXPECT_TRUE(form->isVisible());
  }
  win::ModalScript script;
  script.Reply(0);
  w.SaveClicked();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"完成"}));
  EXPECT_FALSE(w.HasUnsavedEdits());
  w.ExitClicked();
  win::PumpMessages();
  EXPECT_EQ(Said(script).size(), 1u);
  EXPECT_FALSE(form->isVisible());
}

// A point typed into the 日 box stays with the digit after it, and 修改
// refuses the whole: "1.2" never becomes the 12th.
TEST_F(VoucherWindowTest, APointTypedIntoTheDayStaysAndModifyRefusesIt) {
  Reselect(1);
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  QWidget* form = win::WidgetOf(m_window->Handle());
  form->show();
  QApplication::setActiveWindow(form);
  m_window->SetHeaderBox(3, "");
  // The date row stands centred over the grid: 年 80, 日 39 wide, 18 between.
  const int dateRow = std::max(16 + 80 * 4 + 8, (g.Left() + g.Width() - 212) / 2);
  QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(dateRow + 80 + 18 + 39 + 18 + 19, 161));
  QTest::keyClicks(QApplication::focusWidget(), "1.2");
  EXPECT_EQ(m_window->HeaderBox(3), "1.2");
  win::ModalScript script;
  script.Reply(0).Reply(0);
  m_window->ModifyVoucher();
  const std::vector<std::string> said = Said(script);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.front().find("成功"), std::string::npos) << said.front();
  for (const VoucherLine& line : Lines())
    if (line.number == 1) EXPECT_EQ(line.day, 1) << line.summary;
}

// 附件 is read by its box's rule when the voucher is written: "1.2" typed
// into the box stays, and 修改 and 保存 refuse it naming the box, writing
// nothing; a count the rule takes is stored as typed.
TEST_F(VoucherWindowTest, AttachmentsTheBoxRefusesAreNeverStoredCut) {
  Reselect(1);
  QWidget* form = win::WidgetOf(m_window->Handle());
  form->show();
  QApplication::setActiveWindow(form);
  grid::Grid& g = *m_window->Form().FindGrid("凭证表");
  m_window->SetHeaderBox(5, "");
  QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(g.Left() + g.Width() - 130, 161));
  QTest::keyClicks(QApplication::focusWidget(), "1.2");
  ASSERT_EQ(m_window->HeaderBox(5), "1.2");
  // What a write would change: the lines, their numbers and attachments.
  const auto stored = [this] {
    std::vector<std::tuple<int, int, int>> keys;
    for (const VoucherLine& l : Lines()) keys.emplace_back(l.number, l.row, l.attachments);
    return keys;
  };
  const auto before = stored();
  struct Case {
    const char* typed;
    bool modify;  // 修改 of voucher 1, else 保存 of a new voucher
  };
  for (const Case& c : {Case{"1.2", true}, Case{".5", true}, Case{"3.", true}, Case{"2.5", false}}) {
    if (!c.modify) {
      win::ModalScript drop;
      drop.Reply(uikit::MsgBoxYes);  // the 附件 typed over voucher 1 goes
      m_window->StartNewVoucher();
      TypeLine("x", 0, 7, 0);
      TypeLine("yh", 0, 0, 7);
    }
    m_window->SetHeaderBox(5, c.typed);
    win::ModalScript script;
    script.Reply(0).Reply(0);
    if (c.modify)
      m_window->ModifyVoucher();
    else
      m_window->SaveNewVoucher();
    const std::vector<std::string> said = Said(script);
    ASSERT_EQ(said.size(), 1u) << c.typed;
    EXPECT_EQ(said.front().rfind("附件：", 0), 0u) << said.front();
    EXPECT_EQ(stored(), before) << c.typed;
  }
  m_window->SetHeaderBox(5, "3");
  win::ModalScript script;
  script.Reply(0);
  m_window->SaveNewVoucher();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"保存成功"}));
  const auto after = stored();
  ASSERT_EQ(after.size(), before.size() + 2);
  EXPECT_EQ(std::get<2>(after.back()), 3);
}

// The period boxes of 凭证打印 are read by their fields' rules: a month
// "1.2" stops 全部连打 and 查询 with the box named, nothing copied or printed.
TEST_F(VoucherWindowTest, PrintBoxesTheRulesRefuseStopThePrint) {
  ASSERT_TRUE(fs::CreateFolder(m_program / "lsk"));
  VoucherPrintWindow w({m_context.books, m_unit + "\\vedi.ini"});
  std::vector<VoucherReportRequest> printed;
  w.OnPrint = [&](const VoucherReportRequest& r) { printed.push_back(r); };
  struct Case {
    const char *year, *from, *to, *refusal;
  };
  for (const Case& c : {Case{"2024", "1.2", "12", "起始月："}, Case{"2024", "1", "3.", "终止月："},
                        Case{"2024.0", "1", "12", "年："}}) {
    w.SetBoxes(c.year, c.from, c.to);
    win::ModalScript script;
    script.Reply(0);
    w.PrintAllClicked();
    const std::vector<std::string> said = Said(script);
    ASSERT_EQ(said.size(), 1u) << c.from;
    EXPECT_EQ(said.front().rfind(c.refusal, 0), 0u) << said.front();
  }
  EXPECT_TRUE(printed.empty());
  w.SetBoxes("2024", "3.0", "3");
  win::ModalScript script;
  script.Reply(0);
  w.QueryClicked();
  const std::vector<std::string> said = Said(script);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said.front().rfind("月：", 0), 0u) << said.front();
  EXPECT_EQ(w.Form().Get<forms::ListBox>("选择列表框1")->ItemCount(), 0);
}

}  // namespace
}  // namespace yj::vouchers

namespace yj::vouchers {
namespace {

// Reading writes nothing: opening the window, choosing a month and reading
// another year leave pz.edb byte for byte as it was, though a third of its
// lines are flagged. The flagged lines go with the write that flags them
// (here 删除, past a tenth), and the window's later writes find their lines
// in the table as renumbered.
TEST_F(VoucherWindowTest, ReadsLeaveTheVoucherTableAsItWasAndAWriteCompactsIt) {
  m_window.reset();
  AddLines({Line(2023, 5, 9, 1, "现金", 1, 0), Line(2023, 5, 9, 2, "银行存款", 0, 1)});
  {
    store::Table t;
    ASSERT_TRUE(t.Open(VoucherPath(), Password()));
    for (std::int64_t record : {5, 6}) ASSERT_TRUE(t.GoTo(record) && t.MarkDeleted());
    ASSERT_TRUE(t.Close());
  }
  store::CloseAllTables();
  const std::string before = Bytes();
  OpenWindow();
  m_window->SetHeaderBox(1, "2023");
  m_window->SelectMonth(5);
  m_window->SetHeaderBox(1, "2024");
  m_window->SelectMonth(3);
  store::CloseAllTables();
  EXPECT_TRUE(Bytes() == before) << "reading the years and months rewrote pz.edb";

  m_window->SelectVoucherRow(1);
  {
    win::ModalScript script;
    script.Reply(0).Reply(0);
    m_window->DeleteVoucher();
    EXPECT_EQ(Said(script).back(), "删除成功！");
  }
  const auto recordsNow = [&] {
    store::Table t;
    EXPECT_TRUE(t.Open(VoucherPath(), Password()));
    return t.RecordCount();
  };
  EXPECT_EQ(recordsNow(), 2);  // voucher 2's lines alone: the flagged ones purged
  // The next save and a modification of what it saved act on the lines of
  // the compacted table.
  m_window->StartNewVoucher();
  TypeLine("x", 0, 7, 0);
  TypeLine("yh", 0, 0, 7);
  win::ModalScript script;
  script.Reply(0).Reply(0);
  m_window->SaveNewVoucher();
  ASSERT_EQ(m_window->VoucherNumbers(), (std::vector<std::string>{"2", "3"}));
  m_window->SelectVoucherRow(2);
  m_window->SetSignature(1, "王主管");
  m_window->ModifyVoucher();
  EXPECT_EQ(Said(script), (std::vector<std::string>{"保存成功", "修改成功"}));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].number, 3);
  EXPECT_EQ(lines[2].supervisor, "王主管");
  EXPECT_EQ(lines[3].supervisor, "王主管");
}

// Over a pz.edb that does not open, 会计凭证 says so, naming the file and
// the reason, and does not open: no month is listed as one without
// vouchers, and no voucher is typed that no save could store. pz.edb stays
// as it was.
TEST_F(VoucherWindowTest, TheWindowDoesNotOpenOverAVoucherTableItCannotRead) {
  m_window.reset();
  for (const std::string& bytes : {std::string("not a table"), std::string()}) {
    SCOPED_TRACE(bytes);
    store::CloseAllTables();
    ASSERT_TRUE(fs::WriteFile(VoucherPath(), bytes));
    win::ModalScript script;
    script.Reply(0).Reply(0).Reply(0);
    OpenVoucherWindow(m_context);
    const auto& asked = script.Asked();
    ASSERT_EQ(asked.size(), 1u) << Said(script).back();  // the box alone: no window shown
    EXPECT_NE(asked[0].question.kind, win::QuestionKind::ModalForm);
    EXPECT_NE(asked[0].question.text.find(fs::ShownPath(VoucherPath())), std::string::npos) << asked[0].question.text;
    EXPECT_EQ(fs::ReadFile(VoucherPath()), std::optional<std::string>(bytes));
  }
}

// Over a pz.edb with a damaged line the window opens on what it read and
// says the line it left out; 保存, 修改 and 删除 (before its question) are
// refused naming pz.edb, which stays byte for byte as it was: the damaged
// line may carry any number or be a line of any voucher.
TEST_F(VoucherWindowTest, OverADamagedLineEveryWriteIsRefusedNamingTheVoucherTable) {
  m_window.reset();
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(VoucherPath(), 2, true);  // voucher 1's 银行存款 line
  const std::string before = Bytes();
  win::ModalScript script;
  for (int i = 0; i < 8; ++i) script.Reply(0);
  OpenWindow();
  m_window->SelectVoucherRow(1);
  m_window->ModifyVoucher();
  m_window->DeleteVoucher();
  m_window->StartNewVoucher();
  TypeLine("x", 0, 3, 0);
  TypeLine("yh", 0, 0, 3);
  m_window->SaveNewVoucher();
  const std::vector<std::string> said = Said(script);
  const auto saidOnce = [&](const std::string& text) { return std::count(said.begin(), said.end(), text) >= 1; };
  EXPECT_TRUE(saidOnce("pz.edb 有 1 行已损坏，未列入凭证（请用数据修复）"));
  for (const char* refused : {"不能修改", "不能删除", "不能保存"})
    EXPECT_TRUE(saidOnce(std::string("pz.edb 有 1 行已损坏，") + refused + "（请用数据修复）")) << refused;
  EXPECT_EQ(std::count(said.begin(), said.end(), "将要删除1号凭证，请确认。"), 0);
  store::CloseAllTables();
  EXPECT_TRUE(Bytes() == before) << "pz.edb was written";
}

}  // namespace
}  // namespace yj::vouchers
