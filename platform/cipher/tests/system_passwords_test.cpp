// The system passwords: defaults, overrides through the environment, and the
// password material that holds them enciphered under a per-run key text.
#include "platform/cipher/system_passwords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace yj::cipher {
namespace {

// Sets or clears one environment variable and puts it back afterwards.
class ScopedVariable {
 public:
  // The earlier value is saved before anything changes so the destructor can put it back; a
  // variable that was absent at the start is unset again, not left empty.
  ScopedVariable(std::string_view name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(m_name.c_str())) m_old = old;
    if (value) {
      setenv(m_name.c_str(), value, 1);
    } else {
      unsetenv(m_name.c_str());
    }
  }
  ~ScopedVariable() {
    if (m_old) {
      setenv(m_name.c_str(), m_old->c_str(), 1);
    } else {
      unsetenv(m_name.c_str());
    }
  }

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

TEST(SystemPasswords, DefaultsUnlessAVariableGivesAText) {
  {
    ScopedVariable db(DatabasePasswordVariable, nullptr);
    // One variable is unset and the other is set to the empty string, and both must fall back to
    // their defaults.
    ScopedVariable ini(SettingsPasswordVariable, "");
    EXPECT_EQ(DatabasePassword(), DefaultDatabasePassword);
    EXPECT_EQ(SettingsFilePassword(), DefaultSettingsPassword);
  }
  {
    ScopedVariable db(DatabasePasswordVariable, "db-override");
    ScopedVariable ini(SettingsPasswordVariable, "ini-override");
    EXPECT_EQ(DatabasePassword(), "db-override");
    EXPECT_EQ(SettingsFilePassword(), "ini-override");
  }
  // Distinct defaults stop the two passwords from being swapped without the checks above noticing.
  EXPECT_NE(DefaultDatabasePassword, DefaultSettingsPassword);
}

TEST(SystemPasswords, MaterialHoldsThePasswordsEncipheredUnderAFreshKey) {
  ScopedVariable db(DatabasePasswordVariable, "db-override");
  ScopedVariable ini(SettingsPasswordVariable, nullptr);
  const PasswordMaterial a = BuildSystemPasswordMaterial();
  const PasswordMaterial b = BuildSystemPasswordMaterial();
  EXPECT_EQ(a.keyText.size(), 64u);
  // Two builds in a row draw separate key texts, and the enciphered entry must not show the
  // override as plain text.
  EXPECT_NE(a.keyText, b.keyText);
  EXPECT_EQ(a.databasePasswordEntry.find("db-override"), std::string::npos);

  // With the settings variable unset, its entry deciphers to the default; the other build's key
  // text and an empty entry both give "".
  EXPECT_EQ(DecipherPasswordEntry(a.databasePasswordEntry, a.keyText), "db-override");
  EXPECT_EQ(DecipherPasswordEntry(a.settingsPasswordEntry, a.keyText), DefaultSettingsPassword);
  EXPECT_EQ(DecipherPasswordEntry(a.databasePasswordEntry, b.keyText), "");
  EXPECT_EQ(DecipherPasswordEntry("", a.keyText), "");
}

}  // namespace
}  // namespace yj::cipher
