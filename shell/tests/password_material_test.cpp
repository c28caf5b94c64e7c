// The login context's password material: built from the password settings,
// enciphered under a fresh key, deciphered only with that key.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/cipher/system_passwords.h"
#include "shell/session/password_material.h"

namespace yj::shell {
namespace {

TEST(PasswordMaterial, DeciphersToThePasswordSettings) {
  const PasswordMaterial material = BuildPasswordMaterial();
  // Two entries, one for each password; the checks below decipher both and compare them with the
  // settings they come from.
  ASSERT_EQ(material.cipherTable.size(), 2u);
  EXPECT_FALSE(material.cipherKey.empty());
  EXPECT_EQ(DecipherPassword(material.SettingsPassword()), cipher::SettingsFilePassword());
  EXPECT_EQ(DecipherPassword(material.DatabasePassword()), cipher::DatabasePassword());
  // The two settings must differ, or the two checks above would pass even with the entries
  // swapped.
  EXPECT_NE(cipher::SettingsFilePassword(), cipher::DatabasePassword());
  // The entries do not hold the passwords in the clear.
  for (const std::string& entry : material.cipherTable) {
    EXPECT_EQ(entry.find(cipher::DatabasePassword()), std::string::npos);
    EXPECT_EQ(entry.find(cipher::SettingsFilePassword()), std::string::npos);
  }
}

TEST(PasswordMaterial, KeyIsNewForEveryBuildAndOnlyItDeciphers) {
  const PasswordMaterial first = BuildPasswordMaterial();
  const PasswordMaterial second = BuildPasswordMaterial();
  EXPECT_NE(first.cipherKey, second.cipherKey);
  // An entry from one build, deciphered under another build's key, yields the empty string and not
  // the password.
  EXPECT_EQ(DecipherPassword({first.cipherTable[DatabasePasswordEntryIndex], second.cipherKey}), "");
  EXPECT_EQ(DecipherPassword({"", first.cipherKey}), "");
}

TEST(PasswordMaterial, FollowsTheDatabasePasswordSetting) {
  const std::string variable(cipher::DatabasePasswordVariable);
  const char* before = std::getenv(variable.c_str());
  // Kept so the variable can be put back after the build, or removed if it was unset, and later
  // tests see the setting unchanged.
  const std::string saved = before != nullptr ? before : "";
  ::setenv(variable.c_str(), "另一个口令", 1);
  // The material is built while the variable holds the new value, so restoring it afterwards does
  // not change what was enciphered.
  const PasswordMaterial material = BuildPasswordMaterial();
  if (before != nullptr) {
    ::setenv(variable.c_str(), saved.c_str(), 1);
  } else {
    ::unsetenv(variable.c_str());
  }
  EXPECT_EQ(DecipherPassword(material.DatabasePassword()), "另一个口令");
  EXPECT_EQ(DecipherPassword(material.SettingsPassword()), cipher::SettingsFilePassword());
}

}  // namespace
}  // namespace yj::shell
