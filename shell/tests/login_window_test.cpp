// The unit login window driven end to end: real mouse and key events on the
// skinned window inside its modal run, scripted answers for its questions.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/draw/field_messages.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/store/read_faults.h"
#include "platform/store/table.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "shell/session/default_operator.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/login_window.h"
#include "testing/damaged_records.h"
#include "testing/linked_places.h"

namespace yj::shell {
namespace {

forms::ComboBox& GroupBox(UnitLoginWindow& w) { return testing::Named<forms::ComboBox>(w, "用户组框"); }
forms::ComboBox& NameBox(UnitLoginWindow& w) { return testing::Named<forms::ComboBox>(w, "姓名框"); }
forms::ComboBox& UnitBox(UnitLoginWindow& w) { return testing::Named<forms::ComboBox>(w, "单位组合框"); }

class LoginWindowTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteOperators({{"总部\\财务", {"张三", "李四"}, {"abc", "xyz"}, {"总部!1001&分部!1002", "总部!1001"}},
                    {"管理员", {"yyy"}, {"907"}, {"总部!1001"}}});
    m_values.operatorDbPath = OperatorDbPath();
    m_values.databasePassword = Db();
    // The books of both units (a login needs its unit's folder).
    for (const char* code : {"1001", "1002"}) ASSERT_TRUE(fs::CreateFolder(m_folder / ("hsk\\" + std::string(code))));
  }

  static void ClickAt(win::Hwnd hwnd, int x, int y) {
    QWidget* w = win::WidgetOf(hwnd);
    const QPoint p(x, y);
    QTest::mouseMove(w, p);
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
  }
  // Button n (1 登录, 2 修改密码, 3 退出).
  static void ClickButton(UnitLoginWindow& w, int n) { ClickAt(w.Handle(), 266 + 78 * (n - 1), 234); }
  // Clicks into the password box, empties it and types.
  static void TypePassword(UnitLoginWindow& w, const char* text) {
    w.SetPasswordText("");
    ClickAt(w.Handle(), 376, 194);
    QTest::keyClicks(win::WidgetOf(w.Handle()), QString::fromLatin1(text));
  }
  static void Choose(UnitLoginWindow& w, int group, int member, int unit) {
    GroupBox(w).SetListIndex(group);
    NameBox(w).SetListIndex(member);
    if (unit >= 0) UnitBox(w).SetListIndex(unit);
  }

  // Runs the window with `action` inside its modal run; `replies` answer the
  // questions it asks, in order.
  LoginWindowOutcome Run(std::function<void(UnitLoginWindow&)> action, const std::vector<win::Reply>& replies = {}) {
    script.Drive([action](win::Hwnd) { action(*UnitLoginWindow::Current()); });
    for (const auto& reply : replies) script.Reply(reply);
    return RunUnitLoginWindow(m_values);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& q : script.Asked()) {
      if (q.question.kind == win::QuestionKind::MessageBox) texts.push_back(q.question.text);
    }
    return texts;
  }

  static win::Reply Ok() {
    win::Reply reply;
    reply.code = 1;
    return reply;
  }
  static win::Reply Input(std::string text) {
    win::Reply reply;
    reply.code = win::DialogAccepted;
    reply.text = std::move(text);
    return reply;
  }

  LoginWindowValues m_values;
  win::ModalScript script;
};

TEST_F(LoginWindowTest, ListsGroupsMembersAndUnitsAndLogsInWithTheRightPasswordOnly) {
  const auto outcome = Run([](UnitLoginWindow& w) {
    ASSERT_EQ(GroupBox(w).ItemCount(), 2);
    EXPECT_EQ(GroupBox(w).Item(0), "总部\\财务");
    Choose(w, 0, 0, -1);
    ASSERT_EQ(NameBox(w).ItemCount(), 2);
    ASSERT_EQ(UnitBox(w).ItemCount(), 2);
    EXPECT_EQ(UnitBox(w).Item(1), "分部");
    UnitBox(w).SetListIndex(1);
    TypePassword(w, "abc ");  // exact comparison: the trailing space fails
    ClickButton(w, 1);
    ASSERT_TRUE(win::IsWindow(w.Handle()));
    NameBox(w).SetListIndex(1);  // another member: the unit list starts afresh
    EXPECT_EQ(UnitBox(w).ListIndex(), -1);
    TypePassword(w, "xyz");
    ClickButton(w, 1);
    ASSERT_TRUE(win::IsWindow(w.Handle()));
    Choose(w, 0, 0, 1);
    TypePassword(w, "abc");
    QTest::keyClick(win::WidgetOf(w.Handle()), Qt::Key_Return);  // Enter in the password box logs in
  }, {Ok(), Ok()});
  EXPECT_EQ(outcome, LoginWindowOutcome::LoggedIn);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"密码错误", "请选择核算单位"}));
  EXPECT_EQ(script.Asked()[1].question.icon, 48);  // the warning icon
  EXPECT_EQ(m_values.result.groupName, "总部\\财务");
  EXPECT_EQ(m_values.result.operatorName, "张三");
  EXPECT_EQ(m_values.result.unitName, "分部");
  EXPECT_EQ(m_values.result.unitCode, "1002");
  EXPECT_FALSE(m_values.result.permissions.names.empty());
  EXPECT_EQ(script.Unexpected(), 0u);
}

