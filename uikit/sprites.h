// The icon strip of the skinned message box, drawn at start-up (the
// title-bar button sprite is in caption_sprite.h).
//
// 200 x 40 pixels, five 40 x 40 round badges on a transparent ground: error
// (code 16) at x 0, warning (48) at 40, question (32) at 80, information (64)
// at 120, success (128) at 160.
#pragma once

#include "platform/draw/image.h"

namespace yj::uikit {

draw::Image MakeMessageBoxIconStrip();
// x of the 40 x 40 cell of an icon code; any code other than 16, 48, 32, 64
// and 128 (but 0) shows the error cell.
int MessageBoxIconCellX(int iconCode);

}  // namespace yj::uikit
