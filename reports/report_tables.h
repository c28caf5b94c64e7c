// The unit's list of report tables, bbzt.edb: one record per report, named by
// 名称. A report's design lives in the grid file grf\<名称>.egd of the program
// folder, shared by every unit that has a report of that name.
//
// Rules kept:
// - A name reaches a file path only through ReportGridPath, and only after
//   CheckReportName accepted it: never empty, at most 30 bytes (the width of
//   名称), none of \ / : * ? " < > |, no control character, no "..". So a
//   path made from a name always lies inside grf.
// - Every routine opens the table with the database password and closes it
//   before it returns, and says whether it succeeded.
// - Deleting a report keeps its grid file while another unit's bbzt.edb
//   still lists the name (the file is shared).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "platform/text/grid_text.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"
#include "shell/books/unit_books.h"

namespace yj::reports {

inline constexpr std::string_view ReportTableName = "bbzt.edb";
inline constexpr int ReportNameWidthBytes = 30;

// ReportDefinition: 名称 text(30), 数据 memo, 计算 memo (never written).
std::vector<store::FieldSpec> ReportDefinitionFields();
// 资产负债表, 现金流量表, 利润表, 利润分配表.
const std::vector<std::string>& DefaultReportNames();

// The unit folder's bbzt.edb.
std::string ReportTablePath(std::string_view unitFolder);

// Creates bbzt.edb with the four default names when the file is missing
// (a memo file left behind is replaced). Ok when the table exists after.
Status EnsureReportTable(const shell::UnitBooks& books);

using ReportNames = Result<std::vector<std::string>>;
// The names in record order; fails when the table does not open or read.
// The damaged records passed over are said in `leftOut` ("bbzt.edb 有 N 行
// 已损坏，未列出（请用数据修复）", after a line break when it holds some).
ReportNames LoadReportList(const shell::UnitBooks& books, std::string& leftOut);

// The message that refuses a name, or nullopt for a usable one.
std::optional<std::string> CheckReportName(std::string_view name);
// <program folder>\grf\<名称>.egd; empty for a name CheckReportName refuses.
std::string ReportGridPath(std::string_view name);

// Adds a record with the name: refused with "名称存在，请修改" when one exists,
// or with the name check's message, or, when none was found but a damaged
// record was passed over, with "bbzt.edb 有 N 行已损坏，不能添加（请用数据修复）".
shell::Outcome AddReport(const shell::UnitBooks& books, std::string_view name);

// 保存报表: the grid file grf\<名称>.egd (written by `writeGrid` at the path
// it is given; left alone when none is given) and 数据 of every record of
// the name in bbzt.edb (`cells`) change as one change set, journalled in the
// folder that holds both (the program folder, recovered at start-up): a
// failure, or a kill at any moment, leaves the old grid with the old 数据 or
// the new grid with the new. The old grid file steps aside as
// "<名称>.egd.old" and goes once the change is kept. Afterwards bbzt.edb is
// compacted when its memo file holds more dead bytes than live ones, so a
// design saved again and again stays within about twice its size.
// "保存成功", or "保存失败：<why>" when the name has no path (the name
// check's message) or no record, the table does not open, or a write fails
// (the disk's failure named); refused with nothing written while
// bbzt.edb holds a damaged record ("bbzt.edb 有 N 行已损坏，不能保存（请用数据
// 修复）"): the record may bear the name.
//
// A stored grid file that does not read (damaged) is never written over
// unasked: with DamagedDesign::Refuse the save is refused with nothing
// written ("报表格式文件… 不能读取：…，没有保存"); with KeepAside the
// stored grid file, damaged or not, is renamed to DamagedDesignAsidePath as
// a step of the change and stays there (the success names it).
enum class DamagedDesign { Refuse, KeepAside };
shell::Outcome SaveReportDesign(const shell::UnitBooks& books, std::string_view name, std::string_view cells,
                                const std::function<bool(const std::string& gridPath)>& writeGrid = {},
                                DamagedDesign damaged = DamagedDesign::Refuse);

// Why the name's stored grid file does not read; nullopt when it reads or
// there is none.
std::optional<std::string> UnreadableDesign(std::string_view name);
// Where a damaged grid file of the name is kept aside: the first of
// "<grid>.损坏", "<grid>.损坏2", ... where nothing is; failed when a look
// at one fails (the reason, the path named) or the name makes no file name.
Result<std::string> DamagedDesignAsidePath(std::string_view name);

// The cells that 保存报表 kept in 数据 of the name's first record (the
// inverse of GridCellsToText with "&" and "!": rows from 1, each its cells
// from column 0, exactly as stored); empty when 数据 is empty. Fails when the
// table does not open or read, or no record bears the name.
using StoredCells = Result<std::vector<std::vector<std::string>>>;
StoredCells LoadStoredCells(const shell::UnitBooks& books, std::string_view name);

// Deletes every record of the name and packs the table ("删除失败：<why>"
// when that fails; the grid file then stays). The grid file goes only when no other
// unit folder under <program folder>\hsk lists the name (one whose bbzt.edb
// does not read, or holds a damaged record, may list it: the file stays).
// Refused with nothing changed while bbzt.edb holds a damaged record
// ("bbzt.edb 有 N 行已损坏，不能删除（请用数据修复）"), and refused with
// "请先选择报表" for an empty or blank name.
shell::Outcome DeleteReport(const shell::UnitBooks& books, std::string_view name);

// The 数据 text of a designed grid: rows 1 to the last, each the texts of all
// columns from 0 joined by `cellSeparator` (a row text ending with it gets one
// blank), joined by `rowSeparator` (a whole text ending with it gets one
// blank). Nothing is escaped.
std::string GridCellsToText(const text::GridTextSource& grid, std::string_view rowSeparator,
                            std::string_view cellSeparator);

}  // namespace yj::reports
