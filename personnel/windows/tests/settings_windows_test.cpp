// The roster's settings windows driven offscreen with scripted answers:
// column design, departments, optional items, card design, column
// visibility, the birthday link and the window-size window.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <tuple>

#include "personnel/optional_items.h"
#include "personnel/registration_card.h"
#include "personnel/roster_rebuild.h"
#include "personnel/tests/personnel_fixture.h"
#include "personnel/windows/birthday_window.h"
#include "personnel/windows/card_design_window.h"
#include "personnel/windows/column_visibility_window.h"
#include "personnel/windows/department_window.h"
#include "personnel/windows/optional_items_window.h"
#include "personnel/windows/personnel_opener.h"
#include "personnel/windows/roster_design_window.h"
#include "personnel/windows/roster_window.h"
#include "personnel/windows/window_size_window.h"
#include "platform/draw/field_messages.h"
#include "platform/draw/qt_bridge.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/grid_controls/card.h"
#include "platform/grid_controls/card_qt.h"
#include "platform/ini/ini.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "testing/damaged_records.h"
#include "testing/granted_session.h"
#include "testing/named_control.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {
namespace {

using yj::testing::Named;

class SettingsWindowTest : public testing::PersonnelTest {
 protected:
  void SetUp() override {
    PersonnelTest::SetUp();
    AddEmployee("1", "甲", "总部\\财务", {{"岗位", store::Value("会计")}});
    AddEmployee("2", "乙", "总部\\财务部");
    ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(),
                                       {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 2, 2}, {"财务部", 0, 0, 3, 0, 2}})
                    .ok);
    shell::LoginContext login;
    login.passwords = m_material;
    login.personnelFolder = Folder();
    yj::testing::GrantLogin(login);
    m_roster = std::make_unique<RosterWindow>(MakePersonnelContext(login));
  }
  void TearDown() override {
    m_roster.reset();
    win::PumpMessages();
  }
  PersonnelContext& Context() { return m_roster->Context(); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& q : m_script.Asked())
      if (q.question.kind == win::QuestionKind::SkinMessageBox) texts.push_back(q.question.text);
    return texts;
  }

  win::ModalScript m_script;
  std::unique_ptr<RosterWindow> m_roster;
};

TEST_F(SettingsWindowTest, ColumnDesignChecksNamesAndAsksBeforeDroppingData) {
  RosterDesignWindow design(Context());
  forms::TableControl& grid = Named<forms::TableControl>(design.Form(), "高级表格1");
  ASSERT_EQ(grid.Cell(2, 1), "在职职位");
  // Renaming a row to another row's name puts the previous name back.
  grid.SetCurrent(2, 1);
  m_script.Reply(uikit::MsgBoxOk);
  grid.SetCell(2, 1, "文化程度");
  design.CellEdited(2, 1);
  EXPECT_EQ(grid.Cell(2, 1), "在职职位");
  // 修改 with the selected clause's own text is a duplicate.
  Named<forms::ListBox>(design.Form(), "条款列表框").SetListIndex(0);
  Named<forms::Edit>(design.Form(), "编辑框2").SetText("个人简历");
  m_script.Reply(uikit::MsgBoxOk);
  design.ModifyClause();

  // Deleting the row of 岗位 drops a field with data: 取消 writes nothing.
  for (int r = 2; r <= grid.Rows(); ++r)
    if (grid.Cell(r, 1) == "岗位") grid.SetCurrent(r, 1);
  design.DeleteRow();
  const auto before = fs::ReadFile(Roster());
  m_script.Reply(uikit::MsgBoxCancel);
  design.Save();
  EXPECT_EQ(fs::ReadFile(Roster()), before);
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  design.Save();
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0], "栏目名称重复，请修改");
  EXPECT_EQ(messages[1], "栏目名称重复，请修改");
  EXPECT_NE(messages[2].find("岗位"), std::string::npos);
  EXPECT_EQ(messages[4], "保存成功！");
  EXPECT_EQ(Context().columnTable.size(), 2u + 24u + 2u + 4u + 1u);
  EXPECT_EQ(ReadRosterEmployees(Folder(), Db(), m_leftOut).value().size(), 2u);
}

