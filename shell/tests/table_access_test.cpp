// Opening tables with the database password from the password material.
#include <string>

#include <gtest/gtest.h>

#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/session/password_material.h"
#include "shell/books/table_access.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

class TableAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string password = DecipherPassword(m_material.DatabasePassword());
    ASSERT_TRUE(store::CreateTable(m_path, {{"总账科目", store::FieldType::Text, 20}}, password));
    store::Table table;
    ASSERT_TRUE(table.Open(m_path, password));
    ASSERT_TRUE(table.AddRecord({"现金"}));
    ASSERT_TRUE(table.Close());
  }

  testing::TempProgramFolder m_program;
  std::string m_path = m_program / "zzkm.edb";
  PasswordMaterial m_material = BuildPasswordMaterial();
};

TEST_F(TableAccessTest, ABookTableSaysWhetherItOpenedAndWhetherItIsMissing) {
  BookTable opened = OpenBookTable(m_path, m_material.DatabasePassword());
  ASSERT_TRUE(opened.ok) << opened.error;
  EXPECT_TRUE(opened.error.empty());
  EXPECT_EQ(opened.table.Text("总账科目"), "现金");

  // A table that is there but does not open is an error, not a missing table.
  BookTable wrong = OpenBookTable(m_path, m_material.SettingsPassword());
  EXPECT_FALSE(wrong.ok);
  EXPECT_FALSE(wrong.missing);
  EXPECT_NE(wrong.error.find("zzkm.edb"), std::string::npos) << wrong.error;

  BookTable missing = OpenBookTable(m_program / "none.edb", m_material.DatabasePassword());
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.missing);
  EXPECT_NE(missing.error.find("none.edb"), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace yj::shell
