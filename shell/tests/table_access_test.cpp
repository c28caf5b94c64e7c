// Opening tables with the database password from the password material.
#include <string>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/books/table_access.h"
#include "shell/session/password_material.h"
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
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_TRUE(opened.error().empty());
  EXPECT_TRUE(opened.status().ok);
  EXPECT_EQ(opened.path(), m_path);
  EXPECT_EQ(opened->Text("总账科目"), "现金");
  EXPECT_EQ((*opened).Path(), m_path);

  // A table that is there but does not open is an error, not a missing
  // table; both keep the path asked for and name it in their error.
  struct Case {
    std::string path;
    PasswordEntry password;
    bool missing;
  };
  const Case cases[] = {{m_path, m_material.SettingsPassword(), false},
                        {m_program / "none.edb", m_material.DatabasePassword(), true}};
  for (const Case& c : cases) {
    const BookTable failed = OpenBookTable(c.path, c.password);
    EXPECT_FALSE(failed.ok()) << c.path;
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.missing(), c.missing) << c.path;
    EXPECT_EQ(failed.path(), c.path);
    EXPECT_EQ(failed.error().rfind("无法打开" + fs::ShownPath(c.path) + "：", 0), 0u) << failed.error();
    EXPECT_FALSE(failed.status().ok);
    EXPECT_EQ(failed.status().error, failed.error());
  }
}

// The table of a failed open is never reached: every accessor stops the
// program, in a release build too, as the value of a failed yj::Result does.
TEST_F(TableAccessTest, TheTableOfAFailedOpenCannotBeRead) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BookTable failed = OpenBookTable(m_program / "none.edb", m_material.DatabasePassword());
  ASSERT_FALSE(failed.ok());
  EXPECT_DEATH((void)failed->RecordCount(), "");
  EXPECT_DEATH((void)std::move(failed).table(), "");
}

}  // namespace
}  // namespace yj::shell
