// The background picture setting of the skinned windows: section 皮肤 of the
// program folder's vedi.ini (a plain INI file).
#pragma once

#include <string>
#include <string_view>

namespace yj::shell {

// The value of key 主窗 (mainWindow) or 子窗 (otherwise), or `defaultPath`
// when the key is absent.
std::string ReadSkinSetting(std::string_view defaultPath, bool mainWindow);

// The bytes of a background picture named by a stored skin setting: the skin
// button stores the full path (program folder + "\skin\bk\n.jpg"), older
// settings a path relative to the program folder; "" when it does not read.
std::string ReadSkinPicture(std::string_view storedPath);

}  // namespace yj::shell
