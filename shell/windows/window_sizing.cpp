// Maximise and restore through the window system.
#include "shell/windows/window_sizing.h"

#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace yj::shell {

void ToggleMaximizeToWorkArea(win::Hwnd hwnd) {
  const win::WPARAM command = win::IsZoomed(hwnd) ? win::SC_RESTORE : win::SC_MAXIMIZE;
  win::SendMessage(hwnd, win::WM_SYSCOMMAND, command, 0);
  // The check comes after the command: a restored window stays where the system put it, and a
  // maximised one is moved onto the work area and repainted.
  if (!win::IsZoomed(hwnd)) return;
  const win::Rect area = win::GetWorkArea();
  win::MoveWindow(hwnd, area.left, area.top, area.Width(), area.Height(), true);
}

}  // namespace yj::shell
