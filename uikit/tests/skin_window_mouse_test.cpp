// Mouse input of a skinned window, driven with real Qt events: the order of
// control messages and event routines for clicks, double clicks, hover,
// right button and wheel; moving the window by a drag outside the controls;
// the caption double click; routines that take the window or a control away.
#include <algorithm>

#include "platform/win/system.h"
#include "platform/win/timers.h"
#include "uikit/tests/skin_window_fixture.h"

namespace yj::uikit {
namespace {

using testing::SkinForm;

std::vector<std::string> RoutinesOnly(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const std::string& entry : log) {
    if (entry.find('.') == std::string::npos) out.push_back(entry);
  }
  return out;
}

class SkinWindowMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Skin();
    edit = &form.Add("E", {20, 60, 100, 24}, ControlKind::EditBox);
    button = &form.Add("B", {140, 60, 80, 24});
    label = &form.Add("L", {240, 60, 80, 24}, ControlKind::Label, false);
    disabled = &form.Add("D", {20, 120, 80, 24});
    disabled->Disabled(1);
    form.log.clear();
  }
  SkinForm form;
  testing::LogControl* edit = nullptr;
  testing::LogControl* button = nullptr;
  testing::LogControl* label = nullptr;
  testing::LogControl* disabled = nullptr;
};

TEST_F(SkinWindowMouse, ClickRunsFocusDownClickUpInOrder) {
  form.skin->SetFocusControl(edit->Id());
  form.log.clear();
  form.Move(150, 70);
  EXPECT_EQ(form.log, (std::vector<std::string>{"E.paint(1)", "leave E", "B.move", "enter B"}));
  form.log.clear();

  form.Click(150, 70);
  EXPECT_EQ(form.log, (std::vector<std::string>{"E.paint(2)", "focuslost E", "focus B", "B.ldown", "down B", "B.lup",
                                                "B.activate", "click B", "up B"}));
  EXPECT_EQ(form.skin->State().focusIndex, button->ControlIndex());
  EXPECT_EQ(form.skin->State().mouseCaptured, 0);
  EXPECT_EQ(form.skin->State().focusCues, 0);
}

TEST_F(SkinWindowMouse, DoubleClickReplacesTheSecondDown) {
  form.DoubleClick(150, 70);
  EXPECT_EQ(RoutinesOnly(form.log), (std::vector<std::string>{"focus B", "down B", "click B", "up B", "focus B",
                                                              "dblclick B", "click B", "up B"}));
  ASSERT_GE(button->received.size(), 1u);
  int marked = 0;
  for (const auto& m : button->received) {
    if ((m.message == win::WM_LBUTTONDOWN || m.message == win::WM_LBUTTONDBLCLK) && m.wParam == DoubleClickMarker) {
      ++marked;
    }
  }
  EXPECT_EQ(marked, 2);  // the re-sent press and the double click itself
}

TEST_F(SkinWindowMouse, PressesThatTakeNoCaptureNeverClick) {
  form.Click(250, 70);  // label
  form.Click(30, 130);  // disabled button
  EXPECT_EQ(RoutinesOnly(form.log), (std::vector<std::string>{"down L", "up L", "leave L", "down D", "up D"}));
  EXPECT_EQ(form.skin->State().focusIndex, 0);

  // Pressed on B, released over L: B gets its release, no click; the
  // mouse-up routine runs for L.
  form.log.clear();
  form.Press(150, 70);
  form.Release(250, 70);
  EXPECT_EQ(RoutinesOnly(form.log), (std::vector<std::string>{"leave D", "focus B", "down B", "up L"}));
  EXPECT_EQ(button->Count(win::WM_LBUTTONUP), 1);
  EXPECT_EQ(button->Count(ControlActivateMessage), 0);
}

TEST_F(SkinWindowMouse, HoverLeaveEnterAndLeavingTheWindow) {
  form.Move(30, 70);
  form.Move(150, 70);
  EXPECT_EQ(RoutinesOnly(form.log), (std::vector<std::string>{"enter E", "leave E", "enter B"}));
  form.log.clear();
  form.Leave();  // the pointer leaves the window from over B
  EXPECT_EQ(form.log, (std::vector<std::string>{"B.paint(1)"}));
  EXPECT_EQ(form.skin->State().hoverIndex, 0);
  form.log.clear();
  form.Move(150, 70);
  EXPECT_EQ(RoutinesOnly(form.log), (std::vector<std::string>{"enter B"}));
}

