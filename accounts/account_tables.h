// The tables of the chart of accounts and the balances of an accounting unit
// (in the unit folder hsk\<单位代码>): zzkm.edb (general accounts, with its
// memo file zzkm.edt), slkm.edb (three-column detail accounts), dlkm.edb
// (columns of multi-column accounts), <总账科目>fzpzmb.edb and
// <总账科目>fzpz.edb (apportioned lines of one multi-column account),
// bb.edb and mxbb.edb (general and detail balances) and dwxx.edb (partner
// details). This is the one place their fields are written down; the
// pristine tree is made from here.
//
// Field order is binding (writers add records with values in field order).
// Direction texts are "真" (debit side) and "假" (credit side).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "shell/books/book_tables.h"

namespace yj::accounts {

using shell::ColumnAccountTableName;
using shell::DetailAccountTableName;
using shell::DetailBalanceTableName;
using shell::GeneralAccountTableName;
using shell::GeneralBalanceTableName;
using shell::PartnerTableName;

inline constexpr std::string_view DebitSide = "真";
inline constexpr std::string_view CreditSide = "假";

// Account kinds, the 属性 of a general account: stored as the int 1, 2, 3.
// A stored value outside those reads as a kind that matches none of them.
enum class AccountKind { Plain = 1, ThreeColumn, MultiColumn };

// The stored 属性 value of a kind, and the kind a stored value names.
constexpr int AccountKindValue(AccountKind kind) { return static_cast<int>(kind); }
constexpr AccountKind AccountKindOf(std::int64_t stored) { return static_cast<AccountKind>(stored); }
// The 属性 as the chart grid shows it ("1", "2", "3").
inline std::string AccountKindText(AccountKind kind) { return std::to_string(AccountKindValue(kind)); }

// Width in bytes of 总账科目 wherever it is stored.
inline constexpr std::uint32_t AccountNameWidth = 18;
// Width in bytes of 明细科目 wherever it is stored.
inline constexpr std::uint32_t DetailNameWidth = 40;

// GeneralAccount: 总账科目 text(18), 方向 text(2), 快捷方式 text(20), 备用
// byte set, 编号 text(20), 属性 int.
std::vector<store::FieldSpec> GeneralAccountFields();
// DetailAccount: 科目编码 text(20), 快捷方式 text(20), 总账科目 text(18),
// 明细科目 text(40), 期初金额 double, 方向 text(4). The accounting windows
// leave fields 1, 2 and 5 empty.
std::vector<store::FieldSpec> DetailAccountFields();
// MultiColumnAccount: 科目编码 text(20), 快捷方式 text(20), 总账科目
// text(18), 明细科目 text(40), 方向 text(4).
std::vector<store::FieldSpec> ColumnAccountFields();
// GeneralBalance: 年, 月 (double), 总账科目 text(18), 借方金额, 贷方金额,
// 余额 (double), 方向 text(4), 日 (double).
std::vector<store::FieldSpec> GeneralBalanceFields();
// DetailBalance: 年, 月, 总账科目, 明细科目 text(40), 借方金额, 贷方金额,
// 余额, 方向, 日.
std::vector<store::FieldSpec> DetailBalanceFields();
// PartnerDetails: twelve text fields 总账科目, 单位编码, 单位名称, 单位地址,
// 单位电话, 联系人, 联系人电话, 联系人手机号码, 开户银行1, 开户账号1,
// 开户银行2, 开户账号2.
std::vector<store::FieldSpec> PartnerFields();

// ApportionedLine of a multi-column account: 年, 月, 日, 号 (int), 摘要
// text(20), 借方金额, 贷方金额, 余额 (double), 行次 (int), 方向 text(4),
// then one double field per column, named by the column, in column order.
std::vector<store::FieldSpec> ApportionedLineFields(const std::vector<std::string>& columns);
// The fixed fields before the columns, and the most columns a structure
// holds (the multi-column ledger's limit).
inline constexpr int ApportionedFixedFieldCount = 10;
inline constexpr int MaxStructureColumns = 12;
// Their file names come from accounts::AccountTablePath (account_table_path.h).

// The one side rule of the books. A stored 方向 is read without the blanks
// around it (" 真" and "真  " are "真"). "真" is the debit side; every other
// side, "假", a blank and an unknown text alike, is the credit side, as the
// ledgers read it (their credit template and running balance serve any side
// but "真").
bool IsDebitSide(std::string_view side);
// The balance on that side: debit − credit on the debit side, credit − debit
// on the credit side (so a blank or unknown side gives credit − debit, never
// a silent 0). No rounding: the caller rounds what it shows or stores.
double BalanceOnSide(std::string_view side, double debit, double credit);
// The same in whole cents, for figures summed from postings.
std::int64_t BalanceOnSide(std::string_view side, std::int64_t debitCents, std::int64_t creditCents);
// A voucher line's amount signed by its account's side, as a column of a
// multi-column account takes it and as cost allocation spreads it: when
// only the debit is set, the debit on the debit side and −debit on any
// other; when the debit is 0, −credit on the debit side and the credit on
// any other; none when both are set (0 meaning within the amount
// tolerance).
std::optional<double> SignedColumnAmount(std::string_view side, double debit, double credit);
// The same for a posting's whole cents (0 meaning no cent).
std::optional<std::int64_t> SignedColumnCents(std::string_view side, std::int64_t debitCents,
                                              std::int64_t creditCents);

}  // namespace yj::accounts
