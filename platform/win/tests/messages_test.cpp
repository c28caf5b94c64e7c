// Real Qt events reach window procedures as classic messages; procedures
// decide whether Qt acts on them; subclassing, SendMessage and PostMessage.
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/draw/qt_bridge.h"
#include "platform/win/field_tip.h"
#include "platform/win/tests/win_test_support.h"

namespace yj::win {
namespace {

using testing::MakeWindow;
using testing::Recorder;

TEST(Messages, MouseEventsArriveWithPackedPointAndKeyFlags) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  QWidget* w = WidgetOf(h);
  QTest::mousePress(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
  QTest::mousePress(w, Qt::RightButton, {}, QPoint(3, 4));
  QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(3, 4));

  auto down = rec.Of(WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(GetXLParam(down[0].lParam), 12);
  EXPECT_EQ(GetYLParam(down[0].lParam), 34);
  EXPECT_EQ(down[0].wParam, MK_LBUTTON | MK_SHIFT);
  auto up = rec.Of(WM_LBUTTONUP);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].wParam, static_cast<WPARAM>(MK_SHIFT));
  EXPECT_EQ(rec.Of(WM_RBUTTONDOWN).size(), 1u);
  EXPECT_EQ(rec.Of(WM_RBUTTONUP).size(), 1u);
  const Point screen = GetCursorPos();
  const Point expected = ClientToScreen(h, {3, 4});
  EXPECT_EQ(screen, expected);
  DestroyWindow(h);
}

TEST(Messages, DoubleClickNeedsTheClassStyle) {
  Recorder withStyle, without;
  testing::RegisterRecordingClass("NoDoubleClicks", 0);
  Hwnd a = MakeWindow(withStyle);
  Hwnd b = MakeWindow(without, "NoDoubleClicks");
  // The second press of a double click comes as Qt's double-click event.
  for (Hwnd h : {a, b}) {
    QTest::mouseClick(WidgetOf(h), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(WidgetOf(h), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(WidgetOf(h), Qt::LeftButton, {}, QPoint(5, 5));
  }
  const auto mouse = [](const Recorder& r) {
    std::vector<UINT> out;
    for (UINT m : r.Messages())
      if (m >= WM_LBUTTONDOWN && m <= WM_LBUTTONDBLCLK) out.push_back(m);
    return out;
  };
  EXPECT_EQ(mouse(withStyle), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  EXPECT_EQ(mouse(without), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(Messages, KeysBecomeKeyDownCharKeyUp) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  QWidget* w = WidgetOf(h);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    int vk;
    std::vector<int> chars;
    UINT down;
  };
  const Case cases[] = {
      {Qt::Key_A, {}, "a", 'A', {'a'}, WM_KEYDOWN},
      {Qt::Key_A, Qt::ShiftModifier, "A", 'A', {'A'}, WM_KEYDOWN},
      {Qt::Key_C, Qt::ControlModifier, "c", 'C', {3}, WM_KEYDOWN},
      {Qt::Key_Escape, {}, "\x1b", VK_ESCAPE, {27}, WM_KEYDOWN},
      {Qt::Key_Return, {}, "\r", VK_RETURN, {13}, WM_KEYDOWN},
      {Qt::Key_Left, {}, "", VK_LEFT, {}, WM_KEYDOWN},
      {Qt::Key_F4, Qt::AltModifier, "", VK_F4, {}, WM_SYSKEYDOWN},
  };
  for (const Case& c : cases) {
    rec.log.clear();
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
    QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, c.text);
    rec.answer = [](Hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_SYSKEYDOWN) return 0;  // keep Alt+F4 from closing the test window
      return std::nullopt;
    };
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    ASSERT_GE(rec.log.size(), 2u) << c.vk;
    EXPECT_EQ(rec.log.front().message, c.down);
    EXPECT_EQ(rec.log.front().wParam, static_cast<WPARAM>(c.vk));
    std::vector<int> chars;
    for (const auto& m : rec.log)
      if (m.message == WM_CHAR) chars.push_back(static_cast<int>(m.wParam));
    EXPECT_EQ(chars, c.chars) << c.vk;
    const UINT up = c.down == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP;
    EXPECT_EQ(rec.log.back().message, up);
    EXPECT_TRUE(rec.log.back().lParam & (LPARAM(1) << 31));
  }
  rec.answer = nullptr;
  DestroyWindow(h);
}

TEST(Messages, ChineseTextArrivesAsGbkByteChars) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  QWidget* w = WidgetOf(h);
  // A key carrying a Chinese character, then an input method committing two.
  QKeyEvent press(QEvent::KeyPress, 0, {}, draw::ToQString("中"));
  QApplication::sendEvent(w, &press);
  QInputMethodEvent commit;
  commit.setCommitString(draw::ToQString("文字"));
  QApplication::sendEvent(w, &commit);

  std::string bytes;
  for (const auto& m : rec.log) {
    if (m.message == WM_CHAR) bytes += static_cast<char>(m.wParam);
  }
  EXPECT_EQ(bytes, std::string("中文字"));  // GBK bytes, lead then trail
  // The two bytes of one character come one right after the other.
  auto chars = rec.Of(WM_CHAR);
  ASSERT_EQ(chars.size(), 6u);
  DestroyWindow(h);
}

