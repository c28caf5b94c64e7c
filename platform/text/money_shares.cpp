// Apportioned amounts. See money_shares.h.
#include "platform/text/money_shares.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::text {

std::vector<double> MoneyShares(double amount, const std::vector<double>& percentages) {
  std::vector<double> shares;
  shares.reserve(percentages.size());
  const std::optional<std::int64_t> cents = MoneyCents(amount);
  bool negativePercentage = false;
  for (const double p : percentages) negativePercentage = negativePercentage || !(p >= 0);
  if (!cents || negativePercentage) {
    for (const double p : percentages) shares.push_back(RoundMoney(amount * p / 100));
    return shares;
  }
  const std::int64_t magnitude = *cents < 0 ? -*cents : *cents;
  // Each exact share in cents, freed of the noise of the multiplication
  // (33.33 % of 1000 cents is 333.3, not 333.29999…), and its cents rounded down.
  std::vector<std::int64_t> whole;
  std::vector<double> remainder;
  double exactTotal = 0;
  std::int64_t given = 0;
  for (const double p : percentages) {
    const double exact = RoundTo(static_cast<double>(magnitude) * p / 100, 8);
    const double down = std::floor(exact);
    whole.push_back(static_cast<std::int64_t>(down));
    remainder.push_back(exact - down);
    exactTotal += exact;
    given += whole.back();
  }
  std::int64_t left = std::llround(RoundTo(exactTotal, 8)) - given;
  // One cent each to the largest remainders; a stable order keeps the
  // earlier of equal ones first.
  std::vector<std::size_t> order(percentages.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&remainder](std::size_t a, std::size_t b) { return remainder[a] > remainder[b]; });
  for (std::size_t k = 0; k < order.size() && left > 0; ++k, --left) ++whole[order[k]];
  for (const std::int64_t share : whole) shares.push_back(CentsAmount(*cents < 0 ? -share : share));
  return shares;
}

}  // namespace yj::text
