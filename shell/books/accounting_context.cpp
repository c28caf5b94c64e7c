// The accounting context. See accounting_context.h.
#include "shell/books/accounting_context.h"

namespace yj::shell {

AccountingContext LoadAccountingContext(const LoginContext& login) {
  AccountingContext context = AccountingContextOver(UnitBooksFromLogin(login), login.accountTable);
  context.permissions = login.permissions;
  return context;
}

AccountingContext AccountingContextOver(const UnitBooks& books, const AccountTable& accountTable) {
  AccountingContext context;
  context.books = books;
  context.accountTable = accountTable;
  return context;
}

}  // namespace yj::shell