// 删除行 leaves the row below in the current row: a name typed there that
// another column bears is refused and the row gets back its own name, not
// the deleted column's; the type box shows that row's type.
TEST_F(SettingsWindowTest, ColumnDesignPutsBackTheNameOfTheRowLeftAfterADelete) {
  RosterDesignWindow design(Context());
  design.Form().Show();
  win::PumpMessages();
  forms::TableControl& grid = Named<forms::TableControl>(design.Form(), "高级表格1");
  ASSERT_EQ(grid.Cell(2, 1), "在职职位");
  const std::string below = grid.Cell(3, 1);
  grid.SetCell(3, 2, "日期型");  // the row below a date column
  grid.SetCurrent(2, 1);
  EXPECT_EQ(Named<forms::ComboBox>(design.Form(), "类型框").Text(), "文本型");
  QTest::mouseClick(win::WidgetOf(Named<forms::Button>(design.Form(), "按钮3").Handle()), Qt::LeftButton);  // 删除行
  win::PumpMessages();
  ASSERT_EQ(grid.Cell(2, 1), below);
  ASSERT_EQ(grid.CurrentRow(), 2);
  EXPECT_EQ(Named<forms::ComboBox>(design.Form(), "类型框").Text(), "日期型");
  QWidget* table = win::WidgetOf(grid.Handle());
  QApplication::setActiveWindow(win::WidgetOf(design.Form().Handle()));
  table->setFocus();
  grid.SetCell(5, 1, "QQ");  // a name typed below, by keys as they come
  QTest::keyClick(table, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget() ? QApplication::focusWidget() : table;
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
  QTest::keyClicks(editor, "QQ");
  m_script.Reply(uikit::MsgBoxOk);
  QTest::keyClick(editor, Qt::Key_Return);
  win::PumpMessages();
  EXPECT_EQ(Messages(), std::vector<std::string>{"栏目名称重复，请修改"});
  EXPECT_EQ(grid.Cell(2, 1), below);
}

// A narrowed or retyped column whose values would not survive is asked
// first, naming the column and the records; 取消 writes nothing. A change
// every value survives saves without a question.
TEST_F(SettingsWindowTest, ColumnDesignAsksBeforeCuttingOrEmptyingKeptValues) {
  AddEmployee("3", "丙", "总部", {{"籍贯", store::Value("二三")}, {"婚况", store::Value("已婚")}});
  RosterDesignWindow design(Context());
  forms::TableControl& grid = Named<forms::TableControl>(design.Form(), "高级表格1");
  auto rowOf = [&](const std::string& name) {
    for (int r = 2; r <= grid.Rows(); ++r)
      if (grid.Cell(r, 1) == name) return r;
    return 0;
  };
  struct Case {
    std::vector<std::tuple<const char*, int, const char*>> cells;  // column, grid column, text
    const char* asked;                                             // "" when nothing is lost
  };
  const Case cases[] = {
      {{{"籍贯", 3, "2"}}, "籍贯（长度改为2，1条记录的内容将被截短）"},
      {{{"婚况", 2, "日期型"}}, "婚况（改为日期型，1条记录的内容将不能保留）"},
      {{{"籍贯", 3, "2"}, {"婚况", 2, "日期型"}},
       "以下栏目的内容不能全部保留：婚况（改为日期型，1条记录的内容将不能保留）、籍贯（长度改为2，1条记录的内容将被截短"
       "）。"},
      {{{"籍贯", 3, "4"}}, ""},
  };
  for (const Case& c : cases) {
    for (const auto& [column, at, text] : c.cells) grid.SetCell(rowOf(column), at, text);
    const auto before = fs::ReadFile(Roster());
    const std::size_t asked = m_script.Asked().size();
    m_script.Reply(*c.asked ? uikit::MsgBoxCancel : uikit::MsgBoxOk);
    design.Save();
    ASSERT_EQ(m_script.Asked().size(), asked + 1);
    const std::string said = m_script.Asked().back().question.text;
    if (*c.asked) {
      EXPECT_NE(said.find(c.asked), std::string::npos) << said;
      EXPECT_TRUE(fs::ReadFile(Roster()) == before) << c.asked;  // bytes unchanged
    } else {
      EXPECT_EQ(said, "保存成功！");
    }
    grid.SetCell(rowOf("籍贯"), 3, "10");
    grid.SetCell(rowOf("婚况"), 2, "文本型");
  }
  std::string leftOut;
  const auto employees = ReadRosterEmployees(Folder(), Db(), leftOut).value();
  ASSERT_EQ(employees.size(), 3u);
  store::Table roster = Open("rsk\\hmc.edb");
  ASSERT_TRUE(roster.GoTo(3));
  EXPECT_EQ(roster.Text("籍贯"), "二三");
  EXPECT_EQ(roster.Text("婚况"), "已婚");
}

// A column's name is typed in its cell under the name's rule: a paste
// holding a character GBK cannot hold is refused where it is pasted, naming
// it, so hmc.edb and vedi.ini never get a field "栏x?y" while the window
// shows another name; the save stores the name the cell shows.
TEST_F(SettingsWindowTest, AColumnNameIsTypedUnderTheNamesRuleAndStoredAsShown) {
  RosterDesignWindow design(Context());
  design.Form().Show();
  QApplication::setActiveWindow(win::WidgetOf(design.Form().Handle()));
  forms::TableControl& grid = Named<forms::TableControl>(design.Form(), "高级表格1");
  design.AddRow();
  const int row = grid.CurrentRow();
  auto* table = qobject_cast<QAbstractItemView*>(win::WidgetOf(grid.Handle()));
  ASSERT_NE(table, nullptr);
  table->scrollTo(table->model()->index(row - 1, 0));  // the new row, at the end
  const QRect cell = table->visualRect(table->model()->index(row - 1, 0));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(forms::HasItemEditor(grid));
  draw::TakeFieldMessages();
  forms::PasteUtf8IntoItemEditor(grid, text::GbkToUtf8("栏x") +
                                           "\xED\x95\x9C"
                                           "y");  // 栏x한y
  const std::vector<std::string> said = draw::TakeFieldMessages();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), "栏目名称：字符 U+D55C 不是 GBK 字符，不能输入");
  forms::TypeIntoItemEditor(grid, "栏xy");
  forms::EndItemEdit(grid, true);
  ASSERT_EQ(grid.Cell(row, 1), "栏xy");
  m_script.Reply(uikit::MsgBoxOk);
  design.Save();
  EXPECT_EQ(Messages(), std::vector<std::string>{"保存成功！"});
  store::Table roster = Open("rsk\\hmc.edb");
  EXPECT_GT(roster.FieldPosition("栏xy"), 0);
  EXPECT_NE(DesignColumnsText(ReadRosterDesign(Folder())).find("栏xy!10!10"), std::string::npos);
}

