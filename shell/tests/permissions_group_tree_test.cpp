// The operators and permissions window beside its group tree (增减分组): the
// group shown and the login's own group stay on their nodes through a save
// that renames along a chain or swaps names; a group holding operators is
// neither removed nor made a category; a category clicked shows empty, so
// the tree and the grids always name one item.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "shell/session/permissions.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/launchers.h"
#include "shell/windows/permissions_window.h"
#include "shell/windows/permissions_window_classification.h"
#include "shell/windows/shell_install.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::shell {
namespace {

using testing::Answer;
using testing::ClickAt;
using testing::Input;

forms::TreeBox& Tree(PermissionsWindow& w) { return testing::Named<forms::TreeBox>(w, "一级分类框"); }
forms::TreeBox& Tree(ClassificationWindow& w) { return testing::Named<forms::TreeBox>(w, "分类设置框"); }
forms::TableControl& Members(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "姓名表"); }
forms::TableControl& Rights(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "权限表"); }
forms::TableControl& Units(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "单位表"); }

void Click(PermissionsWindow& w, const char* caption) { ClickAt(w.Handle(), w.ButtonCentre(caption)); }
void Click(ClassificationWindow& c, const char* button) {
  QTest::mouseClick(win::WidgetOf(c.Form().Get<forms::Button>(button)->Handle()), Qt::LeftButton);
}

// The top-level item `index` of the tree window, picked.
void PickTop(ClassificationWindow& c, int index) { Tree(c).Select(Tree(c).Children(0)[std::size_t(index)]); }

// The stored flags of a group with every right (category rows are never
// granted) or none.
std::string Flags(bool granted) {
  std::string flags;
  const std::vector<PermissionRow> rows = BuildPermissionGrid(EditionCode);
  for (std::size_t i = 0; i < rows.size(); ++i)
    flags += std::string(i ? "|" : "") + (granted && !rows[i].category ? "1" : "0");
  return flags;
}

// The questions and messages asked, the windows shown modally left out.
std::vector<std::string> Asked(const win::ModalScript& script) {
  std::vector<std::string> asked;
  for (const auto& q : script.Asked())
    if (q.question.kind != win::QuestionKind::ModalForm) asked.push_back(q.question.text);
  return asked;
}

// 管理员 (yyy, every right, the login's group), gb (ua, no right), gc (ub,
// every right), then the category 总部 with 财务 under it, and gk without
// record.
class PermissionsGroupTreeTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    InstallShell();  // the main window's launcher opens the window
    WriteUnits({{1001, "总部"}});
    const StoredPermissionTexts every = DefaultPermissionTexts(EditionCode);
    WriteOperators({{"管理员", {"yyy"}, {""}, {"总部!1001"}},
                    {"gb", {"ua"}, {""}, {"总部!1001"}, every.names, Flags(false)},
                    {"gc", {"ub"}, {"pb"}, {"总部!1001"}, every.names, Flags(true)}});
    const std::string tree = m_folder / "cdk\\ztfl.edb";
    ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(tree, DbText()));
    for (const auto& [title, level] : std::vector<std::pair<std::string, int>>{
             {"管理员", 1}, {"gb", 1}, {"gc", 1}, {"总部", 1}, {"财务", 2}, {"gk", 1}})
      ASSERT_TRUE(table.AddRecord({title, 0, 0, 0, 2, level}));
    ASSERT_TRUE(table.Close());
    m_context.operatorName = "yyy";
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.groupName = "管理员";
    m_context.permissions = PermissionListsFromTexts(every.names, every.flags);
    m_context.unitCode = "1001";  // the unit he logged in to
  }

  // The records of pswd.edb by group: members and flags.
  std::map<std::string, std::pair<std::vector<std::string>, std::string>> Stored() const {
    std::map<std::string, std::pair<std::vector<std::string>, std::string>> stored;
    for (const auto& g : ReadOperatorGroups(OperatorDbPath(), Db()))
      stored[g.groupPath] = {g.members, g.permissionFlags};
    return stored;
  }

  LoginContext m_context;
};

