// The account summary window over a unit with vouchers in two months, and
// the steps a person takes there: typing the boxes, a click on a command
// (its questions answered), a click on a stored summary in the list.
#pragma once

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
#include "testing/granted_session.h"
#include "testing/named_control.h"
#include "testing/skin_controls.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::ledgers::testing_support {

using yj::testing::Named;

// A person's click on item `index` of the list.
inline void ClickListItem(forms::ListBox& list, int index) {
  auto* widget = qobject_cast<QListWidget*>(win::WidgetOf(list.Handle()));
  ASSERT_NE(widget, nullptr);
  ASSERT_LT(index, widget->count());
  widget->scrollToItem(widget->item(index));
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(widget->item(index)).center());
}

// Vouchers 1..8 of December 2026, voucher n moving n x 100 from the bank to
// the cash box, and 1..3 of November moving n x 10.
class SummaryWindowTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    RegisterLedgerTemplates();
    std::vector<testing_support::Line> lines;
    for (int n = 1; n <= 8; ++n) {
      lines.push_back({2026, 12, double(n), n, "现金", "现金", "", n * 100.0, 0, "真"});
      lines.push_back({2026, 12, double(n), n, "银行存款", "银行存款", "", 0, n * 100.0, "真"});
    }
    for (int n = 1; n <= 3; ++n) {
      lines.push_back({2026, 11, double(n), n, "现金", "现金", "", n * 10.0, 0, "真"});
      lines.push_back({2026, 11, double(n), n, "银行存款", "银行存款", "", 0, n * 10.0, "真"});
    }
    WriteVouchers(lines);
    WriteBalances({{2025, 12, "现金", "", 0, 0, "真"}}, false);
    WriteBalances({}, true);
    context.books.folder = unit;
    context.books.organizationName = "砚霁公司";
    context.books.operatorName = "zzk";
    context.books.databasePassword = password;
    context.session = yj::testing::GrantedSession(password);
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

}  // namespace yj::ledgers::testing_support
