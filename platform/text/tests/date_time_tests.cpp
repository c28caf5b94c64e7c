// Date serials, date texts, parsing, date arithmetic and the test clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/text/date_time.h"
#include "platform/text/typed_date.h"

namespace yj::text {
namespace {

// Builds a serial from calendar parts, with the time defaulting to midnight so most cases name
// only the date.
double Serial(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateSerial({y, mo, d, h, mi, s}); }

// Serial 0 is 1899-12-30 and the fraction is the time of day. 1900-03-01 is 61 (2 for 1 January,
// then 31 days of January and 28 of February), so 1900 has no 29 February. Before day 0 the
// fraction carries the day's sign: 06:00 on day -1 is -1.25, not -0.75.
TEST(DateSerial, MatchesTheOleDateNumbers) {
  struct Case {
    DateParts parts;
    double serial;
  };
  const Case cases[] = {
      {{1899, 12, 30}, 0},           {{1899, 12, 31}, 1},          {{1900, 1, 1}, 2},
      {{1900, 3, 1}, 61},            {{2000, 1, 1}, 36526},        {{2024, 1, 5}, 45296},
      {{2024, 1, 5, 12, 0, 0}, 45296.5}, {{1899, 12, 29, 6, 0, 0}, -1.25}, {{1800, 1, 1}, -36522},
      {{2024, 13, 1}, 45658},        {{2024, 3, 0}, 45351},         {{2024, 1, 5, 24, 0, 0}, 45297},
  };
  for (const Case& c : cases) {
    const DateParts& p = c.parts;
    EXPECT_DOUBLE_EQ(DateSerial(p), c.serial) << p.year << "-" << p.month << "-" << p.day;
  }
  // Parts beyond their range roll over: month 13 is the next January, day 0 is the last day of the
  // month before, and month 0 is December of the year before.
  EXPECT_EQ(DateText(Serial(2024, 13, 1)), "2025-01-01");
  EXPECT_EQ(DateText(Serial(2024, 3, 0)), "2024-02-29");
  EXPECT_EQ(DateText(Serial(2023, 1, 32)), "2023-02-01");
  EXPECT_EQ(DateText(Serial(2024, 0, 15)), "2023-12-15");
}

// Each sample, from year 1 to 9999 and including a negative serial and a leap day, must come back
// to the same parts down to the second.
TEST(DateSerial, RoundTripsEverySecondItKeeps) {
  for (const DateParts p : {DateParts{2024, 1, 5, 13, 4, 5}, DateParts{1899, 12, 29, 23, 59, 59},
                            DateParts{1, 1, 1, 0, 0, 1}, DateParts{9999, 12, 31, 23, 59, 59},
                            DateParts{2000, 2, 29, 0, 0, 0}, DateParts{1600, 3, 1, 12, 30, 0}}) {
    const DateParts back = DateFromSerial(DateSerial(p));
    EXPECT_EQ(FormatDate(DateSerial(back), "yyyy-MM-dd HH:mm:ss"), FormatDate(DateSerial(p), "yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(back.year, p.year);
    EXPECT_EQ(back.month, p.month);
    EXPECT_EQ(back.day, p.day);
    EXPECT_EQ(back.hour, p.hour);
    EXPECT_EQ(back.minute, p.minute);
    EXPECT_EQ(back.second, p.second);
  }
  // A fraction just short of a second reads as that second.
  EXPECT_EQ(DateTimeText(Serial(2024, 1, 5, 13, 4, 5) - 1e-9), "2024-01-05 13:04:05");
  // One nanosecond before midnight rounds up to the next day, and a time of exactly midnight is
  // left out of the text.
  EXPECT_EQ(DateTimeText(Serial(2024, 1, 6) - 1e-9), "2024-01-06");
}

// A date field of a damaged table can hold any double: beyond the years 1 to
// 9999 it is no date, read without overflowing any conversion.
TEST(DateSerial, ValuesBeyondTheCalendarAreNoDate) {
  const double first = Serial(1, 1, 1), last = Serial(9999, 12, 31, 23, 59, 59);
  // -693593.5 is 0001-01-01 12:00 (below), so -693594 lies before year 1, and last plus one second
  // lies just past 9999.
  for (const double serial : {1e300, -1e300, 1e19, -1e19, 9.3e13, 2958466.0, -693594.0, last + 1.0 / 86400,
                              std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(DateText(serial), "") << serial;
    EXPECT_EQ(DateTimeText(serial), "") << serial;
    EXPECT_EQ(FormatDate(serial, "yyyy年M月d日"), "") << serial;
    const DateParts p = DateFromSerial(serial);
    EXPECT_FALSE(IsValidDate(p.year, p.month, p.day)) << serial;
    // AddDays hands a serial that is no date back unchanged; NaN never equals itself, so both
    // sides use 0 for it.
    EXPECT_EQ(std::isnan(serial) ? 0.0 : AddDays(serial, 1), std::isnan(serial) ? 0.0 : serial);
  }
  EXPECT_TRUE(std::isnan(AddMonths(std::numeric_limits<double>::quiet_NaN(), 1)));
  EXPECT_EQ(DateTimeText(first), "0001-01-01");
  EXPECT_EQ(DateTimeText(last), "9999-12-31 23:59:59");
  EXPECT_EQ(DateTimeText(-693593.5), "0001-01-01 12:00:00");
}

// yyyy and yy give four and two year digits, and MM and dd pad to two digits while M and d do not.
TEST(DateTexts, DefaultFormsAndPatterns) {
  const double t = Serial(2024, 1, 5, 13, 4, 5);
  EXPECT_EQ(DateText(t), "2024-01-05");
  EXPECT_EQ(DateTimeText(t), "2024-01-05 13:04:05");
  EXPECT_EQ(DateTimeText(Serial(2024, 1, 5)), "2024-01-05");
  EXPECT_EQ(FormatDate(t, "yyyy年MM月dd日"), "2024年01月05日");
  EXPECT_EQ(FormatDate(t, "yy/M/d H:mm"), "24/1/5 13:04");
  EXPECT_EQ(FormatDate(t, "yyyyMMddhhmmss"), "20240105130405");
  // Trail bytes that look like pattern letters stay as they are: 發 = B0 6C,
  // 镕 = E9 46; and a lone 'y' or 'm' is copied.
  EXPECT_EQ(FormatDate(t, "發镕d y m"), "發镕5 y m");
}

// A date uses one kind of separator throughout ('-', '/', '.' or 年月 with an optional 日), a
// four-digit year and at most two digits for the month and the day. A time follows after a blank,
// as hours and minutes with optional seconds.
TEST(ParseDate, ReadsTheUsualForms) {
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"2024-1-5", Serial(2024, 1, 5)},
      {"2024-01-05", Serial(2024, 1, 5)},
      {"2024/01/05", Serial(2024, 1, 5)},
      {"2024.1.5", Serial(2024, 1, 5)},
      {"2024年1月5日", Serial(2024, 1, 5)},
      {"2024年01月05", Serial(2024, 1, 5)},
      {" 2024-1-5 ", Serial(2024, 1, 5)},
      {"2024-01-05 13:04", Serial(2024, 1, 5, 13, 4)},
      {"2024-01-05 13:04:05", Serial(2024, 1, 5, 13, 4, 5)},
      {"2024年1月5日 8:30", Serial(2024, 1, 5, 8, 30)},
      {"2024-02-29", Serial(2024, 2, 29)},
  };
  for (const Case& c : cases) {
    const auto got = ParseDate(c.text);
    ASSERT_TRUE(got.has_value()) << yj::testing::ShowGbk(c.text);
    EXPECT_DOUBLE_EQ(*got, c.want) << yj::testing::ShowGbk(c.text);
  }
  for (const char* bad : {"", "abc", "2024", "2024-1", "2023-02-29", "2024-13-01", "2024-1-32", "24-1-5",
                          "2024-1/5", "2024-01-05x", "2024-01-0513:04", "2024-01-05 25:00", "2024-01-05 13:60",
                          "2024-01-05 13", "20240-1-5", "2024-001-5"}) {
    EXPECT_FALSE(ParseDate(bad).has_value()) << yj::testing::ShowGbk(bad);
  }
}

// A date box takes the three typed forms and refuses everything else.
TEST(ParseTypedDate, ReadsTheTypedFormsAndNothingElse) {
  for (const char* typed : {"19850301", "1985-03-01", "1985/3/1", " 1985.3.1 ", "1985年3月1日"}) {
    const auto got = ParseTypedDate(typed);
    ASSERT_TRUE(got.has_value()) << yj::testing::ShowGbk(typed);
    EXPECT_DOUBLE_EQ(*got, Serial(1985, 3, 1)) << yj::testing::ShowGbk(typed);
  }
  // Six- and nine-digit runs, a two-digit year, 18991231, 00000101 and full-width digits are all
  // refused.
  for (const char* bad : {"", "1", "1985", "198503", "19850230", "1985-3", "850301", "198503011", "1985-03-01x",
                          "18991231", "00000101", "１９８５０３０１"}) {
    EXPECT_FALSE(ParseTypedDate(bad).has_value()) << yj::testing::ShowGbk(bad);
  }
}

TEST(DateArithmetic, MonthsCutToTheLastDay) {
  EXPECT_EQ(DateText(AddMonths(Serial(2024, 1, 31), 1)), "2024-02-29");
  EXPECT_EQ(DateText(AddMonths(Serial(2023, 1, 31), 1)), "2023-02-28");
  EXPECT_EQ(DateText(AddMonths(Serial(2024, 3, 31), -1)), "2024-02-29");
  EXPECT_EQ(DateText(AddMonths(Serial(2024, 11, 15), 5)), "2025-04-15");
  EXPECT_EQ(DateText(AddMonths(Serial(2024, 1, 15), -13)), "2022-12-15");
  EXPECT_EQ(DateText(AddYears(Serial(2024, 2, 29), 1)), "2025-02-28");
  EXPECT_EQ(DateText(AddYears(Serial(2024, 2, 29), -4)), "2020-02-29");
  EXPECT_EQ(DateTimeText(AddDays(Serial(2024, 2, 28, 13, 4, 5), 2)), "2024-03-01 13:04:05");
  EXPECT_EQ(DateTimeText(AddMonths(Serial(2024, 1, 5, 8, 0, 0), 1)), "2024-02-05 08:00:00");
  EXPECT_EQ(DateTimeText(AddDays(Serial(1899, 12, 31, 6, 0, 0), -2)), "1899-12-29 06:00:00");
  // 1900 is divisible by 100 but not by 400, so its February has 28 days; 2000 is divisible by 400
  // and has 29.
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_FALSE(IsValidDate(2024, 4, 31));
}

// The installed function stands in for the system clock in Now and Today. Installing an empty one
// brings the system clock back, as the last check shows.
TEST(Clock, TestsInstallAFixedClock) {
  SetClockForTesting([] { return Serial(2024, 1, 5, 13, 4, 5); });
  EXPECT_EQ(DateTimeText(Now()), "2024-01-05 13:04:05");
  EXPECT_EQ(DateTimeText(Today()), "2024-01-05");
  SetClockForTesting({});
  EXPECT_GT(Now(), Serial(2024, 1, 1));
}

}  // namespace
}  // namespace yj::text