// 增减分组 saves renames made in one go; the group shown (gb, with every
// right granted and not saved), the group of ub and the login's group each
// stay on their node, under its new name, and the window's 保存 then writes
// gb's node's record alone.
TEST_F(PermissionsGroupTreeTest, TheGroupShownAndTheLoginFollowTheirNodesThroughChainsAndSwaps) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> renames;  // top-level item, new name, in order
    std::string ua, ub, login;                         // where each node stands after the save
  };
  const std::vector<Case> cases = {
      {"a chain: gc to gd, then gb to gc", {{2, "gd"}, {1, "gc"}}, "gc", "gd", "管理员"},
      {"a swap of gb and gc", {{1, "gx"}, {2, "gb"}, {1, "gc"}}, "gc", "gb", "管理员"},
      {"the login's group along a chain: gc to gz, 管理员 to gc", {{2, "gz"}, {0, "gc"}}, "gb", "gz", "gc"},
      {"gb into the login's old name", {{0, "gz"}, {1, "管理员"}}, "管理员", "gc", "gz"},
  };
  const auto before = Stored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    LoginContext login = m_context;
    win::ModalScript script;
    script.Drive([&](win::Hwnd) {
      PermissionsWindow& w = *PermissionsWindow::Current();
      Tree(w).Select(w.NodeOfPath("gb"));
      ASSERT_EQ(w.Edit().groupPath, "gb");
      Click(w, "选择全部权限");
      Click(w, "增减分组");
      // Back from the tree: no question, the same node highlighted, ua and
      // the rights granted still shown.
      EXPECT_EQ(w.Edit().groupPath, c.ua);
      EXPECT_EQ(Tree(w).Selected(), w.NodeOfPath(c.ua));
      EXPECT_EQ(Members(w).Cell(2, 1), "ua");
      EXPECT_EQ(Rights(w).Cell(3, 2), "√");
      Click(w, "保存");
      w.Form().Close();
    });
    script.Drive([&](win::Hwnd) {
      ClassificationWindow& t = *ClassificationWindow::Current();
      for (const auto& [item, name] : c.renames) {
        PickTop(t, item);
        t.RenameCurrent();
      }
      Click(t, "按钮2");
      Click(t, "关闭按钮");
    });
    for (const auto& rename : c.renames) script.Reply(Input(rename.second));
    script.Reply(Answer(win::IDOK)).Reply(Answer(uikit::MsgBoxOk));
    OpenPermissionsWindow(login, {});
    const std::vector<std::string> asked = Asked(script);
    std::vector<std::string> expected(c.renames.size(), "请输入名称");
    expected.push_back("完成");
    expected.push_back("添加成功");
    EXPECT_EQ(asked, expected);
    const auto after = Stored();
    ASSERT_EQ(after.size(), 3u);
    ASSERT_EQ(after.count(c.ua), 1u);
    EXPECT_EQ(after.at(c.ua), std::make_pair(std::vector<std::string>{"ua"}, Flags(true)));
    ASSERT_EQ(after.count(c.ub), 1u);
    EXPECT_EQ(after.at(c.ub), before.at("gc"));
    ASSERT_EQ(after.count(c.login), 1u);
    EXPECT_EQ(after.at(c.login), before.at("管理员"));
    // The session reads its own group's rights under the new name.
    EXPECT_EQ(login.groupName, c.login);
    EXPECT_TRUE(CheckPermission(login.permissions, Permission::Administrator));
  }
}

