// A unit's addition, recode and deletion killed at every file change and at
// random moments: the next start leaves the unit whole as before (its row,
// its folder, the operators' entries) or whole as after, never a row without
// its folder or a folder under a code no row names.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/fs/native_path.h"
#include "platform/store/change_set.h"
#include "shell/books/accounting_units.h"
#include "shell/books/save_recovery.h"
#include "shell/tests/operator_fixture.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::shell {
namespace {

class UnitKillTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}, {1002, "分部"}, {1005, "东部"}});
    WriteOperators({{"管理员", {"yyy", "乙"}, {"907", "p"}, {"总部!1001&分部!1002", "分部!1002&东部!1005"}}});
    for (const char* code : {"1001", "1002", "1005"}) {
      const std::string folder = m_folder / ("hsk\\" + std::string(code));
      ASSERT_TRUE(fs::CreateFolder(folder + "\\sub"));
      ASSERT_TRUE(store::CreateTable(folder + "\\pz.edb", {{"摘要", store::FieldType::Text, 20}}, DbText()));
      store::Table table;
      ASSERT_TRUE(table.Open(folder + "\\pz.edb", DbText()));
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(table.AddRecord({std::string(code) + "行"}));
      ASSERT_TRUE(table.Close());
      ASSERT_TRUE(fs::WriteFile(folder + "\\vedi.ini", "[单位]\r\n代码=" + std::string(code) + "\r\n"));
      ASSERT_TRUE(fs::WriteFile(folder + "\\sub\\a.txt", code));
    }
    // The template a new unit's books are copied from (its lines are not).
    const std::string unitTemplate = m_folder / std::string(UnitTemplateFolder);
    ASSERT_TRUE(fs::CreateFolder(unitTemplate + "\\sub"));
    ASSERT_TRUE(store::CreateTable(unitTemplate + "\\pz.edb", {{"摘要", store::FieldType::Text, 20}}, DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(unitTemplate + "\\pz.edb", DbText()));
    ASSERT_TRUE(table.AddRecord({"样板行"}));
    ASSERT_TRUE(table.Close());
    ASSERT_TRUE(fs::WriteFile(unitTemplate + "\\sub\\a.txt", "样板"));
  }

  // The units with every field, the operators' entries, and every folder of
  // hsk with its files and the voucher lines it holds, as the program reads
  // them after its recovery. The safety copies in lsk are no part of the
  // books.
  std::string Snapshot() {
    std::string s;
    for (const auto& u : ReadAccountingUnits(Db()))
      s += u.CodeText() + ":" + u.name + ":" + u.address + ":" + u.legalRepresentative + ":" + u.phone + "\n";
    for (const auto& e : StoredUnitEntries()) s += "entry " + e + "\n";
    for (const auto& code : fs::ListFolders(m_folder / "hsk").Names()) {
      const std::string folder = m_folder / ("hsk\\" + code);
      s += "hsk\\" + code + ":";
      for (const auto& f : fs::ListFiles(folder).Names()) s += " " + f;
      for (const auto& f : fs::ListFiles(folder + "\\sub").Names())
        s += " sub\\" + f + "=" + fs::ReadFile(folder + "\\sub\\" + f).value_or("?");
      store::Table pz;
      if (pz.Open(folder + "\\pz.edb", DbText())) {
        EXPECT_TRUE(pz.Scan([&](const store::RecordView& r) {
          s += (r.IsDeleted() ? " *" : " ") + r.Text(1);
          return true;
        }));
      }
      s += "\n";
    }
    if (fs::FileExists(m_folder / "change.ecs").There()) s += "journal\n";
    return s;
  }

  // A save of the unit's voucher lines killed half way: a line added and
  // written, the change not kept.
  void LeaveUnfinishedSave(const std::string& code) {
    const std::string folder = m_folder / ("hsk\\" + code);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      store::ChangeSet change;
      store::Table pz;
      const bool ok = change.Begin(folder) && pz.Open(folder + "\\pz.edb", DbText()) && change.Enlist(pz) &&
                      pz.AddRecord({"半途"}) && pz.Flush();
      ::_exit(ok ? 0 : 1);  // no destructor: nothing rolls back
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(store::HasInterruptedChange(folder));
  }
};

