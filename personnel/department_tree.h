// The department tree rsbm.edb as the department window edits and saves it.
//
// Rules it keeps:
// - Names are unique among siblings: two departments of one parent would
//   give their employees the same 部门 path, so an employee of one would
//   become an employee of the other.
// - A rename reaches the roster only with the tree: SaveDepartmentTree
//   writes rsbm.edb and the 部门 paths of hmc.edb as one change set of the
//   personnel folder, so a failure or a kill at any moment leaves both as
//   they were before or both as after (tests/roster_kill_test.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/books/tree_nodes.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::personnel {

// "部门名称重复": what a name prompt or a label typed in place says of a name
// that a sibling of the node already bears.
inline constexpr std::string_view DuplicateDepartmentText = "部门名称重复";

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
// of hmc.edb (`rosterPath`) in a renamed branch its new path, as one change
// set; then the tree image goes to `imagePath` (lsk\cmfl.dat). Refused
// before anything is written: two siblings of one name ("部门名称重复：<name>"),
// a damaged record in either table (the rewrite cannot tell its path).
shell::Outcome SaveDepartmentTree(std::string_view treePath, std::string_view rosterPath,
                                  const shell::PasswordEntry& databasePassword, const shell::TreeNodes& nodes,
                                  const std::vector<shell::TreePathRename>& renames, std::string_view imagePath);

}  // namespace yj::personnel