// A group holding operators stays a group (the login offers it): 删除 of its
// item, or of a category above it, and 添加下级 under it are refused at the
// tree's 保存 naming the operators; so is a change that would take the group
// shown with edits not saved. Nothing is written; the window keeps showing
// its group with its edits.
TEST_F(PermissionsGroupTreeTest, AGroupHoldingOperatorsOrUnsavedEditsIsNeitherRemovedNorMadeACategory) {
  struct Case {
    const char* what;
    std::string shown;                                // the group shown, 选择全部权限 clicked
    std::function<void(ClassificationWindow&)> edit;  // on the tree
    std::vector<win::Reply> replies;                  // its questions
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"gc removed",
       "gb",
       [](ClassificationWindow& t) {
         PickTop(t, 2);
         Click(t, "删除按钮");
       },
       {Answer(win::IDOK)},
       "分组“gc”有操作员 ub，不能删除（请先在操作员权限设置中删除其操作员）"},
      {"a node under gc",
       "gb",
       [](ClassificationWindow& t) {
         PickTop(t, 2);
         Click(t, "下级按钮");
       },
       {Input("子")},
       "分组“gc”有操作员 ub，不能添加下级"},
      {"a node under gc renamed gd",
       "gb",
       [](ClassificationWindow& t) {
         PickTop(t, 2);
         t.RenameCurrent();
         Click(t, "下级按钮");
       },
       {Input("gd"), Input("子")},
       "分组“gd”有操作员 ub，不能添加下级"},
      {"gk shown with edits removed",
       "gk",
       [](ClassificationWindow& t) {
         PickTop(t, 4);
         Click(t, "删除按钮");
       },
       {Answer(win::IDOK)},
       "分组“gk”有尚未保存的修改，不能删除，也不能添加下级（请先保存）"},
      {"a node under gk shown with edits",
       "gk",
       [](ClassificationWindow& t) {
         PickTop(t, 4);
         Click(t, "下级按钮");
       },
       {Input("子")},
       "分组“gk”有尚未保存的修改，不能删除，也不能添加下级（请先保存）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const auto before = Stored();
    const auto treeBefore = ReadTreeTable(m_folder / "cdk\\ztfl.edb", Db());
    win::ModalScript script;
    script.Drive([&](win::Hwnd) {
      PermissionsWindow& w = *PermissionsWindow::Current();
      Tree(w).Select(w.NodeOfPath(c.shown));
      Click(w, "选择全部权限");
      Click(w, "增减分组");
      EXPECT_EQ(w.Edit().groupPath, c.shown);
      EXPECT_EQ(Tree(w).Selected(), w.NodeOfPath(c.shown));
      EXPECT_EQ(Rights(w).Cell(3, 2), "√");
      w.Form().Close();
    });
    script.Drive([&](win::Hwnd) {
      ClassificationWindow& t = *ClassificationWindow::Current();
      c.edit(t);
      Click(t, "按钮2");
      Click(t, "关闭按钮");
    });
    for (const win::Reply& reply : c.replies) script.Reply(reply);
    // The refusal, 是 to drop the tree's edits, 是 to drop the group's.
    script.Reply(Answer(win::IDOK)).Reply(Answer(uikit::MsgBoxYes)).Reply(Answer(uikit::MsgBoxYes));
    OpenPermissionsWindow(m_context, {});
    const std::vector<std::string> asked = Asked(script);
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[asked.size() - 3], c.refusal);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(ReadTreeTable(m_folder / "cdk\\ztfl.edb", Db()), treeBefore);
  }
}