// A ready-made value is a node of rssz.edb and an item of vedi.ini alike:
// one longer than 标题 is refused where it is given, naming the width
// (never cut in one file and whole in the other), and one already in the
// tree is refused by the save, naming it, both files as they were.
TEST_F(SettingsWindowTest, AReadyMadeValueIsKeptWholeInBothFilesOrRefused) {
  OptionalItemsWindow items(Context());
  forms::TreeBox& tree = Named<forms::TreeBox>(items.Form(), "树型框1");
  tree.Select(items.Items().items[0]);  // 在职职位, 10 bytes in hmc.edb
  std::string longValue;
  for (int i = 0; i < 70; ++i) longValue += "职";
  longValue += "尾";
  // Wider than 标题, and wider than the roster's field alone: both refused
  // naming the field's width.
  for (const std::string& typed : {longValue, std::string("总经理特别助理兼副总")}) {
    const std::size_t before = m_script.Asked().size();
    m_script.Reply(win::DialogAccepted, typed).Reply(win::IDOK);
    items.AddValue();
    ASSERT_GE(m_script.Asked().size(), before + 2u);
    EXPECT_EQ(m_script.Asked()[before + 1].question.text, "在职职位：最多 10 个字节") << typed;
  }
  tree.Select(items.Items().items[1]);
  items.RemoveValue();  // one of the two 新项目 the refusals left
  m_script.Reply(uikit::MsgBoxOk);
  items.Save();
  const std::string catalogue = fs::JoinPath(Folder(), "rssz.edb");
  auto titles = [&] {
    std::vector<std::string> values;
    const shell::TreeNodes nodes = shell::ReadTreeTable(catalogue, Db()).value_or(shell::TreeNodes{});
    for (std::size_t i = 1; i < nodes.size() && nodes[i].level > 1; ++i) values.push_back(nodes[i].title);
    return values;
  };
  EXPECT_EQ(titles(), std::vector<std::string>{"新项目"});
  EXPECT_EQ(ReadOptionalItems(Context().personnelIniPath, "在职职位"), std::vector<std::string>{"新项目"});

  const auto treeBefore = fs::ReadFile(catalogue);
  const auto iniBefore = fs::ReadFile(Context().personnelIniPath);
  items.Items().nodes[1].title = longValue;
  m_script.Reply(uikit::MsgBoxOk);
  items.Save();
  EXPECT_EQ(Messages().back(), "“" + longValue + "”：在职职位：最多 10 个字节");
  EXPECT_TRUE(fs::ReadFile(catalogue) == treeBefore);
  EXPECT_TRUE(fs::ReadFile(Context().personnelIniPath) == iniBefore);
  // Stored before the width was kept: the save says it, and writes nothing.
  items.Items().nodes[1].title = "总经理特别助理兼副总";
  m_script.Reply(uikit::MsgBoxOk);
  items.Save();
  EXPECT_EQ(Messages().back(), "“总经理特别助理兼副总”：在职职位：最多 10 个字节");
  EXPECT_TRUE(fs::ReadFile(Context().personnelIniPath) == iniBefore);
}

// 填写可选内容 takes a pasted value as typing takes it: one wider than the
// field is refused whole with the width, never cut into another value, so
// 保存 stores nothing of it.
TEST_F(SettingsWindowTest, APastedReadyMadeValueWiderThanItsFieldIsRefusedWhole) {
  OptionalItemsWindow items(Context());
  forms::TreeBox& tree = Named<forms::TreeBox>(items.Form(), "树型框1");
  tree.Select(items.Items().items[0]);  // 在职职位, 10 bytes in hmc.edb
  draw::TakeFieldMessages();
  std::string shown;
  m_script.Drive([&](win::Hwnd box) {
    const QList<QLineEdit*> edits = win::WidgetOf(box)->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 1);
    QLineEdit* edit = edits.front();
    edit->setFocus();
    edit->selectAll();
    ASSERT_TRUE(win::SetClipboardText("经理经理经X"));  // 11 bytes
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    shown = draw::HeldText(edit->text());
    EXPECT_TRUE(forms::PressDialogButton(box, "确定"));
  });
  items.AddValue();
  EXPECT_EQ(shown, "新项目");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"在职职位：最多 10 个字节"});
  m_script.Reply(uikit::MsgBoxOk);
  items.Save();
  EXPECT_EQ(ReadOptionalItems(Context().personnelIniPath, "在职职位"), std::vector<std::string>{"新项目"});
}

// A rename stays in the window until 保存, which carries the roster's 部门
// paths with the tree; a sibling keeps its name.
TEST_F(SettingsWindowTest, DepartmentRenameCarriesTheRosterWithTheSaveAndDeleteAsks) {
  DepartmentWindow departments(Context());
  auto& items = departments.Items();
  forms::TreeBox& tree = Named<forms::TreeBox>(departments.Form(), "部门树型框");
  ASSERT_EQ(items.nodes.size(), 3u);
  tree.Select(items.items[1]);  // 总部\财务
  m_script.Reply(win::DialogAccepted, "会计");
  departments.Rename();
  auto departmentsOfRoster = [&] {
    std::vector<std::string> out;
    for (const auto& e : ReadRosterEmployees(Folder(), Db(), m_leftOut).value()) out.push_back(e.department);
    return out;
  };
  EXPECT_EQ(departmentsOfRoster(), (std::vector<std::string>{"总部\\财务", "总部\\财务部"}));
  EXPECT_EQ((*shell::ReadTreeTable(Path("rsk\\rsbm.edb"), Db()))[1].title, "财务");
  tree.Select(items.items[2]);
  m_script.Reply(uikit::MsgBoxCancel);
  departments.Delete();
  EXPECT_EQ(items.nodes.size(), 3u);
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  departments.Delete();
  departments.Save();
  const auto saved = shell::ReadTreeTable(Path("rsk\\rsbm.edb"), Db());
  ASSERT_EQ(saved->size(), 2u);
  EXPECT_EQ((*saved)[1].title, "会计");
  // The deleted department's employee keeps the path.
  EXPECT_EQ(departmentsOfRoster(), (std::vector<std::string>{"总部\\会计", "总部\\财务部"}));
  EXPECT_EQ(Messages().back(), "保存完成！");
}

// The roster that cannot take the rename refuses the whole save: the tree
// stays as stored and the window keeps the edit.
TEST_F(SettingsWindowTest, ARenameTheRosterCannotCarryLeavesTheTreeAsItWas) {
  DepartmentWindow departments(Context());
  auto& items = departments.Items();
  forms::TreeBox& tree = Named<forms::TreeBox>(departments.Form(), "部门树型框");
  tree.Select(items.items[1]);  // 总部\财务
  m_script.Reply(win::DialogAccepted, "会计");
  departments.Rename();
  ASSERT_TRUE(fs::WriteFile(Roster(), std::string(64, 'x')));  // a roster that does not open
  m_script.Reply(uikit::MsgBoxOk);
  departments.Save();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("hmc.edb"), std::string::npos) << Messages()[0];
  EXPECT_EQ((*shell::ReadTreeTable(Path("rsk\\rsbm.edb"), Db()))[1].title, "财务");
  EXPECT_TRUE(departments.HasUnsavedEdits());
}

