// 帐套设计 open on a set while 科目设置 renames the account the set posts
// to (gzzt.edb follows): the window's 保存帐套 writes what was changed in the
// window and keeps the rest as the record stands, never the account shown
// when the set was read; an account the chart no longer has is refused when
// the set is saved and when 工资管理 posts the wage voucher. Driven by a
// person's keys and clicks; the tables are read back with the store's plain
// reading.
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/detail_accounts.h"
#include "accounts/general_accounts.h"
#include "payroll/payroll_tables.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/set_design_window.h"
#include "payroll/windows/tests/payroll_window_fixture.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "shell/books/accounting_context.h"
#include "testing/skin_controls.h"
#include "uikit/skin_message_box.h"

namespace yj::payroll {
namespace {

class SetDesignChartTest : public PayrollWindowFixture {
 protected:
  void SetUp() override {
    PayrollWindowFixture::SetUp();
    AddThisMonth("管理人员");
  }
  static QWidget* Widget(SetDesignWindow& design, const char* name) {
    return win::WidgetOf(design.Form().Get<forms::Control>(name)->Handle());
  }
  // The set list's first item picked with Home, as a person picks it.
  static void PickFirstSet(SetDesignWindow& design) {
    QWidget* list = Widget(design, "结构列表");
    QApplication::setActiveWindow(list->window());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Home);
  }
  // Each window shown, on the set list's first item, 管理人员.
  static void ShowOnTheFirstSet(std::initializer_list<SetDesignWindow*> designs) {
    for (SetDesignWindow* design : designs) {
      design->Form().Show();
      PickFirstSet(*design);
      ASSERT_EQ(design->Current().name, "管理人员");
    }
  }
  // 保存帐套 clicked; what was said.
  std::vector<std::string> ClickSave(SetDesignWindow& design) {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    QTest::mouseClick(Widget(design, "按钮5"), Qt::LeftButton);
    win::PumpMessages();
    return AskedIn(script);
  }
  // Another window (科目设置) renames a general account of the unit.
  void RenameAccount(const std::string& from, const std::string& to) {
    shell::AccountingContext chart;
    chart.books = m_context.books;
    const shell::Outcome renamed =
        accounts::ModifyGeneralAccount(chart, from, {to, "glfy", "", "真", accounts::AccountKind::Plain});
    ASSERT_TRUE(renamed.ok) << text::GbkToUtf8(renamed.message);
  }
  // The stored set 管理人员, as the store reads it.
  std::vector<std::string> Stored(const char* field) const { return Column(m_context.WageSetPath(), field); }
  // A text put into one of the window's combo boxes as a person puts a
  // Chinese name in: pasted over the box's text ("" empties it).
  static void PasteInto(SetDesignWindow& design, const char* box, const std::string& text) {
    auto* combo = qobject_cast<QComboBox*>(Widget(design, box));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    combo->lineEdit()->setFocus();
    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    if (text.empty()) {
      QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
      return;
    }
    QApplication::clipboard()->setText(QString::fromUtf8(text::GbkToUtf8(text).c_str()));
    QTest::keyClick(combo->lineEdit(), Qt::Key_V, Qt::ControlModifier);
  }
  // The chart of the detail cases: 其他应收款 with its one detail 备用金,
  // 管理费用 with the columns 工资 and 办公费, 应付职工薪酬 with none.
  void WriteDetailChart(bool withOfficeColumn = true) {
    const yj::testing::PostingBooks books(m_context.books.folder, Password());
    books.WriteChart({{"现金"}, {"管理费用"}, {"销售费用"}, {"其他应收款"}, {"应付职工薪酬"}});
    yj::testing::WriteChartDetails(m_context.books.folder, Password(), {{"其他应收款", "备用金"}});
    std::vector<std::pair<std::string, std::string>> columns{{"管理费用", "工资"}};
    if (withOfficeColumn) columns.emplace_back("管理费用", "办公费");
    yj::testing::WriteChartDetails(m_context.books.folder, Password(), columns, true);
    store::CloseAllTables();
  }
  // Every file of the program's folders the wage save may touch, with its
  // bytes.
  std::string Snapshot() const {
    std::string all;
    for (const std::string folder : {m_program / "gzk", m_program / "lsk", m_program / "hsk\\1001"})
      for (const std::string& name : fs::ListFiles(folder).Names())
        all += folder + "\\" + name + "=" + fs::ReadFile(fs::JoinPath(folder, name)).value_or("?") + "\n";
    return all;
  }
  // 工资管理's 保存 with both its questions answered 确定, refused with
  // `said`: every file as before and no voucher line.
  void ExpectTheSaveRefused(PayrollWindow& w, const std::string& said) {
    const std::string before = Snapshot();
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    w.SaveClicked();
    ASSERT_EQ(script.Asked().size(), 2u);
    EXPECT_EQ(script.Asked().back().question.text, said);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(VoucherLines().empty());
  }
  // 工资管理's 保存 with both its questions answered 确定: the month is saved
  // ("保持成功"), and the two lines of the wage voucher it posted.
  void SaveMonthPostingTwoLines(PayrollWindow& w, std::vector<vouchers::VoucherLine>& lines) const {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    w.SaveClicked();
    ASSERT_FALSE(script.Asked().empty());
    EXPECT_EQ(script.Asked().back().question.text, "保持成功");
    lines = VoucherLines();
    ASSERT_EQ(lines.size(), 2u);
  }
};

// 保存帐套 stores the 明细科目 box as it shows it, and refuses one the
// chart lacks, naming account and detail, with gzzt.edb as it was: a column
// dropped while the window showed it, a detail kept from another account,
// an empty box on an account with details. An empty box on an account
// without details is stored empty, never filled with 工资.
TEST_F(SetDesignChartTest, TheDetailBoxIsStoredAsShownOrRefused) {
  WriteDetailChart();
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  design.Form().Show();
  PickFirstSet(design);
  struct Case {
    const char* what;
    std::string account, detail;
    std::function<void()> meanwhile;  // another window's change before the save
    std::string said;
    std::string storedDetail;  // when saved
  };
  const Case cases[] = {
      {"a column dropped meanwhile", "管理费用", "办公费", [&] { WriteDetailChart(false); },
       "科目表中总账科目“管理费用”下没有明细科目“办公费”，不能保存", ""},
      {"the detail kept from another account",
       "应付职工薪酬",
       "工资",
       {},
       "科目表中总账科目“应付职工薪酬”下没有明细科目“工资”，不能保存",
       ""},
      {"an empty box on an account with details",
       "其他应收款",
       "",
       {},
       "总账科目“其他应收款”设有明细科目，没有指明明细科目，不能保存",
       ""},
      {"an empty box on an account without details", "应付职工薪酬", "", {}, "保存完成", ""},
      {"a detail of the account", "其他应收款", "备用金", {}, "保存完成", "备用金"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteDetailChart();
    PasteInto(design, "组合框1", c.account);
    PasteInto(design, "组合框2", c.detail);
    if (c.meanwhile) c.meanwhile();
    const std::string before = fs::ReadFile(m_context.WageSetPath()).value_or("");
    EXPECT_EQ(ClickSave(design), std::vector<std::string>{c.said});
    if (c.said != "保存完成") {
      EXPECT_TRUE(fs::ReadFile(m_context.WageSetPath()).value_or("") == before) << "gzzt.edb written";
      continue;
    }
    EXPECT_EQ(Stored(set_field::Account), std::vector<std::string>{c.account});
    EXPECT_EQ(Stored(set_field::Detail), std::vector<std::string>{c.storedDetail});
    EXPECT_EQ(design.Form().Get<forms::ComboBox>("组合框2")->Text(), c.storedDetail);
  }
}

// 工资管理's 保存 of a set whose detail the chart no longer holds (a chart
// imported or restored since the set was saved) refuses after 确认, naming
// the account and the detail, and writes nothing: the wage table, pz.edb,
// the copies of lsk, every file as before.
TEST_F(SetDesignChartTest, TheWageSaveRefusesADetailTheChartLacksWritingNothing) {
  WriteDetailChart();
  WageAccountSet set = Set();
  set.account = "管理费用";
  set.detail = "办公费";
  ASSERT_TRUE(SaveWageSet(m_context, set).ok);
  WriteDetailChart(false);
  PayrollWindow& w = Open();
  ExpectTheSaveRefused(
      w, "科目表中总账科目“管理费用”下没有明细科目“办公费”，不能保存工资。请在帐套设计中改正帐套“管理人员”的科目");
  // With the column back the month is saved and its voucher posts on it.
  WriteDetailChart();
  std::vector<vouchers::VoucherLine> lines;
  ASSERT_NO_FATAL_FAILURE(SaveMonthPostingTwoLines(w, lines));
  EXPECT_EQ(lines[0].detail, "办公费");
}

// The wage voucher credits 现金 whatever the set chooses: a 现金 given
// details in 科目设置 refuses the save naming 科目设置, where it can be
// mended, and writes nothing.
TEST_F(SetDesignChartTest, TheWageSaveOverACashAccountWithDetailsNamesTheChartNotTheSet) {
  WriteDetailChart();
  yj::testing::WriteChartDetails(m_context.books.folder, Password(), {{"其他应收款", "备用金"}, {"现金", "零用金"}});
  store::CloseAllTables();
  ExpectTheSaveRefused(Open(),
                       "总账科目“现金”设有明细科目，没有指明明细科目，不能保存工资。工资凭证的贷方是“现金”，"
                       "请在科目设置中改正这个科目");
}

// Two 帐套设计 open: one deletes 管理人员 (gzzt.edb is purged and the records
// after it move up), the other then saves the set it shows, which finds its
// own record by its name, never saying it is gone.
TEST_F(SetDesignChartTest, ASaveFindsItsSetAfterAnotherWindowDeletedTheOneBefore) {
  WageAccountSet second = Set("s2");
  ASSERT_TRUE(SaveWageSet(m_context, second).ok);
  PayrollWindow& w = Open();
  SetDesignWindow deleting(w), saving(w);
  deleting.Form().Show();
  saving.Form().Show();
  saving.ShowSet(1);
  ASSERT_EQ(saving.Current().name, "s2");
  {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxCancel).Reply(uikit::MsgBoxOk);
    deleting.ShowSet(0);
    deleting.DeleteSet();
  }
  ASSERT_EQ(ReadWageSets(m_context)->sets.size(), 1u);
  saving.EntryBox(true).SetText("jb");
  saving.AddItem(true);
  EXPECT_EQ(ClickSave(saving), std::vector<std::string>{"保存完成"});
  const std::vector<StoredWageSet> sets = ReadWageSets(m_context)->sets;
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].set.name, "s2");
  EXPECT_EQ(sets[0].set.earnings, (std::vector<std::string>{"基本工资", "奖金", "jb"}));
}

