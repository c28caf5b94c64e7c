// The operators and permissions window keeps a copy of its group (members,
// their units and passwords, the rights) and the session's copy of the
// login (unit name, rights). A change made under it, through the units
// window it opens or by another window, is read again and kept by its own
// save, which writes only what the window changed; and a save that takes
// the session's own operator out of his group takes the session's rights.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QTableWidget>

#include "platform/cipher/password_hash.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/win/window.h"
#include "shell/books/accounting_units.h"
#include "shell/session/login.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/permissions_window.h"
#include "shell/windows/units_window.h"
#include "testing/gbk_print.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {
namespace {

using testing::Answer;
using testing::ClickAt;

forms::TableControl& Members(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "姓名表"); }
forms::TableControl& Units(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "单位表"); }
forms::TableControl& Rights(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "权限表"); }
forms::TableControl& Grid(UnitsWindow& w) { return testing::Named<forms::TableControl>(w, "核算单位表格"); }

void ClickCell(forms::TableControl& control, int row, int column) {
  auto& table = *qobject_cast<QTableWidget*>(win::WidgetOf(control.Handle()));
  const QRect cell = table.visualRect(table.model()->index(row - 1, column - 1));
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
}

void DoubleClickCell(forms::TableControl& control, int row, int column) {
  auto& table = *qobject_cast<QTableWidget*>(win::WidgetOf(control.Handle()));
  const QRect cell = table.visualRect(table.model()->index(row - 1, column - 1));
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
}

template <class Window>
void Click(Window& w, const char* caption) {
  ClickAt(w.Handle(), w.ButtonCentre(caption));
}

class PermissionsWindowCopiesTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "砚霁示范公司"}, {1002, "分部"}});
    for (const char* code : {"1001", "1002"}) ASSERT_TRUE(fs::CreateFolder(m_folder / ("hsk\\" + std::string(code))));
    // Two administrators: yyy logged in, and Li.
    WriteOperators({{"管理员", {"yyy", "Li"}, {"907", "123"}, {"砚霁示范公司!1001", "砚霁示范公司!1001&分部!1002"}}});
    const std::string tree = m_folder / "cdk\\ztfl.edb";
    ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(tree, DbText()));
    ASSERT_TRUE(table.AddRecord({"管理员", 0, 0, 0, 2, 1}));
    ASSERT_TRUE(table.Close());
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.groupName = "管理员";
    m_context.operatorName = "yyy";
    m_context.unitCode = "1001";
    m_context.unitName = m_context.organizationName = "砚霁示范公司";
    m_context.permissions = LoadGroupPermissions(OperatorDbPath(), Db(), "管理员");
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& q : script.Asked())
      if (q.question.kind == win::QuestionKind::SkinMessageBox) texts.push_back(q.question.text);
    return texts;
  }

  OperatorGroupRecord Admins() {
    for (const auto& g : ReadOperatorGroups(OperatorDbPath(), Db()))
      if (g.groupPath == "管理员") return g;
    ADD_FAILURE() << "管理员 not stored";
    return {};
  }

  // Unit 1001 renamed in the units window: row 2 chosen, its name typed, 修改.
  static void RenameFirstUnit(UnitsWindow& units) {
    Grid(units).SetCurrent(2, 1);
    UnitInput input = units.Input();
    input.name = "砚霁示范公司X";
    units.SetInput(input);
    Click(units, "修改");
  }

  LoginContext m_context;
  win::ModalScript script;
};

// Before its own 保存 the window sees unit 1001 renamed to 砚霁示范公司X (hsdw.edb
// and pswd.edb take it) and Li's password changed in the login's 修改密码;
// the rename comes through the units window it opens, or through another
// units window. The window itself took 分部 from Li and toggled one right.
// The save keeps the new name and the new password, and writes the
// window's own two changes.
class PermissionsWindowCopiesRouteTest : public PermissionsWindowCopiesTest,
                                         public ::testing::WithParamInterface<bool> {};

