// Writing pswd.edb under the rule that keeps someone able to reach the
// permissions.
#include "shell/session/operator_table_write.h"

#include "shell/books/table_access.h"
#include "shell/session/operator_groups.h"

namespace yj::shell {

OperatorTableWrite WriteOperatorTable(store::ChangeSet& change, std::string_view operatorDbPath,
                                      const PasswordEntry& databasePassword, std::string_view verb,
                                      const std::function<bool(store::Table&)>& write) {
  OperatorTableWrite result;
  std::int64_t damaged = 0;
  const OperatorGroups before = ReadOperatorGroupTable(operatorDbPath, databasePassword, damaged);
  if (!before) {
    result.why = before.error();
    return result;
  }
  {
    BookTable opened = OpenBookTable(operatorDbPath, databasePassword);
    if (!opened) {
      result.why = opened.error();
      return result;
    }
    store::Table& table = *opened;
    bool done = change.Enlist(table) && write(table);
    std::string why = done ? std::string() : table.LastError();
    // A write that failed part way leaves nothing held for the close to store.
    if (!done) table.DiscardChanges();
    if (!table.Close() && done) {
      done = false;
      why = table.LastError();
    }
    if (!done) {
      result.why = std::move(why);
      return result;
    }
  }
  const OperatorGroups after = ReadOperatorGroupTable(operatorDbPath, databasePassword, damaged);
  if (!after) {
    result.why = after.error();
    return result;
  }
  result.written = true;
  result.refusal = KeepsAnAdministrator(*before, *after, verb);
  return result;
}

}  // namespace yj::shell
