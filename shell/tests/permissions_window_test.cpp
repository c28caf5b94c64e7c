// The operators and permissions window driven inside its modal run: the
// group tree, member rows with new passwords asked twice, unit and member
// removal after a question, the permission grid and the save.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>

#include "platform/draw/field_messages.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/win/window.h"
#include "shell/session/login.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/launchers.h"
#include "shell/windows/permissions_window.h"
#include "shell/windows/permissions_window_classification.h"
#include "shell/windows/permissions_window_unit_import.h"
#include "testing/damaged_records.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::shell {
namespace {

forms::TreeBox& Tree(PermissionsWindow& w) { return testing::Named<forms::TreeBox>(w, "一级分类框"); }
forms::TreeBox& Tree(ClassificationWindow& w) { return testing::Named<forms::TreeBox>(w, "分类设置框"); }
forms::TableControl& Members(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "姓名表"); }
forms::TableControl& Units(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "单位表"); }
forms::TableControl& Permissions(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "权限表"); }
forms::ListBox& Choices(UnitImportWindow& w) { return testing::Named<forms::ListBox>(w, "选择列表框1"); }

QTableWidget& TableWidget(forms::TableControl& table) {
  return *qobject_cast<QTableWidget*>(win::WidgetOf(table.Handle()));
}

// A person's typing into a cell: a click on it, the keys (the first one opens
// the cell's editor), Enter.
void TypeIntoCell(forms::TableControl& control, int row, int column, const QString& typed) {
  QTableWidget& table = TableWidget(control);
  const QRect cell = table.visualRect(table.model()->index(row - 1, column - 1));
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::keyClick(&table, typed.at(0).toLatin1());
  QLineEdit* editor = nullptr;  // the open one: an editor closed before may linger until deleted
  for (QLineEdit* box : table.viewport()->findChildren<QLineEdit*>())
    if (box->isVisible()) editor = box;
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, typed.mid(1));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the view commits what Enter ends after the key
}

void DoubleClickCell(forms::TableControl& control, int row, int column) {
  QTableWidget& table = TableWidget(control);
  const QRect cell = table.visualRect(table.model()->index(row - 1, column - 1));
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
}

using testing::Answer;
using testing::ClickAt;
using testing::Input;

class PermissionsWindowTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}, {1002, "分部"}, {1003, "新厂"}});
    WriteOperators({{"管理员", {"yyy"}, {"907"}, {"砚霁!1001"}},
                    {"总部\\财务", {"张三"}, {"abc"}, {"总部!1001&分部!1002"}, "会计凭证", "0"}});
    const std::string tree = m_folder / "cdk\\ztfl.edb";
    ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(tree, DbText()));
    for (const auto& [title, level] : std::vector<std::pair<std::string, int>>{{"管理员", 1}, {"总部", 1}, {"财务", 2}}) {
      ASSERT_TRUE(table.AddRecord({title, 0, 0, 0, 2, level}));
    }
    ASSERT_TRUE(table.Close());
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.groupName = "管理员";
    m_context.operatorName = "yyy";  // the session's operator, a member of his group
    m_context.unitCode = "1001";
  }

  // The window's run with `action` inside it: the first scripted question.
  void Drive(std::function<void(PermissionsWindow&)> action) {
    script.Drive([action](win::Hwnd) {
      PermissionsWindow& w = *PermissionsWindow::Current();
      action(w);
      w.Form().Close();
    });
  }
  void Run(std::function<void(PermissionsWindow&)> action, const std::vector<win::Reply>& replies = {}) {
    Drive(std::move(action));
    for (const auto& reply : replies) script.Reply(reply);
    OpenPermissionsWindow({}, m_context);
  }
  static void Click(PermissionsWindow& w, const char* caption) { ClickAt(w.Handle(), w.ButtonCentre(caption)); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& q : script.Asked()) {
      if (q.question.kind == win::QuestionKind::SkinMessageBox) texts.push_back(q.question.text);
    }
    return texts;
  }
  const OperatorGroupRecord* Group(const std::string& path) {
    m_groups = ReadOperatorGroups(OperatorDbPath(), Db());
    for (const auto& g : m_groups) {
      if (g.groupPath == path) return &g;
    }
    return nullptr;
  }

  LoginContext m_context;
  win::ModalScript script;
  std::vector<OperatorGroupRecord> m_groups;
};

