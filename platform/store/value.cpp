// Value conversions, as the system converts values between texts, numbers,
// bools and dates.
#include "platform/store/value.h"

#include <cmath>
#include <limits>

#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"

namespace yj::store {

// A NaN serial gives an Empty value, not a Date: IsEmpty is then true, AsText is "" and AsDate is
// nullopt.
Value Value::Date(double serial) {
  Value v;
  if (std::isnan(serial)) return v;  // no date
  v.m_kind = Kind::Date;
  v.m_number = serial;
  return v;
}

// Bytes share m_text with Text and convert like it, but the kind differs, so Bytes("a") !=
// Value("a").
Value Value::Bytes(std::string bytes) {
  Value v;
  v.m_kind = Kind::Bytes;
  v.m_text = std::move(bytes);
  return v;
}

std::string Value::AsText() const {
  switch (m_kind) {
    case Kind::Empty: return {};
    case Kind::Text:
    case Kind::Bytes: return m_text;
    case Kind::Number: return text::NumberToText(m_number);
    case Kind::Integer: return text::IntToText(m_integer);
    // A bool is held in m_integer as 1 or 0.
    case Kind::Bool: return BoolToText(m_integer != 0);
    case Kind::Date: return text::DateTimeText(m_number);
  }
  return {};
}

double Value::AsNumber() const {
  switch (m_kind) {
    case Kind::Empty: return 0;
    case Kind::Text:
    case Kind::Bytes: return text::TextToNumber(m_text);
    case Kind::Number:
    case Kind::Date: return m_number;
    case Kind::Integer:
    case Kind::Bool: return static_cast<double>(m_integer);
  }
  return 0;
}

std::int64_t Value::AsInt() const {
  switch (m_kind) {
    case Kind::Integer:
    case Kind::Bool: return m_integer;
    // Every other kind goes through AsNumber and rounding: the text "2.5" gives 2.5 and then 3,
    // and a date 45000.5 gives 45001.
    default: return NumberToInt(AsNumber());
  }
}

bool Value::AsBool() const {
  switch (m_kind) {
    case Kind::Empty: return false;
    case Kind::Text:
    case Kind::Bytes: return TextToBool(m_text);
    case Kind::Number:
    // NaN != 0 is true, so NaN needs its own test to count as false. NaN can only occur in a
    // Number, because Date() never holds it.
    case Kind::Date: return m_number != 0 && !std::isnan(m_number);
    case Kind::Integer:
    case Kind::Bool: return m_integer != 0;
  }
  return false;
}

std::optional<double> Value::AsDate() const {
  switch (m_kind) {
    case Kind::Empty: return std::nullopt;
    case Kind::Text:
    case Kind::Bytes: {
      if (text::Trim(m_text).empty()) return std::nullopt;
      return text::ParseDate(m_text);
    }
    case Kind::Number:
    case Kind::Date:
      // A Number may hold NaN or an infinity; neither is a date.
      if (!std::isfinite(m_number)) return std::nullopt;
      return m_number;
    case Kind::Integer:
    // Read as a serial: true gives 1.0.
    case Kind::Bool: return static_cast<double>(m_integer);
  }
  return std::nullopt;
}

std::string Value::AsBytes() const { return AsText(); }

bool operator==(const Value& a, const Value& b) {
  if (a.m_kind != b.m_kind) return false;
  switch (a.m_kind) {
    case Value::Kind::Empty: return true;
    case Value::Kind::Text:
    case Value::Kind::Bytes: return a.m_text == b.m_text;
    case Value::Kind::Number:
    // Exact comparison: two values holding NaN are never equal.
    case Value::Kind::Date: return a.m_number == b.m_number;
    case Value::Kind::Integer:
    case Value::Kind::Bool: return a.m_integer == b.m_integer;
  }
  return false;
}

bool TextToBool(std::string_view textValue) {
  // Trimmed first, so " 真 " and " TRUE" count as true.
  const std::string t = text::Trim(textValue);
  if (t == "真") return true;
  if (text::EqualsIgnoreAsciiCase(t, "true")) return true;
  // Any other text counts by its leading number: "2" is true, while "假" and "" read as 0 and are
  // false.
  return text::TextToNumber(t) != 0;
}

std::string BoolToText(bool flag) { return flag ? "真" : "假"; }

std::int64_t NumberToInt(double number) {
  if (std::isnan(number)) return 0;
  // std::round rounds half away from zero: -2.5 gives -3.
  const double r = std::round(number);
  // This literal rounds to exactly 2^63 as a double, which is one past the int64 maximum; casting
  // it would be out of range, so 1e19 also gives the maximum.
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  // -2^63 is exactly the int64 minimum, so anything at or below it gives the minimum.
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

}  // namespace yj::store
