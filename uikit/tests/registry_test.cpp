// The window registry: windows and controls by index and id, removal with
// index repair and renumbering, message delivery, and control timers that
// stay with their control.
#include <gtest/gtest.h>

#include "platform/win/surface.h"
#include "platform/win/timers.h"
#include "uikit/tests/test_windows.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {
namespace {

using testing::TestControl;
using testing::TestWindow;

TEST(RegistryTest, WindowsByIndexAndHandle) {
  const int before = Registry().Count();
  TestWindow a(100, 80, false);
  TestWindow b(100, 80, true);
  EXPECT_EQ(a.Index(), before + 1);
  EXPECT_EQ(b.Index(), before + 2);
  EXPECT_EQ(FindWindowIndexByHandle(b.hwnd), b.Index());
  EXPECT_EQ(FindWindowIndexByHandle(win::Hwnd{999999}), 0);
  EXPECT_EQ(b.Record()->Width(), 100);
  EXPECT_EQ(b.Record()->Height(), 80);
  EXPECT_EQ(b.Record()->composeBuffer.Width(), 100);
  EXPECT_FALSE(b.Record()->layerBuffer.IsNull());
  EXPECT_TRUE(a.Record()->layerBuffer.IsNull());

  EXPECT_TRUE(SetWindowStateValue(a.Index(), WindowValue::CornerRadius, 1));
  EXPECT_EQ(a.state.cornerRadius, 1);
  EXPECT_EQ(GetWindowStateValue(a.Index(), WindowValue::CornerRadius), 1);
  EXPECT_TRUE(SetWindowStateValue(a.Index(), WindowValue::ThemeColor, 0xFF8800));
  EXPECT_EQ(a.state.themeColor, 0xFF8800u);
  for (int bad : {0, -1, Registry().Count() + 1}) {
    EXPECT_EQ(GetWindowStateValue(bad, WindowValue::FocusIndex), 0);
    EXPECT_FALSE(SetWindowStateValue(bad, WindowValue::FocusIndex, 1));
    EXPECT_FALSE(IsValidWindowIndex(bad));
    EXPECT_EQ(FindControlIndexById(bad, 1), 0);
    EXPECT_EQ(GetControlStateValue(bad, 1, ControlValue::Id), 0);
    EXPECT_FALSE(SetControlStateValue(bad, 1, ControlValue::Disabled, 1));
    EXPECT_FALSE(RemoveControl(bad, 1));
  }
}

TEST(RegistryTest, ControlIdsAreTheSmallestFreeNumber) {
  TestWindow w(200, 100, false);
  TestControl c1, c2, c3, c4;
  EXPECT_EQ(AddControl(w.Index(), &c1, RectF{10, 10, 20, 20}, ControlKind::Label, true, false), 1);
  EXPECT_EQ(AddControl(w.Index(), &c2, RectF{40, 10, 20, 20}, ControlKind::PushButton, true, true), 2);
  EXPECT_EQ(AddControl(w.Index(), &c3, RectF{70, 10, 20, 20}, ControlKind::Picture, true, false), 3);
  EXPECT_EQ(AddControl(w.Index(), &c1, RectF{}, ControlKind::Label, true, false), 0);  // registered already
  EXPECT_EQ(c2.State().windowIndex, w.Index());
  EXPECT_EQ(c2.State().id, 2);
  EXPECT_EQ(c2.State().cursor, win::IDC_ARROW);
  EXPECT_EQ(GetControlStateValue(w.Index(), 2, ControlValue::RedrawEnabled), 1);
  EXPECT_TRUE(SetControlStateValue(w.Index(), 2, ControlValue::Disabled, 1));
  EXPECT_EQ(c2.State().disabled, 1);
  EXPECT_FALSE(IsValidWindowIndex(w.Index(), 4, true));
  EXPECT_TRUE(IsValidWindowIndex(w.Index(), 4, false));

  EXPECT_TRUE(RemoveControl(w.Index(), 2));
  EXPECT_EQ(c2.Count(win::WM_DESTROY), 1);
  EXPECT_EQ(c2.State().id, 0);
  EXPECT_EQ(c2.State().windowIndex, 0);
  EXPECT_EQ(FindControlIndexById(w.Index(), 3), 2);  // moved down one place
  EXPECT_EQ(FindControlIndexById(w.Index(), 2), 0);
  EXPECT_FALSE(RemoveControl(w.Index(), 2));
  EXPECT_EQ(AddControl(w.Index(), &c4, RectF{100, 10, 20, 20}, ControlKind::Label, true, false), 2);
  EXPECT_EQ(FindControlIndexById(w.Index(), 2), 3);  // appended at the end
}

TEST(RegistryTest, RemovalKeepsFocusHoverAndPressedOnTheirControls) {
  struct Case {
    int removedId;  // ids equal the starting indexes 1..4
    int focus, hover, pressed;
  };
  // Starting with focus on 3, hover on 1, pressed on 2.
  const Case cases[] = {
      {2, 2, 1, 0},  // before the focused control: it moves down; the pressed one went
      {3, 0, 1, 2},  // the focused control itself
      {4, 3, 1, 2},  // after all of them: nothing changes
      {1, 2, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.removedId);
    TestWindow w(200, 100, false);
    TestControl controls[4];
    for (int i = 0; i < 4; ++i) {
      AddControl(w.Index(), &controls[i], RectF{float(10 + 30 * i), 10, 20, 20}, ControlKind::PushButton, true, true);
    }
    w.state.focusIndex = 3;
    w.state.hoverIndex = 1;
    w.state.pressedIndex = 2;
    ASSERT_TRUE(RemoveControl(w.Index(), c.removedId));
    EXPECT_EQ(w.state.focusIndex, c.focus);
    EXPECT_EQ(w.state.hoverIndex, c.hover);
    EXPECT_EQ(w.state.pressedIndex, c.pressed);
  }
}

TEST(RegistryTest, RemovalReleasesTheCaptureAndRepaintsTheArea) {
  TestWindow w(120, 60, false);
  TestControl control(0xFFFF0000);
  AddControl(w.Index(), &control, RectF{20, 20, 30, 20}, ControlKind::PushButton, true, true);
  RedrawWindowRect(w.Index(), RectF{0, 0, 120, 60}, true);
  const draw::Bitmap* shown = win::WindowSurface(w.hwnd);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Pixel(30, 30), 0xFFFF0000u);

