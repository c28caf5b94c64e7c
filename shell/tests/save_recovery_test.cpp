// What the operator is told of an interrupted save whose roll-back stops
// part-way: a failure naming the folder, never "已撤销" beside it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/books/save_recovery.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

// A save stopped after it renamed sub\d.edb to e.edb and created c.edb: its
// roll-back deletes c.edb, then cannot rename e.edb back while sub is gone.
TEST(SaveRecoveryTest, ARollBackThatStopsPartWayIsAFailureAndNotSaidUndone) {
  const yj::testing::TempProgramFolder program;
  const std::string folder = program / "unit";
  ASSERT_TRUE(fs::CreateFolder(folder + "\\sub"));
  ASSERT_TRUE(fs::WriteFile(folder + "\\sub\\d.edb", "d"));
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Stopped before its commit (no destructor runs): the journal stays.
    store::ChangeSet change;
    const bool ok = change.Begin(folder) && change.EnlistRename(folder + "\\sub\\d.edb", folder + "\\e.edb") &&
                    fs::RenameFile(folder + "\\sub\\d.edb", folder + "\\e.edb") &&
                    change.EnlistNewFile(folder + "\\c.edb") && fs::WriteFile(folder + "\\c.edb", "c");
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::DeleteFolder(folder + "\\sub"));

  const Outcome stopped = RecoverInterruptedSaves({folder});
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.message.rfind("上次保存被中断，撤销未完成的修改失败", 0), 0u) << stopped.message;
  EXPECT_EQ(stopped.message.find(store::InterruptedSaveUndoneText), std::string::npos) << stopped.message;
  EXPECT_FALSE(fs::FileExists(folder + "\\c.edb"));
  EXPECT_TRUE(store::HasInterruptedChange(folder));

  // Once it can go on, the next attempt finishes the roll-back and says so.
  ASSERT_TRUE(fs::CreateFolder(folder + "\\sub"));
  const Outcome finished = RecoverInterruptedSaves({folder});
  EXPECT_TRUE(finished.ok) << finished.message;
  EXPECT_EQ(finished.message, store::InterruptedSaveUndoneText);
  EXPECT_EQ(fs::ReadFile(folder + "\\sub\\d.edb").value_or(""), "d");
  EXPECT_FALSE(store::HasInterruptedChange(folder));
}

// A journal whose table is no longer the one it found (the table made anew
// since) is set aside untouched; the operator hears that a save was left
// unfinished, which tables may hold half of it, and what puts them right.
TEST(SaveRecoveryTest, AJournalSetAsideIsSaidNamingItsTables) {
  const yj::testing::TempProgramFolder program;
  const std::string folder = program / "unit";
  const std::string table = folder + "\\pz.edb";
  const std::vector<store::FieldSpec> fields{{"摘要", store::FieldType::Text, 20}};
  ASSERT_TRUE(fs::CreateFolder(folder));
  ASSERT_TRUE(store::CreateTable(table, fields));
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Stopped after its first write (no destructor runs): the journal stays.
    store::ChangeSet change;
    store::Table t;
    const bool ok =
        change.Begin(folder) && t.Open(table) && change.Enlist(t) && t.AddRecord({std::string("half")}) && t.Flush();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::DeleteFile(table));
  ASSERT_TRUE(store::CreateTable(table, fields));  // another table of that name
  const std::string remade = fs::ReadFile(table).value_or("");

  const Outcome said = RecoverInterruptedSaves({folder});
  EXPECT_TRUE(said.ok);
  EXPECT_EQ(said.icon, WarningIcon);
  for (const char* part : {"上次保存没有完成", "只写入了一半：pz.edb", "“数据修复”", "恢复备份", "change.ecs.refused"})
    EXPECT_NE(said.message.find(part), std::string::npos) << part << " in " << said.message;
  EXPECT_EQ(fs::ReadFile(table).value_or(""), remade);
  EXPECT_FALSE(store::HasInterruptedChange(folder));
  EXPECT_TRUE(store::HasSetAsideChange(folder));
  EXPECT_EQ(FoldersWithSetAsideSaves({program.Path(), folder}), std::vector<std::string>{folder});
}

}  // namespace
}  // namespace yj::shell
