// Hooks owned by whoever added them: a handle's end removes its own hook and
// no other, whatever the order the owners go in, and a call tells only the
// hooks still held.
#include "platform/text/hook_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace yj {
namespace {

// The pattern of a window opened again: the second is made (and adds its
// hook) before the first is destroyed. The first's end leaves the second's
// hook in place, in either order of the ends.
TEST(HookListTest, AnOwnersEndRemovesOnlyItsOwnHook) {
  for (const bool firstEndsFirst : {true, false}) {
    HookList<void(const std::string&)> renamed;
    std::vector<std::string> told;
    std::optional<HookHandle> first = renamed.Add([&](const std::string& name) { told.push_back("1:" + name); });
    std::optional<HookHandle> second = renamed.Add([&](const std::string& name) { told.push_back("2:" + name); });
    renamed.Notify("a");
    (firstEndsFirst ? first : second).reset();
    renamed.Notify("b");
    (firstEndsFirst ? second : first).reset();
    renamed.Notify("c");
    const std::vector<std::string> expected =
        firstEndsFirst ? std::vector<std::string>{"1:a", "2:a", "2:b"} : std::vector<std::string>{"1:a", "2:a", "1:b"};
    EXPECT_EQ(told, expected) << firstEndsFirst;
    EXPECT_TRUE(renamed.Empty());
  }
}

// A hook that ends another during a call (closes that one's window) keeps it
// from being called; a hook added during a call waits for the next.
TEST(HookListTest, ACallTellsOnlyTheHooksStillHeld) {
  HookList<void()> changed;
  std::vector<std::string> told;
  HookHandle second;
  HookHandle added;
  HookHandle first = changed.Add([&] {
    told.push_back("first");
    second.Reset();
    if (!added.Holds()) added = changed.Add([&] { told.push_back("added"); });
  });
  second = changed.Add([&] { told.push_back("second"); });
  changed.Notify();
  EXPECT_EQ(told, (std::vector<std::string>{"first"}));
  changed.Notify();
  EXPECT_EQ(told, (std::vector<std::string>{"first", "first", "added"}));
  EXPECT_EQ(changed.Size(), 2u);
}

// A hook may end the list itself (its window owns it): the hooks after it are
// still told, and the handles that outlive the list end doing nothing.
TEST(HookListTest, AHandleMayOutliveItsListAndAHookMayEndIt) {
  auto list = std::make_unique<HookList<void()>>();
  int told = 0;
  HookHandle first = list->Add([&] { list.reset(); });
  HookHandle second = list->Add([&] { ++told; });
  list->Notify();
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(told, 1);
  first.Reset();
  second.Reset();
  EXPECT_FALSE(second.Holds());
}

// A copy starts empty and an assignment keeps the hooks of the list assigned
// to; a move takes the hooks along, and a moved handle owns the hook.
TEST(HookListTest, HooksBelongToTheListTheyWereAddedTo) {
  HookList<void()> original;
  int told = 0;
  HookHandle handle = original.Add([&] { ++told; });
  HookList<void()> copy(original);
  copy.Notify();
  EXPECT_EQ(told, 0);
  HookList<void()> assigned;
  HookHandle own = assigned.Add([&] { told += 10; });
  assigned = original;
  assigned.Notify();
  EXPECT_EQ(told, 10);
  HookList<void()> moved(std::move(original));
  moved.Notify();
  EXPECT_EQ(told, 11);
  HookHandle taken = std::move(handle);
  EXPECT_FALSE(handle.Holds());
  handle.Reset();
  moved.Notify();
  EXPECT_EQ(told, 12);
  taken = HookHandle();
  moved.Notify();
  EXPECT_EQ(told, 12);
}

TEST(HookListTest, AnyAnswersStopsAtTheFirstTrue) {
  HookList<bool(int)> holds;
  std::vector<int> asked;
  HookHandle a = holds.Add([&](int n) {
    asked.push_back(1);
    return n > 5;
  });
  HookHandle b = holds.Add([&](int) {
    asked.push_back(2);
    return true;
  });
  HookHandle c = holds.Add([&](int) {
    asked.push_back(3);
    return true;
  });
  EXPECT_TRUE(holds.AnyAnswers(1));
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  b.Reset();
  c.Reset();
  EXPECT_FALSE(holds.AnyAnswers(1));
  EXPECT_FALSE(HookList<bool(int)>().AnyAnswers(1));
}

}  // namespace
}  // namespace yj
