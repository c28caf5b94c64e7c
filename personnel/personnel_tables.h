// The personnel tables in the personnel folder rsk: the roster hmc.edb (with
// hmc.edt), whose columns the user designs, the department tree rsbm.edb and
// the optional-item catalogue rssz.edb (both tree tables, laid out by
// shell/session/operator_tables.h), and the roster design in rsk\vedi.ini. This is
// the one place the roster's fields are derived from a design.
//
// Design (section 创建字段表 of rsk\vedi.ini):
//   表格字段: table-style columns "name!type!width" joined by "&" (type "10"
//             text, "8" date);
//   条款字段: clause-style items joined by "&";
//   字段名:   the roster window's column list "name!width!shown" joined by
//             "&", written by the rebuild.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "shell/books/book_tables.h"

namespace yj::personnel {

// The tables' file names, as the catalogue (shell/books/book_tables.h)
// places them in the personnel folder.
inline constexpr std::string_view RosterTableName = shell::RosterTable.name;
inline constexpr std::string_view DepartmentTableName = shell::DepartmentTable.name;
inline constexpr std::string_view OptionalItemTableName = shell::OptionalItemTable.name;
inline constexpr std::string_view PersonnelSettingsName = "vedi.ini";
inline constexpr std::string_view RosterDesignSection = "创建字段表";

struct RosterColumn {
  std::string name;
  int typeCode = 10;      // 10 text, 8 date
  std::string widthText;  // as designed
  bool operator==(const RosterColumn&) const = default;
};

struct RosterDesign {
  std::vector<RosterColumn> columns;
  std::vector<std::string> clauses;
  bool operator==(const RosterDesign&) const = default;
};

// The default 表格字段 (25 columns, from "在职职位!10!10" to "户口所在地!10!16")
// and 条款字段 ("个人简历&家庭成员&奖惩记录&培训记录").
std::string DefaultRosterColumnsText();
std::string DefaultRosterClausesText();

RosterDesign ParseRosterDesign(std::string_view columnsText, std::string_view clausesText);

// EmployeeRecord of a design: 档案编号 text(10), 姓名 text(20), one field per
// column (text of its width, or date-time), 部门 memo, 照片 memo, one memo
// per clause item, 应收款 double.
std::vector<store::FieldSpec> RosterFields(const RosterDesign& design);

// The 字段名 list the rebuild writes for a design.
std::string RosterColumnListText(const RosterDesign& design);

// rsk\vedi.ini with the default design (GBK, CR LF lines).
std::string DefaultPersonnelSettingsText();

}  // namespace yj::personnel
