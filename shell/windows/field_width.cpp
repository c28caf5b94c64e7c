// Edit boxes bound to the widths and kinds of their table fields.
#include "shell/windows/field_width.h"

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "uikit/skin_edit.h"

namespace yj::shell {

namespace {

// The width of the bound field, as its kind declares it.
int BoundWidth(const std::vector<store::FieldSpec>& fields, std::string_view field) {
  return TextFieldKind(fields, field).widthBytes;
}

}  // namespace

forms::Edit& LimitToField(forms::Edit& box, const std::vector<store::FieldSpec>& fields, std::string_view field,
                          text::FieldKindId kind) {
  if (forms::FieldOf(box)) {
    box.SetMaxLengthBytes(BoundWidth(fields, field));
  } else {
    forms::SetField(box, TextFieldKind(fields, field, kind));
  }
  return box;
}

forms::ComboBox& LimitToField(forms::ComboBox& box, const std::vector<store::FieldSpec>& fields,
                              std::string_view field, text::FieldKindId kind) {
  if (forms::FieldOf(box)) {
    box.SetMaxLengthBytes(BoundWidth(fields, field));
  } else {
    forms::SetField(box, TextFieldKind(fields, field, kind));
  }
  return box;
}

uikit::SkinEdit& LimitToField(uikit::SkinEdit& box, const std::vector<store::FieldSpec>& fields,
                              std::string_view field, text::FieldKindId kind) {
  box.MaxLength(BoundWidth(fields, field));
  box.SetField(TextFieldKind(fields, field, kind));
  return box;
}

}  // namespace yj::shell
