// Typed texts checked against the widths of their table fields.
#include "shell/books/field_widths.h"

#include <cassert>

#include "platform/store/field.h"
#include "platform/text/number_text.h"

namespace yj::shell {

// A text within the width that still does not fit is refused as holding a zero byte. Otherwise the
// width is named: a 41-byte name in a 40-byte field gives "…不能超过40个字节…".
Outcome CheckFieldWidth(std::string_view caption, std::string_view text, std::uint32_t widthBytes) {
  if (store::TextFitsField(text, widthBytes)) return Outcome::Success();
  if (text.size() <= widthBytes) return Outcome::Failure(std::string(caption) + "不能含有零字节");
  return Outcome::Failure(std::string(caption) + "不能超过" + text::IntToText(widthBytes) +
                          "个字节（一个汉字占两个字节）");
}

namespace {

Outcome CheckOne(const store::Table& table, const TypedText& typed) {
  const std::uint32_t width = TextFieldWidth(table, typed.field);
  // Width 0 means the table has no such field or it is not text, so the typed value is let through
  // unchecked.
  if (width == 0) return Outcome::Success();
  return CheckFieldWidth(typed.caption, typed.value, width);
}

}  // namespace

// Stops at the first text that does not fit, so the list's order decides which box is named.
Outcome CheckTextsFitTable(const store::Table& table, std::initializer_list<TypedText> texts) {
  for (const TypedText& typed : texts)
    if (Outcome fits = CheckOne(table, typed); !fits) return fits;
  return Outcome::Success();
}

Outcome CheckTextsFitTable(const store::Table& table, const std::map<std::string, std::string>& values) {
  // The field name serves as the caption too, and std::map visits names in sorted order.
  for (const auto& [name, value] : values)
    if (Outcome fits = CheckOne(table, {name, name, value}); !fits) return fits;
  return Outcome::Success();
}

std::uint32_t TextFieldWidth(const store::Table& table, std::string_view name) {
  const int position = table.FieldPosition(name);
  // Position 0 is taken as no such field.
  if (position == 0 || table.FieldTypeAt(position) != store::FieldType::Text) return 0;
  return table.FieldWidth(position);
}

std::uint32_t TextFieldWidth(const std::vector<store::FieldSpec>& fields, std::string_view name) {
  for (const store::FieldSpec& spec : fields)
    if (spec.name == name) return spec.type == store::FieldType::Text ? spec.width : 0;
  return 0;
}

namespace {

int BoundWidth(const std::vector<store::FieldSpec>& fields, std::string_view field) {
  const std::uint32_t width = TextFieldWidth(fields, field);
  // The assert holds only in debug builds; elsewhere a width of 0 passes through.
  assert(width > 0 && "a box is bound to a text field of its table");
  return static_cast<int>(width);
}

}  // namespace

text::FieldKind TextFieldKind(const std::vector<store::FieldSpec>& fields, std::string_view field,
                              text::FieldKindId kind) {
  const int width = BoundWidth(fields, field);
  switch (kind) {
    case text::FieldKindId::KeyText:
      return text::FieldKind::KeyText(field, width);
    case text::FieldKindId::Code:
      return text::FieldKind::Code(field, width);
    case text::FieldKindId::Memo:
      return text::FieldKind::Memo(field, width);
    // Any other kind is treated as plain text.
    default:
      return text::FieldKind::Text(field, width);
  }
}

}  // namespace yj::shell
