// Test support for SkinWindow: a form whose own procedure records what
// reaches it, a control that logs its messages and paints a flat colour,
// one shared log of control messages and event routines (so tests can assert
// the order of both), and helpers that drive real Qt input events at the
// form's widget.
#pragma once

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/message_loop.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "uikit/draw_shapes.h"
#include "uikit/presentation.h"
#include "uikit/skin_control.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit::testing {

// What reached the form's own procedure.
struct FormMessage {
  // The procedure copies its three arguments unchanged, so a test can match a system command by
  // its wParam, as FormGot does.
  win::UINT message = 0;
  win::WPARAM wParam = 0;
  win::LPARAM lParam = 0;
};

inline constexpr const char* FormClass = "YjSkinTestForm";

// Runs InitUiToolkit before registering, and is called again by every SkinForm constructor as well
// as by tests that create their own window of this class.
inline void RegisterFormClass() {
  InitUiToolkit();
  win::WindowClass cls;
  cls.name = FormClass;
  cls.proc = [](win::Hwnd h, win::UINT m, win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    // The log pointer is looked up through the "form_log" property on each message. Messages that
    // arrive before the constructor sets it, or after the destructor removes it, are logged only
    // if the lookup still yields a pointer.
    if (auto* log = reinterpret_cast<std::vector<FormMessage>*>(win::GetProp(h, "form_log"))) {
      log->push_back({m, w, l});
    }
    // Every message, logged or not, still goes to default handling, so the form underneath the
    // skin behaves as a plain window.
    return win::DefWindowProc(h, m, w, l);
  };
  win::RegisterClass(cls);
}

// The name of a control message in the shared log.
inline std::string MessageName(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // Built once for the key and char cases. For example, wParam 65 gives "(65)", so that key down
  // is logged as "keydown(65)".
  const std::string code = "(" + std::to_string(wParam) + ")";
  switch (message) {
    // The paint name carries lParam, so a paint with lParam -1 is logged as "paint(-1)", which the
    // size test expects.
    case win::WM_PAINT: return "paint(" + std::to_string(lParam) + ")";
    case win::WM_DESTROY: return "destroy";
    case win::WM_KEYDOWN: return "keydown" + code;
    case win::WM_KEYUP: return "keyup" + code;
    // A WM_CHAR whose lParam equals DoubleClickMarker is named "command" instead of "char", with
    // the same wParam suffix.
    case win::WM_CHAR: return (lParam == DoubleClickMarker ? "command" : "char") + code;
    case win::WM_TIMER: return "timer";
    case win::WM_MOUSEMOVE: return "move";
    case win::WM_LBUTTONDOWN: return "ldown";
    case win::WM_LBUTTONUP: return "lup";
    case win::WM_LBUTTONDBLCLK: return "ldblclk";
    case win::WM_RBUTTONDOWN: return "rdown";
    case win::WM_RBUTTONUP: return "rup";
    case win::WM_MOUSEWHEEL: return "wheel";
    case ControlActivateMessage: return "activate";
    case ControlHiddenMessage: return "hidden";
    case ControlShownMessage: return "shown";
    case NextTabMessage: return "nexttab";
    // Messages not named above fall back to their number, so message 5 gives "msg5".
    default: return "msg" + std::to_string(message);
  }
}

