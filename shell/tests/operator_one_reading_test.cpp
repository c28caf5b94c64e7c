// The operator table and the group tree read one way by every route: a table
// that one reading cannot make whole (a group's second record, a member
// twice, a group twice in the tree) is listed by no login, logs nobody in,
// grants no right, and 单位权限 does not open on it; and 单位权限's save
// keeps what its grid shows when the stored list stops reading, or a second
// record of its group appears, while it is open.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/forms/tree_box.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/login.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/permissions_window.h"

namespace yj::shell {
namespace {

using testing::Answer;
using testing::GroupSpec;

constexpr const char* AllRights = "";  // the default list: every right granted

class OperatorOneReadingTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}});
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk\\1001"));
    WriteTree({"管理员", "财务"});
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.groupName = "管理员";
    m_context.operatorName = "yyy";
    m_context.unitCode = "1001";
  }
  void WriteTree(const std::vector<std::string>& titles) {
    TreeNodes nodes;
    for (const std::string& title : titles) nodes.push_back({title, 0, 0, 0, 0, 1});
    const std::string tree = m_folder / "cdk\\ztfl.edb";
    if (!fs::FileExists(tree).There()) ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
    ASSERT_TRUE(SaveTreeToTable(tree, Db(), nodes, m_folder / "ggfl.dat").ok);
  }
  static GroupSpec Administrators() { return {"管理员", {"yyy"}, {"907"}, {"总部!1001"}}; }
  static GroupSpec Accountants() { return {"财务", {"甲"}, {"abc"}, {"总部!1001"}, "会计凭证|会计帐薄", "1|1"}; }
  // What the skinned message boxes said.
  static std::vector<std::string> Messages(const win::ModalScript& script) {
    std::vector<std::string> texts;
    for (const auto& q : script.Asked())
      if (q.question.kind == win::QuestionKind::SkinMessageBox) texts.push_back(q.question.text);
    return texts;
  }

  LoginContext m_context;
};

// Each table below makes no one reading. The login window opened on the
// sound table (its rows read then) and the table changed under it: 登录
// says the record and the way back and logs nobody in; the login list of a
// window opened now lists no group; the session's re-read and a check of a
// right grant nothing; 单位权限 does not open.
TEST_F(OperatorOneReadingTest, ATableWithoutOneReadingIsReadByNoRoute) {
  struct Case {
    const char* what;
    std::vector<GroupSpec> groups;
    std::vector<std::string> tree;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"a second record of 管理员 with another member",
       {Administrators(), Accountants(), {"管理员", {"ghost"}, {"907"}, {"总部!1001"}, "管理员权", "1"}},
       {},
       "pswd.edb 第 3 行又是分组“管理员”的记录（第 1 行已是）"},
      {"a second record of 管理员 with the same member under another password",
       {Administrators(), Accountants(), {"管理员", {"yyy"}, {"111"}, {"总部!1001"}, AllRights}},
       {},
       "pswd.edb 第 3 行又是分组“管理员”的记录（第 1 行已是）"},
      {"a second record of 财务 with other rights",
       {Accountants(), Administrators(), {"财务", {"乙"}, {"x"}, {"总部!1001"}, AllRights}},
       {},
       "pswd.edb 第 3 行又是分组“财务”的记录（第 1 行已是）"},
      {"a member twice in one group",
       {{"管理员", {"yyy", "yyy"}, {"907", "111"}, {"总部!1001", "总部!1001"}}, Accountants()},
       {},
       "pswd.edb 中操作员“yyy”出现了两次（第 1 行分组“管理员”中两次）"},
      {"a member in two groups",
       {Administrators(), {"财务", {"甲", "yyy"}, {"abc", "111"}, {"总部!1001", "总部!1001"}}},
       {},
       "pswd.edb 中操作员“yyy”出现了两次（第 1 行分组“管理员”、第 2 行分组“财务”）"},
      {"a group twice in the tree",
       {Administrators(), Accountants()},
       {"管理员", "财务", "管理员"},
       "分组表 ztfl.edb 第 1 项和第 3 项是同一分组“管理员”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteTree({"管理员", "财务"});
    WriteOperators({Administrators(), Accountants()});
    const std::vector<OperatorGroupRecord> rows = ReadOperatorGroups(OperatorDbPath(), Db());
    ASSERT_EQ(rows.size(), 2u);
    WriteOperators(c.groups);
    if (!c.tree.empty()) WriteTree(c.tree);

    const LoginResult login = CheckLogin(rows, {0, 0, 0, "907"}, OperatorDbPath(), Db());
    EXPECT_FALSE(login.outcome.ok);
    EXPECT_NE(login.outcome.message.find(c.says), std::string::npos) << login.outcome.message;
    EXPECT_NE(login.outcome.message.find("不能登录。能登录时请用数据修复或恢复备份"), std::string::npos)
        << login.outcome.message;
    EXPECT_TRUE(login.permissions.names.empty());

    win::ModalScript script;
    script.Reply(Answer(0));
    m_context.permissions = LoadGroupPermissions(OperatorDbPath(), Db(), "管理员");
    OpenPermissionsWindow({}, m_context);
    const std::vector<std::string> said = Messages(script);
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(said.empty() ? std::string::npos : said[0].rfind("单位权限不能打开：" + c.says, 0), 0u);
    if (!c.tree.empty()) continue;  // the operator table itself reads

    std::int64_t damaged = 0;
    const OperatorGroups listed = ReadOperatorGroupTable(OperatorDbPath(), Db(), damaged);
    EXPECT_FALSE(listed);
    if (!listed) EXPECT_NE(listed.error().find(c.says), std::string::npos) << listed.error();
    EXPECT_TRUE(ReadOperatorGroups(OperatorDbPath(), Db()).empty());
    EXPECT_TRUE(m_context.permissions.names.empty());  // the session's re-read as the window closes
    EXPECT_TRUE(LoadOperatorPermissions(OperatorDbPath(), Db(), "管理员", "yyy").names.empty());
    EXPECT_FALSE(ReadGroupPermissions(OperatorDbPath(), Db(), "财务"));
  }
}

