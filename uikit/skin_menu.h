// Pop-up menus of skinned windows: the window's system menu (opened from the
// title-bar icon) and the skinned look of every pop-up menu while a window
// of the second-generation window class (the documents window's) is open.
//
// The platform keeps each menu's layout and behaviour; while the skin is on,
// the toolkit paints the menu's picture: a near-white panel with a thin dark
// border, a grey strip for check marks on the left, items in the toolkit's
// default font with right-aligned accelerators, a small triangle for
// submenus, a blue highlight with white text for the selected item and
// silver separator lines. The system menu of a second-generation window keeps
// the platform's look. Desktop-wide settings are never touched.
#pragma once

#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/win/menu.h"
#include "platform/win/win_types.h"

namespace yj::uikit {

// Shows the window's system menu at the screen point and carries out the
// chosen command as a system command (WM_SYSCOMMAND).
void ShowWindowSystemMenu(win::Hwnd hwnd, int screenX, int screenY);

// The skinned look of a pop-up menu: fills `picture` (width x height) with
// the menu's items in their normal look and the selected one (-1: none) in
// its highlighted look. Used as the platform's menu painter while the skin
// is on.
void PaintSkinnedMenu(win::Hwnd menuWindow, win::HMENU menu, int width, int height,
                      const std::vector<win::MenuItemView>& items, int selected, draw::Bitmap& picture);

class SkinMenuSkin {
 public:
  // The skin is on from the first second-generation window registered to the
  // last one detached.
  void WindowRegistered(win::Hwnd hwnd);
  void WindowDetached(win::Hwnd hwnd);
  int RegisteredWindows() const { return m_windows; }
  bool IsOn() const { return m_windows > 0; }

 private:
  int m_windows = 0;
};

SkinMenuSkin& SkinMenus();

}  // namespace yj::uikit