// Two 帐套设计 open on 管理人员: the first adds an item and saves ("保存
// 完成"); the second, still showing the set as read before, changes a part.
// Another part is merged into the record as it stands; the same part (an
// item added to the same list) is refused, naming the set and the part,
// gzzt.edb as it was: the first save, said done, stays done.
TEST_F(SetDesignChartTest, TwoWindowsSavingOneSetNeverDropTheFirstSave) {
  struct Case {
    const char* what;
    bool secondEarning;  // the second window adds to 应发 (else to 应扣)
    std::vector<std::string> said;
    std::vector<std::string> earnings, deductions;  // stored afterwards
  };
  const Case cases[] = {
      {"another part", false, {"保存完成"}, {"基本工资!奖金!aaa"}, {"个人所得税!bbb"}},
      {"the same part",
       true,
       {"帐套“管理人员”的应发栏目在本窗口读出后已被另一窗口修改并保存，没有保存。请关闭帐套设计后重新打开再修改。"},
       {"基本工资!奖金!aaa"},
       {"个人所得税"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SaveWageSetAt(m_context, Set(), ReadWageSets(m_context)->sets.at(0).record).ok);
    {
      PayrollWindow& w = Open();
      SetDesignWindow first(w), second(w);
      ASSERT_NO_FATAL_FAILURE(ShowOnTheFirstSet({&first, &second}));
      const auto add = [](SetDesignWindow& design, bool earning, const char* item) {
        QWidget* entry = Widget(design, earning ? "应发框" : "应扣框");
        QApplication::setActiveWindow(entry->window());
        entry->setFocus();
        QTest::keyClicks(entry, item);
        QTest::mouseClick(Widget(design, earning ? "添加发" : "添加扣"), Qt::LeftButton);
      };
      add(first, true, "aaa");
      ASSERT_EQ(ClickSave(first), std::vector<std::string>{"保存完成"});
      add(second, c.secondEarning, "bbb");
      EXPECT_EQ(ClickSave(second), c.said);
      EXPECT_EQ(Stored(set_field::Earnings), c.earnings);
      EXPECT_EQ(Stored(set_field::Deductions), c.deductions);
    }
    ClosePayrollWindow();
    win::PumpMessages();
  }
}

// The account and its detail are one choice: two 帐套设计 open on 管理人员
// (管理费用 / 工资), the first moves the set to 销售费用 keeping 工资; the
// second, still showing 管理费用, picks its detail 办公费; the first saves.
// The second's save is refused, naming the account pair, its choice left as it
// showed it, and the first save stands: never the pair 销售费用 / 办公费,
// which neither window showed. (A window that left the pair as it read it
// shows the pair stored once it is activated again.)
TEST_F(SetDesignChartTest, TwoWindowsNeverStoreAnAccountAndDetailNeitherShowed) {
  const yj::testing::PostingBooks books(m_context.books.folder, Password());
  books.WriteChart({{"现金"}, {"管理费用"}, {"销售费用"}});
  yj::testing::WriteChartDetails(
      m_context.books.folder, Password(),
      {{"管理费用", "工资"}, {"管理费用", "办公费"}, {"销售费用", "工资"}, {"销售费用", "办公费"}}, true);
  store::CloseAllTables();
  PayrollWindow& w = Open();
  SetDesignWindow first(w), second(w);
  ASSERT_NO_FATAL_FAILURE(ShowOnTheFirstSet({&first, &second}));
  PasteInto(first, "组合框1", "销售费用");
  PasteInto(first, "组合框2", "工资");
  PasteInto(second, "组合框2", "办公费");
  ASSERT_EQ(ClickSave(first), std::vector<std::string>{"保存完成"});
  EXPECT_EQ(ClickSave(second), std::vector<std::string>{"帐套“管理人员”的一级科目和明细科目在本窗口读出后已被另一窗口修"
                                                        "改并保存，没有保存。请关闭帐套设计后重新打开再修改。"});
  EXPECT_EQ(Stored(set_field::Account), std::vector<std::string>{"销售费用"});
  EXPECT_EQ(Stored(set_field::Detail), std::vector<std::string>{"工资"});
  EXPECT_EQ(second.Current().account, "管理费用");
  EXPECT_EQ(second.Current().detail, "办公费");
}

TEST_F(SetDesignChartTest, ASaveKeepsTheRenamedAccountAndRefusesOneTheChartLost) {
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  design.Form().Show();
  PickFirstSet(design);
  forms::ComboBox& account = *design.Form().Get<forms::ComboBox>("组合框1");
  ASSERT_EQ(account.Text(), "管理费用");

  RenameAccount("管理费用", "管理费用2");
  ASSERT_EQ(Stored(set_field::Account), std::vector<std::string>{"管理费用2"});  // the rename followed

  // 保存帐套 with nothing changed in the window: the record keeps the new name.
  EXPECT_EQ(ClickSave(design), std::vector<std::string>{"保存完成"});
  EXPECT_EQ(Stored(set_field::Account), std::vector<std::string>{"管理费用2"});
  EXPECT_EQ(account.Text(), "管理费用2");  // the window shows the set as stored

  // An item added: it is stored, and the account stays as the record holds it.
  RenameAccount("管理费用2", "管理费用3");
  QWidget* entry = Widget(design, "应发框");
  entry->setFocus();
  QTest::keyClicks(entry, "bonus");
  QTest::mouseClick(Widget(design, "添加发"), Qt::LeftButton);
  EXPECT_EQ(ClickSave(design), std::vector<std::string>{"保存完成"});
  EXPECT_EQ(Stored(set_field::Account), std::vector<std::string>{"管理费用3"});
  EXPECT_EQ(Stored(set_field::Earnings), std::vector<std::string>{"基本工资!奖金!bonus"});
  // The account list is the chart as it stands.
  std::vector<std::string> listed;
  for (int i = 0; i < account.ItemCount(); ++i) listed.push_back(account.Item(i));
  EXPECT_NE(std::find(listed.begin(), listed.end(), "管理费用3"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "管理费用"), listed.end());

  // An account typed that the chart no longer has is refused, nothing written.
  const std::string before = fs::ReadFile(m_context.WageSetPath()).value_or("");
  // Pasted over the box's text, as a person puts a Chinese name in.
  auto* combo = qobject_cast<QComboBox*>(win::WidgetOf(account.Handle()));
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(combo->lineEdit(), nullptr);
  QApplication::clipboard()->setText(QString::fromUtf8(text::GbkToUtf8("管理费用").c_str()));
  combo->lineEdit()->setFocus();
  QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(combo->lineEdit(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(account.Text(), "管理费用");
  EXPECT_EQ(ClickSave(design), std::vector<std::string>{"科目表中没有总账科目“管理费用”，不能保存"});
  EXPECT_TRUE(fs::ReadFile(m_context.WageSetPath()).value_or("") == before);
}

// Boxes emptied are saved as 管理费用 / 工资: once the chart has lost 管理费用
// the account is marked over its box, as 保存帐套 refuses it, never the
// detail the operator did not choose.
TEST_F(SetDesignChartTest, EmptiedBoxesAreMarkedAsTheSaveReadsThem) {
  RenameAccount("管理费用", "管理费");
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  design.Form().Show();
  PickFirstSet(design);
  PasteInto(design, "组合框1", "");
  PasteInto(design, "组合框2", "");
  EXPECT_EQ(design.Form().Get<forms::Label>("标签1")->Text(), "科目表中没有此一级科目");
  EXPECT_EQ(design.Form().Get<forms::Label>("标签2")->Text(), "自动核算时的明细科目");
  EXPECT_EQ(ClickSave(design), std::vector<std::string>{"科目表中没有总账科目“管理费用”，不能保存"});
}

// 工资管理's 保存 posts the wage voucher on the account the set holds now;
// a set whose account the chart has lost (a new chart) posts nothing and
// says which account is missing.
TEST_F(SetDesignChartTest, TheWageVoucherPostsOnTheAccountTheChartHolds) {
  RenameAccount("管理费用", "管理费用2");
  PayrollWindow& w = Open();
  std::vector<vouchers::VoucherLine> lines;
  ASSERT_NO_FATAL_FAILURE(SaveMonthPostingTwoLines(w, lines));
  EXPECT_EQ(lines[0].account, "管理费用2");

  // The chart made anew without the account: refused, naming it.
  yj::testing::PostingBooks(m_context.books.folder, Password()).WriteChart({{"现金"}});
  const std::string pz = fs::ReadFile(VoucherPath()).value_or("");
  win::ModalScript again;
  again.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w.SaveClicked();
  bool named = false;
  for (const auto& q : again.Asked())
    named = named || q.question.text.find("科目表中没有总账科目“管理费用2”") != std::string::npos;
  EXPECT_TRUE(named) << "the missing account was not named";
  EXPECT_TRUE(fs::ReadFile(VoucherPath()).value_or("") == pz);
}

// 帐套设计 open on a set while 科目设置 renames the detail it posts to
// (gzzt.edb follows) and then loses it: once the operator comes back to the
// window, the 明细科目 box shows the detail as the record and the chart hold
// it now, never the old name; a detail the chart no longer holds is marked
// over the box, and 保存帐套 still refuses it. A detail the operator chose
// and has not saved stays as chosen.
TEST_F(SetDesignChartTest, TheBoxesFollowTheChartWhenTheWindowIsActivatedAgain) {
  // 银行存款 with its one detail 工商银行.
  const auto writeBankChart = [&] {
    yj::testing::PostingBooks(m_context.books.folder, Password()).WriteChart({{"现金"}, {"管理费用"}, {"银行存款"}});
    yj::testing::WriteChartDetails(m_context.books.folder, Password(), {{"银行存款", "工商银行"}});
    store::CloseAllTables();
  };
  writeBankChart();
  {
    WageAccountSet set = Set();
    set.account = "银行存款";
    set.detail = "工商银行";
    ASSERT_TRUE(SaveWageSet(m_context, set).ok);
  }
  PayrollWindow& w = Open();
  SetDesignWindow design(w);
  design.Form().Show();
  PickFirstSet(design);
  forms::ComboBox& detail = *design.Form().Get<forms::ComboBox>("组合框2");
  forms::Label& detailLabel = *design.Form().Get<forms::Label>("标签2");
  ASSERT_EQ(detail.Text(), "工商银行");
  ASSERT_EQ(detailLabel.Text(), "自动核算时的明细科目");
  // The operator goes to another window and comes back to this one.
  const auto comeBack = [&] {
    QApplication::setActiveWindow(win::WidgetOf(w.Handle()));
    win::PumpMessages();
    QApplication::setActiveWindow(Widget(design, "结构列表")->window());
    win::PumpMessages();
  };

  shell::AccountingContext chart;
  chart.books = m_context.books;
  const shell::Outcome renamed = accounts::RenameThreeColumnDetail(chart, "银行存款", "借", "工商银行", "工行");
  ASSERT_TRUE(renamed.ok) << text::GbkToUtf8(renamed.message);
  ASSERT_EQ(Stored(set_field::Detail), std::vector<std::string>{"工行"});
  comeBack();
  EXPECT_EQ(detail.Text(), "工行");
  EXPECT_EQ(detailLabel.Text(), "自动核算时的明细科目");
  EXPECT_EQ(ClickSave(design), std::vector<std::string>{"保存完成"});
  EXPECT_EQ(Stored(set_field::Detail), std::vector<std::string>{"工行"});

  // The chart made without it: shown as the record holds it, marked.
  writeBankChart();
  comeBack();
  EXPECT_EQ(detail.Text(), "工行");
  EXPECT_EQ(detailLabel.Text(), "科目表中没有此明细科目");
  EXPECT_EQ(ClickSave(design), std::vector<std::string>{"科目表中总账科目“银行存款”下没有明细科目“工行”，不能保存"});

  // A detail chosen and not saved stays as chosen, marked once the chart
  // renames it.
  PasteInto(design, "组合框2", "工商银行");
  EXPECT_EQ(detailLabel.Text(), "自动核算时的明细科目");
  ASSERT_TRUE(accounts::RenameThreeColumnDetail(chart, "银行存款", "借", "工商银行", "建行").ok);
  comeBack();
  EXPECT_EQ(detail.Text(), "工商银行");
  EXPECT_EQ(detailLabel.Text(), "科目表中没有此明细科目");
}

}  // namespace
}  // namespace yj::payroll
