// MoneyShares: an amount apportioned by percentages by the largest remainder.
#include <gtest/gtest.h>

#include <vector>

#include "platform/text/money_shares.h"
#include "platform/text/number_rules.h"

namespace yj::text {
namespace {

// An amount apportioned by percentages: each share its exact value rounded
// down to the cent, the cents left over one each to the largest remainders
// (the earlier of equal ones), so every share is within a cent of its exact
// value, a share of whole cents keeps them, and the shares add up to the
// exact total rounded.
TEST(MoneyShares, GiveTheLeftOverCentsToTheLargestRemainders) {
  struct Case {
    double amount;
    std::vector<double> percentages;
    std::vector<double> shares;
  };
  const Case cases[] = {
      {10.05, {40, 20, 20, 10, 10}, {4.02, 2.01, 2.01, 1.01, 1.00}},
      {-10.05, {40, 20, 20, 10, 10}, {-4.02, -2.01, -2.01, -1.01, -1.00}},
      {10, {33.33, 33.33, 33.34}, {3.33, 3.33, 3.34}},
      {100, {33.333333, 33.333333, 33.333334}, {33.33, 33.33, 33.34}},
      {0.07, {12.5, 12.5, 25, 25, 25}, {0.01, 0.01, 0.02, 0.02, 0.01}},
      {0.01, {50, 50}, {0.01, 0}},
      {1, {30, 30}, {0.30, 0.30}},  // percentages short of 100: their total, 0.60
      {0, {60, 40}, {0, 0}},
      {999999999999.99, {50, 50}, {500000000000.00, 499999999999.99}},
      {10, {-10, 110}, {-1, 11}},  // a negative percentage: each share rounded alone
      {5, {}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<double> shares = MoneyShares(c.amount, c.percentages);
    ASSERT_EQ(shares.size(), c.shares.size()) << c.amount;
    for (std::size_t k = 0; k < shares.size(); ++k) {
      EXPECT_TRUE(MoneyEqual(shares[k], c.shares[k])) << c.amount << " share " << k << ": " << shares[k];
      EXPECT_EQ(shares[k], RoundMoney(shares[k])) << c.amount;  // whole cents, as CentsAmount gives them
    }
  }
}

}  // namespace
}  // namespace yj::text
