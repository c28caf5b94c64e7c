// Number boxes: the message that refuses a typed number, and stepping the
// number of a box with the mouse wheel.
//
// Every box or grid cell that takes a number reads its text with the rule of
// its kind (text::ReadAmount, ReadWholeNumber, ReadYear, ReadMonth, ReadDay)
// where the text is read, and refuses anything else with NumberRefusal
// before anything is stored. The wheel arithmetic is a pure routine on the
// box's text; the wheel handler reads the text, calls StepNumberText and
// writes the result back.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/number_rules.h"

namespace yj::shell {

// "借方金额：只能是数字，最多两位小数": the box's caption, then what the rule
// refused.
std::string NumberRefusal(std::string_view caption, const text::NumberReading& reading);
// The same for a typed amount read by text::ReadAmount; "" when the text is
// an amount or empty (not entered).
std::string AmountRefusal(std::string_view caption, std::string_view typed);

// The box text after one wheel step:
//   1. a text whose number is not above 0 (a non-number counts as 0) first
//      becomes 1;
//   2. the step is added;
//   3. with a maximum (not 0), a number at or above it becomes the maximum.
// There is no lower bound after the step: "1" stepped by -1 gives "0", and
// the next step starts again from 1.
std::string StepNumberText(std::string_view text, int step, int maximum);

}  // namespace yj::shell
