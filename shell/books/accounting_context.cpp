// The accounting context. See accounting_context.h.
#include "shell/books/accounting_context.h"

namespace yj::shell {

AccountingContext LoadAccountingContext(const LoginContext& login) {
  // The chart as it stands now, not the login's copy: another window may
  // have changed it since the login (数据清理, 演示数据库, a restore, 导入).
  std::string leftOut;
  AccountingContext context = AccountingContextOver(
      UnitBooksFromLogin(login),
      LoadGeneralAccounts(login.GeneralAccountPath(), login.passwords.DatabasePassword(), leftOut));
  context.permissions = login.permissions;
  context.session = SessionOperatorOf(login);
  return context;
}

AccountingContext AccountingContextOver(const UnitBooks& books, const AccountTable& accountTable) {
  AccountingContext context;
  context.books = books;
  context.accountTable = accountTable;
  return context;
}

}  // namespace yj::shell