// 修改, 加同级 and 加下级 refuse a name a sibling bears; a node added takes a
// free name; closing with edits not saved asks, and 否 keeps the window.
TEST_F(SettingsWindowTest, DepartmentNamesStayUniqueAmongSiblingsAndUnsavedEditsAreAsked) {
  DepartmentWindow departments(Context());
  departments.Form().Show();
  auto& items = departments.Items();
  forms::TreeBox& tree = Named<forms::TreeBox>(departments.Form(), "部门树型框");
  tree.Select(items.items[1]);  // 总部\财务, beside 财务部
  m_script.Reply(win::DialogAccepted, "财务部").Reply(uikit::MsgBoxOk);
  departments.Rename();
  EXPECT_EQ(items.nodes[1].title, "财务");
  m_script.Reply(win::DialogAccepted, "财务").Reply(uikit::MsgBoxOk);
  departments.AddSibling();  // the new node may not take 财务 either
  ASSERT_EQ(items.nodes.size(), 4u);
  EXPECT_EQ(items.nodes[3].title, "新项目");
  m_script.Reply(win::DialogCancelled);
  departments.AddSibling();  // a second new node, not named: a free name
  ASSERT_EQ(items.nodes.size(), 5u);
  EXPECT_EQ(items.nodes[4].title, "新项目2");
  tree.Select(items.items[0]);
  m_script.Reply(win::DialogAccepted, "子部门");
  departments.AddChild();
  tree.Select(items.items[0]);
  m_script.Reply(win::DialogAccepted, "子部门").Reply(uikit::MsgBoxOk);
  departments.AddChild();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"部门名称重复", "部门名称重复", "部门名称重复"}));

  // The close box: 否 keeps the window and its edits, 是 drops them.
  const auto treeBefore = fs::ReadFile(Path("rsk\\rsbm.edb"));
  m_script.Reply(uikit::MsgBoxNo);
  win::SendMessage(departments.Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(departments.IsOpen());
  EXPECT_EQ(m_script.Asked().back().question.text, "尚未保存的修改将会丢失，是否放弃修改？");
  m_script.Reply(uikit::MsgBoxYes);
  win::SendMessage(departments.Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(departments.IsOpen());
  EXPECT_EQ(fs::ReadFile(Path("rsk\\rsbm.edb")), treeBefore);
}

// A rename into the path that the employees of a deleted department kept
// would make them members of the renamed one: refused, naming them, in the
// session of the delete and after its save; the roster and the tree stay.
TEST_F(SettingsWindowTest, ARenameNeverTakesTheEmployeesOfADeletedDepartment) {
  DepartmentWindow departments(Context());
  auto& items = departments.Items();
  forms::TreeBox& tree = Named<forms::TreeBox>(departments.Form(), "部门树型框");
  tree.Select(items.items[1]);  // 总部\财务: 甲
  m_script.Reply(uikit::MsgBoxOk);
  departments.Delete();
  ASSERT_EQ(items.nodes[1].title, "财务部");
  const std::string refusal = "“总部\\财务”仍是职工 1 甲 的部门（原部门已删除），不能用作改名后的部门";
  tree.Select(items.items[1]);
  m_script.Reply(win::DialogAccepted, "财务").Reply(uikit::MsgBoxOk);
  departments.Rename();
  EXPECT_EQ(items.nodes[1].title, "财务部");
  m_script.Reply(uikit::MsgBoxOk);
  departments.Save();
  tree.Select(items.items[1]);
  m_script.Reply(win::DialogAccepted, "财务").Reply(uikit::MsgBoxOk);
  departments.Rename();
  EXPECT_EQ(items.nodes[1].title, "财务部");
  EXPECT_FALSE(departments.HasUnsavedEdits());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"确定要删除选中的部门吗？", refusal, "保存完成！", refusal}));
  std::vector<std::string> paths;
  for (const auto& e : ReadRosterEmployees(Folder(), Db(), m_leftOut).value()) paths.push_back(e.department);
  EXPECT_EQ(paths, (std::vector<std::string>{"总部\\财务", "总部\\财务部"}));
}

// A new department on the path of a deleted one is refused at its name
// prompt, naming the employees who still carry that path: saved, a later
// rename of it would carry them along. The new node keeps its free name.
TEST_F(SettingsWindowTest, ANewDepartmentNeverTakesTheEmployeesOfADeletedOne) {
  DepartmentWindow departments(Context());
  auto& items = departments.Items();
  forms::TreeBox& tree = Named<forms::TreeBox>(departments.Form(), "部门树型框");
  tree.Select(items.items[1]);  // 总部\财务: 甲
  m_script.Reply(uikit::MsgBoxOk);
  departments.Delete();
  ASSERT_EQ(items.nodes[1].title, "财务部");
  tree.Select(items.items[1]);
  m_script.Reply(win::DialogAccepted, "财务").Reply(uikit::MsgBoxOk);
  departments.AddSibling();
  std::vector<std::string> titles;
  for (const auto& node : items.nodes) titles.push_back(node.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"总部", "财务部", "新项目"}));
  m_script.Reply(uikit::MsgBoxOk);
  departments.Save();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"确定要删除选中的部门吗？",
                                                  "“总部\\财务”仍是职工 1 甲 的部门（原部门已删除），不能用作新部门",
                                                  "保存完成！"}));
  std::vector<std::string> paths;
  for (const auto& e : ReadRosterEmployees(Folder(), Db(), m_leftOut).value()) paths.push_back(e.department);
  EXPECT_EQ(paths, (std::vector<std::string>{"总部\\财务", "总部\\财务部"}));
}

