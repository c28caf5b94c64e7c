// Saves of the tables that windows work figures out from, told to the
// windows already open.
//
// A window that shows figures computed from a unit's tables (工资统计 over
// gzjl.edb, 报表管理's sheet over pz.edb) keeps them from the moment it
// worked them out, and stays open beside the windows that save. The
// routines every save of those tables goes through announce each table
// they wrote, by its path, once their write is done: the wage save
// (payroll::SaveMonthWages: gzjl.edb and pz.edb), a wage set deleted with
// its records (payroll::DeleteWageSet: gzjl.edb), a wage set saved or
// deleted (payroll::SaveWageSetAt and the other set saves, DeleteWageSet:
// gzzt.edb, which 工资统计 lists its sets from), the posting service
// (vouchers::AddVoucher and UndoVoucher: pz.edb, for documents and wages)
// and the voucher window's writes (vouchers::SaveNewVoucher, ModifyVoucher,
// DeleteVoucher: pz.edb). A window follows them with
// shell::FollowTableSaves (shell/windows/follow_table_saves.h), which
// works its figures out again once the save that announced is over.
//
// A path is announced as its table's routine builds it
// (PayrollContext::WageTablePath, UnitBooks::VoucherTablePath), and a
// follower names its tables the same way. Announcements run on the
// user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "platform/text/hook_list.h"

namespace yj::shell {

using TableSaveAnnouncements = HookList<void(const std::vector<std::string>& paths)>;

// The tables at `paths` were written (or a write of them was put back): every
// follower hears it.
void AnnounceTablesSaved(const std::vector<std::string>& paths);

// The operator table (cdk\pswd.edb) and the unit table (cdk\hsdw.edb) were
// put in place whole (a restore, an import): announced by their paths, so
// the session (the main window) holds the rights and the unit name they
// hold now.
void AnnounceSessionTablesReplaced();

// The hooks of the followers.
TableSaveAnnouncements& TableSaveFollowers();

}  // namespace yj::shell
