// How the grid shows values: numbers with a column's decimals, dates in the
// column's date format, check values, and which texts count as checked.
// Pure text routines (GBK in, GBK out), shared by the model, the painter
// and the printer.
#pragma once

#include <string>
#include <string_view>

#include "platform/grid/grid_types.h"

namespace yj::grid {

// The pattern of date format 1..8 (yyyy, MM, M, dd, d as in
// yj::text::FormatDate); format 1 for anything else.
//   1 yyyy-MM-dd   2 yyyy/MM/dd   3 yyyy.MM.dd   4 MM/dd/yyyy
//   5 M/d/yyyy     6 MM-dd-yyyy   7 MM/dd/yy     8 yyyy年M月d日 (long date)
std::string_view DatePattern(int format);

// The text a value cell of the column shows (without a currency prefix):
// a number text of a number or currency column with the column's decimals,
// a date text of a date column in its format; other texts as they are.
std::string ShownValueText(const ColumnSpec& column, std::string_view raw);
// The same text appended to `out`.
void AppendShownValueText(const ColumnSpec& column, std::string_view raw, std::string& out);

// True for the texts a check cell counts as checked: a non-zero number,
// "true", "真", "是" (ASCII letters without regard to case).
bool IsCheckedText(std::string_view raw);

// The prefix of a currency column as GBK text ("$", "￡", "￥", the custom
// text; the euro sign has no GBK form and is given as "EUR").
std::string CurrencyPrefixGbk(const ColumnSpec& column);

}  // namespace yj::grid
