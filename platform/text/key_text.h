// Key texts: the codes and key numbers that identify a record (档案编号, a
// unit code, an account or detail name, a partner name, a wage set name).
//
// A key is compared and stored as NormalizeKeyText gives it, before the
// duplicate check and before the save, so "10001 ", " 10001" and "１０００１"
// are the one key "10001" and never four records shown alike:
// - outer blanks go: ASCII blank and tab, and the full-width space (A1 A1);
// - full-width digits and letters (A3 B0..A3 B9, A3 C1..A3 DA, A3 E1..A3 FA)
//   become their ASCII digits and letters; other double-byte characters,
//   inner blanks and the case of letters stay as typed.
#pragma once

#include <string>
#include <string_view>

namespace yj::text {

std::string NormalizeKeyText(std::string_view text);
// `text` without its outer blanks (ASCII blank and tab, the full-width
// space), every other character as it stands.
std::string TrimKeyBlanks(std::string_view text);

}  // namespace yj::text
