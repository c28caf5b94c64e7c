// The roster rebuild killed at every file change and at random moments:
// after the next start hmc.edb and the design in vedi.ini are both the old
// ones or both the new ones, and no file set aside by a kept rebuild is
// left behind.
#include <gtest/gtest.h>

#include "personnel/roster_columns.h"
#include "personnel/roster_rebuild.h"
#include "personnel/tests/personnel_fixture.h"
#include "platform/fs/fs.h"
#include "shell/books/save_recovery.h"
#include "testing/kill_harness.h"

namespace yj::personnel {
namespace {

using testing::PersonnelTest;

TEST_F(PersonnelTest, EveryKillOfARebuildLeavesTheOldOrTheNewRosterAndDesign) {
  AddEmployee("1", "甲", "总部", {{"性别", store::Value("男")}, {"个人简历", store::Value("很长的简历")}});
  AddEmployee("2", "乙", "总部\\财务部", {{"性别", store::Value("女")}});
  RosterDesign design = ReadRosterDesign(Folder());
  design.columns.insert(design.columns.begin() + 1, {"新栏目", 10, "8"});
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] { return RebuildRosterTable(m_folder.Path(), Folder(), design, Db()).outcome.ok; };
  check.recover = [] {
    const shell::Outcome recovered = shell::RecoverInterruptedSaves(shell::SharedDataFolders());
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [&] {
    std::string all = fs::ReadFile(PersonnelIniPath(Folder())).value_or("no design") + "\n";
    // The files that stepped aside go with the kept change, also when the
    // program stopped before it removed them.
    for (const char* name : {"hmc.edb.old", "hmc.edt.old", "vedi.ini.old"})
      if (fs::FileExists(fs::JoinPath(Folder(), name))) all += std::string(name) + " left\n";
    store::Table t = Open("rsk\\hmc.edb");
    if (!t.IsOpen()) return all + "cannot open: " + t.LastError();
    for (int i = 1; i <= t.FieldCount(); ++i) all += t.FieldName(i) + "|";
    return all + "\n" + yj::testing::LiveRecords(t);
  };
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
}

}  // namespace
}  // namespace yj::personnel
