// Permission lists: defaults per edition, the check, loading a group's lists
// and the permission grid's data half.
#include "shell/session/permissions.h"

#include <gtest/gtest.h>

#include <set>

#include "shell/tests/operator_fixture.h"
#include "testing/damaged_records.h"

namespace yj::shell {
namespace {

using testing::GroupSpec;
using testing::OperatorDataTest;

// Each edition code either fills both out-parameters with its default lists and returns true, or
// returns false and leaves them untouched: 21, 22 and 31 are known, while 0 and 11 are not. The
// text joins categories with "*" and the names within one with "|", so its "*"-split count must
// equal the number of titles.
TEST(PermissionListsTest, DefaultListsPerEdition) {
  struct Case {
    int edition;
    bool known;
    std::size_t categories;
  };
  for (const Case& c :
       {Case{21, true, 4}, Case{22, true, 4}, Case{31, true, 3}, Case{0, false, 0}, Case{11, false, 0}}) {
    // These sentinel values show whether an unknown edition wrote into the out-parameters at all.
    std::string text = "unchanged";
    std::vector<std::string> titles = {"x"};
    EXPECT_EQ(BuildDefaultPermissionLists(c.edition, text, titles), c.known) << c.edition;
    if (!c.known) {
      EXPECT_EQ(text, "unchanged");
      EXPECT_EQ(titles, std::vector<std::string>{"x"});
      continue;
    }
    EXPECT_EQ(titles.size(), c.categories);
    EXPECT_EQ(text::SplitText(text, "*").size(), c.categories);
  }
  // Edition 21 spelled out: four categories of 6, 4, 2 and 1 rights, the last holding only 管理员权.
  std::string text;
  std::vector<std::string> titles;
  BuildDefaultPermissionLists(21, text, titles);
  EXPECT_EQ(text,
            "会计凭证|会计帐薄|会计报表|科目设置|差旅专管|凭证汇总*数据备份|数据清理|数据修复|数据转移*人事档案|"
            "工资管理*管理员权");
  EXPECT_EQ(titles, (std::vector<std::string>{"财务管理", "数据管理", "人事工资", "核心权限"}));
}

// The default list holds 17 names, each category title followed by its rights. Titles are stored
// ungranted and every right is stored granted.
TEST(PermissionListsTest, DefaultGroupHasSeventeenRowsWithTitlesNotGranted) {
  const PermissionLists lists =
      PermissionListsFromTexts(DefaultPermissionTexts(EditionCode).names, DefaultPermissionTexts(EditionCode).flags);
  ASSERT_EQ(lists.names.size(), 17u);
  ASSERT_EQ(lists.flags.size(), 17u);
  EXPECT_EQ(lists.names.front(), "财务管理");
  EXPECT_EQ(lists.names.back(), "管理员权");
  for (std::size_t i = 0; i < 17; ++i) {
    // The titles sit at 0, 7, 12 and 15, so the gaps between them give categories of 6, 4, 2 and 1
    // rights.
    const bool title = i == 0 || i == 7 || i == 12 || i == 15;
    EXPECT_EQ(lists.flags[i], !title) << i;
  }
}

// The stored lists are read by name, wherever a name stands; lists that
// cannot be read so grant nothing and say why.
TEST(PermissionListsTest, ListsAreReadByNameOrRefused) {
  struct Case {
    std::string_view names, flags;
    std::set<std::string_view> granted;
    std::string_view refusal;
  };
  // In the first case the flag for 会计凭证 is "1 " with a trailing blank, so it grants nothing. The
  // last three lists are refused for a count mismatch, an unknown name and a repeated name; each
  // refusal empties names and grants no kind.
  const Case cases[] = {
      {"管理员权|数据备份|会计凭证|数据清理", "1|0|1 |1", {"管理员权", "数据清理"}, ""},  // "1 " is not "1"
      {"数据转移|财务管理|管理员权", "0|1|1", {"管理员权"}, ""},                          // a title grants nothing
      {"", "", {}, ""},
      {"会计凭证|会计帐薄", "1", {}, "权限列表有 2 个名称、1 个标志，不能对应"},
      {"会计凭证|超级权限", "1|1", {}, "权限列表中有程序没有的权限“超级权限”"},
      {"会计凭证|数据备份|会计凭证", "0|1|1", {}, "权限列表中“会计凭证”出现了两次"},
  };
  for (const Case& c : cases) {
    const PermissionLists lists = PermissionListsFromTexts(c.names, c.flags);
    EXPECT_EQ(lists.refusal, c.refusal) << c.names;
    if (!c.refusal.empty()) EXPECT_TRUE(lists.names.empty()) << c.names;
    // Every Permission value from 0 up to Administrator is checked, so an unexpected grant fails
    // as surely as a missing one.
    for (int p = 0; p <= static_cast<int>(Permission::Administrator); ++p) {
      const std::string_view name = PermissionName(Permission(p));
      EXPECT_EQ(CheckPermission(lists, Permission(p)), c.granted.contains(name)) << c.names << " " << name;
    }
  }
}

TEST(PermissionListsTest, KindsMapToTheirNames) {
  EXPECT_EQ(PermissionName(Permission::Ledgers), "会计帐薄");
  EXPECT_EQ(PermissionName(Permission::Administrator), "管理员权");
  // Maintenance indices 2 and 3 are repair and cleanup, the reverse of their order in the default
  // list (数据清理 before 数据修复).
  EXPECT_EQ(PermissionName(MaintenancePermission(1)), "数据备份");
  EXPECT_EQ(PermissionName(MaintenancePermission(2)), "数据修复");
  EXPECT_EQ(PermissionName(MaintenancePermission(3)), "数据清理");
  EXPECT_EQ(PermissionName(MaintenancePermission(4)), "数据转移");
  // Cleanup and repair are told apart.
  const PermissionLists lists = PermissionListsFromTexts("数据修复|数据清理", "1|0");
  EXPECT_TRUE(CheckPermission(lists, MaintenancePermission(2)));
  EXPECT_FALSE(CheckPermission(lists, MaintenancePermission(3)));
}

TEST(PermissionGridTest, StoredRightsApplyByNameAndTitlesStayOff) {
  std::vector<PermissionRow> rows = BuildPermissionGrid(EditionCode);
  ASSERT_EQ(rows.size(), 17u);
  // Flags apply by name. 财务管理 is a title, so it stays off despite its "1", and 会计凭证 stored as "0"
  // is off. Rows whose names are absent from the stored list are off too.
  ApplyStoredRights(rows, PermissionListsFromTexts("管理员权|财务管理|会计帐薄|会计凭证", "1|1|1|0"));
  for (const PermissionRow& row : rows)
    EXPECT_EQ(row.granted, row.name == "管理员权" || row.name == "会计帐薄") << row.name;

  // With everything granted, the four title rows still write "0", and names come out in the
  // default order.
  SetAllPermissionFlags(rows, true);
  const StoredPermissionTexts all = PermissionGridToLists(rows);
  EXPECT_EQ(all.flags, "0|1|1|1|1|1|1|0|1|1|1|1|0|1|1|0|1");
  EXPECT_EQ(all.names, DefaultPermissionTexts(EditionCode).names);
  SetAllPermissionFlags(rows, false);
  EXPECT_EQ(PermissionGridToLists(rows).flags, "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
}

class LoadGroupPermissionsTest : public OperatorDataTest {};

TEST_F(LoadGroupPermissionsTest, ReadsEachGroupsOneRecord) {
  WriteOperators({{"财务", {"a"}, {"p"}, {""}, "会计凭证|会计帐薄", "1|0"},
                  {"空组", {"c"}, {"p"}, {""}, "", ""},
                  {"杂项", {"d"}, {"p"}, {""}, "会计凭证|会计帐薄|凭证汇总", "true|1 |1"}});
  // An empty 名称 stands for the default list in the fixture; write one by hand.
  {
    // This hand edit gives 空组's record an empty 名称 and 权限, so its lists load empty.
    store::Table table;
    ASSERT_TRUE(table.Open(OperatorDbPath(), DbText()));
    ASSERT_TRUE(table.GoTo(2));
    ASSERT_TRUE(table.Write("名称", ""));
    ASSERT_TRUE(table.Write("权限", ""));
  }
  const PermissionLists first = LoadGroupPermissions(OperatorDbPath(), Db(), "财务");
  EXPECT_EQ(first.names, (std::vector<std::string>{"会计凭证", "会计帐薄"}));
  EXPECT_EQ(first.flags, (std::vector<bool>{true, false}));

  const PermissionLists empty = LoadGroupPermissions(OperatorDbPath(), Db(), "空组");
  EXPECT_TRUE(empty.names.empty());
  EXPECT_TRUE(empty.flags.empty());

  // "true" and "1 " are not "1", so only the third flag of 杂项 is set.
  const PermissionLists odd = LoadGroupPermissions(OperatorDbPath(), Db(), "杂项");
  EXPECT_EQ(odd.flags, (std::vector<bool>{false, false, true}));

  // An unknown group and a missing file both give empty lists.
  EXPECT_TRUE(LoadGroupPermissions(OperatorDbPath(), Db(), "无此组").names.empty());
  EXPECT_TRUE(LoadGroupPermissions(m_folder / "cdk\\missing.edb", Db(), "财务").names.empty());
}

// A damaged record may be any group's record, or a second record of the
// group read: nothing is granted while the table holds one, and the count
// says why.
TEST_F(LoadGroupPermissionsTest, NothingIsGrantedPastADamagedRecord) {
  WriteOperators({{"管理员", {"a"}, {"p"}, {""}, "会计凭证", "1"},
                  {"出纳", {"b"}, {"p"}, {""}, "会计凭证", "0"},
                  {"财务", {"c"}, {"p"}, {""}, "会计凭证|会计帐薄", "1|1"}});
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(OperatorDbPath(), 2, true);
  struct Case {
    const char* group;
    std::size_t names;
    std::int64_t damaged;
  };
  // Any group asked for gets nothing, including 财务 with its intact record and a group that is
  // absent. The counter reports one damaged record, and the overload without a counter gives the
  // same empty result.
  for (const Case& c : {Case{"管理员", 0, 1}, Case{"财务", 0, 1}, Case{"无此组", 0, 1}}) {
    std::int64_t damaged = -1;
    EXPECT_EQ(LoadGroupPermissions(OperatorDbPath(), Db(), c.group, damaged).names.size(), c.names) << c.group;
    EXPECT_EQ(damaged, c.damaged) << c.group;
    EXPECT_EQ(LoadGroupPermissions(OperatorDbPath(), Db(), c.group).names.size(), c.names) << c.group;
  }
}

}  // namespace
}  // namespace yj::shell