// The group tree shows the nodes it can read and says the damaged ones.
TEST_F(PermissionsWindowTest, TheGroupTreeSaysTheDamagedRecordsItLeftOut) {
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_folder / "cdk\\ztfl.edb", 3, true);
  Run([](PermissionsWindow& w) { EXPECT_EQ(Tree(w).NodeCount(), 2); }, {Answer(0)});
  EXPECT_EQ(Messages(), (std::vector<std::string>{"ztfl.edb 有 1 行已损坏，未列出（请用数据修复）"}));
  EXPECT_EQ(script.Unexpected(), 0u);
}

// The units table joins each unit's name to its code in a column of width
// 0: the column is hidden whole, never shown as a sliver with its code
// cut to marks ("##" for 1001) and its heading to one character.
TEST_F(PermissionsWindowTest, TheUnitCodeColumnOfWidthZeroIsHiddenWhole) {
  Run([](PermissionsWindow& w) {
    QTableWidget& units = TableWidget(Units(w));
    EXPECT_FALSE(units.isColumnHidden(0));
    EXPECT_TRUE(units.isColumnHidden(1));
    EXPECT_EQ(Units(w).ColumnWidth(2), 0);
  });
  EXPECT_EQ(script.Unexpected(), 0u);
}

TEST_F(PermissionsWindowTest, EditsMembersSetsAPasswordTwiceAndSaves) {
  Drive([](PermissionsWindow& w) {
        EXPECT_EQ(w.Edit().groupPath, "管理员");  // the first group shows at once
        Tree(w).Select(w.NodeOfPath("总部"));     // has children: a category, shown empty
        EXPECT_EQ(w.Edit().groupPath, "");
        EXPECT_EQ(Members(w).Rows(), 1);
        Tree(w).Select(w.NodeOfPath("总部\\财务"));
        ASSERT_EQ(w.Edit().groupPath, "总部\\财务");
        ASSERT_EQ(Members(w).Rows(), 2);
        EXPECT_EQ(Members(w).Cell(2, 1), "张三");
        EXPECT_EQ(Members(w).Cell(2, 2), "已设置");  // never the password or its hash
        EXPECT_EQ(Units(w).Rows(), 3);
        // Remove 分部 from 张三: asked first, 取消 keeps it, 确认 removes it.
        Units(w).SetCurrent(3, 1);
        Click(w, "删除");
        EXPECT_EQ(Units(w).Rows(), 3);
        Click(w, "删除");
        EXPECT_EQ(Units(w).Rows(), 2);
        // Import 总部 (already there: no second row) and 新厂.
        Click(w, "导入单位");
        ASSERT_EQ(Units(w).Rows(), 3);
        EXPECT_EQ(Units(w).Cell(3, 1), "新厂");
        EXPECT_EQ(Units(w).Cell(3, 2), "1003");
        // A new member 王五 with a password typed twice (a slip first).
        Click(w, "添加行");
        ASSERT_EQ(Members(w).Rows(), 3);
        Members(w).SetCell(3, 1, "王五");
        Members(w).SetCurrent(3, 1);
        Click(w, "设置密码");
        Click(w, "设置密码");
        EXPECT_EQ(Members(w).Cell(3, 2), "已更改");
        Click(w, "保存");
      });
  script.Reply(Answer(1)).Reply(Answer(0));
  script.Drive([](win::Hwnd) {
    UnitImportWindow& import = *UnitImportWindow::Current();
    ASSERT_EQ(Choices(import).ItemCount(), 3);
    Choices(import).SetChecked(0, true);
    Choices(import).SetChecked(2, true);
    auto* button = import.Form().Get<forms::Button>("添加钮");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(win::WidgetOf(button->Handle()), Qt::LeftButton);
  });
  for (const auto& reply : {Input("pw1"), Input("pw2"), Answer(0), Input("pw1"), Input("pw1"), Answer(0)}) {
    script.Reply(reply);
  }
  OpenPermissionsWindow({}, m_context);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"从“张三”的可核算单位中删除“分部”？", "从“张三”的可核算单位中删除“分部”？",
                                                  "两次输入的密码不一致", "添加成功"}));
  for (const auto& q : script.Asked()) {
    if (q.question.kind == win::QuestionKind::InputBox) {
      EXPECT_EQ(q.question.title, "设置密码");
    }
  }
  const OperatorGroupRecord* group = Group("总部\\财务");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->members, (std::vector<std::string>{"张三", "王五"}));
  EXPECT_EQ(group->unitEntries[0], "总部!1001&新厂!1003");
  EXPECT_NE(group->passwordHashes[1], "pw1");  // stored as a salted hash
  LoginRequest request{int(group - m_groups.data()), 1, -1, "pw1"};
  EXPECT_TRUE(CheckPasswordChange(m_groups, request).ok);
  request.memberIndex = 0;
  request.password = "abc";  // the old member keeps his password
  EXPECT_TRUE(CheckPasswordChange(m_groups, request).ok);
  EXPECT_EQ(script.Unexpected(), 0u);
}

