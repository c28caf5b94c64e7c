// A unit's books from the login or the accounting context.
#include "accounts/unit_books.h"

#include "platform/fs/fs.h"
#include "shell/book_tables.h"

namespace yj::accounts {

// Built with fs::JoinPath, so the separator between folder and table comes from the platform's
// path joining.
std::string UnitBooks::TablePath(std::string_view table) const { return fs::JoinPath(folder, table); }
std::string UnitBooks::VoucherTablePath() const { return shell::VoucherTablePath(folder); }

// Filled in member order (folder, password, organisation, operator); organisation and operator are
// both strings, so reordering UnitBooks' members would swap them without a compile error.
UnitBooks UnitBooksFromLogin(const shell::LoginContext& login) {
  return {login.unitFolder, login.passwords.DatabasePassword(), login.organizationName, login.operatorName};
}

// Uses the accounting context's current unit folder and current operator, and its own
// DatabasePassword().
UnitBooks UnitBooksFromAccounting(const shell::AccountingContext& accounting) {
  return {accounting.currentUnitFolder, accounting.DatabasePassword(), accounting.organizationName,
          accounting.currentOperatorName};
}

}  // namespace yj::accounts
