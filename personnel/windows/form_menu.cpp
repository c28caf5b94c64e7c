// The personnel forms' pop-up menus. See form_menu.h.
#include "personnel/windows/form_menu.h"

#include "platform/win/menu.h"

namespace yj::personnel {

int ChooseFromFormMenu(win::Hwnd owner, int screenX, int screenY, const FormMenuItems& items) {
  const win::HMENU menu = win::CreatePopupMenu();
  // Ids should be nonzero, because 0 is what comes back when nothing is chosen.
  for (const auto& [id, caption] : items)
    win::AppendMenu(menu, win::MF_STRING, static_cast<std::uintptr_t>(id), caption);
  // With TPM_RETURNCMD the call blocks until the menu closes and returns the chosen id, instead of
  // posting a command message to the owner.
  const int chosen = win::TrackPopupMenu(menu, win::TPM_RETURNCMD, screenX, screenY, owner);
  win::DestroyMenu(menu);
  return chosen;
}

}  // namespace yj::personnel