TEST_F(PermissionsWindowTest, PermissionGridSavesFlagsAndTheOperatorKeepsHisOwnRights) {
  const PermissionLists ownBefore = LoadGroupPermissions(OperatorDbPath(), Db(), "管理员");
  ASSERT_FALSE(ownBefore.names.empty());
  int toggledRow = 0;
  Run(
      [&](PermissionsWindow& w) {
        Tree(w).Select(w.NodeOfPath("总部\\财务"));
        Click(w, "选择全部权限");
        Click(w, "关闭全部权限");
        // The first permission row (row 2 is the first category title).
        for (int r = 2; r <= Permissions(w).Rows() && toggledRow == 0; ++r) {
          if (!w.Edit().permissions[std::size_t(r - 2)].category) toggledRow = r;
        }
        // Category rows are yellow, permission rows white.
        for (int r = 2; r <= Permissions(w).Rows(); ++r) {
          const bool category = w.Edit().permissions[std::size_t(r - 2)].category;
          EXPECT_EQ(Permissions(w).CellBackground(r, 1), category ? 0xFFFFu : 0xFFFFFFu) << r;
          EXPECT_EQ(Permissions(w).CellBackground(r, 2), category ? 0xFFFFu : 0xFFFFFFu) << r;
        }
        Permissions(w).SetCurrent(toggledRow, 2);
        w.TogglePermission();
        EXPECT_EQ(Permissions(w).Cell(toggledRow, 2), "√");
        Permissions(w).SetCurrent(2, 2);
        w.TogglePermission();  // a category row never takes a mark
        EXPECT_EQ(Permissions(w).Cell(2, 2), "");
        // Removing the member asks first.
        Members(w).SetCurrent(2, 1);
        Click(w, "删除行");
        EXPECT_EQ(Members(w).Rows(), 2);
        Click(w, "保存");
      },
      {Answer(1), Answer(0)});
  const OperatorGroupRecord* group = Group("总部\\财务");
  ASSERT_NE(group, nullptr);
  const auto rows = BuildPermissionGrid(EditionCode);
  std::vector<std::string> flags;
  for (std::size_t i = 0; i < rows.size(); ++i) flags.push_back(int(i) + 2 == toggledRow ? "1" : "0");
  EXPECT_EQ(group->permissionFlags, text::JoinTextArray(flags, "|"));
  // The saved group was another: the context keeps the 管理员 lists.
  EXPECT_EQ(m_context.permissions.names, ownBefore.names);
  EXPECT_EQ(m_context.permissions.flags, ownBefore.flags);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"从分组中删除操作员“张三”？", "添加成功"}));
}

TEST_F(PermissionsWindowTest, ANameOrPasswordWithAListSeparatorIsRefusedWithTheRoutinesMessage) {
  Run(
      [](PermissionsWindow& w) {
        Tree(w).Select(w.NodeOfPath("总部\\财务"));
        Members(w).SetCell(2, 1, "张|三");
        Click(w, "保存");
        Members(w).SetCell(2, 1, "张三");
        Members(w).SetCurrent(2, 1);
        Click(w, "设置密码");
      },
      {Answer(0), Input("a&b"), Input("a&b"), Answer(0)});
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("不能含有"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("不能含有"), std::string::npos) << messages[1];
  const OperatorGroupRecord* group = Group("总部\\财务");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->members, std::vector<std::string>{"张三"});
}

