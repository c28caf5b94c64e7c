// The path of a unit's voucher table.
#include "shell/books/book_tables.h"

#include "platform/fs/fs.h"

namespace yj::shell {

std::string VoucherTablePath(std::string_view unitFolder) { return fs::JoinPath(unitFolder, VoucherTableName); }

}  // namespace yj::shell