TEST_P(PermissionsWindowCopiesRouteTest, ASaveKeepsWhatChangedUnderTheWindowAndWritesOnlyItsOwnChanges) {
  const bool throughItsUnitsWindow = GetParam();
  const std::vector<OperatorGroupRecord> groups = ReadOperatorGroups(OperatorDbPath(), Db());
  bool saved = false;
  script.Drive([&](win::Hwnd) {
    PermissionsWindow& w = *PermissionsWindow::Current();
    // Li's 分部 taken in the window (row 3 of 单位表 once his row is picked).
    ClickCell(Members(w), 3, 1);
    ClickCell(Units(w), 3, 1);
    Click(w, "删除");  // 确认
    if (throughItsUnitsWindow) {
      Click(w, "核算单位设置");
    } else {
      UnitsWindow other(m_context);
      other.Form().Show();
      RenameFirstUnit(other);
    }
    std::vector<OperatorGroupRecord> rows = groups;
    const Outcome changed = ChangeLoginPassword(rows, {0, 1, 0, "123"}, "456", OperatorDbPath(), Db());
    EXPECT_TRUE(changed.ok) << yj::testing::ShowGbk(changed.message);
    // The window shows the unit as it is named now, once it closed.
    ClickCell(Members(w), 3, 1);
    if (throughItsUnitsWindow) {
      EXPECT_EQ(Units(w).Cell(2, 1), "砚霁示范公司X");
    }
    DoubleClickCell(Rights(w), 3, 2);
    Click(w, "保存");
    saved = true;
    w.Form().Close();
  });
  script.Reply(Answer(uikit::MsgBoxOk));  // 删除 of 分部
  if (throughItsUnitsWindow) {
    script.Drive([](win::Hwnd) {
      UnitsWindow& units = *UnitsWindow::Current();
      RenameFirstUnit(units);
      units.Form().Close();
    });
  }
  script.Reply(Answer(uikit::MsgBoxOk));  // 修改成功
  script.Reply(Answer(uikit::MsgBoxOk));  // 添加成功
  OpenPermissionsWindow({}, m_context);
  ASSERT_TRUE(saved);
  const std::vector<std::string> said = Messages();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), "添加成功");

  const OperatorGroupRecord admins = Admins();
  EXPECT_EQ(admins.unitEntries, (std::vector<std::string>{"砚霁示范公司X!1001", "砚霁示范公司X!1001"}));
  ASSERT_EQ(admins.passwordHashes.size(), 2u);
  EXPECT_TRUE(cipher::VerifyPassword(admins.passwordHashes[1], "456")) << "Li's new password was written over";
  EXPECT_TRUE(cipher::VerifyPassword(admins.passwordHashes[0], "907"));
  EXPECT_EQ(admins.permissionFlags.substr(0, 4), "0|0|") << "the right toggled (row 3) is the window's change";
  EXPECT_EQ(ReadAccountingUnits(Db()).front().name, "砚霁示范公司X");
  // The session, and so the main window's label, names the unit logged in
  // as it is named now when the rename came through the window.
  if (throughItsUnitsWindow) {
    EXPECT_EQ(m_context.unitName, "砚霁示范公司X");
  }
  EXPECT_EQ(script.Remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Routes, PermissionsWindowCopiesRouteTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("ThroughItsUnitsWindow")
                                             : std::string("ThroughOtherWindows");
                         });

// yyy removes his own row (Li remains an administrator) and saves: the save
// is done, the session holds no right from then on, and the window says so
// and closes.
TEST_F(PermissionsWindowCopiesTest, RemovingTheSessionsOwnRowTakesItsRights) {
  script.Drive([](win::Hwnd) {
    PermissionsWindow& w = *PermissionsWindow::Current();
    ClickCell(Members(w), 2, 1);
    Click(w, "删除行");
    Click(w, "保存");
    EXPECT_FALSE(w.IsOpen()) << "the window closes once its operator holds no right";
    if (w.IsOpen()) w.Form().Close();
  });
  script.Reply(Answer(uikit::MsgBoxOk));  // 从分组中删除操作员“yyy”？
  script.Reply(Answer(uikit::MsgBoxOk));  // 添加成功
  script.Reply(Answer(uikit::MsgBoxOk));  // the rights taken
  OpenPermissionsWindow({}, m_context);
  EXPECT_EQ(Admins().members, (std::vector<std::string>{"Li"}));
  const std::vector<std::string> said = Messages();
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[1], "添加成功");
  EXPECT_EQ(said[2], "操作员“yyy”已不在分组“管理员”中，本次登录不再拥有任何权限，本窗口将关闭（请锁定后重新登录）");
  EXPECT_FALSE(CheckPermission(m_context.permissions, Permission::Administrator));
  EXPECT_TRUE(m_context.permissions.names.empty());
}

}  // namespace
}  // namespace yj::shell