// 设置密码 asks twice, the boxes back to back. Keys typed quickly reach the
// second box before the desktop hands it the keyboard: they arrive at the
// permissions window, which the box disables, and belong to the box, so the
// two passwords agree.
TEST_F(PermissionsWindowTest, KeysTypedWhileTheSecondPasswordBoxOpensBelongToIt) {
  win::Hwnd permissions{};
  Drive([&permissions](PermissionsWindow& w) {
    permissions = w.Handle();
    Tree(w).Select(w.NodeOfPath("总部\\财务"));
    Members(w).SetCurrent(2, 1);
    Click(w, "设置密码");
    EXPECT_EQ(Members(w).Cell(2, 2), "已更改");
  });
  script.Drive([](win::Hwnd box) {
    auto* edit = win::WidgetOf(box)->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "pw9");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  script.Drive([&permissions](win::Hwnd box) {
    QWidget* top = win::WidgetOf(permissions);
    QWidget* typedAt = top->focusWidget() ? top->focusWidget() : top;
    ASSERT_FALSE(typedAt->isEnabled());
    QTest::keyClicks(typedAt, "pw9");
    QTest::keyClick(typedAt, Qt::Key_Return);
    if (win::IsWindow(box)) win::DestroyWindow(box);  // the keys did not reach it
  });
  OpenPermissionsWindow({}, m_context);
  for (const std::string& message : Messages()) EXPECT_NE(message, "两次输入的密码不一致");
}

// A name typed in its cell follows the name's rule: a paste holding a
// character GBK cannot hold is refused, naming it (never stored as '?'), a
// pasted tab becomes a space, typing stops at the name's width; the save
// stores the name the cell shows.
TEST_F(PermissionsWindowTest, ANameTypedInItsCellIsStoredAsTheCellShowsIt) {
  std::vector<std::string> said;
  Run(
      [&](PermissionsWindow& w) {
        Tree(w).Select(w.NodeOfPath("总部\\财务"));
        Click(w, "添加行");
        ASSERT_EQ(Members(w).Rows(), 3);
        DoubleClickCell(Members(w), 3, 1);
        ASSERT_TRUE(forms::HasItemEditor(Members(w)));
        draw::TakeFieldMessages();
        forms::PasteUtf8IntoItemEditor(Members(w),
                                       "a\xED\x95\x9C"
                                       "b\tc");  // a한b<TAB>c
        said = draw::TakeFieldMessages();
        forms::PasteIntoItemEditor(Members(w), "a\tb");
        forms::TypeIntoItemEditor(Members(w), "收收收收收收收收收收");
        forms::EndItemEdit(Members(w), true);
        EXPECT_EQ(Members(w).Cell(3, 1), "a b收收收收收收收收");
        Click(w, "保存");
      },
      {Answer(0)});
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.front(), "姓名：字符 U+D55C 不是 GBK 字符，不能输入");
  EXPECT_EQ(Messages(), std::vector<std::string>{"添加成功"});
  const OperatorGroupRecord* group = Group("总部\\财务");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->members, (std::vector<std::string>{"张三", "a b收收收收收收收收"}));
}

TEST_F(PermissionsWindowTest, GroupTreeEditsAreSavedAndANewGroupGetsItsRecord) {
  Drive([](PermissionsWindow& w) {
    Click(w, "增减分组");
    const int node = w.NodeOfPath("总部\\出纳");
    ASSERT_NE(node, 0);
    Tree(w).Select(node);
    EXPECT_EQ(w.Edit().groupPath, "总部\\出纳");
    EXPECT_TRUE(w.Edit().members.empty());
    Click(w, "添加行");
    Members(w).SetCell(2, 1, "赵六");
    Click(w, "保存");
  });
  script.Drive([](win::Hwnd) {
    ClassificationWindow& c = *ClassificationWindow::Current();
    // The desktop names the window by its title, never by the program.
    EXPECT_EQ(win::GetWindowText(c.Handle()), "登录权限分组");
    ASSERT_EQ(c.Nodes().size(), 3u);
    Tree(c).Select(Tree(c).Children(0)[1]);  // 总部
    QTest::mouseClick(win::WidgetOf(c.Form().Get<forms::Button>("删除按钮")->Handle()), Qt::LeftButton);  // 取消
    EXPECT_EQ(c.Nodes().size(), 3u);
    QTest::mouseClick(win::WidgetOf(c.Form().Get<forms::Button>("下级按钮")->Handle()), Qt::LeftButton);
    QTest::mouseClick(win::WidgetOf(c.Form().Get<forms::Button>("按钮2")->Handle()), Qt::LeftButton);
    c.Form().Close();
  });
  script.Reply(Answer(2)).Reply(Input("出纳")).Reply(Answer(1)).Reply(Answer(0));
  OpenPermissionsWindow({}, m_context);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"添加成功"}));
  const auto tree = ReadTreeTable(m_folder / "cdk\\ztfl.edb", Db());
  ASSERT_TRUE(tree.has_value());
  ASSERT_EQ(tree->size(), 4u);
  EXPECT_EQ(GetTreeNodePath(*tree, 3), "总部\\出纳");
  const OperatorGroupRecord* group = Group("总部\\出纳");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->members, std::vector<std::string>{"赵六"});
  EXPECT_EQ(script.Unexpected(), 0u);
}

