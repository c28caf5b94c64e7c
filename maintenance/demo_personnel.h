// The personnel steps of the demo-data generator, the part that first-run
// setup runs (mode 5): a department tree in rsk\rsbm.edb and a roster of
// three employees per leaf department in rsk\hmc.edb. Both tables must exist
// (the pristine tree carries them); they are emptied and filled, never
// created.
//
// The department tree holds 175 rows with 项目数值 1 to 175: the root
// 集团总部 (标志 3, 层次 1) with six departments at 层次 2, then eight branch
// companies at 层次 1, each followed by its six departments at 层次 3 and two
// factories at 层次 2 with six departments each at 层次 3. Read with the
// nesting rule of the tree tables (a row's parent is the nearest earlier row
// with a smaller 层次), the 150 department rows are the leaves.
//
// Demo values are drawn from the random engine the caller gives: whole
// numbers uniform between two bounds, both included.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// AddDemoDepartmentRows' list: the six departments of every office.
std::vector<std::string> DemoDepartmentNames();

shell::Outcome GenerateDemoDepartments(const shell::PasswordEntry& databasePassword);
// Three employees for every leaf of the department tree, numbered from
// 10000 in tree order; fields written by name as the roster's design has
// them (a column the design lacks is passed over).
shell::Outcome GenerateDemoRoster(const shell::PasswordEntry& databasePassword, std::mt19937& random);
// Both steps in order; stops at the first failure.
shell::Outcome GeneratePersonnelDemoData(const shell::PasswordEntry& databasePassword, std::mt19937& random);

}  // namespace yj::maintenance
