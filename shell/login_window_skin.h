// The background of the login, permissions and units windows: the picture
// the main window uses (vedi.ini [皮肤] of the program folder, key = the first
// 8 bytes of the main window's caption, default skin\bk\2.jpg), and the
// login banner, drawn in code.
#pragma once

#include <string>
#include <string_view>

namespace yj::shell {

// The picture's bytes; a picture drawn in code when the file is missing or
// is no picture, so the window is never blank.
std::string MainSkinPicture(std::string_view mainCaption, int width, int height);

// The bytes of the skin picture at `storedPath` (as ReadSkinPicture reads
// it); a width x height picture drawn in code when the file is missing or is
// no picture.
std::string SkinPictureOrDrawn(std::string_view storedPath, int width, int height);

// The 468 x 88 banner of the login windows, as PNG bytes.
std::string LoginBannerPng();

}  // namespace yj::shell
