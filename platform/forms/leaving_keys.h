// The keys that leave an in-place editor (a follow box over a grid cell, a
// lookup list under it, a title box over a column header): Esc closes it and
// goes no further (no cancel button, no grid behind it takes the key); Tab
// closes it and moves the focus on, once, as Tab does anywhere else.
#pragma once

#include <functional>

namespace yj::forms {

class Control;

enum class LeavingKey { Escape, Tab };

// `close` hides the editor (and whatever belongs to it) without writing; on
// Esc it may give the focus back to the editor's target.
void CloseOnLeavingKeys(const Control& control, std::function<void(LeavingKey)> close);

}  // namespace yj::forms
