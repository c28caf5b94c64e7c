// The input box of a field: an input box whose answer is a value of a
// declared field kind (platform/text/field_kind.h), for the commands that ask
// for one number or text and store it.
//
// Typing and pasting follow the field's rule (a refused key is said under
// the box), and 确定 on an answer the field does not hold (a whole number
// beyond its range, a control character) says the field's message in a
// message box titled as the input box and leaves the box open with the
// answer. A scripted answer (modal_seam.h) is read the same way: refused
// with the message, the box then answering as cancelled.
#pragma once

#include <optional>
#include <string_view>

#include "platform/forms/dialogs.h"
#include "platform/text/field_kind.h"

namespace yj::forms {

// `masked`: one bullet per character typed (a password's field).
InputResult InputBox(win::Hwnd owner, std::string_view prompt, std::string_view title, std::string_view defaultText,
                     const text::FieldKind& field, bool masked = false);

// For tests that go over every box: the field the last input box asked
// declared (PlainInputField for a plain InputBox).
std::optional<text::FieldKind> LastInputBoxField();

}  // namespace yj::forms
