// Nobody loses the only login that reaches the permissions, whatever route
// the operators and permissions window offers: the window driven through
// real events and the modal seam, pswd.edb read back after each route and a
// login tried with the stored hash.
//
// The table: 管理员 holds yyy (907, 总部); 备用, granted every right, holds
// zz (总部, no password) and ww (a password, no unit). Neither of them can
// log in, so yyy is the only one who can reach the permissions.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/draw/field_messages.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "shell/session/login.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/permissions_window.h"
#include "shell/windows/permissions_window_unit_import.h"
#include "testing/gbk_print.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {
namespace {

using testing::Answer;
using testing::ClickAt;
using testing::Input;

forms::TreeBox& Tree(PermissionsWindow& w) { return testing::Named<forms::TreeBox>(w, "一级分类框"); }
forms::TableControl& Members(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "姓名表"); }
forms::TableControl& Units(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "单位表"); }

void Click(PermissionsWindow& w, const char* caption) { ClickAt(w.Handle(), w.ButtonCentre(caption)); }

QTableWidget& TableWidget(forms::TableControl& table) {
  return *qobject_cast<QTableWidget*>(win::WidgetOf(table.Handle()));
}

void ClickCell(forms::TableControl& control, int row, int column) {
  QTableWidget& table = TableWidget(control);
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                    table.visualRect(table.model()->index(row - 1, column - 1)).center());
}

// A person's typing into a cell: a click on it, the keys, Enter.
void TypeIntoCell(forms::TableControl& control, int row, int column, const QString& typed) {
  QTableWidget& table = TableWidget(control);
  ClickCell(control, row, column);
  QTest::keyClick(&table, typed.at(0).toLatin1());
  QLineEdit* editor = nullptr;
  for (QLineEdit* box : table.viewport()->findChildren<QLineEdit*>())
    if (box->isVisible()) editor = box;
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, typed.mid(1));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

// Keys that type `text` into the real input box, one character each as a
// keyboard layout delivers them, then Enter.
void TypeIntoInputBox(win::Hwnd box, const QString& text) {
  QLineEdit* edit = win::WidgetOf(box)->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  for (qsizetype i = 0; i < text.size(); ++i) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, 1));
    QApplication::sendEvent(edit, &press);
  }
  QTest::keyClick(edit, Qt::Key_Return);
}

class PermissionsLockoutTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}, {1002, "分部"}});
    for (const char* code : {"1001", "1002"}) ASSERT_TRUE(fs::CreateFolder(m_folder / ("hsk\\" + std::string(code))));
    WriteOperators(
        {{"管理员", {"yyy"}, {"907"}, {"总部!1001"}}, {"备用", {"zz", "ww"}, {"", "pw"}, {"总部!1001", ""}}});
    const std::string tree = m_folder / "cdk\\ztfl.edb";
    ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(tree, DbText()));
    for (const char* title : {"管理员", "备用"}) ASSERT_TRUE(table.AddRecord({title, 0, 0, 0, 2, 1}));
    ASSERT_TRUE(table.Close());
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.groupName = "管理员";
    m_context.operatorName = "yyy";
    m_context.unitCode = "1001";
  }

  // Every group's members, hashes (as the password each verifies), units
  // and rights, by group (a save moves its group's record to the end).
  std::string Stored() {
    std::map<std::string, std::string> groups;
    for (const OperatorGroupRecord& g : ReadOperatorGroups(OperatorDbPath(), Db())) {
      std::string& all = groups[g.groupPath];
      all += g.groupPath + ":" + text::JoinTextArray(g.members, "|") + ":" + text::JoinTextArray(g.unitEntries, "|") +
             ":" + g.permissionFlags;
      for (const std::string& hash : g.passwordHashes)
        all += hash.empty() ? " -" : cipher::VerifyPassword(hash, "907") ? " 907" : " other";
      all += "\n";
    }
    std::string all;
    for (const auto& [path, group] : groups) all += group;
    return all;
  }

  // The login of `member` of `group` with `password`, on the table as stored.
  bool LogsIn(const std::string& group, const std::string& member, const std::string& password) {
    const std::vector<OperatorGroupRecord> groups = ReadOperatorGroups(OperatorDbPath(), Db());
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].groupPath != group) continue;
      for (std::size_t m = 0; m < groups[g].members.size(); ++m)
        if (groups[g].members[m] == member)
          return CheckLogin(groups, {int(g), int(m), 0, password}, OperatorDbPath(), Db()).outcome.ok;
    }
    return false;
  }

  // The boxes the route asked (skinned and plain), in order.
  static std::vector<std::string> Said(const win::ModalScript& script) {
    std::vector<std::string> texts;
    for (const auto& q : script.Asked())
      if (q.question.kind == win::QuestionKind::SkinMessageBox || q.question.kind == win::QuestionKind::MessageBox)
        texts.push_back(q.question.text);
    return texts;
  }

  LoginContext m_context;
};