// A department name is a key of the roster's paths, as wide as 标题: the
// 修改 prompt refuses a name over 60 bytes and a blank one, a label typed in
// place a blank one, saying why; the tree keeps its names.
TEST_F(SettingsWindowTest, ADepartmentNameTheTreeCannotKeepWholeIsRefused) {
  DepartmentWindow departments(Context());
  departments.Form().Show();
  QApplication::setActiveWindow(win::WidgetOf(departments.Form().Handle()));
  auto& items = departments.Items();
  forms::TreeBox& tree = Named<forms::TreeBox>(departments.Form(), "部门树型框");
  std::string longName;
  for (int i = 0; i < 35; ++i) longName += "长";
  longName += "尾";
  tree.Select(items.items[1]);  // 总部\财务
  m_script.Reply(win::DialogAccepted, longName).Reply(uikit::MsgBoxOk);
  departments.Rename();
  m_script.Reply(win::DialogAccepted, "   ").Reply(uikit::MsgBoxOk);
  departments.Rename();
  EXPECT_EQ(items.nodes[1].title, "财务");
  // In place: 添加颜色同级, then a blank label.
  auto typeLabel = [&](const char* typed) {
    ASSERT_TRUE(tree.IsEditingNodeText());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    win::PumpMessages();
  };
  m_script.Reply(1).Reply(uikit::MsgBoxOk);
  win::SendMessage(tree.Handle(), win::WM_RBUTTONUP, 0, win::MakeLParam(5, 5));
  typeLabel("   ");
  EXPECT_EQ(items.nodes[3].title, "新项目");
  m_script.Reply(uikit::MsgBoxOk);
  departments.Save();
  std::vector<std::string> said;
  for (const auto& q : m_script.Asked()) said.push_back(q.question.text);
  // The label's editor takes the name's rule while typing: blanks at its
  // start are not taken, so the blank label never reaches the tree.
  EXPECT_EQ(said, (std::vector<std::string>{"被修改的名称是：财务", "部门名称：最多 60 个字节", "被修改的名称是：财务",
                                            "部门名称：不能为空", "添加颜色同级|添加颜色下级|修改颜色|删除颜色",
                                            "保存完成！"}));
  std::vector<std::string> titles;
  const auto saved = shell::ReadTreeTable(Path("rsk\\rsbm.edb"), Db());
  ASSERT_TRUE(saved);
  for (const auto& node : *saved) titles.push_back(node.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"总部", "财务", "财务部", "新项目"}));
}

// A column design changed and not saved is asked about at the close; 否
// keeps the window and the design, 是 drops it. A design as stored closes
// without a question.
TEST_F(SettingsWindowTest, TheColumnDesignCloseAsksBeforeDroppingTheDesign) {
  {
    RosterDesignWindow design(Context());
    design.Form().Show();
    win::SendMessage(design.Handle(), win::WM_CLOSE, 0, 0);
    EXPECT_FALSE(design.IsOpen());
  }
  RosterDesignWindow design(Context());
  design.Form().Show();
  forms::TableControl& grid = Named<forms::TableControl>(design.Form(), "高级表格1");
  const int rows = grid.Rows();
  design.AddRow();
  grid.SetCell(grid.CurrentRow(), 1, "特长");
  m_script.Reply(uikit::MsgBoxNo);
  win::SendMessage(design.Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(design.IsOpen());
  EXPECT_EQ(grid.Rows(), rows + 1);
  m_script.Reply(uikit::MsgBoxYes);
  win::SendMessage(design.Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(design.IsOpen());
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{std::string(uikit::DropEditsQuestion), std::string(uikit::DropEditsQuestion)}));
}

TEST_F(SettingsWindowTest, DepartmentMenuAddsNodesWhoseLabelIsTypedInPlace) {
  DepartmentWindow departments(Context());
  departments.Form().Show();
  QApplication::setActiveWindow(win::WidgetOf(departments.Form().Handle()));
  auto& items = departments.Items();
  forms::TreeBox& tree = Named<forms::TreeBox>(departments.Form(), "部门树型框");
  tree.Select(items.items[1]);  // 总部\财务
  auto typeLabel = [&](const char* typed) {
    ASSERT_TRUE(tree.IsEditingNodeText());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    win::PumpMessages();  // the editor closes from the message loop
    EXPECT_FALSE(tree.IsEditingNodeText());
  };
  m_script.Reply(1);  // 添加颜色同级
  win::SendMessage(tree.Handle(), win::WM_RBUTTONUP, 0, win::MakeLParam(5, 5));
  ASSERT_EQ(items.nodes.size(), 4u);
  EXPECT_EQ(items.nodes[3].title, "新项目");
  typeLabel("HR");
  m_script.Reply(2);  // 添加颜色下级, under the new node
  win::SendMessage(tree.Handle(), win::WM_RBUTTONUP, 0, win::MakeLParam(5, 5));
  ASSERT_EQ(items.nodes.size(), 5u);
  typeLabel("Team1");
  // No name prompt on the way: only the two menus were shown.
  ASSERT_EQ(m_script.Asked().size(), 2u);
  EXPECT_EQ(m_script.Asked()[0].question.text, "添加颜色同级|添加颜色下级|修改颜色|删除颜色");
  m_script.Reply(uikit::MsgBoxOk);
  departments.Save();
  const auto saved = shell::ReadTreeTable(Path("rsk\\rsbm.edb"), Db());
  ASSERT_EQ(saved->size(), 5u);
  EXPECT_EQ((*saved)[3].title, "HR");
  EXPECT_EQ((*saved)[4].title, "Team1");
  EXPECT_EQ((*saved)[4].level, 3);
  // 修改颜色 asks the name as the 修改 button does.
  tree.Select(items.items[4]);
  m_script.Reply(3).Reply(win::DialogAccepted, "Team2");
  win::SendMessage(tree.Handle(), win::WM_RBUTTONUP, 0, win::MakeLParam(5, 5));
  EXPECT_EQ(items.nodes[4].title, "Team2");
}

// A damaged record of a tree table is no node, and the window showing the
// tree says it left it out: the departments, and the optional items (whose
// catalogue of damaged records is not taken for a new one and seeded).
TEST_F(SettingsWindowTest, TheTreeWindowsSayTheDamagedRecordsTheyLeftOut) {
  { OptionalItemsWindow seeded(Context()); }
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Path("rsk\\rsbm.edb"), 2, true);
  yj::testing::DamageRecordOnDisk(Path("rsk\\rssz.edb"), 1, true);
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  DepartmentWindow departments(Context());
  EXPECT_EQ(departments.Items().nodes.size(), 2u);
  OptionalItemsWindow items(Context());
  EXPECT_EQ(items.Items().nodes.size(), 24u);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"rsbm.edb 有 1 行已损坏，未列出（请用数据修复）",
                                                  "rssz.edb 有 1 行已损坏，未列出（请用数据修复）"}));
}

