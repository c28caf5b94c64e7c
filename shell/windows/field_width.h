// Edit boxes bound to the table fields their texts are stored in: each takes
// at most its field's width in GBK bytes and follows its field's kind. The
// widths and the check of typed texts are services (shell/books/field_widths.h).
#pragma once

#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "platform/text/field_kind.h"
#include "shell/books/field_widths.h"

namespace yj::forms {
class ComboBox;
class Edit;
}
namespace yj::uikit {
class SkinEdit;
}

namespace yj::shell {

// Declares a box whose text is stored in the text field `field` of the
// table described by `fields`: a field of kind `kind` (a text, a key text, a
// code; platform/text/field_kind.h) named after the table's field, as wide
// as it. The box takes at most the field's width in GBK bytes, typed, pasted
// or from an input method, never half a character, and follows the kind's
// paste rule. A box that declared its kind already keeps it and takes the
// width. The field must be a text field of the description. Answers the box.
forms::Edit& LimitToField(forms::Edit& box, const std::vector<store::FieldSpec>& fields, std::string_view field,
                          text::FieldKindId kind = text::FieldKindId::Text);
forms::ComboBox& LimitToField(forms::ComboBox& box, const std::vector<store::FieldSpec>& fields,
                              std::string_view field, text::FieldKindId kind = text::FieldKindId::Text);
uikit::SkinEdit& LimitToField(uikit::SkinEdit& box, const std::vector<store::FieldSpec>& fields,
                              std::string_view field, text::FieldKindId kind = text::FieldKindId::Text);

}  // namespace yj::shell
