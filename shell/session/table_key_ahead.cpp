// The database key derived on a worker (table_key_ahead.h).
#include "shell/session/table_key_ahead.h"

#include <utility>

#include "platform/store/table.h"

namespace yj::shell {

TableKeyAhead TableKeyAhead::Start(PasswordEntry database) {
  TableKeyAhead ahead;
  // The entry is moved into the worker, so the password is deciphered and used only there. Shared,
  // so every copy of `ahead` can wait on the same result.
  ahead.m_done = std::async(std::launch::async, [entry = std::move(database)] {
                   return store::DeriveTableKeyAhead(DecipherPassword(entry));
                 }).share();
  return ahead;
}

void TableKeyAhead::Wait() const {
  // A default-constructed TableKeyAhead has no future, so it returns at once.
  if (m_done.valid()) m_done.wait();
}

}  // namespace yj::shell
