// The data repair: the customer table's three index files rebuilt, and every
// goods record's extension flags, variant header and quantity and amount
// grids checked and mended in one pass over spk\spkc.edb.
//
// Before anything is written, spkc.edb and khsz.edb (with .edt and the
// index files) are copied to lsk; when a copy fails the repair stops with
// nothing changed. The indexes are rebuilt first; when one cannot be, the
// goods are not touched, so a run said failed changes no record. Every flag error and every header reset is listed (one
// line each, each line after a line break) and appended, with the time of
// the run, to the log 数据修复错误记录.txt of the program folder.
//
// A goods record:
//   扩展方式  eight flags joined by "|"; each is "0", "1" or "2". Blanks are
//            removed; missing flags count as empty, extra ones are dropped;
//            flags 2..4 become "0" when flag 1 is "0"; any other value
//            (also empty) becomes "0" and is listed.
//   表头      row entries and column entries (shell::ParseVariantHeader);
//            one that does not parse is emptied and flags 1..5 set to "0".
//   With flag 1 "1": the 价格, 总条码 and 图片 grids (flags 3, 4, 5) are
//   padded to K+1 rows of C+1 cells, never cut; each warehouse's 数量 grid
//   (flag 1) and 金额 grid (flag 2) gets K+1 rows of C+1 cells with row
//   totals and a totals row; 合计数量 and 合计金额 are the cell-wise sums
//   over the warehouses. Without warehouses these steps are skipped; a
//   warehouse field the table lacks reads empty and is not written. When a
//   figure of those grids (a row total, a column total, a sum over the
//   warehouses) lies beyond the amount range (text::StoredAmountRefusal),
//   none of the record's stock grids is written: they stay as they were and
//   the record is listed ("合计金额：金额超出范围（…）    商品编号：…    商品名称：…
//   修复结果：库存数量和金额没有修复，保持原样"); its flags are still mended.
#pragma once

#include <string>
#include <string_view>

#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// A quantity or amount grid cut or padded to k+1 rows of c+1 cells, its row
// totals and its totals row computed (a cell that is no number counts 0).
std::string RepairQuantityGrid(std::string_view grid, int k, int c);
// A grid padded (never cut) to at least k+1 rows of c+1 cells.
std::string PadGrid(std::string_view grid, int k, int c);

// The repaired 扩展方式 text and the error lines it gives (the goods'
// number and name name the record).
struct FlagRepair {
  std::string flags;
  std::string errors;
};
FlagRepair RepairExtensionFlags(std::string_view flags, std::string_view number, std::string_view name);

struct [[nodiscard]] RepairRun {
  shell::Outcome outcome = shell::Outcome::Success();
  std::string errors;  // the list shown ("没有错误" when none)
};
// The whole run, as above.
RepairRun RunDataRepair(const shell::PasswordEntry& databasePassword);

std::string RepairLogPath();  // 数据修复错误记录.txt

}  // namespace yj::maintenance
