// Loading and saving one operator group.
#include "shell/windows/operator_group_edit.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/text/delimited_text.h"
#include "platform/text/field_kind.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/books/accounting_units.h"
#include "shell/books/table_access.h"
#include "shell/books/table_backup.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/login.h"
#include "shell/session/operator_table_write.h"
#include "shell/session/operator_tables.h"

namespace yj::shell {

namespace {

// A member's refusal names his row of 姓名表 ("第3行：姓名不能为空") while
// the rows are the window's as shown; the group laid over its record now
// may hold members the window never listed, which it names as it reads.
std::string MemberRefusal(const OperatorGroupEdit& edit, std::size_t member, bool rowsAsShown) {
  const MemberEdit& m = edit.members[member];
  std::string refusal;
  // A name of blanks keys nobody a login could pick.
  if (text::RemoveSpaces(m.name).empty()) {
    refusal = "姓名不能为空";
  } else if (Outcome check = ValidateListText(m.name, "姓名"); !check) {
    refusal = check.message;
  } else if (const text::FieldReading name = text::ReadField(OperatorNameField(), m.name); !name.ok) {
    // The name is stored whole: the 姓名 cell's own rule (no control
    // character, within the width the books keep an operator's name in).
    refusal = name.error;
  } else if (m.newPassword) {
    if (const std::string password = NewPasswordRefusal(*m.newPassword); !password.empty())
      refusal = "“" + m.name + "”的" + password;
  }
  for (std::size_t u = 0; refusal.empty() && u < m.units.size(); ++u) {
    if (Outcome check = ValidateListText(m.units[u].name, "单位名称"); !check)
      refusal = check.message;
    else if (Outcome code = ValidateListText(m.units[u].code, "单位代码"); !code)
      refusal = code.message;
  }
  for (std::size_t before = 0; refusal.empty() && before < member; ++before)
    if (edit.members[before].name == m.name) refusal = "同一分组中不能有重名的操作员：" + m.name;
  if (refusal.empty() || !rowsAsShown) return refusal;
  return "第" + text::IntToText(static_cast<std::int64_t>(member + 1)) + "行：" + refusal;
}

Outcome ValidateGroup(const OperatorGroupEdit& edit, bool rowsAsShown) {
  if (edit.groupPath.size() > GroupKeyWidth) return Outcome::Failure("分组名称过长，请缩短分组名称", WarningIcon);
  for (std::size_t i = 0; i < edit.members.size(); ++i)
    if (std::string refusal = MemberRefusal(edit, i, rowsAsShown); !refusal.empty())
      return Outcome::Failure(std::move(refusal), WarningIcon);
  return Outcome::Success();
}

// A group's old records (and a tree's old nodes) go by a deletion by
// condition, which the store refuses while the table holds a damaged record
// (it may be one of them): refused first, with the table named, before
// anything is written. A table that does not open or read is left to the
// save, which fails on it.
Outcome CheckNoDamagedRecord(std::string_view path, const PasswordEntry& databasePassword) {
  const BookTable opened = OpenBookTable(path, databasePassword);
  if (!opened) return Outcome::Success();
  const store::Counted all = opened->Count();
  if (all && all.damagedRecords > 0) return DamagedRecordsRefusal(path, all.damagedRecords, "不能保存");
  return Outcome::Success();
}

// A change that cannot be kept is rolled back; should the roll-back fail as
// well, its journal stays and the next start finishes it, which the
// operator is told.
Outcome Abandon(store::ChangeSet& change, Outcome failure) {
  failure.message = store::RollBackAfterFailure(change, std::move(failure.message));
  return failure;
}

}  // namespace

namespace {

// The group `groupPath` of the groups read: the first record's members and
// flags; no member and no right granted when none is its.
OperatorGroupEdit GroupOfRecords(const std::vector<OperatorGroupRecord>& groups, std::string_view groupPath,
                                 int editionCode, bool& found) {
  OperatorGroupEdit edit;
  edit.groupPath = std::string(groupPath);
  edit.permissions = BuildPermissionGrid(editionCode);
  found = false;
  for (const auto& group : groups) {
    if (group.groupPath != groupPath) continue;
    const PermissionLists rights = PermissionListsFromTexts(group.permissionNames, group.permissionFlags);
    ApplyStoredRights(edit.permissions, rights);
    edit.rightsRefusal = rights.refusal;
    if (!rights.refusal.empty())
      edit.leftOut = "分组“" + GroupDisplayText(group.groupPath) + "”的" + rights.refusal +
                     "，此分组没有任何权限；请重新勾选它的权限并保存";
    for (std::size_t i = 0; i < group.members.size(); ++i) {
      edit.members.push_back({group.members[i], group.passwordHashes[i], std::nullopt,
                              ParseMemberUnits(group.unitEntries[i]), group.members[i]});
    }
    found = true;
    break;
  }
  return edit;
}

const MemberEdit* MemberNamed(const std::vector<MemberEdit>& members, std::string_view name) {
  for (const MemberEdit& member : members)
    if (member.name == name) return &member;
  return nullptr;
}

bool HoldsExactly(const std::vector<UnitRef>& units, const UnitRef& unit) {
  return std::find(units.begin(), units.end(), unit) != units.end();
}

// The unit of `loaded` that a unit stored now was: the same name and code,
// else the same code or the same name (a unit renamed keeps its code, one
// recoded its name); none when the window never loaded it.
const UnitRef* LoadedCounterpart(const std::vector<UnitRef>& loaded, const UnitRef& unit) {
  for (const UnitRef& was : loaded)
    if (was == unit) return &was;
  for (const UnitRef& was : loaded)
    if (was.code == unit.code || was.name == unit.name) return &was;
  return nullptr;
}

// A member's units as stored now, less those the window removed since it
// loaded them (followed through a rename or a recode), plus those it added.
std::vector<UnitRef> RebaseUnits(const std::vector<UnitRef>& edited, const std::vector<UnitRef>& loaded,
                                 const std::vector<UnitRef>& now) {
  std::vector<UnitRef> units;
  for (const UnitRef& unit : now) {
    const UnitRef* was = LoadedCounterpart(loaded, unit);
    if (was == nullptr || HoldsExactly(edited, *was)) units.push_back(unit);
  }
  for (const UnitRef& unit : edited)
    if (!HoldsExactly(loaded, unit) && !HoldsExactly(units, unit)) units.push_back(unit);
  return units;
}

// The units the window added to its members (not in the member's units as
// loaded) are written as hsdw.edb holds them now: a unit renamed since it
// was imported goes under its name now; one recoded or deleted since is
// refused, naming it. Units the window did not add are the record's, as the
// rebase took them.
Outcome ResolveAddedUnits(OperatorGroupEdit& edit, const OperatorGroupEdit& loaded,
                          const PasswordEntry& databasePassword) {
  std::optional<std::vector<AccountingUnit>> stored;
  for (MemberEdit& member : edit.members) {
    const MemberEdit* was = member.loadedName.empty() ? nullptr : MemberNamed(loaded.members, member.loadedName);
    for (UnitRef& unit : member.units) {
      if (was != nullptr && HoldsExactly(was->units, unit)) continue;
      if (!stored) {
        std::int64_t damaged = 0;
        AccountingUnits read = ReadAccountingUnitTable(databasePassword, damaged);
        if (!read) return Outcome::Failure("添加失败：" + read.error(), ErrorIcon);
        stored = std::move(read).value();
      }
      const auto now = std::find_if(stored->begin(), stored->end(),
                                    [&](const AccountingUnit& u) { return u.CodeText() == unit.code; });
      if (now == stored->end())
        return Outcome::Failure("单位“" + unit.name + "”（" + unit.code + "）已不在核算单位中，不能加入“" +
                                    member.name + "”的可核算单位（请重新导入单位）",
                                WarningIcon);
      unit.name = now->name;
    }
  }
  return Outcome::Success();
}

// An operator is a member of one group (ReadOperatorGroupTable reads no
// table where a name stands twice): a member whose name another group's
// record lists is refused, naming both.
Outcome MembersOfOtherGroups(const OperatorGroupEdit& edit, std::string_view operatorDbPath,
                             const PasswordEntry& databasePassword) {
  std::int64_t damaged = 0;
  const OperatorGroups read = ReadOperatorGroupTable(operatorDbPath, databasePassword, damaged);
  if (!read) return Outcome::Failure("添加失败：" + read.error(), ErrorIcon);
  for (const OperatorGroupRecord& group : *read) {
    if (group.groupPath == edit.groupPath) continue;
    for (const MemberEdit& member : edit.members)
      if (std::find(group.members.begin(), group.members.end(), member.name) != group.members.end())
        return Outcome::Failure("操作员“" + member.name + "”已在分组“" + GroupDisplayText(group.groupPath) +
                                    "”中，一个操作员只能在一个分组中，不能保存",
                                WarningIcon);
  }
  return Outcome::Success();
}

bool MemberEdited(const MemberEdit& row, const MemberEdit& loaded) {
  return row.name != loaded.name || row.newPassword || row.units != loaded.units;
}

}  // namespace

OperatorGroupEdit LoadOperatorGroup(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                    std::string_view groupPath, int editionCode) {
  std::int64_t damaged = 0;
  const OperatorGroups read = ReadOperatorGroupTable(operatorDbPath, databasePassword, damaged);
  bool found = false;
  OperatorGroupEdit edit =
      GroupOfRecords(read ? *read : std::vector<OperatorGroupRecord>{}, groupPath, editionCode, found);
  if (!read) {
    edit.leftOut = "不能读取操作员表（" + read.error() + "），分组“" + GroupDisplayText(groupPath) + "”未列出";
    return edit;
  }
  // Not found: the group's record may be a damaged one.
  if (!found) NoteDamagedRecords(edit.leftOut, operatorDbPath, damaged, "未列出");
  return edit;
}

RebasedGroup ReadStoredGroup(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                             std::string_view groupPath, int editionCode) {
  std::int64_t damaged = 0;
  const OperatorGroups read = ReadOperatorGroupTable(operatorDbPath, databasePassword, damaged);
  if (!read) return RebasedGroup::Failed(read.error());
  bool found = false;
  return RebasedGroup::Ok(GroupOfRecords(*read, groupPath, editionCode, found));
}

RebasedGroup RebaseGroupEdit(const OperatorGroupEdit& edit, const OperatorGroupEdit& loaded,
                             const OperatorGroupEdit& now) {
  OperatorGroupEdit rebased = edit;
  rebased.members.clear();
  for (std::size_t i = 0; i < rebased.permissions.size(); ++i) {
    const bool changed = i >= loaded.permissions.size() || edit.permissions[i].granted != loaded.permissions[i].granted;
    if (!changed && i < now.permissions.size()) rebased.permissions[i].granted = now.permissions[i].granted;
  }
  for (const MemberEdit& row : edit.members) {
    const MemberEdit* was = row.loadedName.empty() ? nullptr : MemberNamed(loaded.members, row.loadedName);
    if (was == nullptr) {  // a row the window added
      rebased.members.push_back(row);
      continue;
    }
    const MemberEdit* stored = MemberNamed(now.members, row.loadedName);
    if (stored == nullptr) {
      if (!MemberEdited(row, *was)) continue;  // gone with the record
      return RebasedGroup::Failed("操作员“" + row.loadedName +
                                  "”已被其他窗口删除或改名，不能保存对他的修改（请重新选择分组）");
    }
    MemberEdit member = row;
    member.passwordHash = stored->passwordHash;
    member.units = RebaseUnits(row.units, was->units, stored->units);
    rebased.members.push_back(std::move(member));
  }
  // Members stored since the window loaded the group come after its rows.
  for (const MemberEdit& stored : now.members)
    if (MemberNamed(loaded.members, stored.name) == nullptr) rebased.members.push_back(stored);
  return RebasedGroup::Ok(std::move(rebased));
}

std::string OwnNameAfterSave(const OperatorGroupEdit& edit, const SessionOperator& loggedIn) {
  if (edit.groupPath != loggedIn.group) return loggedIn.name;
  for (const MemberEdit& member : edit.members)
    if (!member.loadedName.empty() && member.loadedName == loggedIn.name) return member.name;
  return loggedIn.name;
}

GroupSaveResult SaveOperatorGroup(const OperatorGroupEdit& windowEdit, const OperatorGroupEdit& loaded,
                                  std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                  const SessionOperator& loggedIn, int editionCode) {
  GroupSaveResult result;
  std::string ownName = loggedIn.name;
  auto finish = [&](Outcome outcome) {
    result.outcome = std::move(outcome);
    result.ownPermissions = LoadOperatorPermissions(operatorDbPath, databasePassword, loggedIn.group, ownName);
    return result;
  };

  // lsk\lsqx.edb is the system's safety copy for the operator; nothing reads
  // it back. The change set below is the way back.
  TableBackup copy;
  if (!copy.Take(operatorDbPath, "lsqx.edb"))
    return finish(Outcome::Failure("备份文件失败，数据不能保存：" + copy.Error(), ErrorIcon));
  if (windowEdit.groupPath.empty()) return finish(Outcome::Failure("请选择分组"));
  if (Outcome check = ValidateGroup(windowEdit, true); !check) return finish(check);
  if (Outcome whole = CheckNoDamagedRecord(operatorDbPath, databasePassword); !whole) return finish(whole);
  // What is written is the window's changes over the record as it stands
  // now, never the window's copy of what others changed meanwhile; the
  // members stored since are checked with the window's.
  const RebasedGroup stored = ReadStoredGroup(operatorDbPath, databasePassword, windowEdit.groupPath, editionCode);
  if (!stored) return finish(Outcome::Failure("添加失败：" + stored.error(), ErrorIcon));
  OperatorGroupEdit now = *stored;
  std::string rightsNote;
  if (!now.rightsRefusal.empty()) {
    now.permissions = windowEdit.permissions;
    rightsNote = "（分组“" + GroupDisplayText(now.groupPath) + "”存储的" + now.rightsRefusal +
                 "，不能读取；已按窗口中显示的权限保存）";
  }
  RebasedGroup rebased = RebaseGroupEdit(windowEdit, loaded, now);
  if (!rebased) return finish(Outcome::Failure(rebased.error(), WarningIcon));
  OperatorGroupEdit& edit = *rebased;
  if (Outcome units = ResolveAddedUnits(edit, loaded, databasePassword); !units) return finish(units);
  if (Outcome check = ValidateGroup(edit, false); !check) return finish(check);
  if (Outcome elsewhere = MembersOfOtherGroups(edit, operatorDbPath, databasePassword); !elsewhere)
    return finish(elsewhere);

  std::vector<std::string> names, hashes, units;
  for (const auto& member : edit.members) {
    names.push_back(member.name);
    std::string hash = member.passwordHash;
    if (member.newPassword) {
      hash = cipher::HashPassword(*member.newPassword);
      if (hash.empty())
        return finish(Outcome::Failure("添加失败：不能生成“" + member.name + "”新密码的校验值", ErrorIcon));
    }
    hashes.push_back(std::move(hash));
    units.push_back(JoinMemberUnits(member.units));
  }
  const StoredPermissionTexts permissions = PermissionGridToLists(edit.permissions);
  const std::string unitText = editionCode == EditionCode ? text::JoinTextArray(units, "|") : std::string();

  // The group's old record goes and its new one comes as one change of the
  // operator table's folder: a failure or a kill leaves the table as it was.
  const auto isGroup = [&](const store::RecordView& r) { return r.Text("分组") == edit.groupPath; };
  // A failure says its reason (a failing disk named), once rolled back.
  store::ChangeSet change;
  const auto failed = [&](std::string_view why) {
    return finish(Outcome::Failure(
        store::RollBackAfterFailure(change, store::FailureWithReason(change, "添加失败", why)), ErrorIcon));
  };
  if (!change.Begin(fs::ParentFolder(operatorDbPath))) return failed({});
  const OperatorTableWrite written =
      WriteOperatorTable(change, operatorDbPath, databasePassword, "保存", [&](store::Table& table) {
        std::string reserved;
        if (table.GoFirst()) reserved = table.Bytes("备用");
        return table.DeleteWhere(isGroup) &&
               table.AddRecord({edit.groupPath, text::JoinTextArray(names, "|"), text::JoinTextArray(hashes, "|"),
                                permissions.names, permissions.flags, store::Value::Bytes(reserved), unitText});
      });
  if (!written.refusal) return finish(Abandon(change, written.refusal));
  if (!written.written) return failed(written.why);
  if (!change.Commit()) return failed({});
  // The old record is purged once the change is kept; should the purge fail,
  // it stays flagged, and readers pass over flagged records.
  if (BookTable opened = OpenBookTable(operatorDbPath, databasePassword)) (void)opened->Purge();
  ownName = OwnNameAfterSave(edit, loggedIn);
  return finish(Outcome::Success(store::KeptText("添加成功" + rightsNote, change)));
}

namespace {

// The renames that apply to pswd.edb: from path to new path, for the paths a
// record names; none when no record names a renamed path. `dropped`: the
// removed groups whose records go with their nodes.
struct GroupRenames {
  Outcome outcome = Outcome::Success();
  std::map<std::string, std::string> to;
  std::set<std::string> dropped;
};

// A tree save given with the nodes it writes (`tree`), the paths it removes
// and the renames it makes.
struct TreeEditOfGroups {
  const TreeNodes* tree = nullptr;
  const std::vector<std::string>* removed = nullptr;
};

// "ua、ub", at most five names, then how many in all.
std::string MemberList(const std::vector<std::string>& members) {
  constexpr std::size_t Named = 5;
  std::string names;
  for (std::size_t i = 0; i < members.size() && i < Named; ++i) names += (i ? "、" : "") + members[i];
  if (members.size() > Named) names += " 等 " + std::to_string(members.size()) + " 人";
  return names;
}

// A group that holds operators stays a group the login offers: its node
// removed, or given a node under it (a category then), is refused naming
// the group and its operators. A removed group without operators takes its
// record along, so a new group of the same name starts without its rights.
Outcome PlanRemovedGroups(const std::vector<OperatorGroupRecord>& groups, const std::vector<TreePathRename>& renames,
                          const TreeEditOfGroups& edit, std::set<std::string>& dropped) {
  if (edit.tree == nullptr) return Outcome::Success();
  const std::vector<std::string> none;
  const std::vector<std::string>& removed = edit.removed ? *edit.removed : none;
  for (const OperatorGroupRecord& group : groups) {
    const bool gone = std::find(removed.begin(), removed.end(), group.groupPath) != removed.end();
    if (gone && group.members.empty()) dropped.insert(group.groupPath);
    if (group.members.empty()) continue;
    if (gone)
      return Outcome::Failure("分组“" + group.groupPath + "”有操作员 " + MemberList(group.members) +
                                  "，不能删除（请先在操作员权限设置中删除其操作员）",
                              WarningIcon);
    const std::string path = FollowTreePath(renames, group.groupPath);
    for (std::size_t i = 0; i < edit.tree->size(); ++i) {
      if (GetTreeNodePath(*edit.tree, int(i)) == path && TreeNodeHasChildren(*edit.tree, int(i)))
        return Outcome::Failure("分组“" + path + "”有操作员 " + MemberList(group.members) + "，不能添加下级",
                                WarningIcon);
    }
  }
  return Outcome::Success();
}

GroupRenames PlanGroupRenames(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                              const std::vector<TreePathRename>& renames, const TreeEditOfGroups& edit = {}) {
  GroupRenames plan;
  for (const TreePathRename& rename : renames) {
    if (rename.from != rename.to) plan.to.emplace(rename.from, rename.to);
  }
  if (plan.to.empty() && edit.tree == nullptr) return plan;
  std::set<std::string> kept;  // paths of records that keep their name
  bool any = false;
  // A table that does not open must not let the tree rename its groups
  // while their records keep the old names; nor one holding a damaged
  // record, which may be a renamed group's (left with the old name) or
  // hold a new name already.
  std::int64_t damaged = 0;
  const OperatorGroups read = ReadOperatorGroupTable(operatorDbPath, databasePassword, damaged);
  if (!read) {
    plan.outcome = Outcome::Failure("保存失败：" + read.error(), ErrorIcon);
    return plan;
  }
  if (damaged > 0) {
    plan.outcome = DamagedRecordsRefusal(operatorDbPath, damaged, "不能保存");
    return plan;
  }
  plan.outcome = PlanRemovedGroups(*read, renames, edit, plan.dropped);
  if (!plan.outcome) return plan;
  for (const OperatorGroupRecord& group : *read) {
    if (plan.to.count(group.groupPath)) {
      any = true;
    } else if (!plan.dropped.count(group.groupPath)) {
      kept.insert(group.groupPath);
    }
  }
  if (!any) {
    plan.to.clear();
    return plan;
  }
  for (const auto& [from, path] : plan.to) {
    if (path.size() > GroupKeyWidth) {
      plan.outcome = Outcome::Failure("分组名称过长，请缩短分组名称", WarningIcon);
    } else if (kept.count(path)) {
      plan.outcome = Outcome::Failure("分组“" + path + "”已有操作员记录，不能改名为此名称", WarningIcon);
    }
    if (!plan.outcome) return plan;
  }
  return plan;
}

// The records of removed groups go first (a renamed group may take a removed
// one's path), then every record of a renamed group takes its new path, all
// at once.
bool ApplyGroupRenames(store::Table& table, const std::map<std::string, std::string>& to,
                       const std::set<std::string>& dropped = {}) {
  if (!dropped.empty() &&
      !table.DeleteWhere([&](const store::RecordView& r) { return dropped.count(r.Text("分组")) > 0; }))
    return false;
  if (to.empty()) return true;
  return table.ReplaceWhere([&](const store::RecordView& r) { return to.count(r.Text("分组")) > 0; },
                            [&](const store::RecordView& r, store::RecordEdit& edit) {
                              edit.Set("分组", store::Value(to.at(r.Text("分组"))));
                            });
}

}  // namespace

Outcome RenameOperatorGroups(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                             const std::vector<TreePathRename>& renames) {
  const GroupRenames plan = PlanGroupRenames(operatorDbPath, databasePassword, renames);
  if (!plan.outcome || plan.to.empty()) return plan.outcome;
  store::ChangeSet change;
  const auto failed = [&](std::string_view why) {
    return Abandon(change, Outcome::Failure(store::FailureWithReason(change, "操作员分组改名失败", why), ErrorIcon));
  };
  if (!change.Begin(fs::ParentFolder(operatorDbPath))) return failed({});
  const OperatorTableWrite written =
      WriteOperatorTable(change, operatorDbPath, databasePassword, "保存",
                         [&](store::Table& table) { return ApplyGroupRenames(table, plan.to); });
  if (!written.refusal) return Abandon(change, written.refusal);
  if (!written.written) return failed(written.why);
  if (!change.Commit()) return failed({});
  return Outcome::Success(store::KeptText("", change));
}

Outcome SaveOperatorGroupTree(std::string_view treePath, const TreeNodes& nodes, std::string_view operatorDbPath,
                              const PasswordEntry& databasePassword, const std::vector<TreePathRename>& renames,
                              const std::vector<std::string>& removed) {
  // A group name the tree table would refuse is said with the group before
  // anything is written.
  if (std::string refusal = TreeTitleRefusal(nodes, "分组"); !refusal.empty())
    return Outcome::Failure(std::move(refusal), WarningIcon);
  // The old nodes go by a deletion by condition as well.
  if (Outcome whole = CheckNoDamagedRecord(treePath, databasePassword); !whole) return whole;
  const GroupRenames plan = PlanGroupRenames(operatorDbPath, databasePassword, renames, {&nodes, &removed});
  if (!plan.outcome) return plan.outcome;
  store::ChangeSet change;
  const std::string folder =
      store::ChangeFolderFor({fs::ParentFolder(std::string(treePath)), fs::ParentFolder(std::string(operatorDbPath))});
  // A failure says why, the disk's failure named, then 保存失败.
  const auto unsaved = [&](std::string_view why) {
    return Abandon(change, Outcome::Failure(store::FailureWithReason(change, "保存失败", why), ErrorIcon));
  };
  if (!change.Begin(folder)) return unsaved({});
  if (!plan.to.empty() || !plan.dropped.empty()) {
    const OperatorTableWrite written =
        WriteOperatorTable(change, operatorDbPath, databasePassword, "保存",
                           [&](store::Table& table) { return ApplyGroupRenames(table, plan.to, plan.dropped); });
    if (!written.refusal) return Abandon(change, written.refusal);
    if (!written.written)
      return Abandon(change,
                     Outcome::Failure(store::FailureWithReason(change, "操作员分组改名失败", written.why), ErrorIcon));
  }
  if (Status written = ReplaceTreeInChange(change, treePath, databasePassword, nodes); !written)
    return unsaved(written.error);
  if (!change.Commit()) return unsaved({});
  // The old nodes are purged once the change is kept; should the purge fail,
  // they stay flagged, and readers pass over flagged records.
  if (BookTable opened = OpenBookTable(treePath, databasePassword)) (void)opened->Purge();
  if (!plan.dropped.empty())
    if (BookTable opened = OpenBookTable(operatorDbPath, databasePassword)) (void)opened->Purge();
  WriteSavedTreeImage(nodes);
  return Outcome::Success(store::KeptText("", change));
}

}  // namespace yj::shell