TEST_F(LoginWindowTest, ExitEndsTheProgramAndShortcutLettersAreTypedIntoThePassword) {
  const auto outcome = Run([](UnitLoginWindow& w) {
    TypePassword(w, "OCB");  // typed into the focused box, not taken as 登录 / 退出 / 修改密码
    EXPECT_EQ(w.PasswordText(), "OCB");
    EXPECT_TRUE(win::IsWindow(w.Handle()));
    ClickButton(w, 3);
  });
  EXPECT_EQ(outcome, LoginWindowOutcome::ExitProgram);
  EXPECT_TRUE(m_values.result.operatorName.empty());
  EXPECT_EQ(script.Unexpected(), 0u);
}

TEST_F(LoginWindowTest, ChangesThePasswordAndTheHintDropsTheDefaultPassword) {
  const auto outcome = Run([](UnitLoginWindow& w) {
    EXPECT_NE(w.OptionCaption().find("907"), std::string::npos);
    Choose(w, 1, 0, 0);
    TypePassword(w, "907");
    ClickAt(w.Handle(), 30, 286 - 17);  // tick "隐藏密码内容"
    EXPECT_TRUE(w.MaskPasswordChange());
    ClickButton(w, 2);
    ClickAt(w.Handle(), 30, 286 - 17);
    EXPECT_FALSE(w.MaskPasswordChange());
    ClickButton(w, 2);
    EXPECT_EQ(w.PasswordText(), "");
    EXPECT_EQ(w.OptionCaption().find("907"), std::string::npos);
    TypePassword(w, "907");
    ClickButton(w, 1);
    TypePassword(w, "n9");
    ClickButton(w, 1);
  }, {Input("new1"), Input("new2"), Ok(), Input("n9"), Ok(), Ok()});
  EXPECT_EQ(outcome, LoginWindowOutcome::LoggedIn);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"两次输入的密码不一致", "修改成功,请用新密码登陆", "密码错误"}));
  ASSERT_GE(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[1].question.title, "修改密码");
  EXPECT_FALSE(IsDefaultPasswordValid(OperatorDbPath(), Db()));
  EXPECT_EQ(m_values.result.operatorName, "yyy");
  EXPECT_EQ(script.Unexpected(), 0u);
}

// A new password is one the login's 密码 box takes (one field for both):
// 修改密码 refuses an empty one and one of blanks, its box refuses one longer
// than the 密码 box takes and a character without a GBK form where it is
// typed; what it takes logs in typed into the 密码 box, up to its 64 bytes,
// which typing cannot pass.
TEST_F(LoginWindowTest, ANewPasswordIsOneTheLoginsPasswordBoxTakes) {
  const std::string longest(64, 'k');
  const std::string tooLong(70, 'k');
  draw::TakeFieldMessages();
  std::vector<std::string> fieldSaid;  // under the boxes of 修改密码
  script.Drive([&](win::Hwnd) {
    UnitLoginWindow& w = *UnitLoginWindow::Current();
    Choose(w, 1, 0, 0);
    for (int i = 0; i < 4; ++i) {
      TypePassword(w, "907");
      ClickButton(w, 2);
    }
    TypePassword(w, "p9");
    ClickButton(w, 2);
    fieldSaid = draw::TakeFieldMessages();
    TypePassword(w, tooLong.c_str());
    EXPECT_EQ(w.PasswordText(), longest);
    ClickButton(w, 1);
  });
  script.Reply(Input("")).Reply(Ok());
  script.Reply(Input("   ")).Reply(Ok());
  script.Reply(Input(tooLong)).Reply(Ok());
  script.Drive([](win::Hwnd box) {
    QLineEdit* edit = win::WidgetOf(box)->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    for (const QString& key : {QString("p"), QString::fromUtf16(u"한"), QString("9")}) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
      QApplication::sendEvent(edit, &press);
    }
    QTest::keyClick(edit, Qt::Key_Return);
  });
  script.Reply(Ok());
  script.Reply(Input(longest)).Reply(Ok());
  const LoginWindowOutcome outcome = RunUnitLoginWindow(m_values);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"新密码不能为空", "新密码不能为空", "密码：最多 64 个字节",
                                                  "修改成功,请用新密码登陆", "修改成功,请用新密码登陆"}));
  EXPECT_EQ(fieldSaid, std::vector<std::string>{"密码：字符 U+D55C 不是 GBK 字符，不能输入"});
  EXPECT_EQ(outcome, LoginWindowOutcome::LoggedIn);
  EXPECT_EQ(m_values.result.operatorName, "yyy");
  EXPECT_EQ(script.Unexpected(), 0u);
}

