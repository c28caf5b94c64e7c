// The recent-value lists offered by the claim window: section 差旅费 of the
// program folder's vedi.ini (one set for all units), keys 部门, 姓名, 职务,
// 起点 and 终点, each the list's entries joined by "|" in the order they
// were first saved; no limit, no reordering. An empty value is never added.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yj::travel {

inline constexpr std::string_view RecentSection = "差旅费";

struct RecentLists {
  std::vector<std::string> departments;  // 部门
  std::vector<std::string> names;        // 姓名
  std::vector<std::string> positions;    // 职务
  std::vector<std::string> startPlaces;  // 起点
  std::vector<std::string> endPlaces;    // 终点
};

// The program folder's vedi.ini.
std::string RecentListsIniPath();

// The five lists; a missing key gives an empty list, empty entries are left
// out.
RecentLists ReadRecentLists(std::string_view iniPath);

// Adds a value to a list and to its key: nothing when the value is empty or
// already in the list. True when it was added (the caller then offers it in
// its combo box or grid column).
bool AddRecentValue(std::vector<std::string>& list, const std::string& value, std::string_view iniPath,
                    std::string_view key);

}  // namespace yj::travel
