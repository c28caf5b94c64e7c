// The accounting context. See accounting_context.h.
#include "shell/accounting_context.h"

namespace yj::shell {

// Derives the unit's books from the login and passes on the login's account table.
AccountingContext LoadAccountingContext(const LoginContext& login, int type) {
  return AccountingContextOver(UnitBooksFromLogin(login), login.accountTable, type);
}

// Stores the books and the account table by value, so the context keeps them after the login
// changes.
AccountingContext AccountingContextOver(const UnitBooks& books, const AccountTable& accountTable, int type) {
  AccountingContext context;
  context.type = type;
  context.books = books;
  context.accountTable = accountTable;
  return context;
}

}  // namespace yj::shell
