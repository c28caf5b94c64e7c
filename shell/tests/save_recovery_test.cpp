// What the operator is told of an interrupted save whose roll-back stops
// part-way: a failure naming the folder, never "已撤销" beside it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/books/save_recovery.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

// Runs a change in a child process that stops before its commit without
// rolling back (no destructor runs), as a kill would: its journal stays.
void StopBeforeCommit(const std::function<bool(store::ChangeSet&)>& change) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    store::ChangeSet set;
    ::_exit(change(set) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A save stopped after it renamed sub\d.edb to e.edb and created c.edb: its
// roll-back deletes c.edb, then cannot rename e.edb back while sub is gone.
TEST(SaveRecoveryTest, ARollBackThatStopsPartWayIsAFailureAndNotSaidUndone) {
  const yj::testing::TempProgramFolder program;
  const std::string folder = program / "unit";
  ASSERT_TRUE(fs::CreateFolder(folder + "\\sub"));
  ASSERT_TRUE(fs::WriteFile(folder + "\\sub\\d.edb", "d"));
  StopBeforeCommit([&](store::ChangeSet& change) {
    return change.Begin(folder) && change.EnlistRename(folder + "\\sub\\d.edb", folder + "\\e.edb") &&
           fs::RenameFile(folder + "\\sub\\d.edb", folder + "\\e.edb") && change.EnlistNewFile(folder + "\\c.edb") &&
           fs::WriteFile(folder + "\\c.edb", "c");
  });
  ASSERT_TRUE(fs::DeleteFolder(folder + "\\sub"));

  const Outcome stopped = RecoverInterruptedSaves({folder});
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.message.rfind("上次保存被中断，撤销未完成的修改失败", 0), 0u) << stopped.message;
  EXPECT_EQ(stopped.message.find(store::InterruptedSaveUndoneText), std::string::npos) << stopped.message;
  EXPECT_FALSE(fs::FileExists(folder + "\\c.edb").There());
  EXPECT_TRUE(store::HasInterruptedChange(folder));

  // Once it can go on, the next attempt finishes the roll-back and says so.
  ASSERT_TRUE(fs::CreateFolder(folder + "\\sub"));
  const Outcome finished = RecoverInterruptedSaves({folder});
  EXPECT_TRUE(finished.ok) << finished.message;
  EXPECT_EQ(finished.message, store::InterruptedSaveUndoneText);
  EXPECT_EQ(fs::ReadFile(folder + "\\sub\\d.edb").value_or(""), "d");
  EXPECT_FALSE(store::HasInterruptedChange(folder));
}