  // An id the window lacks changes nothing, the capture included.
  w.state.mouseCaptured = 1;
  win::SetCapture(w.hwnd);
  EXPECT_FALSE(RemoveControl(w.Index(), 7));
  EXPECT_EQ(w.state.mouseCaptured, 1);
  EXPECT_EQ(win::GetCapture(), w.hwnd);

  EXPECT_TRUE(RemoveControl(w.Index(), 1));
  EXPECT_EQ(w.state.mouseCaptured, 0);
  EXPECT_FALSE(win::GetCapture());
  EXPECT_TRUE(w.Record()->controls.empty());
  EXPECT_EQ(win::WindowSurface(w.hwnd)->Pixel(30, 30), testing::BackgroundColour);
}

TEST(RegistryTest, RemovingAWindowRenumbersTheWindowsAfterIt) {
  auto first = std::make_unique<TestWindow>(100, 60, false);
  auto second = std::make_unique<TestWindow>(100, 60, true);
  auto third = std::make_unique<TestWindow>(100, 60, false);
  TestControl a, b, c1, c2;
  AddControl(second->Index(), &a, RectF{10, 10, 10, 10}, ControlKind::Label, true, false);
  AddControl(second->Index(), &b, RectF{30, 10, 10, 10}, ControlKind::Label, true, false);
  AddControl(third->Index(), &c1, RectF{10, 10, 10, 10}, ControlKind::Label, true, false);
  AddControl(third->Index(), &c2, RectF{30, 10, 10, 10}, ControlKind::Label, true, false);
  std::vector<int> destroyed;
  a.onMessage = [&](const ControlMessage& m) { if (m.message == win::WM_DESTROY) destroyed.push_back(1); };
  b.onMessage = [&](const ControlMessage& m) { if (m.message == win::WM_DESTROY) destroyed.push_back(2); };

  const int secondIndex = second->Index();
  const int thirdIndex = third->Index();
  ASSERT_TRUE(Registry().RemoveWindow(secondIndex));
  EXPECT_EQ(destroyed, (std::vector<int>{2, 1}));  // the last control first
  EXPECT_EQ(second->state.windowIndex, 0);
  EXPECT_EQ(a.State().id, 0);
  EXPECT_EQ(third->state.windowIndex, thirdIndex - 1);
  EXPECT_EQ(c1.State().windowIndex, thirdIndex - 1);
  EXPECT_EQ(c2.State().windowIndex, thirdIndex - 1);
  EXPECT_EQ(FindWindowIndexByHandle(third->hwnd), thirdIndex - 1);
  EXPECT_EQ(FindWindowIndexByHandle(second->hwnd), 0);
  EXPECT_FALSE(Registry().RemoveWindow(0));
  // A window registered next takes the end of the registry.
  TestWindow fourth(50, 50, false);
  EXPECT_EQ(fourth.Index(), Registry().Count());
}

