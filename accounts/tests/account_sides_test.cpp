// The side rule of the books: which stored 方向 texts are the debit side, and
// the balance each gives, as every ledger, trial balance and balance row
// computes it.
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

}  // namespace
}  // namespace yj::accounts
