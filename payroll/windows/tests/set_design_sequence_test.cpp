// The set design window (帐套设计) driven through random sequences of what
// an operator does there (a click on a set, items added and removed, the
// accounts typed, 新建帐套, 保存帐套, 删除帐套 answered either way, the
// close answered 否, and a close by each route that takes the window,
// owned by 工资管理 as 帐套管理 opens it: its own close, 工资管理's, and
// the login's windows closed (the program's close and 锁定), answered 是 or
// 否), checked after every step against a small model:
//  - gzzt.edb changes only as the action may change it: 保存帐套 stores the
//    set the window shows (in place of its stored self, or as a new one),
//    删除帐套 removes that set; nothing else ever changes;
//  - a set shown after a click is the set as stored;
//  - a set changed and not saved is dropped only after the question, and
//    否 keeps it, with its item of the set list chosen (and 工资管理 open),
//    whichever route closes the window.
// Fixed seeds run in every build; YANJI_SEQUENCE_STEPS sets a longer run
// and YANJI_SEQUENCE_SEED one seed. A failure names its seed and step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "payroll/tests/payroll_fixture.h"
#include "payroll/wage_sets.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payroll_windows.h"
#include "payroll/windows/set_design_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "shell/windows/launchers.h"
#include "testing/action_sequence.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::payroll {
namespace {

std::string Describe(const std::vector<WageAccountSet>& sets) {
  std::string out;
  for (const WageAccountSet& s : sets) {
    out += s.name + "[";
    for (const auto& e : s.earnings) out += e + ",";
    out += "|";
    for (const auto& d : s.deductions) out += d + ",";
    out += "|" + s.account + "|" + s.detail + "] ";
  }
  return out;
}

// The set as the store keeps it: the boxes as shown, an empty account box
// taking the default pair.
WageAccountSet AsStored(WageAccountSet s) {
  const std::string account = StoredWageAccount(s), detail = StoredWageDetail(s);
  s.account = account;
  s.detail = detail;
  return s;
}

// The sets after `set` was saved: in place of its stored namesake, or added.
std::vector<WageAccountSet> WithSaved(std::vector<WageAccountSet> sets, const WageAccountSet& set) {
  for (WageAccountSet& s : sets)
    if (s.name == set.name) {
      s = AsStored(set);
      return sets;
    }
  sets.push_back(AsStored(set));
  return sets;
}

// The sets after the set named `name` was deleted.
std::vector<WageAccountSet> WithoutSet(const std::vector<WageAccountSet>& sets, const std::string& name) {
  std::vector<WageAccountSet> kept;
  for (const WageAccountSet& s : sets)
    if (s.name != name) kept.push_back(s);
  return kept;
}

// Two sets are the same design when all but their names agree.
bool SameDesign(const WageAccountSet& a, const WageAccountSet& b) {
  return a.employees == b.employees && a.numbers == b.numbers && a.earnings == b.earnings &&
         a.deductions == b.deductions && a.account == b.account && a.detail == b.detail;
}

class SetDesignSequenceTest : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    ASSERT_TRUE(SaveWageSet(m_context, Set()).ok);
    ASSERT_TRUE(SaveWageSet(m_context, Set("销售人员")).ok);
  }
  void TearDown() override {
    ClosePayrollWindow();
    win::PumpMessages();
  }
  std::vector<WageAccountSet> Stored() {
    std::vector<WageAccountSet> sets;
    const WageSetList read = ReadWageSets(m_context);
    EXPECT_TRUE(read.ok());
    if (read.ok())
      for (const StoredWageSet& s : read->sets) sets.push_back(s.set);
    return sets;
  }
  void RunSeed(unsigned seed, int steps);
  // 帐套设计 as 帐套管理 opens it, owned by 工资管理 (opened first when
  // closed), in place of `window`; answers 工资管理.
  PayrollWindow* OpenOwnedDesign(std::unique_ptr<SetDesignWindow>& window) {
    window.reset();
    if (OpenedPayrollWindow() == nullptr) OpenPayrollWindow(m_context);
    PayrollWindow* payroll = OpenedPayrollWindow();
    window = std::make_unique<SetDesignWindow>(*payroll);
    window->Form().Show(payroll->Handle());
    return payroll;
  }
};

