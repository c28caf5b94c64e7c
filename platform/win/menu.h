// Pop-up menus and the window's system menu.
//
// A menu is a list of items (text, id, state, or a submenu) addressed by a
// handle. TrackPopupMenu shows one at a screen point and waits for the
// choice in its own modal loop; it is a modal question (QuestionKind::
// PopupMenu, text = the item texts joined by "|"), so a test scripts the
// choice with ModalScript::Reply(id) or drives the shown menu. A menu painter,
// while set, draws every pop-up menu of the program (the skinned menus):
// the menu keeps its layout and behaviour and shows the picture the painter
// fills. Desktop settings are never touched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"

namespace yj::draw {
class Bitmap;
}

namespace yj::win {

using HMENU = int;  // 0 = none

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreatePopupMenu();
// Destroys the menu and its submenus.
bool DestroyMenu(HMENU menu);
bool IsMenu(HMENU menu);
// MF_POPUP: idOrSubmenu is the submenu's handle; MF_SEPARATOR: no text.
// Texts are GBK; "&" marks the mnemonic, a tab starts the accelerator text.
bool AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrSubmenu, std::string_view text);
int GetMenuItemCount(HMENU menu);
// The id of the item at a position; -1 for a submenu or a bad position.
int GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// `item` is an id (MF_BYCOMMAND, also searched in submenus) or a position
// (MF_BYPOSITION).
std::string GetMenuString(HMENU menu, UINT item, UINT flags);
// MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, MF_DEFAULT
// bits; 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Answer the previous state, 0xFFFFFFFF when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
bool SetMenuDefaultItem(HMENU menu, UINT item, bool byPosition);

// The window's system menu: 还原, 移动, 大小, 最小化, 最大化, a separator
// and 关闭 (SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE,
// SC_CLOSE; 关闭 is the default item). Its item states follow the window
// (zoomed, its boxes and frame) when it is shown.
HMENU GetSystemMenu(Hwnd hwnd, bool revert = false);

// Shows the menu with its top-left corner at the screen point. With
// TPM_RETURNCMD answers the chosen id (0: none); otherwise posts WM_COMMAND
// (the system menu: WM_SYSCOMMAND) with the id to `owner` and answers
// whether an item was chosen.
int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, Hwnd owner);
// For driven menus in tests: chooses the item with that id in the shown
// menu window (the Drive action's window).
bool ChooseMenuItem(Hwnd menuWindow, UINT id);

struct MenuItemView {
  std::string text;        // GBK, with its "&" and tab as given
  Rect rect;               // in the menu window
  UINT id = 0;
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  bool isDefault = false;
  bool hasSubmenu = false;
};
// Fills `picture` (already width x height, transparent) with the look of
// the menu window; `selected` is the highlighted item's index, -1 none.
using MenuPainter = std::function<void(Hwnd menuWindow, HMENU menu, int width, int height,
                                       const std::vector<MenuItemView>& items, int selected, draw::Bitmap& picture)>;
// An empty painter gives the platform's look back.
void SetMenuPainter(MenuPainter painter);
bool HasMenuPainter();
// A menu the painter leaves alone (the system menu of a second-generation
// window keeps the platform's look).
void SetMenuPlainLook(HMENU menu, bool plain);

}  // namespace yj::win
