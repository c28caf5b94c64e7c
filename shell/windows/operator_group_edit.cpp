// Loading and saving one operator group.
#include "shell/windows/operator_group_edit.h"

#include <map>
#include <set>

#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/text/delimited_text.h"
#include "shell/session/operator_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/table_backup.h"

namespace yj::shell {

namespace {

Outcome ValidateGroup(const OperatorGroupEdit& edit) {
  if (edit.groupPath.size() > GroupKeyWidth) return Outcome::Failure("分组名称过长，请缩短分组名称", WarningIcon);
  std::set<std::string> names;
  for (const auto& member : edit.members) {
    if (member.name.empty()) return Outcome::Failure("姓名不能为空", WarningIcon);
    if (Outcome check = ValidateListText(member.name, "姓名"); !check) return check;
    if (member.newPassword) {
      if (Outcome check = ValidateListText(*member.newPassword, "密码"); !check) return check;
    }
    for (const auto& unit : member.units) {
      if (Outcome check = ValidateListText(unit.name, "单位名称"); !check) return check;
      if (Outcome check = ValidateListText(unit.code, "单位代码"); !check) return check;
    }
    if (!names.insert(member.name).second)
      return Outcome::Failure("同一分组中不能有重名的操作员：" + member.name, WarningIcon);
  }
  return Outcome::Success();
}

}  // namespace

OperatorGroupEdit LoadOperatorGroup(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                    std::string_view groupPath, int editionCode) {
  OperatorGroupEdit edit;
  edit.groupPath = std::string(groupPath);
  edit.permissions = BuildPermissionGrid(editionCode);
  for (const auto& group : ReadOperatorGroups(operatorDbPath, databasePassword)) {
    if (group.groupPath != groupPath) continue;
    ApplyStoredFlags(edit.permissions, group.permissionFlags);
    for (std::size_t i = 0; i < group.members.size(); ++i) {
      edit.members.push_back(
          {group.members[i], group.passwordHashes[i], std::nullopt, ParseMemberUnits(group.unitEntries[i])});
    }
    break;
  }
  return edit;
}

GroupSaveResult SaveOperatorGroup(const OperatorGroupEdit& edit, std::string_view operatorDbPath,
                                  const PasswordEntry& databasePassword, std::string_view loggedInGroup,
                                  int editionCode) {
  GroupSaveResult result;
  auto finish = [&](Outcome outcome) {
    result.outcome = std::move(outcome);
    result.ownPermissions = LoadGroupPermissions(operatorDbPath, databasePassword, loggedInGroup);
    return result;
  };

  // lsk\lsqx.edb is the system's safety copy for the operator; nothing reads
  // it back. The change set below is the way back.
  TableBackup copy;
  if (!copy.Take(operatorDbPath, "lsqx.edb"))
    return finish(Outcome::Failure("备份文件失败，数据不能保存", ErrorIcon));
  if (edit.groupPath.empty()) return finish(Outcome::Failure("请选择分组"));
  if (Outcome check = ValidateGroup(edit); !check) return finish(check);

  std::vector<std::string> names, hashes, units;
  for (const auto& member : edit.members) {
    names.push_back(member.name);
    std::string hash = member.passwordHash;
    if (member.newPassword) {
      hash = member.newPassword->empty() ? std::string() : cipher::HashPassword(*member.newPassword);
      if (!member.newPassword->empty() && hash.empty()) return finish(Outcome::Failure("添加失败", ErrorIcon));
    }
    hashes.push_back(std::move(hash));
    units.push_back(JoinMemberUnits(member.units));
  }
  const StoredPermissionTexts permissions = PermissionGridToLists(edit.permissions);
  const std::string unitText = editionCode == EditionCode ? text::JoinTextArray(units, "|") : std::string();

  // The group's old record goes and its new one comes as one change of the
  // operator table's folder: a failure or a kill leaves the table as it was.
  const auto isGroup = [&](const store::RecordView& r) { return r.Text("分组") == edit.groupPath; };
  store::ChangeSet change;
  if (!change.Begin(fs::ParentFolder(operatorDbPath))) return finish(Outcome::Failure("添加失败", ErrorIcon));
  {
    BookTable opened = OpenBookTable(operatorDbPath, databasePassword);
    if (!opened) return finish(Outcome::Failure(store::RollBackAfterFailure(change, "添加失败"), ErrorIcon));
    store::Table& table = *opened;
    std::string reserved;
    if (table.GoFirst()) reserved = table.Bytes("备用");
    bool added = change.Enlist(table) && table.DeleteWhere(isGroup) &&
                 table.AddRecord({edit.groupPath, text::JoinTextArray(names, "|"), text::JoinTextArray(hashes, "|"),
                                  permissions.names, permissions.flags, store::Value::Bytes(reserved), unitText});
    added = table.Close() && added;
    if (!added || !change.Commit())
      return finish(Outcome::Failure(store::RollBackAfterFailure(change, "添加失败"), ErrorIcon));
  }
  // The old record is purged once the change is kept; should the purge fail,
  // it stays flagged, and readers pass over flagged records.
  if (BookTable opened = OpenBookTable(operatorDbPath, databasePassword)) (void)opened->Purge();
  return finish(Outcome::Success("添加成功"));
}

Outcome RenameOperatorGroups(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                             const std::vector<TreePathRename>& renames) {
  std::map<std::string, std::string> to;
  for (const TreePathRename& rename : renames) {
    if (rename.from != rename.to) to.emplace(rename.from, rename.to);
  }
  if (to.empty()) return Outcome::Success();
  std::set<std::string> kept;  // paths of records that keep their name
  bool any = false;
  // A table that does not open must not let the tree rename its groups
  // while their records keep the old names.
  const OperatorGroups read = ReadOperatorGroupTable(operatorDbPath, databasePassword);
  if (!read) return Outcome::Failure(read.error(), ErrorIcon);
  for (const OperatorGroupRecord& group : *read) {
    if (to.count(group.groupPath)) {
      any = true;
    } else {
      kept.insert(group.groupPath);
    }
  }
  if (!any) return Outcome::Success();
  for (const auto& [from, path] : to) {
    if (path.size() > GroupKeyWidth) return Outcome::Failure("分组名称过长，请缩短分组名称", WarningIcon);
    if (kept.count(path)) return Outcome::Failure("分组“" + path + "”已有操作员记录，不能改名为此名称", WarningIcon);
  }
  BookTable opened = OpenBookTable(operatorDbPath, databasePassword);
  if (!opened) return Outcome::Failure("操作员分组改名失败", ErrorIcon);
  store::Table& table = *opened;
  const bool renamed =
      table.ReplaceWhere([&](const store::RecordView& r) { return to.count(r.Text("分组")) > 0; },
                         [&](const store::RecordView& r, store::RecordEdit& edit) {
                           edit.Set("分组", store::Value(to.at(r.Text("分组"))));
                         }) &&
      table.Close();
  if (!renamed) return Outcome::Failure("操作员分组改名失败", ErrorIcon);
  return Outcome::Success();
}

}  // namespace yj::shell
