// Dates as serial days since 1899-12-30, their texts and the clock.
//
// A serial is the day number plus the time of day as a fraction. As with the
// platform's date type, a day before 1899-12-30 keeps its time as a positive
// fraction subtracted from the (negative) day number: -1.25 is 1899-12-29
// 06:00. Conversions to parts round to the nearest second, so 13:04:05 stored
// as a fraction always reads back as 13:04:05.
//
// Only serials of the years 1 to 9999 are dates (IsValidSerial). Anything
// else, which a damaged or foreign table can hold in a date field, reads as
// no date (zero parts, empty texts) before any integer arithmetic, so a huge
// value never overflows a conversion.
#include <cmath>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/text/date_time.h"
#include "platform/text/gbk.h"

namespace yj::text {
namespace {

constexpr std::int64_t SecondsPerDay = 86400;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(era * 400 + yoe + (month <= 2));
}

// 1899-12-30 in days since 1970-01-01.
const std::int64_t SerialEpoch = DaysFromCivil(1899, 12, 30);

// 0001-01-01 00:00:00 and the first serial that rounds past 9999-12-31
// 23:59:59; a serial between -693594 and -693593 is a time of 0001-01-01.
constexpr double FirstSerialOut = -693594.0;
constexpr double LastSerialOut = 2958466.0 - 0.5 / SecondsPerDay;

bool IsValidSerial(double serial) {
  return std::isfinite(serial) && serial > FirstSerialOut && serial < LastSerialOut;
}

// A point in time as whole seconds since 1899-12-30 00:00 on a straight line;
// the serial is valid (IsValidSerial).
std::int64_t SecondsFromSerial(double serial) {
  if (serial >= 0) return std::llround(serial * SecondsPerDay);
  const double day = std::trunc(serial);
  return static_cast<std::int64_t>(day) * SecondsPerDay + std::llround((day - serial) * SecondsPerDay);
}

double SerialFromSeconds(std::int64_t seconds) {
  const std::int64_t day = FloorDiv(seconds, SecondsPerDay);
  const double fraction = static_cast<double>(seconds - day * SecondsPerDay) / SecondsPerDay;
  return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

std::string Pad(int value, int width) {
  std::string s = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return value < 0 ? "-" + s : s;
}

std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}
std::function<double()>& TestClock() {
  static std::function<double()> clock;
  return clock;
}

double RealNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return DateSerial({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec});
}

// --- parsing helpers over a GBK text ---
struct Cursor {
  std::string_view s;
  std::size_t i = 0;
  bool AtEnd() const { return i >= s.size(); }
  bool Eat(std::string_view token) {
    if (s.substr(i, token.size()) == token) {
      i += token.size();
      return true;
    }
    return false;
  }
  // Reads 1..maxDigits decimal digits.
  bool Number(int maxDigits, int& value) {
    int n = 0;
    value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < maxDigits) value = value * 10 + (s[i++] - '0'), ++n;
    return n > 0 && !(i < s.size() && s[i] >= '0' && s[i] <= '9');
  }
  void SkipBlanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
};

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return Days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

double DateSerial(const DateParts& parts) {
  // Months roll into years, days and times roll through the calendar.
  std::int64_t monthIndex = static_cast<std::int64_t>(parts.year) * 12 + (parts.month - 1);
  const std::int64_t year = FloorDiv(monthIndex, 12);
  const int month = static_cast<int>(monthIndex - year * 12) + 1;
  const std::int64_t days = DaysFromCivil(year, month, 1) + (parts.day - 1) - SerialEpoch;
  const std::int64_t seconds = days * SecondsPerDay + static_cast<std::int64_t>(parts.hour) * 3600 +
                               static_cast<std::int64_t>(parts.minute) * 60 + parts.second;
  return SerialFromSeconds(seconds);
}

