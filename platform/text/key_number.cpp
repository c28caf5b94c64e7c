// Key boxes read through the number rules. See key_number.h.
#include "platform/text/key_number.h"

#include <charconv>

#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::text {
namespace {

// Turns a rule's reading into a key reading: a refusal keeps value 0 and an empty form and puts
// the caption and a full-width colon before the error; an accepted reading gets its value as an
// integer and its form written from that integer, so " 2026" and "02026" both give "2026".
KeyReading Keyed(const NumberReading& r, std::string_view caption) {
  KeyReading key;
  if (!r.ok) {
    key.error = std::string(caption) + "：" + r.error;
    return key;
  }
  key.ok = true;
  key.value = static_cast<std::int64_t>(r.value);
  key.form = IntToText(key.value);
  return key;
}

}  // namespace

KeyReading ReadYearKey(std::string_view text, std::string_view caption) { return Keyed(ReadYear(text), caption); }

KeyReading ReadMonthKey(std::string_view text, std::string_view caption) { return Keyed(ReadMonth(text), caption); }

KeyReading ReadDayKey(std::string_view text, std::string_view caption, int year, int month) {
  return Keyed(ReadDay(text, year, month), caption);
}

KeyReading ReadNumberKey(std::string_view text, std::string_view caption, std::int64_t min, std::int64_t max) {
  return Keyed(ReadWholeNumber(text, min, max), caption);
}

bool IsKeyForm(std::string_view text, std::int64_t min, std::int64_t max) {
  // A lone "0" passes this check, while any longer text that starts with '0' is refused, so
  // "02026" fails here.
  if (text.empty() || (text.front() == '0' && text.size() > 1)) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::int64_t value = 0;
  // from_chars reports an overflow for a digit string beyond the int64 range, such as twenty
  // nines, which the digit loop lets through.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && value >= min && value <= max;
}

}  // namespace yj::text
