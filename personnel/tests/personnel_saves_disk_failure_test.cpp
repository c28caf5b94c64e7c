// The personnel saves the roster card's test does not cover, with the disk
// refusing one call at each of their calls and then working: 部门设置 保存
// of a department added or deleted (the tree alone), the roster's rename of
// a department path, and the three queries (查询 by a text column, by a date
// column, by a department), which write the query table lsk\lssj.edb. Said
// failed, the tree, the roster and the query table are as before at the next
// start, the disk named; said done, as after. The same for the card
// windows' 窗口尺寸 保存 (vedi.ini).
#include <gtest/gtest.h>

#include <functional>

#include "personnel/department_tree.h"
#include "personnel/personnel_tables.h"
#include "personnel/roster_columns.h"
#include "personnel/roster_queries.h"
#include "personnel/tests/personnel_fixture.h"
#include "personnel/window_sizes.h"
#include "platform/fs/fs.h"
#include "platform/text/date_time.h"
#include "shell/books/save_recovery.h"
#include "shell/books/table_access.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"
#include "testing/refused_looks.h"

namespace yj::personnel {
namespace {

using testing::TreeOf;

class PersonnelSavesDiskFailureTest : public testing::PersonnelTest {
 public:
  static shell::TreeNodes Departments() { return TreeOf({{"总部", 1}, {"财务", 2}, {"出纳", 3}, {"办公室", 2}}); }

 protected:
  void SetUp() override {
    PersonnelTest::SetUp();
    ASSERT_TRUE(fs::CreateFolder(Path("lsk")));
    AddEmployee("10000", "甲", "总部\\财务", {{"性别", store::Value("男")}, {"出生年月", Day(1980, 5, 2)}});
    AddEmployee("10001", "乙", "总部", {{"性别", store::Value("女")}, {"出生年月", Day(1990, 1, 9)}});
    AddEmployee("10002", "丙", "总部\\财务\\出纳", {{"性别", store::Value("男")}});
    ASSERT_TRUE(shell::SaveTreeToTable(Tree(), Db(), Departments()).ok);
    // A query of before, which a failed query leaves as it was.
    ASSERT_TRUE(QueryRosterByDepartment(Roster(), Query(), Db(), "总部\\财务").ok());
    store::CloseAllTables();
  }
  std::string Tree() const { return fs::JoinPath(Folder(), DepartmentTableName); }
  std::string Query() const { return RosterQueryTablePath(m_folder.Path()); }

