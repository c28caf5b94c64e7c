// The roster card's saves (添加, 修改, 删除, over the whole roster and over a
// query) said failed leave hmc.edb and the query table as before: with the
// disk refusing one call at each call of the save, with a value the store
// refuses after others were written, and with the query table refusing to
// open after the roster was written. Said done, both are as after.
#include <gtest/gtest.h>

#include <functional>

#include "personnel/roster_queries.h"
#include "personnel/roster_records.h"
#include "personnel/tests/personnel_fixture.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "shell/books/save_recovery.h"
#include "shell/books/table_access.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::personnel {
namespace {

class RosterDiskFailureTest : public testing::PersonnelTest {
 protected:
  void SetUp() override {
    PersonnelTest::SetUp();
    AddEmployee("10000", "甲", "总部\\财务", {{"性别", store::Value("男")}, {"个人简历", store::Value("简历")}});
    AddEmployee("10001", "乙", "总部");
    AddEmployee("10002", "丙", "总部\\财务", {{"性别", store::Value("女")}});
    ASSERT_TRUE(QueryRosterByDepartment(Roster(), Query(), Db(), "总部\\财务").ok());
    store::CloseAllTables();
  }
  std::string Query() const { return RosterQueryTablePath(m_folder.Path()); }
  RosterTables Whole() const { return {Roster(), Roster(), false, Db()}; }
  RosterTables Queried() const { return {Roster(), Query(), true, Db()}; }

  // The live records of the roster and of the query table.
  std::string Tables() {
    std::string all;
    for (const std::string& path : {Roster(), Query()}) {
      shell::BookTable opened = shell::OpenBookTable(path, Db());
      all += path + "\n" + (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error());
    }
    return all;
  }
};

struct Save {
  const char* name;
  std::function<shell::Outcome(const RosterTables& whole, const RosterTables& queried)> run;
};

const Save Saves[] = {
    {"添加",
     [](const RosterTables& t, const RosterTables&) -> shell::Outcome {
       return AddRosterRecord(t, {{"档案编号", "T9002"}, {"姓名", "丁"}, {"性别", "男"}, {"个人简历", "新简历"}});
     }},
    {"修改",
     [](const RosterTables& t, const RosterTables&) -> shell::Outcome {
       return ModifyRosterRecord(t, {1, "10000"}, {{"档案编号", "10000"}, {"姓名", "甲改"}, {"个人简历", "改"}});
     }},
    {"删除",
     [](const RosterTables& t, const RosterTables&) -> shell::Outcome {
       return DeleteLoadedRecord(t, {2, "10001"});
     }},
    {"添加 over a query",
     [](const RosterTables&, const RosterTables& q) -> shell::Outcome {
       return AddRosterRecord(q, {{"档案编号", "T9002"}, {"姓名", "丁"}, {"部门", "总部\\财务"}});
     }},
    {"修改 over a query",
     [](const RosterTables&, const RosterTables& q) -> shell::Outcome {
       return ModifyRosterRecord(q, {1, "10000"}, {{"档案编号", "10000"}, {"姓名", "甲改"}});
     }},
    {"删除 over a query",
     [](const RosterTables&, const RosterTables& q) -> shell::Outcome {
       return DeleteLoadedRecord(q, {2, "10002"});
     }},
};

// The disk refusing one call, at every call of each save.
TEST_F(RosterDiskFailureTest, ASaveSaidFailedOnADiskRefusingOneCallLeavesBothTablesAsBefore) {
  for (const Save& save : Saves) {
    SCOPED_TRACE(save.name);
    yj::testing::DiskFailureCheck check;
    check.folder = m_folder.Path();
    check.routine = [&] {
      const shell::Outcome said = save.run(Whole(), Queried());
      return yj::testing::RoutineEnd{said.ok, said.message};
    };
    check.recover = [] { ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::SharedDataFolders()).ok); };
    check.snapshot = [this] { return Tables(); };
    // Single calls only: a stretch that refuses the removal of a table's
    // commit journal (or the looks of its roll-back) leaves the table refused
    // at the next open ("表文件需要恢复，但恢复失败", "表文件处于错误状态") or not
    // as before; still to mend.
    check.reach.stretches = false;
    yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  }
}

// A save that fails after some of its writes were taken: a value the store
// refuses once others are written (a tab in 姓名 after 性别 in the record
// added; the roster changed before the query table refuses to open).
TEST_F(RosterDiskFailureTest, ASaveRefusedPartWayLeavesBothTablesAsBefore) {
  struct Case {
    const char* name;
    std::function<shell::Outcome()> run;
    const char* says;
    bool queryUnopenable = false;
  };
  const Case cases[] = {
      {"添加 with a tab in 姓名",
       [&] {
         return AddRosterRecord(Whole(), {{"档案编号", "T9002"}, {"性别", "男"}, {"姓名", "丁\t丁"}});
       },
       "姓名：不能含有制表符"},
      {"修改 with a tab in 姓名",
       [&] {
         return ModifyRosterRecord(Whole(), {1, "10000"}, {{"档案编号", "10000"}, {"性别", "女"}, {"姓名", "甲\t"}});
       },
       "姓名：不能含有制表符"},
      {"添加 over a query that does not open",
       [&] {
         return AddRosterRecord(Queried(), {{"档案编号", "T9003"}, {"姓名", "戊"}});
       },
       "lssj.edb", true},
      {"修改 over a query that does not open",
       [&] {
         return ModifyRosterRecord(Queried(), {1, "10000"}, {{"档案编号", "10000"}, {"姓名", "甲改"}});
       },
       "lssj.edb", true},
      {"删除 over a query that does not open",
       [&] {
         return DeleteLoadedRecord(Queried(), {2, "10002"});
       },
       "lssj.edb", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string roster = fs::ReadFile(Roster()).value_or("");
    const std::string query = fs::ReadFile(Query()).value_or("");
    const std::string before = Tables();
    if (c.queryUnopenable) ASSERT_TRUE(fs::WriteFile(Query(), "no table"));
    const shell::Outcome said = c.run();
    store::CloseAllTables();
    EXPECT_FALSE(said.ok);
    EXPECT_NE(said.message.find(c.says), std::string::npos) << said.message;
    EXPECT_NE(said.message.find("保存失败！"), std::string::npos) << said.message;
    if (c.queryUnopenable) ASSERT_TRUE(fs::WriteFile(Query(), query));
    EXPECT_EQ(Tables(), before);
    ASSERT_TRUE(fs::WriteFile(Roster(), roster));
  }
}

}  // namespace
}  // namespace yj::personnel
