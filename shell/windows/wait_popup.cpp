// The wait popup: a skinned strip with one label and a 500 ms timer that
// polls the caller's marker. Each popup owns its skin object; it is released
// after the window is gone (posted), never inside the window's own messages.
#include "shell/windows/wait_popup.h"

#include <map>

#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"
#include "uikit/skin_label.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"

namespace yj::shell {

namespace {

// The window class every popup is created with; it is registered through the toolkit on each call,
// before the window is made.
constexpr const char* WaitPopupClass = "YjWaitPopup";
// The only timer id the message hook answers; WM_TIMER with any other id falls through to the
// hook's last return.
constexpr std::uintptr_t LocalClockTimer = 1;
// The strip's rectangle, set at creation and set again by MoveWindow once the skin is on.
constexpr int PopupLeft = 50;
constexpr int PopupTop = 50;
constexpr int PopupWidth = 500;
constexpr int PopupHeight = 30;

// A popup's state. `busy` shares the caller's flag, so the popup still reads it after the
// WaitMarker itself has gone.
struct WaitPopup {
  uikit::SkinWindow skin;
  uikit::SkinLabel label;
  std::shared_ptr<bool> busy;
};

// Owns every open popup's state, keyed by its window, from creation until the task posted on
// WM_DESTROY erases it.
std::map<win::Hwnd, std::unique_ptr<WaitPopup>>& Popups() {
  static std::map<win::Hwnd, std::unique_ptr<WaitPopup>> popups;
  return popups;
}

}  // namespace

win::Hwnd ShowWaitPopup(const WaitMarker& marker, win::Hwnd owner) {
  uikit::InitUiToolkit();
  uikit::RegisterToolkitWindowClass(uikit::ToolkitClassWindowProc, WaitPopupClass);
  const win::Hwnd hwnd = win::CreateWindowEx(win::WS_EX_TOOLWINDOW, WaitPopupClass, "", win::WS_POPUP, PopupLeft,
                                             PopupTop, PopupWidth, PopupHeight, owner);
  // When creation fails, the handle is returned at once, and no state, timer or cursor change is
  // made.
  if (!win::IsWindow(hwnd)) return hwnd;
  auto popup = std::make_unique<WaitPopup>();
  popup->busy = marker.m_busy;
  // The hook keeps this raw pointer; it stays valid because the map owns the popup until after the
  // window is destroyed.
  WaitPopup* raw = popup.get();
  Popups()[hwnd] = std::move(popup);

  raw->skin.SetMessageHook([raw](win::Hwnd window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message == win::WM_TIMER && wParam == LocalClockTimer) {
      if (!*raw->busy) {
        win::KillTimer(window, LocalClockTimer);
        win::DestroyWindow(window);
      }
      return win::LRESULT(0);
    }
    if (message == win::WM_GETMINMAXINFO) {
      // The strip is lower than a skinned window's least height.
      if (auto* info = reinterpret_cast<win::MinMaxInfo*>(lParam); info != nullptr) {
        info->minTrackSize = {PopupWidth, PopupHeight};
      }
      return win::LRESULT(0);
    }
    // The erase is posted because it destroys the skin that owns this hook; erasing here would
    // free the lambda while it runs. The arrow comes back here too when the owner takes the popup
    // along.
    if (message == win::WM_DESTROY) {
      win::SetCursor(win::LoadCursor(win::IDC_ARROW));
      win::PostTask([window] { Popups().erase(window); });
    }
    return win::LRESULT(-1);
  });
  uikit::SkinSettings settings;
  settings.themeColor = uikit::Rgb(46, 109, 180);
  settings.captionFlags = 0;
  settings.cornerRadius = 5;
  settings.fixedSize = true;
  raw->skin.ApplySkin(hwnd, settings);
  // The size is set again after the skin is on; the WM_GETMINMAXINFO answer above lets the
  // 30-pixel height stand.
  win::MoveWindow(hwnd, PopupLeft, PopupTop, PopupWidth, PopupHeight, true);
  uikit::LabelOptions text;
  text.alignment = 4;
  text.textColor = uikit::ColorToArgb(uikit::White, 240);
  raw->label.Create(hwnd, WaitPopupText, 0, 0, PopupWidth, PopupHeight, text);
  // The first check comes one interval after showing, so a marker already lowered still shows the
  // strip for 500 ms.
  win::SetTimer(hwnd, LocalClockTimer, WaitPopupIntervalMs);
  win::ShowWindow(hwnd, win::SW_SHOW);
  win::SetCursor(win::LoadCursor(win::IDC_WAIT));
  return hwnd;
}

}  // namespace yj::shell
