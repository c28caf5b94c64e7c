// The account summary window acts on what it shows: 保存 and 修改 write only
// the computation the sheet shows, 修改 and 删除 only the summary loaded and
// named by the boxes (删除 asking first, naming it), and typed signatures
// and 汇 numbers are not dropped by a click in the list or the close
// without the question. Driven through the window's handlers, with the
// general ledger read afterwards.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

#include <string>
#include <vector>

#include "ledgers/account_summary.h"
#include "ledgers/ledger_book.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/tests/ledger_fixture.h"
#include "ledgers/windows/account_summary_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "testing/named_control.h"
#include "testing/skin_controls.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;
using yj::testing::Named;

// A person's click on item `index` of the list.
void ClickListItem(forms::ListBox& list, int index) {
  auto* widget = qobject_cast<QListWidget*>(win::WidgetOf(list.Handle()));
  ASSERT_NE(widget, nullptr);
  ASSERT_LT(index, widget->count());
  widget->scrollToItem(widget->item(index));
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(widget->item(index)).center());
}

// Vouchers 1..8 of December 2026, voucher n moving n x 100 from the bank to
// the cash box.
class SummaryWindowTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    RegisterLedgerTemplates();
    std::vector<testing_support::Line> lines;
    for (int n = 1; n <= 8; ++n) {
      lines.push_back({2026, 12, double(n), n, "现金", "现金", "", n * 100.0, 0, "真"});
      lines.push_back({2026, 12, double(n), n, "银行存款", "银行存款", "", 0, n * 100.0, "真"});
    }
    WriteVouchers(lines);
    WriteBalances({{2025, 12, "现金", "", 0, 0, "真"}}, false);
    WriteBalances({}, true);
    context.books.folder = unit;
    context.books.organizationName = "砚霁公司";
    context.books.operatorName = "zzk";
    context.books.databasePassword = password;
    context.accountTable = {{"现金", "真", "xj", "1"}, {"银行存款", "真", "yhck", "2"}};
  }

  void SetRange(AccountSummaryWindow& w, const char* first, const char* last, const char* number) {
    SummaryBoxes b = w.Boxes();
    b.year = "2026";
    b.month = "12";
    b.first = first;
    b.last = last;
    b.number = number;
    w.SetBoxes(b);
  }
  void SetNumber(AccountSummaryWindow& w, const char* number) {
    SummaryBoxes b = w.Boxes();
    b.number = number;
    w.SetBoxes(b);
  }
  // A click on the command `caption`, the questions it asks answered by
  // `replies` in turn (then 确认); what it asked.
  std::vector<std::string> Asked(AccountSummaryWindow& w, const char* caption, std::vector<int> replies) {
    if (!win::IsWindowVisible(w.Handle())) w.Form().Show();
    win::ModalScript one;
    for (int reply : replies) one.Reply(reply);
    for (int i = 0; i < 4; ++i) one.Reply(0);
    const std::string failed = yj::testing::PressSkinControl(w.Handle(), caption);
    EXPECT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
    std::vector<std::string> asked;
    for (const auto& q : one.Asked()) asked.push_back(q.question.text);
    return asked;
  }
  // The first thing the click asked ("" when nothing).
  std::string Press(AccountSummaryWindow& w, const char* caption, int reply = 0) {
    const std::vector<std::string> asked = Asked(w, caption, {reply});
    return asked.empty() ? std::string() : asked.front();
  }
  // Saves vouchers first..last as 汇 number.
  void SaveSummary(AccountSummaryWindow& w, const char* first, const char* last, const char* number) {
    SetRange(w, first, last, number);
    Press(w, "汇总");
    ASSERT_EQ(Press(w, "保存"), "保存成功") << number;
  }
  // A click on the stored summary `number` in the list, the question about
  // typed work (when asked) answered `drop`; what it asked.
  std::vector<std::string> ChooseStored(AccountSummaryWindow& w, const std::string& number,
                                        int drop = uikit::MsgBoxYes) {
    win::ModalScript one;
    one.Reply(drop);
    forms::ListBox& list = Named<forms::ListBox>(w, "列表框2");
    std::vector<std::string> asked;
    for (int i = 2; i < list.ItemCount(); ++i) {
      if (list.Item(i).rfind("汇" + number + "号", 0) != 0) continue;
      if (!win::IsWindowVisible(w.Handle())) w.Form().Show();
      ClickListItem(list, i);
      for (const auto& q : one.Asked()) asked.push_back(q.question.text);
      return asked;
    }
    ADD_FAILURE() << "no stored summary " << number;
    return asked;
  }
  std::vector<SummaryRow> Stored(double number) {
    accounts::LeftOut leftOut;
    return LoadStoredSummary(zzkPath, password, 2026, 12, number, leftOut).value();
  }
  // The cash box's debit of December 2026 in the general ledger.
  double CashDebit() {
    const LedgerBook book = BuildLedgerBook({Books(), LedgerSource::Summaries, "2026", "12", "12", "现金", "", "真"});
    EXPECT_TRUE(book.leftOut.Empty());
    std::int64_t cents = 0;
    for (const LedgerEntry& e : book.entries) cents += e.debitCents;
    return text::CentsAmount(cents);
  }
  static double Debit(const std::vector<SummaryRow>& rows, const std::string& account) {
    for (const SummaryRow& r : rows)
      if (r.account == account) return r.debit;
    return 0;
  }

  LedgerContext context;
};

