// Qt events become messages: the application-wide event filter that turns
// every event of a widget with a handle into its classic messages, runs them
// through the window's procedure chain and lets Qt act on the event only when
// every message reached DefWindowProc. It also keeps the key state, the last
// cursor position and the mouse capture.
//
// One delivery of an event is routed once. Qt walks the application's event
// filters by their place in a list, and installing an application filter puts
// the new one at the front of that list (dropping the places of filters
// deleted meanwhile). A filter installed while the router runs moves the
// router one place on, and Qt's walk comes to it again with the same event:
// Qt's tooltip label installs itself so, and a window procedure shows one
// when a box refuses a paste (the field's message under the box), or when a
// modal loop run from a procedure shows a tip. The key would then reach the
// window twice and whatever it does would run twice. So the router keeps the
// delivery it let go on to Qt until its receiver's own turn comes, which Qt
// gives only after every application filter, and hands that delivery on
// untouched when the walk comes to it again.
//
// Text input: a key's text and an input method's committed text reach the
// window as WM_CHAR messages of GBK bytes. A double-byte character arrives as
// two WM_CHAR messages, lead byte then trail byte, sent one right after the
// other in the same call, so nothing can come between them. A text with a
// character without a GBK form sends no WM_CHAR at all but one WM_UNICHAR
// naming that character, so a box refuses it and says so instead of taking
// a '?'.
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>

#include <cmath>
#include <unordered_set>

#include "platform/draw/qt_bridge.h"
#include "platform/win/message_loop.h"
#include "platform/win/qt_window.h"
#include "platform/win/window_internal.h"

namespace yj::win::detail {

namespace {

int VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    if (modifiers & Qt::KeypadModifier) return VK_NUMPAD0 + (key - Qt::Key_0);
    return '0' + (key - Qt::Key_0);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return (modifiers & Qt::KeypadModifier) ? VK_MULTIPLY : '8';
    case Qt::Key_Plus: return (modifiers & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return (modifiers & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return (modifiers & Qt::KeypadModifier) ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: return (modifiers & Qt::KeypadModifier) ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
  }
}

bool IsExtendedKey(int vk) {
  switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT:
    case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_DIVIDE: case VK_APPS: case VK_NUMLOCK:
      return true;
    default:
      return false;
  }
}

LPARAM KeyLParam(const QKeyEvent& e, int vk, bool up) {
  std::uint32_t l = 1;
  l |= (e.nativeScanCode() & 0xFF) << 16;
  if (IsExtendedKey(vk)) l |= 1u << 24;
  if (e.modifiers() & Qt::AltModifier) l |= 1u << 29;
  if (up || e.isAutoRepeat()) l |= 1u << 30;
  if (up) l |= 1u << 31;
  return static_cast<LPARAM>(l);
}

// The text a key types, as the classic TranslateMessage makes it.
QString CharTextOf(const QKeyEvent& e) {
  const Qt::KeyboardModifiers m = e.modifiers();
  const int key = e.key();
  if ((m & Qt::ControlModifier) && !(m & Qt::AltModifier)) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(static_cast<char16_t>(key - Qt::Key_A + 1)));
    return {};
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QStringLiteral("\t");
    default: break;
  }
  QString text = e.text();
  QString printable;
  for (QChar c : text) {
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) printable.append(c);
  }
  return printable;
}

// Sends a typed or committed text: its GBK bytes as WM_CHAR (or WM_SYSCHAR),
// or, when a character of it has no GBK form, one WM_UNICHAR naming it.
// True when the text was refused so: the event is then spent, and no parent
// widget may be handed it again (the refusal would be said twice).
template <class SendFn>
bool SendTypedText(const QString& typed, UINT charMessage, LPARAM l, SendFn send) {
  const text::GbkConversion gbk = draw::FromQStringReporting(typed);
  if (gbk.missing != 0) {
    send(WM_UNICHAR, static_cast<WPARAM>(gbk.missing), l);
    return true;
  }
  for (unsigned char b : gbk.text) send(charMessage, b, l);
  return false;
}

void SetKey(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  State& s = S();
  if (down && !s.keyDown[vk]) s.keyToggle[vk] ^= 1;
  s.keyDown[vk] = down ? 1 : 0;
}

