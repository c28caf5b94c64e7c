// Chinese capital numerals and money in capital words.
//
// Numbers are read in groups of four digits (个, 万, 亿, then 万亿 and 亿亿 by
// the same rule); a run of zeros inside a number reads as one 零, trailing
// zeros are silent, and tens are written with their digit (壹拾, as on
// receipts). Money is rounded to the cent with the rounding helper first.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text/chinese_text.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::text {
namespace {

constexpr std::string_view Digits = "零壹贰叁肆伍陆柒捌玖";
constexpr std::string_view Units = "仟佰拾";  // for the thousands, hundreds and tens digit

std::string Digit(unsigned d) { return std::string(Digits.substr(d * 2, 2)); }

// 1..9999.
std::string Below10000(unsigned n) {
  std::string out;
  bool pendingZero = false;
  for (unsigned place = 0, divisor = 1000; place < 4; ++place, divisor /= 10) {
    const unsigned d = n / divisor % 10;
    if (d == 0) {
      pendingZero = !out.empty();
      continue;
    }
    if (pendingZero) out += Digit(0);
    pendingZero = false;
    out += Digit(d);
    if (place < 3) out += Units.substr(place * 2, 2);
  }
  return out;
}

// 1 and more, recursive over 亿 and 万.
std::string Positive(std::uint64_t n) {
  constexpr std::uint64_t Yi = 100000000, Wan = 10000;
  if (n >= Yi) {
    const std::uint64_t low = n % Yi;
    std::string out = Positive(n / Yi) + "亿";
    if (low != 0) out += (low < Yi / 10 ? Digit(0) : "") + Positive(low);
    return out;
  }
  if (n >= Wan) {
    const std::uint64_t low = n % Wan;
    std::string out = Below10000(static_cast<unsigned>(n / Wan)) + "万";
    if (low != 0) out += (low < Wan / 10 ? Digit(0) : "") + Below10000(static_cast<unsigned>(low));
    return out;
  }
  return Below10000(static_cast<unsigned>(n));
}

}  // namespace

std::string CapitalDigit(int digit) {
  if (digit < 0 || digit > 9) return {};
  return Digit(static_cast<unsigned>(digit));
}

std::string CapitalNumber(std::int64_t value) {
  if (value == 0) return Digit(0);
  const std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  return (value < 0 ? "负" : "") + Positive(magnitude);
}

std::string CapitalMoney(double amount) {
  // Beyond the amount range there are no exact cents to write.
  const std::optional<std::int64_t> signedCents = MoneyCents(amount);
  if (!signedCents) return {};
  const bool negative = *signedCents < 0;
  const auto cents = static_cast<std::uint64_t>(negative ? -*signedCents : *signedCents);
  if (cents == 0) return "零元整";
  const std::uint64_t yuan = cents / 100;
  const unsigned jiao = static_cast<unsigned>(cents / 10 % 10), fen = static_cast<unsigned>(cents % 10);
  std::string out = negative ? "负" : "";
  if (yuan != 0) out += Positive(yuan) + "元";
  if (jiao == 0 && fen == 0) return out + "整";
  if (jiao != 0) {
    out += Digit(jiao) + "角";
  } else if (yuan != 0) {
    out += Digit(0);  // 壹元零伍分
  }
  if (fen != 0) out += Digit(fen) + "分";
  return out;
}

}  // namespace yj::text
