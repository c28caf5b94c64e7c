// The file names of an accounting unit's books, the tables that stand in the
// unit folder hsk\<单位代码>: the one catalogue every module names them by.
// The shell owns it because every module that reads the books links the
// shell, and the shell itself reads the chart and the vouchers (login,
// account import). The fields of each table are written down by the module
// that owns it: vouchers (pz.edb), accounts (the chart and the balances),
// ledgers (summaries, allocation schemes, the working table); those headers
// re-export the names here.
//
// Per-account tables (<总账科目>fzpz.edb ...) are named by
// accounts::AccountTablePath, which refuses an account name that is no
// plain file name.
#pragma once

#include <string>
#include <string_view>

namespace yj::shell {

// Vouchers: one record per voucher line.
inline constexpr std::string_view VoucherTableName = "pz.edb";
// The chart of accounts: general accounts (with the memo file zzkm.edt),
// three-column detail accounts, columns of multi-column accounts.
inline constexpr std::string_view GeneralAccountTableName = "zzkm.edb";
inline constexpr std::string_view DetailAccountTableName = "slkm.edb";
inline constexpr std::string_view ColumnAccountTableName = "dlkm.edb";
// Opening balances: general and detail.
inline constexpr std::string_view GeneralBalanceTableName = "bb.edb";
inline constexpr std::string_view DetailBalanceTableName = "mxbb.edb";
// Partner details of current accounts.
inline constexpr std::string_view PartnerTableName = "dwxx.edb";
// Saved account summaries, allocation schemes and their template, and the
// current-account working table.
inline constexpr std::string_view SummaryTableName = "zzk.edb";
inline constexpr std::string_view AllocationSchemeTableName = "fpfa.edb";
inline constexpr std::string_view AllocationTemplateTableName = "fpfamb.edb";
inline constexpr std::string_view BalanceWorkTableName = "wl.edb";
// Travel expense claims.
inline constexpr std::string_view ClaimTableName = "clbx.edb";
// The unit's own settings file (print settings, recent values).
inline constexpr std::string_view UnitSettingsFileName = "vedi.ini";

// unitFolder + "\pz.edb": the one way the path of a unit's voucher table is
// made.
std::string VoucherTablePath(std::string_view unitFolder);

}  // namespace yj::shell
