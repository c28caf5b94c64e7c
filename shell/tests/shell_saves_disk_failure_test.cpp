// The shell's saves that write one file on their own — 修改密码 (pswd.edb),
// a tree table saved by its classification window (SaveTreeToTable, a copy
// renamed over the table), the table print settings (设置列宽 and 边距文本 of
// one INI section) and the margin dialog's 边距文本 — with the disk refusing
// one call at each of their calls and then working: said failed, the
// operators, the tree and the settings are as before at the next start and
// the failure names the disk; said done, as after.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "shell/books/save_recovery.h"
#include "shell/books/tree_nodes.h"
#include "shell/printing/print_settings.h"
#include "shell/session/login.h"
#include "shell/session/operator_tables.h"
#include "shell/tests/operator_fixture.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::shell {
namespace {

class ShellSavesDiskFailureTest;

struct Save {
  const char* id;    // the routine
  const char* name;  // what the window calls it
  std::function<Outcome(ShellSavesDiskFailureTest&)> run;
};

void PrintTo(const Save& save, std::ostream* out) { *out << save.id; }

class ShellSavesDiskFailureTest : public testing::OperatorDataTest, public ::testing::WithParamInterface<Save> {
 public:
  using OperatorDataTest::Db;
  void SetUp() override {
    WriteOperators(
        {{"管理员", {"yyy", "丁一"}, {"907", "pw1"}, {"总部!1001", ""}}, {"销售", {"王五"}, {"abc"}, {"总部!1001"}}});
    ASSERT_TRUE(store::CreateTable(TreePath(), TreeNodeFields(), DbText()));
    ASSERT_TRUE(SaveTreeToTable(TreePath(), Db(), Nodes({{"管理员", 1}, {"销售", 1}, {"华东", 2}})).ok);
    ASSERT_TRUE(SaveTablePrintSetup(IniPath(), "科目表", "80,120", "20,20,15,15,8,5,0,A4,21.0,29.7").ok);
    ReadGroups();
  }

  void ReadGroups() { m_groups = ReadOperatorGroups(OperatorDbPath(), Db()); }
  std::string TreePath() const { return m_folder / "cdk\\ztfl.edb"; }
  std::string IniPath() const { return m_folder / "vedi.ini"; }

  static TreeNodes Nodes(const std::vector<std::pair<std::string, int>>& titles) {
    TreeNodes nodes;
    for (const auto& [title, level] : titles) nodes.push_back({title, 0, 0, 0, 0, level});
    NumberTreeNodes(nodes);
    return nodes;
  }

  // Every table of cdk with its live records (a copy left beside a table
  // shows as a table of its own), each password hash as the password it
  // verifies (a new hash is salted afresh each run), and the settings file.
  std::string Snapshot() const {
    std::string all;
    for (const std::string& name : fs::ListFiles(m_folder / "cdk", "*.edb").Names()) {
      all += name + "\n";
      if (name == "pswd.edb") continue;
      store::Table table;
      all += table.Open(m_folder / ("cdk\\" + name), DbText()) ? yj::testing::LiveRecords(table)
                                                               : "does not open: " + table.LastError() + "\n";
    }
    std::int64_t damaged = 0;
    const OperatorGroups groups = ReadOperatorGroupTable(OperatorDbPath(), Db(), damaged);
    if (!groups) return all + "groups: " + groups.error() + "\n";
    for (const OperatorGroupRecord& g : *groups) {
      all += g.groupPath + ":" + text::JoinTextArray(g.members, "|") + ":" + text::JoinTextArray(g.unitEntries, "|");
      for (const std::string& hash : g.passwordHashes) all += " " + PasswordOf(hash);
      all += "\n";
    }
    return all + "vedi.ini: " + fs::ReadFile(IniPath()).value_or("none") + "\n";
  }

  std::vector<OperatorGroupRecord> m_groups;

 private:
  static std::string PasswordOf(const std::string& hash) {
    for (const char* password : {"907", "pw1", "abc", "新密码1"})
      if (cipher::VerifyPassword(hash, password)) return password;
    return "?";
  }
};

const Save Saves[] = {
    {"ChangeLoginPassword", "登录 修改密码",
     [](ShellSavesDiskFailureTest& t) {
       return ChangeLoginPassword(t.m_groups, {0, 0, -1, "907"}, "新密码1", OperatorDbPath(), t.Db());
     }},
    {"SaveTreeToTable", "分类设置 保存",
     [](ShellSavesDiskFailureTest& t) {
       return SaveTreeToTable(
           t.TreePath(), t.Db(),
           ShellSavesDiskFailureTest::Nodes({{"管理员", 1}, {"销售部", 1}, {"华南", 2}, {"财务", 1}}));
     }},
    {"SaveTablePrintSetup", "表格打印设置 保存",
     [](ShellSavesDiskFailureTest& t) {
       return SaveTablePrintSetup(t.IniPath(), "科目表", "90,110", "25,25,10,10,0,0,1,A4,21.0,29.7");
     }},
    {"SaveTablePrintSetupNewSection", "表格打印设置 保存, a list not stored before",
     [](ShellSavesDiskFailureTest& t) {
       return SaveTablePrintSetup(t.IniPath(), "凭证", "90,110", "25,25,10,10,0,0,1,A4,21.0,29.7");
     }},
    {"SaveMarginText", "页面设置 保存",
     [](ShellSavesDiskFailureTest& t) {
       return SaveMarginText(t.IniPath(), "多栏格式", "22,2,27,9,0.8,0.5,1,A4,21.0,29.7");
     }},
};

TEST_P(ShellSavesDiskFailureTest, ASaveSaidFailedOnADiskRefusingOneCallLeavesEveryFileAsBefore) {
  const Save& save = GetParam();
  store::CloseAllTables();
  yj::testing::DiskFailureCheck check;
  check.folder = m_folder.Path();
  check.routine = [&] {
    const Outcome said = save.run(*this);
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  check.reload = [this] { ReadGroups(); };
  check.recover = [] { ASSERT_TRUE(RecoverInterruptedSaves(SharedDataFolders()).ok); };
  check.snapshot = [this] { return Snapshot(); };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

INSTANTIATE_TEST_SUITE_P(Saves, ShellSavesDiskFailureTest, ::testing::ValuesIn(Saves),
                         [](const ::testing::TestParamInfo<Save>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace yj::shell