TEST(Messages, DefWindowProcDecidesWhetherQtActs) {
  // A plain Qt edit box with a handle: characters its procedure eats never
  // reach the edit box.
  QWidget parent;
  auto* edit = new QLineEdit(&parent);
  parent.show();
  Hwnd h = AttachWidget(edit, "Edit");
  bool eatDigits = true;
  SetWindowProc(h, [&](Hwnd hwnd, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CHAR && eatDigits && wp >= '0' && wp <= '9') return 0;
    return DefWindowProc(hwnd, m, wp, lp);
  });
  QTest::keyClicks(edit, "a1b2");
  EXPECT_EQ(edit->text(), "ab");
  eatDigits = false;
  QTest::keyClicks(edit, "3");
  EXPECT_EQ(edit->text(), "ab3");
}

// An event reaches its window once, also when the window's procedure
// installs an application event filter while handling it, as putting up a
// tip does (the field message a box shows when it refuses a paste): Qt's walk
// over the application's filters then comes to the router again with the
// same event, which went to the window already. A key the window lets go on
// still reaches Qt's own control, once, and a new event made at the same
// address as the one before is routed as the new event it is.
TEST(Messages, AnEventReachesItsWindowOnceThoughItsProcedureInstallsAnApplicationFilter) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  QWidget* w = WidgetOf(h);
  std::vector<std::unique_ptr<QObject>> installed;
  const auto installFilter = [&] {
    installed.push_back(std::make_unique<QObject>());
    QCoreApplication::instance()->installEventFilter(installed.back().get());
  };
  const auto showTip = [&] { ShowFieldMessage(h, 0, 20, "只能是数字"); };
  const auto key = [w](QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent e(type, k, modifiers, text);
    QApplication::sendEvent(w, &e);
  };
  const auto ctrlV = [&] {
    key(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "v");
    key(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, "v");
  };
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    std::function<void()> during;
    std::function<void()> send;
    std::size_t times;
  };
  const Case cases[] = {
      {"key down", WM_KEYDOWN, 'V', installFilter, ctrlV, 1},
      {"typed character", WM_CHAR, 'a', installFilter,
       [&] {
         key(QEvent::KeyPress, Qt::Key_A, {}, "a");
         key(QEvent::KeyRelease, Qt::Key_A, {}, "a");
       },
       1},
      {"mouse press", WM_LBUTTONDOWN, MK_LBUTTON, installFilter,
       [w] { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }, 1},
      {"field tip", WM_KEYDOWN, 'V', showTip, ctrlV, 1},
      // Two presses made one after the other at the same address.
      {"a new event at the same address", WM_KEYDOWN, 'A', installFilter,
       [&] {
         for (int i = 0; i < 2; ++i) key(QEvent::KeyPress, Qt::Key_A, {}, "a");
         key(QEvent::KeyRelease, Qt::Key_A, {}, "a");
       },
       2},
  };
  for (const Case& c : cases) {
    testing::FiltersThatMove moving;
    rec.log.clear();
    // Once: an install each time would move the walk on each time.
    bool done = false;
    rec.answer = [&](Hwnd, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      if (m == c.message && wp == c.wParam && !std::exchange(done, true)) c.during();
      return std::nullopt;
    };
    c.send();
    rec.answer = nullptr;
    std::size_t reached = 0;
    for (const auto& m : rec.Of(c.message)) reached += m.wParam == c.wParam;
    EXPECT_EQ(reached, c.times) << c.what;
  }
  DestroyWindow(h);

  // Qt's own edit box inside a window: the typed letter its procedure lets
  // go on reaches the procedure once and the box once.
  QWidget parent;
  auto* edit = new QLineEdit(&parent);
  parent.show();
  Hwnd e = AttachWidget(edit, "Edit");
  int chars = 0;
  SetWindowProc(e, [&](Hwnd hwnd, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CHAR && ++chars == 1) installFilter();
    return DefWindowProc(hwnd, m, wp, lp);
  });
  testing::FiltersThatMove moving;
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(chars, 1);
  EXPECT_EQ(edit->text(), "7");
}

