// Department tree checks and its save with the roster. See department_tree.h.
#include "personnel/department_tree.h"

#include "personnel/roster_employees.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/operator_tables.h"

namespace yj::personnel {

namespace {

// The parent of node `index`, -1 for a top-level node.
int ParentOf(const std::vector<int>& parents, int index) {
  return index >= 0 && index < static_cast<int>(parents.size()) ? parents[std::size_t(index)] : -1;
}

// Refuses a table holding a damaged record: the rewrite would lose it (the
// tree) or could not tell its path (the roster).
shell::Outcome CheckWhole(std::string_view path, const shell::PasswordEntry& databasePassword) {
  const shell::BookTable opened = shell::OpenBookTable(path, databasePassword);
  if (!opened) return shell::Outcome::Failure(opened.error(), shell::ErrorIcon);
  const store::Counted all = opened->Count();
  if (!all) return shell::Outcome::Failure(shell::UnreadTableText(opened.table()), shell::ErrorIcon);
  if (all.damagedRecords > 0) return shell::DamagedRecordsRefusal(path, all.damagedRecords, "不能保存");
  return shell::Outcome::Success();
}

constexpr std::string_view NameCaption = "部门名称";

// Why a title cannot be a department name, "" when it can: blank, "\", a
// control character, over the width of 标题 (the field's messages).
std::string NameRefusal(const text::FieldKind& kind, std::string_view title) {
  const text::FieldReading reading = text::ReadField(kind, title);
  if (!reading.ok) return reading.error;
  if (reading.empty) return std::string(NameCaption) + "：不能为空";
  if (text::Find(title, "\\") != std::string_view::npos) return std::string(NameCaption) + "：不能含有“\\”";
  return {};
}

}  // namespace

text::FieldKind DepartmentNameKind() {
  return text::FieldKind::KeyText(NameCaption, static_cast<int>(shell::TreeTitleWidth));
}

Result<std::string> AcceptDepartmentName(const shell::TreeNodes& nodes, int index, std::string_view typed) {
  const text::FieldKind kind = DepartmentNameKind();
  if (std::string refusal = NameRefusal(kind, typed); !refusal.empty())
    return Result<std::string>::Failed(std::move(refusal));
  std::string name = text::CommittedFieldText(kind, typed);
  if (SiblingBearsTitle(nodes, index, name)) return Result<std::string>::Failed(std::string(DuplicateDepartmentText));
  return Result<std::string>::Ok(std::move(name));
}

std::string UnsoundDepartmentTitle(const shell::TreeNodes& nodes) {
  // Stored titles are checked as they stand: a name stored before with outer
  // blanks is kept, as the roster's paths hold it.
  const text::FieldKind kind = text::FieldKind::Text(NameCaption, static_cast<int>(shell::TreeTitleWidth));
  for (const shell::TreeNodeRecord& node : nodes)
    if (std::string refusal = NameRefusal(kind, node.title); !refusal.empty())
      return std::string(NameCaption) + "“" + node.title + "”" + refusal.substr(NameCaption.size());
  return {};
}

namespace {

// The new path an edit puts the employee's department into that it was not
// in before, "" when none; `added` tells whether a new node holds it.
std::string TakingPath(const RosterEmployee& employee, const DepartmentEdits& edits, bool& added) {
  const std::string renamed = RenamedDepartment(edits.renames, employee.department);
  std::string path;
  for (const shell::TreePathRename& rename : edits.renames) {
    if (rename.from == rename.to || DepartmentPathMatches(rename.from, employee.department)) continue;
    if (DepartmentPathMatches(rename.to, renamed) && (path.empty() || rename.to.size() < path.size())) {
      path = rename.to;
      added = false;
    }
  }
  for (const std::string& node : edits.added) {
    if (DepartmentPathMatches(node, renamed) && (path.empty() || node.size() < path.size())) {
      path = node;
      added = true;
    }
  }
  return path;
}

}  // namespace

std::vector<RosterEmployee> EmployeesAnEditWouldTake(const std::vector<RosterEmployee>& employees,
                                                     const DepartmentEdits& edits) {
  std::vector<RosterEmployee> taken;
  bool added = false;
  for (const RosterEmployee& employee : employees)
    if (!TakingPath(employee, edits, added).empty()) taken.push_back(employee);
  return taken;
}

std::string TakenDepartmentRefusal(const std::vector<RosterEmployee>& taken, const DepartmentEdits& edits) {
  if (taken.empty()) return {};
  // The new path the first of them would land in.
  bool added = false;
  const std::string path = TakingPath(taken.front(), edits, added);
  constexpr std::size_t Named = 5;
  std::string names;
  for (std::size_t i = 0; i < taken.size() && i < Named; ++i)
    names += (i ? "、" : "") + taken[i].number + " " + taken[i].name;
  if (taken.size() > Named) names += " 等 " + text::IntToText(static_cast<std::int64_t>(taken.size())) + " 人";
  return "“" + path + "”仍是职工 " + names + " 的部门（原部门已删除），不能用作" + (added ? "新部门" : "改名后的部门");
}

bool SiblingBearsTitle(const shell::TreeNodes& nodes, int index, std::string_view title) {
  const std::vector<int> parents = shell::TreeParents(nodes);
  const int parent = ParentOf(parents, index);
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i)
    if (i != index && parents[std::size_t(i)] == parent && nodes[std::size_t(i)].title == title) return true;
  return false;
}

std::string DuplicateSiblingTitle(const shell::TreeNodes& nodes) {
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i)
    if (SiblingBearsTitle(nodes, i, nodes[std::size_t(i)].title)) return nodes[std::size_t(i)].title;
  return {};
}

