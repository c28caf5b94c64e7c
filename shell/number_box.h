// Stepping the number of a number box with the mouse wheel.
//
// The arithmetic is a pure routine on the box's text; the wheel handler of a
// box reads its text, calls StepNumberText and writes the result back.
#pragma once

#include <string>
#include <string_view>

namespace yj::shell {

// The box text after one wheel step:
//   1. a text whose number is not above 0 (a non-number counts as 0) first
//      becomes 1;
//   2. the step is added;
//   3. with a maximum (not 0), a number at or above it becomes the maximum.
// There is no lower bound after the step: "1" stepped by -1 gives "0", and
// the next step starts again from 1.
std::string StepNumberText(std::string_view text, int step, int maximum);

}  // namespace yj::shell