// The last operator who can reach 单位权限 (管理员权, a password and a unit
// to log in to) cannot take himself away: his row deleted, the right taken from his
// group or his last unit removed, the window's 保存 is refused saying why,
// nothing written; his group, which still holds him, cannot be removed in
// 增减分组 either.
TEST_F(PermissionsGroupTreeTest, TheLastOperatorWhoCanReachThePermissionsCannotTakeHimselfAway) {
  WriteOperators({{"管理员", {"yyy"}, {"907"}, {"总部!1001"}},
                  {"gb", {"ua"}, {"pw"}, {"总部!1001"}, DefaultPermissionTexts(EditionCode).names, Flags(false)}});
  const std::vector<PermissionRow> rows = BuildPermissionGrid(EditionCode);
  int rightRow = 0;  // the grid row of 管理员权 (row 1 is the header)
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].name == "管理员权") rightRow = int(i) + 2;
  ASSERT_NE(rightRow, 0);
  const std::string refusal =
      "不能保存：保存之后将没有操作员拥有管理员权（可登录核算单位），再也无法进入单位权限。"
      "操作员“yyy”是最后一个拥有此权限的操作员，请先让另一个操作员拥有管理员权";
  struct Case {
    const char* what;
    std::function<void(PermissionsWindow&)> edit;
    std::vector<win::Reply> replies;  // its questions
  };
  const std::vector<Case> cases = {
      {"his row deleted",
       [](PermissionsWindow& w) {
         Members(w).SetCurrent(2, 1);
         Click(w, "删除行");
         EXPECT_EQ(Members(w).Rows(), 1);
       },
       {Answer(uikit::MsgBoxOk)}},
      {"管理员权 taken from his group",
       [&](PermissionsWindow& w) {
         Rights(w).SetCurrent(rightRow, 2);
         w.TogglePermission();
         EXPECT_EQ(Rights(w).Cell(rightRow, 2), "");
       },
       {}},
      {"his last unit removed",
       [](PermissionsWindow& w) {
         Members(w).SetCurrent(2, 1);
         Units(w).SetCurrent(2, 1);
         Click(w, "删除");
       },
       {Answer(uikit::MsgBoxOk)}},
  };
  const std::optional<std::string> stored = fs::ReadFile(OperatorDbPath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::ModalScript script;
    script.Drive([&](win::Hwnd) {
      PermissionsWindow& w = *PermissionsWindow::Current();
      Tree(w).Select(w.NodeOfPath("管理员"));
      c.edit(w);
      Click(w, "保存");
      w.Form().Close();
    });
    for (const win::Reply& reply : c.replies) script.Reply(reply);
    // The refusal, then 是 to drop the edits at the close.
    script.Reply(Answer(win::IDOK)).Reply(Answer(uikit::MsgBoxYes));
    OpenPermissionsWindow(m_context, {});
    const std::vector<std::string> asked = Asked(script);
    EXPECT_NE(std::find(asked.begin(), asked.end(), refusal), asked.end()) << ::testing::PrintToString(asked);
    EXPECT_EQ(std::find(asked.begin(), asked.end(), "添加成功"), asked.end());
    EXPECT_TRUE(fs::ReadFile(OperatorDbPath()) == stored) << "pswd.edb changed";
  }
  // His group still holds him: 增减分组 refuses to remove it.
  const auto treeBefore = ReadTreeTable(m_folder / "cdk\\ztfl.edb", Db());
  win::ModalScript script;
  script.Drive([&](win::Hwnd) {
    PermissionsWindow& w = *PermissionsWindow::Current();
    Click(w, "增减分组");
    w.Form().Close();
  });
  script.Drive([&](win::Hwnd) {
    ClassificationWindow& t = *ClassificationWindow::Current();
    PickTop(t, 0);
    Click(t, "删除按钮");
    Click(t, "按钮2");
    Click(t, "关闭按钮");
  });
  // 是 to the removal, the refusal, 是 to drop the tree's edits.
  script.Reply(Answer(win::IDOK)).Reply(Answer(win::IDOK)).Reply(Answer(uikit::MsgBoxYes));
  OpenPermissionsWindow(m_context, {});
  const std::vector<std::string> asked = Asked(script);
  EXPECT_NE(
      std::find(asked.begin(), asked.end(), "分组“管理员”有操作员 yyy，不能删除（请先在操作员权限设置中删除其操作员）"),
      asked.end())
      << ::testing::PrintToString(asked);
  EXPECT_TRUE(fs::ReadFile(OperatorDbPath()) == stored) << "pswd.edb changed";
  EXPECT_EQ(ReadTreeTable(m_folder / "cdk\\ztfl.edb", Db()), treeBefore);
}

// A group without operators goes with its record: a new group of its name
// starts with no right. The window, which showed it, shows the first item.
TEST_F(PermissionsGroupTreeTest, ARemovedGroupWithoutOperatorsTakesItsRecordAlong) {
  WriteOperators({{"管理员", {"yyy"}, {""}, {"总部!1001"}},
                  {"gk", {}, {}, {}, DefaultPermissionTexts(EditionCode).names, Flags(true)}});
  win::ModalScript script;
  script.Drive([&](win::Hwnd) {
    PermissionsWindow& w = *PermissionsWindow::Current();
    Tree(w).Select(w.NodeOfPath("gk"));
    ASSERT_EQ(Rights(w).Cell(3, 2), "√");
    Click(w, "增减分组");
    EXPECT_EQ(w.Edit().groupPath, "管理员");
    EXPECT_EQ(Tree(w).Selected(), w.NodeOfPath("管理员"));
    Tree(w).Select(w.NodeOfPath("gk"));  // the new gk
    EXPECT_EQ(Rights(w).Cell(3, 2), "");
    w.Form().Close();
  });
  script.Drive([&](win::Hwnd) {
    ClassificationWindow& t = *ClassificationWindow::Current();
    PickTop(t, 4);
    Click(t, "删除按钮");
    PickTop(t, 0);
    Click(t, "同级按钮");
    Click(t, "按钮2");
    Click(t, "关闭按钮");
  });
  script.Reply(Answer(win::IDOK)).Reply(Input("gk")).Reply(Answer(win::IDOK));
  OpenPermissionsWindow(m_context, {});
  EXPECT_EQ(Stored().count("gk"), 0u);
  EXPECT_EQ(script.Unexpected(), 0u);
}

