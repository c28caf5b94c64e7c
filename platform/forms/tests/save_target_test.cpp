// The platform's save dialog is the one question for a file to write: a
// file in a folder the program owns is refused, scripted or typed into the
// real dialog (which stays open for another choice); a plain folder of the
// user's is answered, a relative answer inside the program folder.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QTreeView>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/draw/qt_bridge.h"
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

// Each answer here is owned by the program: relative answers in several spellings, a bare file
// name, an absolute path under the program folder, and one file in each folder that
// fs::OwnedFolderNames lists.
TEST(SaveTargets, AScriptedAnswerInAnOwnedFolderIsRefusedAndAUsersIsKept) {
  const yj::testing::TempProgramFolder program;
  std::vector<std::string> owned = {"hsk/1001/wl.edb", "./gzk//../gzk/gzzt.edb", "FTK\\a.pdf", "update\\sms\\a.csv",
                                    "vedi.ini",        program / "lsk\\a.csv"};
  for (const std::string& folder : fs::OwnedFolderNames()) owned.push_back(folder + "\\a.csv");
  for (const std::string& answer : owned) {
    // The script answers the save dialog with the owned path and then the refusal message with
    // IDOK.
    win::ModalScript script;
    script.Reply(win::DialogAccepted, answer).Reply(win::IDOK);
    // A refused scripted answer ends the call with no value; the dialog is not asked again.
    EXPECT_FALSE(SaveFileDialog({}, "导出CSV", "CSV 文件|*.csv", "a.csv").has_value()) << answer;
    // Exactly two questions are asked: the dialog, then one message box.
    ASSERT_EQ(script.Asked().size(), 2u) << answer;
    EXPECT_EQ(script.Asked()[1].question.kind, win::QuestionKind::MessageBox);
    EXPECT_EQ(script.Asked()[1].question.title, "导出CSV");
    EXPECT_EQ(script.Asked()[1].question.text, fs::OwnedTargetRefusal(answer)) << answer;
    // The refusal names the owned place as shown to the user, with the place resolved against the
    // program folder.
    EXPECT_NE(script.Asked()[1].question.text.find(fs::ShownPath(program / fs::OwnedPlaceOf(answer).Value())),
              std::string::npos)
        << answer;
  }
  win::ModalScript script;
  // Neither answer is owned, so no message box is asked; only the two dialog questions are.
  script.Reply(win::DialogAccepted, "导出/a.csv").Reply(win::DialogAccepted, "/srv/导出/a.csv");
  // A relative answer comes back joined to the program folder.
  EXPECT_EQ(SaveFileDialog({}, "导出CSV", "CSV 文件|*.csv"), std::optional<std::string>(program / "导出/a.csv"));
  // An absolute answer outside the program folder comes back as given.
  EXPECT_EQ(SaveFileDialog({}, "导出CSV", "CSV 文件|*.csv"), std::optional<std::string>("/srv/导出/a.csv"));
  EXPECT_EQ(script.Asked().size(), 2u);
}

