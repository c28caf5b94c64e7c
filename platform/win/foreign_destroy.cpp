// A top-level window the desktop destroyed. On X11 another client may
// destroy a window of the program (xdotool windowclose, a task killer: an
// XDestroyWindow, not the close request a caption's × sends). Qt keeps its
// widget and believes it shown; the program's window record would then
// answer IsWindow for a window no one can see, and a module kept one at a
// time could never be opened again. Only the native window is gone: the
// window itself, and what was typed in it, are still the program's. So the
// server's DestroyNotify for the native window of a live top-level window
// gives it a new native window, shown where it was, and then closes it as
// the caption's × does (WM_CLOSE): a window without typed work closes and
// counts as closed, one with typed work asks first, and 否 keeps it shown
// with its work. A window under a modal box takes no close (it is shown
// again only); a hidden one gets its new native window at its next show.
// The event is read from the xcb stream with the few fields xcb defines for
// it, so the build needs no X headers.
#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <cstdint>

#include "platform/win/message_loop.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

namespace yj::win {

namespace {

// xcb_destroy_notify_event_t as libxcb lays it out.
struct XcbDestroyNotify {
  std::uint8_t responseType;
  std::uint8_t pad0;
  std::uint16_t sequence;
  std::uint32_t event;
  std::uint32_t window;
};
constexpr std::uint8_t XcbDestroyNotifyCode = 17;  // XCB_DESTROY_NOTIFY

class ForeignDestroyFilter final : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
    const auto* event = static_cast<const XcbDestroyNotify*>(message);
    if ((event->responseType & 0x7f) != XcbDestroyNotifyCode) return false;
    detail::NativeWindowDestroyed(event->window);
    return false;
  }
};

// The desktop keeps an owned window in front of the native window its
// owner had when it was shown: the shown windows `owner` owns, and theirs,
// are shown again, in front of the owner's new native window.
void ShowOwnedWindowsAgain(Hwnd owner) {
  for (const Hwnd owned : GetTopLevelWindows()) {
    detail::WindowRecord* o = detail::Find(owned);
    if (!o || o->owner != owner || o->destroying || !o->widget || !o->widget->isVisible()) continue;
    o->widget->hide();
    ShowWindow(owned, SW_SHOWNA);
    ShowOwnedWindowsAgain(owned);
  }
}

// The window whose native window is gone gets a new one; shown before, it
// is shown again and closed as the caption's × closes it.
void NativeWindowLost(Hwnd hwnd) {
  detail::WindowRecord* record = detail::Find(hwnd);
  if (!record || record->destroying || !record->widget || !record->widget->isWindow()) return;
  QWidget* widget = record->widget;
  const bool shown = widget->isVisible();
  const bool zoomed = IsZoomed(hwnd);
  widget->hide();
  // The dead native window is dropped; Qt makes a new one at the show.
  if (QWindow* native = widget->windowHandle()) native->destroy();
  if (!shown || !IsWindow(hwnd)) return;
  ShowWindow(hwnd, zoomed ? SW_SHOWMAXIMIZED : SW_SHOW);
  ShowOwnedWindowsAgain(hwnd);
  if (IsWindow(hwnd) && IsWindowEnabled(hwnd)) SendMessage(hwnd, WM_CLOSE, 0, 0);
}

}  // namespace

void detail::NativeWindowDestroyed(std::uintptr_t nativeWindow) {
  if (nativeWindow == 0) return;
  for (const Hwnd hwnd : GetTopLevelWindows()) {
    WindowRecord* record = detail::Find(hwnd);
    // A window Qt made anew (its flags changed) has another id by now: only
    // the live one of the program's own windows is matched.
    if (!record || record->destroying || !record->widget || !record->widget->isWindow() ||
        record->widget->internalWinId() != static_cast<WId>(nativeWindow))
      continue;
    // Handled once the event is, never inside Qt's own dispatch.
    PostTask([hwnd] { NativeWindowLost(hwnd); });
    return;
  }
}

void detail::WatchForeignDestroys() {
  // Off X11 no xcb event comes; the filter stays, unused, so that a test
  // can hand it the event the X server sends.
  static ForeignDestroyFilter* filter = nullptr;
  if (filter) return;
  filter = new ForeignDestroyFilter;
  QCoreApplication::instance()->installNativeEventFilter(filter);
}

}  // namespace yj::win
