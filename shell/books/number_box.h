// Number boxes: the message that refuses a typed number.
//
// Every box or grid cell that takes a number reads its text with the rule of
// its kind (text::ReadAmount, ReadWholeNumber, ReadYear, ReadMonth, ReadDay)
// where the text is read, and refuses anything else with NumberRefusal
// before anything is stored. The mouse wheel steps a box within its field's
// range (text::StepField).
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

}  // namespace yj::shell
