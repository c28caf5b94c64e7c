// The account editor's changes over several tables (a general account
// renamed with its files, a general account deleted, detail accounts added,
// renamed and deleted, a multi-column structure saved), each killed at every
// file change and at random moments: after the next opening of the unit every
// table of the unit reads as before the change or as after it, and so do the
// file names.
#include <gtest/gtest.h>

#include <functional>

#include "accounts/column_structure.h"
#include "accounts/detail_accounts.h"
#include "accounts/general_accounts.h"
#include "accounts/tests/chart_fixture.h"
#include "shell/books/save_recovery.h"
#include "testing/kill_harness.h"

namespace yj::accounts {
namespace {

struct Change {
  const char* name;
  std::function<void(const shell::AccountingContext&)> prepare;  // in the test, before the kills
  std::function<bool(const shell::AccountingContext&)> run;
};

class ChartKillTest : public testing::ChartTest, public ::testing::WithParamInterface<Change> {
 protected:
  // The name of every table of the unit, and its live records. (The work
  // files of a purge cut short are no tables: the next open settles them;
  // nor are the work files named with "#", a character no account name
  // has: the next save of a structure clears them.)
  std::string UnitState() const {
    std::string all;
    for (const std::string& name : fs::ListFiles(m_context.books.folder, "*.edb")) {
      if (name.find('#') != std::string::npos) continue;
      all += name + "\n" +
             yj::testing::LiveRecords(
                 shell::OpenBookTable(m_context.books, name).table());
    }
    return all;
  }
};

TEST_P(ChartKillTest, EveryKillLeavesTheUnitBeforeOrAfterTheChange) {
  const Change& change = GetParam();
  if (change.prepare) change.prepare(m_context);
  yj::testing::KillCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] { return change.run(m_context); };
  check.recover = [this] {
    // A rename the wage sets follow journals in the program folder.
    std::vector<std::string> folders = shell::SharedDataFolders();
    folders.push_back(m_context.books.folder);
    const shell::Outcome recovered = shell::RecoverInterruptedSaves(folders);
    EXPECT_TRUE(recovered) << recovered.message;
  };
  check.snapshot = [this] { return UnitState(); };
  check.randomKills = 10;
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
}

const Change Changes[] = {
    {"RenameGeneral", {},
     [](const shell::AccountingContext& c) {
       return ModifyGeneralAccount(c, "管理费用", {"期间费用", "qjfy", "5502", "真", AccountKind::MultiColumn}).ok;
     }},
    {"DeleteGeneral",
     [](const shell::AccountingContext& c) {
       ASSERT_TRUE(AddGeneralAccount(c, {"研发支出", "yfzc", "9999", "真", AccountKind::Plain}).ok);
       ASSERT_TRUE(AddThreeColumnDetail(c, "研发支出", "真", "人员").ok);
     },
     [](const shell::AccountingContext& c) { return DeleteGeneralAccount(c, "研发支出").ok; }},
    {"AddDetail", {}, [](const shell::AccountingContext& c) { return AddThreeColumnDetail(c, "现金", "真", "备用金").ok; }},
    {"RenameDetail", {},
     [](const shell::AccountingContext& c) {
       return RenameThreeColumnDetail(c, "银行存款", "真", "工商银行", "工行").ok;
     }},
    {"DeleteDetail",
     [](const shell::AccountingContext& c) { ASSERT_TRUE(AddThreeColumnDetail(c, "现金", "真", "备用金").ok); },
     [](const shell::AccountingContext& c) { return DeleteThreeColumnDetail(c, "现金", "备用金").ok; }},
    // A new set of columns: the lines carried over, the columns rewritten,
    // the allocation schemes dropped.
    {"SaveStructure", {},
     [](const shell::AccountingContext& c) {
       return SaveMultiColumnStructure(c, "管理费用", {"办公费", "工资", "差旅费", "折旧费", "其他", "材料"}, "真",
                                       [](const std::string&) { return true; })
           .ok;
     }},
    // A first structure: new tables, and the account becomes multi-column.
    {"FirstStructure", {},
     [](const shell::AccountingContext& c) {
       return SaveMultiColumnStructure(c, "现金", {"零钱", "备用金"}, "真", {}).ok;
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChartKillTest, ::testing::ValuesIn(Changes),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yj::accounts
