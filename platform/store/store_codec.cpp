// Field encoding inside record images; see store_codec.h.
#include "platform/store/store_codec.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/text/date_time.h"
#include "platform/text/field_kind.h"
#include "platform/text/gbk.h"
#include "platform/text/invariant.h"
#include "platform/text/number_text.h"

namespace yj::store::detail {
namespace {

// What a value the memo file did not take says: the memo file's own words
// (with the disk's reason), else a bare failure.
std::string AppendFailureText(const MemoSink& sink) {
  // Called only after AppendMemo has returned nullopt, so the sink's text describes that failed
  // append; a sink that gives no reason ("") falls back to the generic failure text.
  std::string why = sink.LastAppendError();
  return why.empty() ? std::string("写入备注文件失败") : why;
}

// The text stops at the first zero byte, or runs the full width when there is none. For example,
// width 8 holding "ab" and six zeros gives n = 2. The view points into `image` and is valid only
// as long as the image is.
std::string_view RawText(const StoredField& f, const unsigned char* image) {
  const char* p = reinterpret_cast<const char*>(image + f.offset);
  const void* zero = std::memchr(p, 0, f.width);
  const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : f.width;
  return {p, n};
}

// A single-precision value as the double of its shortest decimal form, so
// 0.1f reads as 0.1.
double SingleAsDouble(float f) {
  // Infinities and no-numbers read as 0. to_chars without a precision writes the shortest text
  // that reads back as the same float, and from_chars then parses that text as a double. So 0.1f,
  // whose exact double is 0.100000001490116…, becomes the double 0.1. Sixty-four bytes hold any
  // float's shortest form.
  if (!std::isfinite(f)) return 0;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  return d;
}

// Length 0 is the empty value and needs no source. A nonzero length with no source is a failed
// read (nullopt), never an empty text.
std::optional<std::string> MemoValue(const StoredField& f, const unsigned char* image, const MemoSource* memo) {
  const std::uint32_t length = MemoLengthOf(f, image);
  if (length == 0) return std::string();
  if (!memo) return std::nullopt;
  return memo->ReadMemo(MemoOffsetOf(f, image), length);
}

// Byte reads unsigned (0..255); Short and Int are sign-extended, so a Short holding 0xFFFF reads
// as -1. A Long above 2^53 is rounded to the nearest double. A DateTime holding NaN (no date)
// reads as 0. Text and memo types give 0 here; their numbers come through ReadNumber.
double StoredNumber(const StoredField& f, const unsigned char* p) {
  switch (f.type) {
    case FieldType::Byte: return p[0];
    case FieldType::Short: return static_cast<std::int16_t>(Get16(p));
    case FieldType::Int: return static_cast<std::int32_t>(Get32(p));
    case FieldType::Long: return static_cast<double>(static_cast<std::int64_t>(Get64(p)));
    case FieldType::Single: return SingleAsDouble(GetFloat(p));
    case FieldType::Double: return GetDouble(p);
    case FieldType::Bool: return p[0] != 0 ? 1 : 0;
    case FieldType::DateTime: {
      const double d = GetDouble(p);
      return std::isnan(d) ? 0 : d;
    }
    default: return 0;
  }
}

// Integer types are read exactly, without going through StoredNumber's double, so a Long keeps all
// 64 bits. Every other type is converted from StoredNumber by NumberToInt.
std::int64_t StoredInt(const StoredField& f, const unsigned char* p) {
  switch (f.type) {
    case FieldType::Byte: return p[0];
    case FieldType::Short: return static_cast<std::int16_t>(Get16(p));
    case FieldType::Int: return static_cast<std::int32_t>(Get32(p));
    case FieldType::Long: return static_cast<std::int64_t>(Get64(p));
    default: return NumberToInt(StoredNumber(f, p));
  }
}

// Used by the Single and Double writers, which store infinities and no-numbers as 0.
double Finite(double d) { return std::isfinite(d) ? d : 0; }

// The whole numbers a field of an integer type holds.
std::pair<std::int64_t, std::int64_t> IntegerRange(FieldType type) {
  // Long, and any type that is not an integer type, gets the full int64 range. Only Byte, Short
  // and Int can therefore narrow it.
  switch (type) {
    case FieldType::Byte: return {0, 255};
    case FieldType::Short: return {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
    case FieldType::Int: return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    default: return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
  }
}

// The whole number `value` writes into an integer field (a fraction rounded,
// a value that is no number 0), or nullopt with the refusal naming the field
// when it lies beyond the field's range: never the nearest number it holds,
// which would store another number than the one given and answer success.
std::optional<std::int64_t> IntegerFor(const StoredField& f, const Value& value, std::string* error) {
  const auto [lowest, highest] = IntegerRange(f.type);
  std::optional<std::int64_t> whole;
  // Integer and Bool values are taken exactly through AsInt; every other value is rounded from
  // AsNumber.
  if (value.GetKind() == Value::Kind::Integer || value.GetKind() == Value::Kind::Bool) {
    whole = value.AsInt();
  } else if (const double r = std::round(value.AsNumber()); std::isnan(r)) {
    whole = 0;
  } else if (r >= -9223372036854775808.0 && r < 9223372036854775808.0) {
    whole = static_cast<std::int64_t>(r);
  }
  // Example: 300.4 into a Byte rounds to 300, which is above 255, so it is refused with the range
  // 0 to 255 named.
  if (whole && *whole >= lowest && *whole <= highest) return whole;
  if (error)
    *error = f.name + "：必须是 " + text::IntToText(lowest) + " 到 " + text::IntToText(highest) + " 之间的整数，现有 " +
             value.AsText();
  return std::nullopt;
}

// A number a single-precision field cannot hold (beyond about 3.4E38) is
// refused like an integer beyond its range; infinities and no-numbers are
// stored as 0, as in a double field.
bool SingleHolds(const StoredField& f, double number, std::string* error) {
  // Non-finite numbers pass here and are stored as 0 through Finite in WriteValue. A finite number
  // such as 1e39 is refused rather than cast to a float infinity.
  if (!std::isfinite(number) || std::fabs(number) <= std::numeric_limits<float>::max()) return true;
  if (error) *error = f.name + "：超出单精度数的范围，现有 " + text::NumberToText(number);
  return false;
}

// Maps a double onto 8 bytes whose unsigned order follows numeric order. A non-negative number
// gets its sign bit set, so it sorts above every negative one. A negative number has all its bits
// flipped, so a larger magnitude sorts lower: 1.0 (0x3FF0…) becomes 0xBFF0…, while -1.0 (0xBFF0…)
// becomes 0x400F…. NaN stays all zero bytes, below even -infinity (0x000F…).
void PutOrderedDouble(std::string& out, double d) {
  std::uint64_t bits = 0;
  if (!std::isnan(d)) {
    if (d == 0) d = 0;  // -0 sorts with +0
    std::memcpy(&bits, &d, 8);
    bits = (bits & 0x8000000000000000ULL) ? ~bits : (bits | 0x8000000000000000ULL);
  }
  // The most significant byte goes first, so comparing the strings bytewise compares the numbers.
  for (int i = 7; i >= 0; --i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

// A memo slot holds an 8-byte offset followed by a 4-byte length, the layout WriteValue writes.
std::uint64_t MemoOffsetOf(const StoredField& f, const unsigned char* image) { return Get64(image + f.offset); }
std::uint32_t MemoLengthOf(const StoredField& f, const unsigned char* image) {
  return Get32(image + f.offset + 8);
}

// A DateTime is passed to Value::Date exactly as stored, without the NaN-to-0 step the number
// readers apply.
std::optional<Value> ReadValue(const StoredField& f, const unsigned char* image, const MemoSource* memo) {
  const unsigned char* p = image + f.offset;
  switch (f.type) {
    case FieldType::Text: return Value(std::string(RawText(f, image)));
    case FieldType::Memo:
    case FieldType::ByteSet: {
      std::optional<std::string> value = MemoValue(f, image, memo);
      if (!value) return std::nullopt;
      return f.type == FieldType::Memo ? Value(std::move(*value)) : Value::Bytes(std::move(*value));
    }
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::Int:
    case FieldType::Long: return Value(StoredInt(f, p));
    case FieldType::Single:
    case FieldType::Double: return Value(StoredNumber(f, p));
    case FieldType::Bool: return Value(p[0] != 0);
    case FieldType::DateTime: return Value::Date(GetDouble(p));
  }
  return Value();
}

// Integers and numbers are turned into text by the text helpers. A DateTime holding NaN, the
// no-date mark WriteValue stores, reads as an empty text.
std::optional<std::string> ReadText(const StoredField& f, const unsigned char* image, const MemoSource* memo) {
  const unsigned char* p = image + f.offset;
  switch (f.type) {
    case FieldType::Text: return std::string(RawText(f, image));
    case FieldType::Memo:
    case FieldType::ByteSet: return MemoValue(f, image, memo);
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::Int:
    case FieldType::Long: return text::IntToText(StoredInt(f, p));
    case FieldType::Single:
    case FieldType::Double: return text::NumberToText(StoredNumber(f, p));
    case FieldType::Bool: return BoolToText(p[0] != 0);
    case FieldType::DateTime: {
      const double d = GetDouble(p);
      return std::isnan(d) ? std::string() : text::DateTimeText(d);
    }
  }
  return std::string();
}

// Text and memo values are parsed with TextToNumber. Every fixed type goes through StoredNumber,
// so a no-date reads as 0.
std::optional<double> ReadNumber(const StoredField& f, const unsigned char* image, const MemoSource* memo) {
  switch (f.type) {
    case FieldType::Text: return text::TextToNumber(RawText(f, image));
    case FieldType::Memo:
    case FieldType::ByteSet: {
      const std::optional<std::string> value = MemoValue(f, image, memo);
      if (!value) return std::nullopt;
      return text::TextToNumber(*value);
    }
    default: return StoredNumber(f, image + f.offset);
  }
}

// Integer types skip the double so that a Long stays exact; every other type is rounded from
// ReadNumber.
std::optional<std::int64_t> ReadInt(const StoredField& f, const unsigned char* image, const MemoSource* memo) {
  if (IsIntegerType(f.type)) return StoredInt(f, image + f.offset);
  const std::optional<double> number = ReadNumber(f, image, memo);
  if (!number) return std::nullopt;
  return NumberToInt(*number);
}

// A fixed field is true when its number is nonzero, so a no-date DateTime reads as false.
std::optional<bool> ReadBool(const StoredField& f, const unsigned char* image, const MemoSource* memo) {
  switch (f.type) {
    case FieldType::Text: return TextToBool(RawText(f, image));
    case FieldType::Memo:
    case FieldType::ByteSet: {
      const std::optional<std::string> value = MemoValue(f, image, memo);
      if (!value) return std::nullopt;
      return TextToBool(*value);
    }
    default: return StoredNumber(f, image + f.offset) != 0;
  }
}

std::optional<double> ReadDate(const StoredField& f, const unsigned char* image, const MemoSource* memo) {
  switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::ByteSet: {
      std::optional<std::string> value = ReadText(f, image, memo);
      if (!value) return std::nullopt;
      // A text that is no date reads as no date (0).
      const std::optional<double> date = Value(std::move(*value)).AsDate();
      return date ? *date : 0.0;
    }
    // A stored NaN no-date becomes 0 through StoredNumber, the same mark the text branch gives for
    // a text that is no date.
    default: return StoredNumber(f, image + f.offset);
  }
}

// A byte set comes back as its raw memo bytes, unconverted.
std::optional<std::string> ReadBytes(const StoredField& f, const unsigned char* image, const MemoSource* memo) {
  return ReadText(f, image, memo);
}

// Control characters are refused whatever the fit. The width check applies only to a Text field
// under TextFit::Exact, and it counts bytes: 12 bytes into width 10 is refused with the count 12.
// Under CutAtWidth a long text passes here and WriteValue cuts it.
std::string TextValueRefusal(const StoredField& f, std::string_view text, TextFit fit) {
  const text::FieldKind kind = f.type == FieldType::Memo ? text::FieldKind::Memo(f.name)
                                                         : text::FieldKind::Text(f.name, static_cast<int>(f.width));
  if (std::string refusal = text::ControlCharacterRefusal(kind, text); !refusal.empty()) return refusal;
  if (f.type == FieldType::Text && fit == TextFit::Exact && text.size() > f.width)
    return text::FieldWidthMessage(kind) + "，现有 " + text::IntToText(static_cast<std::int64_t>(text.size())) +
           " 个字节";
  return {};
}

bool WriteValue(const StoredField& f, unsigned char* image, const Value& value, MemoSink* memo, std::string* error,
                TextFit fit) {
  unsigned char* p = image + f.offset;
  switch (f.type) {
    case FieldType::Text: {
      std::string s = value.AsText();
      if (std::string refusal = TextValueRefusal(f, s, fit); !refusal.empty()) {
        if (error) *error = std::move(refusal);
        return false;
      }
      if (s.size() > f.width) s = text::Left(s, f.width);  // asked for: a whole character at most
      // Zeroing the whole width first means a shorter text leaves none of the old bytes behind and
      // ends at the zero byte RawText looks for.
      std::memset(p, 0, f.width);
      std::memcpy(p, s.data(), s.size());
      return true;
    }
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::Int:
    case FieldType::Long: {
      const std::optional<std::int64_t> whole = IntegerFor(f, value, error);
      if (!whole) return false;
      // IntegerFor has already checked the range, so each narrowing cast keeps the value. The
      // unsigned casts store the two's-complement bits that StoredInt sign-extends back.
      if (f.type == FieldType::Byte) p[0] = static_cast<std::uint8_t>(*whole);
      if (f.type == FieldType::Short) Put16(p, static_cast<std::uint16_t>(*whole));
      if (f.type == FieldType::Int) Put32(p, static_cast<std::uint32_t>(*whole));
      if (f.type == FieldType::Long) Put64(p, static_cast<std::uint64_t>(*whole));
      return true;
    }
    case FieldType::Single: {
      const double number = value.AsNumber();
      if (!SingleHolds(f, number, error)) return false;
      PutFloat(p, static_cast<float>(Finite(number)));
      return true;
    }
    case FieldType::Double: PutDouble(p, Finite(value.AsNumber())); return true;
    case FieldType::Bool: p[0] = value.AsBool() ? 1 : 0; return true;
    case FieldType::DateTime: {
      const auto d = value.AsDate();
      // A value with no date is stored as NaN. Readers treat NaN as no date, and FieldKey sorts it
      // before every date.
      PutDouble(p, d ? *d : std::numeric_limits<double>::quiet_NaN());
      return true;
    }
    case FieldType::Memo:
    case FieldType::ByteSet: {
      const std::string s = f.type == FieldType::Memo ? value.AsText() : value.AsBytes();
      if (f.type == FieldType::Memo) {
        if (std::string refusal = TextValueRefusal(f, s, fit); !refusal.empty()) {
          if (error) *error = std::move(refusal);
          return false;
        }
      }
      // The empty value writes a zeroed slot and leaves the memo file alone; length 0 is what
      // MemoValue reads as empty.
      if (s.empty()) {
        std::memset(p, 0, MemoSlotBytes);
        return true;
      }
      // Both this check and the missing-sink check come before the append, so a refused value is
      // never written into the memo file.
      if (s.size() > MaxMemoBytes) {
        if (error) *error = "备注值太长（最多256MB）：" + f.name;
        return false;
      }
      if (!memo) {
        if (error) *error = "没有备注文件";
        return false;
      }
      const auto offset = memo->AppendMemo(s);
      if (!offset) {
        // If the append fails, the slot is left unchanged, and any error text already set is kept
        // rather than overwritten.
        if (error && error->empty()) *error = AppendFailureText(*memo);
        return false;
      }
      Put64(p, *offset);
      Put32(p + 8, static_cast<std::uint32_t>(s.size()));
      return true;
    }
  }
  return false;
}

// A non-memo field copies `to.size` raw bytes, which relies on both fields having the same type
// and width. A memo value is read from `source` and appended anew to `sink`, so the copy gets its
// own offset but keeps its length; an empty value becomes a zeroed slot with no read or append.
bool CopyFieldRaw(const StoredField& from, const unsigned char* fromImage, const MemoSource* source,
                  const StoredField& to, unsigned char* toImage, MemoSink* sink, std::string* error) {
  if (!IsMemoType(from.type)) {
    std::memcpy(toImage + to.offset, fromImage + from.offset, to.size);
    return true;
  }
  const std::uint32_t length = MemoLengthOf(from, fromImage);
  if (length == 0) {
    std::memset(toImage + to.offset, 0, MemoSlotBytes);
    return true;
  }
  const auto bytes = source ? source->ReadMemo(MemoOffsetOf(from, fromImage), length) : std::nullopt;
  if (!bytes) {
    if (error) *error = MemoReadFailureText(source, from);
    return false;
  }
  const auto offset = sink ? sink->AppendMemo(*bytes) : std::nullopt;
  if (!offset) {
    if (error && error->empty()) *error = sink ? AppendFailureText(*sink) : "没有备注文件";
    return false;
  }
  Put64(toImage + to.offset, *offset);
  Put32(toImage + to.offset + 8, length);
  return true;
}

// Matches FieldKey's lengths: a Text key is the full width with its zero padding, and every
// number, bool and date key is the 8 bytes of PutOrderedDouble.
std::size_t FixedKeyBytes(const StoredField& f) {
  switch (f.type) {
    case FieldType::Text: return f.width;
    case FieldType::Memo:
    case FieldType::ByteSet: return 0;
    default: return 8;
  }
}

// Text keys keep their zero padding, so all keys of a field share one width and "ab" sorts before
// "abc". A DateTime reads the raw double rather than going through StoredNumber, so NaN keeps its
// all-zero key below every date instead of sorting as 0.
std::optional<std::string> FieldKey(const StoredField& f, const unsigned char* image, const MemoSource* memo) {
  switch (f.type) {
    case FieldType::Text: return std::string(reinterpret_cast<const char*>(image + f.offset), f.width);
    case FieldType::Memo:
    case FieldType::ByteSet: return MemoValue(f, image, memo);
    case FieldType::DateTime: {
      std::string key;
      PutOrderedDouble(key, GetDouble(image + f.offset));
      return key;
    }
    default: {
      std::string key;
      PutOrderedDouble(key, StoredNumber(f, image + f.offset));
      return key;
    }
  }
}

// A null source, or one that gives no reason, produces the damaged-value text; the field name is
// appended in every case.
std::string MemoReadFailureText(const MemoSource* source, const StoredField& f) {
  const std::string why = source ? source->LastReadError() : std::string();
  return (why.empty() ? std::string("备注值已损坏") : why) + "：" + f.name;
}

double FixedNumber(const StoredField& f, const unsigned char* image) {
  // The invariant keeps the read off the memo branches, the only ones that need a source.
  YJ_INVARIANT(!IsMemoType(f.type), "a memo field's number is read through its memo source");
  return *ReadNumber(f, image, nullptr);
}

std::string FixedKey(const StoredField& f, const unsigned char* image) {
  // FieldKey returns a string on every non-memo branch, so the dereference never meets nullopt
  // once the invariant holds.
  YJ_INVARIANT(!IsMemoType(f.type), "a memo field's key is read through its memo source");
  return *FieldKey(f, image, nullptr);
}

std::string KeyForValue(const StoredField& f, const Value& value) {
  // A memo or byte-set key is the value's own bytes, the same bytes FieldKey reads back from the
  // memo file.
  if (IsMemoType(f.type)) return f.type == FieldType::Memo ? value.AsText() : value.AsBytes();
  if (f.type == FieldType::Text) {
    // A text the field cannot hold is the key of no record: one byte longer
    // than every key of the field, never the key of a cut or empty value.
    std::string key = value.AsText();
    if (!TextFitsField(key, f.width)) return std::string(f.width + 1, '\xFF');
    // Zero padding to the width reproduces the key FieldKey takes from the stored text.
    key.resize(f.width, '\0');
    return key;
  }
  // The value is written into a zeroed scratch image just long enough to reach the field, then
  // keyed by FixedKey. This way rounding, NaN for no date, and 0 for non-finite numbers match what
  // WriteValue stores. No sink or error is needed, since memo types returned above.
  std::vector<unsigned char> image(f.offset + f.size, 0);
  // A number the field cannot hold is likewise the key of no record.
  if (!WriteValue(f, image.data(), value, nullptr, nullptr))
    return std::string(FixedKey(f, image.data()).size() + 1, '\xFF');
  return FixedKey(f, image.data());
}

}  // namespace yj::store::detail
