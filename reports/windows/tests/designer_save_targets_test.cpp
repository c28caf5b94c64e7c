// The designer's 保存 (Ctrl+S) asks the platform's save dialog for a grid
// file: a target in a folder the program owns (the unit's partner table,
// its vouchers, the report designs, the scratch folders ...) is refused
// with a message naming it, the file there keeps its bytes and no "保存成功!"
// is said; a plain folder of the user's is written.
#include <gtest/gtest.h>

#include "ledgers/tests/ledger_fixture.h"
#include "platform/fs/fs.h"
#include "platform/fs/owned_folders.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "reports/windows/report_designer_window.h"
#include "shell/session/password_material.h"
#include "testing/granted_session.h"

namespace yj::reports {
namespace {

class DesignerSaveTargetsTest : public ::testing::Test, protected ledgers::testing_support::LedgerFixture {
 protected:
  void SetUp() override {
    context.books.folder = unit;
    context.books.organizationName = "砚霁公司";
    context.books.databasePassword = shell::BuildPasswordMaterial().DatabasePassword();
    context.session = yj::testing::GrantedSession(context.books.databasePassword);
  }
  shell::AccountingContext context;
};

TEST_F(DesignerSaveTargetsTest, SavingAGridIntoAFolderTheProgramOwnsIsRefused) {
  ReportDesignerWindow d(context);
  std::vector<std::string> targets = {"hsk/1001/wl.edb", "hsk\\1001\\pz.edb", "grf/利润表.egd",
                                      "ftk/x.egd",       "qlk.old/x.egd",     "update/sms/x.egd"};
  for (const std::string& folder : fs::OwnedFolderNames()) targets.push_back(folder + "/mine.egd");
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const std::string planted = m_program / target;
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(planted)));
    ASSERT_TRUE(fs::WriteFile(planted, "the program's own"));
    win::ModalScript script;
    script.Reply(win::DialogAccepted, target).Reply(win::IDOK);
    d.SaveFileClicked();
    ASSERT_EQ(script.Asked().size(), 2u);
    EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::SaveFile);
    EXPECT_EQ(script.Asked()[1].question.text, fs::OwnedTargetRefusal(target));
    EXPECT_EQ(fs::ReadFile(planted), std::optional<std::string>("the program's own"));
  }
  ASSERT_TRUE(fs::CreateFolder(m_program / "我的表格"));
  win::ModalScript script;
  script.Reply(win::DialogAccepted, "我的表格/利润表.egd").Reply(0);
  d.SaveFileClicked();
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[1].question.text, "保存成功!");
  EXPECT_TRUE(fs::FileExists(m_program / "我的表格\\利润表.egd").There());
}

// A grid file that cannot be written says why.
TEST_F(DesignerSaveTargetsTest, AGridFileThatCannotBeWrittenSaysWhy) {
  ReportDesignerWindow d(context);
  win::ModalScript script;
  script.Reply(win::DialogAccepted, "没有的文件夹/利润表.egd").Reply(win::IDOK);
  d.SaveFileClicked();
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[1].question.text, "保存失败：保存表格文件失败（文件或目录不存在）");
  EXPECT_FALSE(fs::FileExists(m_program / "没有的文件夹\\利润表.egd").There());
}

}  // namespace
}  // namespace yj::reports