// A node's path keys its group's record: 增减分组 takes no name a sibling
// bears, neither typed for a new item nor left twice by items not named,
// so no new item ever becomes an existing group; the save refuses such a
// tree, naming it, and writes nothing.
TEST_F(PermissionsGroupTreeTest, TheGroupTreeTakesNoNameASiblingBears) {
  const auto storedGroups = Stored();
  win::ModalScript script;
  script.Drive([&](win::Hwnd) {
    Click(*PermissionsWindow::Current(), "增减分组");
    PermissionsWindow::Current()->Form().Close();
  });
  script.Drive([&](win::Hwnd) {
    ClassificationWindow& t = *ClassificationWindow::Current();
    PickTop(t, 2);         // gc
    Click(t, "同级按钮");  // named gb: refused, the item stays 新项目
    PickTop(t, 0);         // 管理员
    Click(t, "同级按钮");  // named 新项目 as the first: refused too
    ASSERT_EQ(t.Nodes().size(), 8u);
    EXPECT_EQ(t.Nodes()[6].title, "新项目");
    EXPECT_EQ(t.Nodes()[7].title, "新项目");
    Click(t, "按钮2");  // two 新项目: refused
    Click(t, "关闭按钮");
  });
  script.Reply(Input("gb")).Reply(Answer(win::IDOK)).Reply(Input("新项目")).Reply(Answer(win::IDOK));
  script.Reply(Answer(win::IDOK)).Reply(Answer(uikit::MsgBoxYes));
  OpenPermissionsWindow(m_context, {});
  EXPECT_EQ(Asked(script),
            (std::vector<std::string>{
                "请输入名称", "同级已有“gb”，请换一个名称", "请输入名称", "同级已有“新项目”，请换一个名称",
                "同级有两个“新项目”，请先修改其中一个的名称，没有保存", std::string(uikit::DropEditsQuestion)}));
  const std::optional<TreeNodes> saved = ReadTreeTable(m_folder / "cdk\\ztfl.edb", Db());
  ASSERT_TRUE(saved.has_value());
  std::vector<std::string> paths;
  for (int i = 0; i < int(saved->size()); ++i) paths.push_back(GetTreeNodePath(*saved, i));
  EXPECT_EQ(paths, (std::vector<std::string>{"管理员", "gb", "gc", "总部", "总部\\财务", "gk"}));
  EXPECT_EQ(Stored(), storedGroups);
  EXPECT_EQ(script.Unexpected(), 0u);
}

// A click on a category shows it empty and read only, through the question
// when edits would go (否 puts the highlight back on the group); keys move
// through it like any item.
TEST_F(PermissionsGroupTreeTest, ACategoryClickedShowsEmptyAndTheTreeAndGridsNameOneItem) {
  win::ModalScript script;
  script.Drive([&](win::Hwnd) {
    PermissionsWindow& w = *PermissionsWindow::Current();
    const int category = w.NodeOfPath("总部");
    Tree(w).Select(w.NodeOfPath("gc"));
    Tree(w).Select(category);
    EXPECT_EQ(Tree(w).Selected(), category);
    EXPECT_EQ(w.Edit().groupPath, "");
    EXPECT_EQ(Members(w).Rows(), 1);
    EXPECT_EQ(Rights(w).Cell(3, 2), "");
    // Read only: nothing to add, grant or save.
    Click(w, "添加行");
    Click(w, "选择全部权限");
    EXPECT_EQ(Members(w).Rows(), 1);
    EXPECT_EQ(Rights(w).Cell(3, 2), "");
    EXPECT_FALSE(w.HasUnsavedEdits());
    // The arrow keys move on from the category to 财务 and back.
    QWidget* tree = win::WidgetOf(Tree(w).Handle());
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(w.Edit().groupPath, "总部\\财务");
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(Tree(w).Selected(), category);
    // A group with edits: 否 keeps it and its highlight.
    Tree(w).Select(w.NodeOfPath("gb"));
    Click(w, "选择全部权限");
    Tree(w).Select(category);
    EXPECT_EQ(w.Edit().groupPath, "gb");
    EXPECT_EQ(Tree(w).Selected(), w.NodeOfPath("gb"));
    EXPECT_EQ(Rights(w).Cell(3, 2), "√");
    Click(w, "关闭全部权限");
    w.Form().Close();
  });
  script.Reply(Answer(uikit::MsgBoxNo));
  OpenPermissionsWindow(m_context, {});
  EXPECT_EQ(Asked(script), std::vector<std::string>{std::string(uikit::DropEditsQuestion)});
}

}  // namespace
}  // namespace yj::shell