TEST(RegistryTest, MessagesReachOnlyShownControlsWithRedrawOn) {
  // Declared before the control, whose routine and handlers use them until
  // it is removed.
  std::vector<std::string> calls;
  int seenWindow = 0, seenControl = 0, seenDirect = -1;
  win::WPARAM seenW = 0;
  win::LPARAM seenL = 0;
  TestWindow w(200, 100, false);
  TestControl control;
  control.result = 42;
  AddControl(w.Index(), &control, RectF{10, 10, 20, 20}, ControlKind::PushButton, false, true);
  EXPECT_EQ(SendControlMessage(w.Index(), 1, w.hwnd, win::WM_LBUTTONDOWN, 0, 0, 1), 0);  // hidden
  EXPECT_TRUE(control.received.empty());
  EXPECT_EQ(SendControlMessage(w.Index(), 1, w.hwnd, ControlShownMessage, 0, 0, 1, true), 42);  // forced
  EXPECT_EQ(control.received.size(), 1u);
  w.Record()->controls[0].visible = 1;
  control.State().redrawEnabled = 0;
  EXPECT_EQ(SendControlMessage(w.Index(), 1, w.hwnd, win::WM_LBUTTONDOWN, 0, 0, 1), 0);
  control.State().redrawEnabled = 1;
  EXPECT_EQ(SendControlMessage(w.Index(), 2, w.hwnd, win::WM_LBUTTONDOWN, 0, 0, 1), 0);  // no such control

  // Extra handlers run after the routine, with (window, control, wParam,
  // lParam, direct); the answer stays the routine's.
  control.onMessage = [&](const ControlMessage& m) { calls.push_back("routine " + std::to_string(m.message)); };
  control.State().SetExtraHandler(513, [&](int, int, win::WPARAM, win::LPARAM, int) { calls.push_back("513"); });
  control.State().SetExtraHandler(514, [&](int wi, int ci, win::WPARAM wp, win::LPARAM lp, int direct) {
    calls.push_back("514");
    seenWindow = wi;
    seenControl = ci;
    seenW = wp;
    seenL = lp;
    seenDirect = direct;
  });
  EXPECT_EQ(SendControlMessage(w.Index(), 1, w.hwnd, 514, 7, 9, 1), 42);
  EXPECT_EQ(calls, (std::vector<std::string>{"routine 514", "514"}));
  EXPECT_EQ(seenWindow, w.Index());
  EXPECT_EQ(seenControl, 1);
  EXPECT_EQ(seenW, 7u);
  EXPECT_EQ(seenL, 9);
  EXPECT_EQ(seenDirect, 1);
  // Replacing a handler keeps one entry per message number.
  control.State().SetExtraHandler(513, nullptr);
  EXPECT_EQ(control.State().extraHandlers.size(), 2u);
}

// A tick of a control's timer reaches that control even after a control
// before it was removed (its index changed), and a removed control's timer
// stops. (Timer ids made of window and control indexes would have sent the
// tick to whatever control took the old index.)
TEST(RegistryTest, ControlTimersStayWithTheirControl) {
  TestWindow w(200, 100, false, /*effectFlag=*/1);
  // Route WM_TIMER as the window class does.
  win::SetWindowProc(w.hwnd, [&](win::Hwnd h, win::UINT msg, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
    if (msg == win::WM_TIMER) {
      const int index = FindWindowIndexByHandle(h);
      const int control = FindControlIndexByTimerId(index, wp);
      if (control != 0) SendControlMessage(index, control, h, win::WM_TIMER, wp, 0, 1);
      return 0;
    }
    return win::DefWindowProc(h, msg, wp, lp);
  });
  TestControl first(0xFF00FF00), second(0xFFFF0000), third(0xFF0000FF);
  AddControl(w.Index(), &first, RectF{10, 10, 20, 20}, ControlKind::PushButton, true, true);
  AddControl(w.Index(), &second, RectF{40, 10, 20, 20}, ControlKind::PushButton, true, true);
  AddControl(w.Index(), &third, RectF{70, 10, 20, 20}, ControlKind::PushButton, true, true);
  EXPECT_NE(first.State().timerId, second.State().timerId);

  // The second control repaints itself with a fade: its timer starts.
  second.fade = 204;
  SendControlMessage(w.Index(), 2, w.hwnd, win::WM_PAINT, 0, -1, 1);
  const std::uintptr_t timer = second.State().timerId;
  EXPECT_TRUE(win::IsTimerRunning(w.hwnd, timer));

  ASSERT_TRUE(RemoveControl(w.Index(), 1));
  EXPECT_EQ(FindControlIndexByTimerId(w.Index(), timer), 1);
  win::AdvanceClock(DefaultTimerIntervalMs);
  EXPECT_EQ(second.Count(win::WM_TIMER), 1);
  EXPECT_EQ(third.Count(win::WM_TIMER), 0);
  EXPECT_EQ(first.Count(win::WM_TIMER), 0);

  ASSERT_TRUE(RemoveControl(w.Index(), second.State().id));
  EXPECT_FALSE(win::IsTimerRunning(w.hwnd, timer));
  win::AdvanceClock(5 * DefaultTimerIntervalMs);
  EXPECT_EQ(third.Count(win::WM_TIMER), 0);
}

}  // namespace
}  // namespace yj::uikit