TEST_F(LoginWindowTest, OnlyASwitchShowsTheHiddenMainWindowAgain) {
  for (const bool atStartup : {true, false}) {
    forms::Form main("主窗", "砚霁财务管理系统", 300, 200);
    ASSERT_FALSE(win::IsWindowVisible(main.Handle()));
    m_values.atStartup = atStartup;
    m_values.mainWindow = main.Handle();
    const auto outcome = Run([](UnitLoginWindow& w) {
      Choose(w, 1, 0, 0);
      TypePassword(w, "907");
      ClickButton(w, 1);
    });
    EXPECT_EQ(outcome, LoginWindowOutcome::LoggedIn);
    EXPECT_EQ(win::IsWindowVisible(main.Handle()), !atStartup) << atStartup;
  }
  EXPECT_EQ(script.Unexpected(), 0u);
}

// An operator table that cannot be read lists no group and is said once the
// window is up. A foreign or damaged table is said with the way back that
// needs no login (nobody can log in); a read the disk refused is said as the
// disk's, with no advice to repair or replace a table that may be whole.
TEST_F(LoginWindowTest, AnOperatorTableThatDoesNotOpenIsSaidOnceTheWindowIsUp) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* said;     // in the message
    const char* notSaid;  // not in it
  };
  const Case cases[] = {
      {"reads refused", [this] { store::FailReadsForTesting(OperatorDbPath()); }, "磁盘读写错误",
       "用解压缩软件打开手动备份"},
      {"not a table", [this] { ASSERT_TRUE(fs::WriteFile(OperatorDbPath(), "not a table")); },
       "用解压缩软件打开手动备份", "磁盘拒绝了读取"},
      // No table missing (which would list nobody unsaid): the table it
      // stood for is said unread, with the way back.
      {"a link that leads nowhere",
       [this] {
         yj::testing::RemovePlace(OperatorDbPath());
         std::error_code ec;
         std::filesystem::create_symlink(fs::NativePath(m_folder / "gone.edb"), fs::NativePath(OperatorDbPath()), ec);
         ASSERT_FALSE(ec) << ec.message();
       },
       "指向的文件不存在", "磁盘拒绝了读取"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store::CloseAllTables();
    c.spoil();
    const std::size_t earlier = Messages().size();
    const auto outcome = Run(
        [](UnitLoginWindow& w) {
          EXPECT_EQ(GroupBox(w).ItemCount(), 0);
          ClickButton(w, 3);
        },
        {Ok()});
    store::FailReadsForTesting("");
    EXPECT_EQ(outcome, LoginWindowOutcome::ExitProgram);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), earlier + 1);
    const std::string& said = messages.back();
    EXPECT_EQ(said.rfind("无法打开", 0), 0u) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find(c.notSaid), std::string::npos) << said;
  }
  for (const auto& q : script.Asked()) {
    if (q.question.kind == win::QuestionKind::MessageBox) {
      EXPECT_EQ(q.question.icon, 16);  // the error icon
    }
  }
  EXPECT_EQ(script.Unexpected(), 0u);
}

// The group of a damaged record is not listed, and the window says so once
// it is up, as a warning.
TEST_F(LoginWindowTest, TheGroupsOfDamagedRecordsAreSaidNotListed) {
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(OperatorDbPath(), 1, true);
  const auto outcome = Run(
      [](UnitLoginWindow& w) {
        EXPECT_EQ(GroupBox(w).ItemCount(), 1);
        ClickButton(w, 3);
      },
      {Ok()});
  EXPECT_EQ(outcome, LoginWindowOutcome::ExitProgram);
  EXPECT_EQ(Messages(), (std::vector<std::string>{OperatorTableDamageText(OperatorDbPath(), 1, "未列出")}));
  for (const auto& q : script.Asked()) {
    if (q.question.kind == win::QuestionKind::MessageBox) {
      EXPECT_EQ(q.question.icon, 48);  // the warning icon
    }
  }
  EXPECT_EQ(script.Unexpected(), 0u);
}

}  // namespace
}  // namespace yj::shell
