// The recent-value lists. See recent_lists.h.
#include "travel/recent_lists.h"

#include <algorithm>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/text/delimited_text.h"

namespace yj::travel {

namespace {

std::vector<std::string> ReadList(std::string_view iniPath, std::string_view key) {
  // A missing key reads as "", and any empty parts the split yields, as from "a||b", are removed.
  std::vector<std::string> list = text::SplitText(ini::ReadIniString(iniPath, RecentSection, key, ""), "|");
  std::erase_if(list, [](const std::string& s) { return s.empty(); });
  return list;
}

}  // namespace

std::string RecentListsIniPath() { return fs::InProgramFolder("vedi.ini"); }

RecentLists ReadRecentLists(std::string_view iniPath) {
  RecentLists lists;
  lists.departments = ReadList(iniPath, "部门");
  lists.names = ReadList(iniPath, "姓名");
  lists.positions = ReadList(iniPath, "职务");
  lists.startPlaces = ReadList(iniPath, "起点");
  lists.endPlaces = ReadList(iniPath, "终点");
  return lists;
}

bool AddRecentValue(std::vector<std::string>& list, const std::string& value, std::string_view iniPath,
                    std::string_view key) {
  // Duplicates are judged against the list in memory, not against the ini text.
  if (value.empty() || std::find(list.begin(), list.end(), value) != list.end()) return false;
  list.push_back(value);
  // The key is read again and the value is appended to what the file holds now; for example, "北京"
  // plus "上海" is written as "北京|上海", and an empty key is written as the value alone.
  const std::string former = ini::ReadIniString(iniPath, RecentSection, key, "");
  ini::WriteIniString(iniPath, RecentSection, key, former.empty() ? value : former + "|" + value);
  return true;
}

}  // namespace yj::travel