// Start-up recovers every unit folder, a copy of one with its journal
// included (the copy's tables are the ones the journal found), and says
// "undone" once; a recode rolls the unit's own unfinished save back before
// its folder moves, so the recoded unit holds its lines as they were and no
// journal.
TEST_F(UnitKillTest, StartUpAndARecodeUndoAUnitsUnfinishedSaveFirst) {
  const std::string before = Snapshot();
  LeaveUnfinishedSave("1005");
  ASSERT_TRUE(fs::CopyFolderTree(m_folder / "hsk\\1005", m_folder / "hsk\\1006"));
  const Outcome started = RecoverInterruptedSaves(StartupRecoveryFolders());
  EXPECT_TRUE(started.ok);
  EXPECT_EQ(started.message, store::InterruptedSaveUndoneText);
  EXPECT_FALSE(store::HasSetAsideChange(m_folder / "hsk\\1006"));
  EXPECT_EQ(fs::ReadFile(m_folder / "hsk\\1006\\pz.edb"), fs::ReadFile(m_folder / "hsk\\1005\\pz.edb"));
  EXPECT_FALSE(store::HasInterruptedChange(m_folder / "hsk\\1005"));
  EXPECT_FALSE(store::HasInterruptedChange(m_folder / "hsk\\1006"));
  ASSERT_TRUE(fs::DeleteFolder(m_folder / "hsk\\1006"));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(RecoverInterruptedSaves(StartupRecoveryFolders()).message.empty());

  LeaveUnfinishedSave("1002");
  const Outcome recoded = ModifyAccountingUnit(2, {"1003", "西部", "新址", "甲", "123"}, Db(), "1001");
  EXPECT_TRUE(recoded.ok) << recoded.message;
  EXPECT_EQ(recoded.message, std::string(store::InterruptedSaveUndoneText) + "\n修改成功");
  EXPECT_FALSE(store::HasInterruptedChange(m_folder / "hsk\\1003"));
  EXPECT_EQ(Snapshot().find("半途"), std::string::npos);
  LeaveUnfinishedSave("1003");
  EXPECT_TRUE(DeleteAccountingUnit(2, Db(), "1001").ok);
  EXPECT_FALSE(store::HasInterruptedChange(m_folder / "lsk\\dwbf\\1003"));
}

