// Refusals and wheel steps of number boxes.
#include "shell/books/number_box.h"

#include "platform/text/number_text.h"

namespace yj::shell {

// Reading.ok is not checked: caption, full-width colon, then reading.error as given.
std::string NumberRefusal(std::string_view caption, const text::NumberReading& reading) {
  return std::string(caption) + "：" + reading.error;
}

std::string AmountRefusal(std::string_view caption, std::string_view typed) {
  const text::NumberReading reading = text::ReadAmount(typed);
  // A text that reads as an amount, or an empty one, gives no refusal.
  return reading.ok || reading.empty ? std::string() : NumberRefusal(caption, reading);
}

}  // namespace yj::shell
