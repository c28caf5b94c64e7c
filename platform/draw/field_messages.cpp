// The messages boxes and cells said, kept for tests. See field_messages.h.
#include "platform/draw/field_messages.h"

#include <string>
#include <utility>
#include <vector>

namespace yj::draw {

namespace {
std::vector<std::string>& SaidMessages() {
  static std::vector<std::string> said;
  return said;
}
}  // namespace

void RecordFieldMessage(std::string message) { SaidMessages().push_back(std::move(message)); }

std::vector<std::string> TakeFieldMessages() { return std::exchange(SaidMessages(), {}); }

}  // namespace yj::draw
