// Accounting units as data: the unit table cdk\hsdw.edb, and creating,
// changing and deleting a unit with its books folder hsk\<单位代码>.
//
// Invariants kept here:
//   - a unit code is a whole number from 1 written with digits only (at most
//     15; no folder hsk\0); it is stored as a number, and the folder name is
//     always made from the stored number (IntToText), never from the text as
//     typed;
//   - 单位代码 and 单位名称 are each unique; the table keeps at least one
//     unit;
//   - unit names and codes hold no list separator, so the operators' unit
//     lists (name "!" code, joined by "&" and "|") stay readable;
//   - renaming, recoding or deleting a unit carries the change into every
//     operator's unit list in pswd.edb;
//   - a new unit's folder is the verified copy of the template; a recode
//     or a deletion is one change set journalled in cdk: the unit's row,
//     the operators' lists and the rename of its folder (to hsk\<new code>,
//     or aside to lsk\dwbf\<code>) land together or not at all, also when
//     the program is killed half way (the next start rolls it back).
//
// The windows ask before a destructive action; these routines assume the
// operator has confirmed (DeleteAccountingUnit: the question "本操作将删除
// 指定单位的所有信息与数据..." answered with 确认).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::shell {

// The pristine unit copied for every new unit, and the tables emptied in
// the copy, as the one text the system keeps.
inline constexpr std::string_view UnitTemplateFolder = "ys\\hsk\\1001";
inline constexpr std::string_view EmptiedUnitTables =
    "bb|mxbb|zzkm|slkm|dlkm|dwxx|fpfa|fpfamb|pz|wl|管理费用fzpz|管理费用fzpzmb";

// 修改 of a unit whose record is gone, and of a change that did not go
// through; the window says the first and then the second.
inline constexpr std::string_view UnitNotFoundMessage =
    "单位代码不存在，单位名称和代码不能修改，如果需要修改单位代码，请用新建命令创建一个";
inline constexpr std::string_view ModifyFailedMessage = "修改失败";

struct AccountingUnit {
  std::int64_t recordNumber = 0;
  double code = 0;                  // 单位代码
  std::string name;                 // 单位名称
  std::string address;              // 单位地址
  std::string legalRepresentative;  // 法人代表
  std::string phone;                // 单位税号, shown as 联系电话
  std::string CodeText() const;     // the code as digits: the folder name
};

// What the window's edit boxes hold.
struct UnitInput {
  std::string code;
  std::string name;
  std::string address;
  std::string legalRepresentative;
  std::string phone;
  friend bool operator==(const UnitInput&, const UnitInput&) = default;
};

// cdk\hsdw.edb and hsk\<code> of the program folder.
std::string UnitDbPath();
std::string UnitBooksFolder(std::string_view codeText);
// The digits of a stored code.
std::string UnitCodeText(double code);

// Every unit in record order (records flagged deleted left out). A unit
// table not made yet holds no unit; one that exists but does not open fails
// with the reason, never reads as empty. A damaged record is no unit: it is
// passed over and counted in `damagedRecords`, for a list to say and for a
// check that a code or name is free to refuse.
using AccountingUnits = Result<std::vector<AccountingUnit>>;
AccountingUnits ReadAccountingUnitTable(const PasswordEntry& databasePassword, std::int64_t& damagedRecords);
// The same for the unit table at `unitDbPath` (a restore judges the table
// it is about to put in place).
AccountingUnits ReadAccountingUnitTableAt(std::string_view unitDbPath, const PasswordEntry& databasePassword,
                                          std::int64_t& damagedRecords);
// The same units for a caller that has no one to tell: none when the table
// does not open.
std::vector<AccountingUnit> ReadAccountingUnits(const PasswordEntry& databasePassword);

// The most bytes each unit box takes, so a typed text always fits its field:
// 代码 15 digits, the others their hsdw.edb text widths (0, no limit, when
// the table does not open).
struct UnitBoxWidths {
  std::uint32_t code = 15, name = 0, legalRepresentative = 0, phone = 0, address = 0;
};
UnitBoxWidths ReadUnitBoxWidths(const PasswordEntry& databasePassword);

