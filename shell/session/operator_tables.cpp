// Field lists of the shell's tables.
#include "shell/session/operator_tables.h"

namespace yj::shell {

using store::FieldSpec;
using store::FieldType;

// Records take their values in this order; 分组 is the one fixed-width text (GroupKeyWidth, 30
// bytes), while names, passwords, rights and units are memos with no width.
std::vector<FieldSpec> OperatorGroupFields() {
  return {{"分组", FieldType::Text, GroupKeyWidth},
          {"姓名", FieldType::Memo, 0},
          {"密码", FieldType::Memo, 0},
          {"名称", FieldType::Memo, 0},
          {"权限", FieldType::Memo, 0},
          {"备用", FieldType::ByteSet, 0},
          {"单位", FieldType::Memo, 0}};
}

// 单位代码 is a double, not text; 40, 60, 20 and 30 are the byte widths of the text fields.
std::vector<FieldSpec> AccountingUnitFields() {
  return {{"单位代码", FieldType::Double, 0},
          {"单位名称", FieldType::Text, 40},
          {"单位地址", FieldType::Text, 60},
          {"法人代表", FieldType::Text, 20},
          {"单位税号", FieldType::Text, 30}};
}

// A key text of OperatorNameWidth (20) bytes, cast because that constant is unsigned.
text::FieldKind OperatorNameField() { return text::FieldKind::KeyText("姓名", static_cast<int>(OperatorNameWidth)); }

text::FieldKind OperatorPasswordField() { return text::FieldKind::Text("密码", OperatorPasswordWidth); }

// Only 标题 has a width; the five int fields carry 0.
std::vector<FieldSpec> TreeNodeFields() {
  return {{"标题", FieldType::Text, TreeTitleWidth}, {"图片索引", FieldType::Int, 0}, {"选中图片", FieldType::Int, 0},
          {"项目数值", FieldType::Int, 0},           {"标志", FieldType::Int, 0},     {"层次", FieldType::Int, 0}};
}

}  // namespace yj::shell
