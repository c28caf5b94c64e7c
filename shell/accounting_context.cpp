// The accounting context. See accounting_context.h.
#include "shell/accounting_context.h"

#include "platform/fs/fs.h"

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
  context.voucherDbPath = fs::JoinPath(context.currentUnitFolder, "pz.edb");
  context.accountTable = login.accountTable;
  return context;
}

}  // namespace yj::shell
