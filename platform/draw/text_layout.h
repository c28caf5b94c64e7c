// Inside the drawing layer: laying a text out in a layout rectangle the way
// the classic string-format model does it, for drawing, measuring and
// character ranges.
//
// Steps: "&" hotkey prefixes are processed (Show underlines the character
// after a single "&", Hide drops the "&", "&&" stands for "&"); the text is
// split into paragraphs at CR LF, LF or CR; each paragraph is broken into
// lines at the layout width unless NoWrap is set or the width is 0; lines are
// stacked at the font's line spacing and aligned in the rectangle; the lines
// that fall inside the rectangle are kept (whole lines only with LineLimit);
// a line that is cut off (too wide, or followed by lines that do not fit) is
// trimmed as the trimming mode says.
#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QPainter>

#include <vector>

#include "platform/draw/string_format.h"
#include "platform/draw/types.h"

namespace yj::draw::detail {

struct LaidOutLine {
  QString text;         // as shown (a trimmed line may end with an ellipsis)
  int sourceStart = 0;  // index in the processed text of text[0]
  int sourceLength = 0; // units of the processed text shown
  double x = 0;         // left of the line's text
  double top = 0;       // top of the line box
  double width = 0;     // advance of the shown text
};

struct TextLayout {
  QFont font;
  QString processed;
  std::vector<int> originalToProcessed;  // size original + 1
  std::vector<int> underlined;           // processed indices (hotkey Show)
  std::vector<LaidOutLine> lines;        // the visible lines, top to bottom
  double lineSpacing = 0;
  RectF bounds;
  int charactersFitted = 0;
  bool clip = false;
  QRectF clipRect;
};

TextLayout LayOutText(const QString& text, const QFont& font, const RectF& layout, const StringFormat& format);

// Draws the visible lines with the painter's current pen.
void DrawTextLayout(QPainter& painter, const TextLayout& laidOut);

// One bounding box per range (UTF-16 units of the original text).
std::vector<RectF> RangeBounds(const TextLayout& laidOut, const std::vector<CharacterRange>& ranges);

}  // namespace yj::draw::detail
