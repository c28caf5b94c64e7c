// A date as typed into a date box or a date cell.
#pragma once

#include <optional>
#include <string_view>

namespace yj::text {

// Outer blanks trimmed, then eight digits yyyymmdd ("19850301") or what
// ParseDate reads ("1985-03-01", "1985/3/1", "1985.3.1", "1985年3月1日"); a
// year 1900..9999. nullopt for anything else ("1", "19850230", "1985-3"):
// the box or its save refuses it.
std::optional<double> ParseTypedDate(std::string_view text);

}  // namespace yj::text