const std::string Refusal =
    "不能保存：保存之后将没有操作员拥有管理员权（可登录核算单位），再也无法进入单位权限。"
    "操作员“yyy”是最后一个拥有此权限的操作员，请先让另一个操作员拥有管理员权";

// 设置密码 takes only a password the login's 密码 box takes: two empty boxes,
// two of blanks only, and one longer than the box are refused, the password
// cell keeps 已设置, and 保存 keeps yyy's password: he logs in with 907.
TEST_F(PermissionsLockoutTest, SetPasswordRefusesWhatTheLoginsBoxCouldNotBeGiven) {
  const std::string tooLong(70, 'k');
  struct Case {
    const char* what;
    std::vector<win::Reply> boxes;  // the two password boxes and what is said
    std::string said;
  };
  const std::vector<Case> cases = {
      {"two empty boxes", {Input(""), Input(""), Answer(uikit::MsgBoxOk)}, "新密码不能为空"},
      {"blanks only", {Input("   "), Input("   "), Answer(uikit::MsgBoxOk)}, "新密码不能为空"},
      {"70 bytes", {Input(tooLong), Answer(win::IDOK)}, "密码：最多 64 个字节"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Stored();
    win::ModalScript script;
    script.Drive([](win::Hwnd) {
      PermissionsWindow& w = *PermissionsWindow::Current();
      ClickCell(Members(w), 2, 2);
      Click(w, "设置密码");
      EXPECT_EQ(Members(w).Cell(2, 2), "已设置");
      EXPECT_FALSE(w.HasUnsavedEdits());
      Click(w, "保存");
      w.Form().Close();
    });
    for (const win::Reply& reply : c.boxes) script.Reply(reply);
    script.Reply(Answer(uikit::MsgBoxOk));  // 添加成功
    OpenPermissionsWindow({}, m_context);
    EXPECT_EQ(Said(script), (std::vector<std::string>{c.said, "添加成功"}));
    EXPECT_EQ(script.Unexpected(), 0u);
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(LogsIn("管理员", "yyy", "907"));
  }
}

// A character without a GBK form is refused where it is typed into the
// password box, said under it; the password is what the box shows, and it
// logs in.
TEST_F(PermissionsLockoutTest, SetPasswordTakesWhatItsBoxShows) {
  draw::TakeFieldMessages();
  win::ModalScript script;
  script.Drive([](win::Hwnd) {
    PermissionsWindow& w = *PermissionsWindow::Current();
    ClickCell(Members(w), 2, 2);
    Click(w, "设置密码");
    EXPECT_EQ(Members(w).Cell(2, 2), "已更改");
    Click(w, "保存");
    w.Form().Close();
  });
  script.Drive([](win::Hwnd box) { TypeIntoInputBox(box, QString::fromUtf16(u"p한9")); });
  script.Drive([](win::Hwnd box) { TypeIntoInputBox(box, QString::fromUtf16(u"p9")); });
  script.Reply(Answer(uikit::MsgBoxOk));  // 添加成功
  OpenPermissionsWindow({}, m_context);
  EXPECT_EQ(Said(script), std::vector<std::string>{"添加成功"});
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"密码：字符 U+D55C 不是 GBK 字符，不能输入"});
  EXPECT_TRUE(LogsIn("管理员", "yyy", "p9"));
  EXPECT_FALSE(LogsIn("管理员", "yyy", "907"));
}

