// The roster's fields from its design, and the default design.
#include "personnel/personnel_tables.h"

#include "platform/text/number_text.h"
#include "platform/text/delimited_text.h"

namespace yj::personnel {

using store::FieldSpec;
using store::FieldType;

std::string DefaultRosterColumnsText() {
  return "在职职位!10!10&文化程度!10!10&所学专业!10!10&岗位!10!10&性别!10!6&出生年月!8!14&职称!10!10&"
         "民族!10!10&婚况!10!10&籍贯!10!10&身高!10!6&体重!10!6&入本单位时间!8!18&参加工作时间!8!18&"
         "原工作单位!10!30&毕业学校!10!24&银行帐号!10!20&养老保险帐号!10!20&医疗保险帐号!10!20&"
         "身份证号码!10!22&手机号码!10!15&电子邮件!10!20&住宅电话!10!14&家庭住址!10!30&户口所在地!10!16";
}

std::string DefaultRosterClausesText() { return "个人简历&家庭成员&奖惩记录&培训记录"; }

// Items with no name (an empty item, or nothing before the first "!") are dropped. A missing type
// gives 10 and a missing width gives "", so "岗位" alone becomes a text column with width text "".
// Empty clause items are dropped too, so "a&&b" yields two clauses.
RosterDesign ParseRosterDesign(std::string_view columnsText, std::string_view clausesText) {
  RosterDesign design;
  for (const auto& item : text::SplitText(columnsText, "&")) {
    const auto parts = text::SplitText(item, "!");
    if (parts.empty() || parts[0].empty()) continue;
    RosterColumn column;
    column.name = parts[0];
    column.typeCode = parts.size() > 1 ? static_cast<int>(text::TextToNumber(parts[1])) : 10;
    column.widthText = parts.size() > 2 ? parts[2] : "";
    design.columns.push_back(std::move(column));
  }
  for (const auto& clause : text::SplitText(clausesText, "&")) {
    if (!clause.empty()) design.clauses.push_back(clause);
  }
  return design;
}

// A column is a date field only when its type code equals FieldType::DateTime's value; every other
// code gives text. A text width below 1 becomes 1, so a blank width still gives a one-byte field
// instead of a zero-width one.
std::vector<FieldSpec> RosterFields(const RosterDesign& design) {
  std::vector<FieldSpec> fields = {{"档案编号", FieldType::Text, 10}, {"姓名", FieldType::Text, 20}};
  for (const auto& column : design.columns) {
    if (column.typeCode == static_cast<int>(FieldType::DateTime)) {
      fields.push_back({column.name, FieldType::DateTime, 0});
    } else {
      const double width = text::TextToNumber(column.widthText);
      fields.push_back({column.name, FieldType::Text, static_cast<std::uint32_t>(width >= 1 ? width : 1)});
    }
  }
  fields.push_back({"部门", FieldType::Memo, 0});
  fields.push_back({"照片", FieldType::Memo, 0});
  for (const auto& clause : design.clauses) fields.push_back({clause, FieldType::Memo, 0});
  fields.push_back({"应收款", FieldType::Double, 0});
  return fields;
}

// Each entry is "name!width!shown". 档案编号, 姓名 and the designed columns are shown (1), and a date
// column gets width 18 whatever its design says. 部门, 照片, the clauses and 应收款 are hidden (0). For
// example, column 在职职位 with width text 10 adds "&在职职位!10!1".
std::string RosterColumnListText(const RosterDesign& design) {
  std::string text = "档案编号!10!1&姓名!20!1";
  for (const auto& column : design.columns) {
    const bool isDate = column.typeCode == static_cast<int>(FieldType::DateTime);
    text += "&" + column.name + "!" + (isDate ? std::string("18") : column.widthText) + "!1";
  }
  text += "&部门!18!0&照片!18!0";
  for (const auto& clause : design.clauses) text += "&" + clause + "!18!0";
  text += "&应收款!10!0";
  return text;
}

// The 字段名 list is derived from the parsed default design, so it lists the same fields, in the same
// order, as RosterFields of that design.
std::string DefaultPersonnelSettingsText() {
  const RosterDesign design = ParseRosterDesign(DefaultRosterColumnsText(), DefaultRosterClausesText());
  return "[" + std::string(RosterDesignSection) + "]\r\n表格字段=" + DefaultRosterColumnsText() +
         "\r\n条款字段=" + DefaultRosterClausesText() + "\r\n字段名=" + RosterColumnListText(design) + "\r\n";
}

}  // namespace yj::personnel
