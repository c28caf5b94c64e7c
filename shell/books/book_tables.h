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
//
// The second half names the tables of the program folder itself: each as
// the folder that holds it and its file name (a ProgramTable), so that the
// folder of a table is written down once, here, and every path to it is
// made by ProgramTablePath (or, below a copy of the program folder such as
// the pristine tree ys, by RelativeTablePath). The owning headers
// (operator_tables.h, sibling_tables.h, personnel/personnel_tables.h) give
// the file names of these entries beside their field lists.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/status.h"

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

// ---- The tables of the program folder ----------------------------------

// The folders of the program folder that hold tables: the system folder
// (operators, units, the group tree), the sibling programs' suppliers,
// customers, goods and commission, the personnel folder, and the scratch
// folder of working copies and query results.
inline constexpr std::string_view SystemFolderName = "cdk";
inline constexpr std::string_view SupplierFolderName = "gyk";
inline constexpr std::string_view CustomerFolderName = "khk";
inline constexpr std::string_view GoodsFolderName = "spk";
inline constexpr std::string_view CommissionFolderName = "tck";
inline constexpr std::string_view PersonnelFolderName = "rsk";
inline constexpr std::string_view ScratchFolderName = "lsk";

// A table of the program folder: the folder below the program folder that
// holds it, and its file name.
struct ProgramTable {
  std::string_view folder;
  std::string_view name;
};

// "gyk\gysz.edb": the table's path below the program folder, or below a
// copy of it.
std::string RelativeTablePath(ProgramTable table);
// The table in the program folder.
std::string ProgramTablePath(ProgramTable table);
// A working table of the scratch folder lsk, by its file name.
std::string ScratchTablePath(std::string_view name);
// The folder of lsk whose tables hold nothing past the run that made them
// (the print and query tables a window reads again, a recalculation's work
// table): each start removes it whole (RemoveInterruptedWriteLeftovers), so
// one a failure, a refused removal or a kill left behind never outlives the
// next start. Made by the routine that writes a table there.
inline constexpr std::string_view WorkTableFolderName = "lsb";
// lsk\lsb\<name>.
std::string WorkTablePath(std::string_view name);
// lsk\lsb in the program folder.
std::string WorkTableFolderPath();
// Makes lsk\lsb (and lsk) for a work table; failed "无法创建文件夹：<folder>
// （<reason>）", the disk's reason when a look or the making was refused.
Status MakeWorkTableFolder();
// One of the folders above, in the program folder.
std::string ProgramFolderPath(std::string_view folderName);
// The scratch folder lsk in the program folder.
std::string ScratchFolderPath();

// The system folder: operator groups, accounting units, the group tree.
inline constexpr ProgramTable OperatorTable{SystemFolderName, "pswd.edb"};
inline constexpr ProgramTable UnitTable{SystemFolderName, "hsdw.edb"};
inline constexpr ProgramTable GroupTreeTable{SystemFolderName, "ztfl.edb"};
// The empty tree table the pristine tree carries (ys\spk\flsz.edb).
inline constexpr ProgramTable TreeTemplateTable{GoodsFolderName, "flsz.edb"};
// Tables shared with the sibling programs (fields in sibling_tables.h):
// supplier classes (a tree table), suppliers, persons who borrow from the
// firm; customer zones, levels and customers; warehouses and goods;
// commission schemes, the customers' commission links, the goods'
// commission rates, the commission tiers; the commission employees.
inline constexpr ProgramTable SupplierClassTable{SupplierFolderName, "gyfl.edb"};
inline constexpr ProgramTable SupplierTable{SupplierFolderName, "gysz.edb"};
inline constexpr ProgramTable LoanPersonTable{SupplierFolderName, "yssz.edb"};
inline constexpr ProgramTable CustomerZoneTable{CustomerFolderName, "fqsz.edb"};
inline constexpr ProgramTable CustomerLevelTable{CustomerFolderName, "khjb.edb"};
inline constexpr ProgramTable CustomerTable{CustomerFolderName, "khsz.edb"};
inline constexpr ProgramTable WarehouseTable{GoodsFolderName, "cksz.edb"};
inline constexpr ProgramTable GoodsTable{GoodsFolderName, "spkc.edb"};
inline constexpr ProgramTable CommissionSchemeTable{CommissionFolderName, "fcbl.edb"};
inline constexpr ProgramTable CommissionCustomerTable{CommissionFolderName, "glyg.edb"};
inline constexpr ProgramTable GoodsCommissionTable{CommissionFolderName, "tcb.edb"};
inline constexpr ProgramTable CommissionTierTable{CommissionFolderName, "zetc.edb"};
inline constexpr ProgramTable CommissionEmployeeTable{PersonnelFolderName, "tcyg.edb"};
// The personnel tables (fields in personnel/personnel_tables.h): the roster,
// the department tree and the optional-item catalogue (tree tables).
inline constexpr ProgramTable RosterTable{PersonnelFolderName, "hmc.edb"};
inline constexpr ProgramTable DepartmentTable{PersonnelFolderName, "rsbm.edb"};
inline constexpr ProgramTable OptionalItemTable{PersonnelFolderName, "rssz.edb"};

}  // namespace yj::shell
