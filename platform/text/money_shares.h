// An amount apportioned by percentages, to the cent, through the money rule
// of number_rules.h (MoneyCents, CentsAmount, RoundMoney).
#pragma once

#include <vector>

namespace yj::text {

// `amount` apportioned by `percentages` (each a share of 100), to the cent,
// by the largest remainder: each share is its exact value (amount ×
// percentage / 100, on the amount's cents) rounded down to the cent, and
// the cents that leaves short of the exact total rounded (amount × Σ
// percentages / 100, to the cent) go one each to the shares whose rounding
// down lost most, the earlier of equal ones first. So no share is a cent or
// more off its exact value, a share that is a whole number of cents is
// never touched, and the shares add up to that total exactly. A negative
// amount gives the shares of its magnitude, negated. An amount beyond the
// range, or a negative percentage, gives each share RoundMoney'd alone.
// 10.05 by 40/20/20/10/10 gives 4.02/2.01/2.01/1.01/1.00.
std::vector<double> MoneyShares(double amount, const std::vector<double>& percentages);

}  // namespace yj::text
