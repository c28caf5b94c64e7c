// Refusals and wheel steps of number boxes.
#include "shell/books/number_box.h"

#include "platform/text/number_text.h"

namespace yj::shell {

std::string NumberRefusal(std::string_view caption, const text::NumberReading& reading) {
  return std::string(caption) + "：" + reading.error;
}

std::string AmountRefusal(std::string_view caption, std::string_view typed) {
  const text::NumberReading reading = text::ReadAmount(typed);
  return reading.ok || reading.empty ? std::string() : NumberRefusal(caption, reading);
}

std::string StepNumberText(std::string_view text, int step, int maximum) {
  double number = text::TextToNumber(text);
  if (number <= text::AmountTolerance) number = 1;
  number += step;
  if (maximum != 0 && number >= maximum - text::AmountTolerance) number = maximum;
  return text::NumberToText(number);
}

}  // namespace yj::shell