TEST_F(PermissionsWindowTest, RenamingAGroupInTheTreeKeepsItsMembersAndRights) {
  Drive([](PermissionsWindow& w) {
    Tree(w).Select(w.NodeOfPath("总部\\财务"));
    Click(w, "增减分组");
    // The group shown follows the rename; its members are still there.
    EXPECT_EQ(w.Edit().groupPath, "本部\\财务");
    Tree(w).Select(w.NodeOfPath("本部\\财务"));
    ASSERT_EQ(w.Edit().members.size(), 1u);
    EXPECT_EQ(w.Edit().members[0].name, "张三");
  });
  script.Drive([](win::Hwnd) {
    ClassificationWindow& c = *ClassificationWindow::Current();
    Tree(c).Select(Tree(c).Children(0)[1]);  // 总部
    c.RenameCurrent();
    Tree(c).Select(Tree(c).Children(0)[0]);  // 管理员, the logged-in operator's own group
    c.RenameCurrent();
    c.SaveClicked();
    c.Form().Close();
  });
  script.Reply(Input("本部")).Reply(Input("系统管理员")).Reply(Answer(1));
  OpenPermissionsWindow({}, m_context);
  EXPECT_EQ(Group("总部\\财务"), nullptr);
  const OperatorGroupRecord* group = Group("本部\\财务");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->members, std::vector<std::string>{"张三"});
  EXPECT_EQ(m_context.groupName, "系统管理员");
  EXPECT_TRUE(CheckPermission(m_context.permissions, Permission::Administrator));
  EXPECT_EQ(script.Unexpected(), 0u);
}

