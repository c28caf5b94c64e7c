// Dates and date-times as the system keeps them: a serial number of days since
// 1899-12-30 (the fraction is the time of day), the form the table store keeps
// in date-time fields. Texts: "2024-01-05" and "2024-01-05 13:04:05".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace yj::text {

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};

// Out-of-range months and days roll over as in a calendar (month 13 = January
// of the next year).
double DateSerial(const DateParts& parts);
// A serial outside the years 1 to 9999 (NaN, infinite, huge: what a damaged
// date field may hold) is no date: DateFromSerial gives all parts 0, the
// texts below are empty and date arithmetic returns it as it is.
DateParts DateFromSerial(double serial);
bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);

// The platform's default date texts: date only ("2024-01-05"), and date with
// time ("2024-01-05 13:04:05"). DateTimeText leaves the time out when it is
// midnight, as the default conversion does.
std::string DateText(double serial);
std::string DateTimeText(double serial);
// Formats with a pattern of yyyy, yy, MM, M, dd, d, HH, hh, mm, ss
// (e.g. "yyyy年MM月dd日"); other characters are copied.
std::string FormatDate(double serial, std::string_view pattern);

// Reads "2024-1-5", "2024/01/05", "2024.1.5", "2024年1月5日", each with an
// optional time "13:04" or "13:04:05" after a blank. nullopt when not a date.
std::optional<double> ParseDate(std::string_view text);

double AddDays(double serial, int days);
// Adding months keeps the day, cut to the last day of the target month.
double AddMonths(double serial, int months);
double AddYears(double serial, int years);

// Now and today from the clock; tests install a fixed clock.
double Now();
double Today();
void SetClockForTesting(std::function<double()> clock);  // empty = real clock

}  // namespace yj::text