// The input checks shared by 保存 and 修改: "请填写单位代码和单位名称" when the
// code or name is empty, "单位代码只能由数字组成" for a code that is not 1 to 15
// digits, refusal of the code 0, and refusal of a name holding "|", "&" or
// "!".
Outcome ValidateUnitInput(const UnitInput& input);

// 保存 and 修改 refuse a text longer than its field, naming the box and the
// field's width ("单位名称不能超过40个字节（一个汉字占两个字节）"): what is
// stored, compared and carried into the operators' lists is what was typed.
//
// 保存, 修改 and 删除 refuse while hsdw.edb holds a damaged record ("hsdw.edb
// 有 N 行已损坏，不能保存（请用数据修复）", 不能修改, 不能删除): it may hold the
// code or name, or be the unit; 修改 and 删除 likewise while pswd.edb holds
// one, which may list the unit in an operator's units and would keep it.
//
// 保存: refuses duplicates ("单位代码或名称重复，请修改") and a code whose folder
// already exists; makes the folder from the template unit, verifies the
// copy, empties the twelve tables, then adds the record. Any failure removes
// the new folder and answers "添加失败" (error icon), with its reason when
// one is known ("添加失败：写入表文件失败（磁盘读写错误）…"). No message on
// success, unless the change was kept with something left for the next
// start (store::KeptText: "修改已保存；… 未能删除（…），下次启动时清理"), as
// for 修改 and 删除.
Outcome CreateAccountingUnit(const UnitInput& input, const PasswordEntry& databasePassword);

// 修改 of the unit at `recordNumber`: "代码或名称重复，请修改" when another unit
// has the code or the name; refuses a new code for the unit logged in
// (`loginUnitCode`) and a new code whose folder exists. Copies hsdw.edb and
// pswd.edb to lsk, then, as one change set, rewrites the record, carries the
// name and code into the operators' unit lists and, for a new code, renames
// the books folder hsk\<old> to hsk\<new>. Answers "修改成功", or "修改失败"
// (with its reason when one is known, "修改失败：…") with the tables and
// the folder as they were (the lsk copies go back only when the change set
// cannot be rolled back); UnitNotFoundMessage when no record is at
// `recordNumber` (checked after the duplicates).
Outcome ModifyAccountingUnit(std::int64_t recordNumber, const UnitInput& input, const PasswordEntry& databasePassword,
                             std::string_view loginUnitCode);

// 删除 of the unit at `recordNumber`, after the operator confirmed.
// "只有一个核算单位，不能删除，否则不能登陆" for the last unit; the unit logged in
// is refused; so is a deletion that would leave no operator who can reach
// the permissions (a member, with a unit to log in to, of a group granting
// 管理员权), by the rule of the permissions save (KeepsAnAdministrator:
// "不能删除：删除之后将没有操作员拥有管理员权…", naming them), with nothing
// written. Copies pswd.edb and hsdw.edb to lsk; a failed copy stops with
// "数据备份失败" and nothing changed. Then, as one change set, flags the
// record, removes the unit from the operators' lists and moves the books
// folder to lsk\dwbf\<code>, where it stays as the safety copy (replacing
// an older one); the record is purged after. On a failure "操作失败" (error
// icon; with its reason when one is known, "操作失败：…"), the tables and
// the folder are as they were (the lsk copies go back only when the change
// set cannot be rolled back).
// A record number that names no unit does nothing (failure, no message).
// The refusals that need no change are made again when the deletion runs,
// from the tables as they stand then.
Outcome DeleteAccountingUnit(std::int64_t recordNumber, const PasswordEntry& databasePassword,
                             std::string_view loginUnitCode);
// The refusals of DeleteAccountingUnit that need no change (the last unit,
// the unit logged in, a unit table with damaged records, operators' unit
// lists that do not read, the last administrator's unit), asked before
// the operator is asked to confirm: a deletion that will be refused is
// never first announced as final. Success when none applies.
Outcome CheckUnitDeletion(std::int64_t recordNumber, const PasswordEntry& databasePassword,
                          std::string_view loginUnitCode);

}  // namespace yj::shell
