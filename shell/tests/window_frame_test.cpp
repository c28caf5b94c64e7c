// The module windows' frame, the current-window and single-window helpers.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"
#include "testing/temp_program_folder.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {
namespace {

// The script stands in for the skinned message boxes and records each question asked. Two replies
// are queued because only two of the three Say calls should reach a box: the failure and the plain
// text. The failure's box must be owned by the frame's own window.
TEST(WindowFrameTest, SaysAnOutcomeWithItsIconAndNothingWithoutText) {
  testing::TempProgramFolder program;
  WindowFrame frame("测试窗", "测试窗", 400, 300);
  frame.ApplySkin(FrameLook{});
  win::ModalScript script;
  script.Reply(0).Reply(0);
  frame.Say(Outcome::Failure("无法打开凭证表", ErrorIcon));
  frame.Say(Outcome::Success());  // nothing to say: no box
  frame.Say("保存成功", InformationIcon);
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[0].question.text, "无法打开凭证表");
  EXPECT_EQ(script.Asked()[0].question.icon, uikit::IconError);
  EXPECT_EQ(script.Asked()[0].question.owner, frame.Handle());
  EXPECT_EQ(script.Asked()[1].question.text, "保存成功");
  EXPECT_EQ(script.Asked()[1].question.icon, uikit::IconInformation);
}

// Six pictures, 1.jpg to 6.jpg, are written under skin\bk in the temporary program folder.
// ChangeSkin shows one of them through OnSkinChanged and keeps its path in vedi.ini, under section
// 皮肤 and the look's pictureKey. FramePicture must then give the same bytes for that look and size.
TEST(WindowFrameTest, TheSkinButtonShowsAPictureAndKeepsItUnderTheLooksKey) {
  testing::TempProgramFolder program;
  ASSERT_TRUE(fs::CreateFolder(program / "skin\\bk"));
  for (int n = 1; n <= 6; ++n)
    ASSERT_TRUE(fs::WriteFile(program / ("skin\\bk\\" + std::to_string(n) + ".jpg"), "picture " + std::to_string(n)));
  FrameLook look;
  look.pictureKey = "总分类账";
  WindowFrame frame("总分类账", "总分类账", 400, 300);
  std::string shown;
  frame.OnSkinChanged = [&](const std::string& bytes) { shown = bytes; };
  frame.ApplySkin(look);
  frame.ChangeSkin();
  const std::string kept = ini::ReadIniString(program / "vedi.ini", "皮肤", "总分类账", "");
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(fs::ReadFile(kept).value_or("?"), shown);
  EXPECT_EQ(shown.rfind("picture ", 0), 0u);
  // Another window's key is left alone.
  EXPECT_EQ(ini::ReadIniString(program / "vedi.ini", "皮肤", "子窗", "none"), "none");
  EXPECT_EQ(FramePicture(look, 400, 300), shown);
}

TEST(WindowFrameTest, TheFrameDestroysItsWindow) {
  // The handle is kept outside the block so the window can still be checked once the frame's
  // destructor has run.
  win::Hwnd handle;
  {
    WindowFrame frame("测试窗", "测试窗", 200, 100);
    handle = frame.Handle();
    EXPECT_TRUE(win::IsWindow(handle));
  }
  EXPECT_FALSE(win::IsWindow(handle));
}

// Probe is the smallest window deriving from CurrentWindow. Its number tells instances apart, and
// its frame supplies the Handle and IsOpen it exposes.
struct Probe : CurrentWindow<Probe> {
  explicit Probe(int n) : number(n), frame("探针", "探针", 100, 80) {}
  win::Hwnd Handle() const { return frame.Handle(); }
  bool IsOpen() const { return frame.IsOpen(); }
  int number;
  WindowFrame frame;
};

// Current() follows the newest live Probe. When the newest goes, the one before it is current
// again. When an older one goes, the newest stays current. With none left, Current() is nullptr.
TEST(CurrentWindowTest, TheNewestLiveWindowIsCurrentWhicheverGoesFirst) {
  EXPECT_EQ(Probe::Current(), nullptr);
  auto first = std::make_unique<Probe>(1);
  auto second = std::make_unique<Probe>(2);
  EXPECT_EQ(Probe::Current(), second.get());
  second.reset();
  EXPECT_EQ(Probe::Current(), first.get());
  second = std::make_unique<Probe>(2);
  first.reset();  // an older window going leaves the newest current
  EXPECT_EQ(Probe::Current(), second.get());
  second.reset();
  EXPECT_EQ(Probe::Current(), nullptr);
}

// The lambda counts its calls in made, so the test can tell a reused window (made stays 1) from a
// new one (made 2, number 2). Closing the form alone is enough to make Current() null before Open
// makes the window again.
TEST(SingleWindowTest, ASecondOpenRaisesTheOpenWindowAndAClosedOneIsMadeAgain) {
  SingleWindow<Probe> slot;
  int made = 0;
  auto make = [&] { return std::make_unique<Probe>(++made); };
  EXPECT_EQ(slot.Current(), nullptr);
  Probe& first = slot.Open(make);
  first.frame.Form().Show();
  EXPECT_EQ(&slot.Open(make), &first);
  EXPECT_EQ(made, 1);
  // A minimised window comes back to be seen.
  win::ShowWindow(first.frame.Handle(), win::SW_MINIMIZE);
  ASSERT_TRUE(win::IsIconic(first.frame.Handle()));
  EXPECT_EQ(&slot.Open(make), &first);
  EXPECT_FALSE(win::IsIconic(first.frame.Handle()));
  first.frame.Form().Close();
  EXPECT_EQ(slot.Current(), nullptr);
  Probe& again = slot.Open(make);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(again.number, 2);
  slot.Close();
  EXPECT_EQ(slot.Current(), nullptr);
}

}  // namespace
}  // namespace yj::shell