TEST_F(SettingsWindowTest, OptionalItemsStartFromTheDesignAndPublishTheirKeys) {
  OptionalItemsWindow items(Context());
  auto& nodes = items.Items().nodes;
  ASSERT_EQ(nodes.size(), 25u);
  EXPECT_EQ(nodes[0].title, "在职职位");
  forms::TreeBox& tree = Named<forms::TreeBox>(items.Form(), "树型框1");
  tree.Select(items.Items().items[0]);
  // A value holding the separator is refused and asked again with it.
  m_script.Reply(win::DialogAccepted, "A&B=C").Reply(uikit::MsgBoxOk).Reply(win::DialogAccepted, "经理");
  items.AddValue();
  ASSERT_GE(m_script.Asked().size(), 3u);
  EXPECT_EQ(m_script.Asked()[1].question.text, "可选内容不能含有“&”");
  EXPECT_EQ(m_script.Asked()[2].question.defaultText, "A&B=C");
  tree.Select(items.Items().items[1]);  // the value: 删除 refuses
  m_script.Reply(uikit::MsgBoxOk);
  items.RemoveColumn();
  items.RefreshColumns();  // nothing is missing
  EXPECT_EQ(nodes.size(), 26u);
  m_script.Reply(uikit::MsgBoxOk);
  items.Save();
  EXPECT_EQ(ReadOptionalItems(Context().personnelIniPath, "在职职位"), (std::vector<std::string>{"经理"}));
  EXPECT_EQ(ini::ReadIniString(Context().personnelIniPath, "人事可选", "户口所在地", "缺"), "");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"可选内容不能含有“&”", "请选择一级分类", "保存完成！"}));

  // F1 opens the manual; without one the plain box says so.
  m_script.Reply(win::DialogAccepted);
  win::SendMessage(items.Form().Handle(), win::WM_KEYDOWN, win::VK_F1, 0);
  ASSERT_FALSE(m_script.Asked().empty());
  EXPECT_EQ(m_script.Asked().back().question.text, "说明书不存在，需要下载");
}

// 设置选填内容, opened by the roster's button: its close drops a tree
// changed and not saved (a value added, a column removed) only after the
// common question; 否 keeps the window and the tree, 是 closes it with
// rssz.edb as it was. Unchanged, or saved, it closes without a question.
TEST_F(SettingsWindowTest, OptionalItemsCloseAsksBeforeAChangedTreeGoes) {
  { OptionalItemsWindow seeded(Context()); }  // the catalogue, seeded from the design
  const std::string catalogue = fs::JoinPath(Folder(), "rssz.edb");
  const auto firstColumn = [](forms::Form& f) {
    forms::TreeBox& tree = Named<forms::TreeBox>(f, "树型框1");
    tree.Select(tree.Children({}).front());
  };
  struct Case {
    const char* change;
    std::function<void(forms::Form&, win::ModalScript&)> make;
    bool typed;  // left changed and not saved
  };
  const Case cases[] = {
      {"nothing", [](forms::Form&, win::ModalScript&) {}, false},
      {"+ 经理",
       [&](forms::Form& f, win::ModalScript& s) {
         firstColumn(f);
         s.Reply(win::DialogAccepted, "经理");
         Named<forms::Button>(f, "按钮1").Press();
       },
       true},
      {"删除 a column",
       [&](forms::Form& f, win::ModalScript&) {
         firstColumn(f);
         Named<forms::Button>(f, "按钮4").Press();
       },
       true},
      {"+ 主管, 保存",
       [&](forms::Form& f, win::ModalScript& s) {
         firstColumn(f);
         s.Reply(win::DialogAccepted, "主管").Reply(uikit::MsgBoxOk);
         Named<forms::Button>(f, "按钮1").Press();
         Named<forms::Button>(f, "按钮2").Press();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const std::optional<std::string> before = fs::ReadFile(catalogue);
    win::ModalScript script;
    int changedNodes = -1, keptNodes = -1;
    script.Drive([&](win::Hwnd window) {
      forms::Form& f = *forms::FormOfWindow(window);
      c.make(f, script);
      changedNodes = Named<forms::TreeBox>(f, "树型框1").NodeCount();
      if (c.typed) {
        script.Reply(uikit::MsgBoxNo);
        win::SendMessage(window, win::WM_CLOSE, 0, 0);  // its close box
        if (win::IsWindow(window)) keptNodes = Named<forms::TreeBox>(f, "树型框1").NodeCount();
        script.Reply(uikit::MsgBoxYes);
      }
      win::SendMessage(window, win::WM_CLOSE, 0, 0);
      EXPECT_FALSE(win::IsWindow(window));
    });
    m_roster->OpenSettingWindow(4);
    int asked = 0;
    for (const auto& q : script.Asked()) asked += q.question.text == uikit::DropEditsQuestion ? 1 : 0;
    EXPECT_EQ(asked, c.typed ? 2 : 0);
    if (!c.typed) continue;
    EXPECT_EQ(keptNodes, changedNodes) << "否 keeps the window and its tree";
    EXPECT_TRUE(fs::ReadFile(catalogue) == before) << "rssz.edb written";
  }
}

TEST_F(SettingsWindowTest, CardDesignBindsBothLayersAndSaves) {
  CardDesignWindow design(Context());
  grid::Card& card = design.Card();
  card.SetCurrentCell(11, 5);  // 小灵通号码, bound to no field, an empty cell beside it
  const int index = Named<forms::ComboBox>(design.Form(), "组合框1").FindItem("姓名");
  ASSERT_GE(index, 0);
  design.Bind(index);
  EXPECT_EQ(card.CellText(11, 5), "姓名");
  EXPECT_EQ(design.Reference().CellText(11, 5), "姓名");
  EXPECT_EQ(design.Reference().CellText(11, 6), "10");
  design.Command(1);  // a row above row 11 in both layers
  EXPECT_EQ(design.Reference().CellText(12, 6), "10");
  m_script.Reply(uikit::MsgBoxOk);
  design.Command(9);
  CardLayers saved;
  ASSERT_TRUE(LoadCardLayers(Folder(), saved).ok);
  EXPECT_EQ(saved.reference.rows, saved.display.rows);
  EXPECT_TRUE(saved.display.cells[11][4].locked);  // a label is locked in the file
  EXPECT_FALSE(card.IsLocked(12, 5));              // but editable in the designer
  EXPECT_EQ(Messages(), (std::vector<std::string>{"保存完成！"}));
}

// The designer's list shows the field of the cell clicked (nothing for a
// cell bound to none); a binding whose value would have no cell of its own
// is refused, saying why, and binds nothing; the close asks before a
// changed caption goes (否 keeps the window, 是 closes it).
TEST_F(SettingsWindowTest, CardDesignShowsEachCellsBindingAndAsksBeforeDroppingTheDesign) {
  auto design = std::make_unique<CardDesignWindow>(Context());
  design->Form().Show();
  grid::Card& card = design->Card();
  forms::ComboBox& fields = Named<forms::ComboBox>(design->Form(), "组合框1");
  struct Shown {
    int row, column;
    const char* field;
  };
  for (const Shown c :
       {Shown{2, 3, "姓名"}, Shown{3, 1, "性别"}, Shown{1, 1, ""}, Shown{11, 5, ""}, Shown{7, 5, "文化程度"}}) {
    card.SetCurrentCell(c.row, c.column);
    ASSERT_TRUE(card.BeginEdit());
    EXPECT_TRUE(fields.Visible());
    EXPECT_EQ(fields.Item(fields.ListIndex()), c.field) << c.row << "," << c.column;
    card.EndEdit(false);
  }
  struct Refused {
    int row, column;
    const char* refusal;
  };
  const grid::CardContent before = design->Reference().Content();
  for (const Refused c : {Refused{3, 2, "这一格是“性别”的填写格，不能再连接字段"},
                          Refused{1, 6, "右边没有单元格填写字段的内容，不能连接字段"},
                          Refused{1, 2, "右边的单元格写着“档”，不能填写字段的内容"}}) {
    card.SetCurrentCell(c.row, c.column);
    ASSERT_TRUE(card.BeginEdit());
    m_script.Reply(uikit::MsgBoxOk);
    fields.SetListIndex(fields.FindItem("民族"));
    ASSERT_FALSE(Messages().empty()) << c.row << "," << c.column << " bound without a word";
    EXPECT_EQ(Messages().back(), c.refusal);
    card.EndEdit(false);
  }
  EXPECT_TRUE(design->Reference().Content() == before);
  EXPECT_FALSE(design->HasUnsavedEdits());

  card.SetCurrentCell(1, 1);
  ASSERT_TRUE(card.BeginEdit());
  auto* editor = grid::CardWidget(card)->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->clear();
  editor->insert(draw::ToQString("员"));
  card.EndEdit(true);
  for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxYes}) {
    const std::size_t asked = m_script.Asked().size();
    m_script.Reply(answer);
    win::SendMessage(design->Handle(), win::WM_CLOSE, 0, 0);
    win::PumpMessages();
    ASSERT_EQ(m_script.Asked().size(), asked + 1);
    EXPECT_EQ(m_script.Asked().back().question.text, uikit::DropEditsQuestion);
    EXPECT_EQ(design->IsOpen(), answer == uikit::MsgBoxNo);
  }
}