// A close of `design` by a route that takes it: its own close (0),
// 工资管理's (1) or the login's windows closed (2: the program's close and
// 锁定), the drop question answered 是 (`drop`) or 否. A set changed and not
// saved goes only on 是; 否 keeps the window, the set list's item, what it
// shows and 工资管理. Answers what it did.
std::string CloseByARoute(SetDesignWindow& design, win::Hwnd payroll, int route, bool dirty, bool drop,
                          win::ModalScript& script) {
  static const char* const routes[] = {"its close", "工资管理's close", "the login's windows closed"};
  const std::string what = std::string(routes[route]) + (dirty ? (drop ? " 是" : " 否") : "");
  if (dirty) script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
  const int listed = design.Form().Get<forms::ListBox>("结构列表")->ListIndex();
  const std::string shown = Describe({design.Current()});
  if (route == 0) design.Form().Close();
  if (route == 1) win::SendMessage(payroll, win::WM_CLOSE, 0, 0);
  if (route == 2) (void)shell::CloseLoginWindows();
  const bool kept = dirty && !drop;
  EXPECT_EQ(design.IsOpen(), kept) << yj::testing::ShowGbk(what);
  if (!kept) return what;
  EXPECT_TRUE(win::IsWindow(payroll)) << yj::testing::ShowGbk(what) << ": 否 keeps 工资管理 open";
  EXPECT_EQ(design.Form().Get<forms::ListBox>("结构列表")->ListIndex(), listed) << yj::testing::ShowGbk(what);
  EXPECT_EQ(Describe({design.Current()}), shown) << yj::testing::ShowGbk(what);
  return what;
}

