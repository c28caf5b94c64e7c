// The messages edit boxes and cells said about what was put into them (a
// refused paste, a paste cut to the field's width), in order, for tests: the
// input battery tells a refusal from a value taken by them.
#pragma once

#include <string>
#include <vector>

namespace yj::draw {

// Keeps a message a box said (a box that shows it its own way).
void RecordFieldMessage(std::string message);
// The messages said since the last call, and forgets them.
std::vector<std::string> TakeFieldMessages();

}  // namespace yj::draw
