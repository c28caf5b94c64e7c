// The picture buttons of the roster and its edit window: 62 x 60, the
// picture above the caption. The command faces are larger than such a
// button leaves room for, so the face is scaled down to leave the caption a
// line of its own under it; the button draws both as the toolkit lays them
// out (picture centred at the top, caption centred in the rest).
#pragma once

#include <string>
#include <string_view>

#include "uikit/skin_image_button.h"

namespace yj::personnel {

inline constexpr int ToolButtonWidth = 62;
inline constexpr int ToolButtonHeight = 60;
// The face: inset 4 on each side, and 10 + one 16-pixel caption line below.
inline constexpr int ToolFaceSize = ToolButtonHeight - 10 - 16 - 2;

inline uikit::ImageButtonOptions ToolButtonFace(std::string_view pictureBytes) {
  uikit::ImageButtonOptions options;
  options.imageBytes = uikit::FitPictureBytes(pictureBytes, ToolButtonWidth - 8, ToolFaceSize);
  options.imageAbove = true;
  return options;
}

}  // namespace yj::personnel