// Every route of the window that would leave only members who cannot log in
// (zz without a password, ww without a unit) is refused at 保存, nothing
// written, and yyy still logs in.
TEST_F(PermissionsLockoutTest, NoRouteLeavesOnlyMembersWhoCannotLogIn) {
  struct Case {
    const char* what;
    std::function<void(PermissionsWindow&)> edit;
    std::vector<win::Reply> replies;  // its questions before 保存
  };
  const std::vector<Case> cases = {
      {"his own row deleted",
       [](PermissionsWindow& w) {
         ClickCell(Members(w), 2, 2);
         Click(w, "删除行");
         EXPECT_EQ(Members(w).Rows(), 1);
       },
       {Answer(uikit::MsgBoxOk)}},
      {"his unit removed",
       [](PermissionsWindow& w) {
         ClickCell(Members(w), 2, 2);
         ClickCell(Units(w), 2, 1);
         Click(w, "删除");
         EXPECT_EQ(Units(w).Rows(), 1);
       },
       {Answer(uikit::MsgBoxOk)}},
      {"管理员权 taken from his group", [](PermissionsWindow& w) { Click(w, "关闭全部权限"); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Stored();
    win::ModalScript script;
    script.Drive([&](win::Hwnd) {
      PermissionsWindow& w = *PermissionsWindow::Current();
      c.edit(w);
      Click(w, "保存");
      EXPECT_TRUE(w.HasUnsavedEdits());  // the edits stay, for the operator to mend
      w.Form().Close();
    });
    for (const win::Reply& reply : c.replies) script.Reply(reply);
    script.Reply(Answer(uikit::MsgBoxOk)).Reply(Answer(uikit::MsgBoxYes));  // the refusal; drop the edits
    OpenPermissionsWindow({}, m_context);
    const std::vector<std::string> said = Said(script);
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2], Refusal);
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(LogsIn("管理员", "yyy", "907"));
  }
}

// The way a user took: a member qq added with a unit and no password is
// saved ("添加成功"); deleting one's own row after it is refused, and yyy
// still logs in. Once qq has a password the same deletion goes, and qq logs
// in; yyy's session holds no right from then on, which the window says
// before it closes.
TEST_F(PermissionsLockoutTest, AMemberWithoutAPasswordKeepsNobodyAbleToLogIn) {
  win::ModalScript script;
  script.Drive([this](win::Hwnd) {
    PermissionsWindow& w = *PermissionsWindow::Current();
    Click(w, "添加行");
    TypeIntoCell(Members(w), 3, 1, "qq");
    ClickCell(Members(w), 3, 2);
    Click(w, "导入单位");
    Click(w, "保存");
    ClickCell(Members(w), 2, 2);
    Click(w, "删除行");
    Click(w, "保存");
    EXPECT_EQ(Members(w).Rows(), 2);
    EXPECT_TRUE(LogsIn("管理员", "yyy", "907"));
    EXPECT_FALSE(LogsIn("管理员", "qq", ""));
    ClickCell(Members(w), 2, 2);
    Click(w, "设置密码");
    Click(w, "保存");
    w.Form().Close();
  });
  script.Drive([](win::Hwnd) {
    UnitImportWindow& import = *UnitImportWindow::Current();
    testing::Named<forms::ListBox>(import, "选择列表框1").SetChecked(0, true);
    QTest::mouseClick(win::WidgetOf(import.Form().Get<forms::Button>("添加钮")->Handle()), Qt::LeftButton);
  });
  script.Reply(Answer(uikit::MsgBoxOk));                                          // 添加成功
  script.Reply(Answer(uikit::MsgBoxOk)).Reply(Answer(uikit::MsgBoxOk));           // 删除行, the refusal
  script.Reply(Input("qq1")).Reply(Input("qq1")).Reply(Answer(uikit::MsgBoxOk));  // qq's password, 添加成功
  script.Reply(Answer(uikit::MsgBoxOk));                                          // the rights taken
  OpenPermissionsWindow({}, m_context);
  const std::vector<std::string> said = Said(script);
  ASSERT_EQ(said.size(), 5u);
  EXPECT_EQ(said[0], "添加成功");
  EXPECT_EQ(said[2], Refusal);
  EXPECT_EQ(said[3], "添加成功");
  EXPECT_EQ(said[4].rfind("操作员“yyy”已不在分组“管理员”中", 0), 0u) << yj::testing::ShowGbk(said[4]);
  EXPECT_TRUE(m_context.permissions.names.empty());
  EXPECT_EQ(script.Unexpected(), 0u);
  EXPECT_FALSE(LogsIn("管理员", "yyy", "907"));
  EXPECT_TRUE(LogsIn("管理员", "qq", "qq1"));
}

}  // namespace
}  // namespace yj::shell
