// Reading the skin setting from vedi.ini.
#include "shell/skin_setting.h"

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"

namespace yj::shell {

std::string ReadSkinSetting(std::string_view defaultPath, bool mainWindow) {
  return ini::ReadIniString(fs::InProgramFolder("vedi.ini"), "皮肤", mainWindow ? "主窗" : "子窗", defaultPath);
}

}  // namespace yj::shell
