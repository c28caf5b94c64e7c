// Capture, mouse leave, key state, geometry messages, maximise to the work
// area.
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/win/system.h"
#include "platform/win/tests/win_test_support.h"

namespace yj::win {
namespace {

using testing::MakeWindow;
using testing::Recorder;

// Window b is moved to 400,300 so that its client coordinates differ from a's. The point a gets is
// the press point taken from hb's client area to the screen and then into ha's client area.
TEST(Input, CaptureTakesEveryMouseMessageInItsOwnCoordinates) {
  Recorder a, b;
  Hwnd ha = MakeWindow(a);
  Hwnd hb = MakeWindow(b);
  MoveWindow(hb, 400, 300, 100, 100);
  PumpMessages();
  // Clearing the logs after the pump leaves out the messages from making and moving the windows.
  a.log.clear();
  b.log.clear();

  // SetCapture answers the window that held the capture before, and none did here.
  EXPECT_FALSE(SetCapture(ha));
  EXPECT_EQ(GetCapture(), ha);
  QTest::mouseMove(WidgetOf(hb), QPoint(10, 20));
  QTest::mousePress(WidgetOf(hb), Qt::LeftButton, {}, QPoint(10, 20));
  EXPECT_TRUE(b.Of(WM_MOUSEMOVE).empty());
  EXPECT_TRUE(b.Of(WM_LBUTTONDOWN).empty());
  auto moves = a.Of(WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  const Point expected = ScreenToClient(ha, ClientToScreen(hb, {10, 20}));
  EXPECT_EQ(PointFromLParam(moves.back().lParam), expected);
  EXPECT_EQ(a.Of(WM_LBUTTONDOWN).size(), 1u);

  EXPECT_TRUE(ReleaseCapture());
  // Losing the capture sends WM_CAPTURECHANGED once to the window that held it. After that, b gets
  // its own button-up again.
  EXPECT_EQ(a.Of(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_FALSE(GetCapture());
  QTest::mouseRelease(WidgetOf(hb), Qt::LeftButton, {}, QPoint(10, 20));
  EXPECT_EQ(b.Of(WM_LBUTTONUP).size(), 1u);

  // Destroying the capture window releases the capture.
  SetCapture(hb);
  DestroyWindow(hb);
  EXPECT_FALSE(GetCapture());
  DestroyWindow(ha);
}

// Tracking is one request for one WM_MOUSELEAVE. A leave before TrackMouseLeave gives none, and
// the second leave after it gives none either.
TEST(Input, MouseLeaveOnlyWhenTracked) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(WidgetOf(h), &leave);
  EXPECT_TRUE(rec.Of(WM_MOUSELEAVE).empty());
  TrackMouseLeave(h);
  QApplication::sendEvent(WidgetOf(h), &leave);
  QApplication::sendEvent(WidgetOf(h), &leave);
  EXPECT_EQ(rec.Of(WM_MOUSELEAVE).size(), 1u);  // one per request
  DestroyWindow(h);
}

TEST(Input, KeyStateFollowsRoutedKeys) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  QWidget* w = WidgetOf(h);
  QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(w, &ctrlDown);
  // A negative key state means the high bit is set, so the key is down.
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, {});
  QApplication::sendEvent(w, &ctrlUp);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);

  // Bit 0 is the toggle, and one press and release of Caps Lock flips it. It is compared with the
  // state before the press, since the test cannot know how it started.
  const int toggleBefore = GetKeyState(VK_CAPITAL) & 1;
  QKeyEvent capsDown(QEvent::KeyPress, Qt::Key_CapsLock, {});
  QKeyEvent capsUp(QEvent::KeyRelease, Qt::Key_CapsLock, {});
  QApplication::sendEvent(w, &capsDown);
  QApplication::sendEvent(w, &capsUp);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, toggleBefore ^ 1);
  DestroyWindow(h);
}

