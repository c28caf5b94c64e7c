// The two system passwords: the database password (every table file) and the
// settings-file password (the enciphered settings file cdk.ini).
//
// Both are settings with documented defaults (docs/security.md): the
// environment variables YANJI_DB_PASSWORD and YANJI_INI_PASSWORD, when set
// and not empty, replace the defaults; their bytes are taken as they stand.
// Nowhere else in the program does a password value appear.
//
// While the program runs the passwords are held only as password material:
// each one enciphered with the byte cipher under a key text drawn at random
// for this run, and deciphered where a file is opened.
#pragma once

#include <string>
#include <string_view>

namespace yj::cipher {

inline constexpr std::string_view DatabasePasswordVariable = "YANJI_DB_PASSWORD";
inline constexpr std::string_view SettingsPasswordVariable = "YANJI_INI_PASSWORD";
inline constexpr std::string_view DefaultDatabasePassword = "yanji-tables-8630";
inline constexpr std::string_view DefaultSettingsPassword = "yanji-settings-8630";

// The password in force now: the variable when set and not empty, else the
// default. Read afresh at every call.
std::string DatabasePassword();
std::string SettingsFilePassword();

struct PasswordMaterial {
  std::string settingsPasswordEntry;  // the settings-file password, enciphered
  std::string databasePasswordEntry;  // the database password, enciphered
  std::string keyText;                // 64 hex digits, new for every build
};

// Enciphers the passwords in force under a fresh random key text.
PasswordMaterial BuildSystemPasswordMaterial();

// An entry deciphered with its key text and read as text; "" when the entry
// does not decipher under that key.
std::string DecipherPasswordEntry(std::string_view entry, std::string_view keyText);

}  // namespace yj::cipher