// A window-less control for tests: logs "<name>.<message>" into the shared
// log and paints a flat colour.
class LogControl : public SkinControl {
 public:
  // m_log refers to the owner's vector, which must outlive the control. SkinForm keeps that true
  // by destroying its controls first.
  LogControl(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  ~LogControl() override { SuspendRedraw(); }

  void Create(win::Hwnd hwnd, const RectF& rect, ControlKind kind = ControlKind::PushButton, bool focusable = true,
              bool visible = true, int cursor = win::IDC_ARROW) {
    // RegisterControl takes visible before focusable, the reverse of this method's parameter
    // order, so the two are swapped here.
    RegisterControl(hwnd, rect, kind, visible, focusable, cursor);
  }
  const std::string& Name() const { return m_name; }

  win::LRESULT HandleMessage(const ControlMessage& m) override {
    // Timer messages stay out of the shared log unless logTimers is set, but every message, timers
    // included, is kept in received.
    if (m.message != win::WM_TIMER || logTimers) m_log.push_back(m_name + "." + MessageName(m.message, m.wParam, m.lParam));
    received.push_back(m);
    // onMessage runs before any painting, so a test can react to a message before the control
    // draws.
    if (onMessage) onMessage(m);
    // Paint follows the toolkit's order: background, then the flat fill, then FinishControlPaint.
    // The fill is skipped when the window record or its compose graphics is missing.
    if (m.message == win::WM_PAINT) {
      const RectF rect = Rect();
      DrawControlBackground(m.windowIndex, m.controlIndex, rect, 0, m.direct);
      if (WindowRecord* w = Registry().Window(m.windowIndex); w && w->composeGraphics) {
        FillRectColor(*w->composeGraphics, rect, colour);
      }
      FinishControlPaint(m.windowIndex, m.controlIndex, rect, 1, m.direct);
    }
    return 0;
  }

  // Counts from received, so timer messages are counted even when logTimers is false.
  int Count(win::UINT message) const {
    int n = 0;
    for (const auto& m : received) n += m.message == message;
    return n;
  }

  // Opaque by default. Tests set a half-transparent value to see whether a second layer was drawn
  // over the first.
  Argb colour = 0xFFCC3333;
  bool logTimers = false;
  std::vector<ControlMessage> received;
  std::function<void(const ControlMessage&)> onMessage;

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

// A skinnable form with a shared log. The SkinWindow is held by pointer so a
// test can destroy it from inside a routine.
class SkinForm {
 public:
  explicit SkinForm(int width = 400, int height = 300,
                    std::uint32_t style = win::WS_POPUP | win::WS_MAXIMIZEBOX | win::WS_MINIMIZEBOX,
                    std::string caption = "测试窗口", int x = 100, int y = 100) {
    RegisterFormClass();
    hwnd = win::CreateWindowEx(0, FormClass, caption, style, x, y, width, height, {});
    // The property holds formLog's address, so a SkinForm must stay where it is. Copying is
    // deleted below, and no move is declared.
    win::SetProp(hwnd, "form_log", reinterpret_cast<std::intptr_t>(&formLog));
  }
  ~SkinForm() {
    // Controls go first, while the window and skin still exist. IsWindow covers tests that have
    // already destroyed the form, and the property is removed so messages during destruction are
    // not written to formLog.
    controls.clear();
    if (win::IsWindow(hwnd)) {
      win::RemoveProp(hwnd, "form_log");
      win::DestroyWindow(hwnd);
    }
    win::PumpMessages();
  }
  SkinForm(const SkinForm&) = delete;
  SkinForm& operator=(const SkinForm&) = delete;

  // Skins the form (default: title-bar buttons close, maximise, minimise,
  // skin), registers every routine into the log and shows the form.
  void Skin(SkinSettings settings = DefaultSettings()) {
    // Routines are set before ApplySkin and the first show. Both logs are cleared after pumping,
    // leaving only what the test itself causes.
    RegisterRoutines();
    skin->ApplySkin(hwnd, settings);
    win::ShowWindow(hwnd, win::SW_SHOW);
    win::PumpMessages();
    log.clear();
    formLog.clear();
  }

  static SkinSettings DefaultSettings() {
    SkinSettings s;
    s.captionFlags = CaptionClose | CaptionMaximize | CaptionMinimize | 64;
    s.themeColor = Rgb(40, 90, 160);
    return s;
  }

  void RegisterRoutines() {
    // Each handler logs its word and the control's name from NameOf. Only the pointer is captured,
    // so the word must be a string literal, as every call below passes.
    auto routine = [this](const char* what) {
      return [this, what](win::Hwnd, int id, SkinControl* control, ControlKind) {
        log.push_back(std::string(what) + " " + NameOf(id, control));
      };
    };
    skin->SetMouseEnterHandler(routine("enter"));
    skin->SetMouseLeaveHandler(routine("leave"));
    skin->SetMouseDownHandler(routine("down"));
    skin->SetMouseUpHandler(routine("up"));
    skin->SetClickHandler(routine("click"));
    skin->SetDoubleClickHandler(routine("dblclick"));
    skin->SetRightDownHandler(routine("rdown"));
    skin->SetRightUpHandler(routine("rup"));
    skin->SetFocusHandler(routine("focus"));
    skin->SetFocusLostHandler(routine("focuslost"));
    // A 500 by 360 resize is logged as "size 500x360".
    skin->SetSizeHandler([this](win::Hwnd, int w, int h) {
      log.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
    });
  }

  LogControl& Add(const std::string& name, const RectF& rect, ControlKind kind = ControlKind::PushButton,
                  bool focusable = true, bool visible = true) {
    // The control logs into the form's log, which is cleared after Create so that messages caused
    // by registration never reach a test's expectations.
    controls.push_back(std::make_unique<LogControl>(name, log));
    controls.back()->Create(hwnd, rect, kind, focusable, visible);
    log.clear();
    // The reference stays valid as more controls are added, because the vector owns them through
    // unique_ptr.
    return *controls.back();
  }

  // Names are tried in order: own controls by pointer, then caption buttons by type, then the icon
  // (id 0 never counts), else "?" with the id. For example, an unmatched id 9 gives "?9".
  std::string NameOf(int id, const SkinControl* control) const {
    for (const auto& c : controls) {
      if (c.get() == control) return c->Name();
    }
    const int type = skin->CaptionButtonType(id);
    if (type != 0) return "caption" + std::to_string(type);
    if (id != 0 && id == skin->IconControlId()) return "icon";
    return "?" + std::to_string(id);
  }

  std::vector<win::UINT> FormMessages() const {
    std::vector<win::UINT> out;
    for (const auto& m : formLog) out.push_back(m.message);
    return out;
  }
  // Both message and wParam must match exactly, so a size command for the top-left corner differs
  // from one for any other corner.
  bool FormGot(win::UINT message, win::WPARAM wParam) const {
    for (const auto& m : formLog) {
      if (m.message == message && m.wParam == wParam) return true;
    }
    return false;
  }

  // ---- Real Qt input at the form's widget (client pixels) ----
  QWidget* Widget() const { return win::WidgetOf(hwnd); }
  void SendMouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF local(x, y);
    // Sent at once to the widget, with the global position mapped from the client point. held
    // gives the buttons down after the event.
    QMouseEvent e(type, local, Widget()->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(Widget(), &e);
  }
  void Move(int x, int y) { SendMouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton); }
  // A move with the left button held.
  void Drag(int x, int y) { SendMouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton); }
  // Press reports its button as held; Release reports none held.
  void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { SendMouse(QEvent::MouseButtonPress, x, y, b, b); }
  void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    SendMouse(QEvent::MouseButtonRelease, x, y, b, Qt::NoButton);
  }
  void Click(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    Press(x, y, b);
    Release(x, y, b);
  }
  // Press, release, the double-click press and the release, as Qt delivers a
  // double click.
  void DoubleClick(int x, int y) {
    Click(x, y);
    SendMouse(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
    Release(x, y);
  }
  void Wheel(int x, int y, int delta) {
    const QPointF local(x, y);
    // The delta goes into the vertical angle delta, with an empty pixel delta.
    QWheelEvent e(local, Widget()->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Widget(), &e);
  }
  void Leave() {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(Widget(), &e);
  }
  // QTest delivers key events to the widget without a real keyboard.
  void KeyDown(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyPress(Widget(), key, m); }
  void KeyUp(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyRelease(Widget(), key, m); }
  void Key(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(Widget(), key, m); }

  win::Hwnd hwnd;
  std::unique_ptr<SkinWindow> skin = std::make_unique<SkinWindow>();
  std::vector<std::string> log;
  std::vector<FormMessage> formLog;
  // Declared after log, so controls are destroyed before the log they write into.
  std::vector<std::unique_ptr<LogControl>> controls;
};

}  // namespace yj::uikit::testing
