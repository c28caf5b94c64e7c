// The password material that the login context hands to every module: the
// settings-file password (cdk.ini) and the database password (every table
// file), each held enciphered with the byte cipher under a key text drawn
// at random for this run.
//
// The passwords themselves are settings with documented defaults
// (platform/cipher/system_passwords.h); no password value stands here. The
// table holds the settings-file entry first and the database entry second.
// A password is deciphered only where a file is opened and is never logged
// or shown.
#pragma once

#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace yj::shell {

inline constexpr std::size_t SettingsPasswordEntryIndex = 0;
inline constexpr std::size_t DatabasePasswordEntryIndex = 1;

// A module's copy of one password: the enciphered entry and its key text.
struct PasswordEntry {
  std::string cipher;
  std::string key;
};

struct PasswordMaterial {
  std::vector<std::string> cipherTable;  // LoginCipherTable: settings-file entry, database entry
  std::string cipherKey;                 // LoginCipherKey

  PasswordEntry SettingsPassword() const { return Entry(SettingsPasswordEntryIndex); }
  PasswordEntry DatabasePassword() const { return Entry(DatabasePasswordEntryIndex); }

 private:
  PasswordEntry Entry(std::size_t index) const {
    assert(index < cipherTable.size());
    return {cipherTable[index], cipherKey};
  }
};

// The material of this run, built from the password settings in force.
PasswordMaterial BuildPasswordMaterial();

// The password text of an entry; "" when the entry does not decipher with
// its key.
std::string DecipherPassword(const PasswordEntry& entry);

}  // namespace yj::shell
