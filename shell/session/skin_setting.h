// The background picture a skinned window's setting names (section 皮肤 of
// the program folder's vedi.ini; the window frame reads the key).
#pragma once

#include <string>
#include <string_view>

namespace yj::shell {

// The bytes of a background picture named by a stored skin setting: the skin
// button stores the full path (program folder + "\skin\bk\n.jpg"), older
// settings a path relative to the program folder; "" when it does not read.
std::string ReadSkinPicture(std::string_view storedPath);

}  // namespace yj::shell
