// Value texts of the advanced grid (see grid_display.h).
#include "platform/grid/grid_display.h"

#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"

namespace yj::grid {

namespace {

// True when `raw` is exactly what FormatFixed gives for its value with
// `decimals` places: "-?(0|[1-9]d*)" plus "." and `decimals` digits, at most
// 15 digits in all (so the value holds every digit), and no minus before a
// zero. Such a text shows unchanged.
bool IsShownFixed(std::string_view raw, int decimals) {
  if (decimals < 0) decimals = 0;
  std::size_t i = 0;
  const bool negative = !raw.empty() && raw[0] == '-';
  if (negative) ++i;
  const std::size_t intStart = i;
  while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9') ++i;
  const std::size_t intDigits = i - intStart;
  if (intDigits == 0 || (intDigits > 1 && raw[intStart] == '0')) return false;
  if (decimals > 0) {
    if (i == raw.size() || raw[i] != '.') return false;
    ++i;
    const std::size_t fracStart = i;
    while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9') ++i;
    if (i - fracStart != static_cast<std::size_t>(decimals)) return false;
  }
  if (i != raw.size() || intDigits + static_cast<std::size_t>(decimals) > 15) return false;
  return !negative || raw.find_first_of("123456789") != std::string_view::npos;
}

}  // namespace

bool IsValidColumnType(int type) { return type >= 1 && type <= 8; }

bool IsValidCurrencyPrefix(int code) {
  return code == 1 || code == 2 || code == 3 || code == 4 || code == 8;
}

CellRange Normalised(int row1, int col1, int row2, int col2) {
  CellRange r;
  r.top = std::min(row1, row2);
  r.bottom = std::max(row1, row2);
  r.left = std::min(col1, col2);
  r.right = std::max(col1, col2);
  return r;
}

std::string_view DatePattern(int format) {
  switch (format) {
    case 2: return "yyyy/MM/dd";
    case 3: return "yyyy.MM.dd";
    case 4: return "MM/dd/yyyy";
    case 5: return "M/d/yyyy";
    case 6: return "MM-dd-yyyy";
    case 7: return "MM/dd/yy";
    case 8: return "yyyy年M月d日";
    default: return "yyyy-MM-dd";
  }
}

std::string ShownValueText(const ColumnSpec& column, std::string_view raw) {
  std::string shown;
  AppendShownValueText(column, raw, shown);
  return shown;
}

void AppendShownValueText(const ColumnSpec& column, std::string_view raw, std::string& out) {
  switch (column.type) {
    case ColumnType::Number:
    case ColumnType::Currency:
      // A text already written with the column's decimals shows as it is
      // (the common case: amounts are stored that way).
      if (!IsShownFixed(raw, column.decimals) && text::IsNumberText(raw)) {
        out += text::FormatFixed(text::TextToNumber(raw), column.decimals);
        return;
      }
      out += raw;
      return;
    case ColumnType::Date:
      if (auto serial = text::ParseDate(text::Trim(raw))) {
        out += text::FormatDate(*serial, DatePattern(column.dateFormat));
        return;
      }
      out += raw;
      return;
    default:
      out += raw;
      return;
  }
}

bool IsCheckedText(std::string_view raw) {
  std::string t = text::Trim(raw);
  if (t.empty()) return false;
  if (text::IsNumberText(t)) return text::TextToNumber(t) != 0.0;
  return text::EqualsIgnoreAsciiCase(t, "true") || t == "真" || t == "是";
}

std::string CurrencyPrefixGbk(const ColumnSpec& column) {
  switch (column.currencyPrefix) {
    case 1: return "$";
    case 2: return "EUR";
    case 3: return "￡";
    case 4: return column.customPrefix;
    default: return "￥";
  }
}

}  // namespace yj::grid