TEST(SaveTargets, TheRealDialogRefusesAnOwnedFileAndStaysOpen) {
  const yj::testing::TempProgramFolder program;
  // The owned file is given contents so the final check can prove that a refused save never
  // touched it.
  ASSERT_TRUE(fs::CreateFolder(program / "hsk\\1001"));
  ASSERT_TRUE(fs::WriteFile(program / "hsk\\1001\\wl.edb", "the program's own"));
  ASSERT_TRUE(fs::CreateFolder(program / "我的表格"));
  struct Case {
    std::string file;
    bool refused;
  };
  // The owned case names an existing file. The user's case names a file that need not exist yet.
  const Case cases[] = {{program / "hsk\\1001\\wl.edb", true}, {program / "我的表格\\wl.egd", false}};
  for (const Case& c : cases) {
    win::ModalScript script;
    bool openAfterSave = false;
    // The drive callback runs while the real dialog is shown and gets its handle.
    script.Drive([&](win::Hwnd dialog) {
      auto* fileDialog = qobject_cast<QFileDialog*>(win::WidgetOf(dialog));
      ASSERT_NE(fileDialog, nullptr);
      // selectFile takes the native spelling of the path.
      fileDialog->selectFile(QString::fromStdString(fs::NativePathUtf8(c.file)));
      ASSERT_TRUE(PressDialogButton(dialog, "保存"));
      // After a refused Save the refusal message has already been answered by the script's IDOK,
      // so a still-visible dialog means it stayed open; Cancel then ends it.
      openAfterSave = fileDialog->isVisible();
      if (openAfterSave) EXPECT_TRUE(PressDialogButton(dialog, "取消"));
    });
    // Only a refused case queues a reply for the refusal message.
    if (c.refused) script.Reply(win::IDOK);
    const std::optional<std::string> answer = SaveFileDialog({}, "保存", "表格文件|*.egd");
    EXPECT_EQ(openAfterSave, c.refused) << c.file;
    EXPECT_EQ(answer.has_value(), !c.refused) << c.file;
    if (c.refused) {
      ASSERT_EQ(script.Asked().size(), 2u);
      EXPECT_EQ(script.Asked()[1].question.text, fs::OwnedTargetRefusal(c.file));
    } else {
      // The paths are compared in resolved form, so a difference in spelling between the chosen
      // path and the answer does not fail the case.
      EXPECT_EQ(fs::ResolvedPath(answer.value_or("")).Value(), fs::ResolvedPath(c.file).Value());
    }
  }
  EXPECT_EQ(fs::ReadFile(program / "hsk\\1001\\wl.edb"), std::optional<std::string>("the program's own"));
}

// The real dialog's list names its entries' kinds and dates in the
// program's words and in one date form that fits its column, not in Qt's
// English ("Folder", "12/15/26 11:52 AM").
TEST(SaveTargets, TheRealDialogsListSpeaksTheProgramsWords) {
  const yj::testing::TempProgramFolder program;
  // One folder and one file give the list the two rows that the wait below needs.
  ASSERT_TRUE(fs::CreateFolder(program / "我的表格"));
  ASSERT_TRUE(fs::WriteFile(program / "报表.egd", "x"));
  win::ModalScript script;
  std::map<std::string, std::vector<std::string>> rows;
  std::vector<std::string> headings;
  script.Drive([&](win::Hwnd dialog) {
    auto* fileDialog = qobject_cast<QFileDialog*>(win::WidgetOf(dialog));
    ASSERT_NE(fileDialog, nullptr);
    fileDialog->setDirectory(QString::fromStdString(fs::NativePathUtf8(program.Path())));
    auto* view = fileDialog->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The folder is read on a worker: wait for its entries.
    for (int i = 0; i < 200 && model->rowCount(view->rootIndex()) < 2; ++i) QTest::qWait(10);
    for (int c = 0; c < model->columnCount(); ++c)
      headings.push_back(draw::FromQStringReporting(model->headerData(c, Qt::Horizontal).toString()).text);
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
      std::vector<std::string> cells;
      for (int c = 0; c < model->columnCount(); ++c)
        cells.push_back(draw::FromQStringReporting(model->index(r, c, view->rootIndex()).data().toString()).text);
      // Rows are keyed by the name in column 0.
      rows[cells[0]] = cells;
    }
    EXPECT_TRUE(PressDialogButton(dialog, "取消"));
  });
  (void)SaveFileDialog({}, "保存", "表格文件|*.egd");
  EXPECT_EQ(headings, (std::vector<std::string>{"名称", "大小", "类型", "修改日期"}));
  ASSERT_EQ(rows.count("我的表格"), 1u);
  ASSERT_EQ(rows.count("报表.egd"), 1u);
  EXPECT_EQ(rows["我的表格"][2], "文件夹");
  EXPECT_EQ(rows["报表.egd"][2], "EGD 文件");
  const std::regex date(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2})");
  EXPECT_TRUE(std::regex_match(rows["我的表格"][3], date)) << rows["我的表格"][3];
  EXPECT_TRUE(std::regex_match(rows["报表.egd"][3], date)) << rows["报表.egd"][3];
}

}  // namespace
}  // namespace yj::forms
