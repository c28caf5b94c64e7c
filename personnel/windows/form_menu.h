// The menus of the personnel forms (表格操作 of the card windows, 分类修改
// of the department tree): a pop-up menu of plain items opened where the
// user right-clicked, answering the item chosen.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win/win_types.h"

namespace yj::personnel {

using FormMenuItems = std::vector<std::pair<int, std::string>>;  // id, caption

// Shows the items at the screen point, owned by `owner`; the id chosen, 0
// when the menu was closed without a choice.
int ChooseFromFormMenu(win::Hwnd owner, int screenX, int screenY, const FormMenuItems& items);

}  // namespace yj::personnel
