// The carry-forward window on the sample unit: it asks, refuses a bad
// period, and its run gives the next year's opening rows.
#include <gtest/gtest.h>

#include "accounts/opening_balances.h"
#include "accounts/tests/chart_fixture.h"
#include "accounts/windows/year_end_window.h"
#include "samplebooks/sample_books.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/text/number_rules.h"
#include "platform/win/modal_seam.h"
#include "uikit/skin_message_box.h"

namespace yj::accounts {
namespace {

// Builds on testing::ChartTest, whose m_context and Snapshot the test relies on.
class YearEndWindowTest : public testing::ChartTest {
 protected:
  // Queues one reply per question, in order, before pressing 按钮2, so the boxes that press opens
  // take these replies; returns each question's text in the order asked.
  std::vector<std::string> Press(YearEndCarryForwardWindow& w, std::vector<int> replies) {
    win::ModalScript script;
    for (int reply : replies) script.Reply(reply);
    w.Form().Get<forms::Button>("按钮2")->Press();
    std::vector<std::string> asked;
    for (const auto& q : script.Asked()) asked.push_back(q.question.text);
    return asked;
  }
};

TEST_F(YearEndWindowTest, AsksFirstRefusesABadPeriodAndFeedsTheNextYearsOpeningRows) {
  YearEndCarryForwardWindow w(m_context);
  EXPECT_EQ(w.Form().Caption(), "年末余额结转");
  const int year = static_cast<int>(maintenance::SampleYear);
  const auto before = Snapshot();
  // A year that is not digits gets the refusal as the only question, so nothing is asked about
  // carrying forward.
  w.Get<forms::Edit>("编辑框1")->SetText("二零");
  EXPECT_EQ(Press(w, {uikit::MsgBoxOk}), std::vector<std::string>{"请填写正确的结转年度和月份"});
  w.Get<forms::Edit>("编辑框1")->SetText(std::to_string(year));
  w.Get<forms::Edit>("编辑框2")->SetText("12");
  // Cancelling the confirmation must leave the books untouched, which the equal Snapshot proves.
  EXPECT_EQ(Press(w, {uikit::MsgBoxCancel}), std::vector<std::string>{"确定要进行年末余额结转吗？"});
  EXPECT_EQ(Snapshot(), before);

  // Two OKs: the first confirms, the second dismisses the completion notice.
  EXPECT_EQ(Press(w, {uikit::MsgBoxOk, uikit::MsgBoxOk}),
            (std::vector<std::string>{"确定要进行年末余额结转吗？", "结转完成"}));
  // Reads back the carried-forward sheet for December of the sample year, which the run just
  // wrote.
  const FirstLevelSheet sheet = LoadFirstLevelSheet(m_context, BalanceSource::CarriedForward, {year, 12});
  ASSERT_FALSE(sheet.assets.empty());
  EXPECT_EQ(sheet.assets[0].account, "现金");
  // The worked figure is 8000 + 5000 - 1200 - 1800 = 10000.
  ASSERT_TRUE(sheet.assets[0].stored);
  // Opening 8000, drawn 5000, paid 1200 and 1800 in the sample month.
  EXPECT_TRUE(text::MoneyEqual(sheet.assets[0].balance, 8000 + 5000 - 1200 - 1800));
}

}  // namespace
}  // namespace yj::accounts
