// Numbering, balance to the cent, system-made test and ownership of vouchers.
#include "vouchers/voucher_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/fs/contained_path.h"
#include "platform/text/number_text.h"

namespace yj::vouchers {

std::int64_t AmountCents(double amount) { return std::llround(text::RoundTo(amount, 2) * 100.0); }

double CentAmount(double amount) { return text::RoundTo(amount, 2); }

std::string CentsText(std::int64_t cents) { return text::NumberToText(static_cast<double>(cents) / 100.0); }

VoucherTotals TotalVoucher(const std::vector<VoucherLine>& lines) {
  VoucherTotals t;
  for (const auto& l : lines) {
    if (l.color == HeadLine) continue;
    t.debitCents += AmountCents(l.debit);
    t.creditCents += AmountCents(l.credit);
  }
  return t;
}

void RollUpHeads(std::vector<VoucherLine>& lines) {
  VoucherLine* head = nullptr;
  std::int64_t debit = 0, credit = 0;
  auto close = [&] {
    if (head) {
      head->debit = static_cast<double>(debit) / 100.0;
      head->credit = static_cast<double>(credit) / 100.0;
    }
  };
  for (auto& l : lines) {
    if (!l.account.empty()) {
      close();
      head = l.color == HeadLine ? &l : nullptr;
      debit = credit = 0;
    } else if (head) {
      debit += AmountCents(l.debit);
      credit += AmountCents(l.credit);
    }
  }
  close();
}

int NextVoucherNumber(const std::vector<int>& monthNumbers) {
  int highest = 0;
  for (int n : monthNumbers) highest = std::max(highest, n);
  return highest + 1;
}

bool VoucherNumberTaken(const std::vector<int>& monthNumbers, int number) {
  return std::find(monthNumbers.begin(), monthNumbers.end(), number) != monthNumbers.end();
}

bool IsSystemMade(const std::vector<VoucherLine>& lines) {
  for (const auto& l : lines) {
    if (!l.account.empty()) return l.autoMade;
  }
  return false;
}

bool MayChangeVoucher(std::string_view storedMaker, std::string_view operatorName) {
  return storedMaker == operatorName;
}

bool SameNumber(double a, double b) { return std::fabs(a - b) <= text::AmountTolerance; }

std::optional<std::string> AccountTablePath(std::string_view folder, std::string_view account,
                                            std::string_view suffix) {
  if (!fs::IsPlainFileName(account)) return std::nullopt;
  return fs::PathInFolder(folder, std::string(account) + std::string(suffix));
}

}  // namespace yj::vouchers