// 汇1 holds 1-8 (3600 to the cash box). 1-3 computed and not saved, then 汇1
// shown from the list: 修改 and 保存 under another number refuse, and the
// general ledger keeps 3600. Computed again, 修改 stores what the sheet shows.
TEST_F(SummaryWindowTest, SaveAndModifyWriteOnlyTheComputationTheSheetShows) {
  AccountSummaryWindow w(context);
  SaveSummary(w, "1", "8", "1");
  SetRange(w, "1", "3", "1");
  Press(w, "汇总");
  ASSERT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 600));
  ChooseStored(w, "1");
  ASSERT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 3600));
  EXPECT_EQ(Press(w, "修改"), "尚未汇总本月凭证，请先汇总");
  EXPECT_TRUE(text::MoneyEqual(Debit(Stored(1), "现金"), 3600));
  EXPECT_TRUE(text::MoneyEqual(CashDebit(), 3600));
  // 5-8 computed as 汇5, 汇1 shown, 6 typed, 保存: refused, nothing stored.
  SetRange(w, "5", "8", "5");
  Press(w, "汇总");
  ChooseStored(w, "1");
  SetNumber(w, "6");
  EXPECT_EQ(Press(w, "保存"), "尚未汇总本月凭证，请先汇总");
  EXPECT_TRUE(Stored(6).empty());
  EXPECT_TRUE(Stored(5).empty());
  EXPECT_TRUE(text::MoneyEqual(CashDebit(), 3600));
  // 1-3 computed over the loaded 汇1: 修改 stores the rows shown.
  SetRange(w, "1", "3", "1");
  Press(w, "汇总");
  EXPECT_EQ(Press(w, "修改"), "修改成功");
  const std::vector<SummaryRow> stored = Stored(1);
  ASSERT_EQ(stored.size(), w.ShownRows().size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].account, w.ShownRows()[i].account);
    EXPECT_TRUE(text::MoneyEqual(stored[i].debit, w.ShownRows()[i].debit));
    EXPECT_TRUE(text::MoneyEqual(stored[i].credit, w.ShownRows()[i].credit));
  }
  EXPECT_TRUE(text::MoneyEqual(CashDebit(), 600));
}

