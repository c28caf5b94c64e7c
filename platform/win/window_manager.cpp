// Windows: the registry of handles, classes, procedure chains, creation and
// destruction, long values, properties, texts, showing and geometry.
#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstring>

#include "platform/draw/qt_bridge.h"
#include "platform/win/host_widget.h"
#include "platform/win/message_loop.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "platform/win/window_internal.h"

namespace yj::win {

using detail::Find;
using detail::S;
using detail::WindowRecord;

using detail::SetTransientParent;

namespace detail {

State& S() {
  static State state;
  return state;
}

// A handle that tests false gives null at once; any other is looked up by its numeric value. The
// pointer stays good only until Forget erases that entry, so callers that send messages look the
// window up again afterwards.
WindowRecord* Find(Hwnd hwnd) {
  if (!hwnd) return nullptr;
  auto& windows = S().windows;
  auto it = windows.find(hwnd.value);
  if (it == windows.end()) return nullptr;
  return it->second.get();
}

// Reverse lookup: byWidget maps a widget pointer to a handle value, and the result still goes
// through Find, so a mapping whose record is gone gives null.
WindowRecord* FindByWidget(const QWidget* widget) {
  if (!widget) return nullptr;
  auto it = S().byWidget.constFind(widget);
  if (it == S().byWidget.constEnd()) return nullptr;
  return Find(Hwnd{it.value()});
}

// Runs the window's procedure inside a frame pushed on S().frames. DefWindowProc sets the top
// frame's defReached when it is called for the same window and message, so the caller learns
// whether the procedure passed the message on. An unknown handle returns 0 with defReached false.
LRESULT Dispatch(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* defReached) {
  if (defReached) *defReached = false;
  WindowRecord* record = Find(hwnd);
  if (!record) return 0;
  // Mouse messages from WM_MOUSEMOVE through WM_MBUTTONDBLCLK, and WM_MOUSELEAVE, reach the
  // tooltips before the window's own procedure.
  if ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSELEAVE) {
    RelayToTooltips(hwnd, message, lParam);
  }
  WindowProc proc = record->proc;  // the chain may change while it runs
  // Frames nest with nested sends and are popped in the reverse order of pushing, so back() at the
  // read below is this call's own frame again.
  S().frames.push_back({hwnd, message, false});
  // With no procedure the default runs directly, which marks this frame itself because the window
  // and message match.
  const LRESULT result = proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
  const bool reached = S().frames.back().defReached;
  S().frames.pop_back();
  if (defReached) *defReached = reached;
  return result;
}

// Turns the record's style bits into Qt window flags. A WS_CHILD window becomes a plain widget. A
// top-level window becomes a Tool if WS_EX_TOOLWINDOW is set, otherwise a Dialog when it has an
// owner and a Window when it has none. Captions, buttons and stay-on-top follow from the other
// bits.
void ApplyWindowFlags(WindowRecord& record, bool reshow) {
  QWidget* widget = record.widget;
  if (!widget) return;
  Qt::WindowFlags flags;
  if (record.style & WS_CHILD) {
    flags = Qt::Widget;
  } else {
    // A window with an owner is a dialog to the desktop: only those does it
    // keep in front of the window they belong to (WM_TRANSIENT_FOR is given
    // to dialogs, tools and popups alone).
    if (record.exStyle & WS_EX_TOOLWINDOW) {
      flags = Qt::Tool;
    } else {
      flags = record.owner ? Qt::Dialog : Qt::Window;
    }
    // Every WS_CAPTION bit must be set for a frame; a style holding only some of them counts as
    // frameless, the same test IsFrameless uses.
    if ((record.style & WS_CAPTION) != WS_CAPTION) {
      flags |= Qt::FramelessWindowHint;
    } else {
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (record.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (record.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
      if (record.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    }
    if (record.exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  }
  // Per-pixel alpha only where the window system composites; elsewhere a
  // layered window is opaque (its picture is shown over the window colour).
  const bool layered = (record.exStyle & WS_EX_LAYERED) != 0 && WindowSystemComposites();
  // Visibility is read before setWindowFlags because Qt hides a widget whose flags change; reshow
  // uses this value to bring it back.
  const bool visible = widget->isVisible();
  if (widget->windowFlags() != flags) widget->setWindowFlags(flags);  // hides the window
  // The attribute is touched only when it differs. Setting translucency in Qt also sets
  // WA_NoSystemBackground, so turning it off clears both.
  if (widget->testAttribute(Qt::WA_TranslucentBackground) != layered) {
    if (layered) {
      widget->setAttribute(Qt::WA_TranslucentBackground, true);
    } else {
      widget->setAttribute(Qt::WA_TranslucentBackground, false);
      widget->setAttribute(Qt::WA_NoSystemBackground, false);
    }
  }
  // The window is shown again only if the caller asked for it, it was shown before, and the flag
  // change hid it. CreateWindowEx passes false because its window is not shown yet.
  if (reshow && visible && !widget->isVisible()) {
    SetTransientParent(record);  // shown again in its new kind: an owned one in front of its owner
    widget->show();
  }
}

// Runs when an adopted widget is destroyed. The caller has already cleared the record's widget
// pointer. A window with no record, or one already inside DestroyWindow, is left alone; otherwise
// the full destroy sequence sends its messages and forgets the record.
void OnWidgetGone(std::uint32_t handle) {
  WindowRecord* record = Find(Hwnd{handle});
  if (!record || record->destroying) return;
  DestroyWindow(Hwnd{handle});
}

}  // namespace detail

namespace {

// Depth-first, each child followed by its own descendants, children in creation order. Example: A
// with children B then D, and C under B, gives B, C, D. DestroyWindow sends WM_DESTROY in this
// order and WM_NCDESTROY in reverse (D, C, B), so a child ends before its parent.
std::vector<Hwnd> DescendantsOf(Hwnd hwnd) {
  std::vector<Hwnd> out;
  std::vector<Hwnd> direct = GetChildWindows(hwnd);
  for (Hwnd child : direct) {
    out.push_back(child);
    std::vector<Hwnd> deeper = DescendantsOf(child);
    out.insert(out.end(), deeper.begin(), deeper.end());
  }
  return out;
}

// Scans every record for top-level windows whose owner is hwnd, leaving out those already being
// destroyed, and sorts them oldest first by creation order.
std::vector<Hwnd> OwnedBy(Hwnd hwnd) {
  std::vector<std::pair<std::uint64_t, Hwnd>> owned;
  for (auto& [value, record] : S().windows) {
    if (record->owner == hwnd && !record->destroying) owned.push_back({record->order, record->handle});
  }
  std::sort(owned.begin(), owned.end());
  std::vector<Hwnd> out;
  for (auto& [order, handle] : owned) out.push_back(handle);
  return out;
}

// Removes every trace of the window: timers, tooltips, the last mouse window, the widget map and
// the record. The record pointer is dangling after the erase, and EndLoopsWaitingFor runs only
// after it.
void Forget(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  if (!record) return;
  detail::KillWindowTimers(hwnd);
  detail::ForgetTooltipsOf(hwnd);
  // Cleared so later mouse handling is not left holding a handle that no longer resolves.
  if (S().lastMouseWindow == hwnd) S().lastMouseWindow = {};
  if (record->widget) S().byWidget.remove(record->widget.data());
  S().windows.erase(hwnd.value);
  detail::EndLoopsWaitingFor(hwnd);
}

// Makes a record with the next handle and the next creation order. When the class is registered,
// the record takes the class's procedure, style, cursor and icon; an unregistered name, which
// AttachWidget may pass, leaves the procedure empty, so messages go to DefWindowProc. Both lookup
// maps are filled before return.
Hwnd Register(QWidget* widget, bool owns, std::string_view className, Hwnd parent, Hwnd owner) {
  auto record = std::make_unique<WindowRecord>();
  record->handle = Hwnd{S().nextHandle++};
  record->widget = widget;
  record->ownsWidget = owns;
  record->className = std::string(className);
  record->parent = parent;
  record->owner = owner;
  record->order = S().nextOrder++;
  auto cls = S().classes.find(record->className);
  if (cls != S().classes.end()) {
    record->proc = cls->second.cls.proc;
    record->classStyle = cls->second.cls.style;
    record->classCursor = cls->second.cls.cursor;
    record->bigIcon = cls->second.cls.icon;
  }
  const Hwnd handle = record->handle;
  S().byWidget.insert(widget, handle.value);
  S().windows.emplace(handle.value, std::move(record));
  if (!owns) {
    // The lambda captures the handle value rather than the record, because the record may be gone
    // by the time the widget dies; Find checks again. The widget pointer is cleared first, so
    // DestroyWindow neither hides nor deletes a widget already being destroyed.
    QObject::connect(widget, &QObject::destroyed, [value = handle.value]() {
      if (WindowRecord* r = Find(Hwnd{value})) {
        r->widget = nullptr;
        detail::OnWidgetGone(value);
      }
    });
  }
  return handle;
}

// window() is the top-level widget that contains this one, or the widget itself when it is a
// window.
QWidget* TopLevelOf(Hwnd hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  return widget ? widget->window() : nullptr;
}

}  // namespace

// Ties the window's native window to its owner's top-level native window, so the window system
// keeps it in front of the owner. Nothing happens unless both widgets exist, the widget is a
// window and the owner already has a native window. winId() creates the widget's own native window
// when it has none.
void detail::SetTransientParent(WindowRecord& record) {
  QWidget* widget = record.widget;
  QWidget* ownerWidget = TopLevelOf(record.owner);
  if (!widget || !ownerWidget || !widget->isWindow()) return;
  if (!ownerWidget->windowHandle()) return;
  if (!widget->windowHandle()) widget->winId();
  if (QWindow* window = widget->windowHandle()) window->setTransientParent(ownerWidget->windowHandle());
}

namespace {

// The windows `owner` owns that were shown before it (a window its own show
// handler opens beside it) are shown again now that the owner is on the
// desktop, which then places them in front of it; they keep the input focus
// where it is.
void ShowAgainOverOwner(Hwnd owner) {
  // Walks top-level windows in creation order. The flag is set in ShowWindow and cleared before
  // anything else here, so each window is shown again at most once per flag.
  for (const Hwnd owned : GetTopLevelWindows()) {
    WindowRecord* record = Find(owned);
    if (!record || record->owner != owner || !record->shownBeforeOwner) continue;
    record->shownBeforeOwner = false;
    QWidget* widget = record->widget;
    if (!widget || !widget->isVisible()) continue;
    // Hiding and then showing makes the desktop map the window anew over its owner. Hiding can run
    // the window's own handlers, so the window is looked up again before it is used.
    widget->hide();
    if (!Find(owned) || !record->widget) continue;
    SetTransientParent(*record);
    // The attribute holds only for this one show and is reset at once, so later shows activate as
    // usual.
    widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    widget->show();
    widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
}

}  // namespace

// As on Windows, the shown windows a window owns stay in front of it: a
// window shown after the ones it owns (the chart of accounts after its
// editor, opened while the chart was being built) brings them back over it.
void detail::RaiseOwnedWindowsOver(Hwnd owner) {
  // Runs after an owner is shown, for each visible owned top-level window in creation order.
  for (const Hwnd owned : GetTopLevelWindows()) {
    WindowRecord* record = Find(owned);
    if (!record || record->owner != owner || !record->widget || !record->widget->isVisible()) continue;
    SetTransientParent(*record);
    record->widget->raise();
  }
}

// Minimises each owned window that is visible and not yet minimised, calling LetMinimiseAlone
// first, the same call ShowWindow makes before its own showMinimized.
void detail::MinimiseOwnedWindows(Hwnd owner) {
  for (const Hwnd owned : GetTopLevelWindows()) {
    WindowRecord* record = Find(owned);
    if (!record || record->owner != owner || !record->widget || !record->widget->isVisible() ||
        record->widget->isMinimized())
      continue;
    LetMinimiseAlone(*record);
    record->widget->showMinimized();
  }
}

namespace {

// Fills in defaults and lets the window's procedure change them through the pointer in lParam. The
// defaults are: maximised size and position from the work area, a smallest tracking size of 1 by
// 1, and a largest of QWIDGETSIZE_MAX each way. A procedure that ignores the message leaves the
// defaults.
MinMaxInfo AskMinMax(Hwnd hwnd) {
  const Rect work = GetWorkArea();
  MinMaxInfo info;
  info.maxSize = {work.Width(), work.Height()};
  info.maxPosition = {work.left, work.top};
  info.minTrackSize = {1, 1};
  info.maxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// Turns the tracking sizes into Qt minimum and maximum sizes, for top-level windows only. Minimums
// below 0 become 0, and maximums are clamped to the range 1 through QWIDGETSIZE_MAX. Example:
// maxTrackSize {0, 50000000} gives setMaximumSize(1, 16777215).
void ApplyTrackSizes(WindowRecord& record) {
  if (!record.widget || !record.widget->isWindow()) return;
  const MinMaxInfo info = AskMinMax(record.handle);
  if (!Find(record.handle) || !record.widget) return;
  record.widget->setMinimumSize(std::max(0, info.minTrackSize.x), std::max(0, info.minTrackSize.y));
  record.widget->setMaximumSize(std::min(QWIDGETSIZE_MAX, std::max(1, info.maxTrackSize.x)),
                                std::min(QWIDGETSIZE_MAX, std::max(1, info.maxTrackSize.y)));
}

bool IsFrameless(const WindowRecord& record) { return (record.style & WS_CAPTION) != WS_CAPTION; }

// A framed window is maximised by Qt. A frameless one is zoomed by hand to the maximised position
// and size that WM_GETMINMAXINFO returns, and record.zoomed marks it.
void Maximize(WindowRecord& record) {
  QWidget* widget = record.widget;
  if (!widget) return;
  if (!IsFrameless(record)) {
    widget->showMaximized();
    return;
  }
  // The normal geometry is saved only when not already zoomed; otherwise a second maximise would
  // overwrite it with the zoomed rectangle.
  if (!record.zoomed) record.normalGeometry = widget->geometry();
  const MinMaxInfo info = AskMinMax(record.handle);
  if (!Find(record.handle) || !record.widget) return;
  record.zoomed = true;
  widget->setGeometry(info.maxPosition.x, info.maxPosition.y, info.maxSize.x, info.maxSize.y);
  if (!widget->isVisible()) widget->show();
  detail::ReportGeometry(record);
}

// Three cases. A minimised window is shown normal again, and zoomed stays set, so a window zoomed
// by hand comes back zoomed. A window zoomed by hand goes back to its saved normal geometry. A
// window Qt maximised is shown normal.
void Restore(WindowRecord& record) {
  QWidget* widget = record.widget;
  if (!widget) return;
  if (widget->isMinimized()) {
    widget->showNormal();
    if (record.zoomed) widget->setGeometry(widget->geometry());
    return;
  }
  if (record.zoomed) {
    record.zoomed = false;
    widget->setGeometry(record.normalGeometry);
    detail::ReportGeometry(record);
  } else if (widget->isMaximized()) {
    widget->showNormal();
  }
}

// GBK text for WM_GETTEXT: copies at most size - 1 bytes and a terminating 0.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
  // Example: text "abcdef" (6 bytes) with size 4 gives n = min(6, 3) = 3; "abc" is copied, a 0 is
  // written at index 3, and 3 is returned. A null buffer or a size of 0 writes nothing and returns
  // 0.
  if (!buffer || size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = 0;
  return static_cast<LRESULT>(n);
}

// Icons are integer ids into a map of bitmaps. Ids count up from 1, so 0 is left for
// CreateIconFromBitmap's failure result.
struct IconStore {
  std::map<int, draw::Bitmap> icons;
  int next = 1;
};
IconStore& Icons() {
  static IconStore store;
  return store;
}

}  // namespace

// ---- Set-up --------------------------------------------------------------------

void EnsureWindowSystem() {
  // The flag is set before the set-up calls, so set-up runs only once, even if one of them comes
  // back here.
  if (S().started) return;
  S().started = true;
  // The Windows face names the system asks for (宋体, 黑体 ...) find the
  // installed faces in plain widgets too.
  draw::InstallFontSubstitutions();
  detail::InstallEventRouter();
  detail::WatchForeignDestroys();
  detail::RegisterTooltipClass();
}

QWidget* WidgetOf(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  return record ? record->widget.data() : nullptr;
}

Hwnd HandleOf(const QWidget* widget) {
  WindowRecord* record = detail::FindByWidget(widget);
  return record ? record->handle : Hwnd{};
}

// Adopts an existing widget without owning it; a widget already adopted returns its existing
// handle. No creation messages are sent and ApplyWindowFlags is not called, so the widget's flags
// are unchanged. The style is inferred: popup with caption and system menu for a top-level window,
// so it counts as framed, and WS_CHILD otherwise.
Hwnd AttachWidget(QWidget* widget, std::string_view className, Hwnd parent) {
  EnsureWindowSystem();
  if (!widget) return {};
  if (Hwnd existing = HandleOf(widget)) return existing;
  const Hwnd handle = Register(widget, false, className, parent, {});
  WindowRecord* record = Find(handle);
  record->style = widget->isWindow() ? (WS_POPUP | WS_CAPTION | WS_SYSMENU) : WS_CHILD;
  if (widget->isVisible()) record->style |= WS_VISIBLE;
  // These values become the last reported size and position: Qt's geometry top-left for a window,
  // and the position within its parent for a child.
  record->reportedSize = widget->size();
  record->reportedPos = widget->isWindow() ? widget->geometry().topLeft() : widget->pos();
  return handle;
}

// ---- Classes ---------------------------------------------------------------------

bool RegisterClass(const WindowClass& windowClass) {
  // An empty name is refused. try_emplace does not overwrite, so registering a name again returns
  // false and the first class stays.
  if (windowClass.name.empty()) return false;
  auto [it, inserted] = S().classes.try_emplace(windowClass.name);
  if (!inserted) return false;
  it->second.cls = windowClass;
  return true;
}

bool IsClassRegistered(std::string_view name) { return S().classes.count(std::string(name)) != 0; }

// ---- Creating and destroying -------------------------------------------------------

Hwnd CreateWindowEx(std::uint32_t exStyle, std::string_view className, std::string_view title, std::uint32_t style,
                    int x, int y, int width, int height, Hwnd parent, LPARAM createParam) {
  // A child needs an existing parent widget, or creation fails. For a top-level window, parent is
  // taken as the owner and dropped if it is not a live window. The new HostWidget belongs to the
  // record. Creation messages run before any show, so the procedure sees WM_NCCREATE and WM_CREATE
  // while the window is still hidden.
  EnsureWindowSystem();
  if (!IsClassRegistered(className)) return {};
  const bool child = (style & WS_CHILD) != 0;
  QWidget* parentWidget = nullptr;
  if (child) {
    parentWidget = WidgetOf(parent);
    if (!parentWidget) return {};
  } else if (parent && !IsWindow(parent)) {
    parent = {};
  }
  auto* widget = new detail::HostWidget(parentWidget, child ? Qt::Widget : Qt::Window);
  const Hwnd handle = Register(widget, true, className, child ? parent : Hwnd{}, child ? Hwnd{} : parent);
  WindowRecord* record = Find(handle);
  // WS_VISIBLE is not kept, because GetWindowLong reports it from the widget's real visibility and
  // ShowWindow applies it after creation.
  record->style = style & ~WS_VISIBLE;
  record->exStyle = exStyle;
  record->text = std::string(title);
  detail::ApplyWindowFlags(*record, false);
  widget->setWindowTitle(draw::ToQString(title));
  // A negative width or height becomes 0.
  widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
  record->reportedSize = widget->size();
  record->reportedPos = widget->geometry().topLeft();
  if (style & WS_DISABLED) widget->setEnabled(false);

  // The || means WM_CREATE is not sent when WM_NCCREATE returns -1. DefWindowProc returns 0 for
  // both, so a window whose procedure ignores them is created.
  if (SendMessage(handle, WM_NCCREATE, 0, createParam) == -1 || SendMessage(handle, WM_CREATE, 0, createParam) == -1) {
    DestroyWindow(handle);
    return {};
  }
  // The handlers may have destroyed the window during creation or its first show, so the handle is
  // checked after each step and null is returned if it is gone.
  if (!IsWindow(handle)) return {};
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return IsWindow(handle) ? handle : Hwnd{};
}

// Marks the window as being destroyed, so a second call returns false and IsWindow already reports
// it gone. Owned windows go first. Capture held by the window or any descendant is released, and a
// top-level window is hidden. WM_DESTROY then goes parent first and WM_NCDESTROY child first, each
// descendant forgotten right after its last message, before the window itself is forgotten and its
// widget deleted.
bool DestroyWindow(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  if (!record || record->destroying) return false;
  record->destroying = true;
  // Owned windows are destroyed oldest first. OwnedBy skips any that are already being destroyed.
  for (Hwnd owned : OwnedBy(hwnd)) DestroyWindow(owned);

  std::vector<Hwnd> descendants = DescendantsOf(hwnd);
  if (S().capture && (S().capture == hwnd ||
                      std::find(descendants.begin(), descendants.end(), S().capture) != descendants.end())) {
    ReleaseCapture();
  }
  if (record->widget && record->widget->isWindow()) record->widget->hide();

  detail::Dispatch(hwnd, WM_DESTROY, 0, 0);
  for (Hwnd child : descendants) {
    if (WindowRecord* r = Find(child)) {
      // Marked before its WM_DESTROY, so during its handler IsWindow is false for it and SetProp
      // refuses.
      r->destroying = true;
      detail::Dispatch(child, WM_DESTROY, 0, 0);
    }
  }
  for (auto it = descendants.rbegin(); it != descendants.rend(); ++it) {
    detail::Dispatch(*it, WM_NCDESTROY, 0, 0);
    Forget(*it);
  }
  detail::Dispatch(hwnd, WM_NCDESTROY, 0, 0);

  // Looked up again rather than reusing the earlier pointer, since the handlers ran in between.
  record = Find(hwnd);
  if (record) {
    // The QPointer is taken before Forget erases the record that holds it, and it reads null if
    // the widget has already gone. deleteLater leaves the deletion to the event loop.
    QPointer<QWidget> widget = record->widget;
    Forget(hwnd);
    if (widget) {
      widget->hide();
      widget->deleteLater();
    }
  }
  return true;
}

// False both for unknown handles and for windows part-way through DestroyWindow, even though Find
// still finds those.
bool IsWindow(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  return record && !record->destroying;
}

// ---- Procedures and messages ---------------------------------------------------------

WindowProc SetWindowProc(Hwnd hwnd, WindowProc proc) {
  // Returns the previous procedure so a replacement can pass messages on through CallWindowProc.
  // An unknown handle returns an empty procedure and stores nothing.
  WindowRecord* record = Find(hwnd);
  if (!record) return {};
  WindowProc old = std::move(record->proc);
  record->proc = std::move(proc);
  return old;
}

WindowProc GetWindowProc(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  return record ? record->proc : WindowProc{};
}

// No frame is pushed here, so a DefWindowProc reached through this call marks the frame of the
// Dispatch that is running only when the window and message match it.
LRESULT CallWindowProc(const WindowProc& proc, Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!Find(hwnd)) return 0;
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT SendMessage(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return detail::Dispatch(hwnd, message, wParam, lParam);
}

namespace {

// A window's close first closes the windows it owns that are shown, newest
// first, each through its own close (WM_CLOSE: it may ask about its typed
// work, or refuse), so no owned window holding typed work goes with its
// owner unasked, whichever route closes the owner. One still shown after
// its close keeps the owner open (and the older ones); one that hides
// itself rather than end has closed its own way; a hidden one goes with the
// owner.
bool CloseOwnedWindows(Hwnd owner) {
  // Example: an owner with shown windows A (older) and B (newer). B gets WM_CLOSE first; if B is
  // still visible afterwards, false is returned and A is never asked. The result is true only if
  // the owner itself still exists, since any of those close handlers may have destroyed it.
  const std::vector<Hwnd> owned = OwnedBy(owner);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    // Hidden owned windows are not asked; DestroyWindow takes them down with the owner.
    if (!IsWindowVisible(*it)) continue;
    SendMessage(*it, WM_CLOSE, 0, 0);
    if (IsWindowVisible(*it)) return false;
  }
  return IsWindow(owner);
}

}  // namespace

// Marks the top frame only when it is for this same window and message, so a default call made for
// another message or window does not count as this one reaching the default.
LRESULT DefWindowProc(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = Find(hwnd);
  if (!record) return 0;
  auto& frames = S().frames;
  if (!frames.empty() && frames.back().hwnd == hwnd && frames.back().message == message) frames.back().defReached = true;

  switch (message) {
    case WM_CLOSE:
      if (!CloseOwnedWindows(hwnd)) {
        // The default close did not happen: a desktop's close request
        // (Alt+F4, the frame's ×) that brought it here is refused too, so
        // the owner stays shown under the window it still owns.
        auto& now = S().frames;
        // Taken afresh, because the sends made by CloseOwnedWindows pushed and popped frames in
        // the meantime.
        if (!now.empty() && now.back().hwnd == hwnd && now.back().message == message) now.back().defReached = false;
        return 0;
      }
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT: {
      // A null text is stored as empty. The result 1 is what SetWindowText reads as success.
      const char* text = reinterpret_cast<const char*>(lParam);
      record->text = text ? text : "";
      if (record->widget && record->widget->isWindow()) record->widget->setWindowTitle(draw::ToQString(record->text));
      return 1;
    }
    case WM_GETTEXT:
      return CopyText(record->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(record->text.size());
    case WM_SYSCOMMAND: {
      // The low four bits of wParam carry detail: they are masked off to choose the command, and
      // for SC_SIZE they are passed on as the resize zone, which StartSystemResize checks against
      // its range.
      const std::uint32_t command = static_cast<std::uint32_t>(wParam) & 0xFFF0;
      switch (command) {
        case SC_CLOSE:
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_SHOWMAXIMIZED);
          return 0;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          return 0;
        case SC_MOVE:
          StartSystemMove(hwnd);
          return 0;
        case SC_SIZE:
          StartSystemResize(hwnd, static_cast<int>(wParam & 0xF));
          return 0;
        default:
          return 0;
      }
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION) StartSystemMove(hwnd);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 becomes SC_CLOSE and then WM_CLOSE, for top-level windows that are not children.
      if (wParam == static_cast<WPARAM>(VK_F4) && record->widget && record->widget->isWindow() &&
          !(record->style & WS_CHILD)) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SETICON: {
      // ICON_BIG selects the big slot; any other wParam selects the small one. The previous id is
      // returned. The title-bar icon changes only when the new id is found in the icon store; an
      // unknown id leaves Qt's icon as it was.
      HICON& slot = (wParam == ICON_BIG) ? record->bigIcon : record->smallIcon;
      const HICON old = slot;
      slot = static_cast<HICON>(lParam);
      if (record->widget && record->widget->isWindow()) {
        if (const draw::Bitmap* picture = IconBitmap(slot)) {
          record->widget->setWindowIcon(QIcon(QPixmap::fromImage(draw::QtImage(*picture))));
        }
      }
      return old;
    }
    case WM_GETICON:
      return wParam == ICON_BIG ? record->bigIcon : record->smallIcon;
    case WM_SETCURSOR:
      // Only windows this code created take the class cursor; adopted widgets keep their own.
      if (record->ownsWidget && record->widget) {
        S().cursor = record->classCursor;
        SetCursor(record->classCursor);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_NCHITTEST:
      // By default every point counts as client area, so default handling gives no frame hit
      // codes.
      return HTCLIENT;
    case WM_NCACTIVATE:
      return 1;
    case WM_ERASEBKGND:
      return 1;
    default:
      return 0;
  }
}

// ---- Long values, properties, text --------------------------------------------------------

std::intptr_t SetWindowLong(Hwnd hwnd, int index, std::intptr_t value) {
  // Returns the previous value; an unknown index changes nothing and returns 0. A change of style
  // or extended style is applied to the widget at once and shows the window again if the change
  // hid it.
  WindowRecord* record = Find(hwnd);
  if (!record) return 0;
  std::intptr_t old = 0;
  switch (index) {
    case GWL_STYLE:
      old = record->style;
      record->style = static_cast<std::uint32_t>(value);
      detail::ApplyWindowFlags(*record, true);
      break;
    case GWL_EXSTYLE:
      old = record->exStyle;
      record->exStyle = static_cast<std::uint32_t>(value);
      detail::ApplyWindowFlags(*record, true);
      break;
    case GWL_ID:
      old = record->id;
      record->id = value;
      break;
    case GWL_USERDATA:
      old = record->userData;
      record->userData = value;
      break;
    case GWL_HWNDPARENT:
      // The previous owner is returned even for a child, whose owner is left unchanged. A new
      // owner is kept only if it is a live window other than this one; otherwise the owner is
      // cleared, for example when value equals hwnd.
      old = record->owner.value;
      if (!(record->style & WS_CHILD)) {
        const Hwnd owner{static_cast<std::uint32_t>(value)};
        record->owner = (IsWindow(owner) && owner != hwnd) ? owner : Hwnd{};
        // The kind (a dialog of its owner, or a window of its own) goes to
        // the desktop with the window's showing: a window shown already (one
        // the launcher adopts once it is open) is shown again in its new
        // kind, once, so a window manager keeps it in front of its owner.
        if (record->widget) ApplyWindowFlags(*record, true);
        // This covers a window whose flags did not change, which ApplyWindowFlags neither hides
        // nor shows again.
        if (record->widget && record->widget->isVisible()) SetTransientParent(*record);
      }
      break;
    default:
      break;
  }
  return old;
}

std::intptr_t GetWindowLong(Hwnd hwnd, int index) {
  WindowRecord* record = Find(hwnd);
  if (!record) return 0;
  switch (index) {
    case GWL_STYLE: {
      // State bits come from the widget, not the stored style. Example: a stored style with
      // WS_VISIBLE whose widget is hidden is returned without WS_VISIBLE.
      std::uint32_t style = record->style & ~(WS_VISIBLE | WS_DISABLED | WS_MAXIMIZE | WS_MINIMIZE);
      if (IsWindowVisible(hwnd)) style |= WS_VISIBLE;
      if (!IsWindowEnabled(hwnd)) style |= WS_DISABLED;
      if (IsZoomed(hwnd)) style |= WS_MAXIMIZE;
      if (IsIconic(hwnd)) style |= WS_MINIMIZE;
      return style;
    }
    case GWL_EXSTYLE:
      return record->exStyle;
    case GWL_ID:
      return record->id;
    case GWL_USERDATA:
      return record->userData;
    case GWL_HWNDPARENT:
      return record->owner.value;
    default:
      return 0;
  }
}

bool SetProp(Hwnd hwnd, std::string_view name, std::intptr_t value) {
  WindowRecord* record = Find(hwnd);
  // Refused during destruction; GetProp and RemoveProp still work until Forget removes the record.
  if (!record || record->destroying) return false;
  record->props[std::string(name)] = value;
  return true;
}

std::intptr_t GetProp(Hwnd hwnd, std::string_view name) {
  WindowRecord* record = Find(hwnd);
  if (!record) return 0;
  auto it = record->props.find(std::string(name));
  // A missing name gives 0, the same as a stored 0.
  return it == record->props.end() ? 0 : it->second;
}

std::intptr_t RemoveProp(Hwnd hwnd, std::string_view name) {
  WindowRecord* record = Find(hwnd);
  if (!record) return 0;
  auto it = record->props.find(std::string(name));
  if (it == record->props.end()) return 0;
  const std::intptr_t value = it->second;
  record->props.erase(it);
  return value;
}

bool SetWindowText(Hwnd hwnd, std::string_view text) {
  if (!IsWindow(hwnd)) return false;
  // A std::string copy supplies the terminating 0 that WM_SETTEXT reads up to; a string_view need
  // not have one. Text with an embedded 0 is cut there.
  const std::string copy(text);
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str())) != 0;
}

std::string GetWindowText(Hwnd hwnd) {
  if (!IsWindow(hwnd)) return {};
  const LRESULT length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  // One more byte than the length so the terminator fits. Example: "Hello" has length 5, so the
  // buffer is 6 bytes, 5 are copied, and the resize keeps 5, dropping the 0.
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessage(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return buffer;
}

// ---- Showing, geometry, state ------------------------------------------------------------------

NewWindowsOwner::NewWindowsOwner(Hwnd owner) { S().newWindowsOwners.push_back({owner, S().nextOrder}); }
// Scopes nest like a stack: the destructor pops the newest entry, so an inner scope must end
// before an outer one.
NewWindowsOwner::~NewWindowsOwner() { S().newWindowsOwners.pop_back(); }

namespace {
// A top-level window shown for the first time without an owner, made while
// a NewWindowsOwner lives, takes its owner now, while it is still hidden.
void TakeNewWindowsOwner(WindowRecord& record) {
  // Only the innermost scope counts, and only windows made since it opened. Example: a scope
  // opened when nextOrder was 40 gives its owner to a window of order 42 but not to one of order
  // 39. Flags are applied without showing, since the window is still hidden.
  if (record.owner || (record.style & WS_CHILD) || S().newWindowsOwners.empty()) return;
  const auto [owner, since] = S().newWindowsOwners.back();
  if (record.order < since || owner == record.handle || !IsWindow(owner)) return;
  record.owner = owner;
  detail::ApplyWindowFlags(record, false);
}
}  // namespace

// Returns whether the window was visible before. Steps that send messages, such as asking for
// tracking sizes or maximising, are followed by a fresh lookup.
bool ShowWindow(Hwnd hwnd, int command) {
  WindowRecord* record = Find(hwnd);
  if (!record || !record->widget || record->destroying) return false;
  QWidget* widget = record->widget;
  const bool wasVisible = widget->isVisible();
  const bool topLevel = widget->isWindow();
  // An owner is taken only when a hidden top-level window is shown, never on hide or on a repeat
  // show.
  if (topLevel && command != SW_HIDE && !wasVisible) TakeNewWindowsOwner(*record);
  if (topLevel && command != SW_HIDE) {
    if (!wasVisible) ApplyTrackSizes(*record);
    if (!Find(hwnd) || !record->widget) return wasVisible;
    SetTransientParent(*record);
  }
  switch (command) {
    case SW_HIDE:
      widget->hide();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      // Minimised alone: the owner (the main window) stays where it is.
      if (topLevel) detail::LetMinimiseAlone(*record);
      widget->showMinimized();
      // An owner takes the windows it owns down with it, as on Windows,
      // those minimised alone before included (no longer the desktop's
      // transients of it); the desktop shows them again with it.
      if (topLevel) detail::MinimiseOwnedWindows(hwnd);
      break;
    case SW_SHOWMAXIMIZED:
      Maximize(*record);
      if (Find(hwnd) && record->widget) {
        widget->show();
        widget->activateWindow();
      }
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
      widget->show();
      widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      // Restore runs only for a window that is minimised, zoomed by hand or maximised; any other
      // is just shown.
      if (widget->isMinimized() || record->zoomed || widget->isMaximized()) Restore(*record);
      widget->show();
      if (topLevel) widget->activateWindow();
      break;
    // Any command not listed shows the window, but only SW_SHOW itself activates it.
    default:  // SW_SHOW
      widget->show();
      if (topLevel && command == SW_SHOW) widget->activateWindow();
      break;
  }
  if (WindowRecord* r = Find(hwnd)) detail::ReportGeometry(*r);
  record = Find(hwnd);
  if (!record || !record->widget) return wasVisible;
  if (topLevel && command != SW_HIDE && record->owner) {
    SetTransientParent(*record);
    const WindowRecord* owner = Find(record->owner);
    // A window shown for the first time while its owner is not yet on the desktop is shown again
    // over the owner when that owner is shown.
    if (!wasVisible && owner && !owner->onDesktop) record->shownBeforeOwner = true;
  }
  // Records top-level visibility after this call; a child always records false.
  record->onDesktop = topLevel && record->widget->isVisible();
  // Showing a window in any way other than minimising brings its owned windows back in front of
  // it.
  if (topLevel && command != SW_HIDE && command != SW_SHOWMINIMIZED && command != SW_MINIMIZE) {
    ShowAgainOverOwner(hwnd);
    detail::RaiseOwnedWindowsOver(hwnd);
  }
  return wasVisible;
}

bool IsWindowVisible(Hwnd hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  return widget && IsWindow(hwnd) && widget->isVisible();
}

bool IsZoomed(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  if (!record || !record->widget) return false;
  // zoomed covers frameless windows zoomed by hand; isMaximized covers those Qt maximised.
  return record->zoomed || record->widget->isMaximized();
}

bool IsIconic(Hwnd hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  return widget && widget->isMinimized();
}

bool MoveWindow(Hwnd hwnd, int x, int y, int width, int height, bool repaint) {
  WindowRecord* record = Find(hwnd);
  if (!record || !record->widget) return false;
  // Qt takes the coordinates relative to the parent for a child and on the screen for a window; a
  // negative size becomes 0.
  record->widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
  detail::ReportGeometry(*record);
  if (repaint) {
    if (WindowRecord* r = Find(hwnd); r && r->widget) r->widget->update();
  }
  return true;
}

// For a window, Qt's geometry leaves out the desktop's frame; a child is mapped onto the screen.
// Example: position (10, 20) with size 300 by 200 gives {10, 20, 310, 220}, right and bottom lying
// past the last pixel.
Rect GetWindowRect(Hwnd hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget) return {};
  QRect r;
  if (widget->isWindow()) {
    r = widget->geometry();
  } else {
    r = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  }
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect GetClientRect(Hwnd hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget) return {};
  return {0, 0, widget->width(), widget->height()};
}

Point ClientToScreen(Hwnd hwnd, Point p) {
  QWidget* widget = WidgetOf(hwnd);
  // An unknown handle returns the point unchanged, and so does ScreenToClient.
  if (!widget) return p;
  const QPoint g = widget->mapToGlobal(QPoint(p.x, p.y));
  return {g.x(), g.y()};
}

Point ScreenToClient(Hwnd hwnd, Point p) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget) return p;
  const QPoint c = widget->mapFromGlobal(QPoint(p.x, p.y));
  return {c.x(), c.y()};
}

Rect GetPaintRect(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  // The rectangle is empty unless paintDepth is above zero.
  if (!record || record->paintDepth == 0) return {};
  const QRect& r = record->paintRect;
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Returns whether the window was disabled before. A call that would change nothing sends nothing.
// Disabling releases capture held by this window. Example: disabling an enabled window sends
// WM_ENABLE with wParam 0 and returns false.
bool EnableWindow(Hwnd hwnd, bool enable) {
  WindowRecord* record = Find(hwnd);
  if (!record || !record->widget) return false;
  const bool wasDisabled = !record->widget->isEnabled();
  if (wasDisabled == !enable) return wasDisabled;
  record->widget->setEnabled(enable);
  if (!enable && S().capture == hwnd) ReleaseCapture();
  detail::Dispatch(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool IsWindowEnabled(Hwnd hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  return widget && widget->isEnabled();
}

namespace {
// The nearest widget with a handle, walking up from `widget`.
Hwnd NearestHandle(const QWidget* widget) {
  // Focus on an inner widget with no handle of its own reports the nearest ancestor that has one,
  // or a null handle if none does.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (Hwnd h = HandleOf(w)) return h;
  }
  return {};
}
}  // namespace

// The top-level window is activated first when it is not the active one. The previous focus is
// returned even when the call fails.
Hwnd SetFocus(Hwnd hwnd) {
  const Hwnd previous = GetFocus();
  QWidget* widget = WidgetOf(hwnd);
  if (!widget || !IsWindow(hwnd)) return previous;
  if (widget->window() != QApplication::activeWindow()) widget->window()->activateWindow();
  widget->setFocus(Qt::OtherFocusReason);
  return previous;
}

Hwnd GetFocus() { return NearestHandle(QApplication::focusWidget()); }

Hwnd SetActiveWindow(Hwnd hwnd) {
  const Hwnd previous = GetActiveWindow();
  QWidget* widget = WidgetOf(hwnd);
  if (widget && IsWindow(hwnd)) widget->window()->activateWindow();
  return previous;
}

Hwnd GetActiveWindow() { return NearestHandle(QApplication::activeWindow()); }

bool SetForegroundWindow(Hwnd hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget || !IsWindow(hwnd)) return false;
  widget->window()->raise();
  widget->window()->activateWindow();
  return true;
}

bool BringToFront(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  if (!record || !record->widget || record->destroying) return false;
  QWidget* widget = record->widget->window();
  // Shown by the program but off the screen: the desktop unmapped it (a
  // window manager that lost it). Shown again, it is mapped anew; a
  // minimised window is off the screen too, and is restored instead.
  const QWindow* native = widget->windowHandle();
  if (widget->isVisible() && !widget->isMinimized() && native && !native->isExposed()) widget->hide();
  // A minimised window is restored, any other is shown; both are then raised and activated.
  ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
  return SetForegroundWindow(hwnd);
}

Hwnd GetParent(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  return record ? record->parent : Hwnd{};
}

Hwnd GetOwner(Hwnd hwnd) {
  WindowRecord* record = Find(hwnd);
  return record ? record->owner : Hwnd{};
}

// Only direct children, in creation order, including any being destroyed. An unknown parent gives
// an empty list.
std::vector<Hwnd> GetChildWindows(Hwnd hwnd) {
  std::vector<std::pair<std::uint64_t, Hwnd>> children;
  WindowRecord* record = Find(hwnd);
  if (!record) return {};
  for (auto& [value, r] : S().windows) {
    if (r->parent == hwnd) children.push_back({r->order, r->handle});
  }
  std::sort(children.begin(), children.end());
  std::vector<Hwnd> out;
  for (auto& [order, handle] : children) out.push_back(handle);
  return out;
}

// Every record is scanned for windows with no parent whose widget is a window and which are not
// being destroyed; they are returned oldest first.
std::vector<Hwnd> GetTopLevelWindows() {
  std::vector<std::pair<std::uint64_t, Hwnd>> tops;
  for (auto& [value, r] : S().windows) {
    if (!r->destroying && !r->parent && r->widget && r->widget->isWindow()) tops.push_back({r->order, r->handle});
  }
  std::sort(tops.begin(), tops.end());
  std::vector<Hwnd> out;
  for (auto& [order, handle] : tops) out.push_back(handle);
  return out;
}

// Disables each visible, enabled top-level window other than the modal one, and also the owner if
// it is still enabled, for instance when it is hidden. Windows that were already disabled are left
// out of the list, so EnableWindowsAfterModal leaves them disabled.
std::vector<Hwnd> DisableWindowsForModal(Hwnd modal, Hwnd owner) {
  std::vector<Hwnd> disabled;
  for (const Hwnd window : GetTopLevelWindows()) {
    if (window == modal || !IsWindowVisible(window) || !IsWindowEnabled(window)) continue;
    EnableWindow(window, false);
    disabled.push_back(window);
  }
  if (owner && owner != modal && IsWindowEnabled(owner)) {
    EnableWindow(owner, false);
    disabled.push_back(owner);
  }
  return disabled;
}

void EnableWindowsAfterModal(const std::vector<Hwnd>& disabled) {
  for (const Hwnd window : disabled) {
    // Only windows that still exist are enabled again.
    if (IsWindow(window)) EnableWindow(window, true);
  }
}

namespace {
// Each start call adds an entry, zone 0 for a move. The request is kept even when no native move
// or resize follows, and RecordedSystemMoves returns a copy of the list.
std::vector<SystemMoveRequest>& SystemMoves() {
  static std::vector<SystemMoveRequest> moves;
  return moves;
}
}  // namespace

std::vector<SystemMoveRequest> RecordedSystemMoves() { return SystemMoves(); }
void ClearRecordedSystemMoves() { SystemMoves().clear(); }

bool StartSystemMove(Hwnd hwnd) {
  // A maximised window stands on the work area: a drag, the caption band or
  // the system menu's 移动 leaves it where it is.
  if (!IsWindow(hwnd) || IsZoomed(hwnd)) return false;
  SystemMoves().push_back({hwnd, 0});
  QWidget* widget = WidgetOf(hwnd);
  if (!widget) return false;
  QWindow* window = widget->window()->windowHandle();
  return window && window->startSystemMove();
}

bool StartSystemResize(Hwnd hwnd, int zone) {
  // A zone outside WMSZ_LEFT through WMSZ_BOTTOMRIGHT is refused before anything is recorded;
  // corner zones map to two Qt edges.
  if (!IsWindow(hwnd) || IsZoomed(hwnd) || zone < WMSZ_LEFT || zone > WMSZ_BOTTOMRIGHT) return false;
  SystemMoves().push_back({hwnd, zone});
  QWidget* widget = WidgetOf(hwnd);
  if (!widget) return false;
  QWindow* window = widget->window()->windowHandle();
  if (!window) return false;
  Qt::Edges edges;
  switch (zone) {
    case WMSZ_LEFT: edges = Qt::LeftEdge; break;
    case WMSZ_RIGHT: edges = Qt::RightEdge; break;
    case WMSZ_TOP: edges = Qt::TopEdge; break;
    case WMSZ_TOPLEFT: edges = Qt::TopEdge | Qt::LeftEdge; break;
    case WMSZ_TOPRIGHT: edges = Qt::TopEdge | Qt::RightEdge; break;
    case WMSZ_BOTTOM: edges = Qt::BottomEdge; break;
    case WMSZ_BOTTOMLEFT: edges = Qt::BottomEdge | Qt::LeftEdge; break;
    case WMSZ_BOTTOMRIGHT: edges = Qt::BottomEdge | Qt::RightEdge; break;
    default: return false;
  }
  // Tracking sizes are asked for again before the resize, so Qt's limits follow the latest
  // WM_GETMINMAXINFO.
  if (WindowRecord* record = Find(hwnd)) ApplyTrackSizes(*record);
  return window->startSystemResize(edges);
}

namespace {

// Installs the window's region; an empty region shows the whole window.
bool ApplyWindowRegion(Hwnd hwnd, QRegion region) {
  WindowRecord* record = Find(hwnd);
  QWidget* widget = WidgetOf(hwnd);
  if (!record || !widget) return false;
  // The region is stored in every case, and the mask is set only afterwards.
  record->region = std::move(region);
  // The offscreen platform has no window shapes; RenderWindow applies the
  // region to the picture instead.
  if (NoPersonPresent()) return true;
  if (record->region.isEmpty()) {
    widget->clearMask();
  } else {
    widget->setMask(record->region);
  }
  return true;
}

// The ellipse's width and height are halved into corner radii: an ellipse 20 by 10 gives radii 10
// and 5. The path is flattened into an integer polygon. An empty rectangle gives an empty region,
// which leaves the whole window shown; an ellipse of zero or less gives a plain rectangle.
QRegion RoundRectRegion(const QRect& rect, int ellipseWidth, int ellipseHeight) {
  if (rect.isEmpty()) return QRegion();
  if (ellipseWidth <= 0 || ellipseHeight <= 0) return QRegion(rect);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect), ellipseWidth / 2.0, ellipseHeight / 2.0);
  return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace

bool SetWindowRoundRegion(Hwnd hwnd, int width, int height, int ellipseWidth, int ellipseHeight) {
  // Any size of zero or less clears the region, so the whole window shows; otherwise the rounded
  // rectangle starts at the client origin.
  if (ellipseWidth <= 0 || ellipseHeight <= 0 || width <= 0 || height <= 0) return ApplyWindowRegion(hwnd, QRegion());
  return ApplyWindowRegion(hwnd, RoundRectRegion(QRect(0, 0, width, height), ellipseWidth, ellipseHeight));
}

bool SetWindowRegion(Hwnd hwnd, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  // A rectangle with no area returns false and leaves the region as it was. Example: 10, 10, 110,
  // 60 gives QRect(10, 10, 100, 50).
  if (right <= left || bottom <= top) return false;
  return ApplyWindowRegion(hwnd, RoundRectRegion(QRect(left, top, right - left, bottom - top), ellipseWidth,
                                                 ellipseHeight));
}

// ---- Icons ----------------------------------------------------------------------------------------------

HICON CreateIconFromBitmap(const draw::Bitmap& picture) {
  // A null bitmap gives 0; any other is stored under the next id.
  if (picture.IsNull()) return 0;
  IconStore& store = Icons();
  const int id = store.next++;
  store.icons.emplace(id, picture.Clone());
  return id;
}

// True only if the id existed. Windows that still hold the id then get null from IconBitmap.
bool DestroyIcon(HICON icon) { return Icons().icons.erase(icon) != 0; }

const draw::Bitmap* IconBitmap(HICON icon) {
  auto& icons = Icons().icons;
  auto it = icons.find(icon);
  // The pointer stays valid until that id is erased, since std::map does not move its elements.
  return it == icons.end() ? nullptr : &it->second;
}

}  // namespace yj::win
