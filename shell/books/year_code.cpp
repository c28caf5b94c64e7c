// Year letter codes.
#include "shell/books/year_code.h"

namespace yj::shell {

std::string YearToLetterCode(std::string_view year) {
  // Every byte maps to a letter, so the code never carries blanks to trim.
  std::string code;
  code.reserve(year.size());
  for (char c : year) code += (c >= '1' && c <= '9') ? static_cast<char>('a' + (c - '1')) : 'j';
  return code;
}

bool IsYearLetterCode(std::string_view code) {
  if (code.empty()) return false;
  for (char c : code) {
    if (c < 'a' || c > 'j') return false;
  }
  return true;
}

}  // namespace yj::shell
