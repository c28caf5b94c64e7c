// The table of guarded routines. See guarded_routines.h.
#include "shell/session/guarded_routines.h"

#include <cassert>

namespace yj::shell {

namespace {

using enum GuardedRoutine;
// Rows must stay in the enum's order: EntryOf indexes this array by the enum value, so a new
// routine needs its row at the same position.
constexpr GuardedRoutineEntry GuardedRoutineTable[] = {
    {Vouchers, "电子凭证", Permission::Vouchers},
    {Documents, "财务单据", Permission::Vouchers},
    {AccountSummary, "科目汇总表", Permission::Summary},
    {GeneralLedger, "总分类账", Permission::Ledgers},
    {ThreeColumnLedger, "三栏明细账", Permission::Ledgers},
    {MultiColumnLedger, "多栏帐薄", Permission::Ledgers},
    {ReportManager, "报表管理", Permission::Reports},
    {AuxiliaryReports, "辅助报表", Permission::Reports},
    {ReportDesigner, "报表编辑", Permission::Reports},
    {ChartOfAccounts, "科目设置", Permission::ChartOfAccounts},
    {OpeningBalances, "余额初始化", Permission::ChartOfAccounts},
    {YearEndCarry, "年末结转", Permission::ChartOfAccounts},
    {Travel, "差旅专管", Permission::Travel},
    {Personnel, "人事档案", Permission::Personnel},
    {Payroll, "工资管理", Permission::Payroll},
    {Backup, "数据备份与恢复", Permission::Backup},
    {Cleanup, "数据清理", Permission::Cleanup},
    {Repair, "数据修复", Permission::Repair},
    {Transfer, "数据转移", Permission::Transfer},
    {OperatorAdministration, "操作员与权限", Permission::Administrator},
    {UnitAdministration, "设置核算单位", Permission::Administrator},
    {UpdateHandOver, "检查并升级版本", Permission::Administrator},
};

// Travel, value 12, reads row 12; the assert, checked only in builds without NDEBUG, catches a row
// out of place.
const GuardedRoutineEntry& EntryOf(GuardedRoutine routine) {
  const GuardedRoutineEntry& entry = GuardedRoutineTable[static_cast<std::size_t>(routine)];
  assert(entry.routine == routine && "the table lists the routines in their order");
  return entry;
}

}  // namespace

// The span covers the static array, so it stays valid for the whole run.
std::span<const GuardedRoutineEntry> GuardedRoutines() { return GuardedRoutineTable; }
Permission RequiredPermission(GuardedRoutine routine) { return EntryOf(routine).permission; }
std::string_view GuardedRoutineName(GuardedRoutine routine) { return EntryOf(routine).name; }

bool MayRun(const PermissionLists& lists, GuardedRoutine routine) {
  // Only the routine's one permission is tested, through the table, so every opener applies the
  // same rule.
  return CheckPermission(lists, RequiredPermission(routine));
}

PermissionLists DefaultGroupPermissions(int editionCode) {
  // The edition's default texts go through the same parsing as stored texts, so the result matches
  // what a login to the default group would build.
  const StoredPermissionTexts texts = DefaultPermissionTexts(editionCode);
  return PermissionListsFromTexts(texts.names, texts.flags);
}

}  // namespace yj::shell
