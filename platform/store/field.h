// The fields of a table: their types (with the type codes the system stores in
// its designs), the description a caller gives to create a table, and what a
// table reports about each of its fields.
//
// Invariants: a field name is 1..MaxFieldNameBytes bytes of GBK text with no
// zero byte, unique in its table (ASCII letters compared without regard to
// case); a text field is 1..MaxTextWidth bytes wide; every other type has a
// fixed width on disk and ignores the width given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yj::store {

// The numeric values are the type codes of the system's designs ("10" text,
// "8" date-time, "12" memo, "6" double).
enum class FieldType : std::uint8_t {
  Byte = 1,      // 0..255
  Short = 2,     // 16-bit signed
  Int = 3,       // 32-bit signed
  Long = 4,      // 64-bit signed
  Single = 5,    // single precision, about seven significant digits
  Double = 6,    // double precision
  Bool = 7,      // 真 / 假
  DateTime = 8,  // a date serial (days since 1899-12-30), or no date
  Text = 10,     // text(n): n bytes of GBK, cut at a character boundary
  ByteSet = 11,  // any bytes, kept in the memo file
  Memo = 12,     // text of any length, kept in the memo file
};

inline constexpr std::size_t MaxFieldNameBytes = 64;
inline constexpr std::uint32_t MaxTextWidth = 65535;
inline constexpr int MaxFieldCount = 1024;

// True for a type code that names a field type (1..8, 10..12).
bool IsFieldTypeCode(int code);
// Byte, Short, Int, Long, Single, Double.
bool IsNumberType(FieldType type);
// Byte, Short, Int, Long.
bool IsIntegerType(FieldType type);
// ByteSet and Memo: values kept in the memo file (.edt).
bool IsMemoType(FieldType type);
// The system's name of a type ("文本型", "日期时间型", ...).
std::string FieldTypeName(FieldType type);

// True when a text field `widthBytes` wide holds `text` as given: no longer
// than the field and without a zero byte. The store's writer refuses a text
// that does not fit, naming the field (and one with a control character:
// text::FindControlCharacter), so a text is stored whole or not at all.
bool TextFitsField(std::string_view text, std::uint32_t widthBytes);

// What a writer does with a text longer than its field: refuse it (every
// write of a field value), or cut it at the last whole character that fits
// (a copy into narrower fields the caller asked for by name, after the user
// agreed to the cut).
enum class TextFit { Exact, CutAtWidth };

// A field to create. `width` counts bytes and matters for Text only.
struct FieldSpec {
  std::string name;
  FieldType type = FieldType::Text;
  std::uint32_t width = 0;
};

// A field of an open table. `width` is the text width for Text fields, the
// bytes of the value for the fixed types (Int 4, Double 8, ...) and 0 for Memo
// and ByteSet, whose values have no bound.
struct FieldInfo {
  std::string name;
  FieldType type = FieldType::Text;
  std::uint32_t width = 0;
};

}  // namespace yj::store