TEST(Messages, SubclassesRunNewestFirstAndCanBeRemoved) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  std::vector<std::string> order;
  WindowProc first = SetWindowProc(h, [&, prev = GetWindowProc(h)](Hwnd hw, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 1) order.push_back("first");
    return CallWindowProc(prev, hw, m, w, l);
  });
  WindowProc firstInstalled = GetWindowProc(h);
  WindowProc second = SetWindowProc(h, [&, prev = firstInstalled](Hwnd hw, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 1) order.push_back("second");
    return CallWindowProc(prev, hw, m, w, l);
  });
  SendMessage(h, WM_USER + 1, 0, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(rec.Of(WM_USER + 1).size(), 1u);  // the class procedure last

  // Putting back what SetWindowProc answered removes the newest subclass.
  SetWindowProc(h, second);
  order.clear();
  SendMessage(h, WM_USER + 1, 0, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  SetWindowProc(h, first);
  order.clear();
  SendMessage(h, WM_USER + 1, 0, 0);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(rec.Of(WM_USER + 1).size(), 3u);
  DestroyWindow(h);
}

TEST(Messages, SendRunsNowPostRunsInOrderLater) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  rec.answer = [](Hwnd, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m >= WM_USER) return static_cast<LRESULT>(w * 2);
    return std::nullopt;
  };
  EXPECT_TRUE(PostMessage(h, WM_USER + 1, 1, 0));
  EXPECT_TRUE(PostMessage(h, WM_USER + 2, 2, 0));
  EXPECT_EQ(SendMessage(h, WM_USER + 3, 21, 0), 42);
  EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_USER + 3}));
  PumpMessages();
  EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));

  // A message posted to a window that dies before the queue reaches it is dropped.
  PostMessage(h, WM_USER + 4, 0, 0);
  DestroyWindow(h);
  rec.log.clear();
  PumpMessages();
  EXPECT_TRUE(rec.Of(WM_USER + 4).empty());
  EXPECT_FALSE(PostMessage(h, WM_USER + 5, 0, 0));
  EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 0), 0);
}

TEST(Messages, CloseDestroysOnlyThroughDefWindowProc) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  bool refuse = true;
  rec.answer = [&](Hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CLOSE && refuse) return 0;
    return std::nullopt;
  };
  QWidget* w = WidgetOf(h);
  EXPECT_FALSE(w->close());  // the window manager's close, refused
  EXPECT_TRUE(IsWindow(h));
  EXPECT_TRUE(IsWindowVisible(h));
  refuse = false;
  SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_CLOSE, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
}

// The desktop's close of an owner (its frame's ×, Alt+F4) whose owned
// window stays open (asked about its typed work, answered 否) leaves the
// owner open and shown as well: the owner's procedure handed the close to
// DefWindowProc, but the default close did not happen, so the desktop does
// not hide the owner under the window it still owns.
TEST(Messages, ADesktopCloseRefusedByAnOwnedWindowLeavesTheOwnerShown) {
  Recorder ownerRec, ownedRec;
  Hwnd owner = MakeWindow(ownerRec);
  Hwnd owned = MakeWindow(ownedRec, "RecordingWindow", WS_POPUP, owner);
  bool refuse = true;
  ownedRec.answer = [&](Hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CLOSE && refuse) return 0;
    return std::nullopt;
  };
  EXPECT_FALSE(WidgetOf(owner)->close());
  EXPECT_EQ(ownedRec.Of(WM_CLOSE).size(), 1u);
  EXPECT_TRUE(IsWindow(owned) && IsWindowVisible(owned));
  EXPECT_TRUE(IsWindow(owner));
  EXPECT_TRUE(IsWindowVisible(owner));
  EXPECT_TRUE(WidgetOf(owner)->isVisible());
  refuse = false;
  EXPECT_TRUE(WidgetOf(owner)->close());
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(owner));
}