// Edits not saved go only after the question: the window's close, 锁定
// closing the login's windows and a click on another group each ask; 否
// keeps the window, the group picked and the edit, 是 drops the edit and
// goes on. Nothing is written either way.
TEST_F(PermissionsWindowTest, EditsNotSavedAreAskedAboutBeforeACloseOrAnotherGroupDropsThem) {
  struct Case {
    const char* what;
    std::function<void(PermissionsWindow&)> edit;
    std::vector<win::Reply> editReplies;            // the questions the edit itself asks
    std::function<bool(PermissionsWindow&)> shown;  // the edit is on screen
  };
  const std::vector<Case> cases = {
      {"a name typed",
       [](PermissionsWindow& w) { TypeIntoCell(Members(w), 2, 1, "Li"); },
       {},
       [](PermissionsWindow& w) { return Members(w).Cell(2, 1) == "Li" && w.Edit().members[0].name == "Li"; }},
      {"a password set",
       [](PermissionsWindow& w) {
         Members(w).SetCurrent(2, 1);
         Click(w, "设置密码");
       },
       {Input("pw"), Input("pw")},
       [](PermissionsWindow& w) { return Members(w).Cell(2, 2) == "已更改"; }},
      {"a unit removed",
       [](PermissionsWindow& w) {
         Units(w).SetCurrent(3, 1);
         Click(w, "删除");
       },
       {Answer(uikit::MsgBoxOk)},
       [](PermissionsWindow& w) { return Units(w).Rows() == 2; }},
      {"a member added",
       [](PermissionsWindow& w) { Click(w, "添加行"); },
       {},
       [](PermissionsWindow& w) { return Members(w).Rows() == 3; }},
      {"a right granted",
       [](PermissionsWindow& w) { DoubleClickCell(Permissions(w), 3, 2); },
       {},
       [](PermissionsWindow& w) { return Permissions(w).Cell(3, 2) == "√"; }},
  };
  const OperatorGroupRecord before = *Group("总部\\财务");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::ModalScript caseScript;
    caseScript.Drive([&c](win::Hwnd) {
      PermissionsWindow& w = *PermissionsWindow::Current();
      const int shownGroup = w.NodeOfPath("总部\\财务");
      Tree(w).Select(shownGroup);  // nothing edited yet: no question
      ASSERT_EQ(w.Edit().groupPath, "总部\\财务");
      c.edit(w);
      ASSERT_TRUE(c.shown(w));
      // 否 at the close, at 锁定 and on another group: all stays.
      w.Form().Close();
      EXPECT_TRUE(w.IsOpen());
      EXPECT_FALSE(CloseLoginWindows());
      EXPECT_TRUE(w.IsOpen());
      Tree(w).Select(w.NodeOfPath("管理员"));
      EXPECT_EQ(w.Edit().groupPath, "总部\\财务");
      EXPECT_EQ(Tree(w).Selected(), shownGroup);
      EXPECT_TRUE(c.shown(w));
      // 是 on another group shows it; back again, the group is as stored.
      Tree(w).Select(w.NodeOfPath("管理员"));
      EXPECT_EQ(w.Edit().groupPath, "管理员");
      Tree(w).Select(shownGroup);
      EXPECT_FALSE(c.shown(w));
      // 是 at the close drops the edit made again.
      c.edit(w);
      w.Form().Close();
    });
    for (const win::Reply& reply : c.editReplies) caseScript.Reply(reply);
    for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxNo, uikit::MsgBoxNo, uikit::MsgBoxYes})
      caseScript.Reply(Answer(answer));
    for (const win::Reply& reply : c.editReplies) caseScript.Reply(reply);
    caseScript.Reply(Answer(uikit::MsgBoxYes));
    BeginLoginWindows();
    OpenPermissionsWindow({}, m_context);
    EXPECT_EQ(PermissionsWindow::Current(), nullptr);
    std::size_t asked = 0;
    for (const auto& q : caseScript.Asked()) asked += q.question.text == uikit::DropEditsQuestion ? 1 : 0;
    EXPECT_EQ(asked, 5u);
    EXPECT_EQ(caseScript.Unexpected(), 0u);
    const OperatorGroupRecord* after = Group("总部\\财务");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->members, before.members);
    EXPECT_EQ(after->passwordHashes, before.passwordHashes);
    EXPECT_EQ(after->unitEntries, before.unitEntries);
    EXPECT_EQ(after->permissionFlags, before.permissionFlags);
  }
}

// The operator logged in, renamed in his own group's row and saved, writes
// under his new name from then on (the name the launcher hands back to the
// login); a row left without a name is refused, and renaming someone in
// another group leaves the login's name alone.
TEST_F(PermissionsWindowTest, RenamingTheOperatorLoggedInMovesTheLoginsName) {
  m_context.operatorName = "yyy";
  Run(
      [](PermissionsWindow& w) {
        ASSERT_EQ(w.Edit().groupPath, "管理员");
        Members(w).SetCell(2, 1, "");
        Click(w, "保存");
        Members(w).SetCell(2, 1, "   ");
        Click(w, "保存");
        Members(w).SetCell(2, 1, "管理员甲");
        Click(w, "保存");
        Tree(w).Select(w.NodeOfPath("总部\\财务"));
        Members(w).SetCell(2, 1, "yyy");  // another group's member takes the old name
        Click(w, "保存");
      },
      {Answer(0), Answer(0), Answer(0), Answer(0)});
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"第1行：姓名不能为空", "第1行：姓名不能为空", "添加成功", "添加成功"}));
  EXPECT_EQ(m_context.operatorName, "管理员甲");
  const OperatorGroupRecord* group = Group("管理员");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->members, std::vector<std::string>{"管理员甲"});
}

