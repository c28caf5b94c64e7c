// How a text is laid out in its layout rectangle: horizontal and vertical
// alignment, trimming of a text that does not fit, the "&" hotkey prefix,
// format flags, and the character ranges that MeasureCharacterRanges reports.
//
// A new format is the generic typographic one: near alignment both ways, no
// trimming, no hotkey processing, flags NoFitBlackBox | LineLimit | NoClip,
// no padding around the text. SetFlags replaces every flag.
#pragma once

#include <vector>

namespace yj::draw {

enum class StringAlignment : int { Near = 0, Center = 1, Far = 2 };
enum class StringTrimming : int { None = 0, Character = 1, Word = 2, EllipsisCharacter = 3, EllipsisWord = 4, EllipsisPath = 5 };
enum class HotkeyPrefix : int { None = 0, Show = 1, Hide = 2 };

// Format flag bits.
enum StringFormatFlags : int {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000
};

// A run of UTF-16 units of the measured text: first unit, number of units.
struct CharacterRange {
  int first = 0;
  int length = 0;
};

struct StringFormat {
  StringAlignment alignment = StringAlignment::Near;
  StringAlignment lineAlignment = StringAlignment::Near;
  StringTrimming trimming = StringTrimming::None;
  HotkeyPrefix hotkeyPrefix = HotkeyPrefix::None;
  int flags = StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip;
  std::vector<CharacterRange> ranges;

  static StringFormat GenericTypographic() { return StringFormat(); }
  // The plain default format: no flags.
  static StringFormat GenericDefault() {
    StringFormat f;
    f.flags = 0;
    return f;
  }
};

}  // namespace yj::draw
