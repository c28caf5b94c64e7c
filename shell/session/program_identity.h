// What names the program itself: its title and version, the manual in the
// program folder, and the key under which a window's skin picture is kept
// in vedi.ini [皮肤]. Modules that only need these include this header, not
// the main window's.
#pragma once

#include <string>
#include <string_view>

namespace yj::shell {

// The system's title: name of the single-instance event, start of the
// caption, title of the about box. Its first 8 bytes are the skin key.
inline constexpr std::string_view ProgramTitle = "砚霁财务管理系统";
inline constexpr std::string_view ProgramVersion = "8.63.0.0";
inline constexpr std::string_view DefaultMainSkinPicture = "skin\\bk\\2.jpg";

// The manual in the program folder.
std::string ManualPath();

// The key of the main window's background in vedi.ini [皮肤]: the first 8
// bytes of the caption, which begins with ProgramTitle. The login,
// permissions, units and maintenance windows read the same key.
std::string MainSkinKey(std::string_view caption = ProgramTitle);

}  // namespace yj::shell