// A save over two tables of a unit (a line deleted from one, a line
// changed in the other), stopped before its commit, and the start that
// rolls it back with the disk refusing one size or identity of a file it
// holds open, each in turn: the start says the save undone with both tables
// as before, or says the failure, never "已撤销", with the journal kept, and
// the next start undoes the rest. A size refused is never taken for a table
// too short to hold the lines to put back.
TEST(SaveRecoveryTest, AStartRefusedASizeUndoesTheWholeSaveOrSaysItFailed) {
  const yj::testing::TempProgramFolder program;
  const std::string unit = program / "hsk\\1001";
  const std::string lines = unit + "\\pz.edb", split = unit + "\\fzpz.edb";
  const std::vector<store::FieldSpec> fields = {{"编号", store::FieldType::Int, 4},
                                                {"摘要", store::FieldType::Text, 20}};
  const std::string pristine = program / "pristine";
  ASSERT_TRUE(fs::CreateFolder(unit) && fs::CreateFolder(pristine));
  for (const std::string& path : {lines, split}) {
    ASSERT_TRUE(store::CreateTable(path, fields));
    store::Table t;
    ASSERT_TRUE(t.Open(path));
    for (int n = 1; n <= 5; ++n) ASSERT_TRUE(t.AddRecord({n, "第" + std::to_string(n) + "行"}));
    ASSERT_TRUE(t.Close());
    ASSERT_TRUE(fs::CopyFile(path, fs::JoinPath(pristine, fs::FileName(path))));
  }
  const auto tables = [&] {
    std::string all;
    for (const std::string& path : {lines, split}) {
      store::Table t;
      if (!t.Open(path)) return "cannot open " + path + ": " + t.LastError();
      EXPECT_TRUE(t.Scan([&](const store::RecordView& r) {
        all += (r.IsDeleted() ? "*" : " ") + r.Text(1) + "|" + r.Text(2) + "\n";
        return true;
      }));
      EXPECT_TRUE(t.Close());
    }
    return all;
  };
  const std::string before = tables();
  const auto stopSave = [&] {
    for (const std::string& path : {lines, split})
      ASSERT_TRUE(fs::CopyFile(fs::JoinPath(pristine, fs::FileName(path)), path));
    StopBeforeCommit([&](store::ChangeSet& change) {
      store::Table a, b;
      return change.Begin(unit) && a.Open(lines) && change.Enlist(a) && a.GoTo(5) && a.MarkDeleted() && a.Flush() &&
             b.Open(split) && change.Enlist(b) && b.GoTo(3) && b.Write("摘要", "改") && b.Flush();
    });
    ASSERT_TRUE(store::HasInterruptedChange(unit));
    ASSERT_NE(tables(), before);
  };
  using fs::detail::FileOp;
  stopSave();
  const std::uint64_t first = fs::detail::FileOpsForTesting(FileOp::Size);
  const Outcome sound = RecoverAtStartup();
  const std::uint64_t calls = fs::detail::FileOpsForTesting(FileOp::Size) - first;
  ASSERT_TRUE(sound.ok) << sound.message;
  ASSERT_EQ(tables(), before);
  ASSERT_GT(calls, 2u);
  int failed = 0;
  for (std::uint64_t n = 1; n <= calls; ++n) {
    SCOPED_TRACE("size or identity " + std::to_string(n) + " of " + std::to_string(calls) + " refused");
    stopSave();
    fs::detail::FailOnceForTesting(FileOp::Size, static_cast<std::int64_t>(n));
    const Outcome start = RecoverAtStartup();
    fs::detail::FailOnceForTesting(FileOp::Size, 0);
    if (!start.ok) {
      ++failed;
      EXPECT_EQ(start.message.find(store::InterruptedSaveUndoneText), std::string::npos) << start.message;
      EXPECT_NE(start.message.find("磁盘读写错误"), std::string::npos) << start.message;
      EXPECT_TRUE(store::HasInterruptedChange(unit));
      const Outcome next = RecoverAtStartup();
      EXPECT_TRUE(next.ok) << next.message;
    }
    EXPECT_FALSE(store::HasInterruptedChange(unit));
    EXPECT_EQ(tables(), before) << start.message;
  }
  EXPECT_GT(failed, 0);
}

// A journal whose table is no longer the one it found (the table made anew
// since) is set aside untouched; the operator hears that a save was left
// unfinished, which tables may hold half of it, and what puts them right.
// The start rolls back the saves of every unit folder under hsk: a listing
// of hsk the disk refuses is no hsk without units. The start stops there,
// naming the reason, the unit's save is left for a later start, which
// undoes it.
TEST(SaveRecoveryTest, AStartThatCannotListTheUnitsStopsAndALaterStartUndoesTheirSaves) {
  const yj::testing::TempProgramFolder program;
  const std::string unit = program / "hsk\\1001";
  ASSERT_TRUE(fs::CreateFolder(unit));
  StopBeforeCommit([&](store::ChangeSet& change) {
    return change.Begin(unit) && change.EnlistNewFile(unit + "\\c.edb") && fs::WriteFile(unit + "\\c.edb", "c");
  });
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 1);  // the start's first look: the listing of hsk
  const Outcome stopped = RecoverAtStartup();
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
  EXPECT_FALSE(stopped.ok);
  EXPECT_NE(stopped.message.find("不能查看（磁盘读写错误） " + fs::ShownPath(program / "hsk")), std::string::npos)
      << stopped.message;
  EXPECT_TRUE(store::HasInterruptedChange(unit));

  const Outcome later = RecoverAtStartup();
  EXPECT_TRUE(later.ok) << later.message;
  EXPECT_FALSE(store::HasInterruptedChange(unit));
  EXPECT_FALSE(fs::FileExists(unit + "\\c.edb").There());
}

