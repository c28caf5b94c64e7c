// Field types: the codes the system stores and the names it shows, and what
// a text field keeps of a text.
#include "platform/store/field.h"

#include "platform/text/gbk.h"

namespace yj::store {

// Counts bytes, not characters: with widthBytes 10, a text of 10 bytes fits and one of 11 does
// not. Any zero byte refuses the text, and an empty text fits even a width of 0.
bool TextFitsField(std::string_view text, std::uint32_t widthBytes) {
  return text.size() <= widthBytes && text.find('\0') == std::string_view::npos;
}

// Accepts 1 to 8 and 10 to 12; 9, 0 and anything larger are refused.
bool IsFieldTypeCode(int code) { return (code >= 1 && code <= 8) || (code >= 10 && code <= 12); }

bool IsNumberType(FieldType type) {
  switch (type) {
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::Int:
    case FieldType::Long:
    case FieldType::Single:
    case FieldType::Double: return true;
    default: return false;
  }
}

// Single and Double count as numbers in IsNumberType but not as integers here.
bool IsIntegerType(FieldType type) {
  return type == FieldType::Byte || type == FieldType::Short || type == FieldType::Int || type == FieldType::Long;
}

bool IsMemoType(FieldType type) { return type == FieldType::ByteSet || type == FieldType::Memo; }

std::string FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Byte: return "字节型";
    case FieldType::Short: return "短整数型";
    case FieldType::Int: return "整数型";
    case FieldType::Long: return "长整数型";
    case FieldType::Single: return "小数型";
    case FieldType::Double: return "双精度小数型";
    case FieldType::Bool: return "逻辑型";
    case FieldType::DateTime: return "日期时间型";
    case FieldType::Text: return "文本型";
    case FieldType::ByteSet: return "字节集";
    case FieldType::Memo: return "备注型";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an unchecked
  // code.
  return "未知类型";
}

}  // namespace yj::store
