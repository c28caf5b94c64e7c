// The side rule of the books: which stored 方向 texts are the debit side, and
// the balance each gives, as every ledger, trial balance and balance row
// computes it.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "platform/text/number_rules.h"

namespace yj::accounts {
namespace {

TEST(AccountSides, BlankPaddedAndUnknownSidesReadOneWay) {
  struct Case {
    std::string side;
    bool debitSide;
    double balance;          // of debit 0.1 + 0.2, credit 0.05
    std::string normalized;  // what a balance row keeps as its side
  };
  const std::vector<Case> cases = {
      {"真", true, 0.25, "真"},   {"真  ", true, 0.25, "真"},  {" 真", true, 0.25, "真"},
      {"假", false, -0.25, "假"}, {"假  ", false, -0.25, "假"}, {"", false, -0.25, ""},
      {"  ", false, -0.25, ""},  {"x", false, -0.25, ""},     {"真假", false, -0.25, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("side \"" + c.side + "\"");
    EXPECT_EQ(IsDebitSide(c.side), c.debitSide);
    EXPECT_TRUE(text::MoneyEqual(BalanceOnSide(c.side, 0.1 + 0.2, 0.05), c.balance))
        << BalanceOnSide(c.side, 0.1 + 0.2, 0.05);
    EXPECT_EQ(NormalizedSide(c.side), c.normalized);
  }
}

// The amount a column of a multi-column account takes from a voucher line,
// and the amount cost allocation spreads: signed by the side, none when both
// amounts are set; an amount within the tolerance counts as 0.
TEST(AccountSides, ColumnAmountIsSignedByTheSide) {
  struct Case {
    std::string side;
    double debit, credit;
    std::optional<double> want;
  };
  const std::vector<Case> cases = {
      {"真", 0.1 + 0.2, 0, 0.3},   {"假", 0.1 + 0.2, 0, -0.3},  {"", 0.1 + 0.2, 0, -0.3},
      {"真", 0, 0.5, -0.5},        {" 真", 0, 0.5, -0.5},       {"假", 0, 0.5, 0.5},
      {"真", 0, 0, 0},             {"真", 5, 1e-9, 5},          {"真", 1e-9, 5, -5},
      {"真", 5, 1, std::nullopt},  {"假", 5, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("side \"" + c.side + "\" " + std::to_string(c.debit) + "/" + std::to_string(c.credit));
    const std::optional<double> got = SignedColumnAmount(c.side, c.debit, c.credit);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_TRUE(text::MoneyEqual(*got, *c.want)) << *got;
    }
  }
}

}  // namespace
}  // namespace yj::accounts
