// The database key derived ahead of need. Every table file is enciphered
// under the database password, and its key costs one slow Argon2id
// derivation per run (platform/cipher/key_derivation.h). The program starts
// that derivation on a worker as the first thing it does, so that it runs
// beside the set-up of the window system, the toolkit and the login window;
// the first table opened under the password then takes the key from the
// process's key cache, waiting there for this one derivation when it comes
// first (so no caller has to Wait for it).
//
// The worker deciphers the password itself, uses it for the derivation and
// drops it; only the enciphered entry is held until the derivation ends.
// A failed derivation is not reported here: the first open under the
// password derives again and says why it failed, as any failed open does.
#pragma once

#include <future>

#include "shell/session/password_material.h"

namespace yj::shell {

class TableKeyAhead {
 public:
  // Nothing started.
  TableKeyAhead() = default;

  // Starts deriving the table key of `database`'s password on a worker.
  static TableKeyAhead Start(PasswordEntry database);

  bool Started() const { return m_done.valid(); }
  // Waits until the derivation has ended, whatever its answer; at once when
  // none was started.
  void Wait() const;

 private:
  // Shared: the program hands a copy to the main window, and the last copy
  // to go waits for the worker.
  std::shared_future<bool> m_done;
};

}  // namespace yj::shell
