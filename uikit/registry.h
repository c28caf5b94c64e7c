// The registry of skinned windows and their window-less controls.
//
// One registry serves the whole program. A window is addressed by its
// 1-based position in the registry (the window index), a control by its
// 1-based position in its window's control list (the control index) or by
// its control id, the smallest positive number no other control of that
// window had when it registered. The control list is the drawing order: a
// later control lies over an earlier one.
//
// Invariants:
// - Every lookup and accessor answers 0/false/nullptr for an index that is
//   not valid and changes nothing.
// - WindowState::windowIndex of every registered window and
//   ControlState::windowIndex of each of its controls hold their current
//   positions; removing a window renumbers the windows after it.
// - FocusIndex, HoverIndex and PressedIndex of a window name the same
//   control after another control is removed (or 0 when that control went).
// - Each control has its own timer id, never reused, so a tick meant for a
//   removed control never reaches another one; removing a control stops its
//   timer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/graphics.h"
#include "platform/win/messages.h"
#include "platform/win/win_types.h"
#include "uikit/colors.h"
#include "uikit/geometry.h"

namespace yj::uikit {

enum class ControlKind : int {
  CaptionButton = 1,
  PushButton = 2,
  Label = 3,
  Picture = 4,
  ImageButton = 7,
  ListView = 8,
  EditBox = 9,
  CheckBox = 10,
  ScrollBarOrTab = 13,
};

// The state of a skinned window that the foundation reads and writes. The
// window class keeps it in its window object; the numbers are those by which
// the window class and the controls name these values.
struct WindowState {
  int windowIndex = 0;       // 2: own position in the registry, 0 = not registered
  int focusIndex = 0;        // 3: control index of the focused control, 0 = none
  int hoverIndex = 0;        // 4: control under the mouse
  int pressedIndex = 0;      // 5: control that was pressed and gets the mouse while captured
  int redrawSuspended = 0;   // 6: 1 while the whole window repaints or an effect runs
  ColorRef themeColor = 0;   // 7
  int mouseCaptured = 0;     // 8
  int cornerRadius = 5;      // 9: 0 square frame, 1 frameless image skin, else rounded
  int focusCues = 0;         // 11: 1 after keyboard focus moves
  win::Hwnd tooltipWindow;   // 18
  int fadeAlpha = 0;         // 19
  // The second-generation window class (the documents window's variant).
  bool secondGeneration = false;
};

// The numbers of the window values that callers pass by number.
enum class WindowValue : int {
  WindowIndex = 2,
  FocusIndex = 3,
  HoverIndex = 4,
  PressedIndex = 5,
  RedrawSuspended = 6,
  ThemeColor = 7,
  MouseCaptured = 8,
  CornerRadius = 9,
  FocusCues = 11,
  FadeAlpha = 19,
};

struct ControlMessage {
  win::Hwnd window;
  win::UINT message = 0;
  win::WPARAM wParam = 0;
  win::LPARAM lParam = 0;
  int windowIndex = 0;
  int controlIndex = 0;
  // 1: the message is for this control alone (it paints and shows itself);
  // 0: it paints as part of a larger repaint that another routine shows.
  int direct = 0;
};

// Called after a control's own routine for one message number: (window
// index, control index, wParam, lParam, direct flag); its result is not used.
using ExtraHandler = std::function<void(int, int, win::WPARAM, win::LPARAM, int)>;

// The state of a window-less control that the foundation reads and writes.
struct ControlState {
  int disabled = 0;               // 1
  int windowIndex = 0;            // 2: host window, 0 once removed
  int id = 0;                     // 3: control id, 0 once removed
  std::string tooltipText;        // 4
  int cursor = win::IDC_ARROW;    // 5
  std::string name;               // 6
  RectF rect;                     // 7
  int redrawEnabled = 1;          // 10: messages reach the control only while 1
  std::uintptr_t timerId = 0;     // the control's own timer on its window
  std::vector<std::pair<win::UINT, ExtraHandler>> extraHandlers;  // 9

  // Replaces the handler of the message number or appends one.
  void SetExtraHandler(win::UINT message, ExtraHandler handler);
};

enum class ControlValue : int { Disabled = 1, WindowIndex = 2, Id = 3, Cursor = 5, RedrawEnabled = 10 };

// The base of every window-less control: its state and its message routine.
// The object belongs to whoever created it; the registry only points at it.
class ControlObject {
 public:
  virtual ~ControlObject() = default;
  virtual win::LRESULT HandleMessage(const ControlMessage& message) = 0;
  ControlState& State() { return m_state; }
  const ControlState& State() const { return m_state; }

