// The one check of typed texts against the table fields they are stored in.
//
// A text field keeps at most its width in GBK bytes (store::StoredText); a
// longer text would be cut without a word, and two distinct keys could be
// stored as one. Every save of typed text checks it here first and refuses,
// naming the field and its width, before anything is written; a duplicate
// test compares store::StoredText of the typed value, which is what the
// table holds. The boxes bound to a field (shell/windows/field_width.h) take
// their widths and kinds from here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "platform/store/table.h"
#include "platform/text/field_kind.h"
#include "shell/session/outcome.h"

namespace yj::shell {

// Refuses a text that a text field `widthBytes` wide would not keep as
// typed: "档案编号不能超过10个字节（一个汉字占两个字节）".
Outcome CheckFieldWidth(std::string_view caption, std::string_view text, std::uint32_t widthBytes);

// A typed text, the caption of its box and the field it is stored in.
struct TypedText {
  std::string_view caption;
  std::string_view field;
  std::string_view value;
};
// The same for each typed text that goes into a text field of the open
// table; fields the table lacks and other types are passed over.
Outcome CheckTextsFitTable(const store::Table& table, std::initializer_list<TypedText> texts);
// The same for values by field name, the field's name being the caption.
Outcome CheckTextsFitTable(const store::Table& table, const std::map<std::string, std::string>& values);

// The width of the text field `name` of the open table; 0 when it has no
// such text field.
std::uint32_t TextFieldWidth(const store::Table& table, std::string_view name);

// The width of the text field `name` in a table's description (the
// `...Fields()` routine of the module that owns the table); 0 when it has
// no such text field.
std::uint32_t TextFieldWidth(const std::vector<store::FieldSpec>& fields, std::string_view name);

// The kind of a box bound to the text field `field` (as LimitToField makes
// it): a field of kind `kind` named after the table's field, as wide as it.
// The field must be a text field of the description.
text::FieldKind TextFieldKind(const std::vector<store::FieldSpec>& fields, std::string_view field,
                              text::FieldKindId kind = text::FieldKindId::Text);

}  // namespace yj::shell