// A refused member row is named by its row of 姓名表 (the first name row is
// 第1行): a third row left blank, then typed with the first row's name, is
// refused each time naming 第3行, and the group keeps its one member.
TEST_F(PermissionsWindowTest, ARefusedMemberRowIsNamedByItsRow) {
  Run(
      [](PermissionsWindow& w) {
        ASSERT_EQ(w.Edit().groupPath, "管理员");
        Click(w, "添加行");
        TypeIntoCell(Members(w), 3, 1, "bbb");
        Click(w, "添加行");
        Click(w, "保存");
        TypeIntoCell(Members(w), 4, 1, "yyy");
        Click(w, "保存");
      },
      {Answer(0), Answer(0), Answer(uikit::MsgBoxYes)});
  EXPECT_EQ(Messages(), (std::vector<std::string>{"第3行：姓名不能为空", "第3行：同一分组中不能有重名的操作员：yyy",
                                                  std::string(uikit::DropEditsQuestion)}));
  const OperatorGroupRecord* group = Group("管理员");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->members, std::vector<std::string>{"yyy"});
}

// 增减分组 closes by its 关闭 button, by Esc and by the close box; while it
// holds edits not saved it asks first, and 否 keeps it open with them. An
// empty name is refused and the item keeps its name.
TEST_F(PermissionsWindowTest, TheClassificationWindowClosesByEscOrItsButtonAskingAboutUnsavedEdits) {
  const std::string path = m_folder / "cdk\\ztfl.edb";
  const std::string question = "尚未保存的修改将会丢失，是否放弃修改？";
  auto openAndDrive = [&](std::function<void(ClassificationWindow&)> action, std::vector<win::Reply> replies = {}) {
    script.Drive([action](win::Hwnd) { action(*ClassificationWindow::Current()); });
    for (const win::Reply& reply : replies) script.Reply(reply);
    OpenClassificationWindow({}, path, Db(), "登录权限分组");
    EXPECT_EQ(ClassificationWindow::Current(), nullptr);  // the modal run has ended: the window closed
  };
  auto escape = [](ClassificationWindow& c) { QTest::keyClick(win::WidgetOf(Tree(c).Handle()), Qt::Key_Escape); };
  auto closeButton = [](ClassificationWindow& c) {
    QTest::mouseClick(win::WidgetOf(c.Form().Get<forms::Button>("关闭按钮")->Handle()), Qt::LeftButton);
  };
  // Nothing edited: Esc closes at once, and so does 关闭.
  const auto asked = [&] {
    std::vector<std::string> texts;
    for (const auto& q : script.Asked()) {
      if (q.question.kind != win::QuestionKind::ModalForm) texts.push_back(q.question.text);
    }
    return texts;
  };
  openAndDrive(escape);
  openAndDrive(closeButton);
  EXPECT_TRUE(asked().empty());

  // A rename: an empty name is refused; then Esc asks, 否 keeps the window
  // and the edit, 关闭 asks again and 是 drops it.
  openAndDrive(
      [&](ClassificationWindow& c) {
        Tree(c).Select(Tree(c).Children(0)[1]);  // 总部
        c.RenameCurrent();
        EXPECT_EQ(c.Nodes()[1].title, "总部");
        c.RenameCurrent();
        escape(c);
        ASSERT_TRUE(c.IsOpen());
        EXPECT_EQ(c.Nodes()[1].title, "本部");
        closeButton(c);
      },
      {Input(""), Answer(win::IDOK), Input("本部"), Answer(uikit::MsgBoxNo), Answer(uikit::MsgBoxYes)});
  EXPECT_EQ(asked(), (std::vector<std::string>{"请输入名称", "名称不能为空", "请输入名称", question, question}));
  // Dropped: the tree is as it was.
  const auto tree = ReadTreeTable(path, Db());
  ASSERT_TRUE(tree.has_value());
  EXPECT_EQ(GetTreeNodePath(*tree, 1), "总部");
  EXPECT_EQ(script.Unexpected(), 0u);

  // The question shown, Enter pressed on it at once: its default is 否, the
  // window and the rename stay (the one question every window asks).
  bool stayed = false;
  script.Drive([&](win::Hwnd) {
    ClassificationWindow& c = *ClassificationWindow::Current();
    Tree(c).Select(Tree(c).Children(0)[1]);
    c.RenameCurrent();
    escape(c);
    stayed = c.IsOpen() && c.Nodes()[1].title == "本部";
    closeButton(c);
  });
  script.Reply(Input("本部"));
  script.Drive([](win::Hwnd box) { QTest::keyClick(win::WidgetOf(box), Qt::Key_Return); });
  script.Reply(Answer(uikit::MsgBoxYes));
  const std::size_t before = script.Asked().size();
  OpenClassificationWindow({}, path, Db(), "登录权限分组");
  EXPECT_TRUE(stayed);
  ASSERT_EQ(script.Asked().size(), before + 4);
  EXPECT_TRUE(script.Asked()[before + 2].shown);
  EXPECT_EQ(script.Asked()[before + 2].question.text, question);
  EXPECT_EQ(script.Asked()[before + 2].reply.code, uikit::MsgBoxNo);
  EXPECT_EQ(script.Unexpected(), 0u);
}

