// The roster rebuild killed at every file change and at random moments:
// after the next start hmc.edb and the design in vedi.ini are both the old
// ones or both the new ones, and no file set aside by a kept rebuild is
// left behind. The same for the ready-made values' 保存 (their tree and
// their entries in vedi.ini) and the department tree's 保存 (the tree and
// the roster's 部门 paths of the renamed branches).
#include <gtest/gtest.h>

#include "personnel/department_tree.h"
#include "personnel/optional_items.h"
#include "personnel/personnel_tables.h"
#include "personnel/roster_columns.h"
#include "personnel/roster_rebuild.h"
#include "personnel/tests/personnel_fixture.h"
#include "platform/fs/fs.h"
#include "platform/text/delimited_text.h"
#include "platform/text/number_text.h"
#include "shell/books/save_recovery.h"
#include "testing/kill_harness.h"

namespace yj::personnel {
namespace {

using testing::PersonnelTest;
using testing::TreeOf;

// The nodes of a tree table as "title:level" texts.
std::string TreeText(const std::string& tree, const shell::PasswordEntry& db) {
  const auto nodes = shell::ReadTreeTable(tree, db);
  if (!nodes) return "cannot read the tree";
  std::string all;
  for (const auto& n : *nodes) all += n.title + ":" + text::IntToText(n.level) + " ";
  return all;
}

void RecoverSaves() {
  const shell::Outcome recovered = shell::RecoverInterruptedSaves(shell::SharedDataFolders());
  EXPECT_TRUE(recovered.ok) << recovered.message;
}

TEST_F(PersonnelTest, EveryKillOfARebuildLeavesTheOldOrTheNewRosterAndDesign) {
  AddEmployee("1", "甲", "总部", {{"性别", store::Value("男")}, {"个人简历", store::Value("很长的简历")}});
  AddEmployee("2", "乙", "总部\\财务部", {{"性别", store::Value("女")}});
  RosterDesign design = ReadRosterDesign(Folder());
  design.columns.insert(design.columns.begin() + 1, {"新栏目", 10, "8"});
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] { return RebuildRosterTable(m_folder.Path(), Folder(), design, Db()).outcome.ok; };
  check.recover = RecoverSaves;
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

TEST_F(PersonnelTest, EveryKillOfTheReadyMadeValuesSaveLeavesTheOldOrTheNewTreeAndEntries) {
  const std::string tree = fs::JoinPath(Folder(), OptionalItemTableName);
  const shell::TreeNodes catalogue =
      TreeOf({{"籍贯", 1}, {"北京", 2}, {"上海", 2}, {"婚况", 1}, {"已婚", 2}, {"未婚", 2}});
  const std::string image = Path("lsk\\ggfl.dat");
  ASSERT_TRUE(fs::CreateFolder(Path("lsk")));
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] {
    return SaveOptionalItemCatalogue(tree, PersonnelIniPath(Folder()), Db(), catalogue, image).ok;
  };
  check.recover = RecoverSaves;
  check.snapshot = [&] {
    std::string all;
    for (const char* column : {"籍贯", "婚况"})
      all += std::string(column) + "=" +
             text::JoinTextArray(ReadOptionalItems(PersonnelIniPath(Folder()), column), "&") + "\n";
    if (fs::FileExists(PersonnelIniPath(Folder()) + ".old")) all += "vedi.ini.old left\n";
    return all + TreeText(tree, Db());
  };
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  EXPECT_NE(out.before, out.after);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
}

// 办公室 renamed 财务一组 and 财务部 deleted: rsbm.edb and the 部门 of the
// employees under 办公室 are both as before or both as after.
TEST_F(PersonnelTest, EveryKillOfADepartmentTreeSaveLeavesTheOldOrTheNewTreeAndRoster) {
  AddEmployee("10000", "甲", "集团总部\\办公室");
  AddEmployee("10001", "乙", "集团总部\\办公室\\文秘");
  AddEmployee("10006", "丁", "集团总部\\财务部");
  const std::string tree = fs::JoinPath(Folder(), DepartmentTableName);
  shell::TreeNodes nodes = TreeOf({{"集团总部", 1}, {"办公室", 2}, {"文秘", 3}, {"财务部", 2}});
  ASSERT_TRUE(shell::SaveTreeToTable(tree, Db(), nodes).ok);
  nodes[1].title = "财务一组";
  nodes.erase(nodes.begin() + 3);  // its employee keeps the path
  const std::vector<shell::TreePathRename> renames = {{"集团总部\\办公室", "集团总部\\财务一组"},
                                                      {"集团总部\\办公室\\文秘", "集团总部\\财务一组\\文秘"}};
  ASSERT_TRUE(fs::CreateFolder(Path("lsk")));
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] { return SaveDepartmentTree(tree, Roster(), Db(), nodes, renames, Path("lsk\\cmfl.dat")).ok; };
  check.recover = RecoverSaves;
  check.snapshot = [&] {
    std::string all = TreeText(tree, Db()) + "\n";
    const RosterEmployees read = ReadRosterEmployees(Folder(), Db(), m_leftOut);
    if (!read) return all + "cannot read the roster: " + read.error();
    for (const auto& e : *read) all += e.number + "=" + e.department + " ";
    return all;
  };
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  EXPECT_NE(out.before, out.after);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
}

}  // namespace
}  // namespace yj::personnel
