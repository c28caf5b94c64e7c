// A top-level window the desktop destroyed. On X11 another client may
// destroy a window of the program (xdotool windowclose, a task killer: an
// XDestroyWindow, not the close request a caption's × sends). Qt keeps its
// widget and believes it shown; the program's window record would then
// answer IsWindow for a window no one can see, and a module kept one at a
// time could never be opened again. The server's DestroyNotify for the
// native window of a live top-level window destroys that window here, as
// DestroyWindow does (WM_DESTROY, WM_NCDESTROY; no close question: what was
// typed in it went with the native window). The event is read from the
// xcb stream with the few fields xcb defines for it, so the build needs no
// X headers.
#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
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
    // Destroyed once the event is handled, never inside Qt's own dispatch.
    PostTask([hwnd] {
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    });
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
