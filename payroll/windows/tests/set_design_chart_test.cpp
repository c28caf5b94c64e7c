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
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/general_accounts.h"
#include "payroll/payroll_tables.h"
#include "payroll/tests/payroll_fixture.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/set_design_window.h"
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

class SetDesignChartTest : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);  // 管理人员 posts to 管理费用 / 工资
    const text::DateParts today = text::DateFromSerial(text::Today());
    m_year = text::IntToText(today.year);
    m_month = text::IntToText(today.month);
    AddWageTable({"管理人员", m_year, m_month, "100!20!5!115&200!0!7!193&300!20!12!308",
                  "张伟!李娜&基本工资!奖金!个人所得税", "2", "320", "12"});
  }
  void TearDown() override {
    ClosePayrollWindow();
    win::PumpMessages();
  }
  PayrollWindow& Open() {
    OpenPayrollWindow(m_context);
    PayrollWindow* w = OpenedPayrollWindow();
    EXPECT_NE(w, nullptr);
    w->Form().Show();
    return *w;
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
  // 保存帐套 clicked; what was said.
  std::vector<std::string> ClickSave(SetDesignWindow& design) {
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    QTest::mouseClick(Widget(design, "按钮5"), Qt::LeftButton);
    win::PumpMessages();
    std::vector<std::string> said;
    for (const auto& q : script.Asked()) said.push_back(q.question.text);
    return said;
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
  std::vector<std::string> Stored(const char* field) const {
    std::vector<std::string> values;
    store::Table t;
    EXPECT_TRUE(t.Open(m_context.WageSetPath(), Password()));
    EXPECT_TRUE(t.ScanLive([&](const store::RecordView& r) {
      values.push_back(r.Text(field));
      return true;
    }));
    EXPECT_TRUE(t.Close());
    return values;
  }
  std::string m_year, m_month;
};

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

// 工资管理's 保存 posts the wage voucher on the account the set holds now;
// a set whose account the chart has lost (a new chart) posts nothing and
// says which account is missing.
TEST_F(SetDesignChartTest, TheWageVoucherPostsOnTheAccountTheChartHolds) {
  RenameAccount("管理费用", "管理费用2");
  PayrollWindow& w = Open();
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  w.SaveClicked();
  ASSERT_FALSE(script.Asked().empty());
  EXPECT_EQ(script.Asked().back().question.text, "保持成功");
  const auto lines = VoucherLines();
  ASSERT_EQ(lines.size(), 2u);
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

}  // namespace
}  // namespace yj::payroll