TEST(SaveRecoveryTest, AJournalSetAsideIsSaidNamingItsTables) {
  const yj::testing::TempProgramFolder program;
  const std::string folder = program / "unit";
  const std::string table = folder + "\\pz.edb";
  const std::vector<store::FieldSpec> fields{{"摘要", store::FieldType::Text, 20}};
  ASSERT_TRUE(fs::CreateFolder(folder));
  ASSERT_TRUE(store::CreateTable(table, fields));
  // Stopped after its first write.
  StopBeforeCommit([&](store::ChangeSet& change) {
    store::Table t;
    return change.Begin(folder) && t.Open(table) && change.Enlist(t) && t.AddRecord({std::string("half")}) && t.Flush();
  });
  ASSERT_TRUE(fs::DeleteFile(table));
  ASSERT_TRUE(store::CreateTable(table, fields));  // another table of that name
  const std::string remade = fs::ReadFile(table).value_or("");

  const Outcome said = RecoverInterruptedSaves({folder});
  EXPECT_TRUE(said.ok);
  EXPECT_EQ(said.icon, WarningIcon);
  for (const char* part : {"上次保存没有完成", "只写入了一半：pz.edb", "从备份恢复（数据备份与恢复 → 从中恢复）",
                           "核对这些表", "change.ecs.refused"})
    EXPECT_NE(said.message.find(part), std::string::npos) << part << " in " << said.message;
  EXPECT_EQ(fs::ReadFile(table).value_or(""), remade);
  EXPECT_FALSE(store::HasInterruptedChange(folder));
  EXPECT_TRUE(store::HasSetAsideChange(folder));
  EXPECT_EQ(FoldersWithSetAsideSaves({program.Path(), folder}).Names(), std::vector<std::string>{folder});
}