void SyncModifiers(Qt::KeyboardModifiers m) {
  S().keyDown[VK_SHIFT] = (m & Qt::ShiftModifier) ? 1 : 0;
  S().keyDown[VK_CONTROL] = (m & Qt::ControlModifier) ? 1 : 0;
  S().keyDown[VK_MENU] = (m & Qt::AltModifier) ? 1 : 0;
}

void SyncButtons(Qt::MouseButtons b) {
  S().keyDown[VK_LBUTTON] = (b & Qt::LeftButton) ? 1 : 0;
  S().keyDown[VK_RBUTTON] = (b & Qt::RightButton) ? 1 : 0;
  S().keyDown[VK_MBUTTON] = (b & Qt::MiddleButton) ? 1 : 0;
}

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button, bool dblClicks) {
  int base = 0;
  switch (button) {
    case Qt::LeftButton: base = WM_LBUTTONDOWN; break;
    case Qt::RightButton: base = WM_RBUTTONDOWN; break;
    case Qt::MiddleButton: base = WM_MBUTTONDOWN; break;
    default: return 0;
  }
  switch (type) {
    case QEvent::MouseButtonPress: return base;
    case QEvent::MouseButtonRelease: return base + 1;
    case QEvent::MouseButtonDblClick: return dblClicks ? base + 2 : base;
    default: return 0;
  }
}

// Runs the messages of one event; true when all reached DefWindowProc.
struct Sent {
  bool allReached = true;
  bool windowGone = false;
};

void Send(Sent& sent, Hwnd hwnd, UINT message, WPARAM w, LPARAM l) {
  if (sent.windowGone) return;
  bool reached = false;
  Dispatch(hwnd, message, w, l, &reached);
  if (!reached) sent.allReached = false;
  if (!IsWindow(hwnd)) sent.windowGone = true;
}

// Answers whether the event is eaten.
bool Finish(const Sent& sent) { return sent.windowGone || !sent.allReached; }

bool RouteMouse(Hwnd hwnd, QWidget& widget, QMouseEvent& e, QPoint clientPos) {
  WindowRecord* record = Find(hwnd);
  if (!record) return false;
  const LPARAM l = MakeLParam(clientPos.x(), clientPos.y());
  const WPARAM w = MouseKeyFlags(e.buttons(), e.modifiers());
  S().lastMouseWindow = hwnd;
  Sent sent;
  if (e.type() == QEvent::MouseMove) {
    if (!S().capture) {
      Send(sent, hwnd, WM_SETCURSOR, hwnd.value, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
      sent.allReached = true;  // WM_SETCURSOR's default never decides for the move
    }
    Send(sent, hwnd, WM_MOUSEMOVE, w, l);
    return Finish(sent);
  }
  const UINT message = MouseMessage(e.type(), e.button(), (record->classStyle & CS_DBLCLKS) != 0);
  if (!message) return false;
  Send(sent, hwnd, message, w, l);
  (void)widget;
  return Finish(sent);
}

// Brings the running modal windows forward over `activated`, a window one
// of them disables that the desktop made active (a click on it, the window
// list), as on Windows a disabled window does not come forward by itself:
// each modal window is raised over the one it was opened from and only the
// innermost, the one taking input, is made active. So the rule never answers
// itself: it activates no window it disables (an outer modal window is
// disabled by the one inside it), and the innermost one's own activation
// asks for nothing. At most one bring-forward waits at a time, so a desktop
// passing the activation back and forth meanwhile queues no more.
void BringModalWindowsForward(Hwnd activated) {
  static bool pending = false;
  const std::vector<Hwnd> modal = ShownModalWindows();
  if (modal.empty() || modal.back() == activated || pending) return;
  pending = true;
  PostTask([] {
    pending = false;
    const std::vector<Hwnd> now = ShownModalWindows();
    if (now.empty()) return;
    for (const Hwnd window : now) {
      if (QWidget* widget = WidgetOf(window)) widget->window()->raise();
    }
    const Hwnd innermost = now.back();
    if (IsWindowEnabled(innermost)) SetForegroundWindow(innermost);
  });
}

// Keys the desktop gives a window that a modal window disables (typed while
// a box opens, before the desktop hands it the keyboard: the second of two
// boxes shown back to back) belong to the innermost modal window: they go
// to its focused control instead of being lost on the disabled window.
bool PassKeyToModalWindow(QWidget& widget, QKeyEvent& event) {
  QWidget* top = widget.window();
  if (!top || top->isEnabled()) return false;
  const std::vector<Hwnd> modal = ShownModalWindows();
  if (modal.empty()) return false;
  QWidget* modalWidget = WidgetOf(modal.back());
  QWidget* modalTop = modalWidget ? modalWidget->window() : nullptr;
  if (!modalTop || modalTop == top || !modalTop->isEnabled()) return false;
  QWidget* target = modalTop->focusWidget();
  if (!target || !target->isEnabled()) target = modalTop;
  QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.nativeScanCode(), event.nativeVirtualKey(),
                 event.nativeModifiers(), event.text(), event.isAutoRepeat(), static_cast<quint16>(event.count()));
  QApplication::sendEvent(target, &copy);
  event.accept();
  return true;
}

