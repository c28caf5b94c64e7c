// The ledger module's part of the program's wiring: its report templates,
// its windows as accounting types 2 (科目汇总表), 3 (总分类账), 5 (三栏明细账),
// 6 (多栏帐薄打印) and 8 (辅助报表), and the cost allocation behind the voucher
// window's 分摊. Called once at start-up.
#pragma once

namespace yj::ledgers {

void InstallLedgerOpeners();

}  // namespace yj::ledgers