// What the program's own writes leave when they stop half way goes at
// start-up, each by the name its writer gives it: the temporary files of
// whole-file writes, the work files of table rewrites no journal needs, the
// clean-up store's work copies and the work folder of unit additions, in the
// program folder's own files and the folders it owns. A file of a user's
// under a look-alike name stays, as does a work file a journal still needs;
// a folder of the user's under the program folder is never walked, and
// nothing is looked at through a link out of the program folder.
TEST(SaveRecoveryTest, TheStartUpRemovesWhatInterruptedWritesLeftAndNothingElse) {
  const yj::testing::TempProgramFolder program;
  const std::string outside = fs::MakeTempFolder("outside");
  const std::vector<std::string> left{
      "rsk\\.vedi.ini.tmp4242-0",
      "rsk\\.vedi.ini.new.tmp4242-1",
      "grf\\.利润表.egd.tmp77-12",
      "hsk\\1001\\pz.edb.new",
      "hsk\\1001\\pz.edt.new",
      "hsk\\1001\\abh.enx.new",
      "qlk.new\\hsk\\1001\\pz.edb",
      "qlk.old\\hsk\\1001\\pz.edb",
      "lsk\\dwxj\\1004\\pz.edb",
      "hsk\\1002\\pz.edb.new",  // beside a journal that names no rename (a torn one)
      ".cdk.ini.tmp5-5",
      "ftk\\.a.edb.tmp3-3",
      "zdbf\\hfzc\\gzk\\gzzt.edb.new",
  };
  const std::vector<std::string> kept{
      "rsk\\vedi.ini.tmp4242-0",  // no leading dot
      "rsk\\.vedi.ini.tmp",
      "rsk\\.vedi.ini.tmp12-x",
      "rsk\\.tmp1-2",
      "hsk\\1001\\pz.new",
      "hsk\\1001\\说明.edb.bak",
      "hsk\\1001\\pz.edb",
      "hsk\\1002\\pz.ejn",     // settled when its table opens
      "hsk\\1003\\t.edb.new",  // beside a journal set aside
      "hsk\\1003\\change.ecs.refused",
      "qlk\\hsk\\1001\\pz.edb",
      "qlk.new2\\a.txt",
      "lsk\\dwxj2\\a.txt",
      // A user's folders under the program folder (backups, exports) are
      // not the program's: nothing in them is swept, whatever its name.
      "我的备份\\.main.yj.tmp4242-0",
      "我的备份\\hsk\\1001\\pz.edb.new",
      "out\\gzk\\gzjl.edt.new",
  };
  for (const auto* files : {&left, &kept}) {
    for (const std::string& file : *files) {
      ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(program / file)));
      ASSERT_TRUE(fs::WriteFile(program / file, "x"));
    }
  }
  ASSERT_TRUE(fs::WriteFile(outside + "\\.vedi.ini.tmp1-1", "x"));
  std::filesystem::create_directory_symlink(fs::NativePath(outside), fs::NativePath(program / "link"));

  const Outcome said = RecoverAtStartup();
  EXPECT_TRUE(said.ok) << said.message;
  EXPECT_EQ(said.message, "");
  for (const std::string& file : left) EXPECT_FALSE(fs::Exists(program / file).There()) << file;
  for (const std::string& file : kept) EXPECT_TRUE(fs::FileExists(program / file).There()) << file;
  for (const char* folder : {"qlk.new", "qlk.old", "lsk\\dwxj"})
    EXPECT_FALSE(fs::Exists(program / folder).There()) << folder;
  EXPECT_TRUE(fs::FileExists(outside + "\\.vedi.ini.tmp1-1").There());

  // While the program folder holds a journal set aside, the work copies may
  // be the way back to what it names: they stay.
  ASSERT_TRUE(fs::WriteFile(program / "change.ecs.refused", "x"));
  ASSERT_TRUE(fs::CreateFolder(program / "qlk.new"));
  ASSERT_TRUE(fs::WriteFile(program / "rsk\\.vedi.ini.tmp9-9", "x"));
  (void)RecoverAtStartup();
  EXPECT_TRUE(fs::FolderExists(program / "qlk.new").There());
  EXPECT_FALSE(fs::Exists(program / "rsk\\.vedi.ini.tmp9-9").There());
  fs::DeleteFolder(outside);
}

// A roll-back that fails in a folder of Chinese name says the folder and the
// file it could not put back in readable characters and in the one style
// messages show paths in, never the native bytes of the name.
TEST(SaveRecoveryTest, AFailedRollBackNamesItsFilesReadably) {
  const yj::testing::TempProgramFolder program;
  const std::string folder = program / "hsk\\账套一";
  ASSERT_TRUE(fs::CreateFolder(folder + "\\凭证"));
  ASSERT_TRUE(fs::WriteFile(folder + "\\凭证\\d.edb", "d"));
  StopBeforeCommit([&](store::ChangeSet& change) {
    return change.Begin(folder) && change.EnlistRename(folder + "\\凭证\\d.edb", folder + "\\e.edb") &&
           fs::RenameFile(folder + "\\凭证\\d.edb", folder + "\\e.edb");
  });
  ASSERT_TRUE(fs::DeleteFolder(folder + "\\凭证"));  // the rename back cannot be made

  const Outcome said = RecoverInterruptedSaves({folder});
  EXPECT_FALSE(said.ok);
  EXPECT_NE(said.message.find(fs::ShownPath(folder + "\\凭证\\d.edb")), std::string::npos) << said.message;
  const std::string shownFolder = fs::ShownPath(folder);
  EXPECT_EQ(said.message.substr(said.message.size() - shownFolder.size()), shownFolder) << said.message;
}

}  // namespace
}  // namespace yj::shell
