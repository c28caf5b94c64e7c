// The letter code of a year in the names of per-year tables: each digit 1..9
// becomes a..i and every other byte (0 included) becomes j.
// "2009" -> "bjji", "2024" -> "bjbd".
#pragma once

#include <string>
#include <string_view>

namespace yj::shell {

std::string YearToLetterCode(std::string_view year);
// Whether `code` is the letter code of some year: one or more of a..j.
bool IsYearLetterCode(std::string_view code);

}  // namespace yj::shell
