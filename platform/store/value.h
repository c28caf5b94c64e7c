// A field value in hand: what a caller writes into a field, adds in field
// order, or reads back from a record.
//
// A value is one of: empty, text (GBK bytes), number (double), integer
// (64-bit), bool, date (a serial of days since 1899-12-30, the fraction the
// time of day) or bytes. Every value converts to every form, as the system
// converts values:
// - text of a number: NumberToText / IntToText; of a bool: "真" / "假"; of a
//   date: the date text ("2024-01-05", with " 13:04:05" when it has a time);
//   of empty: "".
// - number of a text: its leading number (TextToNumber, "12abc" -> 12, "abc"
//   -> 0); of a bool: 1 / 0; of a date: its serial; of empty: 0.
// - bool of a text: "真", "true" (any case) or a number other than 0; of a
//   number: not 0.
// - date of a text: the date it reads as (ParseDate), else no date; of a
//   number: the number as a serial; of empty: no date.
// - an integer of a number is rounded to the nearest whole number (half away
//   from zero) and held within the 64-bit range; NaN gives 0.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yj::store {

class Value {
 public:
  enum class Kind : std::uint8_t { Empty, Text, Number, Integer, Bool, Date, Bytes };

  Value() = default;
  Value(const char* text) : m_kind(Kind::Text), m_text(text ? text : "") {}
  Value(std::string text) : m_kind(Kind::Text), m_text(std::move(text)) {}
  Value(std::string_view text) : m_kind(Kind::Text), m_text(text) {}
  Value(double number) : m_kind(Kind::Number), m_number(number) {}
  Value(float number) : m_kind(Kind::Number), m_number(number) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Value(T integer) : m_kind(Kind::Integer), m_integer(static_cast<std::int64_t>(integer)) {}
  Value(bool flag) : m_kind(Kind::Bool), m_integer(flag ? 1 : 0) {}

  static Value Date(double serial);
  static Value Bytes(std::string bytes);

  Kind GetKind() const { return m_kind; }
  bool IsEmpty() const { return m_kind == Kind::Empty; }

  std::string AsText() const;
  double AsNumber() const;
  std::int64_t AsInt() const;
  bool AsBool() const;
  // The date serial; nullopt for "no date".
  std::optional<double> AsDate() const;
  // Text and bytes as they stand; other kinds as their text.
  std::string AsBytes() const;

  // Same kind and same content (numbers compared exactly).
  friend bool operator==(const Value& a, const Value& b);

 private:
  Kind m_kind = Kind::Empty;
  double m_number = 0;
  std::int64_t m_integer = 0;
  std::string m_text;
};

// Conversions shared by values and fields.
bool TextToBool(std::string_view text);
std::string BoolToText(bool flag);
// Nearest whole number, half away from zero, held within the 64-bit range.
std::int64_t NumberToInt(double number);

}  // namespace yj::store
