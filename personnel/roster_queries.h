// The roster queries: the matching employees of hmc.edb copied, with all
// their fields, into the working table lsk\lssj.edb of the program folder,
// and the description the roster window shows for them. Each query is one
// pass over the roster; fields are looked up by name, and a name that is
// not a field of the right kind matches no record.
//
// Also here: the rewrite of the roster's department paths when a
// department of the tree is renamed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::personnel {

inline constexpr std::string_view QueryTableName = "lssj.edb";

// program folder\lsk\lssj.edb.
std::string RosterQueryTablePath(std::string_view programFolder);

// The text and date columns of the roster (fields of type text / date-time)
// in field order, for the query window's choices.
// A roster not made yet has none; one that is there but does not open fails
// with the reason.
struct QueryColumns {
  std::vector<std::string> textColumns;
  std::vector<std::string> dateColumns;
};
using RosterQueryColumns = Result<QueryColumns>;
RosterQueryColumns ReadQueryColumns(std::string_view rosterPath, const shell::PasswordEntry& databasePassword);

// The query's label and count, or a failure with the store's error text.
struct QueryMatches {
  std::string label;  // object + "：" + value
  std::int64_t count = 0;
  // The damaged records of hmc.edb the copy passed over ("hmc.edb 有 N 行已
  // 损坏，未列出（请用数据修复）"; "" when none), for the window to say beside
  // the result it lists.
  std::string leftOut;
};
using QueryResult = Result<QueryMatches>;

// Records whose text column `column` equals `value` exactly.
QueryResult QueryRosterByText(std::string_view rosterPath, std::string_view queryPath,
                              const shell::PasswordEntry& databasePassword, std::string_view column,
                              std::string_view value);
// Records whose date column lies between the two dates (date serials, the
// whole days included). A start after the end matches nothing.
QueryResult QueryRosterByDate(std::string_view rosterPath, std::string_view queryPath,
                              const shell::PasswordEntry& databasePassword, std::string_view column, double start,
                              double end);
// What a department query's label starts with; the department path follows.
inline constexpr std::string_view DepartmentQueryLabel = "部门：";
// Records of the department `path` and of every department below it.
QueryResult QueryRosterByDepartment(std::string_view rosterPath, std::string_view queryPath,
                                    const shell::PasswordEntry& databasePassword, std::string_view path);

// A renamed department: every 部门 of the roster that is `from` or lies
// below it gets `to` in place of `from`, the rest of the path kept. The
// number of rewritten records, or a failure with the store's error text.
// The roster alone: the department window renames through its tree's save
// (SaveDepartmentTree), which writes the tree and the roster together.
using RenameResult = Result<std::int64_t>;
RenameResult RenameDepartmentInRoster(std::string_view rosterPath, const shell::PasswordEntry& databasePassword,
                                      std::string_view from, std::string_view to);

}  // namespace yj::personnel
