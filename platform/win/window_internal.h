// Inside platform/win: the state of the window system. One instance lives on
// the user-interface thread; only the files of this folder touch it.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/win/window.h"

namespace yj::win::detail {

struct WindowRecord {
  Hwnd handle;
  QPointer<QWidget> widget;
  bool ownsWidget = false;  // made by CreateWindowEx (a HostWidget)
  std::string className;
  std::uint32_t classStyle = CS_DBLCLKS;
  HCURSOR classCursor = IDC_ARROW;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::intptr_t id = 0;
  std::intptr_t userData = 0;
  WindowProc proc;
  std::map<std::string, std::intptr_t> props;
  Hwnd parent;
  Hwnd owner;
  std::string text;
  HICON smallIcon = 0;
  HICON bigIcon = 0;
  bool trackLeave = false;
  bool destroying = false;
  bool zoomed = false;       // maximised by this layer (frameless windows)
  // Shown to the desktop: ShowWindow returned with the window shown (a
  // window's own show handler runs before the desktop has it).
  bool onDesktop = false;
  // Shown while its owner was not on the desktop yet: the desktop could not
  // place it in front of the owner, so it is shown again when the owner is.
  bool shownBeforeOwner = false;
  QRect normalGeometry;      // geometry before the maximise
  QSize reportedSize{-1, -1};
  QPoint reportedPos{INT32_MIN, INT32_MIN};
  // Presented image.
  draw::Bitmap surface;
  bool hasSurface = false;
  int paintDepth = 0;
  QRect paintRect;
  std::uint64_t order = 0;  // creation order
  QRegion region;           // the window region; empty = none
};

struct ClassRecord {
  WindowClass cls;
};

struct DispatchFrame {
  Hwnd hwnd;
  UINT message;
  bool defReached = false;
};

struct State {
  std::map<std::uint32_t, std::unique_ptr<WindowRecord>> windows;
  QHash<const QWidget*, std::uint32_t> byWidget;
  std::map<std::string, ClassRecord> classes;
  std::uint32_t nextHandle = 0x10;
  std::uint64_t nextOrder = 1;
  std::vector<DispatchFrame> frames;
  Hwnd capture;
  Hwnd lastMouseWindow;
  Point cursorPos;
  HCURSOR cursor = IDC_ARROW;
  std::array<std::uint8_t, 256> keyDown{};
  std::array<std::uint8_t, 256> keyToggle{};
  bool started = false;
  // The owners NewWindowsOwner gives, newest last, each with the first
  // window order it applies to.
  std::vector<std::pair<Hwnd, std::uint64_t>> newWindowsOwners;
};

State& S();
WindowRecord* Find(Hwnd hwnd);
WindowRecord* FindByWidget(const QWidget* widget);

// Runs the procedure chain (pushes a dispatch frame); `defReached` tells
// whether the message reached DefWindowProc.
LRESULT Dispatch(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* defReached = nullptr);

// Event routing (event_router.cpp).
void InstallEventRouter();
// Messages of the window's pending size and position, sent when they changed.
void ReportGeometry(WindowRecord& record);
std::uint32_t MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Loops and queue (message_loop.cpp).
void EndLoopsWaitingFor(Hwnd hwnd);
void NoteEventSeen();
// The windows the modal loops running now wait for, outermost first, those
// shown only; empty outside a loop.
std::vector<Hwnd> ShownModalWindows();

// Window order (window_manager.cpp): the shown windows `owner` owns are
// raised over it, as an owner's windows stay in front of it on Windows,
// also where the desktop was not told of the owner before they were shown.
void RaiseOwnedWindowsOver(Hwnd owner);
// A top-level window with an owner is kept in front of the owner's window
// by the desktop (its transient parent); nothing for other windows.
void SetTransientParent(WindowRecord& record);
// An owned top-level window about to be minimised is kept in front of its
// owner as one of the program's windows, no longer as the owner's own, so
// that a desktop that minimises a window with the one it belongs to (openbox)
// minimises it alone (group_transient.cpp). Nothing for other windows or
// off X11.
void LetMinimiseAlone(WindowRecord& record);
// The shown windows `owner` owns are minimised with it (window_manager.cpp).
void MinimiseOwnedWindows(Hwnd owner);
// A native window the desktop destroyed (foreign_destroy.cpp): the live
// top-level window it was is destroyed as DestroyWindow destroys it, once
// the event is handled. WatchForeignDestroys listens for it (the xcb event
// stream; nothing comes on other platforms).
void NativeWindowDestroyed(std::uintptr_t nativeWindow);
void WatchForeignDestroys();

// Timers (timers.cpp).
void KillWindowTimers(Hwnd hwnd);

// Tooltips (tooltip.cpp).
void RegisterTooltipClass();
void RelayToTooltips(Hwnd hwnd, UINT message, LPARAM lParam);
void ForgetTooltipsOf(Hwnd hwnd);

// Surface (surface.cpp).
void ResizeSurface(WindowRecord& record, QSize size);
void PaintSurface(WindowRecord& record, QWidget& widget, const QRect& rect);

// Qt window flags for the styles.
void ApplyWindowFlags(WindowRecord& record, bool reshow);

}  // namespace yj::win::detail