void SetDesignSequenceTest::RunSeed(unsigned seed, int steps) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::vector<std::string> items = {"基本工资", "奖金", "补贴", "个人所得税", "扣款"};
  const std::vector<std::string> accounts = {"管理费用", "应付工资", "销售费用", ""};
  const std::vector<std::string> names = {"车间", "销售人员", "管理人员", "后勤"};

  shell::BeginLoginWindows();  // the windows opened since are the login's, as a launcher's are
  std::unique_ptr<SetDesignWindow> window;
  PayrollWindow* payroll = nullptr;
  WageAccountSet shown;  // what the window last showed or stored
  for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
    if (!window || !window->IsOpen()) {
      payroll = OpenOwnedDesign(window);
      shown = window->Current();
    }
    SetDesignWindow& design = *window;
    forms::Form& f = design.Form();
    forms::ListBox& sets = *f.Get<forms::ListBox>("结构列表");
    SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
    const std::vector<WageAccountSet> before = Stored();
    const WageAccountSet now = design.Current();
    const bool dirty = sets.ListIndex() >= 0 && !SameDesign(now, shown);
    const int listed = sets.ListIndex();
    int action = pick(dirty ? 10 : 9);
    if (!dirty && action == 8) action = 9;  // the close answered 否 only over a change
    std::string what;
    bool maySave = false, mayDelete = false;
    int dropQuestions = 0;
    {
      win::ModalScript script;
      switch (action) {
        case 0: {  // a click on a set
          if (sets.ItemCount() == 0) break;
          const int target = pick(sets.ItemCount());
          if (target == listed) break;
          const bool drop = pick(2) == 0;
          what = "click set " + sets.Item(target) + (dirty ? (drop ? " 是" : " 否") : "");
          if (dirty) {
            dropQuestions = 1;
            script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
          }
          sets.SetListIndex(target);
          if (!dirty || drop) {
            EXPECT_EQ(sets.ListIndex(), target) << yj::testing::ShowGbk(what);
            shown = design.Current();
            // A stored set shows as it is stored.
            for (const WageAccountSet& s : before) {
              if (s.name != shown.name) continue;
              EXPECT_EQ(Describe({shown}), Describe({s})) << yj::testing::ShowGbk(what);
            }
          } else {
            EXPECT_EQ(sets.ListIndex(), listed) << yj::testing::ShowGbk(what) << ": 否 keeps the set chosen";
            EXPECT_EQ(Describe({design.Current()}), Describe({now})) << yj::testing::ShowGbk(what);
          }
          break;
        }
        case 1:
        case 2: {  // an item typed and added
          const bool earning = pick(2) == 0;
          const std::string item = items[std::size_t(pick(int(items.size())))];
          what = std::string("add ") + (earning ? "发 " : "扣 ") + item;
          script.Reply(uikit::MsgBoxOk);  // a refusal, when the set has no name chosen
          design.EntryBox(earning).SetText(item);
          f.Get<forms::Button>(earning ? "添加发" : "添加扣")->OnClick();
          break;
        }
        case 3: {  // an item removed
          const bool earning = pick(2) == 0;
          forms::ListBox& list = *f.Get<forms::ListBox>(earning ? "应发列表" : "应扣列表");
          if (list.ItemCount() == 0) break;
          list.SetListIndex(pick(list.ItemCount()));
          what = std::string("remove ") + (earning ? "发" : "扣");
          f.Get<forms::Button>(earning ? "删除发" : "删除扣")->OnClick();
          break;
        }
        case 4: {  // an account typed
          const bool general = pick(2) == 0;
          const std::string account = accounts[std::size_t(pick(int(accounts.size())))];
          what = std::string(general ? "一级科目 " : "明细科目 ") + account;
          f.Get<forms::ComboBox>(general ? "组合框1" : "组合框2")->SetText(account);
          break;
        }
        case 5: {  // 新建帐套
          const std::string name = names[std::size_t(pick(int(names.size())))];
          bool listedName = false;
          for (int i = 0; i < sets.ItemCount(); ++i) listedName = listedName || sets.Item(i) == name;
          const bool drop = pick(2) == 0;
          what = "新建帐套 " + name + (dirty && !listedName ? (drop ? " 是" : " 否") : "");
          if (listedName) {
            script.Reply(uikit::MsgBoxOk);  // the name is refused before anything
          } else if (dirty) {
            dropQuestions = 1;
            script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
          }
          const int count = sets.ItemCount();
          const bool made = design.NewSet(name);
          EXPECT_EQ(made, !listedName && (!dirty || drop)) << yj::testing::ShowGbk(what);
          EXPECT_EQ(sets.ItemCount(), count + (made ? 1 : 0)) << yj::testing::ShowGbk(what);
          if (made) shown = design.Current();
          break;
        }
        case 6:  // 保存帐套
          what = "保存帐套";
          maySave = listed >= 0;
          script.Reply(uikit::MsgBoxOk);
          f.Get<forms::Button>("按钮5")->OnClick();
          break;
        case 7: {  // 删除帐套
          const bool confirm = pick(2) == 0;
          what = std::string("删除帐套 ") + (confirm ? "确认" : "取消");
          mayDelete = listed >= 0 && confirm;
          script.Reply(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel);
          script.Reply(pick(2) == 0 ? uikit::MsgBoxOk : uikit::MsgBoxCancel);  // the wage records too?
          script.Reply(uikit::MsgBoxOk);                                       // what the deletion says
          f.Get<forms::Button>("按钮6")->OnClick();
          break;
        }
        case 8:  // the close, answered 否
          what = "close 否";
          dropQuestions = 1;
          script.Reply(uikit::MsgBoxNo);
          f.Close();
          EXPECT_TRUE(design.IsOpen()) << yj::testing::ShowGbk(what);
          break;
        case 9:  // a close by a route that takes the window, answered 是 or 否
          what = CloseByARoute(design, payroll->Handle(), pick(3), dirty, pick(2) == 0, script);
          dropQuestions = dirty ? 1 : 0;
          break;
      }
      int asked = 0;
      for (const auto& q : script.Asked()) asked += q.question.text == uikit::DropEditsQuestion ? 1 : 0;
      EXPECT_EQ(asked, dropQuestions) << yj::testing::ShowGbk(what) << (dirty ? " with changes" : " with none");
    }

    // gzzt.edb changed only as the action may change it.
    const std::vector<WageAccountSet> after = Stored();
    const bool saved = maySave && after != before && after == WithSaved(before, now);
    const bool allowed = after == before || saved || (mayDelete && after == WithoutSet(before, now.name));
    if (saved) {
      shown = design.Current();
      EXPECT_EQ(Describe({shown}), Describe({AsStored(now)})) << "the window shows the set as stored";
    }
    if (mayDelete) shown = design.Current();
    EXPECT_TRUE(allowed) << yj::testing::ShowGbk(what + " showing " + Describe({now}) +
                                                 "\n before: " + Describe(before) + "\n after:  " + Describe(after));
  }
}

TEST_F(SetDesignSequenceTest, RandomActionsStoreOnlyTheSetShownAndAskBeforeDroppingChanges) {
  for (const yj::testing::SequenceRun& run : yj::testing::SequenceRuns({1, 2, 3}, 150)) {
    RunSeed(run.seed, run.steps);
    ClosePayrollWindow();
    win::PumpMessages();
    if (HasFailure()) {
      ADD_FAILURE() << "replay: YANJI_SEQUENCE_SEED=" << run.seed << " YANJI_SEQUENCE_STEPS=" << run.steps;
      break;
    }
  }
}

}  // namespace
}  // namespace yj::payroll
