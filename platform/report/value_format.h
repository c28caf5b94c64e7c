// Display formats of numbers, dates and field values.
//
// Number formats have up to three sections separated by ';': positive,
// negative, zero. An empty negative section prints negatives by the positive
// section with a leading '-'; a zero section of only '#' prints zero as
// nothing ("#,##0.00;;#"). In a section: '0' a digit that always prints, '#'
// a digit that prints when significant, ',' thousands separators, '.' the
// decimal point, '%' a percentage, '$' the currency sign ￥, "..." or \x
// literal text, anything else itself. The value is rounded to the section's
// decimals (half away from zero) before the section is chosen, so 0.004
// under "0.00;;#" prints nothing. "$$" prints money in Chinese capitals
// (壹佰元整). Date formats use yyyy, MM, dd, HH, mm, ss (text/date_time.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report_model.h"

namespace yj::report {

std::string FormatNumber(double value, std::string_view pattern);

// The number a value text stands for: the leading number of the text; an
// empty text is 0.
double NumberOfText(std::string_view text);
// The date serial a value text stands for: a date text ("2024-01-05",
// "2024年1月5日") or a serial number; nullopt for an empty or other text.
std::optional<double> DateOfText(std::string_view text);

// A value text as shown by a field or parameter of `type` under `format`
// (empty: the type's plain form). An empty value shows as nothing.
std::string FormatValue(std::string_view text, FieldType type, std::string_view format);

// The digits of money-line slots: `slotCount` characters, right-aligned, one per
// slot ("" for an empty slot), from cents; a '-' and the sign ￥ take the slot
// before the first digit when there is room (￥ gives way first, a '-'
// never). Empty when the value, with its minus, does not fit.
std::vector<std::string> MoneyDigits(double value, int slotCount, bool currencySign);
// The names of money-line slots from the left ("亿","千",...,"元","角","分").
std::vector<std::string> MoneySlotNames(int slotCount);

}  // namespace yj::report
