// What the shell's skinned windows draw beyond their frame: the login
// banner, drawn in code, and the picture readers for windows not (yet) on a
// frame: the main window's picture and a stored picture with a drawn
// stand-in.
#pragma once

#include <string>
#include <string_view>

#include "shell/windows/window_frame.h"

namespace yj::shell {

// The look of the units and permissions windows: the main window's picture
// with the toolkit's rounded corners (radius 5; MainPictureLook is square),
// so their frames and drawn buttons keep their rounded edges.
FrameLook RoundedMainPictureLook();

// The main window's picture (vedi.ini [皮肤] under MainSkinKey(mainCaption),
// default skin\bk\2.jpg) as a frame wearing it reads it; a picture drawn in
// code when the file is missing or is no picture, so the window is never
// blank.
std::string MainSkinPicture(std::string_view mainCaption, int width, int height);

// The bytes of the skin picture at `storedPath` (as ReadSkinPicture reads
// it); a width x height picture drawn in code when the file is missing or is
// no picture.
std::string SkinPictureOrDrawn(std::string_view storedPath, int width, int height);

// The 468 x 88 banner of the login windows, as PNG bytes.
std::string LoginBannerPng();

}  // namespace yj::shell
