// The rules every writer and reader of pz.edb keeps (docs/vouchers.md):
//
// - A voucher is the unflagged lines with equal 年, 月, 号; 行次 runs 1..n in
//   line order. 日, 附件 and the four signatures are equal on every line.
// - Numbering: 号 is a whole number 1..MaxVoucherNumber (the number box's
//   field). The next number of (年, 月) is the highest 号 of its lines plus
//   1 (1 when none; merge lines carry 0); a month whose highest is
//   MaxVoucherNumber has no next number. A typed number is accepted only
//   when no line of that 年 and 月 carries it.
// - Balance to the cent: amounts are stored rounded to the cent; a voucher
//   balances when its debit and credit totals, "真" head lines left out, are
//   equal as whole cents. The sums are integers, so they never drift.
// - Range: an amount or total beyond the stored-amount bound
//   (text::StoredAmountRefusal, the one check of it) has no exact cents; it
//   never balances and is refused before anything is written.
// - A voucher is made by the system when its first line naming a 总账科目
//   has 自动生成 TRUE; only the operator stored in 制单 may modify or delete
//   a voucher.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/field_kind.h"
#include "vouchers/voucher_line.h"

namespace yj::vouchers {

// An amount as whole cents, after the one rounding to the cent; nullopt
// beyond text::MaxAmount (or not finite).
std::optional<std::int64_t> AmountCents(double amount);
// An amount rounded to the cent, as it is stored.
double CentAmount(double amount);
// Cents as the plain amount text: 1 -> "0.01", -250 -> "-2.5".
std::string CentsText(std::int64_t cents);

// "金额超出范围（绝对值最大 999,999,999,999.99）"
std::string AmountRangeText();

// The name the refusal of an amount or a total beyond the bound gives.
inline constexpr std::string_view TotalsName = "借贷合计";

struct VoucherTotals {
  std::int64_t debitCents = 0;
  std::int64_t creditCents = 0;
  // The refusal (text::StoredAmountRefusal, named TotalsName) of the first
  // amount added, or of a sum, beyond the stored-amount bound: from then on
  // the sums mean nothing. Empty while every one is within it.
  std::string refusal;
  // Adds one line's amounts.
  void AddLine(double debit, double credit);
  bool OutOfRange() const { return !refusal.empty(); }
  bool Balanced() const { return !OutOfRange() && debitCents == creditCents; }
  std::int64_t DifferenceCents() const { return debitCents - creditCents; }
  // The difference to the cent ("100.50", "-0.01"), as the window puts it
  // on the clipboard.
  std::string DifferenceText() const;
  // The one box an unbalanced voucher shows: "借贷相差100.50,已复制到剪贴板".
  std::string UnbalancedText() const;
};
// The totals of a voucher's lines, "真" head lines left out.
VoucherTotals TotalVoucher(const std::vector<VoucherLine>& lines);

// Gives every "真" head the sums of the sub-lines (lines without 总账科目)
// that follow it, up to the next line naming an account.
void RollUpHeads(std::vector<VoucherLine>& lines);

// The largest voucher number, as the number box takes it.
inline constexpr int MaxVoucherNumber = 999999;
// The field of the number box: a whole number 1..MaxVoucherNumber. The
// writers read 号 by it, so nothing stores a number the box refuses.
text::FieldKind VoucherNumberField();
// The field of the attachments box 附件: a whole number 0..9999. The writers
// read 附件 by it: a count with decimals is refused, never stored cut.
text::FieldKind VoucherAttachmentsField();
// The next number from the numbers the month's lines carry; nullopt when
// the highest is MaxVoucherNumber already (NumbersUsedUpText says so).
std::optional<int> NextVoucherNumber(const std::vector<int>& monthNumbers);
// "本月凭证号已用到 999999，不能再增加凭证".
std::string NumbersUsedUpText();
bool VoucherNumberTaken(const std::vector<int>& monthNumbers, int number);

// Made by the system: the first line naming a 总账科目 has 自动生成 TRUE.
// A voucher without such a line is not.
bool IsSystemMade(const std::vector<VoucherLine>& lines);

// Only the preparer stored on the voucher may modify or delete it.
bool MayChangeVoucher(std::string_view storedMaker, std::string_view operatorName);


}  // namespace yj::vouchers
