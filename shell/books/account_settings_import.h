// The account-settings import as data: the chart of accounts of another
// accounting unit (its first-level accounts zzkm.edb and detail accounts
// slkm.edb, each with its companion files) copied over that of the current
// unit.
//
// Invariants kept here:
//   - both tables are replaced in one change set of the current unit's
//     folder (store::ChangeSet; no copy is kept): the current files step
//     aside, the other unit's are copied into their places, and a failure,
//     or a kill at any moment (rolled back when the unit is next opened),
//     puts the current files back, so the unit never keeps one table of the
//     other unit beside one of its own;
//   - the current unit is never its own source, and a source folder lacking
//     either table is refused before anything is written;
//   - a source without first-level accounts is refused, and so is one that
//     lacks an account this unit's vouchers (pz.edb), balances (bb.edb,
//     mxbb.edb) or multi-column columns (dlkm.edb) name, or a detail account
//     of slkm.edb those vouchers or balances name: the import never leaves
//     lines or rows on accounts the chart no longer has;
//   - nothing else of the current unit (dlkm.edb, balances, vouchers) is
//     touched.
//
// The routine asks nothing: the window asks first, since the import replaces
// the current chart of accounts.
#pragma once

#include <string_view>

#include "shell/books/book_tables.h"
#include "shell/session/outcome.h"
#include "shell/books/unit_books.h"

namespace yj::shell {

// The tables the import copies, in the order they are copied.
inline constexpr std::string_view ImportedAccountTables[] = {GeneralAccountTableName, DetailAccountTableName};

// The checks made before anything is asked or written: "请选择一个被导入单位"
// for an empty code, a refusal (warning icon) for the current unit, for a
// source folder without the tables, for a source without accounts and for
// one lacking accounts this unit uses (named in the message); an error when
// a table of either unit cannot be read; a refusal naming a table of either
// unit that holds a damaged record ("pz.edb 有 N 行已损坏，不能导入（请用数据
// 修复）"), whose accounts cannot be compared; success (no message) otherwise.
Outcome CheckAccountSettingsSource(std::string_view sourceCodeText, const UnitBooks& books);

// Copies the chart of accounts of the unit whose code is `sourceCodeText`
// (its folder hsk\<code>) into the books of the current unit. Answers "导入成功";
// the refusals of CheckAccountSettingsSource; "导入失败" (error icon)
// when a copy fails or a table is open, with the current unit's tables put
// back.
Outcome ImportAccountSettings(std::string_view sourceCodeText, const UnitBooks& books);

}  // namespace yj::shell
