// The caption sprite: the pictures of the title-bar buttons, drawn in code.
//
// A 729 x 20 ARGB picture of 27 cells side by side, each followed by a fully
// transparent column: close (39 wide) normal, hover, pressed at x 0, 40, 80;
// then 28-wide cells for maximise (120, 149, 178), restore (207, 236, 265),
// minimise (294, 323, 352) and the extra buttons 32 (381, 410, 439),
// 64 (468, 497, 526), 128 (555, 584, 613) and 256 (642, 671, 700). Row 0 is
// transparent, row 1 a thin dark line; a button draws rows 2 .. 20 of its cell
// (the row below the picture reads as transparent).
#pragma once

#include "platform/draw/image.h"
#include "uikit/geometry.h"

namespace yj::uikit {

inline constexpr int CaptionSpriteWidth = 729;
inline constexpr int CaptionSpriteHeight = 20;

enum class CaptionCellState { Normal = 0, Hover = 1, Pressed = 2 };

// The sprite, drawn on first use and kept for the life of the program.
const draw::Image& CaptionSprite();

// The source rectangle of a button type's cell (x, 2, width, 19); for type 8
// `maximised` picks the restore cells. Empty (0, 0, 0, 0) for a type outside
// 4, 8, 16, 32, 64, 128, 256.
RectF CaptionCellRect(int buttonType, bool maximised, CaptionCellState state);

}  // namespace yj::uikit
