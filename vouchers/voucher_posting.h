// The one way other modules (documents, payroll) add a voucher to a unit's
// pz.edb. They never copy pz.edb and never write its lines themselves.
//
// AddVoucher, in one pass over pz.edb and one append:
// - with a replace key, flags the unflagged lines of (年, 月, 工资结构);
// - numbers the voucher with the highest 号 of (年, 月) plus 1, the flagged
//   lines left out; a month whose highest is MaxVoucherNumber takes none
//   (NumbersUsedUpText), writing nothing;
// - writes the lines in the order given with 行次 1..n, 核算科目 = 总账科目,
//   every amount rounded to the cent, 颜色 "假" and 自动生成 TRUE unless the
//   line says otherwise, the voucher's 年, 月, 日 and 制单 on every line and
//   the signatures empty;
// - refuses a voucher without lines or whose debit and credit totals differ
//   by a cent or more, writing nothing;
// - refuses, writing nothing, a line whose 总账科目 the chart (zzkm.edb,
//   read in this call) does not hold ("科目表中没有总账科目“管理费用”，不能
//   制作凭证"), or whose 明细科目 is neither a detail (slkm.edb) nor a
//   column (dlkm.edb) of it ("科目表中总账科目“管理费用”下没有明细科目
//   “办公费”，不能制作凭证"), or that names no 明细科目 on an account that
//   has some: the caller's accounts came from a copy (a wage set, a list)
//   that may predate a rename, a deletion or a new chart. A partner a
//   document picked (PostingLine::partnerDetail) on a partner account
//   (accounts::ChartPartnerAccounts: 应收账款, 应付账款, 其他应收款 as the
//   chart marks them by code, whatever they are named now) is the one
//   明细科目 the chart need not hold: partners come with their first
//   document. It is stored as its name without outer blanks (full-width
//   ones too, text::NormalizeKeyText), and a partner left blank is refused
//   ("总账科目“应收账款”没有指明往来单位，不能制作凭证"); on any other
//   account the flag exempts nothing;
// - refuses, writing nothing, while pz.edb holds damaged lines ("pz.edb 有 N
//   行已损坏，不能制作凭证（请用数据修复）"): one of them may hold the
//   month's highest 号 or be a line to replace;
// - commits every change at once (one flush); on a failure nothing stays.
// Replaced lines are only flagged: readers skip them, UndoVoucher unflags
// them, and the table is compacted in bulk later (CompactVoucherTable).
//
// UndoVoucher takes an addition back when a later step of the caller fails:
// it flags the added lines and unflags the replaced ones, checking each
// record still is the one the addition touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/books/unit_books.h"

namespace yj::vouchers {

struct PostingLine {
  std::string summary;    // 摘要
  std::string account;    // 总账科目 (also written as 核算科目)
  std::string detail;     // 明细科目
  double debit = 0;       // 借方金额
  double credit = 0;      // 贷方金额
  std::string direction;  // 方向
  std::string color = "假";
  double spareOne = 0, spareTwo = 0;  // 备用金额一, 备用金额二
  std::string reconciliation;         // 对账信息 (cut to ReconciliationWidth at a whole character)
  std::string sourceNumber;           // 来源单据号
  std::string payrollAccount;         // 工资结构
  std::optional<bool> autoMade;       // 自动生成; TRUE when not given
  // 明细科目 is the partner (customer, supplier, borrower) a document picked
  // from its partner table: a current account's detail that comes into the
  // books with its first document, so the chart's detail tables are not
  // asked for it. Only on a partner account (accounts::ChartPartnerAccounts);
  // every other 明细科目 is checked against them.
  bool partnerDetail = false;
};

// The lines of an earlier voucher that this one replaces: every line of
// (year, month) whose 工资结构 is payrollAccount.
struct ReplaceKey {
  int year = 0;
  int month = 0;
  std::string payrollAccount;
};

struct NewVoucher {
  int year = 0, month = 0, day = 0;
  std::string maker;  // 制单: the operator
  std::vector<PostingLine> lines;
  std::optional<ReplaceKey> replace;
};

// What an addition did, for UndoVoucher.
struct AddedVoucher {
  int number = 0;  // the 号 given to the voucher
  int year = 0, month = 0;
  std::vector<std::int64_t> addedRecords;     // record numbers in pz.edb
  std::vector<std::int64_t> replacedRecords;  // flagged by this addition
};

// Error text of a voucher whose totals differ.
inline constexpr std::string_view UnbalancedVoucherText = "借贷不相等";
// What a refusal of an account the chart lacks says is not done.
inline constexpr std::string_view MissingAccountRefused = "不能制作凭证";
// Error text of a voucher without lines.
inline constexpr std::string_view EmptyVoucherText = "没有凭证分录";

// The refusal of the first line whose 总账科目 or 明细科目 the chart of
// `books` lacks (read in this call), ending with `refused`; "" when every
// line stands on the chart. AddVoucher refuses by it; a caller may ask it
// before its own first write, so that nothing at all is written.
std::string VoucherAccountsRefusal(const shell::UnitBooks& books, const std::vector<PostingLine>& lines,
                                   std::string_view refused);

// Adds `voucher` to the pz.edb of `books`; failed with the store's error
// text or the refusal, and then nothing stays written. Should the lines it
// wrote not go back after a failure, the reason ends with a note saying so
// (LinesNotUndoneNote, then why, then "）").
Result<AddedVoucher> AddVoucher(const shell::UnitBooks& books, const NewVoucher& voucher);

// The start of that note. A caller whose change set held pz.edb and put it
// back after the failure says the failure without it: no line stayed.
inline constexpr std::string_view LinesNotUndoneNote = "（已写入的凭证行未能撤回：";
// `failure` as AddVoucher gave it, without that note.
std::string WithoutLinesNotUndoneNote(std::string_view failure);

// True when every added line is flagged and every replaced line unflagged
// again (or there was nothing to undo).
bool UndoVoucher(const shell::UnitBooks& books, const AddedVoucher& added);

// Purges pz.edb when its flagged lines are more than a tenth of the table
// (`always`: whenever it has any). True when nothing needed doing or the
// purge succeeded.
bool CompactVoucherTable(std::string_view voucherTablePath, std::string_view password, bool always = false);

}  // namespace yj::vouchers