// The list of fields laid over a clicked cell binds that cell only: an
// arrow key that moves the current cell on takes the list away, and a pick
// made in it after binds nothing, neither the cell it was laid over nor the
// one the arrow moved to.
TEST_F(SettingsWindowTest, CardDesignListBindsOnlyTheCellItWasLaidOver) {
  CardDesignWindow design(Context());
  design.Form().Show();
  win::PumpMessages();
  grid::Card& card = design.Card();
  forms::ComboBox& fields = Named<forms::ComboBox>(design.Form(), "组合框1");
  QWidget* view = qobject_cast<QAbstractScrollArea*>(grid::CardWidget(card))->viewport();
  const grid::GridRect cell = card.CellRect(10, 5);  // 养老保险帐号, over 小灵通号码 bound to nothing
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(cell.x - card.Left() + 8, cell.y - card.Top() + 8));
  win::PumpMessages();
  if (!card.IsEditing()) ASSERT_TRUE(card.BeginEdit());
  ASSERT_TRUE(fields.Visible());
  ASSERT_EQ(fields.Item(fields.ListIndex()), "养老保险帐号");
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : grid::CardWidget(card), Qt::Key_Down);
  win::PumpMessages();
  ASSERT_EQ(card.CurrentRow(), 11);
  ASSERT_EQ(card.CurrentColumn(), 5);
  const grid::CardContent before = design.Reference().Content();
  QTest::keyClick(win::WidgetOf(fields.Handle()), Qt::Key_Down);  // a pick in the list
  win::PumpMessages();
  EXPECT_FALSE(fields.Visible());
  EXPECT_TRUE(design.Reference().Content() == before)
      << "(10,5) " << design.Reference().CellText(10, 5) << ", (11,5) " << design.Reference().CellText(11, 5);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(SettingsWindowTest, CardDesignMenuRunsTheTableCommands) {
  CardDesignWindow design(Context());
  grid::Card& card = design.Card();
  const int rows = card.Rows(), columns = card.Columns();
  card.SetCurrentCell(3, 2);
  struct Case {
    int item;
    int rowsAfter, columnsAfter;
  };
  for (const Case c : {Case{2, rows + 1, columns}, Case{5, rows + 1, columns + 1}, Case{3, rows, columns + 1},
                       Case{6, rows, columns}}) {
    m_script.Reply(c.item);
    card.Events().contextMenu(20, 20);
    EXPECT_EQ(card.Rows(), c.rowsAfter) << c.item;
    EXPECT_EQ(card.Columns(), c.columnsAfter) << c.item;
    EXPECT_EQ(design.Reference().Rows(), c.rowsAfter) << c.item;
  }
  m_script.Reply(9).Reply(uikit::MsgBoxOk);  // 保存
  card.Events().contextMenu(20, 20);
  EXPECT_EQ(Messages(), std::vector<std::string>{"保存完成！"});
  EXPECT_EQ(m_script.Asked()[0].question.text, "上插入行|下插入行|删除行|前插入列|后插入列|删除列|合并行列|分开行列|保存");
}