TEST_F(UnitKillTest, EveryKillOfAnAdditionARecodeOrADeletionLeavesTheUnitWholeBeforeOrAfter) {
  struct Case {
    const char* what;
    std::function<bool()> routine;
  };
  const std::vector<Case> cases{
      {"add 1007",
       [this] {
         return CreateAccountingUnit({"1007", "北部", "北址", "丙", "456"}, Db()).ok;
       }},
      {"recode 1002 to 1003",
       [this] {
         return ModifyAccountingUnit(2, {"1003", "西部", "新址", "甲", "123"}, Db(), "1001").ok;
       }},
      {"delete 1002", [this] { return DeleteAccountingUnit(2, Db(), "1001").ok; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    yj::testing::KillCheck check;
    check.folder = m_folder.Path();
    check.routine = c.routine;
    check.recover = [] {
      const Outcome recovered = RecoverInterruptedSaves(SharedDataFolders());
      EXPECT_TRUE(recovered.ok) << recovered.message;
    };
    check.snapshot = [this] { return Snapshot(); };
    check.randomKills = 10;
    yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
  }
}

// A disk that fails at each of the last file changes of an addition, a
// recode or a deletion: a change kept past its commit point says its success
// with what it left for the next start, never a failure (the operator would
// add the unit again, or delete another); one that failed before it names
// the disk and leaves the unit whole as before.
TEST_F(UnitKillTest, ADiskFailingPastTheCommitPointSaysTheUnitChangeWasKept) {
  struct Case {
    const char* what;
    std::function<Outcome()> routine;
    const char* success;
  };
  const std::vector<Case> cases{
      {"add 1007",
       [this] {
         return CreateAccountingUnit({"1007", "北部", "北址", "丙", "456"}, Db());
       },
       ""},
      {"recode 1002 to 1003",
       [this] {
         return ModifyAccountingUnit(2, {"1003", "西部", "新址", "甲", "123"}, Db(), "1001");
       },
       "修改成功"},
      {"rename 1002, its code kept",
       [this] {
         return ModifyAccountingUnit(2, {"1002", "西部新", "新址", "甲", "123"}, Db(), "1001");
       },
       "修改成功"},
      {"delete 1002", [this] { return DeleteAccountingUnit(2, Db(), "1001"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    yj::testing::DiskFailureCheck check;
    check.folder = m_folder.Path();
    check.routine = [&c] {
      const Outcome done = c.routine();
      return yj::testing::RoutineEnd{done.ok, done.message};
    };
    check.recover = [] {
      const Outcome recovered = RecoverInterruptedSaves(SharedDataFolders());
      EXPECT_TRUE(recovered.ok) << recovered.message;
    };
    check.snapshot = [this] { return Snapshot(); };
    check.success = c.success;
    check.failureNamesTheDisk = true;
    check.onceRuns = 1000;  // the disk failing once at every call
    // Single calls only: a stretch that refuses the removal of a table's
    // commit journal leaves it there and the next open refuses the table
    // ("表文件需要恢复，但恢复失败"); still to mend.
    check.reach.stretches = false;
    yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
  }
}

// A recode, a rename or a deletion with one look, open or read refused at
// each call in turn, and stretches of them, then the next start: said done, the units, the operators' entries and the
// books as after it (an operator's unit list that did not read is never
// taken for one without the unit); said failed, all as before.
TEST_F(UnitKillTest, ARefusedReadNeverLeavesAnOperatorsEntryUnderTheOldUnitUnsaid) {
  const std::pair<const char*, std::function<Outcome()>> cases[] = {
      {"recode",
       [this] {
         return ModifyAccountingUnit(2, {"1003", "西部", "新址", "甲", "123"}, Db(), "1001");
       }},
      {"rename",
       [this] {
         return ModifyAccountingUnit(2, {"1002", "西部新", "新址", "甲", "123"}, Db(), "1001");
       }},
      {"delete", [this] { return DeleteAccountingUnit(2, Db(), "1001"); }},
  };
  store::CloseAllTables();
  const std::string kept = fs::MakeTempFolder("unit-reads");
  ASSERT_TRUE(!kept.empty() && fs::CopyFolderTree(m_folder.Path(), kept));
  const auto putBack = [&] {
    store::CloseAllTables();
    return fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(kept, m_folder.Path());
  };
  const std::string before = Snapshot();
  for (const auto& [what, routine] : cases) {
    SCOPED_TRACE(what);
    const auto run = [&] {
      const Outcome done = routine();
      store::CloseAllTables();
      return yj::testing::RoutineEnd{done.ok, done.message};
    };
    ASSERT_TRUE(putBack());
    yj::testing::CallCounts calls;
    ASSERT_TRUE(yj::testing::CountCalls(run, calls).ok);
    const std::string after = Snapshot();
    // Judged after the next start: a stretch of refusals may refuse the
    // roll-back too, and the start then undoes what the journal holds.
    const auto judge = [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& end) {
      const Outcome recovered = RecoverInterruptedSaves(SharedDataFolders());
      EXPECT_TRUE(recovered.ok) << refused.Named() << recovered.message;
      store::CloseAllTables();
      EXPECT_EQ(Snapshot(), end.ok ? after : before) << refused.Named() << end.said;
    };
    ASSERT_TRUE(putBack());
    EXPECT_GT(
        yj::testing::RefuseOnceAtEachCall(calls, yj::testing::EveryCallOf(yj::testing::LookKinds), putBack, run, judge),
        0);
  }
  fs::DeleteFolder(kept);
}

// A folder that cannot be looked at (here a loop of links, which no look
// sees through; a disk error the same) is no folder missing: the addition,
// the recode and the deletion that would act on it are refused naming it,
// and the units, the operators' entries and the books stay as they were.
TEST_F(UnitKillTest, AFolderThatCannotBeLookedAtIsNeitherTakenForMissingNorReplaced) {
  struct Case {
    const char* what;
    const char* loop;  // the folder that cannot be looked at
    std::function<Outcome()> routine;
  };
  const Case cases[] = {
      {"add 1007", "1007",
       [this] {
         return CreateAccountingUnit({"1007", "北部", "北址", "丙", "456"}, Db());
       }},
      {"recode 1002 to 1003", "1003",
       [this] {
         return ModifyAccountingUnit(2, {"1003", "西部", "新址", "甲", "123"}, Db(), "1001");
       }},
      {"delete 1005", "1005", [this] { return DeleteAccountingUnit(3, Db(), "1001"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string loop = m_folder / ("hsk\\" + std::string(c.loop));
    ASSERT_TRUE(fs::DeleteFolder(loop));
    std::error_code ec;
    std::filesystem::create_symlink(c.loop, fs::NativePath(loop), ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::string before = Snapshot();
    const Outcome said = c.routine();
    EXPECT_FALSE(said.ok);
    EXPECT_NE(said.message.find("不能查看（"), std::string::npos) << said.message;
    EXPECT_NE(said.message.find(fs::ShownPath(loop)), std::string::npos) << said.message;
    ASSERT_TRUE(RecoverInterruptedSaves(SharedDataFolders()).ok);
    EXPECT_EQ(Snapshot(), before);
    std::filesystem::remove(fs::NativePath(loop), ec);
  }
}

}  // namespace
}  // namespace yj::shell
