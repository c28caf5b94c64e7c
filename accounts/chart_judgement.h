// The one judgement of what a record of the chart and balance tables must
// be: the rules 科目设置 and the opening-balance window keep (and the
// year-end carry, the other writer of bb.edb and mxbb.edb), asked of every
// record a route puts in place (导入, 恢复, 清理库恢复, the demo database's
// put-back). A table with a record no window would write is refused whole,
// naming the table and the record. docs/chart-of-accounts.md states the
// rules once.
//
// Each judgement reads its table once (shell/books/record_judgement.h) and
// the tables it is judged against (the chart, pz.edb) from the same folder,
// as the archive or store holds them. Each answers "" when every record
// passes; "<shown> 第 N 行…" naming the first refused record, or the
// table's damage.
#pragma once

#include <string>
#include <string_view>

#include "shell/books/unit_books.h"
#include "shell/session/password_material.h"

namespace yj::accounts {

// zzkm.edb at `path`: a unit's chart or the default chart new units take
// (hsk\zzkm.edb). 总账科目 as 科目设置 takes it (not empty, within its width)
// and once; 编号 within its width and, when given, once; 方向 "真" or "假";
// 属性 1, 2 or 3.
std::string JudgeGeneralAccountTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                                     std::string_view shown);

// slkm.edb of `books`: each detail under a general account of the unit's
// zzkm.edb, named as 科目设置 takes it and once under its account; 方向 "真"
// or "假"; 期初金额 whole cents within the stored-amount bound.
std::string JudgeDetailAccountTable(const shell::UnitBooks& books, std::string_view shown);

// dlkm.edb of `books`, the columns of multi-column accounts: each column
// named as 科目设置 takes it (CheckColumnName: not a fixed column of the
// apportioned table, not twice under its account); 方向 "真" or "假"; at most
// MaxStructureColumns columns of one account; the account in the unit's
// zzkm.edb, with no three-column detail in slkm.edb, and no partner account
// (whose details are the partner settings' own).
std::string JudgeColumnAccountTable(const shell::UnitBooks& books, std::string_view shown);

// bb.edb (`detail` false) or mxbb.edb of `books`: 年 1900..9999 and 月 1..12
// as the period boxes take them, 日 none (0) or a day of that month; the
// general account in zzkm.edb; in mxbb.edb a detail or column of that
// account (slkm.edb, dlkm.edb), or, on a partner account, a partner its
// pz.edb lines name (the year-end carries those); 借方金额, 贷方金额 and
// 余额 whole cents within the bound, 余额 the balance of the two on 方向
// ("真" or "假"); each (年, 月, account[, detail]) once. The sheet need not
// balance: the window stores one account at a time.
std::string JudgeBalanceTable(const shell::UnitBooks& books, bool detail, std::string_view shown);

}  // namespace yj::accounts
