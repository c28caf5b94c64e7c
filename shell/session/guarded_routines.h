// The routines an operator may be refused and the permission each needs: the
// one table every opener of a guarded routine tests (shell/windows/
// routine_guard.h says the denial), whatever route led to it — a dashboard
// button, a menu item or another window's command.
#pragma once

#include <span>
#include <string_view>

#include "shell/session/permissions.h"

namespace yj::shell {

enum class GuardedRoutine {
  Vouchers,                // 电子凭证
  Documents,               // 财务单据 (they write vouchers)
  AccountSummary,          // 科目汇总表
  GeneralLedger,           // 总分类账
  ThreeColumnLedger,       // 三栏明细账
  MultiColumnLedger,       // 多栏帐薄
  ReportManager,           // 报表管理
  AuxiliaryReports,        // 辅助报表
  ReportDesigner,          // 报表编辑
  ChartOfAccounts,         // 科目设置: chart changes and the 会计设置 menu
  OpeningBalances,         // 上年初始化: the opening balances
  YearEndCarry,            // 年末余额结转: rewrites a period's opening balances
  Travel,                  // 差旅费专项管理
  Personnel,               // 花名册
  Payroll,                 // 工资管理
  Backup,                  // 数据备份与恢复: backup and restore
  Cleanup,                 // 数据清理: clean-up and the demonstration data
  Repair,                  // 数据修复
  Transfer,                // 数据转移: export and import
  OperatorAdministration,  // 操作员与权限
  UnitAdministration,      // 设置核算单位
  UpdateHandOver,          // 检查并升级版本: starts the updater program
};

struct GuardedRoutineEntry {
  GuardedRoutine routine;
  std::string_view name;  // what the operator calls it
  Permission permission;
};

// The one table: every guarded routine with the permission it needs.
std::span<const GuardedRoutineEntry> GuardedRoutines();
Permission RequiredPermission(GuardedRoutine routine);
std::string_view GuardedRoutineName(GuardedRoutine routine);

// Whether the lists grant the permission `routine` needs.
bool MayRun(const PermissionLists& lists, GuardedRoutine routine);

// Every permission of the edition granted: the lists of the default group,
// as a login to it leaves them.
PermissionLists DefaultGroupPermissions(int editionCode = EditionCode);

}  // namespace yj::shell
