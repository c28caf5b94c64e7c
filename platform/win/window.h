// Windows, window procedures and messages.
//
// A window is a Qt widget with a handle (Hwnd). Every event Qt delivers to it
// becomes one or more messages with their classic numbers (WM_*), packed as
// the classic desktop packs them, and passes the window's procedure chain
// before Qt may act on it. A procedure that hands a message to
// DefWindowProc lets Qt do its own work for the event (a plain button then
// presses, an edit box takes the character); a procedure that answers a
// message without DefWindowProc eats the event. See docs/window-system.md.
//
// Invariants:
// - Handles are never reused; every call with a handle that is not (or no
//   longer) a window answers 0/false/empty and changes nothing.
// - Messages are delivered on the user-interface thread only, one at a time;
//   SendMessage runs the procedure chain before it returns (re-entrantly,
//   like the classic SendMessage to a window of the same thread).
// - A procedure may destroy its own window; nothing of the window is touched
//   afterwards.
// - Texts (window texts, class names, property names) are GBK.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/messages.h"
#include "platform/win/win_types.h"

namespace yj::win {

// A window procedure. The chain of a window is its class procedure, then the
// procedures installed over it with SetWindowProc (the last installed sees a
// message first and hands it on with CallWindowProc).
using WindowProc = std::function<LRESULT(Hwnd, UINT, WPARAM, LPARAM)>;

// ---- Window classes -------------------------------------------------------

struct WindowClass {
  std::string name;
  WindowProc proc;                    // empty: DefWindowProc
  std::uint32_t style = CS_DBLCLKS;   // without CS_DBLCLKS a double click arrives as a second press
  HCURSOR cursor = IDC_ARROW;
  HICON icon = 0;
};
// False when a class of that name exists already (the first one stays).
bool RegisterClass(const WindowClass& windowClass);
bool IsClassRegistered(std::string_view name);

// ---- Creating and destroying ----------------------------------------------

// Creates a window of a registered class. `parent` is the parent of a
// WS_CHILD window and the owner of any other (an owned window stays above its
// owner and is destroyed with it). Sizes are client sizes; positions of
// top-level windows are screen positions, of child windows positions in the
// parent's client area. The class procedure receives WM_CREATE with
// lParam = createParam before CreateWindowEx returns; an answer of -1 destroys
// the window again and gives the null handle. WS_POPUP without WS_CAPTION
// gives a window without a system frame; WS_EX_LAYERED a window that shows
// per-pixel alpha (UpdateLayeredWindow, surface.h); WS_VISIBLE shows it.
Hwnd CreateWindowEx(std::uint32_t exStyle, std::string_view className, std::string_view title,
                    std::uint32_t style, int x, int y, int width, int height, Hwnd parent,
                    LPARAM createParam = 0);

// Sends WM_DESTROY (the window first, then its child windows) and
// WM_NCDESTROY, after destroying the windows it owns; releases the capture,
// stops its timers, drops its properties and ends the modal loops that wait
// for it. The widget goes away at the next turn of the event loop; the handle
// is dead at once.
bool DestroyWindow(Hwnd hwnd);
bool IsWindow(Hwnd hwnd);

// ---- Procedures and messages ----------------------------------------------

// Installs a procedure over the window's chain and answers the one it
// replaces (subclassing); installing the answered procedure again undoes it.
WindowProc SetWindowProc(Hwnd hwnd, WindowProc proc);
WindowProc GetWindowProc(Hwnd hwnd);
// Calls `proc` (DefWindowProc when empty) with the message.
LRESULT CallWindowProc(const WindowProc& proc, Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling. For a message that came from a Qt event it lets Qt
// process the event; besides, it does the classic default work: WM_CLOSE
// destroys the window once the shown windows it owns have closed, each
// through its own WM_CLOSE, newest first (one that stays shown, its typed
// work kept, keeps the window too), WM_SYSCOMMAND runs the system command (SC_CLOSE,
// SC_MINIMIZE, SC_MAXIMIZE to the work area, SC_RESTORE, SC_MOVE and
// SC_SIZE + zone through the window system's own move and resize),
// WM_NCLBUTTONDOWN with HTCAPTION moves the window, Alt+F4 (WM_SYSKEYDOWN)
// closes a top-level window, WM_SETTEXT/WM_GETTEXT keep the window text,
// WM_SETICON/WM_GETICON the icons, WM_GETMINMAXINFO answers the work area.
LRESULT DefWindowProc(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window's procedure chain now and answers its result; 0 for a
// handle that is not a window.
LRESULT SendMessage(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// WM_GETMINMAXINFO's lParam points at this block.
struct MinMaxInfo {
  Point reserved;
  Point maxSize;       // size of the maximised window
  Point maxPosition;   // its top-left corner
  Point minTrackSize;  // smallest size the user may give the window
  Point maxTrackSize;  // largest size
};

// ---- Long values, properties, text ----------------------------------------

// GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWL_USERDATA, GWL_HWNDPARENT (the owner of
// a top-level window, as a handle value); answers the old value.
// Changing WS_CAPTION/WS_POPUP or WS_EX_LAYERED of a shown window re-creates
// its system window (it is shown again).
std::intptr_t SetWindowLong(Hwnd hwnd, int index, std::intptr_t value);
std::intptr_t GetWindowLong(Hwnd hwnd, int index);

// Named values on a window (SetProp/GetProp/RemoveProp); 0 when absent.
bool SetProp(Hwnd hwnd, std::string_view name, std::intptr_t value);
std::intptr_t GetProp(Hwnd hwnd, std::string_view name);
std::intptr_t RemoveProp(Hwnd hwnd, std::string_view name);

// Through WM_SETTEXT / WM_GETTEXT, so procedures see them.
bool SetWindowText(Hwnd hwnd, std::string_view text);
std::string GetWindowText(Hwnd hwnd);

// ---- Showing, geometry, state ---------------------------------------------

// SW_*; answers whether the window was visible before.
bool ShowWindow(Hwnd hwnd, int command);
bool IsWindowVisible(Hwnd hwnd);
bool IsZoomed(Hwnd hwnd);
bool IsIconic(Hwnd hwnd);
// Client size; position as for CreateWindowEx. Sends WM_MOVE and WM_SIZE at
// once when they change (also for a hidden window).
bool MoveWindow(Hwnd hwnd, int x, int y, int width, int height, bool repaint = true);
// Screen rectangle of the window (client area for windows without a frame).
Rect GetWindowRect(Hwnd hwnd);
Rect GetClientRect(Hwnd hwnd);
Point ClientToScreen(Hwnd hwnd, Point p);
Point ScreenToClient(Hwnd hwnd, Point p);
// The rectangle being painted while WM_PAINT runs (BeginPaint's rcPaint).
Rect GetPaintRect(Hwnd hwnd);

// Answers whether the window was disabled before. A disabled window gets no
// mouse or key input.
bool EnableWindow(Hwnd hwnd, bool enable);
bool IsWindowEnabled(Hwnd hwnd);

Hwnd SetFocus(Hwnd hwnd);
Hwnd GetFocus();
Hwnd SetActiveWindow(Hwnd hwnd);
Hwnd GetActiveWindow();
bool SetForegroundWindow(Hwnd hwnd);
// What a click on the launcher of an open window asks: the window shown
// (restored when minimised, shown again when the desktop has taken it off
// the screen while the program shows it), raised and made active. Answers
// false for a window that is gone.
bool BringToFront(Hwnd hwnd);

// While one lives (the launcher, while a module's opener runs), a top-level
// window made since and shown for the first time without an owner is owned
// by `owner` before it reaches the desktop: a dialog of that owner from its
// first showing, never hidden and shown again to become one (a window
// manager can lose a window unmapped and mapped again at once, leaving it
// off the screen while the program shows it). The newest one holds.
class NewWindowsOwner {
 public:
  explicit NewWindowsOwner(Hwnd owner);
  ~NewWindowsOwner();
  NewWindowsOwner(const NewWindowsOwner&) = delete;
  NewWindowsOwner& operator=(const NewWindowsOwner&) = delete;
};

Hwnd GetParent(Hwnd hwnd);
Hwnd GetOwner(Hwnd hwnd);
// Child windows with handles, in creation order (direct children only).
std::vector<Hwnd> GetChildWindows(Hwnd hwnd);
// Every live top-level window, in creation order.
std::vector<Hwnd> GetTopLevelWindows();
// Modal to the program: disables every top-level window other than `modal`
// that is shown and enabled now, and `owner` when it is enabled, and answers
// exactly those. A hidden window (a dialog built ahead and shown later) keeps
// its state, so it works whenever it is shown.
std::vector<Hwnd> DisableWindowsForModal(Hwnd modal, Hwnd owner);
// Gives back what DisableWindowsForModal took, the windows still alive.
void EnableWindowsAfterModal(const std::vector<Hwnd>& disabled);

// The window system's own interactive move and resize (a frameless window
// moves and sizes with them); `zone` is WMSZ_*. False where the platform has
// none (offscreen), and for a maximised window, which neither moves nor
// resizes (nothing is asked of the window system, nor recorded).
bool StartSystemMove(Hwnd hwnd);
bool StartSystemResize(Hwnd hwnd, int zone);
// Every request above is recorded (also where the platform has none), so a
// test can see that a caption drag or a border press asked for one.
struct SystemMoveRequest {
  Hwnd hwnd;
  int zone = 0;  // 0 = move, WMSZ_* = resize
  friend bool operator==(const SystemMoveRequest&, const SystemMoveRequest&) = default;
};
std::vector<SystemMoveRequest> RecordedSystemMoves();
void ClearRecordedSystemMoves();

// A window region with rounded corners (CreateRoundRectRgn + SetWindowRgn):
// the window shows only inside it. ellipse = 0 clears the region.
bool SetWindowRoundRegion(Hwnd hwnd, int width, int height, int ellipseWidth, int ellipseHeight);
// CreateRoundRectRgn(left, top, right, bottom, ellipse…) + SetWindowRgn:
// right and bottom are exclusive; an ellipse of 0 gives a plain rectangle.
bool SetWindowRegion(Hwnd hwnd, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

// ---- Mouse and keyboard ----------------------------------------------------

// While a window holds the capture, every mouse message of the program goes
// to it, in its client coordinates. The window losing the capture gets
// WM_CAPTURECHANGED.
Hwnd SetCapture(Hwnd hwnd);
bool ReleaseCapture();
Hwnd GetCapture();
// Asks for one WM_MOUSELEAVE when the pointer next leaves the window.
bool TrackMouseLeave(Hwnd hwnd);

// Bit 15 set (a negative value) while the key is down, bit 0 the toggle
// state; from the key and mouse input routed so far.
std::int16_t GetKeyState(int virtualKey);
// The screen position of the last routed mouse message.
Point GetCursorPos();

// System cursors: LoadCursor(IDC_*) gives the cursor; SetCursor shows it over
// the window that got the last mouse message (or holds the capture) and
// answers the cursor shown before.
HCURSOR LoadCursor(int cursorId);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// ---- Icons -------------------------------------------------------------------

}  // namespace yj::win

namespace yj::draw {
class Bitmap;
}

namespace yj::win {

// An icon made from a picture (copied); 0 for a null picture.
HICON CreateIconFromBitmap(const draw::Bitmap& picture);
bool DestroyIcon(HICON icon);
// The picture of an icon, or null.
const draw::Bitmap* IconBitmap(HICON icon);

}  // namespace yj::win