// A window shown over its owner tells the window system so, so that a
// window manager keeps it in front of its owner: it is a dialog (X11 gives
// WM_TRANSIENT_FOR to dialogs, tools and popups alone) with the owner as its
// transient parent, whether the owner was named at its making or later, but
// before it shows. A window shown while its owner is not on the desktop yet
// (opened by the owner's own show handler) is shown again once the owner
// is, as the desktop places a transient only against a shown owner.
TEST(Messages, AnOwnedWindowIsShownAsItsOwnersTransient) {
  Recorder rec;
  rec.noisy = {WM_PAINT, WM_SETCURSOR, WM_GETMINMAXINFO, WM_MOVE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};
  testing::RegisterRecordingClass("RecordingWindow");
  Hwnd top = CreateWindowEx(0, "RecordingWindow", "top", WS_POPUP, 0, 0, 100, 100, {});
  Hwnd owned = CreateWindowEx(0, "RecordingWindow", "owned", WS_POPUP, 0, 0, 10, 10, top);
  Hwnd later = CreateWindowEx(0, "RecordingWindow", "later", WS_POPUP, 0, 0, 10, 10, {});
  EXPECT_EQ(WidgetOf(later)->windowType(), Qt::Window);
  SetWindowLong(later, GWL_HWNDPARENT, static_cast<std::intptr_t>(top.value));
  ShowWindow(top, SW_SHOW);
  ShowWindow(owned, SW_SHOW);
  ShowWindow(later, SW_SHOW);
  for (const Hwnd h : {owned, later}) {
    EXPECT_EQ(WidgetOf(h)->windowType(), Qt::Dialog);
    ASSERT_NE(WidgetOf(h)->windowHandle(), nullptr);
    EXPECT_EQ(WidgetOf(h)->windowHandle()->transientParent(), WidgetOf(top)->windowHandle());
  }
  EXPECT_EQ(WidgetOf(top)->windowType(), Qt::Window);
  Hwnd early = CreateWindowEx(0, "RecordingWindow", "early", WS_POPUP, 0, 0, 10, 10, top);
  SetProp(early, "recorder", reinterpret_cast<std::intptr_t>(&rec));
  ShowWindow(top, SW_HIDE);
  ShowWindow(early, SW_SHOW);  // shown while its owner is hidden
  rec.log.clear();
  ShowWindow(top, SW_SHOW);
  ASSERT_NE(WidgetOf(early)->windowHandle(), nullptr);
  EXPECT_EQ(WidgetOf(early)->windowHandle()->transientParent(), WidgetOf(top)->windowHandle());
  std::vector<WPARAM> shows;
  for (const testing::Message& m : rec.log)
    if (m.hwnd == early && m.message == WM_SHOWWINDOW) shows.push_back(m.wParam);
  EXPECT_EQ(shows, (std::vector<WPARAM>{0, 1}));
  EXPECT_TRUE(IsWindowVisible(early));
  rec.log.clear();
  ShowWindow(top, SW_SHOW);  // once only
  EXPECT_TRUE(rec.log.empty());
  // A window shown on its own and adopted by an owner afterwards (a module
  // window the launcher adopts) is shown again as the owner's dialog.
  Hwnd adopted = CreateWindowEx(0, "RecordingWindow", "adopted", WS_POPUP, 0, 0, 10, 10, {});
  ShowWindow(adopted, SW_SHOW);
  EXPECT_EQ(WidgetOf(adopted)->windowType(), Qt::Window);
  SetWindowLong(adopted, GWL_HWNDPARENT, static_cast<std::intptr_t>(top.value));
  EXPECT_EQ(WidgetOf(adopted)->windowType(), Qt::Dialog);
  EXPECT_TRUE(IsWindowVisible(adopted));
  ASSERT_NE(WidgetOf(adopted)->windowHandle(), nullptr);
  EXPECT_EQ(WidgetOf(adopted)->windowHandle()->transientParent(), WidgetOf(top)->windowHandle());
  DestroyWindow(top);
  DestroyWindow(later);
}

// Minimised through the system command (the caption's button), an owned
// window goes alone and its owner stays; an owner takes its shown owned
// windows with it, one minimised alone before among them. (That a window
// manager which minimises a transient with its parents, openbox, leaves the
// owner is held live: the desktop is told the window is its group's.)
TEST(Messages, AnOwnedWindowMinimisesAloneAndItsOwnerTakesItAlong) {
  testing::RegisterRecordingClass("RecordingWindow");
  Hwnd top = CreateWindowEx(0, "RecordingWindow", "top", WS_POPUP, 0, 0, 100, 100, {});
  Hwnd first = CreateWindowEx(0, "RecordingWindow", "first", WS_POPUP, 0, 0, 10, 10, top);
  Hwnd second = CreateWindowEx(0, "RecordingWindow", "second", WS_POPUP, 0, 0, 10, 10, top);
  for (const Hwnd h : {top, first, second}) ShowWindow(h, SW_SHOW);
  SendMessage(first, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(first));
  EXPECT_FALSE(IsIconic(top));
  EXPECT_FALSE(IsIconic(second));
  ShowWindow(first, SW_RESTORE);
  EXPECT_FALSE(IsIconic(first));
  SendMessage(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(top));
  EXPECT_TRUE(IsIconic(first));
  EXPECT_TRUE(IsIconic(second));
  DestroyWindow(top);
}

