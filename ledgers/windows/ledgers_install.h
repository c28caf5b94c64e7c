// The ledger module's part of the program's wiring: its report templates,
// its windows as the accounting windows AccountSummary (科目汇总表),
// GeneralLedger (总分类账), ThreeColumnLedger (三栏明细账), MultiColumnLedger
// (多栏帐薄打印) and AuxiliaryReports (辅助报表), and the cost allocation
// behind the voucher window's 分摊. Called once at start-up.
#pragma once

namespace yj::ledgers {

void InstallLedgers();

}  // namespace yj::ledgers
