// The system passwords as settings, and the password material built from them.
#include "platform/cipher/system_passwords.h"

#include <cstdlib>

#include "platform/cipher/cipher.h"

namespace yj::cipher {
namespace {

// Unset and empty both give the fallback; any other value is returned byte for byte.
std::string FromVariable(std::string_view variable, std::string_view fallback) {
  const char* value = std::getenv(std::string(variable).c_str());
  if (value != nullptr && *value != '\0') return value;
  return std::string(fallback);
}

// Two lower-case digits per byte, high nibble first: 0x3F gives "3f", so 32 random bytes make a
// 64-digit key text.
std::string Hex(std::string_view bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += Digits[b >> 4];
    out += Digits[b & 0x0F];
  }
  return out;
}

}  // namespace

std::string DatabasePassword() { return FromVariable(DatabasePasswordVariable, DefaultDatabasePassword); }

std::string SettingsFilePassword() { return FromVariable(SettingsPasswordVariable, DefaultSettingsPassword); }

PasswordMaterial BuildSystemPasswordMaterial() {
  PasswordMaterial material;
  // Both entries are sealed under this one key text, which is drawn afresh on every build.
  material.keyText = Hex(RandomBytes(32));
  material.settingsPasswordEntry = EncipherBytes(SettingsFilePassword(), material.keyText);
  material.databasePasswordEntry = EncipherBytes(DatabasePassword(), material.keyText);
  return material;
}

std::string DecipherPasswordEntry(std::string_view entry, std::string_view keyText) {
  // An entry that does not decipher under this key comes back as "", not as an error.
  return DecipherBytes(entry, keyText).value_or(std::string());
}

}  // namespace yj::cipher
