// The steps of 演示数据 (and of the first run's demo roster) and the sample
// books' date shift, each with the disk refusing one call at each of its
// calls and then working: a step said failed leaves every table of the
// program folder as before at the next start, naming the disk; said done,
// as after.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "maintenance/data_repair.h"
#include "maintenance/demo_partners.h"
#include "maintenance/demo_personnel.h"
#include "maintenance/first_run.h"
#include "maintenance/tests/first_run_fixture.h"
#include "platform/fs/fs.h"
#include "samplebooks/sample_dates.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/save_recovery.h"
#include "shell/books/table_access.h"
#include "shell/books/tree_nodes.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::maintenance {
namespace {

struct Step {
  const char* id;
  const char* name;  // what the operator chose
  std::function<shell::Outcome(const shell::PasswordEntry& db, std::mt19937& random)> run;
};

void PrintTo(const Step& step, std::ostream* out) { *out << step.id; }

const Step Steps[] = {
    {"Departments", "演示数据: 部门", [](const auto& db, auto&) { return GenerateDemoDepartments(db); }},
    {"Roster", "演示数据: 花名册", [](const auto& db, auto& random) { return GenerateDemoRoster(db, random); }},
    {"SupplierClasses", "演示数据: 供应商分类", [](const auto& db, auto&) { return GenerateDemoSupplierClasses(db); }},
    {"Suppliers", "演示数据: 供应商", [](const auto& db, auto& random) { return GenerateDemoSuppliers(db, random); }},
    {"Customers", "演示数据: 客户", [](const auto& db, auto& random) { return GenerateDemoCustomers(db, random); }},
    {"Commission", "演示数据: 提成", [](const auto& db, auto& random) { return GenerateDemoCommission(db, random); }},
    {"SampleDates", "示例数据日期调整", [](const auto& db, auto&) { return ShiftSampleDates(db); }},
};

class DemoDataDiskFailureTest : public testing::SetUpFolderTest, public ::testing::WithParamInterface<Step> {
 protected:
  DemoDataDiskFailureTest() : SetUpFolderTest(11) {}
  void SetUp() override {
    SetUpFolderTest::SetUp();
    // A tree other than the demo one, which the departments' step replaces.
    ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(), {{"旧部门", 0, 0, 1, 3, 1}}).ok);
    // A day other than the sample books' own, so that the date shift changes them.
    SetToday(2024, 7, 9);
    store::CloseAllTables();
  }

  // Every table of the data folders with its live records, and the
  // commission settings.
  std::string ProgramState() const {
    std::string all;
    for (const char* folder : {"cdk", "gyk", "gzk", "hsk", "khk", "rsk", "spk", "tck"}) {
      for (const std::string& path : TablesUnder(Path(folder))) {
        shell::BookTable opened = shell::OpenBookTable(path, Db());
        all += path + "\n" + (opened ? yj::testing::LiveRecords(opened.table()) : "does not open: " + opened.error());
      }
    }
    return all + fs::ReadFile(Path("tck\\tcsz.ini")).value_or("no tcsz.ini");
  }
  static std::vector<std::string> TablesUnder(const std::string& folder) {
    std::vector<std::string> tables;
    for (const std::string& name : fs::ListFiles(folder, "*.edb").Names()) tables.push_back(fs::JoinPath(folder, name));
    for (const std::string& sub : fs::ListFolders(folder).Names())
      for (std::string& path : TablesUnder(fs::JoinPath(folder, sub))) tables.push_back(std::move(path));
    return tables;
  }
};

TEST_P(DemoDataDiskFailureTest, AStepSaidFailedOnADiskRefusingOneCallLeavesEveryTableAsBefore) {
  const Step& step = GetParam();
  yj::testing::DiskFailureCheck check;
  check.refuseLooks = true;  // every look, open and read of the routine is judged
  check.folder = m_folder.Path();
  check.routine = [&] {
    std::mt19937 random(5);  // every run draws the same values
    const shell::Outcome said = step.run(Db(), random);
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  check.recover = [] { ASSERT_TRUE(shell::RecoverAtStartup().ok); };
  check.snapshot = [this] { return ProgramState(); };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

INSTANTIATE_TEST_SUITE_P(Steps, DemoDataDiskFailureTest, ::testing::ValuesIn(Steps),
                         [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace yj::maintenance
