// The input box of a field: an input box whose answer is a value of a
// declared field kind (platform/text/field_kind.h), for the commands that ask
// for one number or text and store it.
//
// Typing and pasting follow the field's rule, and an answer the field does
// not hold is refused with the field's message in a message box titled as
// the input box, the box then answering as cancelled. A scripted answer
// (modal_seam.h) is read the same way, so a test sees the refusal as a user
// would.
#pragma once

#include <optional>
#include <string_view>

#include "platform/forms/dialogs.h"
#include "platform/text/field_kind.h"

namespace yj::forms {

InputResult InputBox(win::Hwnd owner, std::string_view prompt, std::string_view title, std::string_view defaultText,
                     const text::FieldKind& field);

// For tests that go over every box: the field the last input box asked
// declared; nullopt when it declared none (a plain InputBox).
std::optional<text::FieldKind> LastInputBoxField();

}  // namespace yj::forms
