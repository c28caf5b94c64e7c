// The writes of the voucher window: 保存 (a new voucher), 修改 (the loaded
// voucher replaced) and 删除 (the loaded voucher removed), as routines with
// explicit inputs, so tests and the benchmark run them without a window.
//
// Order of a write, each table's change one store commit:
//   checks (nothing written) → side tables <总账科目>fzpz.edb → pz.edb →
//   the month view and the year copy.
// Every table joins one change set of the unit folder before it changes
// (platform/store/change_set.h): when a later step fails, every change is
// taken back, newest first, and the window rebuilds its working copies; when
// the program is killed half way, the next opening of the unit takes them
// back. No step copies pz.edb. The number and the clash test
// come from the month list; the old lines are flagged through the year
// index, not searched; the new lines are one append. Side tables are purged
// only after every step succeeded, and so is pz.edb when its flagged lines
// pass a tenth (CompactAfterWrite; the window's loads write nothing).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/status.h"
#include "shell/session/outcome.h"
#include "vouchers/voucher_books.h"
#include "vouchers/voucher_line.h"

namespace yj::vouchers {

// The header boxes and signature boxes as the window holds them.
struct VoucherHeader {
  std::string year, month, day, number, attachments;  // box texts
  std::string supervisor, cashier, reviewer;          // 会计主管, 出纳, 审核
  std::string maker;  // 制单: the operator for a new voucher, the stored one for a loaded voucher
};

// What the window holds besides the boxes.
struct VoucherWindowState {
  VoucherBooks books;            // the unit's books; books.unit.operatorName is CurrentOperatorName
  std::string scratchFolder;     // ftk of the program folder
  Result<YearIndex>* year = nullptr;   // the year copy's index (its year is the window's year)
  Result<MonthList>* month = nullptr;  // the selected month
};

// The loaded voucher a modification or deletion acts on.
struct LoadedVoucher {
  int number = 0;
  std::vector<VoucherLine> lines;  // as stored
};

struct [[nodiscard]] WriteResult {
  bool ok = false;
  // The boxes to show, in order (the window shows each with 确认).
  std::vector<shell::Outcome> messages;
  // Set when the totals differ: the cent difference ("0.01"), which the
  // window puts on the clipboard.
  std::string difference;
  int number = 0;           // the number written
  bool rebuildCopies = false;  // a write failed after checks: rebuild the working copies
};

// The lines to write: the used rows of the grid in order (方向 not empty),
// each with its grid 行次 (the key of its apportionment row). The routines
// stamp 年, 月 (the window's year and month), 日, 号, 附件, the signatures and
// the final 行次 (1..n), round the amounts to the cent and roll the heads up;
// 自动生成 marks the sub-lines only, and the fields other writers give their
// lines (备用金额, 余额, 对账信息, 来源单据号, 工资结构) are written empty.
// Lines of a system-made voucher (IsSystemMade) are refused by both: the
// voucher is its module's, and saved again it would post twice.
WriteResult SaveNewVoucher(const VoucherWindowState& state, const VoucherHeader& header,
                           std::vector<VoucherLine> lines);
WriteResult ModifyVoucher(const VoucherWindowState& state, const VoucherHeader& header,
                          std::vector<VoucherLine> lines, const LoadedVoucher& loaded);
// Deletion after the window asked for confirmation. Checks (a voucher
// loaded, system-made, preparer) come first: CheckVoucherDeletion. With no
// voucher loaded from the voucher list it says NoVoucherLoadedText.
inline constexpr std::string_view NoVoucherLoadedText = "没有调出凭证，不能删除：请先在凭证列表中选择要删除的凭证";
// What 凭证号查询 says of a number the month's voucher list lacks (month 0:
// no month chosen).
std::string VoucherNotInMonthText(int month, std::string_view number);
shell::Outcome CheckVoucherDeletion(const VoucherWindowState& state, const LoadedVoucher& loaded);
// The header boxes still name the loaded voucher: the year and month of the
// month list and the loaded voucher's number. 删除 asks about and removes the
// loaded voucher, so a number typed over it is refused before the question,
// never taken as the voucher to delete.
shell::Outcome CheckHeaderNamesLoaded(const VoucherWindowState& state, const VoucherHeader& header,
                                      const LoadedVoucher& loaded);
// How the window's questions name a voucher: "8号凭证".
std::string VoucherName(int number);
// The question 删除 asks, naming the loaded voucher.
std::string DeleteVoucherQuestion(const LoadedVoucher& loaded);
WriteResult DeleteVoucher(const VoucherWindowState& state, const VoucherHeader& header, const LoadedVoucher& loaded);

// 删除行 of line `row` (1-based 行次): the scratch rows of that line go and
// the rows of the lines below move up one 行次, in every scratch table.
// Failed, with nothing changed, when a scratch table does not open or holds
// a damaged row ("<file> 有 N 行已损坏，不能删除行（请用数据修复）"); the
// tables change as one change set of the scratch folder, so a write that
// fails midway says why and puts back the tables renumbered before it.
Status RekeyScratchRows(std::string_view scratchFolder, int removedRow, std::string_view password);

// The amount a multi-column line spreads, signed by its 方向, in cents;
// nullopt when an amount is beyond text::MaxAmount.
std::optional<std::int64_t> SignedSpreadCents(std::string_view direction, double debit, double credit);

// For tests: called before each table's commit with a name for the step
// ("side:<account>", "pz", "month", "year"); true makes that step fail.
void SetVoucherWriteFault(std::function<bool(std::string_view step)> fault);

// Messages of the write path.
inline constexpr std::string_view SystemMadeText = "该凭证为系统自动生成，不能修改";
inline constexpr std::string_view MonthMismatchText = "年份或月份与所选月份不符，请在月份列表中选择月份后再操作";
inline constexpr std::string_view NumberMismatchText = "凭证号与所选凭证不符，请在凭证列表中选择凭证后再操作";
inline constexpr std::string_view UnsafeAccountText = "科目名称含有不能用于文件名的字符，不能保存";
inline constexpr std::string_view NoAmountVoucherText = "凭证没有金额，不能保存";
inline constexpr std::string_view SpreadMismatchText = "多栏科目分摊金额与凭证金额不符，请重新分摊";

}  // namespace yj::vouchers
