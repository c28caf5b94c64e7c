// Numbering, balance to the cent, the system-made test and account table paths.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/text/number_rules.h"
#include "vouchers/voucher_rules.h"

namespace yj::vouchers {
namespace {

VoucherLine L(std::string account, double debit, double credit, std::string color = "假", bool autoMade = false) {
  VoucherLine l;
  l.account = std::move(account);
  l.debit = debit;
  l.credit = credit;
  l.color = std::move(color);
  l.autoMade = autoMade;
  return l;
}

TEST(VoucherRules, NumbersFollowTheMonthsHighest) {
  struct Case {
    std::vector<int> numbers;
    int next;
  } cases[] = {{{}, 1}, {{1, 2, 5}, 6}, {{0, 0}, 1}, {{10, 2, 1}, 11}, {{3, MaxVoucherNumber - 1}, MaxVoucherNumber}};
  for (const auto& c : cases) EXPECT_EQ(NextVoucherNumber(c.numbers), std::optional<int>(c.next));
  // Past the number box's range there is no next number, whatever gaps lie below.
  EXPECT_EQ(NextVoucherNumber({1, MaxVoucherNumber}), std::nullopt);
  EXPECT_EQ(MaxVoucherNumber, VoucherNumberField().max);
  EXPECT_TRUE(VoucherNumberTaken({1, 2, 5}, 5));
  EXPECT_FALSE(VoucherNumberTaken({1, 2, 5}, 3));
}

TEST(VoucherRules, BalancesAsWholeCentsWithHeadsLeftOut) {
  // 0.1 + 0.2 against 0.3 balances; a head's amounts never count.
  VoucherTotals t = TotalVoucher({L("a", 0.1, 0), L("b", 0.2, 0), L("c", 0, 0.3), L("d", 99, 0, "真")});
  EXPECT_TRUE(t.Balanced());
  EXPECT_EQ(t.debitCents, 30);

  // A cent apart is unbalanced and says "0.01"; far below a cent is no difference.
  t = TotalVoucher({L("a", 100.01, 0), L("b", 0, 100)});
  EXPECT_FALSE(t.Balanced());
  EXPECT_EQ(CentsText(t.DifferenceCents()), "0.01");
  EXPECT_TRUE(TotalVoucher({L("a", 0.00000005, 0)}).Balanced());

  // Large magnitudes do not drift: many lines of 0.01 against one line.
  std::vector<VoucherLine> many(100000, L("a", 0.01, 0));
  many.push_back(L("b", 0, 1000));
  EXPECT_TRUE(TotalVoucher(many).Balanced());
  EXPECT_TRUE(TotalVoucher({L("a", 123456789012.34, 0), L("b", 0, 123456789012.33), L("c", 0, 0.01)}).Balanced());
}

TEST(VoucherRules, AmountsBeyondTheExactRangeNeverBalance) {
  // Beyond 999,999,999,999.99 a double has no exact cents: such a voucher is
  // out of range, even when its two sides look alike.
  struct Case {
    double debit, credit;
    bool outOfRange;
  } cases[] = {
      {1e20, 2e20, true},
      {1e20, 1e20, true},
      {900000000000000, 900000000000001, true},
      {-1e300, 0, true},
      {text::MaxAmount, text::MaxAmount, false},
      {-text::MaxAmount, -text::MaxAmount, false},
  };
  for (const auto& c : cases) {
    const VoucherTotals t = TotalVoucher({L("a", c.debit, 0), L("b", 0, c.credit)});
    EXPECT_EQ(t.OutOfRange(), c.outOfRange) << c.debit << " / " << c.credit;
    EXPECT_EQ(t.refusal, c.outOfRange ? "借贷合计：" + AmountRangeText() : "") << c.debit << " / " << c.credit;
    EXPECT_EQ(t.Balanced(), !c.outOfRange) << c.debit << " / " << c.credit;
  }
  // Two lines in range whose sum is not.
  EXPECT_TRUE(TotalVoucher({L("a", text::MaxAmount, 0), L("b", 0.01, 0), L("c", 0, 1)}).OutOfRange());
  EXPECT_FALSE(AmountCents(1e20).has_value());
  EXPECT_FALSE(AmountCents(std::nan("")).has_value());
  EXPECT_EQ(AmountCents(-0.29), -29);
}

TEST(VoucherRules, HeadsCarryTheirSubLinesSum) {
  std::vector<VoucherLine> lines{L("应收账款", 0, 0, "真"), L("", 100, 0), L("", 50, 0), L("银行存款", 0, 150)};
  RollUpHeads(lines);
  EXPECT_DOUBLE_EQ(lines[0].debit, 150);
  EXPECT_TRUE(TotalVoucher(lines).Balanced());
}

TEST(VoucherRules, SystemMadeIsReadFromTheFirstLineNamingAnAccount) {
  // A typed voucher whose head was deleted starts with a flagged sub-line: not locked.
  EXPECT_FALSE(IsSystemMade({L("", 1, 0, "假", true), L("现金", 0, 1)}));
  EXPECT_TRUE(IsSystemMade({L("现金", 1, 0, "假", true), L("银行存款", 0, 1)}));
  EXPECT_FALSE(IsSystemMade({}));
  EXPECT_TRUE(MayChangeVoucher("张三", "张三"));
  EXPECT_FALSE(MayChangeVoucher("张三", "李四"));
}

}  // namespace
}  // namespace yj::vouchers