TEST_F(SkinWindowMouse, RightButtonAndWheelGoToTheControlUnderThePointer) {
  form.skin->SetFocusControl(edit->Id());
  form.log.clear();
  form.Click(150, 70, Qt::RightButton);
  EXPECT_EQ(RoutinesOnly(form.log), (std::vector<std::string>{"leave E", "rdown B", "rup B"}));
  EXPECT_EQ(form.skin->State().focusIndex, edit->ControlIndex());  // a right press moves no focus

  form.log.clear();
  form.Wheel(150, 70, -120);
  ASSERT_EQ(button->Count(win::WM_MOUSEWHEEL), 1);
  const ControlMessage& wheel = button->received.back();
  EXPECT_EQ(win::GetWheelDelta(wheel.wParam), -120);
  EXPECT_EQ(wheel.direct, 0);
  EXPECT_EQ(edit->Count(win::WM_MOUSEWHEEL), 0);
  form.Wheel(200, 200, 120);  // over no control
  EXPECT_EQ(button->Count(win::WM_MOUSEWHEEL), 1);
  EXPECT_TRUE(RoutinesOnly(form.log).empty());
}

TEST_F(SkinWindowMouse, DraggingOutsideTheControlsMovesTheWindowThroughTheSystem) {
  win::ClearRecordedSystemMoves();
  // A click without moving is no drag.
  form.Click(200, 200);
  EXPECT_TRUE(win::RecordedSystemMoves().empty());
  // A drag on empty area, and one that starts on a label.
  for (const win::Point at : {win::Point{200, 200}, win::Point{250, 70}}) {
    win::ClearRecordedSystemMoves();
    form.formLog.clear();
    form.Press(at.x, at.y);
    form.Drag(at.x + 12, at.y + 4);
    EXPECT_EQ(win::RecordedSystemMoves(), (std::vector<win::SystemMoveRequest>{{form.hwnd, 0}}));
    EXPECT_TRUE(form.FormGot(win::WM_NCLBUTTONDOWN, win::HTCAPTION));
    form.Release(at.x + 12, at.y + 4);
  }
  // Locked: no move.
  form.skin->DragMoveLock(1);
  win::ClearRecordedSystemMoves();
  form.Press(200, 200);
  form.Drag(230, 220);
  form.Release(230, 220);
  EXPECT_TRUE(win::RecordedSystemMoves().empty());
}

TEST_F(SkinWindowMouse, CaptionDoubleClickTogglesMaximiseToTheWorkArea) {
  form.DoubleClick(150, 20);
  win::PumpMessages();
  ASSERT_TRUE(win::IsZoomed(form.hwnd));
  const win::Rect work = win::GetWorkArea();
  EXPECT_EQ(win::GetWindowRect(form.hwnd), work);
  EXPECT_EQ(form.skin->WindowSize().width, work.Width());
  // Maximised: no frame margin, the close button 3 pixels from the right.
  EXPECT_EQ(form.skin->CaptionButtons()[0]->Left(), work.Width() - 3 - 39);
  EXPECT_EQ(form.skin->CaptionButtons()[0]->Top(), 1);

  form.DoubleClick(150, 20);
  win::PumpMessages();
  EXPECT_FALSE(win::IsZoomed(form.hwnd));
  EXPECT_EQ(win::GetWindowRect(form.hwnd), (win::Rect{100, 100, 500, 400}));

  // From row 25 down a double click is only a press.
  form.DoubleClick(150, 25);
  win::PumpMessages();
  EXPECT_FALSE(win::IsZoomed(form.hwnd));
}

