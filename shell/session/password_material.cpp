// Building and deciphering the login context's password material.
#include "shell/session/password_material.h"

#include "platform/cipher/system_passwords.h"

namespace yj::shell {

// The two slots sit at the indices the accessors read (settings 0, database 1), so Entry's assert
// holds; both entries share this run's one key text.
PasswordMaterial BuildPasswordMaterial() {
  cipher::PasswordMaterial system = cipher::BuildSystemPasswordMaterial();
  PasswordMaterial material;
  material.cipherTable.resize(2);
  material.cipherTable[SettingsPasswordEntryIndex] = std::move(system.settingsPasswordEntry);
  material.cipherTable[DatabasePasswordEntryIndex] = std::move(system.databasePasswordEntry);
  material.cipherKey = std::move(system.keyText);
  return material;
}

// Deciphered with the entry's own key text, which travels with it.
std::string DecipherPassword(const PasswordEntry& entry) {
  return cipher::DecipherPasswordEntry(entry.cipher, entry.key);
}

}  // namespace yj::shell
