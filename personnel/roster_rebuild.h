// Saving a roster design: the checks before anything is written, the fields
// whose values a new design would drop, and the rebuild of hmc.edb.
//
// The rebuild keeps the roster safe at every step: the new table is built in
// the scratch table lsk\lsrssjk.edb, every record carried over by field name
// (values converted by the store: a text that reads as no date becomes
// empty; a narrowed text is cut at a character boundary, asked for by name
// once the design window has said the cut), the count
// checked. Then, as one change set of the personnel folder, hmc.edb, hmc.edt
// and vedi.ini step aside (renamed to "<name>.old", never copied), the
// scratch files become the roster and the design keys (表格字段, 条款字段,
// 字段名) are written into a new vedi.ini. On any failure, or after a kill
// at any moment (at the next start), the old files come back; once the
// change is kept the ".old" files go (the change set discards them at its
// commit, or its next recovery does when the program stopped first). A roster open in the program is not
// rebuilt. The query's table lsk\lssj.edb, when there, is rebuilt for the
// design the same way and in the same change set (journalled in the
// folder that holds both), so it never holds the old design beside a
// roster of the new one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "personnel/personnel_tables.h"
#include "platform/text/field_kind.h"
#include "platform/text/result.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::personnel {

inline constexpr std::string_view RebuildScratchName = "lsrssjk.edb";
inline constexpr std::string_view RebuildQueryScratchName = "lsrssjq.edb";
inline constexpr std::string_view RebuildFailedText = "保存失败！";
inline constexpr std::string_view DuplicateColumnText = "栏目名称重复，请修改";

// The fixed fields of every roster: 档案编号, 姓名, 部门, 照片, 应收款.
const std::vector<std::string>& FixedRosterFields();

// The field of a column's name: a key text as wide as a table's field name
// (it names a field of hmc.edb and a key of vedi.ini).
text::FieldKind RosterColumnNameField();

// Refuses a design that cannot become a table: an empty name, a name used
// twice (fixed fields, columns, clause items), a name holding "!" or "&"
// (the list separators) or a control character, a text width that is not a
// whole number in 1..the store's largest width. The failure names the column.
shell::Outcome CheckRosterDesign(const RosterDesign& design);

// The fields of the roster in `personnelFolder` that the design no longer
// has and that hold a value in some record (one pass over the table). A
// roster not made yet loses nothing; one that does not open or read fails
// with the reason, since what it would lose cannot be told; so does one
// holding damaged records, in the words the rebuild refuses it with
// ("hmc.edb 有 N 行已损坏，不能重建（请用数据修复）", then "保存失败！").
using LosingFields = Result<std::vector<std::string>>;
LosingFields FieldsLosingData(std::string_view personnelFolder, const RosterDesign& design,
                              const shell::PasswordEntry& databasePassword);

// A column the design keeps whose stored values would not all read back as
// they are after the rebuild: its text width narrowed below a value, or its
// type changed so that a value does not convert exactly (a text that is no
// date as written, a date wider than the new text). A value that fits, or
// converts exactly, is not counted.
struct ColumnLoss {
  std::string name;
  std::string change;        // "长度改为2", "改为日期型"
  std::string effect;        // "将被截短" or "将不能保留"
  std::int64_t records = 0;  // the records whose value would not survive
};
using LosingValues = Result<std::vector<ColumnLoss>>;
// The kept columns of the roster in `personnelFolder` whose values the
// design would cut or empty, with the records affected (one pass over the
// table, only when some column is narrowed or retyped). A roster not made
// yet loses nothing; one that does not open or read, or holds damaged
// records, fails as FieldsLosingData does.
LosingValues ValuesLosingData(std::string_view personnelFolder, const RosterDesign& design,
                              const shell::PasswordEntry& databasePassword);

// The question asked before a design that loses kept values is saved,
// naming the dropped columns that hold data and the narrowed or retyped
// columns with their counts; "" when nothing would be lost.
std::string DesignLossQuestion(const std::vector<std::string>& dropped, const std::vector<ColumnLoss>& changed);

struct RebuildResult {
  shell::Outcome outcome = shell::Outcome::Success();  // failure: the store's error text, then "保存失败！"
  std::string columnListText;  // 字段名 written on success
};

// Rebuilds hmc.edb of `personnelFolder` for the design, scratch and backup
// files in `programFolder`\lsk, and on success writes the design and the
// new column list to the personnel folder's vedi.ini.
RebuildResult RebuildRosterTable(std::string_view programFolder, std::string_view personnelFolder,
                                 const RosterDesign& design, const shell::PasswordEntry& databasePassword);

// The design as the INI holds it (defaults when the keys are missing).
RosterDesign ReadRosterDesign(std::string_view personnelFolder);
std::string DesignColumnsText(const RosterDesign& design);
std::string DesignClausesText(const RosterDesign& design);

}  // namespace yj::personnel
