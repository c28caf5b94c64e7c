// The accounting context. See accounting_context.h.
#include "shell/accounting_context.h"

#include "platform/fs/fs.h"
#include "shell/book_tables.h"

namespace yj::shell {

std::string AccountingContext::UnitPath(std::string_view name) const {
  return fs::JoinPath(currentUnitFolder, name);
}

AccountingContext LoadAccountingContext(const LoginContext& login, int type) {
  AccountingContext context;
  context.type = type;
  context.passwords = login.passwords;
  context.currentUnitFolder = login.unitFolder;
  context.currentOperatorName = login.operatorName;
  context.organizationName = login.organizationName;
  context.voucherDbPath = VoucherTablePath(context.currentUnitFolder);
  context.accountTable = login.accountTable;
  return context;
}

}  // namespace yj::shell
