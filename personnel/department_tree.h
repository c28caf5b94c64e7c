// The department tree rsbm.edb as the department window edits and saves it.
//
// Rules it keeps:
// - Names are unique among siblings: two departments of one parent would
//   give their employees the same 部门 path, so an employee of one would
//   become an employee of the other.
// - A name is a key of the roster's 部门 paths: never blank, never holding
//   "\" (the path separator) or a control character, and within the 60
//   bytes of 标题, so the tree keeps every name whole as the roster does.
// - A rename never moves an employee the user did not choose: a new path
//   that employees of a deleted department still carry (they keep their
//   path when their node goes) is refused, naming them; so is a new node on
//   such a path, which a later rename of it would carry them with.
// - A rename reaches the roster only with the tree: SaveDepartmentTree
//   writes rsbm.edb and the 部门 paths of hmc.edb as one change set of the
//   personnel folder, so a failure or a kill at any moment leaves both as
//   they were before or both as after (tests/roster_kill_test.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "personnel/roster_employees.h"
#include "platform/text/field_kind.h"
#include "platform/text/result.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::personnel {

// "部门名称重复": what a name prompt or a label typed in place says of a name
// that a sibling of the node already bears.
inline constexpr std::string_view DuplicateDepartmentText = "部门名称重复";

// The kind of a box or in-place editor that takes a department name: a key
// text as wide as 标题.
text::FieldKind DepartmentNameKind();

// The name node `index` of `nodes` may take, as typed into a box of
// DepartmentNameKind (its outer blanks and full-width letters gone): refused
// with the field's message when blank ("部门名称：不能为空"), over 60 bytes,
// holding a control character or "\"; a sibling's name with
// DuplicateDepartmentText.
Result<std::string> AcceptDepartmentName(const shell::TreeNodes& nodes, int index, std::string_view typed);

// The first node title a tree table would not keep whole or the roster could
// not use as a path part (blank, "\", a control character, over the width of
// 标题), with why: "部门名称“…”：最多 60 个字节"; "" when every title is sound.
std::string UnsoundDepartmentTitle(const shell::TreeNodes& nodes);

// The tree's edits since it was last loaded or saved, as its save and its
// checks take them: every node whose path changed, with the path it had,
// and the paths of the nodes added since.
struct DepartmentEdits {
  std::vector<shell::TreePathRename> renames;
  std::vector<std::string> added;
};

// The employees the edits would put into a department they were not in:
// their 部门 lies outside a rename's old path and, renamed as the save
// renames it (RenamedDepartment), inside its new one; or, so renamed, at or
// below a node added since the last save. These are the employees of a
// department deleted earlier (they keep their path when their node goes),
// whose path the rename or the new node takes.
std::vector<RosterEmployee> EmployeesAnEditWouldTake(const std::vector<RosterEmployee>& employees,
                                                     const DepartmentEdits& edits);
// "“集团总部\企管部”仍是职工 10003 丙、10004 丁 的部门（原部门已删除），
// 不能用作改名后的部门" (or "…不能用作新部门" for an added node) for the
// employees EmployeesAnEditWouldTake found (at most five named, then "等 N
// 人"); "" when none.
std::string TakenDepartmentRefusal(const std::vector<RosterEmployee>& taken, const DepartmentEdits& edits);

// Whether `title` names a sibling of node `index` (a node of the same parent
// other than `index` itself).
bool SiblingBearsTitle(const shell::TreeNodes& nodes, int index, std::string_view title);
// A name that two siblings bear, "" when none does.
std::string DuplicateSiblingTitle(const shell::TreeNodes& nodes);
// The first of "新项目", "新项目2", "新项目3" … (for `base`) that no sibling of
// node `index` bears.
std::string FreeSiblingTitle(const shell::TreeNodes& nodes, int index, std::string_view base);

// The roster's 部门 values a set of renamed department paths gives: a value
// in the branch of a renamed path (DepartmentPathMatches) takes the new
// path in place of the old, the rest kept; the longest old path that holds
// the value decides. Other values stay.
std::string RenamedDepartment(const std::vector<shell::TreePathRename>& renames, const std::string& department);

// Saves the tree: rsbm.edb (`treePath`) takes the nodes and every employee
// of hmc.edb (`rosterPath`) and of the query's table lssj.edb (`queryPath`,
// when there; "" for none) in a renamed branch its new path, as one change
// set; then the tree image goes to `imagePath` (lsk\cmfl.dat). Refused
// before anything is written: two siblings of one name ("部门名称重复：<name>"),
// a title UnsoundDepartmentTitle names, a rename or a new node that would
// take employees of a deleted department (TakenDepartmentRefusal), a
// damaged record in either table (the rewrite cannot tell its path).
shell::Outcome SaveDepartmentTree(std::string_view treePath, std::string_view rosterPath, std::string_view queryPath,
                                  const shell::PasswordEntry& databasePassword, const shell::TreeNodes& nodes,
                                  const DepartmentEdits& edits, std::string_view imagePath);

}  // namespace yj::personnel