TEST(Messages, DestroyReachesOwnedWindowsThenChildren) {
  Recorder rec;
  testing::RegisterRecordingClass("RecordingWindow");
  Hwnd top = CreateWindowEx(0, "RecordingWindow", "top", WS_POPUP, 0, 0, 100, 100, {});
  Hwnd child = CreateWindowEx(0, "RecordingWindow", "child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  Hwnd grandChild = CreateWindowEx(0, "RecordingWindow", "grand", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child);
  Hwnd owned = CreateWindowEx(0, "RecordingWindow", "owned", WS_POPUP, 0, 0, 10, 10, top);
  for (Hwnd h : {top, child, grandChild, owned}) SetProp(h, "recorder", reinterpret_cast<std::intptr_t>(&rec));
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetOwner(owned), top);
  EXPECT_EQ(GetChildWindows(top), std::vector<Hwnd>{child});

  rec.log.clear();
  EXPECT_TRUE(DestroyWindow(top));
  std::vector<std::pair<Hwnd, UINT>> seen;
  for (const auto& m : rec.log) seen.push_back({m.hwnd, m.message});
  const std::vector<std::pair<Hwnd, UINT>> expected{
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},       {child, WM_DESTROY},
      {grandChild, WM_DESTROY}, {grandChild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(seen, expected);
  for (Hwnd h : {top, child, grandChild, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(top));
  PumpMessages();
  // Handles are never reused.
  Hwnd next = CreateWindowEx(0, "RecordingWindow", "next", WS_POPUP, 0, 0, 10, 10, {});
  EXPECT_GT(next.value, owned.value);
  DestroyWindow(next);
}

TEST(Messages, CreateAnswersNullWhenWmCreateRefuses) {
  WindowClass cls;
  cls.name = "Refuses";
  cls.proc = [](Hwnd h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CREATE) return l == 7 ? -1 : 0;
    return DefWindowProc(h, m, w, l);
  };
  RegisterClass(cls);
  EXPECT_FALSE(CreateWindowEx(0, "Refuses", "", WS_POPUP, 0, 0, 10, 10, {}, 7));
  Hwnd ok = CreateWindowEx(0, "Refuses", "", WS_POPUP, 0, 0, 10, 10, {}, 0);
  EXPECT_TRUE(IsWindow(ok));
  EXPECT_FALSE(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, {}));
  DestroyWindow(ok);
}

TEST(Messages, PropertiesTextAndLongValues) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  EXPECT_EQ(GetProp(h, "addr_wnd"), 0);
  EXPECT_TRUE(SetProp(h, "addr_wnd", 1234));
  EXPECT_EQ(GetProp(h, "addr_wnd"), 1234);
  EXPECT_EQ(RemoveProp(h, "addr_wnd"), 1234);
  EXPECT_EQ(GetProp(h, "addr_wnd"), 0);

  EXPECT_TRUE(SetWindowText(h, "砚霁 8.63.0.0"));
  EXPECT_EQ(GetWindowText(h), "砚霁 8.63.0.0");
  EXPECT_EQ(draw::HeldText(WidgetOf(h)->windowTitle()), "砚霁 8.63.0.0");
  EXPECT_EQ(rec.Of(WM_SETTEXT).size(), 1u);

  EXPECT_EQ(SetWindowLong(h, GWL_USERDATA, 99), 0);
  EXPECT_EQ(GetWindowLong(h, GWL_USERDATA), 99);
  EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_POPUP);
  DestroyWindow(h);
  EXPECT_EQ(GetProp(h, "addr_wnd"), 0);
  EXPECT_FALSE(SetProp(h, "addr_wnd", 1));
}

TEST(Messages, DisabledWindowGetsNoInput) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  EXPECT_FALSE(EnableWindow(h, false));
  EXPECT_FALSE(IsWindowEnabled(h));
  QTest::mouseClick(WidgetOf(h), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(rec.Of(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(EnableWindow(h, true));
  QTest::mouseClick(WidgetOf(h), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(rec.Of(WM_LBUTTONDOWN).size(), 1u);
  DestroyWindow(h);
}

}  // namespace
}  // namespace yj::win
