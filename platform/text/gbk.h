// GBK text: conversion to and from Unicode, and byte-counted cuts that never
// split a double-byte character.
//
// Every program text is a std::string of GBK bytes. A byte 0x81..0xFE is the
// lead byte of a double-byte character and always takes the byte after it as
// its trail byte, whatever that byte is (the trail byte may be '\\' or 'F').
// A lead byte at the very end of a text stands alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace yj::text {

// Conversions. GBK to Unicode never fails: an invalid byte (or pair)
// becomes U+FFFD and the conversion goes on.
std::string GbkToUtf8(std::string_view gbk);
std::u16string GbkToUtf16(std::string_view gbk);

// A text from outside the program (typed, pasted, committed by an input
// method, a chosen file's name, a UTF-8 file) in GBK. When a character has
// no GBK form, `missing` is the first such character and `text` is empty:
// no conversion writes '?' or anything else in its place, and every caller
// refuses the text naming the character (`NoGbkFormMessage` in
// field_kind.h, "字符 U+D55C 不是 GBK 字符").
struct GbkConversion {
  std::string text;
  char32_t missing = 0;
  bool Converted() const { return missing == 0; }
};
GbkConversion Utf16ToGbkReporting(std::u16string_view utf16);
GbkConversion Utf8ToGbkReporting(std::string_view utf8);
// A UTF-8 text (a native file name, a system message) as a message shows
// it: a character GBK cannot hold is written as its code in angle brackets
// ("<U+D55C>"), so the message names it. Only for texts that are shown,
// never for a text that is stored or used to address a file.
std::string Utf8ToGbkShown(std::string_view utf8);
// "U+D55C": how a message names a character that GBK cannot show.
std::string CharacterCodeName(char32_t c);

constexpr bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// The largest character boundary at or before byte position pos (pos is
// clamped to the size). Scans from the start, so it is exact.
std::size_t CharBoundaryAtOrBefore(std::string_view s, std::size_t pos);
// Number of characters (a double-byte character counts one).
std::size_t CharCount(std::string_view s);

// Byte-counted cuts, never splitting a double-byte character: a cut that
// would end inside a character leaves that character out.
std::string Left(std::string_view s, std::size_t bytes);
std::string Right(std::string_view s, std::size_t bytes);
// Bytes from 0-based start; a start inside a character moves to the next
// character boundary.
std::string Mid(std::string_view s, std::size_t start, std::size_t bytes = std::string_view::npos);

// ASCII only: GBK characters are left as they are (trail bytes included).
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
// Compares with ASCII letters case-insensitive, all other bytes exact.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Blanks (ASCII space and tab) at both ends / the left / the right.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// Removes every space of a text: ASCII blanks and the full-width space (A1 A1).
std::string RemoveSpaces(std::string_view s);

// Replaces every occurrence of `from` (matched on character boundaries only).
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Position of `needle` on a character boundary at or after `from`, or npos.
std::size_t Find(std::string_view s, std::string_view needle, std::size_t from = 0);

// Compares GBK texts by their bytes as unsigned values (the sort order of the
// system): negative, zero or positive.
int CompareBytes(std::string_view a, std::string_view b);

}  // namespace yj::text
