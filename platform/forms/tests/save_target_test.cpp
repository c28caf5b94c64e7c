// The platform's save dialog is the one question for a file to write: a
// file in a folder the program owns is refused, scripted or typed into the
// real dialog (which stays open for another choice); a plain folder of the
// user's is answered, a relative answer inside the program folder.
#include <gtest/gtest.h>

#include <QtWidgets/QFileDialog>

#include "platform/forms/dialogs.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/resolved_path.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "testing/temp_program_folder.h"

namespace yj::forms {
namespace {

TEST(SaveTargets, AScriptedAnswerInAnOwnedFolderIsRefusedAndAUsersIsKept) {
  const yj::testing::TempProgramFolder program;
  std::vector<std::string> owned = {"hsk/1001/wl.edb", "./gzk//../gzk/gzzt.edb", "FTK\\a.pdf", "update\\sms\\a.csv",
                                    "vedi.ini",        program / "lsk\\a.csv"};
  for (const std::string& folder : fs::OwnedFolderNames()) owned.push_back(folder + "\\a.csv");
  for (const std::string& answer : owned) {
    win::ModalScript script;
    script.Reply(win::DialogAccepted, answer).Reply(win::IDOK);
    EXPECT_FALSE(SaveFileDialog({}, "导出CSV", "CSV 文件|*.csv", "a.csv").has_value()) << answer;
    ASSERT_EQ(script.Asked().size(), 2u) << answer;
    EXPECT_EQ(script.Asked()[1].question.kind, win::QuestionKind::MessageBox);
    EXPECT_EQ(script.Asked()[1].question.title, "导出CSV");
    EXPECT_EQ(script.Asked()[1].question.text, fs::OwnedTargetRefusal(answer)) << answer;
    EXPECT_NE(script.Asked()[1].question.text.find(fs::ShownPath(program / fs::OwnedPlaceOf(answer))),
              std::string::npos)
        << answer;
  }
  win::ModalScript script;
  script.Reply(win::DialogAccepted, "导出/a.csv").Reply(win::DialogAccepted, "/srv/导出/a.csv");
  EXPECT_EQ(SaveFileDialog({}, "导出CSV", "CSV 文件|*.csv"), std::optional<std::string>(program / "导出/a.csv"));
  EXPECT_EQ(SaveFileDialog({}, "导出CSV", "CSV 文件|*.csv"), std::optional<std::string>("/srv/导出/a.csv"));
  EXPECT_EQ(script.Asked().size(), 2u);
}

TEST(SaveTargets, TheRealDialogRefusesAnOwnedFileAndStaysOpen) {
  const yj::testing::TempProgramFolder program;
  ASSERT_TRUE(fs::CreateFolder(program / "hsk\\1001"));
  ASSERT_TRUE(fs::WriteFile(program / "hsk\\1001\\wl.edb", "the program's own"));
  ASSERT_TRUE(fs::CreateFolder(program / "我的表格"));
  struct Case {
    std::string file;
    bool refused;
  };
  const Case cases[] = {{program / "hsk\\1001\\wl.edb", true}, {program / "我的表格\\wl.egd", false}};
  for (const Case& c : cases) {
    win::ModalScript script;
    bool openAfterSave = false;
    script.Drive([&](win::Hwnd dialog) {
      auto* fileDialog = qobject_cast<QFileDialog*>(win::WidgetOf(dialog));
      ASSERT_NE(fileDialog, nullptr);
      fileDialog->selectFile(QString::fromStdString(fs::NativePathUtf8(c.file)));
      ASSERT_TRUE(PressDialogButton(dialog, "保存"));
      openAfterSave = fileDialog->isVisible();
      if (openAfterSave) EXPECT_TRUE(PressDialogButton(dialog, "取消"));
    });
    if (c.refused) script.Reply(win::IDOK);
    const std::optional<std::string> answer = SaveFileDialog({}, "保存", "表格文件|*.egd");
    EXPECT_EQ(openAfterSave, c.refused) << c.file;
    EXPECT_EQ(answer.has_value(), !c.refused) << c.file;
    if (c.refused) {
      ASSERT_EQ(script.Asked().size(), 2u);
      EXPECT_EQ(script.Asked()[1].question.text, fs::OwnedTargetRefusal(c.file));
    } else {
      EXPECT_EQ(fs::ResolvedPath(answer.value_or("")), fs::ResolvedPath(c.file));
    }
  }
  EXPECT_EQ(fs::ReadFile(program / "hsk\\1001\\wl.edb"), std::optional<std::string>("the program's own"));
}

}  // namespace
}  // namespace yj::forms
