// The login context and the account table.
#include "shell/session/login_context.h"

#include <utility>

#include "platform/fs/fs.h"
#include "platform/text/number_text.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_renames.h"

namespace yj::shell {

AccountTable LoadGeneralAccounts(std::string_view path, const PasswordEntry& databasePassword, std::string& leftOut) {
  leftOut.clear();
  AccountTable rows;
  // The callers have no one to tell: a chart that does not open lists no
  // account, as an empty one does.
  BookTable opened = OpenBookTable(path, databasePassword);
  if (opened) {
    const store::LiveScanned scanned = opened->ScanLiveCounted([&](const store::RecordView& r) {
      rows.push_back({r.Text("总账科目"), r.Text("方向"), r.Text("快捷方式"), text::IntToText(r.RecordNumber())});
      return true;
    });
    // A chart whose read fails lists no account either, never a part of it;
    // the accounts of damaged records are the part that is said.
    if (!scanned) rows.clear();
    if (scanned) NoteDamagedRecords(leftOut, path, scanned.damagedRecords, "未列出");
  }
  if (rows.empty()) rows.push_back({"", "真", "", "1"});
  return rows;
}

std::string LoginContext::GeneralAccountPath() const { return fs::JoinPath(unitFolder, GeneralAccountTableName); }

void ApplyLogin(LoginContext& context, const LoginResult& login) {
  context.operatorName = login.operatorName;
  context.groupName = login.groupName;
  context.unitName = login.unitName;
  context.unitCode = login.unitCode;
  context.organizationName = login.unitName;
  context.permissions = login.permissions;
  context.unitFolder = UnitBooksFolder(login.unitCode);
  context.operatorDbPath = OperatorDbPath();
  context.customerFolder = ProgramFolderPath(CustomerFolderName);
  context.personnelFolder = ProgramFolderPath(PersonnelFolderName);
  context.payrollFolder = fs::InProgramFolder("gzk");
  context.commissionFolder = fs::InProgramFolder("tck");
  context.editionCode = EditionCode;
  ReloadAccountTable(context);
}

void ReloadLoginUnit(LoginContext& context) {
  std::int64_t damaged = 0;
  const AccountingUnits read = ReadAccountingUnitTable(context.passwords.DatabasePassword(), damaged);
  if (!read) return;
  for (const AccountingUnit& unit : *read) {
    if (unit.CodeText() != context.unitCode) continue;
    context.unitName = unit.name;
    // The windows left open show and print the unit as it is named now.
    AnnounceUnitRenamed(std::exchange(context.organizationName, unit.name), unit.name);
    return;
  }
}

void FollowSessionTables(LoginContext& context) {
  context.permissions = LoadOperatorPermissions(context.operatorDbPath, context.passwords.DatabasePassword(),
                                                context.groupName, context.operatorName);
  ReloadLoginUnit(context);
}

void ReloadAccountTable(LoginContext& context) {
  context.accountTable = LoadGeneralAccounts(context.GeneralAccountPath(), context.passwords.DatabasePassword(),
                                             context.accountTableLeftOut);
}

}  // namespace yj::shell