  // The live records of the tree, the roster and the query table, and the
  // personnel settings.
  std::string Tables() {
    std::string all;
    for (const std::string& path : {Tree(), Roster(), Query()}) {
      shell::BookTable opened = shell::OpenBookTable(path, Db());
      all += path + "\n" + (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error());
    }
    return all + fs::ReadFile(PersonnelIniPath(Folder())).value_or("no vedi.ini");
  }
};

// Where a save works.
struct Where {
  std::string tree, roster, query, image, ini;
  shell::PasswordEntry db;
};

struct Save {
  const char* id;
  const char* name;  // what the window calls it
  std::function<shell::Outcome(const Where&)> run;
};

void PrintTo(const Save& save, std::ostream* out) { *out << save.id; }

shell::Outcome Said(const Status& status) {
  return status ? shell::Outcome::Success() : shell::Outcome::Failure(status.error);
}

double Serial(int year, int month, int day) { return text::DateSerial({year, month, day, 0, 0, 0}); }

const Save Saves[] = {
    {"DepartmentAdded", "部门设置 添加同级 then 保存",
     [](const Where& w) {
       shell::TreeNodes nodes = PersonnelSavesDiskFailureTest::Departments();
       nodes.push_back(TreeOf({{"工会", 2}})[0]);
       shell::NumberTreeNodes(nodes);
       return SaveDepartmentTree(w.tree, w.roster, "", w.db, nodes, {{}, {"总部\\工会"}}, w.image);
     }},
    {"DepartmentDeleted", "部门设置 删除 then 保存",
     [](const Where& w) {
       shell::TreeNodes nodes = PersonnelSavesDiskFailureTest::Departments();
       nodes.pop_back();
       shell::NumberTreeNodes(nodes);
       return SaveDepartmentTree(w.tree, w.roster, "", w.db, nodes, {}, w.image);
     }},
    {"DepartmentRenamed", "部门设置 修改 then 保存: the roster's and the query's employees follow",
     [](const Where& w) {
       shell::TreeNodes nodes = TreeOf({{"总部", 1}, {"会计", 2}, {"出纳", 3}, {"办公室", 2}});
       shell::NumberTreeNodes(nodes);
       return SaveDepartmentTree(w.tree, w.roster, w.query, w.db, nodes, {{{"总部\\财务", "总部\\会计"}}, {}}, w.image);
     }},
    {"DepartmentRenamedInRoster", "the roster's rename of a department path",
     [](const Where& w) {
       const RenameResult renamed = RenameDepartmentInRoster(w.roster, w.db, "总部\\财务", "总部\\会计");
       return renamed ? shell::Outcome::Success() : shell::Outcome::Failure(renamed.error());
     }},
    {"QueryByText", "查询 by 性别",
     [](const Where& w) { return Said(QueryRosterByText(w.roster, w.query, w.db, "性别", "女").status()); }},
    {"QueryByDate", "查询 by 出生年月",
     [](const Where& w) {
       return Said(
           QueryRosterByDate(w.roster, w.query, w.db, "出生年月", Serial(1979, 1, 1), Serial(1985, 12, 31)).status());
     }},
    {"QueryByDepartment", "查询 by 部门",
     [](const Where& w) { return Said(QueryRosterByDepartment(w.roster, w.query, w.db, "总部").status()); }},
    {"WindowSize", "窗口尺寸 保存",
     [](const Where& w) {
       return Said(WriteWindowSize(w.ini, "花名册编辑", {"900", "700", "120"}));
     }},
};

class PersonnelSaveDiskFailureTest : public PersonnelSavesDiskFailureTest, public ::testing::WithParamInterface<Save> {
 protected:
  // The save of the parameter, on the tables the windows give it.
  yj::testing::RoutineEnd RunSave() {
    const shell::Outcome said =
        GetParam().run({Tree(), Roster(), Query(), Path("lsk\\cmfl.dat"), PersonnelIniPath(Folder()), Db()});
    return {said.ok, said.message};
  }
};

TEST_P(PersonnelSaveDiskFailureTest, ASaveSaidFailedOnADiskRefusingOneCallLeavesEveryTableAsBefore) {
  yj::testing::DiskFailureCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] { return RunSave(); };
  check.recover = [] { ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::SharedDataFolders()).ok); };
  check.snapshot = [this] { return Tables(); };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

// Each look a save makes at a file, refused in turn (testing/refused_looks.h):
// said failed, the tree, the roster and the query table as before, the disk
// named; said done, as after a sound run. A department rename never leaves
// the roster's or the query's employees under the old path on a look that
// failed.
TEST_P(PersonnelSaveDiskFailureTest, ALookRefusedAtAnyCallIsNoMissingFile) {
  // The queries and 窗口尺寸 make no look of their own: the looks of the
  // table copy a query writes are the store's (platform/store).
  if (!std::string_view(GetParam().id).starts_with("Department")) GTEST_SKIP() << "no look of its own";
  yj::testing::RefusedLooksCheck check;
  check.folder = m_folder.Path();
  check.routine = [this] { return RunSave(); };
  check.recover = [] { ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::SharedDataFolders()).ok); };
  check.snapshot = [this] { return Tables(); };
  EXPECT_GT(yj::testing::RunWithEachLookRefused(check), 0u);
}

INSTANTIATE_TEST_SUITE_P(Saves, PersonnelSaveDiskFailureTest, ::testing::ValuesIn(Saves),
                         [](const ::testing::TestParamInfo<Save>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace yj::personnel