// 单位权限 open on 财务 while another route changes its record: a stored
// rights list that stops reading is saved as the grid shows it (the grid's
// rights are what the operator saw and kept), and said; a second record of
// the group refuses the save naming it, both records and their members
// left as they were.
TEST_F(OperatorOneReadingTest, APermissionsSaveLosesNothingOfARecordChangedUnderIt) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool saved;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"the rights list no longer reads",
       [this] {
         WriteOperators({Administrators(), {"财务", {"甲"}, {"abc"}, {"总部!1001"}, "会计凭证|数据迁移", "1|1"}});
       },
       true, "添加成功（分组“财务”存储的权限列表中有程序没有的权限“数据迁移”，不能读取；已按窗口中显示的权限保存）"},
      {"a second record of the group",
       [this] {
         WriteOperators({Administrators(), Accountants(), {"财务", {"乙"}, {"x"}, {"总部!1001"}, AllRights}});
       },
       false, "pswd.edb 第 3 行又是分组“财务”的记录（第 2 行已是）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteOperators({Administrators(), Accountants()});
    std::vector<PermissionRow> shown;
    std::string before;
    win::ModalScript script;
    script.Drive([&](win::Hwnd) {
      PermissionsWindow& w = *PermissionsWindow::Current();
      testing::Named<forms::TreeBox>(w, "一级分类框").Select(w.NodeOfPath("财务"));
      shown = w.Edit().permissions;
      c.change();
      store::CloseAllTables();
      before = *fs::ReadFile(OperatorDbPath());
      testing::ClickAt(w.Handle(), w.ButtonCentre("保存"));
      w.Form().Close();
    });
    script.Reply(Answer(0));
    OpenPermissionsWindow({}, m_context);
    const std::vector<std::string> said = Messages(script);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(c.says), std::string::npos) << said[0];
    if (!c.saved) {
      store::CloseAllTables();
      EXPECT_EQ(*fs::ReadFile(OperatorDbPath()), before);
      continue;
    }
    std::vector<PermissionRow> stored = BuildPermissionGrid(EditionCode);
    std::vector<OperatorGroupRecord> groups = ReadOperatorGroups(OperatorDbPath(), Db());
    ASSERT_EQ(groups.size(), 2u);
    ApplyStoredRights(stored, PermissionListsFromTexts(groups[1].permissionNames, groups[1].permissionFlags));
    ASSERT_EQ(stored.size(), shown.size());
    for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].granted, shown[i].granted) << stored[i].name;
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const PermissionRow& r) { return r.granted; }));
  }
}

}  // namespace
}  // namespace yj::shell
