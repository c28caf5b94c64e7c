// The number rules' reading of a key box: a year, month or day box whose text
// looks a record up, keys it, titles it, prints it or stores it.
//
// Every load and save reads such a box once, here, through the rule of its
// kind (number_rules.h: digits only, within the kind's range, outer blanks
// aside) and uses only what it gives: `value`, and `form`, the key's one
// text (IntToText(value)), under which records are found, stored, titled and
// printed. " 2026" and "02026" read as 2026, form "2026"; "2026.", "2026.0",
// full-width digits, "+2026", "1e3" and an empty box are refused, and
// `error` names the box after its caption ("年度：必须是 1900 到 9999 之间的整数"),
// so the caller stops the load or the save with it before anything is read
// or written (docs/text-model.md, "Key boxes").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/status.h"

namespace yj::text {

struct [[nodiscard]] KeyReading : Status {
  std::int64_t value = 0;
  std::string form;  // IntToText(value); empty when refused
};

// Digits only, 1900..9999 (ReadYear).
KeyReading ReadYearKey(std::string_view text, std::string_view caption);
// Digits only, 1..12 (ReadMonth).
KeyReading ReadMonthKey(std::string_view text, std::string_view caption);
// Digits only, 1..the days of that month of that year (ReadDay).
KeyReading ReadDayKey(std::string_view text, std::string_view caption, int year, int month);
// A whole number min..max (ReadWholeNumber): a voucher or summary number box.
KeyReading ReadNumberKey(std::string_view text, std::string_view caption, std::int64_t min, std::int64_t max);

// Whether a key text is already the one form of a number in min..max
// ("2026"; not " 2026", "02026", "+2026" or "2026."): what a table writer
// asks of a key before it stores it.
bool IsKeyForm(std::string_view text, std::int64_t min, std::int64_t max);

}  // namespace yj::text
