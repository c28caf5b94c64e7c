// The cell-text rule (cell_text.h) for the skinned controls, which see no
// Qt: a GBK text laid into a cell box in a font, a figure whole or as '#'
// marks, any other text cut after its last whole character.
#pragma once

#include <string>
#include <string_view>

#include "platform/draw/font.h"
#include "platform/draw/types.h"

namespace yj::draw {

// What the caller knows of a cell's field.
enum class CellKind {
  Figure,   // a number field: a text with a digit is a figure
  Text,     // any other field: the text is text, whatever it looks like
  Unknown,  // no field known: the look of the text decides (IsFigureText)
};

struct LaidCellString {
  std::string text;  // GBK: the text, the part of it that fits, or the marks
  RectF box;         // where to draw it with the cell's alignment
  bool marked = false;
};
// `inner` is the box the text aligns in, `outer` the whole cell.
LaidCellString LayCellString(const Font& font, std::string_view gbk, const RectF& inner, const RectF& outer,
                             CellKind kind);

}  // namespace yj::draw
