// A unit's books from the login context.
#include "shell/books/unit_books.h"

#include "platform/fs/fs.h"
#include "shell/books/book_tables.h"

namespace yj::shell {

std::string UnitBooks::TablePath(std::string_view table) const { return fs::JoinPath(folder, table); }
std::string UnitBooks::VoucherTablePath() const { return shell::VoucherTablePath(folder); }

UnitBooks UnitBooksFromLogin(const LoginContext& login) {
  // The braces fill the fields in declaration order: folder, password entry, organisation,
  // operator. Reordering the fields in UnitBooks would swap the two names without any error.
  return {login.unitFolder, login.passwords.DatabasePassword(), login.organizationName, login.operatorName};
}

}  // namespace yj::shell