TEST_F(SettingsWindowTest, ColumnVisibilityBirthdayLinkAndWindowSize) {
  ColumnVisibilityWindow columns(Context());
  forms::ListBox& list = Named<forms::ListBox>(columns.Form(), "选择列表框");
  list.SetChecked(1, false);  // 姓名
  columns.SaveClicked();
  EXPECT_EQ(Context().columnTable[1].shown, "0");
  EXPECT_FALSE(m_roster->Viewer().AttachedReport()->detailGrid->FindColumn("姓名")->visible);
  Named<forms::CheckBox>(columns.Form(), "全部选择框").SetChecked(true);
  columns.SelectAllClicked();
  EXPECT_TRUE(list.Checked(1));

  // The birthday link takes a field of dates; one without dates is refused
  // and the link kept.
  BirthdayWindow birthdays(Context(), {});
  m_script.Reply(win::DialogAccepted, "入本单位时间").Reply(uikit::MsgBoxOk);
  birthdays.LinkClicked();
  EXPECT_EQ(BirthdayFieldName(Folder()), "入本单位时间");
  m_script.Reply(win::DialogAccepted, "姓名").Reply(uikit::MsgBoxOk);
  birthdays.LinkClicked();
  EXPECT_EQ(m_script.Asked().back().question.text, "“姓名”不是日期字段，不能作为出生年月");
  EXPECT_EQ(BirthdayFieldName(Folder()), "入本单位时间");

  // The target keeps a width of at least 720 and, as a card window does,
  // writes the width it took back into the open size window.
  int width = 0, zoom = 0;
  WindowSizeWindow* open = nullptr;
  SizeTarget target{Context().personnelIniPath, "花名册编辑",
                    [&](int w, int) {
                      width = std::max(w, 720);
                      if (open) open->TargetResized(width, 600);
                    },
                    [&](int z) { zoom = z; }};
  WindowSizeWindow sizes(target);
  open = &sizes;
  forms::Edit& widthBox = Named<forms::Edit>(sizes.Form(), "宽度框");
  auto enter = [](forms::Edit& box) { win::SendMessage(box.Handle(), win::WM_KEYDOWN, win::VK_RETURN, 0); };
  EXPECT_EQ(widthBox.Text(), "800");
  // Out of range: Enter says the range the screen gives, nothing applies.
  const win::Rect screen = win::GetWorkArea();
  for (const char* typed : {"5", "99999"}) {
    widthBox.SetText(typed);
    m_script.Reply(uikit::MsgBoxOk);
    enter(widthBox);
    EXPECT_EQ(width, 0) << typed;
    EXPECT_EQ(m_script.Asked().back().question.text,
              "窗口宽度：必须是 10 到 " + std::to_string(screen.Width()) + " 之间的整数");
  }
  // Digit by digit: nothing applies until the typing ends.
  widthBox.SetText("");
  for (const char* digit : {"7", "8", "0"}) widthBox.TypeText(digit);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(widthBox.Text(), "780");
  enter(widthBox);
  EXPECT_EQ(width, 780);
  widthBox.SetText("790");
  enter(widthBox);
  EXPECT_EQ(width, 790);
  forms::Edit& zoomBox = Named<forms::Edit>(sizes.Form(), "比例框");
  zoomBox.SetText("150");
  EXPECT_EQ(zoom, 0);
  enter(zoomBox);
  EXPECT_EQ(zoom, 150);
  m_script.Reply(uikit::MsgBoxOk);
  sizes.Save();
  EXPECT_EQ(ReadWindowSize(Context().personnelIniPath, "花名册编辑"), (WindowSizeTexts{"790", "600", "150"}));

  // Letters are refused with a message and nothing is stored.
  Named<forms::Edit>(sizes.Form(), "高度框").SetText("6oo");
  m_script.Reply(uikit::MsgBoxOk);
  sizes.Save();
  ASSERT_FALSE(m_script.Asked().empty());
  EXPECT_EQ(m_script.Asked().back().question.text,
            "窗口高度：必须是 10 到 " + std::to_string(screen.Height()) + " 之间的整数");
  EXPECT_EQ(ReadWindowSize(Context().personnelIniPath, "花名册编辑"), (WindowSizeTexts{"790", "600", "150"}));
}

// 显示列's, the birthday link's and the window size's 保存 on a disk that
// refuses their write: the message names the disk's failure before
// 保存失败！, vedi.ini is as before and the roster shows the columns it did.
TEST_F(SettingsWindowTest, ASettingTheDiskRefusesNamesTheDiskAndLeavesTheIniAsBefore) {
  const std::string ini = Context().personnelIniPath;
  ColumnVisibilityWindow columns(Context());
  Named<forms::ListBox>(columns.Form(), "选择列表框").SetChecked(1, false);  // 姓名
  const RosterColumnTable shown = Context().columnTable;
  BirthdayWindow birthdays(Context(), {});
  WindowSizeWindow sizes(SizeTarget{ini, "花名册编辑", {}, {}});
  Named<forms::Edit>(sizes.Form(), "宽度框").SetText("790");
  struct Case {
    const char* name;
    std::function<void()> save;
  };
  const Case cases[] = {
      {"显示列",
       [&] {
         m_script.Reply(uikit::MsgBoxOk);
         columns.SaveClicked();
       }},
      {"出生年月 link",
       [&] {
         m_script.Reply(win::DialogAccepted, "入本单位时间").Reply(uikit::MsgBoxOk);
         birthdays.LinkClicked();
       }},
      {"窗口尺寸",
       [&] {
         m_script.Reply(uikit::MsgBoxOk);
         sizes.Save();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> before = fs::ReadFile(ini);
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Write, 1);
    c.save();
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Write, 0);
    ASSERT_FALSE(m_script.Asked().empty());
    const std::string said = m_script.Asked().back().question.text;
    EXPECT_NE(said.find("磁盘读写错误"), std::string::npos) << said;
    EXPECT_EQ(said.rfind("保存失败！"), said.size() - std::string("保存失败！").size()) << said;
    EXPECT_EQ(fs::ReadFile(ini), before);
    EXPECT_TRUE(Context().columnTable == shown) << "the roster took a choice that was not stored";
  }
}

}  // namespace
}  // namespace yj::personnel
