// The first-level accounts as the editor 一级科目编辑 changes them: add,
// modify (a rename carried into every table that keys on the name) and
// delete. Each routine checks before it writes and answers the message to
// show; a failure in the middle puts every table back as it was.
#pragma once

#include <string>
#include <string_view>

#include "accounts/account_tables.h"
#include "accounts/chart_change.h"
#include "shell/books/accounting_context.h"
#include "shell/session/outcome.h"

namespace yj::accounts {

// What the editor's boxes and radio buttons hold.
struct GeneralAccountInput {
  std::string name;       // 名称框
  std::string shortcut;   // 快捷框
  std::string number;     // 编号框
  std::string direction;  // "真" (资产类), "假" (负债权益类) or "" (neither checked)
  AccountKind kind = AccountKind::Plain;
};

// The entry check of 保存 and 修改: "请填写科目名称", "请选择资金类型",
// "请输入快捷方式", then the name rules.
shell::Outcome CheckGeneralAccountInput(const GeneralAccountInput& input);

// 保存: adds a record; "名称重复" / "编号重复" when another account bears the
// name / number (an empty number counts); a failed add answers the store's
// text followed by ",添加失败！".
shell::Outcome AddGeneralAccount(const shell::AccountingContext& context, const GeneralAccountInput& input);

// 修改 of the account now named `oldName`: rewrites its record and, when the
// name changes, carries it into 总账科目 and 核算科目 of pz.edb and 总账科目
// of slkm, dlkm, bb, mxbb, dwxx, fpfa and zzk, then renames its
// <name>fzpz.edb and <name>fzpzmb.edb, and into the wage sets of gzzt.edb
// that post to it. "修改失败" when no record bears the old name. Report
// formulas naming the account keep their text (RenamedAccountNote says so).
shell::Outcome ModifyGeneralAccount(const shell::AccountingContext& context, std::string_view oldName,
                                    const GeneralAccountInput& input, const FaultHook& faults = {});

// Told after a rename: the report formulas still name `oldName`.
std::string RenamedAccountNote(std::string_view oldName);

// The question 删除 asks, naming the account it deletes:
// "确定要删除一级科目“管理费用”及其明细科目吗？".
std::string DeleteAccountQuestion(std::string_view name);

// 删除 of `name` (the window asks DeleteAccountQuestion(name) first): refused
// while voucher lines with amounts or non-zero balances use it, or a wage
// set posts to it; otherwise removes its records from dlkm, slkm and zzkm
// and its (zero) balance rows from bb and mxbb ("删除失败" and everything
// put back when a step fails).
shell::Outcome DeleteGeneralAccount(const shell::AccountingContext& context, std::string_view name,
                                    const FaultHook& faults = {});

}  // namespace yj::accounts