TEST_F(SkinWindowMouse, CaptionButtonsActOnTheWindow) {
  SkinWindow& skin = *form.skin;
  form.Move(330, 15);
  form.Click(330, 15);  // maximise (x 325..352)
  win::PumpMessages();
  EXPECT_TRUE(win::IsZoomed(form.hwnd));
  const std::vector<std::string> routines = RoutinesOnly(form.log);
  EXPECT_NE(std::find(routines.begin(), routines.end(), "click caption8"), routines.end());
  const int w = skin.WindowSize().width;
  form.Click(w - 3 - 39 - 28 + 5, 5);  // restore, now at the maximised place
  win::PumpMessages();
  EXPECT_FALSE(win::IsZoomed(form.hwnd));

  // The skin button only reaches the click routine, with kind 1.
  ControlKind kind{};
  int type = 0;
  skin.SetClickHandler([&](win::Hwnd, int id, SkinControl*, ControlKind k) {
    kind = k;
    type = skin.CaptionButtonType(id);
  });
  form.Click(275, 15);  // 64 at x 269..296
  win::PumpMessages();
  EXPECT_EQ(kind, ControlKind::CaptionButton);
  EXPECT_EQ(type, 64);
  EXPECT_TRUE(win::IsWindow(form.hwnd));

  // Close posts WM_CLOSE; the form's own procedure closes the window.
  form.Click(360, 15);
  win::PumpMessages();
  EXPECT_FALSE(win::IsWindow(form.hwnd));
  EXPECT_FALSE(skin.IsAttached());
}

TEST_F(SkinWindowMouse, ReleaseWhileTheWindowRepaintsEndsThePress) {
  form.Press(150, 70);
  ASSERT_EQ(form.skin->State().mouseCaptured, 1);
  // A repaint that fades in keeps the window's redraw suspended for its ticks.
  form.skin->RefreshSkin(std::nullopt, std::nullopt, true);
  ASSERT_EQ(form.skin->State().redrawSuspended, 1);
  form.Release(150, 70);
  EXPECT_EQ(form.skin->State().mouseCaptured, 0);
  EXPECT_EQ(form.skin->State().pressedIndex, 0);
  EXPECT_EQ(RoutinesOnly(form.log), (std::vector<std::string>{"focus B", "down B", "click B", "up B"}));
  // The next press elsewhere is a press of its own, not of B.
  win::AdvanceClock(6 * 80);
  EXPECT_EQ(form.skin->State().redrawSuspended, 0);
  form.log.clear();
  form.Click(30, 70);
  EXPECT_EQ(RoutinesOnly(form.log),
            (std::vector<std::string>{"leave B", "focuslost B", "focus E", "down E", "click E", "up E"}));
}

TEST_F(SkinWindowMouse, RoutinesMayTakeTheWindowOrTheirControlAway) {
  // The click routine removes the clicked control.
  form.skin->SetClickHandler([&](win::Hwnd, int, SkinControl* control, ControlKind) { control->Destroy(); });
  form.Click(150, 70);
  EXPECT_EQ(button->IsCreated(), 0);
  EXPECT_EQ(RoutinesOnly(form.log), (std::vector<std::string>{"focus B", "down B"}));

  // The click routine destroys the window.
  form.skin->SetClickHandler([&](win::Hwnd hwnd, int, SkinControl*, ControlKind) { win::DestroyWindow(hwnd); });
  form.log.clear();
  form.Click(30, 70);
  EXPECT_FALSE(win::IsWindow(form.hwnd));
  EXPECT_FALSE(form.skin->IsAttached());
  EXPECT_EQ(RoutinesOnly(form.log), (std::vector<std::string>{"focus E", "down E"}));
}

TEST(SkinWindowMouseLife, RoutineMayDestroyTheWindowObject) {
  SkinForm form;
  form.Skin();
  form.Add("B", {140, 60, 80, 24});
  bool destroyed = false;
  form.skin->SetMouseDownHandler([&](win::Hwnd, int, SkinControl*, ControlKind) {
    form.skin.reset();  // the module drops its window object while the press is handled
    destroyed = true;
  });
  form.Press(150, 70);
  form.Release(150, 70);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(SkinWindow::FromHandle(form.hwnd), nullptr);
  EXPECT_TRUE(win::IsWindow(form.hwnd));  // the form itself lives on, plain
}

}  // namespace
}  // namespace yj::uikit
