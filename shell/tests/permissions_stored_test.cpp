// The operators and permissions window's 保存 read back: the group's record
// of pswd.edb holds the names, units and rights the window shows after the
// save, as the window declares them (uikit::RecordDeclaration::stored), and
// each declared field tells a record that holds something else.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>

#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/win/window.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/permissions_window.h"
#include "testing/stored_fields.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {
namespace {

using testing::Answer;
using testing::ClickAt;

forms::TreeBox& Tree(PermissionsWindow& w) { return testing::Named<forms::TreeBox>(w, "一级分类框"); }
forms::TableControl& Table(PermissionsWindow& w, const char* name) {
  return testing::Named<forms::TableControl>(w, name);
}
QTableWidget& Widget(forms::TableControl& table) { return *qobject_cast<QTableWidget*>(win::WidgetOf(table.Handle())); }
QPoint CellCentre(forms::TableControl& control, int row, int column) {
  QTableWidget& table = Widget(control);
  return table.visualRect(table.model()->index(row - 1, column - 1)).center();
}

// A click on the cell, the keys (the first opens its editor), Enter.
void TypeIntoCell(forms::TableControl& control, int row, int column, const QString& typed) {
  QTableWidget& table = Widget(control);
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, CellCentre(control, row, column));
  QTest::keyClick(&table, typed.at(0).toLatin1());
  QLineEdit* editor = nullptr;
  for (QLineEdit* box : table.viewport()->findChildren<QLineEdit*>())
    if (box->isVisible()) editor = box;
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, typed.mid(1));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

class PermissionsStoredTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}, {1002, "分部"}});
    WriteOperators({{"管理员", {"yyy"}, {"907"}, {"砚霁!1001"}},
                    {"财务", {"张三", "李四"}, {"abc", ""}, {"总部!1001&分部!1002", "分部!1002"}, "会计凭证", "0"}});
    const std::string tree = m_folder / "cdk\\ztfl.edb";
    ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(tree, DbText()));
    for (const char* title : {"管理员", "财务"}) ASSERT_TRUE(table.AddRecord({title, 0, 0, 0, 2, 1}));
    ASSERT_TRUE(table.Close());
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.groupName = "管理员";
    m_context.operatorName = "yyy";  // the session's operator, a member of his group
    m_context.unitCode = "1001";     // the unit he logged in to
  }

  // The window's run with `action` inside it, the questions answered by `replies`.
  void Run(std::function<void(PermissionsWindow&)> action, const std::vector<win::Reply>& replies) {
    script.Drive([action](win::Hwnd) {
      PermissionsWindow& w = *PermissionsWindow::Current();
      action(w);
      w.Form().Close();
    });
    for (const auto& reply : replies) script.Reply(reply);
    OpenPermissionsWindow({}, m_context);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& q : script.Asked())
      if (q.question.kind == win::QuestionKind::SkinMessageBox) texts.push_back(q.question.text);
    return texts;
  }

  // Sets `field` of the group's record to `value`, giving back what it held.
  std::string Overwrite(const std::string& group, const std::string& field, const std::string& value) {
    store::Table table;
    EXPECT_TRUE(table.Open(OperatorDbPath(), DbText()));
    std::string old;
    EXPECT_TRUE(table.ReplaceWhere([&](const store::RecordView& r) { return r.Text("分组") == group; },
                                   [&](const store::RecordView& r, store::RecordEdit& edit) {
                                     old = r.Text(field);
                                     edit.Set(field, store::Value(value));
                                   }));
    EXPECT_TRUE(table.Close());
    return old;
  }

  LoginContext m_context;
  win::ModalScript script;
};

// Through the mouse and keys: a name typed over, a member added, a unit
// removed, a right granted by a double click, then 保存. The grids, read
// back by the save, still show the edits, and the record holds what they
// show; a record whose 姓名, 名称, 权限 or 单位 holds anything else is told,
// naming the field.
TEST_F(PermissionsStoredTest, TheGroupSavedHoldsWhatTheGridsShow) {
  Run(
      [this](PermissionsWindow& w) {
        Tree(w).Select(w.NodeOfPath("财务"));
        ASSERT_EQ(w.Edit().groupPath, "财务");
        forms::TableControl& members = Table(w, "姓名表");
        forms::TableControl& units = Table(w, "单位表");
        forms::TableControl& rights = Table(w, "权限表");
        TypeIntoCell(members, 2, 1, "zhao");
        ClickAt(w.Handle(), w.ButtonCentre("添加行"));
        TypeIntoCell(members, 4, 1, "wang");
        // 张三's 分部 removed (asked first).
        QTest::mouseClick(Widget(members).viewport(), Qt::LeftButton, {}, CellCentre(members, 2, 1));
        ASSERT_EQ(units.Rows(), 3);
        QTest::mouseClick(Widget(units).viewport(), Qt::LeftButton, {}, CellCentre(units, 3, 1));
        ClickAt(w.Handle(), w.ButtonCentre("删除"));
        ASSERT_EQ(units.Rows(), 2);
        int right = 0;
        for (int r = 2; r <= rights.Rows() && right == 0; ++r)
          if (!w.Edit().permissions[std::size_t(r - 2)].category) right = r;
        QTest::mouseClick(Widget(rights).viewport(), Qt::LeftButton, {}, CellCentre(rights, right, 2));
        QTest::mouseDClick(Widget(rights).viewport(), Qt::LeftButton, {}, CellCentre(rights, right, 2));
        ASSERT_EQ(rights.Cell(right, 2), "√");
        ClickAt(w.Handle(), w.ButtonCentre("保存"));
        // The save reads the group back into the grids: they still show
        // what was typed and picked, so the comparison below holds the
        // record to the edits, not only to itself.
        EXPECT_EQ(members.Cell(2, 1), "zhao");
        EXPECT_EQ(members.Cell(4, 1), "wang");
        EXPECT_EQ(rights.Cell(right, 2), "√");
        ASSERT_EQ(units.Rows(), 2);
        EXPECT_EQ(units.Cell(2, 1), "总部");

        const uikit::RecordDeclaration* declared = uikit::ShownRecordOf(w.Handle());
        ASSERT_NE(declared, nullptr);
        ASSERT_EQ(declared->stored.size(), 1u);
        const uikit::StoredRecord& record = declared->stored.front();
        EXPECT_EQ(yj::testing::StoredNotAsShown(record), std::vector<std::string>{});
        // Each field declared, stored otherwise, is told.
        const std::vector<std::pair<std::string, std::string>> otherwise = {
            {"姓名", "zhao|李四|wan"}, {"名称", "名称"}, {"权限", "0"}, {"单位", "总部!1001|分部!1002|总部!1001"}};
        for (const auto& [field, value] : otherwise) {
          const std::string kept = Overwrite("财务", field, value);
          const std::vector<std::string> faults = yj::testing::StoredNotAsShown(record);
          ASSERT_EQ(faults.size(), 1u) << field;
          EXPECT_NE(faults[0].find(field), std::string::npos) << faults[0];
          Overwrite("财务", field, kept);
        }
        EXPECT_EQ(yj::testing::StoredNotAsShown(record), std::vector<std::string>{});
      },
      {Answer(uikit::MsgBoxOk), Answer(0)});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"从“zhao”的可核算单位中删除“分部”？", "添加成功"}));
  EXPECT_EQ(script.Unexpected(), 0u);
}

}  // namespace
}  // namespace yj::shell
