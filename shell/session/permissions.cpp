// Permission vocabulary, lists and the permission grid.
#include "shell/session/permissions.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <set>

#include "platform/fs/fs.h"
#include "platform/text/delimited_text.h"
#include "shell/books/table_access.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"

namespace yj::shell {

namespace {

// PermissionName casts a Permission to an index into this array, so the array's order is the
// enum's order.
constexpr std::array<std::string_view, 13> PermissionNames = {
    "会计凭证", "会计帐薄", "会计报表", "科目设置", "差旅专管", "凭证汇总", "数据备份",
    "数据清理", "数据修复", "数据转移", "人事档案", "工资管理", "管理员权"};

// The category titles of every edition's grid (BuildDefaultPermissionLists).
constexpr std::array<std::string_view, 4> CategoryTitles = {"财务管理", "数据管理", "人事工资", "核心权限"};

// Category titles count as names too, because PermissionGridToLists stores each category row in
// the names list (flag "0"), so stored lists hold them.
bool IsProgramRightName(std::string_view name) {
  return std::find(PermissionNames.begin(), PermissionNames.end(), name) != PermissionNames.end() ||
         std::find(CategoryTitles.begin(), CategoryTitles.end(), name) != CategoryTitles.end();
}

// Why stored lists cannot be read by name; "" when they can.
std::string RightsListRefusal(const std::vector<std::string>& names, const std::vector<std::string>& flags) {
  // Names and flags pair by position: 13 names with 12 flags cannot be matched up and are refused.
  if (names.size() != flags.size())
    return "权限列表有 " + std::to_string(names.size()) + " 个名称、" + std::to_string(flags.size()) +
           " 个标志，不能对应";
  // The views point into `names`, which outlives the set.
  std::set<std::string_view> seen;
  for (const std::string& name : names) {
    if (!IsProgramRightName(name)) return "权限列表中有程序没有的权限“" + name + "”";
    // A duplicate is refused, since CheckPermission reads only the first occurrence of a name and
    // would ignore the second's flag.
    if (!seen.insert(name).second) return "权限列表中“" + name + "”出现了两次";
  }
  return "";
}

}  // namespace

std::string_view PermissionName(Permission permission) { return PermissionNames[static_cast<std::size_t>(permission)]; }

// Kinds 1 to 4 map to the four data-maintenance rights; any other kind fails the assert and
// otherwise answers Administrator.
Permission MaintenancePermission(int kind) {
  switch (kind) {
    case 1:
      return Permission::Backup;
    case 2:
      return Permission::Repair;
    case 3:
      return Permission::Cleanup;
    case 4:
      return Permission::Transfer;
  }
  assert(false && "maintenance kind 1..4");
  return Permission::Administrator;
}

// '*' separates categories and '|' the names within one; titles pair with categories by position.
// Edition 31 has no 财务管理 category. Any other code answers false and leaves both outputs untouched.
bool BuildDefaultPermissionLists(int editionCode, std::string& permissionText, std::vector<std::string>& titles) {
  if (editionCode == 21 || editionCode == 22) {
    permissionText =
        "会计凭证|会计帐薄|会计报表|科目设置|差旅专管|凭证汇总*数据备份|数据清理|数据修复|数据转移*人事档案|工资管理*"
        "管理员权";
    titles = {"财务管理", "数据管理", "人事工资", "核心权限"};
    return true;
  }
  if (editionCode == 31) {
    permissionText = "数据备份|数据清理|数据修复|数据转移*人事档案|工资管理*管理员权";
    titles = {"数据管理", "人事工资", "核心权限"};
    return true;
  }
  return false;
}

// The first row with the name decides; a name whose index has no flag, or that is absent, is not
// granted.
bool CheckPermission(const PermissionLists& lists, std::string_view name) {
  for (std::size_t i = 0; i < lists.names.size(); ++i) {
    if (lists.names[i] == name) return i < lists.flags.size() && lists.flags[i];
  }
  return false;
}

bool CheckPermission(const PermissionLists& lists, Permission permission) {
  return CheckPermission(lists, PermissionName(permission));
}

// On a refusal both lists stay empty, so every CheckPermission on them answers false. Only "1"
// grants: "会计凭证|管理员权" with "1|0" grants 会计凭证 alone.
PermissionLists PermissionListsFromTexts(std::string_view namesText, std::string_view flagsText) {
  PermissionLists lists;
  std::vector<std::string> names = text::SplitText(namesText, "|");
  const std::vector<std::string> flags = text::SplitText(flagsText, "|");
  lists.refusal = RightsListRefusal(names, flags);
  if (!lists.refusal.empty()) return lists;
  lists.names = std::move(names);
  for (const auto& flag : flags) lists.flags.push_back(flag == "1");
  return lists;
}

namespace {

// The record of `groupName` in the one reading of the operator table
// (ReadOperatorGroupTable): its 名称, 权限 and 姓名 texts; none (nullopt)
// when no record is the group's, or when the table holds a damaged record
// (it may be the group's, or a second record of it: counted in
// `damagedRecords`); failed, with the reason, when the table is not there,
// does not open or read (the disk refused it), or makes no one reading: an
// unread table has no answer, neither rights nor their absence.
struct GroupRights {
  std::string names, flags;
  std::vector<std::string> members;
};
Result<std::optional<GroupRights>> FindGroupRights(std::string_view operatorDbPath,
                                                   const PasswordEntry& databasePassword, std::string_view groupName,
                                                   std::int64_t& damagedRecords) {
  using Answer = Result<std::optional<GroupRights>>;
  // Reset first, so a failure before the read reports 0 damaged records.
  damagedRecords = 0;
  const fs::Look look = fs::FileExists(operatorDbPath);
  if (look.Failed()) return Answer::Failed(look.Why());
  if (look.NotThere()) return Answer::Failed("没有操作员表 " + fs::ShownPath(operatorDbPath));
  const OperatorGroups groups = ReadOperatorGroupTable(operatorDbPath, databasePassword, damagedRecords);
  if (!groups) return Answer::Failed(groups.error());
  // A damaged record may be this group's or a second copy of it, so the found record is not
  // trusted and the answer is none.
  if (damagedRecords > 0) return Answer::Ok(std::nullopt);
  for (const OperatorGroupRecord& group : *groups) {
    if (group.groupPath == groupName)
      return Answer::Ok(GroupRights{group.permissionNames, group.permissionFlags, group.members});
  }
  return Answer::Ok(std::nullopt);
}

}  // namespace

PermissionLists LoadGroupPermissions(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                     std::string_view groupName, std::int64_t& damagedRecords) {
  Result<PermissionLists> read = ReadGroupPermissions(operatorDbPath, databasePassword, groupName, damagedRecords);
  // A failed read folds into empty lists, i.e. no rights at all.
  return read ? std::move(*read) : PermissionLists{};
}

PermissionLists LoadGroupPermissions(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                     std::string_view groupName) {
  std::int64_t damaged = 0;
  return LoadGroupPermissions(operatorDbPath, databasePassword, groupName, damaged);
}

Result<PermissionLists> ReadGroupPermissions(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                             std::string_view groupName) {
  std::int64_t damaged = 0;
  return ReadGroupPermissions(operatorDbPath, databasePassword, groupName, damaged);
}

Result<PermissionLists> ReadGroupPermissions(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                             std::string_view groupName, std::int64_t& damaged) {
  const auto rights = FindGroupRights(operatorDbPath, databasePassword, groupName, damaged);
  if (!rights) return Result<PermissionLists>::Failed(rights.error());
  // A group with no record (or a damaged table) answers empty lists as success; only an unread
  // table is a failure.
  return Result<PermissionLists>::Ok(*rights ? PermissionListsFromTexts((*rights)->names, (*rights)->flags)
                                             : PermissionLists{});
}

PermissionLists LoadOperatorPermissions(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                        std::string_view groupName, std::string_view operatorName) {
  std::int64_t damaged = 0;
  const auto rights = FindGroupRights(operatorDbPath, databasePassword, groupName, damaged);
  // An unread table and a missing group both give no rights.
  if (!rights || !*rights) return {};
  const std::vector<std::string>& members = (*rights)->members;
  // The rights reach the operator only as a member of the group; a name not in its 姓名 list gets
  // empty lists.
  if (std::find(members.begin(), members.end(), operatorName) == members.end()) return {};
  return PermissionListsFromTexts((*rights)->names, (*rights)->flags);
}

// Each title row is followed by its category's names. Edition 31 gives 10 rows: 数据管理, its four
// rights, 人事工资, 人事档案, 工资管理, 核心权限, 管理员权. An unknown edition gives none.
std::vector<PermissionRow> BuildPermissionGrid(int editionCode) {
  std::string text;
  std::vector<std::string> titles;
  std::vector<PermissionRow> rows;
  if (!BuildDefaultPermissionLists(editionCode, text, titles)) return rows;
  const auto categories = text::SplitText(text, "*");
  for (std::size_t i = 0; i < titles.size(); ++i) {
    rows.push_back({titles[i], true, false});
    // Guards against a text with fewer '*' parts than titles.
    if (i < categories.size()) {
      for (const auto& name : text::SplitText(categories[i], "|")) rows.push_back({name, false, false});
    }
  }
  return rows;
}

void ApplyStoredRights(std::vector<PermissionRow>& rows, const PermissionLists& lists) {
  // Category rows are never granted, even if the lists flag their title.
  for (auto& row : rows) row.granted = !row.category && CheckPermission(lists, row.name);
}

void SetAllPermissionFlags(std::vector<PermissionRow>& rows, bool granted) {
  for (auto& row : rows) {
    if (!row.category) row.granted = granted;
  }
}

StoredPermissionTexts PermissionGridToLists(const std::vector<PermissionRow>& rows) {
  std::vector<std::string> names;
  std::vector<std::string> flags;
  for (const auto& row : rows) {
    names.push_back(row.name);
    // Category rows are stored too, always with "0", so the texts keep the grid's order and
    // length.
    flags.push_back(!row.category && row.granted ? "1" : "0");
  }
  return {text::JoinTextArray(names, "|"), text::JoinTextArray(flags, "|")};
}

// An edition's full grid with every right granted, as texts ready to store.
StoredPermissionTexts DefaultPermissionTexts(int editionCode) {
  auto rows = BuildPermissionGrid(editionCode);
  SetAllPermissionFlags(rows, true);
  return PermissionGridToLists(rows);
}

}  // namespace yj::shell
