// The background picture setting of the skinned windows: section 皮肤 of the
// program folder's vedi.ini (a plain INI file).
#pragma once

#include <string>
#include <string_view>

namespace yj::shell {

// The value of key 主窗 (mainWindow) or 子窗 (otherwise), or `defaultPath`
// when the key is absent.
std::string ReadSkinSetting(std::string_view defaultPath, bool mainWindow);

}  // namespace yj::shell