// A delivery of an event to its receiver: the receiver, the event and its
// type (a later event may be made at the same address).
struct Delivery {
  const QObject* receiver = nullptr;
  const QEvent* event = nullptr;
  QEvent::Type type = QEvent::None;

  bool Is(const QObject* o, const QEvent* e) const { return event && receiver == o && event == e && type == e->type(); }
};

// The delivery the router routed and let go on to Qt, until its receiver's
// turn comes or the router sees any other event.
Delivery& Passed() {
  static Delivery passed;
  return passed;
}

// An event filter of each receiver the router let an event go on to. Qt runs
// a receiver's own filters after every application filter, so this one sees
// the delivery reach its receiver: the router's part of it is over, and the
// same receiver may get a new event at the same address next.
class DeliveryWatch : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* object, QEvent* event) override {
    if (Passed().Is(object, event)) Passed() = {};
    return false;
  }

  // Watches the receiver from now on; once for each receiver.
  void Watch(QObject& receiver) {
    if (!m_watched.insert(&receiver).second) return;
    receiver.installEventFilter(this);
    QObject::connect(&receiver, &QObject::destroyed, this, [this, gone = &receiver] { m_watched.erase(gone); });
  }

 private:
  std::unordered_set<const QObject*> m_watched;
};

class Router : public QObject {
 public:
  Router() : m_watch(new DeliveryWatch(this)) {}

  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  bool Route(QWidget& widget, Hwnd hwnd, QEvent& event);

  DeliveryWatch* m_watch;
};

bool Router::eventFilter(QObject* object, QEvent* event) {
  NoteEventSeen();
  // Qt's walk over the application filters came to the router again with an
  // event it routed already (a filter was installed meanwhile): the window
  // had it, and it goes on to Qt as it did the first time.
  if (Passed().Is(object, event)) return false;
  Passed() = {};
  if (!object->isWidgetType()) return false;
  QWidget& widget = *static_cast<QWidget*>(object);
  const QEvent::Type type = event->type();

  // Input state, whoever receives the event.
  switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto& e = static_cast<QMouseEvent&>(*event);
      const QPoint g = e.globalPosition().toPoint();
      S().cursorPos = {g.x(), g.y()};
      SyncButtons(e.buttons());
      SyncModifiers(e.modifiers());
      // The capture takes every mouse message of the program.
      if (S().capture) {
        QWidget* captureWidget = WidgetOf(S().capture);
        if (captureWidget && HandleOf(&widget) != S().capture) {
          if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease ||
              type == QEvent::MouseMove) {
            const QPoint local = captureWidget->mapFromGlobal(g);
            RouteMouse(S().capture, *captureWidget, e, local);
            return true;
          }
        }
      }
      break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto& e = static_cast<QKeyEvent&>(*event);
      SyncModifiers(e.modifiers());
      SetKey(VirtualKeyOf(e.key(), e.modifiers()), type == QEvent::KeyPress);
      if (PassKeyToModalWindow(widget, e)) return true;
      break;
    }
    default:
      break;
  }

  WindowRecord* record = FindByWidget(&widget);
  if (!record) {
    // The mouse over a list, tree or table lands on its viewport: that is the
    // client area of the control's window.
    auto* area = qobject_cast<QAbstractScrollArea*>(widget.parentWidget());
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove || type == QEvent::Wheel;
    if (mouse && area && area->viewport() == &widget) record = FindByWidget(area);
  }
  if (!record || record->destroying) return false;
  const QPointer<QWidget> alive(&widget);
  const bool eaten = Route(widget, record->handle, *event);
  if (!eaten && alive) {
    m_watch->Watch(widget);
    Passed() = {&widget, event, type};
  }
  return eaten;
}

