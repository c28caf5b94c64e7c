// Control characters: the one rule of which characters a stored text never
// holds. A name, a key, a one-line text field or an INI value holds no
// control character at all (a tab included); a memo holds line breaks (CR
// and LF) and no other. Every check of stored text asks `FindControlCharacter`:
// the field rule of the boxes (field_kind.h), the INI writer and the table
// store's writer, so no path can store what another refuses.
#pragma once

#include <cstddef>
#include <string_view>

namespace yj::text {

// A character code (a byte of GBK text or a UTF-16 unit) below 0x20, or DEL.
constexpr bool IsControlCharacter(unsigned code) { return code < 0x20 || code == 0x7F; }

// A byte that may follow a lead byte (0x81..0xFE) as the second byte of a
// double-byte GBK character.
constexpr bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// The byte position of the first control character of a GBK text that a
// text of its kind does not hold, or npos. `lineBreaks`: a memo, whose CR and
// LF are its line breaks. A lead byte without a trail byte after it (at the
// end of the text, or before a control character or any other byte below
// 0x40) is refused at its own position: it would otherwise take the byte
// after it as part of a character, so a line break or a tab would pass
// unseen, and a text ending in one would end in half a character.
std::size_t FindControlCharacter(std::string_view gbk, bool lineBreaks = false);

}  // namespace yj::text