 private:
  ControlState m_state;
};

struct ControlRecord {
  win::Hwnd hostWindow;
  RectF rect;
  int id = 0;
  ControlObject* object = nullptr;
  ControlKind kind = ControlKind::Label;
  int visible = 1;  // bit 0 set while shown
  bool focusable = false;
};

struct WindowRecord {
  win::Rect windowRect;  // screen rectangle; its size is the presented size
  WindowState* state = nullptr;
  int effectFlag = 1;      // non-zero: a control that repaints itself fades in
  int backgroundFlag = 0;  // how the background picture is painted
  int alpha = -1;          // 0..255 for a layered window; -1: not layered
  win::Hwnd hwnd;
  // The pictures of the window: the painted background without controls,
  // the composition (background, frame, title and controls; at least the
  // window's size: the window class grows it when the window grows and never
  // shrinks it below the window), and the presentation picture of a layered
  // window (or of a window during an opening or closing effect; null
  // otherwise).
  draw::Bitmap backgroundBuffer;
  draw::Bitmap composeBuffer;
  draw::Bitmap layerBuffer;
  std::unique_ptr<draw::Graphics> backgroundGraphics;
  std::unique_ptr<draw::Graphics> composeGraphics;
  std::unique_ptr<draw::Graphics> layerGraphics;
  std::vector<ControlRecord> controls;

  int Width() const { return windowRect.Width(); }
  int Height() const { return windowRect.Height(); }
  bool IsLayered() const { return alpha != -1; }
};

// Gives a buffer a new w x h bitmap (transparent) with a Graphics on it that
// draws antialiased shapes and antialiased grid-fitted text; the old
// Graphics goes first. A size that is not positive leaves both null.
void RecreateBackBuffer(draw::Bitmap& buffer, std::unique_ptr<draw::Graphics>& graphics, int width, int height);

class WindowRegistry {
 public:
  int Count() const { return int(m_windows.size()); }
  // nullptr when the index is not valid.
  WindowRecord* Window(int index);
  const WindowRecord* Window(int index) const;

  // Appends a record for the window: its rectangle from the window system,
  // the background and composition buffers of its size, and for a layered
  // window (alpha not -1) the presentation buffer. Answers the new index and
  // stores it in the state.
  int AddWindow(win::Hwnd hwnd, WindowState* state, int alpha, int effectFlag, int backgroundFlag);
  // Removes the window's controls (the last first), then its record; the
  // windows after it move down one place and are renumbered, their controls
  // with them. False for an invalid index.
  bool RemoveWindow(int index);

 private:
  std::vector<std::unique_ptr<WindowRecord>> m_windows;
};

WindowRegistry& Registry();

// ---- Lookups and state values ------------------------------------------------

int FindWindowIndexByHandle(win::Hwnd hwnd);
// The window index is valid and, when checkControl is set, the control index
// too.
bool IsValidWindowIndex(int windowIndex, int controlIndex = 0, bool checkControl = false);
int FindControlIndexById(int windowIndex, int controlId);
// The control whose own timer has this id; 0 when none of the window's has.
int FindControlIndexByTimerId(int windowIndex, std::uintptr_t timerId);
ControlRecord* ControlAt(int windowIndex, int controlIndex);

int GetWindowStateValue(int windowIndex, WindowValue value);
bool SetWindowStateValue(int windowIndex, WindowValue value, int newValue);
int GetControlStateValue(int windowIndex, int controlIndex, ControlValue value);
bool SetControlStateValue(int windowIndex, int controlIndex, ControlValue value, int newValue);

// Keeps a window value that holds a control index on the same control when
// the control at `removedIndex` is about to leave the list: equal -> 0,
// greater -> one less, smaller -> unchanged.
void ShiftWindowStateIndex(int windowIndex, WindowValue value, int removedIndex);

// ---- Controls ---------------------------------------------------------------------

// Appends a control to the window's list with the smallest free id and a
// timer id of its own, and fills the control's state (window index, id,
// rectangle, cursor, redraw on). Answers the id; 0 when the window index is
// not valid or the object belongs to a window already.
int AddControl(int windowIndex, ControlObject* object, const RectF& rect, ControlKind kind, bool visible,
               bool focusable, int cursor = win::IDC_ARROW);

// Removes the control with that id: releases the capture when the window
// holds it, keeps the focus, hover and pressed indexes on their controls,
// removes its tooltip, sends it WM_DESTROY, stops its timer, clears its
// window index and id, drops its record and repaints and shows the area it
// covered. False (nothing changes) when the window has no such control.
bool RemoveControl(int windowIndex, int controlId);

}  // namespace yj::uikit
