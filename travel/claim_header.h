// The header of a claim and its stored text 表头: 16 values joined by ",",
// in the order the history query reads them (not the printed order):
//   1-3 year, month, day of preparation   4 name      5 position
//   6 year of departure   7 department   8-9 month, day of departure
//   10-12 year, month, day of return   13 receipts   14 purpose
//   15 advance   16 days
// Years, months and days are plain integers. A "," inside a value would
// shift every later value, so values are stored with the full-width "，"
// instead (SafeHeaderValue); the window shows the stored text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yj::travel {

struct ClaimDate {
  int year = 2000;
  int month = 1;
  int day = 1;
  friend bool operator==(const ClaimDate&, const ClaimDate&) = default;
};

struct ClaimHeader {
  ClaimDate prepared;   // 填制日期
  ClaimDate departure;  // 出差日期
  ClaimDate returned;   // 回来日期
  std::string name;        // 姓名
  std::string position;    // 职务
  std::string department;  // 部门
  std::string receipts;    // 单据张数
  std::string purpose;     // 出差事由
  std::string advance;     // 预支
  std::string days;        // 出差天数
  friend bool operator==(const ClaimHeader&, const ClaimHeader&) = default;
};

// A header read back from 表头: a date whose parts are missing, not numbers
// or no calendar date is nullopt (the window shows today in that box).
struct StoredHeader {
  std::optional<ClaimDate> prepared, departure, returned;
  std::string name, position, department, receipts, purpose, advance, days;
};

// The value with every "," turned into "，".
std::string SafeHeaderValue(std::string_view value);
// The header with all its texts made safe.
ClaimHeader SafeHeader(ClaimHeader header);

// The 表头 text of a header (its texts made safe first).
std::string HeaderToText(const ClaimHeader& header);
// Reads 表头: the first 16 parts, missing ones empty.
StoredHeader HeaderFromText(std::string_view text);

// The header a stored one shows as: a date that did not read is `today`.
ClaimHeader ShownHeader(const StoredHeader& stored, const ClaimDate& today);

// Days from departure to return (negative when the return lies before).
int TripDays(const ClaimDate& departure, const ClaimDate& returned);
// The date serial of a claim date (for the table's 日期).
double DateSerialOf(const ClaimDate& date);

}  // namespace yj::travel
