// The window registry: records, lookups, state values, adding and removing
// controls and windows.
#include "uikit/registry.h"

#include <algorithm>

#include "platform/win/timers.h"
#include "platform/win/tooltip.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"

namespace yj::uikit {

namespace {

// Control timer ids come from a range that the windows' own timers (small
// numbers and 444660) never use; each control takes a new one.
std::uintptr_t NextControlTimerId() {
  // A function-local static, set once and kept for the whole run; each call answers the current
  // value and moves it on by one, so the first control gets 0x40000000 and the next 0x40000001.
  static std::uintptr_t next = 0x40000000;
  return next++;
}

// Maps a value number to the int field of the state that holds it. ThemeColor answers nullptr
// because it is a ColorRef, so both callers handle it before asking for a slot.
int* WindowValueSlot(WindowState& s, WindowValue value) {
  switch (value) {
    case WindowValue::WindowIndex: return &s.windowIndex;
    case WindowValue::FocusIndex: return &s.focusIndex;
    case WindowValue::HoverIndex: return &s.hoverIndex;
    case WindowValue::PressedIndex: return &s.pressedIndex;
    case WindowValue::RedrawSuspended: return &s.redrawSuspended;
    case WindowValue::MouseCaptured: return &s.mouseCaptured;
    case WindowValue::CornerRadius: return &s.cornerRadius;
    case WindowValue::FocusCues: return &s.focusCues;
    case WindowValue::FadeAlpha: return &s.fadeAlpha;
    case WindowValue::ThemeColor: return nullptr;
  }
  // A number outside the named values, cast into the enum, also gets nullptr: reading it answers 0
  // and writing it answers false.
  return nullptr;
}

}  // namespace

// The linear search keeps at most one handler per message number; a replaced handler keeps its
// place in the list.
void ControlState::SetExtraHandler(win::UINT message, ExtraHandler handler) {
  for (auto& entry : extraHandlers) {
    if (entry.first == message) {
      entry.second = std::move(handler);
      return;
    }
  }
  extraHandlers.emplace_back(message, std::move(handler));
}

void RecreateBackBuffer(draw::Bitmap& buffer, std::unique_ptr<draw::Graphics>& graphics, int width, int height) {
  graphics.reset();
  buffer.Reset(width, height);
  // A size that is not positive leaves a null bitmap, and the Graphics stays null with it.
  if (buffer.IsNull()) return;
  graphics = std::make_unique<draw::Graphics>(buffer);
  graphics->SetSmoothingMode(draw::SmoothingMode::AntiAlias);
  graphics->SetTextRenderingHint(draw::TextRenderingHint::AntiAliasGridFit);
}

WindowRecord* WindowRegistry::Window(int index) {
  // Positions are 1-based: index 1 is m_windows[0], and 0 or Count()+1 answer nullptr.
  if (index < 1 || index > Count()) return nullptr;
  return m_windows[std::size_t(index - 1)].get();
}

const WindowRecord* WindowRegistry::Window(int index) const {
  if (index < 1 || index > Count()) return nullptr;
  return m_windows[std::size_t(index - 1)].get();
}

int WindowRegistry::AddWindow(win::Hwnd hwnd, WindowState* state, int alpha, int effectFlag, int backgroundFlag) {
  auto record = std::make_unique<WindowRecord>();
  record->hwnd = hwnd;
  record->state = state;
  record->windowRect = win::GetWindowRect(hwnd);
  // -1 stays as the mark of a window that is not layered; any other value is clamped, so 300
  // becomes 255 and -5 becomes 0, which makes a layered window that is fully transparent.
  record->alpha = alpha == -1 ? -1 : std::clamp(alpha, 0, 255);
  record->effectFlag = effectFlag;
  record->backgroundFlag = backgroundFlag;
  const int w = record->Width();
  const int h = record->Height();
  // The composition is made at the window's size (not the largest window
  // size, which would hold a screen-sized picture per window); the window
  // class grows it when the window grows.
  RecreateBackBuffer(record->composeBuffer, record->composeGraphics, w, h);
  RecreateBackBuffer(record->backgroundBuffer, record->backgroundGraphics, w, h);
  if (record->IsLayered()) RecreateBackBuffer(record->layerBuffer, record->layerGraphics, w, h);
  m_windows.push_back(std::move(record));
  // After push_back the count is the new window's position: with two windows registered, the third
  // gets 3.
  const int index = Count();
  // The state may be null; the window is still registered, but GetWindowStateValue then answers 0
  // and SetWindowStateValue answers false.
  if (state) state->windowIndex = index;
  return index;
}

bool WindowRegistry::RemoveWindow(int index) {
  WindowRecord* record = Window(index);
  if (!record) return false;
  if (WindowState* s = record->state) {
    // Hover and focus are cleared before the controls go, so the shifts in RemoveControl find 0
    // and leave them at 0.
    s->hoverIndex = 0;
    s->focusIndex = 0;
    if (s->mouseCaptured == 1) {
      s->mouseCaptured = 0;
      s->pressedIndex = 0;
      win::ReleaseCapture();
    }
  }
  // Controls go the last first; a control's destroy routine may remove
  // others, so the list is read again every time.
  for (WindowRecord* r = Window(index); r && !r->controls.empty(); r = Window(index)) {
    const int id = r->controls.back().id;
    // When the removal fails, the last record is dropped directly, so each pass shortens the list
    // and the loop ends.
    if (!RemoveControl(index, id)) {
      r = Window(index);
      if (r && !r->controls.empty()) r->controls.pop_back();
    }
  }
  // The destroy routines may have changed the registry, so the index is checked again before the
  // record is erased.
  record = Window(index);
  if (!record) return false;
  if (record->state) record->state->windowIndex = 0;
  m_windows.erase(m_windows.begin() + (index - 1));
  // Every remaining window is renumbered, not only those after the gap. Removing window 2 of 4
  // makes the old 3 into 2 and the old 4 into 3, and their controls' window indexes follow.
  for (int i = Count(); i >= 1; --i) {
    WindowRecord* w = Window(i);
    for (auto& control : w->controls) {
      if (control.object) control.object->State().windowIndex = i;
    }
    if (w->state) w->state->windowIndex = i;
  }
  return true;
}

WindowRegistry& Registry() {
  static WindowRegistry registry;
  return registry;
}

int FindWindowIndexByHandle(win::Hwnd hwnd) {
  auto& registry = Registry();
  for (int i = 1; i <= registry.Count(); ++i) {
    // The first window with that handle wins; 0 means none.
    if (registry.Window(i)->hwnd == hwnd) return i;
  }
  return 0;
}

bool IsValidWindowIndex(int windowIndex, int controlIndex, bool checkControl) {
  const WindowRecord* record = Registry().Window(windowIndex);
  if (!record) return false;
  if (!checkControl) return true;
  // With three controls, only 1 to 3 are valid.
  return controlIndex >= 1 && controlIndex <= int(record->controls.size());
}

int FindControlIndexById(int windowIndex, int controlId) {
  const WindowRecord* record = Registry().Window(windowIndex);
  if (!record) return 0;
  for (std::size_t i = 0; i < record->controls.size(); ++i) {
    // The id is read from the record, not from the object's state; the position of the first match
    // plus one is answered.
    if (record->controls[i].id == controlId) return int(i) + 1;
  }
  return 0;
}

int FindControlIndexByTimerId(int windowIndex, std::uintptr_t timerId) {
  const WindowRecord* record = Registry().Window(windowIndex);
  // A timer id of 0 never matches, so a control whose state holds 0 is never found by a tick.
  if (!record || timerId == 0) return 0;
  for (std::size_t i = 0; i < record->controls.size(); ++i) {
    const ControlObject* object = record->controls[i].object;
    if (object && object->State().timerId == timerId) return int(i) + 1;
  }
  return 0;
}

ControlRecord* ControlAt(int windowIndex, int controlIndex) {
  if (!IsValidWindowIndex(windowIndex, controlIndex, true)) return nullptr;
  // The pointer is into the window's control vector, so adding or removing a control of that
  // window invalidates it.
  return &Registry().Window(windowIndex)->controls[std::size_t(controlIndex - 1)];
}

int GetWindowStateValue(int windowIndex, WindowValue value) {
  const WindowRecord* record = Registry().Window(windowIndex);
  if (!record || !record->state) return 0;
  // The colour is handled here because it has no int slot; it is converted to int on the way out.
  if (value == WindowValue::ThemeColor) return int(record->state->themeColor);
  const int* slot = WindowValueSlot(*record->state, value);
  return slot ? *slot : 0;
}

bool SetWindowStateValue(int windowIndex, WindowValue value, int newValue) {
  WindowRecord* record = Registry().Window(windowIndex);
  if (!record || !record->state) return false;
  if (value == WindowValue::ThemeColor) {
    record->state->themeColor = ColorRef(newValue);
    return true;
  }
  int* slot = WindowValueSlot(*record->state, value);
  if (!slot) return false;
  *slot = newValue;
  return true;
}

int GetControlStateValue(int windowIndex, int controlIndex, ControlValue value) {
  // Values come from the object's state, not from the record; a record without an object answers
  // 0.
  const ControlRecord* control = ControlAt(windowIndex, controlIndex);
  if (!control || !control->object) return 0;
  const ControlState& s = control->object->State();
  switch (value) {
    case ControlValue::Disabled: return s.disabled;
    case ControlValue::WindowIndex: return s.windowIndex;
    case ControlValue::Id: return s.id;
    case ControlValue::Cursor: return s.cursor;
    case ControlValue::RedrawEnabled: return s.redrawEnabled;
  }
  return 0;
}

bool SetControlStateValue(int windowIndex, int controlIndex, ControlValue value, int newValue) {
  ControlRecord* control = ControlAt(windowIndex, controlIndex);
  if (!control || !control->object) return false;
  ControlState& s = control->object->State();
  // A value number outside the named ones changes nothing, yet the call still answers true.
  switch (value) {
    case ControlValue::Disabled: s.disabled = newValue; break;
    case ControlValue::WindowIndex: s.windowIndex = newValue; break;
    case ControlValue::Id: s.id = newValue; break;
    case ControlValue::Cursor: s.cursor = newValue; break;
    case ControlValue::RedrawEnabled: s.redrawEnabled = newValue; break;
  }
  return true;
}

void ShiftWindowStateIndex(int windowIndex, WindowValue value, int removedIndex) {
  const WindowRecord* record = Registry().Window(windowIndex);
  if (!record) return;
  const int current = GetWindowStateValue(windowIndex, value);
  // 0 means no control, and an index below the removed one keeps naming the same control.
  if (current == 0 || current < removedIndex) return;
  if (current == removedIndex) {
    SetWindowStateValue(windowIndex, value, 0);
    return;
  }
  // Removing control 2 while focus is on 4 moves focus to 3, because control 4 becomes the third
  // in the list.
  const int shifted = current - 1;
  // The count still includes the control being removed; any shifted index outside 1 to count
  // becomes 0.
  const int count = int(record->controls.size());
  SetWindowStateValue(windowIndex, value, (shifted >= 1 && shifted <= count) ? shifted : 0);
}

int AddControl(int windowIndex, ControlObject* object, const RectF& rect, ControlKind kind, bool visible,
               bool focusable, int cursor) {
  WindowRecord* record = Registry().Window(windowIndex);
  // A non-zero id means the object is registered already. RemoveControl resets the id to 0, so a
  // removed object can be added again.
  if (!record || !object || object->State().id != 0) return 0;
  int id = 1;
  while (FindControlIndexById(windowIndex, id) != 0) ++id;
  ControlRecord control;
  control.hostWindow = record->hwnd;
  control.rect = rect;
  control.id = id;
  control.object = object;
  control.kind = kind;
  control.visible = visible ? 1 : 0;
  control.focusable = focusable;
  // The control is appended last, so it is drawn over every earlier control.
  record->controls.push_back(control);
  ControlState& s = object->State();
  s.windowIndex = windowIndex;
  s.id = id;
  s.rect = rect;
  s.redrawEnabled = 1;
  s.tooltipText.clear();
  s.cursor = cursor;
  // Each registration takes a new timer id, even for an object that is added again.
  s.timerId = NextControlTimerId();
  return id;
}

bool RemoveControl(int windowIndex, int controlId) {
  int c = FindControlIndexById(windowIndex, controlId);
  if (c <= 0) return false;
  WindowRecord* record = Registry().Window(windowIndex);
  WindowState* s = record->state;
  const win::Hwnd hwnd = record->hwnd;
  // Only the capture flag is cleared here; the pressed index is kept on its control by the shift
  // below.
  if (s && s->mouseCaptured == 1) {
    s->mouseCaptured = 0;
    win::ReleaseCapture();
  }
  // The shifts run while the control is still in the list, which is the state
  // ShiftWindowStateIndex counts against.
  ShiftWindowStateIndex(windowIndex, WindowValue::FocusIndex, c);
  ShiftWindowStateIndex(windowIndex, WindowValue::HoverIndex, c);
  ShiftWindowStateIndex(windowIndex, WindowValue::PressedIndex, c);
  // The tooltip tool is named by the host window and the control id.
  if (s && s->tooltipWindow) {
    win::ToolInfo tool;
    tool.hwnd = hwnd;
    tool.id = std::uintptr_t(controlId);
    win::SendMessage(s->tooltipWindow, win::TTM_DELTOOLA, 0, reinterpret_cast<win::LPARAM>(&tool));
  }
  SendControlMessage(windowIndex, c, hwnd, win::WM_DESTROY, 0, 0, 1);
  // The destroy routine may have changed the list: find the control again.
  c = FindControlIndexById(windowIndex, controlId);
  // The destroy routine removed the control itself; the call still answers true and nothing is
  // repainted.
  if (c <= 0) return true;
  record = Registry().Window(windowIndex);
  ControlRecord& control = record->controls[std::size_t(c - 1)];
  if (ControlObject* object = control.object) {
    ControlState& state = object->State();
    // The timer was set on the host window, so it is killed with that handle.
    if (state.timerId != 0) win::KillTimer(hwnd, state.timerId);
    state.windowIndex = 0;
    state.id = 0;
  }
  // The rectangle is copied because the reference to the record dangles once the record is erased.
  const RectF area = control.rect;
  record->controls.erase(record->controls.begin() + (c - 1));
  // The freed area is repainted from the background and the remaining controls, and it is shown at
  // once.
  RedrawWindowRect(windowIndex, area, true, true);
  return true;
}

}  // namespace yj::uikit
