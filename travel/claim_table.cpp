// The claim table's fields and its creation. See claim_table.h.
#include "travel/claim_table.h"

#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/books/book_tables.h"

namespace yj::travel {

// The unit's books folder and ClaimTableName together give the clbx.edb path that every travel
// routine opens.
std::string TravelContext::ClaimTablePath() const { return books.TablePath(shell::ClaimTableName); }

TravelContext TravelContextFrom(const shell::LoginContext& login) {
  return {shell::UnitBooksFromLogin(login), shell::SessionOperatorOf(login)};
}

std::string ClaimQueryTablePath() { return shell::WorkTablePath("clcx.edb"); }

// This order is the order of SaveClaimInto's AddRecord values (number, date, header text, grid
// text), so reordering these specs would put values into the wrong fields.
std::vector<store::FieldSpec> ClaimTableFields() {
  using store::FieldType;
  return {{"编号", FieldType::Int, 0},
          {"日期", FieldType::DateTime, 0},
          {"表头", FieldType::Memo, 0},
          {"内容", FieldType::Memo, 0}};
}

shell::Outcome EnsureClaimTable(const TravelContext& context) {
  const std::string path = context.ClaimTablePath();
  // A table whose look fails is not made afresh over the claims it holds.
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) return shell::Outcome::Failure("差旅费表无法打开：" + look.Why(), shell::ErrorIcon);
  if (look.There()) return shell::Outcome::Success();
  // The same database password that OpenBookTable is given is deciphered here to create the table.
  if (!store::CreateTable(path, ClaimTableFields(), shell::DecipherPassword(context.books.databasePassword))) {
    return shell::Outcome::Failure("差旅费表无法建立：" + store::LastStoreError(), shell::ErrorIcon);
  }
  return shell::Outcome::Success();
}

}  // namespace yj::travel
