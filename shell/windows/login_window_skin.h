// What the shell's skinned windows draw beyond their frame: the login
// banner, drawn in code, and a stored picture with a drawn stand-in (what a
// frame look with drawnWhenMissing reads).
#pragma once

#include <string>
#include <string_view>

#include "shell/windows/window_frame.h"

namespace yj::shell {

// The look of the units and permissions windows: the main window's picture
// with the toolkit's rounded corners (radius 5; MainPictureLook is square),
// so their frames and drawn buttons keep their rounded edges.
FrameLook RoundedMainPictureLook();

// The bytes of the skin picture at `storedPath` (as ReadSkinPicture reads
// it); a width x height picture drawn in code when the file is missing or is
// no picture.
std::string SkinPictureOrDrawn(std::string_view storedPath, int width, int height);

// The 468 x 88 banner of the login windows, as PNG bytes.
std::string LoginBannerPng();

}  // namespace yj::shell
