// What other modules read of the personnel roster: the employees of the
// roster table hmc.edb (档案编号, 姓名, 部门) and the one rule that tells
// whether an employee's department lies in a chosen branch of the
// department tree.
//
// 部门 holds a department path: the node texts of the department tree
// rsbm.edb from the root down, joined by "\" (GBK text). A branch "A\B"
// holds the department "A\B" itself and every department below it
// ("A\B\C"), but not a sibling whose name merely begins with the same
// characters ("A\BB").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/password_material.h"

namespace yj::personnel {

struct RosterEmployee {
  std::string number;      // 档案编号
  std::string name;        // 姓名
  std::string department;  // 部门: the department path
  bool operator==(const RosterEmployee&) const = default;
};

// The employees of the roster hmc.edb in `personnelFolder` (the folder
// rsk of the program folder), one per record in record order; records
// flagged deleted are left out. A roster not made yet holds nobody; one
// that is there but does not open fails with the reason. One pass over the
// table. The damaged records passed over are said in `leftOut` ("hmc.edb 有
// N 行已损坏，未列出（请用数据修复）", after a line break when it holds some
// already; untouched when none), for the window to say.
using RosterEmployees = Result<std::vector<RosterEmployee>>;
RosterEmployees ReadRosterEmployees(std::string_view personnelFolder, const shell::PasswordEntry& databasePassword,
                                    std::string& leftOut);

// The same for the roster table at `rosterPath`.
RosterEmployees ReadRosterTableEmployees(std::string_view rosterPath, const shell::PasswordEntry& databasePassword,
                                         std::string& leftOut);

// True when `department` is the department `path` or lies below it: it
// equals `path`, or begins with `path` + "\" where that "\" is a whole
// character (never the trail byte of a double-byte character). An empty
// path matches every department.
bool DepartmentPathMatches(std::string_view path, std::string_view department);

// The path of the roster table in a personnel folder.
std::string RosterTablePath(std::string_view personnelFolder);

}  // namespace yj::personnel