DateParts DateFromSerial(double serial) {
  if (!IsValidSerial(serial)) return DateParts{0, 0, 0, 0, 0, 0};
  const std::int64_t seconds = SecondsFromSerial(serial);
  const std::int64_t day = FloorDiv(seconds, SecondsPerDay);
  std::int64_t rest = seconds - day * SecondsPerDay;
  DateParts p;
  CivilFromDays(day + SerialEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(rest / 3600);
  p.minute = static_cast<int>(rest / 60 % 60);
  p.second = static_cast<int>(rest % 60);
  return p;
}

std::string DateText(double serial) { return FormatDate(serial, "yyyy-MM-dd"); }

std::string DateTimeText(double serial) {
  if (!IsValidSerial(serial)) return {};
  const DateParts p = DateFromSerial(serial);
  if (p.hour == 0 && p.minute == 0 && p.second == 0) return DateText(serial);
  return FormatDate(serial, "yyyy-MM-dd HH:mm:ss");
}

std::string FormatDate(double serial, std::string_view pattern) {
  if (!IsValidSerial(serial)) return {};
  const DateParts p = DateFromSerial(serial);
  std::string out;
  std::size_t i = 0;
  auto run = [&](char c) {
    std::size_t n = 0;
    while (i + n < pattern.size() && pattern[i + n] == c) ++n;
    return n;
  };
  while (i < pattern.size()) {
    const auto b = static_cast<unsigned char>(pattern[i]);
    if (IsLeadByte(b) && i + 1 < pattern.size()) {
      out.append(pattern.substr(i, 2));  // a double-byte character: its trail byte is no letter
      i += 2;
      continue;
    }
    const char c = pattern[i];
    const std::size_t n = (c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's') ? run(c) : 0;
    if (c == 'y' && n >= 4) {
      out += Pad(p.year, 4), i += 4;
    } else if (c == 'y' && n >= 2) {
      out += Pad(((p.year % 100) + 100) % 100, 2), i += 2;
    } else if (c == 'M' || c == 'd' || c == 'H' || c == 'h') {
      const int v = c == 'M' ? p.month : c == 'd' ? p.day : p.hour;
      out += n >= 2 ? Pad(v, 2) : std::to_string(v);
      i += n >= 2 ? 2 : 1;
    } else if ((c == 'm' || c == 's') && n >= 2) {
      out += Pad(c == 'm' ? p.minute : p.second, 2), i += 2;
    } else {
      out += c, ++i;
    }
  }
  return out;
}

std::optional<double> ParseDate(std::string_view text) {
  Cursor c{text};
  c.SkipBlanks();
  DateParts p;
  const std::size_t yearStart = c.i;
  if (!c.Number(4, p.year) || c.i - yearStart != 4) return std::nullopt;  // a four-digit year
  const bool chinese = c.Eat("年");
  char sep = 0;
  if (!chinese) {
    if (c.AtEnd() || (text[c.i] != '-' && text[c.i] != '/' && text[c.i] != '.')) return std::nullopt;
    sep = text[c.i++];
  }
  if (!c.Number(2, p.month)) return std::nullopt;
  if (chinese ? !c.Eat("月") : !c.Eat(std::string_view(&sep, 1))) return std::nullopt;
  if (!c.Number(2, p.day)) return std::nullopt;
  if (chinese) c.Eat("日");
  if (!IsValidDate(p.year, p.month, p.day)) return std::nullopt;
  const std::size_t beforeTime = c.i;
  c.SkipBlanks();
  if (!c.AtEnd()) {
    if (c.i == beforeTime) return std::nullopt;  // the time follows a blank
    if (!c.Number(2, p.hour) || !c.Eat(":") || !c.Number(2, p.minute)) return std::nullopt;
    if (c.Eat(":") && !c.Number(2, p.second)) return std::nullopt;
    if (p.hour > 23 || p.minute > 59 || p.second > 59) return std::nullopt;
    c.SkipBlanks();
    if (!c.AtEnd()) return std::nullopt;
  }
  return DateSerial(p);
}

double AddDays(double serial, int days) {
  if (!IsValidSerial(serial)) return serial;
  return SerialFromSeconds(SecondsFromSerial(serial) + static_cast<std::int64_t>(days) * SecondsPerDay);
}

double AddMonths(double serial, int months) {
  if (!IsValidSerial(serial)) return serial;
  DateParts p = DateFromSerial(serial);
  const std::int64_t monthIndex = static_cast<std::int64_t>(p.year) * 12 + (p.month - 1) + months;
  p.year = static_cast<int>(FloorDiv(monthIndex, 12));
  p.month = static_cast<int>(monthIndex - static_cast<std::int64_t>(p.year) * 12) + 1;
  const int last = DaysInMonth(p.year, p.month);
  if (p.day > last) p.day = last;
  return DateSerial(p);
}

double AddYears(double serial, int years) { return AddMonths(serial, years * 12); }

double Now() {
  std::function<double()> clock;
  {
    std::lock_guard lock(ClockMutex());
    clock = TestClock();
  }
  return clock ? clock() : RealNow();
}

double Today() {
  DateParts p = DateFromSerial(Now());
  p.hour = p.minute = p.second = 0;
  return DateSerial(p);
}

void SetClockForTesting(std::function<double()> clock) {
  std::lock_guard lock(ClockMutex());
  TestClock() = std::move(clock);
}

}  // namespace yj::text
