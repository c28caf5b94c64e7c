// Reading the operator-group table and checking list texts.
#include "shell/session/operator_groups.h"

#include <map>

#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/text/delimited_text.h"
#include "platform/text/field_kind.h"
#include "platform/text/gbk.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/login.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"

namespace yj::shell {

std::string OperatorDbPath() { return ProgramTablePath(OperatorTable); }

std::vector<UnitRef> ParseMemberUnits(std::string_view entry) {
  std::vector<UnitRef> units;
  for (const auto& unit : text::SplitText(entry, "&")) {
    if (text::Trim(unit).empty()) continue;
    UnitRef ref;
    ref.name = text::GetDelimitedField(unit, 1, "!");
    ref.code = text::GetDelimitedField(unit, 2, "!");
    units.push_back(std::move(ref));
  }
  return units;
}

std::string JoinMemberUnits(const std::vector<UnitRef>& units) {
  std::vector<std::string> parts;
  for (const auto& unit : units) parts.push_back(unit.name + "!" + unit.code);
  return text::JoinTextArray(parts, "&");
}

// A table file that is missing reads as holding no group, while one that exists but does not open
// fails with the open error; callers such as the login list therefore see an empty list for a
// fresh folder rather than a failure.
OperatorGroups ReadOperatorGroupTable(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                      std::int64_t& damagedRecords, bool& disagreeing) {
  damagedRecords = 0;
  disagreeing = false;
  BookTable opened = OpenBookTable(operatorDbPath, databasePassword);
  if (!opened) return opened.missing() ? OperatorGroups::Ok({}) : OperatorGroups::Failed(opened.error());
  store::Table& table = opened.table();
  std::vector<OperatorGroupRecord> groups;
  const store::LiveScanned scanned = table.ScanLiveCounted([&](const store::RecordView& r) {
    OperatorGroupRecord group;
    group.recordNumber = r.RecordNumber();
    group.groupPath = r.Text("分组");
    group.members = text::SplitText(r.Text("姓名"), "|");
    group.passwordHashes = text::SplitText(r.Text("密码"), "|");
    group.unitEntries = text::SplitText(r.Text("单位"), "|");
    // Resizing to the member count pads short 密码 and 单位 lists with "" and drops entries beyond the
    // last member, so entry i of each list always exists for member i.
    group.passwordHashes.resize(group.members.size());
    group.unitEntries.resize(group.members.size());
    // A writer appends one blank to a list that would end with an empty entry.
    for (auto& entry : group.passwordHashes) entry = text::Trim(entry).empty() ? std::string() : entry;
    for (auto& entry : group.unitEntries) entry = text::Trim(entry).empty() ? std::string() : entry;
    group.permissionNames = r.Text("名称");
    group.permissionFlags = r.Text("权限");
    group.reserved = r.Bytes("备用");
    groups.push_back(std::move(group));
    return true;
  });
  // A scan that fails as a whole discards every group read so far; only damaged single records are
  // passed over and counted.
  if (!scanned) return OperatorGroups::Failed(UnreadTableText(table));
  damagedRecords = scanned.damagedRecords;
  // Agreement is judged only after every record is read, because a duplicate can come from any
  // later record; `disagreeing` lets callers tell this failure from an unreadable table.
  if (std::string why = OperatorTableDisagreement(groups, fs::FileName(operatorDbPath)); !why.empty()) {
    disagreeing = true;
    return OperatorGroups::Failed(std::move(why));
  }
  return OperatorGroups::Ok(std::move(groups));
}

OperatorGroups ReadOperatorGroupTable(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                      std::int64_t& damagedRecords) {
  bool disagreeing = false;
  return ReadOperatorGroupTable(operatorDbPath, databasePassword, damagedRecords, disagreeing);
}

// Duplicate 分组 texts are checked across all records before any member, so a table with both faults
// always names the group fault. Texts are compared exactly, with no trimming.
std::string OperatorTableDisagreement(const std::vector<OperatorGroupRecord>& groups, std::string_view tableName) {
  const std::string table(tableName);
  const auto row = [](std::int64_t record) { return "第 " + std::to_string(record) + " 行"; };
  std::map<std::string, std::int64_t> groupRecords;  // 分组 -> its record
  for (const OperatorGroupRecord& group : groups) {
    const auto [first, added] = groupRecords.emplace(group.groupPath, group.recordNumber);
    if (!added)
      return table + " " + row(group.recordNumber) + "又是分组“" + GroupDisplayText(group.groupPath) + "”的记录（" +
             row(first->second) + "已是），一个分组只能有一个记录，不能确定它的权限和操作员";
  }
  // Each member maps to the first group listing it. A second listing in the same group says "第 1
  // 行分组“管理员”中两次"; in another group it names both rows, e.g. record 1 "管理员" and record 3 "财务" give
  // "第 1 行分组“管理员”、第 3 行分组“财务”".
  std::map<std::string, const OperatorGroupRecord*> memberGroups;  // name -> the group first listing it
  for (const OperatorGroupRecord& group : groups) {
    for (const std::string& member : group.members) {
      // Only wholly blank names are skipped; "甲" and " 甲" are different keys here.
      if (text::RemoveSpaces(member).empty()) continue;
      const auto [first, added] = memberGroups.emplace(member, &group);
      if (added) continue;
      const OperatorGroupRecord& other = *first->second;
      const std::string where = &other == &group
                                    ? row(group.recordNumber) + "分组“" + GroupDisplayText(group.groupPath) + "”中两次"
                                    : row(other.recordNumber) + "分组“" + GroupDisplayText(other.groupPath) + "”、" +
                                          row(group.recordNumber) + "分组“" + GroupDisplayText(group.groupPath) + "”";
      return table + " 中操作员“" + member + "”出现了两次（" + where +
             "），一个操作员只能在一个分组中出现一次，不能确定他的密码和权限";
    }
  }
  return "";
}

// Every failure, whether unopenable or disagreeing, gives an empty list, so such a caller lets
// nobody in and finds no administrator.
std::vector<OperatorGroupRecord> ReadOperatorGroups(std::string_view operatorDbPath,
                                                    const PasswordEntry& databasePassword) {
  std::int64_t damaged = 0;
  OperatorGroups read = ReadOperatorGroupTable(operatorDbPath, databasePassword, damaged);
  return read ? std::move(read).value() : std::vector<OperatorGroupRecord>{};
}

// Each bounds test comes before its index, so a record with fewer hashes or units than members
// answers false instead of reading past a list.
bool MemberCanLogIn(const OperatorGroupRecord& group, std::size_t index) {
  return index < group.members.size() && !text::RemoveSpaces(group.members[index]).empty() &&
         index < group.passwordHashes.size() && cipher::IsPasswordHash(group.passwordHashes[index]) &&
         index < group.unitEntries.size() && !ParseMemberUnits(group.unitEntries[index]).empty();
}

namespace {

// Whether one of the units of member `index`'s list has books.
bool HasUnitWithBooks(const OperatorGroupRecord& group, std::size_t index, const UnitHasBooks& unitHasBooks) {
  for (const UnitRef& unit : ParseMemberUnits(group.unitEntries[index])) {
    if (unitHasBooks(MemberUnitCodeText(unit))) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> PermissionsAdministrators(const std::vector<OperatorGroupRecord>& groups,
                                                   const UnitHasBooks& unitHasBooks) {
  std::vector<std::string> found;
  for (const OperatorGroupRecord& group : groups) {
    // A group whose 分组 gives an empty display text (e.g. "财务|") is not shown in the login's list,
    // so its members cannot reach the window and are not counted.
    if (GroupDisplayText(group.groupPath).empty()) continue;
    if (!CheckPermission(PermissionListsFromTexts(group.permissionNames, group.permissionFlags),
                         Permission::Administrator))
      continue;
    for (std::size_t i = 0; i < group.members.size(); ++i) {
      // With no `unitHasBooks` given, the empty std::function tests false and every member who can
      // log in counts.
      if (MemberCanLogIn(group, i) && (!unitHasBooks || HasUnitWithBooks(group, i, unitHasBooks)))
        found.push_back(group.members[i]);
    }
  }
  return found;
}

Outcome KeepsAnAdministrator(const std::vector<OperatorGroupRecord>& before,
                             const std::vector<OperatorGroupRecord>& after, std::string_view change) {
  // Both sides are judged without the books test. The change is refused only when there is an
  // administrator now and none after; with now = ["甲","乙"] the message lists "“甲”、“乙”" and says
  // "是最后".
  const std::vector<std::string> now = PermissionsAdministrators(before);
  if (now.empty() || !PermissionsAdministrators(after).empty()) return Outcome::Success();
  std::string names;
  for (const std::string& name : now) names += (names.empty() ? "“" : "、“") + name + "”";
  const std::string verb(change);
  return Outcome::Failure("不能" + verb + "：" + verb +
                              "之后将没有操作员拥有管理员权（可登录核算单位），再也无法进入单位权限。操作员" + names +
                              (now.size() == 1 ? "是最后一个" : "是最后") + "拥有此权限的操作员，" +
                              "请先让另一个操作员拥有管理员权",
                          WarningIcon);
}

// The checks run in this order and the first failure's message is returned, so a blank password is
// reported as empty even if it is also too long.
std::string NewPasswordRefusal(std::string_view password) {
  if (text::RemoveSpaces(password).empty()) return "新密码不能为空";
  if (const text::FieldReading read = text::ReadField(OperatorPasswordField(), password); !read.ok) return read.error;
  if (Outcome check = ValidateListText(password, "密码"); !check) return check.message;
  return {};
}

bool HasListSeparator(std::string_view text) {
  for (std::string_view separator : {"|", "&", "!"}) {
    if (text::Find(text, separator) != std::string_view::npos) return true;
  }
  return false;
}

Outcome ValidateListText(std::string_view text, std::string_view what) {
  if (HasListSeparator(text)) return Outcome::Failure(std::string(what) + "中不能含有 | & ! 字符", WarningIcon);
  return Outcome::Success();
}

}  // namespace yj::shell