TEST_F(PermissionsWindowTest, ClassificationWindowNamesNewItemsAndSavesPositions) {
  const std::string path = m_folder / "cdk\\ztfl.edb";
  // (The name typed with outer blanks, which go: "出纳 " would show as 出纳.)
  script.Reply(Input(" 出纳　")).Reply(Answer(win::DialogCancelled)).Reply(Answer(1)).Reply(Answer(1));
  {
    ClassificationWindow c(path, Db(), "登录权限分组");
    ASSERT_EQ(c.Nodes().size(), 3u);
    EXPECT_EQ(Tree(c).Selected(), Tree(c).Children(0)[0]);  // item 0 current at once
    Tree(c).Select(Tree(c).Children(Tree(c).Children(0)[1])[0]);  // 财务
    c.SiblingClicked();  // named at once: 出纳
    ASSERT_EQ(c.Nodes().size(), 4u);
    EXPECT_EQ(Tree(c).Path(Tree(c).Selected()), "总部\\出纳");
    c.ChildClicked();  // naming cancelled: keeps 新子项目
    EXPECT_EQ(Tree(c).Path(Tree(c).Selected()), "总部\\出纳\\新子项目");
    c.SaveClicked();  // 完成
    const auto saved = ReadTreeTable(path, Db());
    ASSERT_TRUE(saved);
    std::vector<int> values, marks, levels;
    for (const auto& node : *saved) {
      values.push_back(node.value);
      marks.push_back(node.mark);
      levels.push_back(node.level);
    }
    // Every item, the new ones too, is numbered by its position when saved,
    // in the table and in the open window.
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5}));
    for (std::size_t i = 0; i < c.Nodes().size(); ++i) EXPECT_EQ(c.Nodes()[i].value, int(i + 1));
    EXPECT_EQ(Tree(c).NodeValue(Tree(c).Selected()), "5");
    EXPECT_EQ(marks, (std::vector<int>{3, 2, 2, 2, 0}));
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 2, 2, 3}));

    // With nothing current 添加同级 adds a top-level item, neither picked nor named.
    c.ClearClicked();
    c.SiblingClicked();
    ASSERT_EQ(c.Nodes().size(), 1u);
    EXPECT_EQ(c.Nodes()[0].title, "新项目");
    EXPECT_EQ(c.Nodes()[0].level, 1);
    EXPECT_EQ(Tree(c).Selected(), 0);
  }
  std::vector<std::string> asked;
  for (const auto& q : script.Asked()) asked.push_back(q.question.text);
  EXPECT_EQ(asked, (std::vector<std::string>{"请输入名称", "请输入名称", "完成", "清空全部分类后重新填写？"}));
  EXPECT_EQ(script.Unexpected(), 0u);
}

// A save kept past its commit point with something left for the next start
// (the disk failed as the journal went) shows what it said, the note
// included, in place of 完成 alone.
TEST_F(PermissionsWindowTest, ClassificationWindowShowsWhatAKeptSaveLeftForTheNextStart) {
  const std::string path = m_folder / "cdk\\ztfl.edb";
  const std::string kept = "修改已保存；change.ecs 未能删除（磁盘读写错误），下次启动时清理";
  const TreeSaveHook save = [&](const TreeNodes&, const std::vector<TreePathRename>&, const std::vector<std::string>&) {
    return Outcome::Success(kept);
  };
  script.Reply(Input("出纳")).Reply(Answer(1));
  {
    ClassificationWindow c(path, Db(), "登录权限分组", save);
    c.SiblingClicked();
    c.SaveClicked();
  }
  std::vector<std::string> asked;
  for (const auto& q : script.Asked()) asked.push_back(q.question.text);
  EXPECT_EQ(asked, (std::vector<std::string>{"请输入名称", kept}));
  EXPECT_EQ(script.Unexpected(), 0u);
}

}  // namespace
}  // namespace yj::shell
