// The program folder of a rendering: the program folder's own data when it
// holds what the window reads, otherwise a temporary folder laid out as at
// first run, which goes away with the rendering and gives the previous
// program folder back.
#include "app/render_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "shell/books/book_tables.h"
#include "shell/session/operator_groups.h"
#include "shell/books/table_access.h"
#include "testing/temp_program_folder.h"

namespace yj::app {
namespace {

class RenderFolderTest : public ::testing::Test {
 protected:
  RenderFolderTest() { cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum); }
  yj::testing::TempProgramFolder m_program;
};

TEST_F(RenderFolderTest, DrawsOnTheProgramFolderThatHoldsWhatTheWindowReads) {
  ASSERT_TRUE(fs::WriteFile(m_program / "books.edb", "x"));
  {
    RenderFolder folder(std::vector<std::string>{m_program / "books.edb"});
    EXPECT_EQ(fs::ProgramFolder(), m_program.Path());
    EXPECT_FALSE(fs::FolderExists(fs::InProgramFolder("ys")).There());  // nothing laid out over the operator's data
  }
  EXPECT_EQ(fs::ProgramFolder(), m_program.Path());
  EXPECT_EQ(fs::ReadFile(m_program / "books.edb"), "x");
}

TEST_F(RenderFolderTest, LaysOutATemporaryFolderForTheRenderingAlone) {
  ASSERT_TRUE(fs::WriteFile(m_program / "books.edb", "x"));
  struct Case {
    const char* what;
    std::function<std::unique_ptr<RenderFolder>()> make;
    bool firstRun;  // operators and the sample unit's books in place
  };
  const Case cases[] = {
      {"a file the window reads is missing",
       [&] {
         return std::make_unique<RenderFolder>(
             std::vector<std::string>{m_program / "books.edb", m_program / "none.edb"});
       },
       true},
      {"always fresh", [] { return std::make_unique<RenderFolder>(); }, true},
      {"the program data only",
       [&] {
         return std::make_unique<RenderFolder>(std::vector<std::string>{m_program / "none.edb"}, RenderSeeding::DataOnly);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string temporary;
    {
      const std::unique_ptr<RenderFolder> folder = c.make();
      temporary = fs::ProgramFolder();
      ASSERT_NE(temporary, m_program.Path());
      EXPECT_TRUE(fs::FolderExists(fs::InProgramFolder("ys")).There());
      EXPECT_EQ(fs::FileExists(shell::OperatorDbPath()).There(), c.firstRun);
      if (c.firstRun) {
        // The sample books open under the rendering's password material.
        shell::BookTable vouchers =
            shell::OpenBookTable(shell::VoucherTablePath(SampleUnitFolder()), folder->Passwords().DatabasePassword());
        ASSERT_TRUE(vouchers.ok()) << vouchers.error();
        EXPECT_GT(vouchers->RecordCount(), 0);
      }
    }
    EXPECT_EQ(fs::ProgramFolder(), m_program.Path());
    EXPECT_FALSE(fs::FolderExists(temporary).There());
    EXPECT_EQ(fs::ReadFile(m_program / "books.edb"), "x");
  }
}

}  // namespace
}  // namespace yj::app