std::string FreeSiblingTitle(const shell::TreeNodes& nodes, int index, std::string_view base) {
  std::string title(base);
  for (int n = 2; SiblingBearsTitle(nodes, index, title); ++n) title = std::string(base) + text::IntToText(n);
  return title;
}

std::string RenamedDepartment(const std::vector<shell::TreePathRename>& renames, const std::string& department) {
  const shell::TreePathRename* longest = nullptr;
  for (const shell::TreePathRename& rename : renames)
    if (rename.from != rename.to && DepartmentPathMatches(rename.from, department) &&
        (!longest || rename.from.size() > longest->from.size()))
      longest = &rename;
  return longest ? longest->to + department.substr(longest->from.size()) : department;
}

shell::Outcome SaveDepartmentTree(std::string_view treePath, std::string_view rosterPath, std::string_view queryPath,
                                  const shell::PasswordEntry& databasePassword, const shell::TreeNodes& nodes,
                                  const DepartmentEdits& edits, std::string_view imagePath) {
  const std::vector<shell::TreePathRename>& renames = edits.renames;
  if (const std::string twice = DuplicateSiblingTitle(nodes); !twice.empty())
    return shell::Outcome::Failure(std::string(DuplicateDepartmentText) + "：" + twice, shell::ErrorIcon);
  if (const std::string unsound = UnsoundDepartmentTitle(nodes); !unsound.empty())
    return shell::Outcome::Failure(unsound, shell::ErrorIcon);
  const bool renamed = std::any_of(renames.begin(), renames.end(), [](const auto& r) { return r.from != r.to; });
  const fs::Look rosterLook = renamed || !edits.added.empty() ? fs::FileExists(rosterPath) : fs::Look::Nothing();
  // The query's table holds employees of the roster as they stood: their
  // paths follow the rename with the roster's, or a card over the query
  // would show, and store back, a department no longer in the tree.
  const fs::Look queryLook = renamed && !queryPath.empty() ? fs::FileExists(queryPath) : fs::Look::Nothing();
  // A table that could not be looked at may hold employees the edit would
  // leave behind: the save stops before any write.
  for (const fs::Look* look : {&rosterLook, &queryLook})
    if (look->Failed()) return shell::Outcome::Failure(look->Why() + "\r\n保存失败！", shell::ErrorIcon);
  const bool rosterThere = rosterLook.There();
  const bool queryThere = queryLook.There();
  if (shell::Outcome whole = CheckWhole(treePath, databasePassword); !whole) return whole;
  if (rosterThere) {
    if (shell::Outcome whole = CheckWhole(rosterPath, databasePassword); !whole) return whole;
    std::string leftOut;
    const RosterEmployees employees = ReadRosterTableEmployees(rosterPath, databasePassword, leftOut);
    if (!employees) return shell::Outcome::Failure(employees.error(), shell::ErrorIcon);
    if (const std::string taken = TakenDepartmentRefusal(EmployeesAnEditWouldTake(*employees, edits), edits);
        !taken.empty())
      return shell::Outcome::Failure(taken, shell::ErrorIcon);
  }
  if (queryThere)
    if (shell::Outcome whole = CheckWhole(queryPath, databasePassword); !whole) return whole;
  const std::string failed = "保存失败！";
  std::vector<std::string> folders{fs::ParentFolder(treePath), fs::ParentFolder(rosterPath)};
  if (queryThere) folders.push_back(fs::ParentFolder(queryPath));
  store::ChangeSet change;
  if (!change.Begin(store::ChangeFolderFor(folders)))
    return shell::Outcome::Failure(change.LastError() + "\r\n" + failed, shell::ErrorIcon);
  const auto given = [&](std::string why) {
    return shell::Outcome::Failure(store::RollBackAfterFailure(change, why.empty() ? failed : why + "\r\n" + failed),
                                   shell::ErrorIcon);
  };
  std::vector<std::string> rewritten;
  if (rosterThere && renamed) rewritten.emplace_back(rosterPath);
  if (queryThere) rewritten.emplace_back(queryPath);
  for (const std::string& path : rewritten) {
    shell::BookTable opened = shell::OpenBookTable(path, databasePassword);
    if (!opened) return given(opened.error());
    store::Table& table = opened.table();
    const int position = table.FieldPosition("部门");
    if (position == 0) continue;
    auto test = [&](const store::RecordView& record) {
      return RenamedDepartment(renames, record.Text(position)) != record.Text(position);
    };
    auto update = [&](const store::RecordView& record, store::RecordEdit& edit) {
      edit.Set(position, store::Value(RenamedDepartment(renames, record.Text(position))));
    };
    if (!change.Enlist(table)) return given(change.LastError());
    const bool replaced = table.ReplaceWhere(test, update);
    const std::string error = table.LastError();
    // The closing is where the records reach the disk: its failure is said too.
    if (!table.Close() || !replaced) return given(replaced ? table.LastError() : error);
  }
  if (const Status written = shell::ReplaceTreeInChange(change, treePath, databasePassword, nodes); !written)
    return given(written.error);
  if (!change.Commit()) return shell::Outcome::Failure(change.LastError() + "\r\n" + failed, shell::ErrorIcon);
  // The old nodes go once the change is kept; flagged ones a failed purge
  // leaves are passed over by every reader.
  if (shell::BookTable opened = shell::OpenBookTable(treePath, databasePassword)) (void)opened->Purge();
  shell::WriteSavedTreeImage(nodes, imagePath);
  return shell::Outcome::Success(store::KeptText("保存完成！", change));
}

}  // namespace yj::personnel
