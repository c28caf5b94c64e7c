// Test support: a temporary program folder laid out as yanji-seed lays one
// out (the pristine tree and the shipped settings files; the pictures only
// where a test asks for them), with the password material of the run, a
// fixed clock and password hashes at the minimum cost.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/cipher/password_hash.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "samplebooks/pristine_tree.h"
#include "shell/session/password_material.h"
#include "testing/temp_program_folder.h"

namespace yj::maintenance::testing {

class SeededFolderTest : public ::testing::Test {
 protected:
  SeededFolderTest() : m_material(shell::BuildPasswordMaterial()) {
    cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum);
    SetToday(2024, 3, 15);
  }
  ~SeededFolderTest() override { text::SetClockForTesting({}); }

  void SetUp() override {
    ASSERT_TRUE(WritePristineTree(Db()).ok);
    ASSERT_TRUE(WriteDefaultSettingsFiles().ok);
  }

  void SetToday(int year, int month, int day, int hour = 10) {
    const double now = text::DateSerial({year, month, day, hour, 0, 0});
    text::SetClockForTesting([now] { return now; });
  }

  shell::PasswordEntry Db() const { return m_material.DatabasePassword(); }
  shell::PasswordEntry Settings() const { return m_material.SettingsPassword(); }
  std::string DbText() const { return shell::DecipherPassword(Db()); }
  std::string Path(std::string_view relative) const { return m_folder / relative; }

  // The table at a path of the program folder, opened with the database password.
  store::Table Open(std::string_view relative) const {
    store::Table table;
    EXPECT_TRUE(table.Open(Path(relative), DbText())) << table.LastError();
    return table;
  }

  yj::testing::TempProgramFolder m_folder;
  shell::PasswordMaterial m_material;
};

}  // namespace yj::maintenance::testing