bool Router::Route(QWidget& widget, Hwnd hwnd, QEvent& event) {
  WindowRecord* record = Find(hwnd);
  switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      if (!widget.isEnabled()) return false;
      auto& e = static_cast<QMouseEvent&>(event);
      const QPointF p = e.position();
      return RouteMouse(hwnd, widget, e, QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))));
    }
    case QEvent::Wheel: {
      if (!widget.isEnabled()) return false;
      auto& e = static_cast<QWheelEvent&>(event);
      int delta = e.angleDelta().y();
      if (delta == 0) delta = e.angleDelta().x();
      if (delta == 0) return false;
      const QPoint g = e.globalPosition().toPoint();
      S().cursorPos = {g.x(), g.y()};
      Sent sent;
      Send(sent, hwnd, WM_MOUSEWHEEL, MakeWParam(static_cast<int>(MouseKeyFlags(e.buttons(), e.modifiers())), delta),
           MakeLParam(g.x(), g.y()));
      return Finish(sent);
    }
    case QEvent::Leave:
      if (record->trackLeave) {
        record->trackLeave = false;
        Dispatch(hwnd, WM_MOUSELEAVE, 0, 0);
      }
      return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      if (!widget.isEnabled()) return false;
      auto& e = static_cast<QKeyEvent&>(event);
      const bool up = event.type() == QEvent::KeyRelease;
      if (up && e.isAutoRepeat()) return true;  // classic keys repeat as key-downs only
      const int vk = VirtualKeyOf(e.key(), e.modifiers());
      const bool sys = (e.modifiers() & Qt::AltModifier) || vk == VK_F10 || (up && vk == VK_MENU);
      Sent sent;
      if (vk) {
        const UINT message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
        Send(sent, hwnd, message, static_cast<WPARAM>(vk), KeyLParam(e, vk, up));
      }
      bool refused = false;
      if (!up) {
        refused = SendTypedText(CharTextOf(e), sys ? WM_SYSCHAR : WM_CHAR, KeyLParam(e, vk, false),
                                [&](UINT m, WPARAM w, LPARAM l) { Send(sent, hwnd, m, w, l); });
      }
      return Finish(sent) || refused;
    }
    case QEvent::InputMethod: {
      auto& e = static_cast<QInputMethodEvent&>(event);
      if (e.commitString().isEmpty()) return false;
      Sent sent;
      const bool refused =
          SendTypedText(e.commitString(), WM_CHAR, 1, [&](UINT m, WPARAM w, LPARAM l) { Send(sent, hwnd, m, w, l); });
      return Finish(sent) || refused;
    }
    case QEvent::Resize:
    case QEvent::Move:
      ReportGeometry(*record);
      return false;
    case QEvent::WindowStateChange:
      if (widget.isMinimized()) {
        Dispatch(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
      } else if (WindowRecord* r = Find(hwnd)) {
        r->reportedSize = QSize(-1, -1);
        ReportGeometry(*r);
      }
      return false;
    case QEvent::Show:
      // Before the desktop sees it: a window with an owner goes on the
      // screen in front of its owner, however it is shown (also by Qt's own
      // show, as the print preview and the plain dialogs are).
      if (widget.isWindow() && record->owner) SetTransientParent(*record);
      if (!widget.isWindow() || widget.isVisible()) Dispatch(hwnd, WM_SHOWWINDOW, 1, 0);
      return false;
    case QEvent::Hide:
      Dispatch(hwnd, WM_SHOWWINDOW, 0, 0);
      return false;
    case QEvent::WindowActivate:
      if (!widget.isWindow()) return false;
      if (!widget.isEnabled()) {
        // The modal windows come forward instead, so none hides behind the
        // window it blocks.
        BringModalWindowsForward(hwnd);
      } else {
        RaiseOwnedWindowsOver(hwnd);
      }
      Dispatch(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
      return false;
    case QEvent::WindowDeactivate:
      if (widget.isWindow()) Dispatch(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
      return false;
    case QEvent::FocusIn:
      Dispatch(hwnd, WM_SETFOCUS, 0, 0);
      return false;
    case QEvent::FocusOut:
      Dispatch(hwnd, WM_KILLFOCUS, 0, 0);
      return false;
    case QEvent::Close: {
      auto& e = static_cast<QCloseEvent&>(event);
      // A disabled window takes no input, the desktop's close request
      // included (a window under a modal box stays open).
      if (!widget.isEnabled()) {
        e.ignore();
        return true;
      }
      bool reached = false;
      Dispatch(hwnd, WM_CLOSE, 0, 0, &reached);
      if (reached || !IsWindow(hwnd)) {
        e.accept();
      } else {
        e.ignore();
      }
      return true;
    }
    case QEvent::Paint: {
      auto& e = static_cast<QPaintEvent&>(event);
      record->paintDepth++;
      record->paintRect = e.rect();
      Dispatch(hwnd, WM_PAINT, 0, 0);
      if (WindowRecord* r = Find(hwnd)) r->paintDepth--;
      return !IsWindow(hwnd);
    }
    default:
      return false;
  }
}

}  // namespace

