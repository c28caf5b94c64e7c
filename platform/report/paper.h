// Paper sizes by name and by the printer's paper code.
//
// Names are matched without regard to ASCII case and blanks, so "Letter
// Small" and "LetterSmall" are one paper. Sizes are portrait, in centimetres.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yj::report {

struct PaperSize {
  double widthCm = 21.0;
  double heightCm = 29.7;
};

// The size of a named paper, or nullopt for a name the table does not hold.
std::optional<PaperSize> PaperSizeForName(std::string_view name);
// The name of a paper code of the platform's printer (9 -> "A4"), or "".
std::string PaperNameForCode(int code);

// The paper a printer setting stands for, portrait: code 256 gives the given
// width and length; a known name its size; an unknown or empty name the given
// width and length when both are positive, else A4.
PaperSize ResolvePaper(std::string_view name, int code, double widthCm, double lengthCm);

}  // namespace yj::report
