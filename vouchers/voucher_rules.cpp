// Numbering, balance to the cent, system-made test and ownership of vouchers.
#include "vouchers/voucher_rules.h"

#include <algorithm>

#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::vouchers {

// The rounding and the bound come from text::MoneyCents, so these cents match the ones the
// stored-amount checks use.
std::optional<std::int64_t> AmountCents(double amount) { return text::MoneyCents(amount); }

double CentAmount(double amount) { return text::RoundMoney(amount); }

std::string AmountRangeText() { return text::AmountRangeText(); }

// The amounts are checked before they are added, so both AmountCents results have a value here.
// Once a refusal is set, every later line is ignored. The sums are checked again after adding,
// which catches totals that pass the bound even though each amount is within it.
void VoucherTotals::AddLine(double debit, double credit) {
  if (OutOfRange()) return;
  refusal = text::StoredAmountRefusal(TotalsName, {debit, credit});
  if (OutOfRange()) return;
  // Each sum stays within the bound, each amount too: no overflow.
  debitCents += *AmountCents(debit);
  creditCents += *AmountCents(credit);
  refusal = text::StoredAmountRefusal(TotalsName, {text::CentsAmount(debitCents), text::CentsAmount(creditCents)});
}

std::string CentsText(std::int64_t cents) { return text::NumberToText(static_cast<double>(cents) / 100.0); }

std::string VoucherTotals::DifferenceText() const { return text::MoneyText(text::CentsAmount(DifferenceCents())); }

std::string VoucherTotals::UnbalancedText() const { return "借贷相差" + DifferenceText() + ",已复制到剪贴板"; }

// "真" heads are skipped because RollUpHeads gives them their sub-lines' sum, and counting them
// would count those amounts twice.
VoucherTotals TotalVoucher(const std::vector<VoucherLine>& lines) {
  VoucherTotals t;
  for (const auto& l : lines) {
    if (l.color == HeadLine) continue;
    t.AddLine(l.debit, l.credit);
  }
  return t;
}

// For example, a head followed by sub-lines with debits 10.00 and 5.50 and then a line naming an
// account ends with debit 15.50. Sub-lines that follow a non-head account line are not summed
// anywhere.
void RollUpHeads(std::vector<VoucherLine>& lines) {
  // A head beyond the range keeps the plain sum; its sub-lines are counted
  // in the voucher's totals, which refuse it.
  VoucherLine* head = nullptr;
  VoucherTotals sum;
  double plainDebit = 0, plainCredit = 0;
  auto close = [&] {
    if (!head) return;
    // The cent sum is used when it is in range; otherwise the head gets the plain double sum.
    head->debit = sum.OutOfRange() ? plainDebit : text::CentsAmount(sum.debitCents);
    head->credit = sum.OutOfRange() ? plainCredit : text::CentsAmount(sum.creditCents);
  };
  for (auto& l : lines) {
    if (!l.account.empty()) {
      close();
      head = l.color == HeadLine ? &l : nullptr;
      // The sums start again for each line that names an account.
      sum = {};
      plainDebit = plainCredit = 0;
    } else if (head) {
      sum.AddLine(l.debit, l.credit);
      plainDebit += l.debit;
      plainCredit += l.credit;
    }
  }
  // This closes the last head, whose group ends at the end of the list.
  close();
}

text::FieldKind VoucherNumberField() { return text::FieldKind::WholeNumber("号", 1, MaxVoucherNumber); }
text::FieldKind VoucherAttachmentsField() { return text::FieldKind::WholeNumber("附件", 0, 9999); }

// For numbers {3, 7, 5} the result is 8, for an empty list it is 1, and for {999999} it is
// nullopt. Zeros and negative numbers never raise the highest above 0.
std::optional<int> NextVoucherNumber(const std::vector<int>& monthNumbers) {
  int highest = 0;
  for (int n : monthNumbers) highest = std::max(highest, n);
  if (highest >= MaxVoucherNumber) return std::nullopt;
  return highest + 1;
}

std::string NumbersUsedUpText() { return "本月凭证号已用到 " + text::IntToText(MaxVoucherNumber) + "，不能再增加凭证"; }

bool VoucherNumberTaken(const std::vector<int>& monthNumbers, int number) {
  return std::find(monthNumbers.begin(), monthNumbers.end(), number) != monthNumbers.end();
}

// Only the first line that names an account decides; lines before it without an account are passed
// over.
bool IsSystemMade(const std::vector<VoucherLine>& lines) {
  for (const auto& l : lines) {
    if (!l.account.empty()) return l.autoMade;
  }
  return false;
}

// The names are compared as exact text, with no trimming.
bool MayChangeVoucher(std::string_view storedMaker, std::string_view operatorName) {
  return storedMaker == operatorName;
}


}  // namespace yj::vouchers