std::uint32_t MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  std::uint32_t flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

void ReportGeometry(WindowRecord& record) {
  QWidget* widget = record.widget;
  if (!widget) return;
  const Hwnd hwnd = record.handle;
  const QPoint pos = widget->isWindow() ? widget->geometry().topLeft() : widget->pos();
  const QSize size = widget->size();
  const bool moved = pos != record.reportedPos;
  const bool sized = size != record.reportedSize;
  record.reportedPos = pos;
  record.reportedSize = size;
  if (sized && record.hasSurface) ResizeSurface(record, size);
  if (moved) Dispatch(hwnd, WM_MOVE, 0, MakeLParam(pos.x(), pos.y()));
  if (sized && IsWindow(hwnd)) {
    WindowRecord* r = Find(hwnd);
    const int state = (r && (r->zoomed || (r->widget && r->widget->isMaximized()))) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    Dispatch(hwnd, WM_SIZE, state, MakeLParam(size.width(), size.height()));
  }
}

void InstallEventRouter() {
  static Router* router = nullptr;
  if (router) return;
  router = new Router;
  router->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(router);
}

}  // namespace yj::win::detail

namespace yj::win {

using detail::Find;
using detail::S;

Hwnd SetCapture(Hwnd hwnd) {
  const Hwnd previous = S().capture;
  if (!IsWindow(hwnd)) return previous;
  if (previous == hwnd) return previous;
  S().capture = hwnd;
  if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd.value));
  return previous;
}

bool ReleaseCapture() {
  const Hwnd previous = S().capture;
  S().capture = {};
  if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
  return true;
}

Hwnd GetCapture() { return IsWindow(S().capture) ? S().capture : Hwnd{}; }

bool TrackMouseLeave(Hwnd hwnd) {
  detail::WindowRecord* record = Find(hwnd);
  if (!record) return false;
  record->trackLeave = true;
  return true;
}

std::int16_t GetKeyState(int virtualKey) {
  if (virtualKey <= 0 || virtualKey > 255) return 0;
  std::uint16_t state = 0;
  if (S().keyDown[virtualKey]) state |= 0x8000;
  if (S().keyToggle[virtualKey]) state |= 1;
  return static_cast<std::int16_t>(state);
}

Point GetCursorPos() { return S().cursorPos; }

HCURSOR LoadCursor(int cursorId) {
  switch (cursorId) {
    case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_UPARROW: case IDC_SIZENWSE:
    case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS: case IDC_SIZEALL: case IDC_NO: case IDC_HAND:
    case IDC_APPSTARTING: case IDC_HELP:
      return cursorId;
    default:
      return 0;
  }
}

namespace {
Qt::CursorShape ShapeOf(HCURSOR cursor) {
  switch (cursor) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_UPARROW: return Qt::UpArrowCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    case IDC_APPSTARTING: return Qt::BusyCursor;
    case IDC_HELP: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}
}  // namespace

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = S().cursor;
  S().cursor = cursor;
  const Hwnd target = S().capture ? S().capture : S().lastMouseWindow;
  if (QWidget* widget = WidgetOf(target)) {
    if (cursor == 0) {
      widget->setCursor(Qt::BlankCursor);
    } else {
      widget->setCursor(ShapeOf(cursor));
    }
  }
  return previous;
}

HCURSOR GetCursor() { return S().cursor; }

}  // namespace yj::win
