// Whether the window system composites windows with per-pixel alpha. On X11
// that is so while a compositing manager owns the selection _NET_WM_CM_S0;
// the check asks the X server through libxcb, loaded at run time (it is
// always present where Qt's X11 platform runs), so the build needs no X
// headers.
#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win/system.h"

namespace yj::win {

namespace {

// The few libxcb types the check needs, as libxcb defines them.
struct XcbCookie {
  unsigned int sequence;
};
struct XcbInternAtomReply {
  std::uint8_t responseType;
  std::uint8_t pad0;
  std::uint16_t sequence;
  std::uint32_t length;
  std::uint32_t atom;
};
struct XcbSelectionOwnerReply {
  std::uint8_t responseType;
  std::uint8_t pad0;
  std::uint16_t sequence;
  std::uint32_t length;
  std::uint32_t owner;
};
using InternAtom = XcbCookie (*)(void*, std::uint8_t, std::uint16_t, const char*);
using InternAtomReply = XcbInternAtomReply* (*)(void*, XcbCookie, void**);
using GetSelectionOwner = XcbCookie (*)(void*, std::uint32_t);
using GetSelectionOwnerReply = XcbSelectionOwnerReply* (*)(void*, XcbCookie, void**);

bool X11Composites() {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return false;
  void* lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return false;
  auto internAtom = reinterpret_cast<InternAtom>(dlsym(lib, "xcb_intern_atom"));
  auto internAtomReply = reinterpret_cast<InternAtomReply>(dlsym(lib, "xcb_intern_atom_reply"));
  auto getOwner = reinterpret_cast<GetSelectionOwner>(dlsym(lib, "xcb_get_selection_owner"));
  auto getOwnerReply = reinterpret_cast<GetSelectionOwnerReply>(dlsym(lib, "xcb_get_selection_owner_reply"));
  bool composites = false;
  if (internAtom && internAtomReply && getOwner && getOwnerReply) {
    void* connection = x11->connection();
    const char* name = "_NET_WM_CM_S0";
    XcbInternAtomReply* atom =
        internAtomReply(connection, internAtom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (atom) {
      XcbSelectionOwnerReply* owner = getOwnerReply(connection, getOwner(connection, atom->atom), nullptr);
      if (owner) {
        composites = owner->owner != 0;
        std::free(owner);
      }
      std::free(atom);
    }
  }
  dlclose(lib);
  return composites;
#else
  return false;
#endif
}

}  // namespace

bool WindowSystemComposites() {
  if (!qGuiApp) return false;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) return X11Composites();
  // Offscreen pictures keep their alpha; Wayland, Windows and macOS always
  // composite.
  return true;
}

}  // namespace yj::win
