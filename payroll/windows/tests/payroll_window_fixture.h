// The payroll fixture's folder with the set 管理人员 saved, for the tests that
// drive 工资管理 and the windows it opens: the window opened as the program
// opens it, and closed with every message handled after each test, so no
// window of one test outlives it into the next.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payroll/tests/payroll_fixture.h"
#include "payroll/wage_sets.h"
#include "payroll/windows/payroll_window.h"
#include "platform/forms/form.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"

namespace yj::payroll {

class PayrollWindowFixture : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);  // 管理人员 posts to 管理费用 / 工资
    const text::DateParts today = text::DateFromSerial(text::Today());
    m_year = text::IntToText(today.year);
    m_month = today.month;
  }
  void TearDown() override {
    ClosePayrollWindow();
    win::PumpMessages();
  }
  // 工资管理 opened on the folder; `shown` on the screen as well, for the
  // tests that press and type into it as a person does.
  PayrollWindow& Open(bool shown = true) {
    OpenPayrollWindow(m_context);
    PayrollWindow* w = OpenedPayrollWindow();
    EXPECT_NE(w, nullptr);
    if (shown) w->Form().Show();
    return *w;
  }
  std::string MonthText() const { return text::IntToText(m_month); }
  // This month of `set`, stored: 张伟 and 李娜 with their three items.
  void AddThisMonth(const char* set) {
    AddWageTable({set, m_year, MonthText(), "100!20!5!115&200!0!7!193&300!20!12!308",
                  "张伟!李娜&基本工资!奖金!个人所得税", "2", "320", "12"});
  }
  // The values of `field` in the live records of the table at `path`, as
  // the store reads them.
  std::vector<std::string> Column(const std::string& path, const std::string& field) const {
    std::vector<std::string> values;
    store::Table t;
    EXPECT_TRUE(t.Open(path, Password()));
    EXPECT_TRUE(t.ScanLive([&](const store::RecordView& r) {
      values.push_back(r.Text(field));
      return true;
    }));
    EXPECT_TRUE(t.Close());
    return values;
  }
  // The questions `script` was asked, in order.
  static std::vector<std::string> AskedIn(const win::ModalScript& script) {
    std::vector<std::string> texts;
    for (const auto& q : script.Asked()) texts.push_back(q.question.text);
    return texts;
  }
  std::string m_year;
  int m_month = 1;
};

}  // namespace yj::payroll
