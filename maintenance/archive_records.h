// The records of data a restore or an import would put in place, judged by
// the rules the windows keep when they save them: a record no window can
// show is refused by name, as that window's save would refuse it, never
// taken to sit where no window lists it.
#pragma once

#include <string>
#include <string_view>

#include "shell/session/password_material.h"

namespace yj::maintenance {

// Why the table `relativePath` ("hsk\1001\pz.edb", '\' or '/' separating),
// at `path` in a folder laid out as the program folder (a restore's staged
// folder, the clean-up store), holds a record its module would not write:
// the module's own judgement of its table, the one its saves keep, asked
// by name (vouchers::JudgeVoucherTable for a unit's pz.edb, …). The answer
// names the table and the record; "" when every record passes or no
// module judges records of that table. A table that does not read is said
// by the table check before this one is asked. One whose open the disk
// refused is said "<StoredTableShown> 不能读取（…）" (shell::ReadWasRefused):
// no record was judged.
std::string StoredRecordsRefusal(std::string_view relativePath, std::string_view path,
                                 const shell::PasswordEntry& databasePassword);
// How StoredRecordsRefusal names the table `relativePath`
// ("表文件 hsk/1001/pz.edb").
std::string StoredTableShown(std::string_view relativePath);

// Gives the units of the operators' unit lists in the operator table at
// `operatorTable` the names the unit table at `unitTable` gives their codes,
// as 设置核算单位's 修改 carries a renamed unit into them: the login lists a
// unit by the name of its operator's list, so a restore that keeps the live
// operator table beside the archive's unit table carries the archive's
// names, in the staged folder that the swap puts in place whole. Written
// through the one writer of the operator table (operator_table_write.h);
// nothing is written when every name agrees already. "" when done, else
// the reason.
// Why the operator table at `operatorTable` would leave an operator in a
// group that 单位权限 does not show: every group of pswd.edb with a member
// must be a group of the group tree at `groupTree` (a node without nodes
// below it, of the same path), or the window shows none of its rights and
// no one can see or take them. Named by the tables' places in the program
// folder (cdk\pswd.edb, cdk\ztfl.edb), the member and the group. "" when
// every member's group is shown, or when no tree stands there at all (a
// folder of no first run: the login does not judge by one either); a tree
// that does not read shows none, and is said.
// `wayOn` follows that refusal only (never a read that failed).
std::string GroupsOutsideTreeRefusal(const std::string& operatorTable, const std::string& groupTree,
                                     const shell::PasswordEntry& databasePassword, std::string_view wayOn = {});

std::string CarryUnitNamesIntoOperators(const std::string& operatorTable, const std::string& unitTable,
                                        const shell::PasswordEntry& databasePassword);

// Why the operator table at `operatorTable` lists, in a member's units, a
// unit that the unit table at `unitTable` does not hold by its code: 单位权限
// takes its units from the unit table, and 设置核算单位 takes a deleted unit
// out of every list, so no window leaves one there, and the login would
// list it. Named by the record, the group, the member and the unit. "" when
// every unit listed is held; a table that does not read is said.
std::string UnitsOutsideUnitTableRefusal(const std::string& operatorTable, const std::string& unitTable,
                                         const shell::PasswordEntry& databasePassword);

}  // namespace yj::maintenance
