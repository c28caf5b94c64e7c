// Keyboard of a skinned window: the key routines, the focused control's
// keys (edit commands, Enter and Space as a click, Ctrl+Tab for a tab
// control), Tab traversal on the key-up, and Alt mnemonics.
//
// Three faults of the classic handling are mended here:
// - Tab in a window where no control can take the focus looks at every
//   control once and leaves the focus as it was (the classic search never
//   ended).
// - A mnemonic matches only a letter or digit key typed with Alt; function
//   keys and keypad keys, whose key codes equal letter codes, never click a
//   control (Alt+F4 closes the window and nothing else).
// - A key that a window inside this one had and left (Enter in a platform
//   edit box, a key the grid's cell editor does not take) comes up to this
//   window; the key routines see it, but no window-less control receives it
//   and it clicks nothing: Enter clicks a button only when the button has
//   the keyboard, never the button that was clicked last.
#include <algorithm>

#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"
#include "uikit/skin_control.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

namespace {

bool CtrlHeld() { return win::GetKeyState(win::VK_CONTROL) < 0; }

bool IsEditCommandLetter(int key) { return key == 'A' || key == 'C' || key == 'V' || key == 'X'; }

bool IsEditCommandKey(int key) {
  return key == win::VK_END || key == win::VK_HOME || key == win::VK_LEFT || key == win::VK_RIGHT ||
         key == win::VK_DELETE;
}

// The letter and digit keys, whose key codes are their characters.
bool IsCharacterKey(int key) { return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'); }

int UpperAscii(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// The keyboard focus is on a window inside `hwnd` (a platform control).
bool KeyboardInChildWindow(win::Hwnd hwnd) {
  const win::Hwnd focus = win::GetFocus();
  if (!focus || focus == hwnd) return false;
  for (win::Hwnd w = win::GetParent(focus); w; w = win::GetParent(w)) {
    if (w == hwnd) return true;
  }
  return false;
}

}  // namespace

// Enter, Space or a mnemonic on a control: the click message, the click
// routine, then a repaint.
void SkinWindow::ClickByKey(win::Hwnd hwnd, int controlIndex, const std::shared_ptr<bool>& alive) {
  const int windowIndex = m_state.windowIndex;
  ControlObject* object = ObjectAt(controlIndex);
  SendControlMessage(windowIndex, controlIndex, hwnd, ControlActivateMessage, 0, 0, 1);
  if (!StillAttached(alive)) return;
  int now = CurrentIndexOf(object);
  if (now == 0) return;
  FireControlRoutine(m_click, hwnd, now);
  if (!StillAttached(alive)) return;
  now = CurrentIndexOf(object);
  if (now != 0) SendControlMessage(windowIndex, now, hwnd, win::WM_PAINT, 0, PaintRepaint, 1);
}

void SkinWindow::OnKeyDown(win::Hwnd hwnd, win::WPARAM key, win::LPARAM lParam) {
  const int windowIndex = m_state.windowIndex;
  if (!IsValidWindowIndex(windowIndex, m_state.focusIndex, true)) return;
  const auto alive = m_alive;
  const int code = static_cast<int>(key);
  ControlObject* focused = ObjectAt(m_state.focusIndex);

  if (m_keyDown) {
    const KeyRoutine routine = m_keyDown;
    const int focusedId = ControlAt(windowIndex, m_state.focusIndex)->id;
    if (routine(hwnd, focusedId, code, lParam) != -1) return;
    if (!StillAttached(alive)) return;
  }
  if (KeyboardInChildWindow(hwnd)) return;
  int index = CurrentIndexOf(focused);
  if (index == 0) return;

  const ControlRecord* record = ControlAt(windowIndex, index);
  const ControlKind kind = record->kind;
  if (kind == ControlKind::EditBox) {
    if ((CtrlHeld() && IsEditCommandLetter(code)) || IsEditCommandKey(code)) {
      SendControlMessage(windowIndex, index, hwnd, win::WM_CHAR, key, DoubleClickMarker, 1);
    }
  } else if (kind == ControlKind::ScrollBarOrTab && code == win::VK_TAB && CtrlHeld()) {
    SendControlMessage(windowIndex, index, hwnd, NextTabMessage, 0, 0, 1);
  } else if (code == win::VK_RETURN || code == win::VK_SPACE) {
    if (record->visible != 0 && record->object->State().disabled == 0) ClickByKey(hwnd, index, alive);
  }
  if (!StillAttached(alive)) return;
  index = CurrentIndexOf(focused);
  if (index != 0) SendControlMessage(windowIndex, index, hwnd, win::WM_KEYDOWN, key, lParam, 1);
}

void SkinWindow::OnKeyUp(win::Hwnd hwnd, win::WPARAM key, win::LPARAM lParam) {
  const int windowIndex = m_state.windowIndex;
  const auto alive = m_alive;
  const int code = static_cast<int>(key);
  if (code != win::VK_TAB) {
    if (!IsValidWindowIndex(windowIndex, m_state.focusIndex, true)) return;
    ControlObject* focused = ObjectAt(m_state.focusIndex);
    if (m_keyUp) {
      const KeyRoutine routine = m_keyUp;
      const int focusedId = ControlAt(windowIndex, m_state.focusIndex)->id;
      if (routine(hwnd, focusedId, code, lParam) != -1) return;
      if (!StillAttached(alive)) return;
    }
    if (KeyboardInChildWindow(hwnd)) return;
    const int index = CurrentIndexOf(focused);
    if (index != 0) SendControlMessage(windowIndex, index, hwnd, win::WM_KEYUP, key, lParam, 1);
    return;
  }
  // A Tab that a control inside the window took (the grid moves its cursor
  // with it) moves no focus here; the traversal would take the keyboard
  // from that control.
  if (CtrlHeld() || KeyboardInChildWindow(hwnd)) return;

  // Tab: the next control that can take the focus, after the focused one,
  // wrapping; every control is looked at once at most.
  const WindowRecord* window = Record();
  if (window == nullptr) return;
  const int count = int(window->controls.size());
  const int iconId = m_iconPicture.Id();
  auto qualifies = [&](int i) {
    const ControlRecord& r = window->controls[std::size_t(i - 1)];
    return r.visible != 0 && r.object->State().disabled == 0 && r.focusable &&
           r.kind != ControlKind::CaptionButton && r.id != iconId;
  };
  int next = 0;
  int i = m_state.focusIndex;
  for (int step = 0; step < count; ++step) {
    i = i + 1 > count ? 1 : i + 1;
    if (qualifies(i)) {
      next = i;
      break;
    }
  }
  if (next == 0) return;

  const int old = m_state.focusIndex;
  ControlObject* oldObject = ObjectAt(old);
  ControlObject* newObject = ObjectAt(next);
  m_state.focusIndex = next;
  if (IsValidWindowIndex(windowIndex, old, true) && IsVisibleAt(old)) {
    SendControlMessage(windowIndex, old, hwnd, win::WM_PAINT, 0, PaintFocusLost, 1);
    if (!StillAttached(alive)) return;
    const int now = CurrentIndexOf(oldObject);
    if (now != 0) FireControlRoutine(m_focusLost, hwnd, now);
    if (!StillAttached(alive)) return;
  }
  m_state.focusCues = 1;
  int now = CurrentIndexOf(newObject);
  if (now == 0) return;
  SendControlMessage(windowIndex, now, hwnd, win::WM_PAINT, 0, PaintRepaint, 1);
  if (!StillAttached(alive)) return;
  now = CurrentIndexOf(newObject);
  if (now != 0) FireControlRoutine(m_focus, hwnd, now);
  if (!StillAttached(alive)) return;
  MoveKeyboardFocusToWindow(hwnd);
}

void SkinWindow::OnChar(win::Hwnd hwnd, win::WPARAM character, win::LPARAM lParam) {
  const int windowIndex = m_state.windowIndex;
  if (!IsValidWindowIndex(windowIndex, m_state.focusIndex, true)) return;
  const auto alive = m_alive;
  ControlObject* focused = ObjectAt(m_state.focusIndex);
  if (m_char) {
    const KeyRoutine routine = m_char;
    const int focusedId = ControlAt(windowIndex, m_state.focusIndex)->id;
    if (routine(hwnd, focusedId, static_cast<int>(character), lParam) != -1) return;
    if (!StillAttached(alive)) return;
  }
  if (KeyboardInChildWindow(hwnd)) return;
  const int index = CurrentIndexOf(focused);
  if (index != 0) SendControlMessage(windowIndex, index, hwnd, win::WM_CHAR, character, lParam, 1);
}

void SkinWindow::OnUniChar(win::Hwnd hwnd, win::WPARAM character) {
  const int windowIndex = m_state.windowIndex;
  if (!IsValidWindowIndex(windowIndex, m_state.focusIndex, true)) return;
  if (KeyboardInChildWindow(hwnd)) return;
  const int index = CurrentIndexOf(ObjectAt(m_state.focusIndex));
  if (index != 0) SendControlMessage(windowIndex, index, hwnd, win::WM_UNICHAR, character, 0, 1);
}

void SkinWindow::OnSysKeyDown(win::Hwnd hwnd, win::WPARAM key, win::LPARAM lParam) {
  const int code = static_cast<int>(key);
  if (!IsCharacterKey(code)) return;
  const auto alive = m_alive;
  const int windowIndex = m_state.windowIndex;
  // A copy: the click routine may change the table.
  const std::vector<MnemonicEntry> entries = m_mnemonics;
  for (const MnemonicEntry& entry : entries) {
    if (UpperAscii(entry.character & 0xFF) != UpperAscii(code & 0xFF)) continue;
    const int index = FindControlIndexById(windowIndex, entry.controlId);
    if (index == 0) continue;
    const ControlRecord* record = ControlAt(windowIndex, index);
    if (record->visible == 0 || record->object->State().disabled != 0) continue;
    ClickByKey(hwnd, index, alive);
    return;
  }
}

int SkinWindow::AddMnemonic(int controlId, int character) {
  auto it = std::find_if(m_mnemonics.begin(), m_mnemonics.end(),
                         [&](const MnemonicEntry& e) { return e.controlId == controlId; });
  if (character == 0) {
    if (it == m_mnemonics.end()) return 0;
    m_mnemonics.erase(it);
    return 1;
  }
  if (it != m_mnemonics.end()) {
    it->character = character;
  } else {
    m_mnemonics.push_back(MnemonicEntry{character, controlId});
  }
  return 1;
}

}  // namespace yj::uikit