TEST(Input, MoveWindowSendsSizeAtOnceEvenWhenHidden) {
  Recorder rec;
  testing::RegisterRecordingClass("RecordingWindow");
  // The window is made without WS_VISIBLE and gets its recorder through the property only after
  // creation, so only MoveWindow's messages are logged.
  Hwnd h = CreateWindowEx(0, "RecordingWindow", "", WS_POPUP, 0, 0, 100, 100, {});
  SetProp(h, "recorder", reinterpret_cast<std::intptr_t>(&rec));
  MoveWindow(h, 10, 10, 320, 150);
  auto sizes = rec.Of(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  // WM_SIZE carries the client width in the low half of lParam and the height in the high half:
  // 320 and 150.
  EXPECT_EQ(GetXLParam(sizes[0].lParam), 320);
  EXPECT_EQ(GetYLParam(sizes[0].lParam), 150);
  ShowWindow(h, SW_SHOWNA);
  PumpMessages();
  EXPECT_EQ(rec.Of(WM_SIZE).size(), 1u);  // Qt's own resize event adds no second one
  EXPECT_EQ(GetClientRect(h), (Rect{0, 0, 320, 150}));
  DestroyWindow(h);
}

TEST(Input, KeepInsideMovesARectIntoTheAreaWithoutResizingIt) {
  const Rect area{0, 0, 1280, 760};
  struct Case {
    Rect rect;
    Rect expected;
  };
  // Each rect is shifted by how far it overhangs. Past the right edge, 1424-1280=144, so left
  // becomes 1044-144=900. Past the bottom, 961-760=201, so top becomes 700-201=499. For the
  // 1400-wide rect, left goes to 0 and right to 1400.
  const Case cases[] = {
      {{100, 100, 480, 361}, {100, 100, 480, 361}},    // inside: unchanged
      {{1044, 60, 1424, 321}, {900, 60, 1280, 321}},   // past the right edge
      {{-30, -10, 350, 251}, {0, 0, 380, 261}},        // past the left and top edges
      {{200, 700, 580, 961}, {200, 499, 580, 760}},    // past the bottom
      {{500, 20, 1900, 120}, {0, 20, 1400, 120}},      // wider than the area: left edge on the area's
  };
  for (const Case& c : cases) EXPECT_EQ(KeepInside(c.rect, area), c.expected) << c.rect.left << "," << c.rect.top;
}

TEST(Input, MaximiseGoesToTheWorkAreaAndRestores) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  MoveWindow(h, 30, 40, 300, 200);
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  const Rect work = GetWorkArea();
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_EQ(GetWindowRect(h), work);
  auto sizes = rec.Of(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(h));
  // Restoring puts back the rect from before the maximise: 30,40 with size 300x200, so the right
  // and bottom are 330 and 240.
  EXPECT_EQ(GetWindowRect(h), (Rect{30, 40, 330, 240}));

  // A window may shrink the maximised size through WM_GETMINMAXINFO.
  rec.noisy.clear();
  rec.answer = [](Hwnd, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_GETMINMAXINFO) {
      auto* info = reinterpret_cast<MinMaxInfo*>(l);
      // The client rect checked below equals this maxSize, 500x400, and not the work area.
      info->maxSize = {500, 400};
      info->minTrackSize = {120, 40};
      return 0;
    }
    return std::nullopt;
  };
  ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_EQ(GetClientRect(h), (Rect{0, 0, 500, 400}));
  // With the answer removed, the destroy messages get the default handling.
  rec.answer = nullptr;
  DestroyWindow(h);
}

TEST(Input, SystemMoveAndResizeRequestsAreRecorded) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  ClearRecordedSystemMoves();
  // A press on the caption is recorded as a move, with edge 0. SC_SIZE plus a WMSZ_ edge is
  // recorded as a resize from that edge.
  SendMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  SendMessage(h, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, 0);
  EXPECT_EQ(RecordedSystemMoves(),
            (std::vector<SystemMoveRequest>{{h, 0}, {h, WMSZ_BOTTOMRIGHT}}));
  DestroyWindow(h);
}

TEST(Input, TabReachesAWindowWithoutFocusableChildren) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  SetFocus(h);
  PumpMessages();
  // With no focusable child to take it, Tab is not spent on moving focus. It reaches the procedure
  // as one key down, one WM_CHAR and one key up.
  QTest::keyClick(WidgetOf(h), Qt::Key_Tab);
  auto downs = rec.Of(WM_KEYDOWN);
  auto ups = rec.Of(WM_KEYUP);
  ASSERT_EQ(downs.size(), 1u);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_TAB));
  EXPECT_EQ(ups[0].wParam, static_cast<WPARAM>(VK_TAB));
  EXPECT_EQ(rec.Of(WM_CHAR).size(), 1u);
  DestroyWindow(h);
}

TEST(Input, SystemCursorsAndClipboard) {
  // A known system cursor id is answered unchanged and an unknown one as 0. SetCursor answers the
  // previous cursor, which is put back afterwards.
  EXPECT_EQ(LoadCursor(IDC_SIZEWE), IDC_SIZEWE);
  EXPECT_EQ(LoadCursor(12345), 0);
  const HCURSOR old = SetCursor(LoadCursor(IDC_WAIT));
  EXPECT_EQ(GetCursor(), IDC_WAIT);
  SetCursor(old);

  EXPECT_TRUE(SetClipboardText("借方金额 12.50"));
  EXPECT_EQ(GetClipboardText(), "借方金额 12.50");
}

TEST(Input, BeepsAreRecorded) {
  ClearRecordedBeeps();
  // The recorded beeps keep the order they sounded in.
  MessageBeep(48);
  MessageBeep(128);
  EXPECT_EQ(RecordedBeeps(), (std::vector<std::uint32_t>{48, 128}));
}

}  // namespace
}  // namespace yj::win