// 汇1 (1-3) and 汇2 (4-8). 汇1 shown, 2 typed in the 汇 box (or another month
// chosen): 删除 and 修改 refuse before anything is asked. With the boxes
// naming 汇1, 删除 asks, naming 汇1; 取消 keeps it, 确认 deletes it alone.
TEST_F(SummaryWindowTest, DeleteAndModifyActOnlyOnTheSummaryTheBoxesName) {
  AccountSummaryWindow w(context);
  SaveSummary(w, "1", "3", "1");
  SaveSummary(w, "4", "8", "2");
  ChooseStored(w, "1");
  struct Case {
    const char* number;
    int month;  // chosen in the month list; 0 keeps December
  };
  for (const Case& c : {Case{"2", 0}, Case{"", 0}, Case{"1", 11}}) {
    SetNumber(w, c.number);
    if (c.month != 0) Named<forms::ComboBox>(w, "月份框").SetListIndex(c.month - 1);
    EXPECT_EQ(Asked(w, "删除", {}), std::vector<std::string>{std::string(SummaryKeyMismatchText)}) << c.number;
    EXPECT_EQ(Asked(w, "修改", {}), std::vector<std::string>{std::string(SummaryKeyMismatchText)}) << c.number;
    Named<forms::ComboBox>(w, "月份框").SetListIndex(11);
  }
  EXPECT_FALSE(Stored(1).empty());
  EXPECT_FALSE(Stored(2).empty());
  SetNumber(w, "1");
  EXPECT_EQ(Asked(w, "删除", {uikit::MsgBoxCancel}), std::vector<std::string>{"将要删除汇1号汇总，请确认。"});
  EXPECT_FALSE(Stored(1).empty());
  EXPECT_EQ(Asked(w, "删除", {uikit::MsgBoxOk}), (std::vector<std::string>{"将要删除汇1号汇总，请确认。", "删除成功"}));
  EXPECT_TRUE(Stored(1).empty());
  EXPECT_FALSE(Stored(2).empty());
}

// Signatures or a 汇 number typed over the summary shown: a click on another
// stored summary asks first (否 keeps the summary, its list item and the
// typing; 是 shows the other), and so does the close.
TEST_F(SummaryWindowTest, TypedSignaturesAndNumberAreNotDroppedUnasked) {
  AccountSummaryWindow w(context);
  SaveSummary(w, "1", "3", "1");
  SaveSummary(w, "4", "8", "2");
  ChooseStored(w, "1");
  forms::ListBox& list = Named<forms::ListBox>(w, "列表框2");
  const int first = list.ListIndex();
  const std::vector<SummaryRow> shown = w.ShownRows();
  struct Case {
    const char* box;
  };
  for (const Case& c : {Case{"电子审核框"}, Case{"电子出纳框"}, Case{"汇框"}}) {
    SCOPED_TRACE(c.box);
    ChooseStored(w, "1");
    EXPECT_FALSE(w.HasUnsavedEdits());
    Named<forms::Edit>(w, c.box).SetText("9");
    EXPECT_EQ(ChooseStored(w, "2", uikit::MsgBoxNo), std::vector<std::string>{std::string(uikit::DropEditsQuestion)});
    EXPECT_EQ(Named<forms::Edit>(w, c.box).Text(), "9");
    EXPECT_EQ(list.ListIndex(), first);
    EXPECT_EQ(w.ShownRows().size(), shown.size());
    EXPECT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 600));
    // The close asks too; 否 keeps the window.
    win::ModalScript no;
    no.Reply(uikit::MsgBoxNo);
    w.Form().Close();
    EXPECT_TRUE(win::IsWindowVisible(w.Handle()));
    ASSERT_EQ(no.Asked().size(), 1u);
    EXPECT_EQ(no.Asked().back().question.text, uikit::DropEditsQuestion);
  }
  EXPECT_EQ(ChooseStored(w, "2", uikit::MsgBoxYes), std::vector<std::string>{std::string(uikit::DropEditsQuestion)});
  EXPECT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 3000));
  EXPECT_EQ(Named<forms::Edit>(w, "汇框").Text(), "2");
  EXPECT_FALSE(w.HasUnsavedEdits());
}

}  // namespace
}  // namespace yj::ledgers
