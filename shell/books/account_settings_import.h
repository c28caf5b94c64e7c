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
//     lines or rows on accounts the chart no longer has; and so is one
//     lacking what a wage set (gzk\gzzt.edb) posts to: its account, its
//     detail (a detail of the source or a column kept here), or no detail
//     on an account the source gives details, since the posting service
//     would refuse the set's next wage voucher;
//   - nothing else of the current unit (dlkm.edb, balances, vouchers) is
//     touched, so the 属性 of each imported account follows this unit's
//     detail tables as every writer of the chart keeps it: 2 for an account
//     the source gives detail accounts, 3 for one this unit keeps as
//     multi-column (its own chart says 3: its columns and structure table
//     are here), 1 otherwise. A multi-column account of the source without
//     a structure here comes as plain and the import says so, naming it; an
//     account the source gives detail accounts while this unit keeps
//     columns of it is refused, naming it (it would hold both).
//
// The routine asks nothing: the window asks first, since the import replaces
// the current chart of accounts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/books/book_tables.h"
#include "shell/session/outcome.h"
#include "shell/books/unit_books.h"

namespace yj::shell {

// The tables the import copies, in the order they are copied.
inline constexpr std::string_view ImportedAccountTables[] = {GeneralAccountTableName, DetailAccountTableName};

// The kinds (属性) the import changes from the source's, by account, and the
// multi-column accounts of the source that come as plain.
struct ImportedKinds {
  std::map<std::string, std::int64_t> kinds;
  std::vector<std::string> madePlain;
  // What the import says of `madePlain` ("" when none).
  std::string Note() const;
};
// The checks made before anything is asked or written: "请选择一个被导入单位"
// for an empty code, a refusal (warning icon) for the current unit, for a
// source folder without the tables, for a source without accounts and for
// one lacking accounts this unit uses (named in the message); an error when
// a table of either unit cannot be read; a refusal naming a table of either
// unit that holds a damaged record ("pz.edb 有 N 行已损坏，不能导入（请用数据
// 修复）"), whose accounts cannot be compared; success (no message) otherwise.
// With `kinds`, the kinds the import would write are put there.
Outcome CheckAccountSettingsSource(std::string_view sourceCodeText, const UnitBooks& books,
                                   ImportedKinds* kinds = nullptr);

// Copies the chart of accounts of the unit whose code is `sourceCodeText`
// (its folder hsk\<code>) into the books of the current unit, with the
// kinds planned above. Answers "导入成功" (followed by ImportedKinds::Note,
// with the warning icon, when a multi-column account came as plain);
// the refusals of CheckAccountSettingsSource; "导入失败" (error icon)
// when a copy fails or a table is open, with the current unit's tables put
// back.
Outcome ImportAccountSettings(std::string_view sourceCodeText, const UnitBooks& books);

}  // namespace yj::shell
