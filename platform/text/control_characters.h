// Control characters in typed and pasted text. An edit box inserts text
// only: pasted text loses its control characters (Backspace, Tab, a line
// break, the unit separator 0x1F, DEL), in the toolkit's skinned edit box and
// in the platform's edit boxes alike.
#pragma once

namespace yj::text {

// A character code (a byte of GBK text or a UTF-16 unit) below 0x20, or DEL.
constexpr bool IsControlCharacter(unsigned code) { return code < 0x20 || code == 0x7F; }

}  // namespace yj::text
