// An owned window minimised on its own. On X11 a window kept in front of
// its owner is "transient for" it (WM_TRANSIENT_FOR names the owner), and a
// window manager that iconifies transients with their parents (openbox goes
// up the chain to the topmost parent and iconifies it with all of it) would
// take the owner down with it. Made transient for its group instead
// (WM_TRANSIENT_FOR names the root window, ICCCM 4.1.2.6 and EWMH's
// dialogs: the window stands in front of every other window of the
// program's group, the owner among them), it is iconified alone. The
// property is written through libxcb, loaded at run time as
// compositing.cpp does, so the build needs no X headers.
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>

#include "platform/win/window_internal.h"

namespace yj::win {

namespace {

// The few libxcb types the change needs, as libxcb defines them.
struct XcbCookie {
  unsigned int sequence;
};
struct XcbQueryTreeReply {
  std::uint8_t responseType;
  std::uint8_t pad0;
  std::uint16_t sequence;
  std::uint32_t length;
  std::uint32_t root;
  std::uint32_t parent;
};
using QueryTree = XcbCookie (*)(void*, std::uint32_t);
using QueryTreeReply = XcbQueryTreeReply* (*)(void*, XcbCookie, void**);
using ChangeProperty = XcbCookie (*)(void*, std::uint8_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t,
                                     std::uint32_t, const void*);
using Flush = int (*)(void*);

constexpr std::uint8_t PropModeReplace = 0;
constexpr std::uint32_t AtomWindow = 33;          // XCB_ATOM_WINDOW
constexpr std::uint32_t AtomWmTransientFor = 68;  // XCB_ATOM_WM_TRANSIENT_FOR

void MakeTransientForGroup(QWidget& widget) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection() || !widget.windowHandle()) return;
  const auto window = static_cast<std::uint32_t>(widget.winId());
  void* lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return;
  auto queryTree = reinterpret_cast<QueryTree>(dlsym(lib, "xcb_query_tree"));
  auto queryTreeReply = reinterpret_cast<QueryTreeReply>(dlsym(lib, "xcb_query_tree_reply"));
  auto changeProperty = reinterpret_cast<ChangeProperty>(dlsym(lib, "xcb_change_property"));
  auto flush = reinterpret_cast<Flush>(dlsym(lib, "xcb_flush"));
  if (queryTree && queryTreeReply && changeProperty && flush) {
    void* connection = x11->connection();
    if (XcbQueryTreeReply* tree = queryTreeReply(connection, queryTree(connection, window), nullptr)) {
      const std::uint32_t root = tree->root;
      std::free(tree);
      changeProperty(connection, PropModeReplace, window, AtomWmTransientFor, AtomWindow, 32, 1, &root);
      flush(connection);
    }
  }
  dlclose(lib);
#else
  (void)widget;
#endif
}

}  // namespace

void detail::LetMinimiseAlone(WindowRecord& record) {
  if (!record.owner || !record.widget || !record.widget->isWindow()) return;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  MakeTransientForGroup(*record.widget);
}

}  // namespace yj::win
