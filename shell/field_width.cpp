// Typed texts checked against the widths of their table fields.
#include "shell/field_width.h"

#include "platform/store/field.h"
#include "platform/text/number_text.h"

namespace yj::shell {

Outcome CheckFieldWidth(std::string_view caption, std::string_view text, std::uint32_t widthBytes) {
  if (store::TextFitsField(text, widthBytes)) return Outcome::Success();
  // A text that does not fit yet is within the width is refused for a zero byte. A longer one is
  // refused with the width: 20 gives "…不能超过20个字节…".
  if (text.size() <= widthBytes) return Outcome::Failure(std::string(caption) + "不能含有零字节");
  return Outcome::Failure(std::string(caption) + "不能超过" + text::IntToText(widthBytes) +
                          "个字节（一个汉字占两个字节）");
}

Outcome CheckTextsFitTable(const store::Table& table, const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) {
    const std::uint32_t width = TextFieldWidth(table, name);
    // A width of 0 (no such text field) leaves the value unchecked. Values are checked in name
    // order, and the first one that fails is the answer.
    if (width == 0) continue;
    if (Outcome fits = CheckFieldWidth(name, value, width); !fits) return fits;
  }
  return Outcome::Success();
}

std::uint32_t TextFieldWidth(const store::Table& table, std::string_view name) {
  const int position = table.FieldPosition(name);
  // A position of 0 is read as no field of that name.
  if (position == 0 || table.FieldTypeAt(position) != store::FieldType::Text) return 0;
  return table.FieldWidth(position);
}

}  // namespace yj::shell
