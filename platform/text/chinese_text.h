// Chinese numerals, money in capital words and pinyin initials.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yj::text {

// The capital numeral of one digit 0..9: 零壹贰叁肆伍陆柒捌玖.
std::string CapitalDigit(int digit);
// A whole number in capital numerals with units: 105 -> "壹佰零伍".
std::string CapitalNumber(std::int64_t value);
// Money in capital words as written on Chinese receipts:
// 1234.5 -> "壹仟贰佰叁拾肆元伍角"; 100 -> "壹佰元整"; 0.05 -> "伍分";
// negative amounts begin with "负"; 0 -> "零元整".
std::string CapitalMoney(double amount);

// The pinyin initial letter (upper-case ASCII) of the first character of a
// text: a hanzi gives the first letter of its first reading (GB2312 level 1
// by the pinyin order of GB2312, other GBK hanzi by a table from the Unicode
// Han database; 霁 -> "J", 厦 -> "X"); an ASCII letter gives itself
// upper-cased; a digit gives itself; anything else gives "".
std::string PinyinInitial(std::string_view text);

}  // namespace yj::text
