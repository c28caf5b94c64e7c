// Dates as typed. See typed_date.h.
#include "platform/text/typed_date.h"

#include "platform/text/date_time.h"

namespace yj::text {

std::optional<double> ParseTypedDate(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  const std::string_view t = text.substr(first, last - first);
  std::optional<double> date;
  // Exactly eight digits read as yyyymmdd: "19850301" gives year 1985, month 3, day 1; any other
  // shape goes to ParseDate.
  if (t.size() == 8 && t.find_first_not_of("0123456789") == std::string_view::npos) {
    const auto digits = [&](std::size_t at, std::size_t n) {
      int v = 0;
      for (std::size_t k = at; k < at + n; ++k) v = v * 10 + (t[k] - '0');
      return v;
    };
    const int year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
    // An impossible day such as "19850230" fails IsValidDate and leaves date empty.
    if (IsValidDate(year, month, day)) date = DateSerial({year, month, day});
  } else {
    date = ParseDate(t);
  }
  // A date that converts but falls before 1900, such as "18991231", is refused.
  if (!date || DateFromSerial(*date).year < 1900) return std::nullopt;
  return date;
}

}  // namespace yj::text
