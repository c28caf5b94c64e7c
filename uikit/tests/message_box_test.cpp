// The skinned message box: scripted answers through the modal seam, and the
// real box driven with real mouse and key events inside its own loop.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <functional>

#include <string>
#include <vector>

#include "platform/win/modal_seam.h"
#include "platform/win/system.h"
#include "uikit/draw_text.h"
#include "uikit/skin_button.h"
#include "uikit/skin_message_box.h"
#include "uikit/tests/controls_fixture.h"
#include "uikit/toolkit.h"

namespace yj::uikit {
namespace {

using testing::ControlForm;

// The push button of a box with that result code (its name), or nullptr.
SkinControl* ButtonOf(win::Hwnd box, int code) {
  // Looks up the box's registry record through its handle. A handle that is not registered gives a
  // null record, and the helper then returns nullptr. The box names each push button with its
  // result code in decimal, which is what the loop matches.
  const int windowIndex = FindWindowIndexByHandle(box);
  const WindowRecord* record = Registry().Window(windowIndex);
  if (record == nullptr) return nullptr;
  for (const ControlRecord& c : record->controls) {
    SkinControl* control = ControlOf(&c);
    // Only push buttons are considered. The null check on ControlOf is required before Name() is
    // read.
    if (c.kind == ControlKind::PushButton && control && control->Name() == std::to_string(code)) return control;
  }
  return nullptr;
}

// Clicks a button the way a user would: move, press and release, all at the centre of the button.
// The ASSERT_NE inside this void helper ends only the helper on failure, not the calling test.
void ClickButton(win::Hwnd box, int code) {
  SkinControl* button = ButtonOf(box, code);
  ASSERT_NE(button, nullptr) << code;
  const RectF r = button->Rect();
  // The centre is truncated to whole pixels. For example, left 10 and width 75 gives x = int(47.5)
  // = 47.
  const QPoint p(int(r.left + r.width / 2), int(r.top + r.height / 2));
  QWidget* w = win::WidgetOf(box);
  // The move comes first so that the pointer is already over the button when the press arrives.
  QTest::mouseMove(w, p);
  QTest::mousePress(w, Qt::LeftButton, {}, p);
  QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

void Key(win::Hwnd box, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(win::WidgetOf(box), key, modifiers);
}

// The buttons of a shown box from left to right.
std::vector<std::string> Captions(win::Hwnd box) {
  // Each entry pairs a button's left edge with its caption. Sorting the pairs orders them by left
  // edge, so the result reads left to right.
  std::vector<std::pair<float, std::string>> found;
  const WindowRecord* record = Registry().Window(FindWindowIndexByHandle(box));
  for (const ControlRecord& c : record->controls) {
    if (c.kind != ControlKind::PushButton) continue;
    // The caption comes from the SkinButton text, not from the control's name, which holds the
    // result code.
    found.push_back({c.rect.left, static_cast<SkinButton*>(ControlOf(&c))->Text()});
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

TEST(MessageBox, ScriptedAnswersAndWhatWasAsked) {
  win::ModalScript script;
  // Replies are used one per ShowSkinMessageBox call, in the order given. No real box opens for a
  // scripted reply.
  script.Reply(MsgBoxYes).Reply(MsgBoxOk);
  EXPECT_EQ(ShowSkinMessageBox({}, "确定要删除当前选中记录吗?", 3), MsgBoxYes);
  // The value 49 is 48 plus 1: the low bits pick button set 1 and the bits above them pick icon
  // 48, as the checks on the second question show.
  EXPECT_EQ(ShowSkinMessageBox({}, "保存失败", 49, "系统提示:"), MsgBoxOk);
  ASSERT_EQ(script.Asked().size(), 2u);
  const win::Question& first = script.Asked()[0].question;
  EXPECT_EQ(first.kind, win::QuestionKind::SkinMessageBox);
  // No title was passed, so the box uses its default title.
  EXPECT_EQ(first.title, "提示：");
  EXPECT_EQ(first.buttons, 3);
  EXPECT_EQ(first.icon, 0);
  // closedCode is the answer the box gives when it is closed without a button. For set 3 that
  // answer is Cancel.
  EXPECT_EQ(first.closedCode, MsgBoxCancel);
  const win::Question& second = script.Asked()[1].question;
  EXPECT_EQ(second.buttons, 1);
  EXPECT_EQ(second.icon, 48);  // the bits above the set are the icon
  EXPECT_EQ(second.title, "系统提示:");
}

TEST(MessageBox, ButtonSetsInTheirOrderAndEnterAnswersTheRightmost) {
  struct Case {
    int set;
    std::vector<std::string> captions;
    int enterAnswer;
  };
  // enterAnswer is the code of the rightmost button. For set 2 that is Abort, because 放弃 sits on
  // the right.
  const Case cases[] = {
      {0, {"确认"}, MsgBoxOk},
      {1, {"确认", "取消"}, MsgBoxCancel},
      {2, {"忽略", "重试", "放弃"}, MsgBoxAbort},
      {3, {"是", "否", "取消"}, MsgBoxCancel},
      {4, {"是", "否"}, MsgBoxNo},
      {5, {"重试", "取消"}, MsgBoxCancel},
      {7, {}, MsgBoxCancel},  // no button: Enter does nothing, Esc closes
  };
  for (const Case& c : cases) {
    win::ModalScript script;
    std::vector<std::string> seen;
    // Drive hands the real box to the callback while the box's own loop runs. ShowSkinMessageBox
    // returns only after the callback has closed the box.
    script.Drive([&](win::Hwnd box) {
      seen = Captions(box);
      Key(box, Qt::Key_Return);
      // The pump lets the Return key be handled, so that IsWindow shows whether it closed the box.
      win::PumpMessages();
      // Escape is sent only when Return left the box open. Among these cases that is set 7, which
      // has no buttons.
      if (win::IsWindow(box)) Key(box, Qt::Key_Escape);
      win::PumpMessages();
      EXPECT_FALSE(win::IsWindow(box)) << c.set;
    });
    EXPECT_EQ(ShowSkinMessageBox({}, "文本", c.set), c.enterAnswer) << c.set;
    EXPECT_EQ(seen, c.captions) << c.set;
  }
}

TEST(MessageBox, EveryButtonAnswersItsCodeAndTheOwnerIsDisabledMeanwhile) {
  ControlForm owner;
  const std::pair<int, int> presses[] = {{3, MsgBoxYes}, {3, MsgBoxNo}, {2, MsgBoxIgnore}, {2, MsgBoxRetry},
                                        {1, MsgBoxOk}};
  for (const auto& [set, code] : presses) {
    win::ModalScript script;
    bool ownerEnabled = true;
    // code is copied explicitly because in C++17 a lambda cannot capture a structured binding.
    script.Drive([&, code = code](win::Hwnd box) {
      // This read happens inside the callback, while the box is still open. The check after the
      // call then shows the owner was re-enabled.
      ownerEnabled = win::IsWindowEnabled(owner.hwnd);
      ClickButton(box, code);
    });
    EXPECT_EQ(ShowSkinMessageBox(owner.hwnd, "请选择", set), code);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(win::IsWindowEnabled(owner.hwnd));
  }
}

// Closing without a button is the set's cancelling answer: Esc on
// "是否关闭程序?" is 否, never a "not 否" that its caller takes for 是.
TEST(MessageBox, ClosingWithoutAButtonGivesTheCancellingAnswer) {
  ControlForm owner;
  // Esc, the title-bar close button, Alt+F4.
  const std::vector<std::function<void(win::Hwnd)>> ways = {
      [](win::Hwnd box) { Key(box, Qt::Key_Escape); },
      [](win::Hwnd box) {
        // The first caption button is clicked, which is taken to be the title-bar close button.
        SkinWindow* skin = SkinWindow::FromHandle(box);
        ASSERT_NE(skin, nullptr);
        ASSERT_FALSE(skin->CaptionButtons().empty());
        const RectF r = skin->CaptionButtons().front()->Rect();
        const QPoint p(int(r.left + r.width / 2), int(r.top + r.height / 2));
        QTest::mouseMove(win::WidgetOf(box), p);
        QTest::mouseClick(win::WidgetOf(box), Qt::LeftButton, {}, p);
      },
      [](win::Hwnd box) { Key(box, Qt::Key_F4, Qt::AltModifier); },
  };
  struct Case {
    int set;
    int answer;
  };
  // A closed box answers Abort for set 2 and No for set 4. Every other set answers Cancel.
  const Case cases[] = {{0, MsgBoxCancel}, {1, MsgBoxCancel}, {2, MsgBoxAbort},
                        {3, MsgBoxCancel}, {4, MsgBoxNo},     {5, MsgBoxCancel}};
  for (const Case& c : cases) {
    // Each set is tried with each of the three ways to close, giving 6 × 3 runs, each with a fresh
    // script.
    for (std::size_t i = 0; i < ways.size(); ++i) {
      win::ModalScript script;
      script.Drive(ways[i]);
      EXPECT_EQ(ShowSkinMessageBox(owner.hwnd, "是否关闭程序?", c.set), c.answer) << c.set << " " << i;
      EXPECT_TRUE(win::IsWindowEnabled(owner.hwnd)) << i;
      EXPECT_EQ(script.Unexpected(), 0u);
      // The closedCode recorded in the question must equal the answer actually returned.
      EXPECT_EQ(script.Asked().front().question.closedCode, c.answer);
    }
  }
}

TEST(MessageBox, WhileOpenOnlyTheBoxTakesInputAndAQuitWaitsForIt) {
  ControlForm owner;
  ControlForm other;
  win::ModalScript script;
  script.Drive([&](win::Hwnd box) {
    // The box disables windows other than its owner as well.
    EXPECT_FALSE(win::IsWindowEnabled(other.hwnd));
    // The desktop asks both windows to close, and a quit is posted.
    win::WidgetOf(owner.hwnd)->close();
    win::WidgetOf(other.hwnd)->close();
    win::PostQuitMessage(3);
    // After the pump, neither the close requests nor the quit have destroyed anything while the
    // box is open.
    win::PumpMessages();
    EXPECT_TRUE(win::IsWindow(box));
    EXPECT_TRUE(win::IsWindow(owner.hwnd));
    EXPECT_TRUE(win::IsWindow(other.hwnd));
    // The box still answers its own button normally after the close requests and the quit.
    ClickButton(box, MsgBoxYes);
  });
  // Set 4 is Yes/No. The quit with code 3 is only seen by RunMessageLoop once the box has
  // returned.
  EXPECT_EQ(ShowSkinMessageBox(owner.hwnd, "是否关闭程序?", 4), MsgBoxYes);
  EXPECT_TRUE(win::IsWindowEnabled(owner.hwnd));
  EXPECT_TRUE(win::IsWindowEnabled(other.hwnd));
  // The quit reaches the loop around the box.
  EXPECT_EQ(win::RunMessageLoop(), 3);
}

TEST(MessageBox, ANoticeBlocksNothingAndClosesWithItsButton) {
  ControlForm owner;
  win::ModalScript script;
  win::Hwnd driven;
  // The callback only records the handle and leaves the notice open.
  script.Drive([&](win::Hwnd box) { driven = box; });
  // ShowSkinNotice returns right away with the handle of a notice that stays open.
  const win::Hwnd notice = ShowSkinNotice(owner.hwnd, "自动备份失败：磁盘已满", "系统提示:", IconError);
  ASSERT_TRUE(win::IsWindow(notice));
  EXPECT_EQ(driven, notice);
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, "自动备份失败：磁盘已满");
  // Unlike the modal box, a notice leaves its owner enabled.
  EXPECT_TRUE(win::IsWindowEnabled(owner.hwnd));
  EXPECT_EQ(OpenSkinNotices(), std::vector<win::Hwnd>{notice});
  ClickButton(notice, MsgBoxOk);
  // The pump lets the click close the notice, after which it leaves OpenSkinNotices.
  win::PumpMessages();
  EXPECT_FALSE(win::IsWindow(notice));
  EXPECT_TRUE(OpenSkinNotices().empty());
  EXPECT_TRUE(win::IsWindowEnabled(owner.hwnd));
}

TEST(MessageBox, ABoxOpenedFromInsideAnotherLeavesTheOuterIntact) {
  ControlForm owner;
  win::ModalScript script;
  int inner = -1;
  // Drive callbacks are used in the order boxes open: this one gets the outer box, and the one
  // below gets the inner box.
  script.Drive([&](win::Hwnd outer) {
    // The inner box is owned by the outer box and blocks here until the second callback clicks OK.
    inner = ShowSkinMessageBox(outer, "内层提示", 1);
    EXPECT_TRUE(win::IsWindow(outer));
    EXPECT_TRUE(win::IsWindowEnabled(outer));  // enabled again once the inner box went
    ClickButton(outer, MsgBoxNo);
  });
  script.Drive([](win::Hwnd box) { ClickButton(box, MsgBoxOk); });
  EXPECT_EQ(ShowSkinMessageBox(owner.hwnd, "外层提示", 4), MsgBoxNo);
  EXPECT_EQ(inner, MsgBoxOk);
  EXPECT_TRUE(win::IsWindowEnabled(owner.hwnd));
}

// The box opens where the user looks: centred over its owner wherever the
// owner stands, and never outside the work area.
TEST(MessageBox, TheBoxOpensCentredOverItsOwner) {
  const win::Rect work = win::GetWorkArea();
  ControlForm owner(400, 300);
  struct Case {
    const char* what;
    win::Point at;      // the owner's top-left corner
  };
  // In the second case most of the owner lies past the right edge, so the centred box has to be
  // moved back inside the work area.
  const Case cases[] = {
      {"owner off the centre", {work.left + 20, work.top + 10}},
      {"owner near the right edge", {work.right - 100, work.top + 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::MoveWindow(owner.hwnd, c.at.x, c.at.y, 400, 300);
    win::ShowWindow(owner.hwnd, win::SW_SHOW);
    // Centring uses the rectangle the owner actually got, not the one requested.
    const win::Rect over = win::GetWindowRect(owner.hwnd);
    win::ModalScript script;
    win::Rect shown{};
    script.Drive([&](win::Hwnd box) {
      shown = win::GetWindowRect(box);
      Key(box, Qt::Key_Escape);
    });
    ShowSkinMessageBox(owner.hwnd, "保存完成", 0);
    ASSERT_EQ(shown.Width(), 320);
    // For a 400×300 owner the box starts at over.left + (400−320)/2 = +40 and over.top +
    // (300−150)/2 = +75. KeepInside then shifts it into the work area when needed.
    const win::Rect expected =
        win::KeepInside({over.left + (over.Width() - 320) / 2, over.top + (over.Height() - 150) / 2,
                         over.left + (over.Width() - 320) / 2 + 320, over.top + (over.Height() - 150) / 2 + 150},
                        work);
    EXPECT_EQ(shown.left, expected.left);
    EXPECT_EQ(shown.top, expected.top);
    EXPECT_LE(shown.right, work.right);
  }
}

TEST(MessageBox, ALongLineNeverMakesTheBoxWiderThanTheWorkArea) {
  const win::Rect work = win::GetWorkArea();
  // The loop compares the text's byte count with the work area's pixel width.
  std::string text;
  while (int(text.size()) < work.Width()) text += "这是一段很长的提示文字，";
  win::ModalScript script;
  win::Rect shown{};
  script.Drive([&](win::Hwnd box) {
    shown = win::GetWindowRect(box);
    Key(box, Qt::Key_Escape);
  });
  ShowSkinMessageBox({}, text, 0);
  EXPECT_LE(shown.Width(), work.Width());
  EXPECT_GE(shown.left, work.left);
  // The width is capped, so the extra text has to wrap, and the box grows taller than 150.
  EXPECT_GT(shown.Height(), 150);  // the text wrapped onto more lines

  // A short text keeps the box at 320 x 150.
  script.Drive([&](win::Hwnd box) {
    shown = win::GetWindowRect(box);
    Key(box, Qt::Key_Escape);
  });
  // The same script is reused: a new Drive serves the next box.
  ShowSkinMessageBox({}, "保存完成", 0);
  EXPECT_EQ(shown.Width(), 320);
  EXPECT_EQ(shown.Height(), 150);
}

TEST(MessageBox, AWideOrTallTextSizesTheBoxByTheRules) {
  InitUiToolkit();
  // W = trunc(tw + 60), or trunc(tw + 120) beside an icon; H = trunc(th + 100).
  const std::string wide = "本月凭证尚未全部审核，不能结账，请先审核全部凭证后再结账";
  const std::string tall = "第一行\r\n第二行\r\n第三行\r\n第四行";
  struct Case {
    std::string text;
    int icon;
  };
  const Case cases[] = {{wide, 0}, {wide, IconWarning}, {tall, 0}, {wide + "\r\n" + tall, IconError}};
  for (const Case& c : cases) {
    // The 1×1 bitmap exists only to give MeasureText a Graphics object to measure with.
    draw::Bitmap scratch(1, 1);
    draw::Graphics g(scratch);
    RectF bounds;
    ASSERT_TRUE(MeasureText(g, c.text, DefaultFont(), nullptr, RectF{}, bounds));
    // With an icon the label is 60 pixels narrower, which matches the +120 versus +60 in the rule
    // above.
    const float labelWidth = c.icon != 0 ? 200 : 260;
    // With no icon and a measured width of 400: 400 + 320 − 260 = 460, which equals trunc(400 +
    // 60). With an icon it is 400 + 120 = 520. A width no larger than the label keeps the box at
    // 320.
    const int expectedWidth = bounds.width > labelWidth ? int(std::trunc(bounds.width + 320 - labelWidth)) : 320;
    // A measured height of 72.5 gives trunc(172.5) = 172. A height of 50 or less keeps the box at
    // 150.
    const int expectedHeight = bounds.height > 50 ? int(std::trunc(bounds.height + 100)) : 150;
    int width = 0, height = 0;
    MessageBoxOptions options;
    options.icon = c.icon;
    options.beep = false;
    // The hook receives the size the box chose. The check confirms the window really has that
    // size.
    options.hook = [&](win::Hwnd box, int w, int h) {
      width = w;
      height = h;
      const win::Rect r = win::GetWindowRect(box);
      EXPECT_EQ(r.Width(), w);
      EXPECT_EQ(r.Height(), h);
    };
    win::ModalScript script;
    script.Drive([](win::Hwnd box) { Key(box, Qt::Key_Escape); });
    ShowSkinMessageBox({}, c.text, options);
    EXPECT_EQ(width, expectedWidth) << c.icon << " " << bounds.width;
    EXPECT_EQ(height, expectedHeight) << c.icon << " " << bounds.height;
  }
}

TEST(MessageBox, IconsBeepAndShow) {
  // One box is shown for each icon value.
  for (const int icon : {16, 32, 48, 64, 128}) {
    win::ClearRecordedBeeps();
    win::ModalScript script;
    std::uint32_t centre = 0;
    script.Drive([&](win::Hwnd box) {
      const draw::Bitmap picture = win::RenderWindow(box);
      testing::KeepForLooking(picture, "message-box-icon-" + std::to_string(icon) + ".png");
      centre = picture.Pixel(37, 60);  // inside the badge, beside its glyph
      Key(box, Qt::Key_Return);
    });
    EXPECT_EQ(ShowSkinMessageBox({}, "图标", 0, DefaultMessageBoxTitle, icon), MsgBoxOk);
    // Each box with an icon beeps exactly once, and the beep carries the icon value.
    EXPECT_EQ(win::RecordedBeeps(), std::vector<std::uint32_t>{std::uint32_t(icon)}) << icon;
    // The badge is saturated, unlike the pale box around it.
    const int r = int((centre >> 16) & 0xFF), g = int((centre >> 8) & 0xFF), b = int(centre & 0xFF);
    // The spread between the largest and smallest channel measures saturation. For example, (200,
    // 40, 40) gives 160, while a pale grey gives close to 0.
    EXPECT_GT(std::max({r, g, b}) - std::min({r, g, b}), 60) << icon << " " << std::hex << centre;
  }
  // No icon, no beep; the beep can be switched off.
  win::ClearRecordedBeeps();
  win::ModalScript script;
  script.Drive([](win::Hwnd box) { Key(box, Qt::Key_Return); });
  // There are two queued callbacks, one for each of the two boxes below.
  script.Drive([](win::Hwnd box) { Key(box, Qt::Key_Return); });
  ShowSkinMessageBox({}, "无图标", 0);
  MessageBoxOptions quiet;
  quiet.icon = IconInformation;
  quiet.beep = false;
  // beep = false silences the box even though it has an icon.
  ShowSkinMessageBox({}, "安静", quiet);
  EXPECT_TRUE(win::RecordedBeeps().empty());
}

}  // namespace
}  // namespace yj::uikit
