// Refusals and wheel steps of number boxes.
#include "shell/number_box.h"

#include "platform/text/number_text.h"

namespace yj::shell {

std::string NumberRefusal(std::string_view caption, const text::NumberReading& reading) {
  return std::string(caption) + "：" + reading.error;
}

// Worked: "0" step 1 becomes 1, then 2; "9" step 1 with maximum 10 gives 10; "12" step -1 with
// maximum 10 gives 11, then 10.
std::string StepNumberText(std::string_view text, int step, int maximum) {
  double number = text::TextToNumber(text);
  if (number <= text::AmountTolerance) number = 1;
  number += step;
  if (maximum != 0 && number >= maximum - text::AmountTolerance) number = maximum;
  return text::NumberToText(number);
}

}  // namespace yj::shell
