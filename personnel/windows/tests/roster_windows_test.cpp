// The roster window with its edit window, driven offscreen with scripted
// answers: row identity under a sort, new, modify, delete and browse on the
// card (also over a query result), and the printed roster and card.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <set>
#include <string>

#include "personnel/optional_items.h"
#include "personnel/registration_card.h"
#include "personnel/roster_queries.h"
#include "personnel/roster_rebuild.h"
#include "personnel/roster_records.h"
#include "personnel/tests/personnel_fixture.h"
#include "personnel/window_sizes.h"
#include "personnel/windows/card_design_window.h"
#include "personnel/windows/department_window.h"
#include "personnel/windows/personnel_install.h"
#include "personnel/windows/personnel_opener.h"
#include "personnel/windows/roster_design_window.h"
#include "personnel/windows/roster_edit_window.h"
#include "personnel/windows/roster_query_window.h"
#include "personnel/windows/roster_window.h"
#include "platform/draw/field_messages.h"
#include "platform/draw/qt_bridge.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/grid/card_model.h"
#include "platform/grid_controls/card.h"
#include "platform/grid_controls/card_qt.h"
#include "platform/grid_controls/editors.h"
#include "platform/ini/ini.h"
#include "platform/report/layout.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/store/field.h"
#include "platform/store/table.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/session/guarded_routines.h"
#include "shell/session/operator_renames.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/launchers.h"
#include "shell/windows/tree_table.h"
#include "testing/damaged_records.h"
#include "testing/granted_session.h"
#include "testing/named_control.h"
#include "uikit/skin_caption_button.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {
namespace {

using shell::testing::ClickAt;
using yj::testing::Named;

class RosterWindowTest : public testing::PersonnelTest {
 protected:
  void SetUp() override {
    PersonnelTest::SetUp();
    AddEmployee("101", "乙", "总部\\财务");
    AddEmployee("102", "甲", "总部\\行政");
    AddEmployee("103", "丙", "总部\\财务");
    shell::LoginContext login;
    login.passwords = m_material;
    login.personnelFolder = Folder();
    login.organizationName = "测试公司";
    yj::testing::GrantLogin(login);
    m_roster = std::make_unique<RosterWindow>(MakePersonnelContext(login));
  }
  void TearDown() override {
    m_roster.reset();
    win::PumpMessages();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : ReadRosterEmployees(Folder(), Db(), m_leftOut).value()) names.push_back(e.name);
    return names;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& q : m_script.Asked())
      if (q.question.kind == win::QuestionKind::SkinMessageBox) texts.push_back(q.question.text);
    return texts;
  }
  // The value cell right of a label on the card; (0, 0) when there is none.
  static std::pair<int, int> ValueCellOf(const grid::Card& card, const std::string& label) {
    for (int r = 1; r <= card.Rows(); ++r)
      for (int c = 1; c < card.Columns(); ++c)
        if (card.CellText(r, c) == label) return {r, c + 1};
    return {0, 0};
  }
  // Sets the text of the value cell right of a label on the card.
  static void Type(RosterEditWindow& edit, const std::string& label, const std::string& value) {
    const auto [row, column] = ValueCellOf(edit.Card(), label);
    if (row == 0) FAIL() << label;
    edit.SetCellValue(row, column, value);
  }

  // Keys typed into the card's cell at (row, column) as the operator types
  // them: the first to the card, which opens the cell's editor where the
  // cell takes typing, the rest to that editor; the text is then stored.
  static void KeyIn(grid::Card& card, int row, int column, const std::string& typed) {
    card.SetCurrentCell(row, column);
    QWidget* widget = grid::CardWidget(card);
    const QString keys = draw::ToQString(typed);
    QTest::keyClicks(widget, keys.left(1));
    auto* editor = widget->findChild<QLineEdit*>();
    if (!card.IsEditing() || !editor) return;
    QTest::keyClicks(editor, keys.mid(1));
    card.EndEdit(true);
  }
  static void ClickCell(grid::Card& card, int row, int column) {
    QTest::mouseClick(
        qobject_cast<QAbstractScrollArea*>(grid::CardWidget(card))->viewport(), Qt::LeftButton, {},
        QPoint(card.CellRect(row, column).x - card.Left() + 8, card.CellRect(row, column).y - card.Top() + 8));
  }
  // The fields of a table, or why it does not open.
  std::set<std::string> FieldsOf(const std::string& relative) {
    store::Table table = Open(relative);
    if (!table.IsOpen()) return {"cannot open: " + table.LastError()};
    std::set<std::string> names;
    for (int k = 1; k <= table.FieldCount(); ++k) names.insert(table.FieldName(k));
    return names;
  }
  // The query 总部\财务 shown in the roster, as the query window leaves it.
  void ShowFinanceQuery() {
    PersonnelContext& context = m_roster->Context();
    const auto result = QueryRosterByDepartment(context.rosterTablePath, context.queryTablePath, Db(), "总部\\财务");
    ASSERT_TRUE(result.ok()) << result.error();
    context.queryLabel = result->label;
    context.viewMode = RosterViewMode::QueryResult;
    m_roster->Refresh();
    ASSERT_EQ(context.countLabel, "共2人");
  }

  // The card's cell at row 11, column 5 bound to 应收款 in both layers.
  void BindReceivableOnTheCard() {
    CardLayers layers;
    ASSERT_TRUE(LoadCardLayers(Folder(), layers).ok);
    grid::CardModel display, reference;
    display.ReplaceContent(layers.display);
    reference.ReplaceContent(layers.reference);
    BindCardCell(display, reference, 11, 5, "应收款", "6");
    ASSERT_TRUE(SaveCardLayers(Folder(), {display.Content(), reference.Content()}).ok);
  }

  win::ModalScript m_script;
  std::unique_ptr<RosterWindow> m_roster;
};

// The roster's skin button keeps its pick under the child windows' key,
// where every personnel window reads it.
TEST_F(RosterWindowTest, TheSkinButtonKeepsItsPictureForEveryPersonnelWindow) {
  const uikit::SkinCaptionButton* button = nullptr;
  for (const auto& b : m_roster->Skin().CaptionButtons())
    if (b->ButtonType() == uikit::CaptionSkinButton) button = b.get();
  ASSERT_NE(button, nullptr);
  const uikit::RectF r = button->Rect();
  shell::testing::ClickAt(m_roster->Handle(), int(r.left + r.width / 2), int(r.top + r.height / 2));
  std::set<std::string> pictures;
  for (int n = 1; n <= 6; ++n) pictures.insert(Path("skin\\bk\\" + std::to_string(n) + ".jpg"));
  EXPECT_TRUE(pictures.contains(ini::ReadIniString(Path("vedi.ini"), "皮肤", "子窗", "none")));
}

// A roster that does not open is said, naming the file, rather than shown
// as a roster of nobody.
TEST_F(RosterWindowTest, ARosterThatDoesNotOpenIsSaidNotShownEmpty) {
  const std::string kept = fs::ReadFile(Roster()).value_or("");
  ASSERT_TRUE(fs::WriteFile(Roster(), "damaged"));
  m_script.Reply(uikit::MsgBoxOk);
  m_roster->Refresh();
  ASSERT_EQ(m_script.Asked().size(), 1u);
  EXPECT_NE(m_script.Asked()[0].question.text.find(fs::ShownPath(Roster())), std::string::npos)
      << m_script.Asked()[0].question.text;
  EXPECT_EQ(m_roster->Context().countLabel, "共0人");
  // Said once: a refresh of a roster that opens again says nothing.
  ASSERT_TRUE(fs::WriteFile(Roster(), kept));
  m_roster->Refresh();
  EXPECT_EQ(m_script.Asked().size(), 1u);
  EXPECT_EQ(m_roster->Context().countLabel, "共3人");
}

TEST_F(RosterWindowTest, DeleteHitsTheRowAsShownUnderASort) {
  report::ReportViewer& viewer = m_roster->Viewer();
  EXPECT_EQ(m_roster->Context().countLabel, "共3人");
  ASSERT_TRUE(viewer.SortByColumn("姓名"));
  ASSERT_TRUE(viewer.SetCurrentRow(0));
  const std::string shown = viewer.CellText(0, "姓名");
  const std::string number = viewer.CellText(0, "档案编号");
  m_script.Reply(uikit::MsgBoxCancel).Reply(uikit::MsgBoxOk);
  m_roster->ToolbarAction(3);  // 取消: nothing goes
  EXPECT_EQ(Names().size(), 3u);
  m_roster->ToolbarAction(3);
  std::vector<std::string> left = Names();
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(std::find(left.begin(), left.end(), shown), left.end()) << shown;
  EXPECT_EQ(m_roster->Context().countLabel, "共2人");
  // The question names the employee of the row.
  const std::string question = "确定要删除当前选中记录吗?\n档案编号：" + number + "  姓名：" + shown;
  EXPECT_EQ(Messages(), (std::vector<std::string>{question, question}));
}

TEST_F(RosterWindowTest, ARecordThatDoesNotReadIsSaidInsteadOfAskingAboutNoOne) {
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  ASSERT_TRUE(fs::WriteFile(Roster(), std::string(64, 'x')));  // the roster no longer opens
  m_script.Reply(uikit::MsgBoxOk);
  m_roster->ToolbarAction(3);
  ASSERT_EQ(m_script.Asked().size(), 1u);  // the failure alone, no question
  EXPECT_NE(m_script.Asked()[0].question.text.find(fs::ShownPath(Roster())), std::string::npos)
      << m_script.Asked()[0].question.text;
  EXPECT_EQ(m_script.Asked()[0].question.text.find("确定要删除"), std::string::npos);
  EXPECT_EQ(fs::ReadFile(Roster()), std::string(64, 'x'));
}

TEST_F(RosterWindowTest, TheTitleLeavesTheWholeFaceOfTheToolbarToItsButtons) {
  // The title label lies at (16, 39), 30 high: a click at the middle of
  // 新建's face, level with the title, opens the card.
  const win::Rect window = win::GetWindowRect(m_roster->Handle());
  const int left = window.Width() - 500;
  m_roster->Form().Show();
  win::PumpMessages();
  ClickAt(m_roster->Handle(), left + 31, 50);
  win::PumpMessages();
  ASSERT_NE(m_roster->EditWindow(), nullptr);
  EXPECT_TRUE(m_roster->EditWindow()->IsOpen());
}

// 设置核算单位 renames the unit logged in while the roster stays open: its
// title, shown and printed, names the unit as it is called now; a rename of
// another unit leaves it alone.
TEST_F(RosterWindowTest, TheTitleFollowsARenameOfTheUnitLoggedIn) {
  auto shownTitle = [&] {
    const report::Box* box = m_roster->Viewer().AttachedReport()->FindBox("主标题");
    return box ? box->text : std::string("no 主标题");
  };
  ASSERT_EQ(shownTitle(), "测试公司职工花名册");
  shell::AnnounceUnitRenamed("另一公司", "别的公司");
  EXPECT_EQ(m_roster->Context().titleLabel, "测试公司职工花名册");
  shell::AnnounceUnitRenamed("测试公司", "新名公司");
  EXPECT_EQ(m_roster->Context().titleLabel, "新名公司职工花名册");
  EXPECT_EQ(shownTitle(), "新名公司职工花名册");
  EXPECT_EQ(m_roster->Viewer().RowCount(), 3);
  m_roster->ToolbarAction(4);  // 打印: the preview is laid out from the report
  ASSERT_TRUE(m_roster->Viewer().ShownDocument());
  EXPECT_EQ(shownTitle(), "新名公司职工花名册");
}

TEST_F(RosterWindowTest, AnySavedChangeOfTheColumnsShowsAtOnce) {
  auto widthOf = [&](const std::string& name) {
    for (const auto& column : m_roster->Viewer().AttachedReport()->detailGrid->columns)
      if (column.name == name) return column.widthCm;
    return -1.0;
  };
  const double before = widthOf("姓名");
  for (auto& row : m_roster->Context().columnTable)
    if (row.name == "姓名") row.width = "40";  // the width alone
  m_roster->Refresh();
  EXPECT_GT(widthOf("姓名"), before);
  EXPECT_EQ(m_roster->Viewer().RowCount(), 3);
}

TEST_F(RosterWindowTest, EditWindowAddsChangesDeletesAndBrowses) {
  report::ReportViewer& viewer = m_roster->Viewer();
  ASSERT_TRUE(viewer.SetCurrentRow(1));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  EXPECT_EQ(edit.RecordId(), "102");
  EXPECT_EQ(edit.DepartmentPath(), "总部\\行政");

  Type(edit, "姓名", "甲改");
  Type(edit, "档案编号", "101");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();  // 101 belongs to another employee
  Type(edit, "档案编号", "102");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲改", "丙"}));
  EXPECT_EQ(ReadRosterEmployees(Folder(), Db(), m_leftOut).value()[1].department,
            "总部\\行政");  // the full path is kept

  edit.NewCard();
  Type(edit, "档案编号", "104");
  Type(edit, "姓名", "丁");
  Type(edit, "出生年月", "1990-02-03");
  m_script.Reply(uikit::MsgBoxOk);
  edit.SaveNew();
  EXPECT_EQ(Names().back(), "丁");
  EXPECT_EQ(viewer.CurrentRow(), 3);

  m_script.Reply(uikit::MsgBoxOk);
  edit.Next();  // already the last
  edit.Previous();
  EXPECT_EQ(edit.RecordId(), "103");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Delete();
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲改", "丁"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"编号重复，请修改", "修改完成！", "保存完成！", "已经是最后一条",
                                                  "确定要删除选中的记录吗?"}));
}

// 新建 after showing an employee starts a card that holds nothing of theirs:
// the save stores no department or photo of the card shown before, and a
// blank card shown for no row modifies no one.
TEST_F(RosterWindowTest, ACardHoldsNothingOfTheRecordShownBefore) {
  {
    store::Table roster = Open("rsk\\hmc.edb");
    ASSERT_TRUE(roster.GoTo(2));
    ASSERT_TRUE(roster.Write("照片", store::Value("D:\\照片\\102.jpg")));
    ASSERT_TRUE(roster.Close());
  }
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(1));
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_EQ(edit.DepartmentPath(), "总部\\行政");
  edit.NewCard();
  Type(edit, "档案编号", "104");
  Type(edit, "姓名", "丁");
  m_script.Reply(uikit::MsgBoxOk);
  edit.SaveNew();
  const FieldTexts added = ReadRecordTexts(Roster(), Db(), 4).value();
  EXPECT_EQ(added.at("姓名"), "丁");
  EXPECT_EQ(added.at("部门"), "");
  EXPECT_EQ(added.at("照片"), "");

  // A query that finds no one: 修改 shows a blank card, which is no employee.
  PersonnelContext& context = m_roster->Context();
  const auto none = QueryRosterByDepartment(context.rosterTablePath, context.queryTablePath, Db(), "无此部门");
  ASSERT_TRUE(none.ok()) << none.error();
  context.viewMode = RosterViewMode::QueryResult;
  m_roster->Refresh();
  m_roster->ToolbarAction(2);
  EXPECT_EQ(edit.RecordId(), "");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(Messages().back(), "尚未保存本条信息，请先保存");
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙", "丁"}));
}

// The card open beside the roster follows the departments and the card
// design as the settings windows leave them.
TEST_F(RosterWindowTest, TheCardFollowsDepartmentsAndDesignChangedWhileItIsOpen) {
  ASSERT_TRUE(
      shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(), {{"总部", 0, 0, 1, 3, 1}, {"行政", 0, 0, 2, 0, 2}}).ok);
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  grid::Card& card = edit.Card();
  ASSERT_TRUE(
      shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(), {{"总部", 0, 0, 1, 3, 1}, {"人事", 0, 0, 2, 0, 2}}).ok);
  const auto [deptRow, deptColumn] = ValueCellOf(card, "部门");
  card.SetCurrentCell(deptRow, deptColumn);
  card.BeginEdit();
  edit.PickDepartment(1);
  EXPECT_EQ(edit.DepartmentPath(), "总部\\人事");

  // A row inserted above the card's top: the clause items move down one
  // row, and 家庭住址 above them is no memo.
  CardLayers layers;
  ASSERT_TRUE(LoadCardLayers(Folder(), layers).ok);
  for (grid::CardContent* layer : {&layers.display, &layers.reference}) {
    grid::CardModel model;
    model.ReplaceContent(*layer);
    model.InsertRow(1);
    *layer = model.Content();
  }
  ASSERT_TRUE(SaveCardLayers(Folder(), layers).ok);
  edit.NewCard();
  auto* memo = edit.Form().Get<forms::Edit>("超级编辑框1");
  for (const char* label : {"家庭住址", "个人简历"}) {
    const auto [row, column] = ValueCellOf(card, label);
    card.SetCurrentCell(row, column);
    card.BeginEdit();
    EXPECT_EQ(memo->Visible(), std::string(label) == "个人简历") << label;
    card.EndEdit(false);
  }
}

// A card cell bound to 应收款 takes an amount: a paste that is no amount is
// refused whole, typing keeps to what can become one, and a text put there
// otherwise is refused by the save with the field's message.
TEST_F(RosterWindowTest, ACardCellBoundToANumberFieldTakesItsKind) {
  BindReceivableOnTheCard();
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(1));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  grid::Card& card = edit.Card();
  const auto [row, column] = ValueCellOf(card, "应收款");
  ASSERT_GT(row, 0);
  const std::optional<text::FieldKind> kind = grid::CellField(card, row, column);
  ASSERT_TRUE(kind.has_value());
  EXPECT_EQ(kind->id, text::FieldKindId::Amount);
  struct Case {
    const char* put;
    bool pasted;
    const char* shown;
  };
  // Puts a text into the cell's editor as a user does; what the editor shows.
  auto putIntoCell = [&](const char* put, bool pasted) {
    card.SetCurrentCell(row, column);
    EXPECT_TRUE(card.BeginEdit());
    auto* editor = grid::CardWidget(card)->findChild<QLineEdit*>();
    if (!editor) return std::string("no editor");
    editor->clear();
    if (pasted) {
      QApplication::clipboard()->setText(draw::ToQString(put));
      QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(editor, put);
    }
    const std::string shown = card.EditorText();
    card.EndEdit(true);
    return shown;
  };
  for (const Case& c :
       {Case{"abc", true, ""}, Case{"1e3", true, ""}, Case{"1e3", false, "13"}, Case{"1000.50", false, "1000.50"}})
    EXPECT_EQ(putIntoCell(c.put, c.pasted), c.shown) << c.put;
  draw::TakeFieldMessages();
  auto stored = [&] { return ReadRecordTexts(Roster(), Db(), 2).value().at("应收款"); };
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(stored(), "1000.5");
  for (const char* put : {"abc", "1e3"}) {
    edit.SetCellValue(row, column, put);
    m_script.Reply(uikit::MsgBoxOk);
    edit.Modify();
    EXPECT_EQ(Messages().back().rfind("应收款：", 0), 0u) << Messages().back();
    EXPECT_EQ(stored(), "1000.5") << put;
  }
  // A key the cell refused (the thirteenth digit of 1234567890123) leaves
  // less than was typed: 修改 says so and stores nothing, never a tenth of
  // the figure under "修改完成！". Typed again whole, the figure is stored.
  EXPECT_EQ(putIntoCell("1234567890123", false), "123456789012");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(Messages().back().rfind("应收款：", 0), 0u) << Messages().back();
  EXPECT_NE(Messages().back().find("“123456789012”不是输入的全部"), std::string::npos) << Messages().back();
  EXPECT_EQ(stored(), "1000.5");
  EXPECT_EQ(putIntoCell("1234567.5", false), "1234567.5");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(Messages().back(), "修改完成！");
  EXPECT_EQ(stored(), "1234567.5");
}

// The date cell keeps the keyboard while its calendar shows: the typed forms
// become the date; anything else is refused by 修改 with its message, and the
// stored date stays (never an empty date under "修改完成！").
TEST_F(RosterWindowTest, TheDateCellTakesTheKeysAndAnythingButADateIsRefused) {
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(1));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  grid::Card& card = edit.Card();
  const auto [row, column] = ValueCellOf(card, "出生年月");
  ASSERT_GT(row, 0);
  auto* date = edit.Form().Get<forms::DatePicker>("日期框1");
  ASSERT_NE(date, nullptr);
  auto typeInCell = [&](const char* typed) {
    card.SetCurrentCell(row, column);
    ASSERT_TRUE(card.BeginEdit());
    EXPECT_TRUE(date->Visible());
    auto* editor = grid::CardWidget(card)->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    EXPECT_EQ(card.EditorText(), typed);  // the keys reached the cell's editor
    card.EndEdit(true);
  };
  auto stored = [&] {
    return ReadRecordTexts(m_roster->Context().ShownTablePath(), Db(), m_roster->Context().currentRecord())
        .value()
        .at("出生年月");
  };
  for (const char* typed : {"19850301", "1985-03-01", "1985/3/1"}) {
    typeInCell(typed);
    EXPECT_EQ(card.CellText(row, column), "1985-03-01") << typed;
  }
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(stored(), "1985-03-01");
  for (const char* typed : {"1", "1985-3", "19850230"}) {
    typeInCell(typed);
    EXPECT_EQ(card.CellText(row, column), typed);
    m_script.Reply(uikit::MsgBoxOk);
    edit.Modify();
    EXPECT_EQ(Messages().back(),
              std::string("出生年月：“") + typed + "”不是日期，请按 1985-03-01、1985/3/1 或 19850301 填写");
    EXPECT_EQ(stored(), "1985-03-01") << typed;
  }
  const std::vector<std::string> said = Messages();
  EXPECT_EQ(std::count(said.begin(), said.end(), "修改完成！"), 1);
}

// The card's own editor takes at most the width of the cell's field, so two
// numbers that differ past the width cannot both be typed and stored alike.
TEST_F(RosterWindowTest, TheCardEditorTakesAtMostTheFieldsWidth) {
  RosterEditWindow edit(m_roster->Context());
  grid::Card& card = edit.Card();
  auto valueCellOf = [&](const std::string& label) { return ValueCellOf(card, label); };
  struct Case {
    const char* label;
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"档案编号", "B0090000001", "B009000000"},                   // 10 bytes
      {"姓名", "甲乙丙丁戊己庚辛壬癸子", "甲乙丙丁戊己庚辛壬癸"},  // 20 bytes
  };
  for (const Case& c : cases) {
    const auto [row, column] = valueCellOf(c.label);
    ASSERT_GT(row, 0) << c.label;
    card.SetCurrentCell(row, column);
    ASSERT_TRUE(card.BeginEdit());
    auto* editor = grid::CardWidget(card)->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // A paste longer than the field says the width and is refused whole;
    // typing stops at the width.
    const std::string before = card.EditorText();
    draw::TakeFieldMessages();
    QApplication::clipboard()->setText(draw::ToQString(c.typed));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(card.EditorText(), before) << c.label;
    const std::vector<std::string> said = draw::TakeFieldMessages();
    ASSERT_EQ(said.size(), 1u) << c.label;
    EXPECT_NE(said[0].find("个字节"), std::string::npos) << said[0];
    editor->clear();
    for (const QChar key : draw::ToQString(c.typed)) editor->insert(QString(key));  // key by key
    EXPECT_EQ(card.EditorText(), c.kept) << c.label;
    card.EndEdit(true);
    EXPECT_EQ(card.CellText(row, column), c.kept) << c.label;
  }
  // A field with ready-made values: its drop-down box keeps to the width too.
  ASSERT_TRUE(WriteOptionalItems(m_roster->Context().personnelIniPath, {{"民族", "汉族&回族"}}));
  std::uint32_t width = 0;
  {
    store::Table roster = Open("rsk\\hmc.edb");
    width = roster.FieldWidth(roster.FieldPosition("民族"));
  }
  ASSERT_GT(width, 0u);
  const auto [row, column] = ValueCellOf(card, "民族");
  card.SetCurrentCell(row, column);
  card.BeginEdit();
  auto* choice = edit.Form().Get<forms::ComboBox>("组合框1");
  ASSERT_TRUE(choice->Visible());
  choice->SetText("");
  auto* combo = qobject_cast<QComboBox*>(win::WidgetOf(choice->Handle()));
  ASSERT_TRUE(combo && combo->lineEdit());
  QLineEdit* line = combo->lineEdit();
  QApplication::clipboard()->setText(draw::ToQString("维吾尔族哈萨克族柯尔克孜族塔吉克族"));
  line->setFocus();
  draw::TakeFieldMessages();
  QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(card.CellText(row, column), "");
  EXPECT_EQ(draw::TakeFieldMessages().size(), 1u);
  ASSERT_GT(width, 0u);
}

// A paste the card's cell cannot hold whole is refused whole with the
// field's width, as typing is: 修改 stores the value the card shows.
TEST_F(RosterWindowTest, APasteWiderThanACardCellIsRefusedAndModifyStoresWhatTheCardShows) {
  {
    store::Table roster = Open("rsk\\hmc.edb");
    ASSERT_TRUE(roster.GoTo(1));
    ASSERT_TRUE(roster.Write("身高", store::Value("1.72")));
    ASSERT_TRUE(roster.Close());
  }
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_EQ(edit.RecordId(), "101");
  grid::Card& card = edit.Card();
  const auto [row, column] = ValueCellOf(card, "身高");
  ASSERT_GT(row, 0);
  ASSERT_EQ(card.CellText(row, column), "1.72");
  card.SetCurrentCell(row, column);
  ASSERT_TRUE(card.BeginEdit());
  auto* editor = grid::CardWidget(card)->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  draw::TakeFieldMessages();
  QApplication::clipboard()->setText("9.123456789");
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(card.EditorText(), "1.72");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"身高：最多 6 个字节"});
  card.EndEdit(true);
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(Messages().back(), "修改完成！");
  EXPECT_EQ(ReadRecordTexts(Roster(), Db(), 1).value().at("身高"), "1.72");
}

// A card cell edits the field the user bound it to in the designer, and no
// other. In 人事登记卡设计 a row inserted above the 性别 label while its
// editor is open stays empty, the label and its binding below it. On the
// card, a caption naming a field binds nothing: the cell beside it shows no
// value and takes no typing, nor does a second cell bound to 姓名; what the
// bound cells take is what 修改 stores, and a ready-made value wider than
// its field is not offered.
TEST_F(RosterWindowTest, ACardCellTakesTypingOnlyForTheFieldItIsBoundTo) {
  {
    store::Table roster = Open("rsk\\hmc.edb");
    ASSERT_TRUE(roster.GoTo(1));
    ASSERT_TRUE(roster.Write("性别", store::Value("女")));
    ASSERT_TRUE(roster.Close());
  }
  {
    CardDesignWindow design(m_roster->Context());
    grid::Card& card = design.Card();
    ASSERT_EQ(card.CellText(3, 1), "性别");
    QTest::mouseClick(qobject_cast<QAbstractScrollArea*>(grid::CardWidget(card))->viewport(), Qt::LeftButton, {},
                      QPoint(card.CellRect(3, 1).x - card.Left() + 8, card.CellRect(3, 1).y - card.Top() + 8));
    ASSERT_TRUE(card.IsEditing());
    design.Command(1);  // 上插入行
    m_script.Reply(uikit::MsgBoxOk);
    design.Command(9);  // 保存
  }
  CardLayers layers;
  ASSERT_TRUE(LoadCardLayers(Folder(), layers).ok);
  EXPECT_EQ(layers.display.cells[2][0].text, "");
  EXPECT_EQ(layers.display.cells[3][0].text, "性别");
  EXPECT_EQ(CardValueFieldAt(layers.reference, 4, 2), "性别");

  // The design as it was saved over a fault: 性别 written into the new row's
  // display cell with no binding, and 姓名 bound a second time (小灵通号码's place).
  grid::CardModel display, reference;
  display.ReplaceContent(layers.display);
  reference.ReplaceContent(layers.reference);
  display.SetCellText(3, 1, "性别");
  BindCardCell(display, reference, 12, 5, "姓名", "10");
  ASSERT_TRUE(SaveCardLayers(Folder(), {display.Content(), reference.Content()}).ok);
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  grid::Card& card = edit.Card();
  ASSERT_EQ(edit.RecordId(), "101");
  struct Cell {
    int row, column;
    const char* shown;
    bool takesTyping;
  };
  for (const Cell c : {Cell{3, 2, "", false}, Cell{4, 2, "女", true}, Cell{2, 4, "乙", true}, Cell{12, 6, "乙", false},
                       Cell{1, 6, "", false}}) {
    EXPECT_EQ(card.CellText(c.row, c.column), c.shown) << c.row << "," << c.column;
    card.SetCurrentCell(c.row, c.column);
    EXPECT_EQ(card.BeginEdit(), c.takesTyping) << c.row << "," << c.column;
    card.EndEdit(false);
  }
  for (const auto& [row, column, typed] : {std::tuple{4, 2, "M1"}, std::tuple{2, 4, "乙改"}}) {
    card.SetCurrentCell(row, column);
    ASSERT_TRUE(card.BeginEdit());
    auto* editor = grid::CardWidget(card)->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    for (const QChar key : draw::ToQString(typed)) editor->insert(QString(key));
    card.EndEdit(true);
  }
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(Messages().back(), "修改完成！");
  const FieldTexts stored = ReadRecordTexts(Roster(), Db(), 1).value();
  EXPECT_EQ(stored.at("性别"), "M1");
  EXPECT_EQ(stored.at("姓名"), "乙改");
  EXPECT_EQ(card.CellText(4, 2), "M1");
  EXPECT_EQ(card.CellText(12, 6), "乙改");

  // The ready-made values of 性别 (6 bytes) leave out the one it cannot hold.
  ASSERT_TRUE(WriteOptionalItems(m_roster->Context().personnelIniPath, {{"性别", "男&女&总经理特别助理兼副总"}}));
  card.SetCurrentCell(4, 2);
  ASSERT_TRUE(card.BeginEdit());
  auto* choice = edit.Form().Get<forms::ComboBox>("组合框1");
  ASSERT_TRUE(choice->Visible());
  EXPECT_EQ(choice->ItemCount(), 2);
  EXPECT_EQ(choice->FindItem("总经理特别助理兼副总"), -1);
}

// A column deleted under a label in 人事登记卡设计 leaves the label's value
// cells bound to nothing: the designer's 保存 keeps no type code that names
// no field. A design saved with such codes all the same (by an older
// program, a fault) gives a card whose cells there take no typing, and a
// text put into one is refused by 修改, naming the cell: hmc.edb is left
// byte for byte as it was, never changed under "修改完成！" without it.
TEST_F(RosterWindowTest, ACardCellBoundToNoRosterFieldTakesNoTypingAndItsTextIsNeverDropped) {
  const RosterFieldSet fields = ReadRosterFieldNames(m_roster->Context().Tables()).value();
  {
    CardDesignWindow design(m_roster->Context());
    ASSERT_EQ(design.Card().CellText(2, 3), "姓名");
    ClickCell(design.Card(), 2, 3);
    design.Command(6);  // 删除列
    m_script.Reply(uikit::MsgBoxOk);
    design.Command(9);  // 保存
  }
  EXPECT_EQ(Messages().back(), "保存完成！");
  CardLayers saved;
  ASSERT_TRUE(LoadCardLayers(Folder(), saved).ok);
  for (const CardValueCell& cell : CardValueCells(saved.reference))
    EXPECT_TRUE(fields.count(cell.field)) << cell.row << "," << cell.column << " " << cell.field;

  // The default design with the column under 姓名 deleted and its codes left.
  CardLayers stray = DefaultCardLayers();
  for (grid::CardContent* layer : {&stray.display, &stray.reference}) {
    grid::CardModel model;
    model.ReplaceContent(*layer);
    model.DeleteColumn(3);
    *layer = model.Content();
  }
  ASSERT_EQ(CardValueFieldAt(stray.reference, 2, 3), "10");
  ASSERT_EQ(CardValueFieldAt(stray.reference, 4, 3), "8");
  ASSERT_TRUE(SaveCardLayers(Folder(), stray).ok);
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  grid::Card& card = edit.Card();
  ASSERT_EQ(card.CellText(2, 2), "101");
  const std::string before = fs::ReadFile(Roster()).value_or("");
  for (const auto& [row, column, typed] : {std::tuple{2, 3, "ZZTYPED"}, std::tuple{4, 3, "QQ"}}) {
    KeyIn(card, row, column, typed);
    EXPECT_EQ(card.CellText(row, column), "") << row << "," << column;
  }
  KeyIn(card, 3, 2, "M");  // 性别 takes it
  EXPECT_EQ(card.CellText(3, 2), "M");
  edit.SetCellValue(2, 3, "ZZTYPED");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(Messages().back(), "第2行第3列“10”：花名册没有这个栏目，“ZZTYPED”不能保存");
  EXPECT_TRUE(fs::ReadFile(Roster()).value_or("") == before) << "hmc.edb was written";
}

// Every field 人事登记卡设计 offers, bound to the label 小灵通号码 by a click
// and a pick in its list (its own binding elsewhere cleared first, the same
// way) and saved: on the card of 101, the cell right of it takes what is
// typed there and then what is pasted there, each through the editor the
// field's kind opens, and 修改 stores each in hmc.edb as the cell shows it;
// 部门 is picked from the tree, its own route. No binding changes another
// cell's editor (医疗保险帐号 keeps its own). 照片 is refused where it is
// picked: the photo is the photo cell's picture, never a typed text; a card
// saved with 照片 bound all the same is the next test's.
TEST_F(RosterWindowTest, EveryFieldTheCardDesignerOffersIsTypedPastedAndStored) {
  ASSERT_TRUE(
      shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(), {{"总部", 0, 0, 1, 3, 1}, {"行政", 0, 0, 2, 0, 2}}).ok);
  PersonnelContext& context = m_roster->Context();
  std::vector<std::string> offered;
  {
    CardDesignWindow designer(context);
    const forms::ComboBox& list = Named<forms::ComboBox>(designer.Form(), "组合框1");
    for (int i = 0; i < list.ItemCount(); ++i)
      if (!list.Item(i).empty()) offered.push_back(list.Item(i));
  }
  ASSERT_EQ(std::set<std::string>(offered.begin(), offered.end()), FieldsOf("rsk\\hmc.edb"));
  const CardLayers defaults = DefaultCardLayers();
  for (const std::string& field : offered) {
    SCOPED_TRACE(field);
    ASSERT_TRUE(SaveCardLayers(Folder(), defaults).ok);
    {
      CardDesignWindow designer(context);
      designer.Form().Show();
      win::PumpMessages();
      grid::Card& card = designer.Card();
      forms::ComboBox& list = Named<forms::ComboBox>(designer.Form(), "组合框1");
      const auto pick = [&](int row, int column, const std::string& item) {
        ClickCell(card, row, column);
        win::PumpMessages();
        ASSERT_TRUE(card.IsEditing() || card.BeginEdit());
        ASSERT_TRUE(list.Visible());
        list.SetListIndex(list.FindItem(item));
        win::PumpMessages();
      };
      for (int r = 1; r <= card.Rows(); ++r)
        for (int c = 1; c <= card.Columns(); ++c)
          if (CardCellBinding(designer.Reference().Content(), r, c) == field) pick(r, c, "");
      m_script.Reply(uikit::MsgBoxOk);
      pick(11, 5, field);
      if (field == "照片") {
        EXPECT_EQ(Messages().back(), "“照片”在照片格中选择图片，不能连接填写格");
        EXPECT_EQ(CardCellBinding(designer.Reference().Content(), 11, 5), "");
      } else {
        EXPECT_EQ(CardCellBinding(designer.Reference().Content(), 11, 5), field);
      }
      m_script.Reply(uikit::MsgBoxOk);
      designer.Command(9);  // 保存
      EXPECT_EQ(Messages().back(), "保存完成！");
    }
    if (m_roster->EditWindow()) win::SendMessage(m_roster->EditWindow()->Handle(), win::WM_CLOSE, 0, 0);
    ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
    m_roster->ToolbarAction(2);
    RosterEditWindow& edit = *m_roster->EditWindow();
    grid::Card& card = edit.Card();
    QWidget* cardWidget = grid::CardWidget(card);
    auto* memo = edit.Form().Get<forms::Edit>("超级编辑框1");
    auto* choice = edit.Form().Get<forms::ComboBox>("组合框1");
    // Another cell's editor is its own field's, whatever was bound above it.
    const auto [otherRow, otherColumn] = ValueCellOf(card, "医疗保险帐号");
    card.SetCurrentCell(otherRow, otherColumn);
    QTest::keyClick(cardWidget, Qt::Key_F2);
    win::PumpMessages();
    EXPECT_FALSE(memo->Visible());
    edit.Command(1);  // 新建 drops the open editor: nothing typed
    ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
    edit.ShowRosterRecord();
    ASSERT_EQ(edit.Loaded().shownRecord, 1);
    if (field == "照片") {
      KeyIn(card, 11, 6, "PHOTOTYPED");
      EXPECT_EQ(card.CellText(11, 6), "");
      continue;
    }
    if (field == "部门") {
      card.SetCurrentCell(11, 6);
      QTest::keyClick(cardWidget, Qt::Key_F2);
      win::PumpMessages();
      auto* tree =
          qobject_cast<QTreeWidget*>(win::WidgetOf(Named<forms::TreeBox>(edit.Form(), "颜色分类树型框").Handle()));
      ASSERT_TRUE(tree && tree->isVisible());
      const QList<QTreeWidgetItem*> found = tree->findItems(draw::ToQString("行政"), Qt::MatchRecursive);
      ASSERT_EQ(found.size(), 1);
      tree->setCurrentItem(found.front());
      QTest::keyClick(tree, Qt::Key_Return);
      win::PumpMessages();
      EXPECT_EQ(card.CellText(11, 6), "行政");
      m_script.Reply(uikit::MsgBoxOk);
      edit.Modify();
      EXPECT_EQ(Messages().back(), "修改完成！");
      EXPECT_EQ(ReadRecordTexts(Roster(), Db(), 1).value().at("部门"), "总部\\行政");
      continue;
    }
    const text::FieldKindId kind = RosterFieldKind(context.Tables(), field).id;
    const bool date = kind == text::FieldKindId::Date;
    const bool amount = kind == text::FieldKindId::Amount;
    struct Put {
      std::string text;
      bool pasted;
      std::string shown;
    };
    const Put puts[] = {{date     ? "20240305"
                         : amount ? "12.5"
                                  : "K7",
                         false,
                         date     ? "2024-03-05"
                         : amount ? "12.5"
                                  : "K7"},
                        {date     ? "2023-01-02"
                         : amount ? "7.25"
                                  : "P8",
                         true,
                         date     ? "2023-01-02"
                         : amount ? "7.25"
                                  : "P8"}};
    for (const Put& put : puts) {
      SCOPED_TRACE(put.pasted ? "pasted" : "typed");
      // The cell's editor as F2 opens it: the card's own, or the box laid
      // over it for the field's kind; all it holds is replaced.
      card.SetCurrentCell(11, 6);
      QTest::keyClick(cardWidget, Qt::Key_F2);
      win::PumpMessages();
      QWidget* target = nullptr;
      if (memo->Visible()) {
        target = win::WidgetOf(memo->Handle());
      } else if (choice->Visible()) {
        target = qobject_cast<QComboBox*>(win::WidgetOf(choice->Handle()))->lineEdit();
      } else if (card.IsEditing()) {
        target = cardWidget->findChild<QLineEdit*>();
      }
      ASSERT_NE(target, nullptr) << "the cell takes no typing";
      QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
      if (put.pasted) {
        QApplication::clipboard()->setText(draw::ToQString(put.text));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
      } else {
        QTest::keyClicks(target, draw::ToQString(put.text));
      }
      m_script.Reply(uikit::MsgBoxOk);
      edit.Modify();
      EXPECT_EQ(Messages().back(), "修改完成！");
      EXPECT_EQ(card.CellText(11, 6), put.shown);
      EXPECT_EQ(ReadRecordTexts(Roster(), Db(), 1).value().at(field), put.shown);
    }
  }
}

// A design saved with 照片 bound (an older designer): the cell right of it
// takes no typing and 修改 leaves the employee as it was, the designer
// refuses to save the design, naming the cell, and the binding clears by
// picking nothing in its list.
TEST_F(RosterWindowTest, ACardSavedWithThePhotoBoundTakesNoTypingThereAndTheDesignerRefusesIt) {
  PersonnelContext& context = m_roster->Context();
  const CardLayers defaults = DefaultCardLayers();
  grid::CardModel display, reference;
  display.ReplaceContent(defaults.display);
  reference.ReplaceContent(defaults.reference);
  BindCardCell(display, reference, 11, 5, "照片", "12");
  ASSERT_TRUE(SaveCardLayers(Folder(), {display.Content(), reference.Content()}).ok);
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->ToolbarAction(2);
  {
    RosterEditWindow& edit = *m_roster->EditWindow();
    const FieldTexts before = ReadRecordTexts(Roster(), Db(), 1).value();
    KeyIn(edit.Card(), 11, 6, "PHOTOTYPED");
    EXPECT_EQ(edit.Card().CellText(11, 6), "");
    EXPECT_FALSE(edit.HasUnsavedEdits());
    m_script.Reply(uikit::MsgBoxOk);
    edit.Modify();
    EXPECT_EQ(Messages().back(), "修改完成！");
    EXPECT_EQ(ReadRecordTexts(Roster(), Db(), 1).value(), before);
  }
  CardDesignWindow designer(context);
  m_script.Reply(uikit::MsgBoxOk);
  designer.Command(9);
  EXPECT_EQ(Messages().back(), "第11行第5列连接的“照片”在照片格中选择图片，不能连接填写格，请清除这一格\r\n保存失败！");
  designer.Card().SetCurrentCell(11, 5);
  ASSERT_TRUE(designer.Card().BeginEdit());
  forms::ComboBox& list = Named<forms::ComboBox>(designer.Form(), "组合框1");
  EXPECT_EQ(list.Item(list.ListIndex()), "照片");
  list.SetListIndex(list.ItemCount() - 1);
  m_script.Reply(uikit::MsgBoxOk);
  designer.Command(9);
  EXPECT_EQ(Messages().back(), "保存完成！");
}

// A column the column design dropped is no field a card cell may be bound
// to: the designer's 保存 refuses, naming the cell, and writes nothing; the
// cell unbound, the design saves.
TEST_F(RosterWindowTest, TheCardDesignerSavesNoBindingOfAColumnTheRosterDropped) {
  RosterDesign design = ReadRosterDesign(Folder());
  std::erase_if(design.columns, [](const RosterColumn& c) { return c.name == "婚况"; });
  ASSERT_TRUE(RebuildRosterTable(m_folder.Path(), Folder(), design, Db()).outcome.ok);
  const auto before = fs::ReadFile(fs::JoinPath(Folder(), CardReferenceFileName));
  CardDesignWindow designer(m_roster->Context());
  ASSERT_EQ(designer.Card().CellText(5, 1), "婚况");
  m_script.Reply(uikit::MsgBoxOk);
  designer.Command(9);
  EXPECT_EQ(Messages().back(), "第5行第1列连接的“婚况”不是花名册的栏目，请重新连接或清除这一格\r\n保存失败！");
  EXPECT_EQ(fs::ReadFile(fs::JoinPath(Folder(), CardReferenceFileName)), before);
  ClickCell(designer.Card(), 5, 1);
  designer.Bind(Named<forms::ComboBox>(designer.Form(), "组合框1").ItemCount() - 1);
  m_script.Reply(uikit::MsgBoxOk);
  designer.Command(9);
  EXPECT_EQ(Messages().back(), "保存完成！");
}

// 人事栏目设计 saved while a query is shown: the query's table takes the new
// design with the roster, and the card takes no value for the column gone;
// an employee added over the query is stored alike in both tables.
TEST_F(RosterWindowTest, ADesignSavedOverAQueryReachesTheQueryAndTheCard) {
  ShowFinanceQuery();
  {
    RosterDesignWindow design(m_roster->Context());
    auto& grid = Named<forms::TableControl>(design.Form(), "高级表格1");
    for (int r = 2; r <= grid.Rows(); ++r)
      if (grid.Cell(r, 1) == "婚况") grid.SetCurrent(r, 1);
    Named<forms::Button>(design.Form(), "按钮3").Press();  // 删除行
    m_script.Reply(uikit::MsgBoxOk);
    Named<forms::Button>(design.Form(), "保存按钮").Press();
  }
  EXPECT_EQ(Messages().back(), "保存成功！");
  EXPECT_EQ(FieldsOf("lsk\\lssj.edb"), FieldsOf("rsk\\hmc.edb"));
  EXPECT_EQ(FieldsOf("rsk\\hmc.edb").count("婚况"), 0u);
  EXPECT_EQ(m_roster->Context().countLabel, "共2人");

  m_roster->ToolbarAction(1);  // 新建
  RosterEditWindow& edit = *m_roster->EditWindow();
  grid::Card& card = edit.Card();
  const auto [row, column] = ValueCellOf(card, "婚况");
  ASSERT_NE(row, 0);
  KeyIn(card, row, column, "HK");
  EXPECT_EQ(card.CellText(row, column), "");
  const auto [numberRow, numberColumn] = ValueCellOf(card, "档案编号");
  KeyIn(card, numberRow, numberColumn, "N900");
  m_script.Reply(uikit::MsgBoxOk);
  edit.SaveNew();
  EXPECT_EQ(Messages().back(), "保存完成！");
  for (const char* table : {"rsk\\hmc.edb", "lsk\\lssj.edb"}) {
    store::Table t = Open(table);
    ASSERT_TRUE(t.IsOpen()) << table;
    ASSERT_TRUE(t.GoTo(t.RecordCount()));
    EXPECT_EQ(t.Text("档案编号"), "N900") << table;
    EXPECT_EQ(t.FieldPosition("婚况"), 0) << table;
  }
}

// A department renamed while its query is shown, and an employee's value
// stored by another program since the query: the query's table carries the
// new path, and the card over the query shows, and 修改 stores back, the
// employee as the roster holds it, never the query's copy of before.
TEST_F(RosterWindowTest, TheCardOverAQueryShowsAndStoresTheRostersOwnRecord) {
  ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(),
                                     {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 2, 2}, {"行政", 0, 0, 3, 0, 2}})
                  .ok);
  ShowFinanceQuery();
  {
    DepartmentWindow departments(m_roster->Context());
    Named<forms::TreeBox>(departments.Form(), "部门树型框").Select(departments.Items().items[1]);
    m_script.Reply(win::DialogAccepted, "会计");
    departments.Rename();
    m_script.Reply(uikit::MsgBoxOk);
    Named<forms::Button>(departments.Form(), "按钮2").Press();  // 保存
  }
  EXPECT_EQ(Messages().back(), "保存完成！");
  EXPECT_EQ(m_roster->Context().queryLabel, "部门：总部\\会计");
  {
    store::Table query = Open("lsk\\lssj.edb");
    ASSERT_EQ(query.RecordCount(), 2);
    for (std::int64_t r = 1; r <= 2; ++r) {
      ASSERT_TRUE(query.GoTo(r));
      EXPECT_EQ(query.Text("部门"), "总部\\会计") << r;
    }
  }
  {
    store::Table roster = Open("rsk\\hmc.edb");  // 101 乙, stored elsewhere
    ASSERT_TRUE(roster.GoTo(1));
    ASSERT_TRUE(roster.Write("性别", store::Value("女")));
    ASSERT_TRUE(roster.Close());
  }
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  grid::Card& card = edit.Card();
  ASSERT_EQ(edit.RecordId(), "101");
  EXPECT_EQ(card.CellText(ValueCellOf(card, "部门").first, ValueCellOf(card, "部门").second), "会计");
  EXPECT_EQ(card.CellText(ValueCellOf(card, "性别").first, ValueCellOf(card, "性别").second), "女");
  const auto [row, column] = ValueCellOf(card, "身高");
  KeyIn(card, row, column, "1.73");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(Messages().back(), "修改完成！");
  const FieldTexts stored = ReadRecordTexts(Roster(), Db(), 1).value();
  EXPECT_EQ(stored.at("部门"), "总部\\会计");
  EXPECT_EQ(stored.at("性别"), "女");
  EXPECT_EQ(stored.at("身高"), "1.73");
}

// A card kept open with typed values (否 to dropping them) while 设置部门
// renames its employee's department: 修改 stores the typed value and leaves
// the employee in the department as renamed, not on the path the card read
// before the rename, which the tree no longer has.
TEST_F(RosterWindowTest, ACardKeptAcrossARenameLeavesItsEmployeeInTheRenamedDepartment) {
  ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(),
                                     {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 2, 2}, {"行政", 0, 0, 3, 0, 2}})
                  .ok);
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_EQ(edit.RecordId(), "101");
  const auto [row, column] = ValueCellOf(edit.Card(), "身高");
  KeyIn(edit.Card(), row, column, "1.73");
  {
    DepartmentWindow departments(m_roster->Context());
    Named<forms::TreeBox>(departments.Form(), "部门树型框").Select(departments.Items().items[1]);
    m_script.Reply(win::DialogAccepted, "会计");
    departments.Rename();
    m_script.Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxOk);     // the card's typing kept
    Named<forms::Button>(departments.Form(), "按钮2").Press();  // 保存
  }
  EXPECT_EQ(Messages().back(), "保存完成！");
  ASSERT_EQ(edit.Card().CellText(row, column), "1.73");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(Messages().back(), "修改完成！");
  const FieldTexts stored = ReadRecordTexts(Roster(), Db(), 1).value();
  EXPECT_EQ(stored.at("部门"), "总部\\会计");
  EXPECT_EQ(stored.at("身高"), "1.73");
}

// 保存 on a card kept open with typed values (否 to dropping them) across
// 设置部门's rename of its employee's department, no department picked: the
// new employee is stored in the department as renamed, never on the path
// the card read before, which the tree no longer has; the card's department
// cell names it as the tree does. The roster, the card and the department
// window are driven by clicks and keys.
TEST_F(RosterWindowTest, SaveOnACardKeptAcrossARenameStoresTheRenamedDepartment) {
  ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(),
                                     {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 2, 2}, {"行政", 0, 0, 3, 0, 2}})
                  .ok);
  m_roster->Form().Show();
  win::PumpMessages();
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  ClickAt(m_roster->Handle(), win::GetWindowRect(m_roster->Handle()).Width() - 500 + 62 + 31, 50);  // 修改
  win::PumpMessages();
  ASSERT_NE(m_roster->EditWindow(), nullptr);
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_EQ(edit.RecordId(), "101");
  const auto [numberRow, numberColumn] = ValueCellOf(edit.Card(), "档案编号");
  KeyIn(edit.Card(), numberRow, numberColumn, "N104");
  const std::string number = edit.Card().CellText(numberRow, numberColumn);
  ASSERT_NE(number, "101");
  {
    DepartmentWindow departments(m_roster->Context());
    departments.Form().Show();
    Named<forms::TreeBox>(departments.Form(), "部门树型框").Select(departments.Items().items[1]);
    const auto press = [&](const char* name) {
      QTest::mouseClick(win::WidgetOf(Named<forms::Button>(departments.Form(), name).Handle()), Qt::LeftButton);
      win::PumpMessages();
    };
    m_script.Reply(win::DialogAccepted, "会计");
    press("按钮7");                                          // 修改
    m_script.Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxOk);  // the card's typing kept
    press("按钮2");                                          // 保存
  }
  ASSERT_EQ(Messages().back(), "保存完成！");
  ASSERT_EQ(edit.Card().CellText(numberRow, numberColumn), number);
  const auto [row, column] = ValueCellOf(edit.Card(), "部门");
  EXPECT_EQ(edit.Card().CellText(row, column), "会计");
  m_script.Reply(uikit::MsgBoxOk);
  ClickAt(edit.Handle(), win::GetWindowRect(edit.Handle()).Width() - 522 + 4 * 62 + 31, 50);  // 保存
  win::PumpMessages();
  EXPECT_EQ(Messages().back(), "保存完成！");
  store::Table roster = Open("rsk\\hmc.edb");
  ASSERT_EQ(roster.RecordCount(), 4);
  ASSERT_TRUE(roster.GoTo(4));
  EXPECT_EQ(roster.Text("档案编号"), number);
  EXPECT_EQ(roster.Text("部门"), "总部\\会计");
  ASSERT_TRUE(roster.GoTo(1));
  EXPECT_EQ(roster.Text("部门"), "总部\\会计");
}

// A card opened after another was closed, over the query 总部\财务: N777
// typed over 档案编号, 设置部门 renames 财务 to 会计 and saves (否: the
// card's typing kept), the card's 保存 adds N777 in 总部\会计 to hmc.edb and
// lssj.edb and its 部门 cell names 会计. The roster closed and launched
// again, a card opened there second follows the next rename (会计 to 审计)
// as well, and 锁定 asks about what is typed on it; 否 keeps it.
TEST_F(RosterWindowTest, ACardOpenedAgainFollowsTheRenamesAndTheLock) {
  InstallPersonnel();
  ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(),
                                     {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 2, 2}, {"行政", 0, 0, 3, 0, 2}})
                  .ok);
  shell::LoginContext login;
  login.passwords = m_material;
  login.personnelFolder = Folder();
  login.permissions = shell::DefaultGroupPermissions();
  yj::testing::GrantLogin(login);
  struct Round {
    const char* department;  // the query's and the rename's
    const char* renamed;
    const char* number;
  };
  RosterWindow* roster = nullptr;
  for (const Round round : {Round{"财务", "会计", "N777"}, Round{"会计", "审计", "N778"}}) {
    shell::OpenPersonnelWindow(login, {});
    roster = OpenedRosterWindow();
    ASSERT_NE(roster, nullptr);
    win::PumpMessages();
    const auto clickModify = [&] {
      ClickAt(roster->Handle(), win::GetWindowRect(roster->Handle()).Width() - 500 + 62 + 31, 50);
      win::PumpMessages();
    };
    // A card opened and closed by its close box.
    ASSERT_TRUE(roster->Viewer().SetCurrentRow(0));
    clickModify();
    ASSERT_NE(roster->EditWindow(), nullptr);
    win::SendMessage(roster->EditWindow()->Handle(), win::WM_CLOSE, 0, 0);
    win::PumpMessages();
    ASSERT_FALSE(roster->EditWindow()->IsOpen());

    PersonnelContext& context = roster->Context();
    const std::string path = std::string("总部\\") + round.department;
    const auto query = QueryRosterByDepartment(context.rosterTablePath, context.queryTablePath, Db(), path);
    ASSERT_TRUE(query.ok()) << query.error();
    context.queryLabel = query->label;
    context.viewMode = RosterViewMode::QueryResult;
    roster->Refresh();
    ASSERT_TRUE(roster->Viewer().SetCurrentRow(0));
    clickModify();
    RosterEditWindow& edit = *roster->EditWindow();
    ASSERT_TRUE(edit.IsOpen());
    ASSERT_EQ(edit.RecordId(), "101");
    const auto [numberRow, numberColumn] = ValueCellOf(edit.Card(), "档案编号");
    KeyIn(edit.Card(), numberRow, numberColumn, round.number);
    {
      DepartmentWindow departments(context);
      departments.Form().Show();
      Named<forms::TreeBox>(departments.Form(), "部门树型框").Select(departments.Items().items[1]);
      const auto press = [&](const char* name) {
        QTest::mouseClick(win::WidgetOf(Named<forms::Button>(departments.Form(), name).Handle()), Qt::LeftButton);
        win::PumpMessages();
      };
      m_script.Reply(win::DialogAccepted, round.renamed);
      press("按钮7");                                          // 修改
      m_script.Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxOk);  // the card's typing kept
      press("按钮2");                                          // 保存
    }
    ASSERT_EQ(Messages().back(), "保存完成！");
    const auto [row, column] = ValueCellOf(edit.Card(), "部门");
    EXPECT_EQ(edit.Card().CellText(row, column), round.renamed);
    m_script.Reply(uikit::MsgBoxOk);
    ClickAt(edit.Handle(), win::GetWindowRect(edit.Handle()).Width() - 522 + 4 * 62 + 31, 50);  // 保存
    win::PumpMessages();
    EXPECT_EQ(Messages().back(), "保存完成！");
    const std::string renamedPath = std::string("总部\\") + round.renamed;
    for (const char* table : {"rsk\\hmc.edb", "lsk\\lssj.edb"}) {
      store::Table stored = Open(table);
      ASSERT_TRUE(stored.IsOpen()) << table;
      bool found = false;
      for (std::int64_t n = 1; n <= stored.RecordCount(); ++n) {
        ASSERT_TRUE(stored.GoTo(n));
        if (stored.Text("档案编号") != round.number) continue;
        found = true;
        EXPECT_EQ(stored.Text("部门"), renamedPath) << table;
      }
      EXPECT_TRUE(found) << table << " holds no " << round.number;
      ASSERT_TRUE(stored.Close());
    }
    if (std::string(round.number) == "N777") {
      win::SendMessage(roster->Handle(), win::WM_CLOSE, 0, 0);  // nothing typed: no question
      win::PumpMessages();
      ASSERT_FALSE(roster->IsOpen());
    }
  }
  // 锁定 reaches the card of the roster launched again.
  RosterEditWindow& edit = *roster->EditWindow();
  Type(edit, "姓名", "乙改");
  const std::size_t asked = m_script.Asked().size();
  m_script.Reply(uikit::MsgBoxNo);
  EXPECT_FALSE(shell::CloseLoginWindows());
  ASSERT_EQ(m_script.Asked().size(), asked + 1);
  EXPECT_EQ(m_script.Asked().back().question.text, uikit::DropEditsQuestion);
  EXPECT_TRUE(edit.IsOpen());
  m_script.Reply(uikit::MsgBoxYes);
  EXPECT_TRUE(shell::CloseLoginWindows());
  EXPECT_EQ(OpenedRosterWindow(), nullptr);
}

// A department picked on a new card (the card's tree, by keys) that
// 设置部门 deletes before the card's 保存: the save names the department and
// stores nothing; picked again from the tree as it now stands, it saves.
TEST_F(RosterWindowTest, SaveRefusesADepartmentPickedOnTheCardAndDeletedSince) {
  ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(),
                                     {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 2, 2}, {"行政", 0, 0, 3, 0, 2}})
                  .ok);
  m_roster->Form().Show();
  win::PumpMessages();
  const int toolbar = win::GetWindowRect(m_roster->Handle()).Width() - 500;
  ClickAt(m_roster->Handle(), toolbar + 31, 50);  // 新建
  win::PumpMessages();
  ASSERT_NE(m_roster->EditWindow(), nullptr);
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_EQ(edit.RecordId(), "");
  grid::Card& card = edit.Card();
  const auto [numberRow, numberColumn] = ValueCellOf(card, "档案编号");
  KeyIn(card, numberRow, numberColumn, "N105");
  const auto [row, column] = ValueCellOf(card, "部门");
  // The tree opens on the department cell; a node chosen by Enter is picked.
  const auto pick = [&](const char* title) {
    card.SetCurrentCell(row, column);
    QTest::keyClick(grid::CardWidget(card), Qt::Key_F2);
    win::PumpMessages();
    auto* tree =
        qobject_cast<QTreeWidget*>(win::WidgetOf(Named<forms::TreeBox>(edit.Form(), "颜色分类树型框").Handle()));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    const QList<QTreeWidgetItem*> found = tree->findItems(draw::ToQString(title), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree->setCurrentItem(found.front());
    QTest::keyClick(tree, Qt::Key_Return);
    win::PumpMessages();
  };
  pick("财务");
  ASSERT_EQ(edit.DepartmentPath(), "总部\\财务");
  {
    DepartmentWindow departments(m_roster->Context());
    departments.Form().Show();
    Named<forms::TreeBox>(departments.Form(), "部门树型框").Select(departments.Items().items[1]);
    const auto press = [&](const char* name) {
      QTest::mouseClick(win::WidgetOf(Named<forms::Button>(departments.Form(), name).Handle()), Qt::LeftButton);
      win::PumpMessages();
    };
    m_script.Reply(uikit::MsgBoxOk);
    press("按钮8");  // 删除
    m_script.Reply(uikit::MsgBoxOk);
    press("按钮2");  // 保存
  }
  ASSERT_EQ(Messages().back(), "保存完成！");
  const auto save = [&] {
    m_script.Reply(uikit::MsgBoxOk);
    ClickAt(edit.Handle(), win::GetWindowRect(edit.Handle()).Width() - 522 + 4 * 62 + 31, 50);  // 保存
    win::PumpMessages();
  };
  save();
  EXPECT_EQ(Messages().back(), "部门“总部\\财务”已不在部门分类中，请重新选择部门");
  EXPECT_EQ(Open("rsk\\hmc.edb").RecordCount(), 3);
  EXPECT_TRUE(edit.HasUnsavedEdits());
  pick("行政");
  save();
  EXPECT_EQ(Messages().back(), "保存完成！");
  store::Table roster = Open("rsk\\hmc.edb");
  ASSERT_EQ(roster.RecordCount(), 4);
  ASSERT_TRUE(roster.GoTo(4));
  EXPECT_EQ(roster.Text("部门"), "总部\\行政");
}

// With typed values on the card, a department query asks once whether they
// go: 否 keeps them on the card, whose row the roster shows where it can;
// 是 shows the query's row.
TEST_F(RosterWindowTest, AQueryOverTypedValuesAsksOnce) {
  ASSERT_TRUE(
      shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(), {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 0, 2}}).ok);
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(2));  // 103 丙, the second row the query lists
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_EQ(edit.RecordId(), "103");
  m_roster->ToolbarAction(6);
  RosterQueryWindow& query = *m_roster->QueryWindow();
  query.Form().Get<forms::TreeBox>("部门树型框")->Select(query.DepartmentItems().items.at(1));
  for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxYes}) {
    Type(edit, "姓名", "丙改");
    const std::size_t before = m_script.Asked().size();
    m_script.Reply(answer);
    query.DepartmentQuery();
    ASSERT_EQ(m_script.Asked().size(), before + 1) << answer;
    EXPECT_EQ(m_script.Asked().back().question.text, uikit::DropEditsQuestion);
    EXPECT_EQ(m_roster->Context().queryLabel, "部门：总部\\财务");
    const auto [row, column] = ValueCellOf(edit.Card(), "姓名");
    if (answer == uikit::MsgBoxNo) {
      EXPECT_EQ(edit.RecordId(), "103");
      EXPECT_EQ(edit.Card().CellText(row, column), "丙改");
      EXPECT_EQ(m_roster->Viewer().CellText(m_roster->Viewer().CurrentRow(), "档案编号"), "103");
      EXPECT_TRUE(edit.HasUnsavedEdits());
    } else {
      EXPECT_EQ(edit.RecordId(), m_roster->Viewer().CellText(m_roster->Viewer().CurrentRow(), "档案编号"));
      EXPECT_FALSE(edit.HasUnsavedEdits());
    }
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙"}));
}

// 打印 over a name typed on the card of a stored employee and not saved:
// it asks, naming him; 否 previews nothing, 是 previews his card as the
// roster holds it, while the card shown keeps the typing.
TEST_F(RosterWindowTest, APrintOverTypedValuesAsksAndPrintsTheEmployeeStored) {
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(2));
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_EQ(edit.RecordId(), "103");
  const auto [row, column] = ValueCellOf(edit.Card(), "姓名");
  ASSERT_NE(row, 0);
  ASSERT_EQ(edit.Card().CellText(row, column), "丙");
  KeyIn(edit.Card(), row, column, "XYZ");
  ASSERT_EQ(edit.Card().CellText(row, column), "XYZ");
  ASSERT_TRUE(edit.HasUnsavedEdits());
  const std::string question = uikit::PrintStoredQuestion("档案编号：103  姓名：丙");
  for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxYes}) {
    SCOPED_TRACE(answer == uikit::MsgBoxYes ? "yes" : "no");
    win::ModalScript ask;
    ask.Reply(answer);
    if (answer == uikit::MsgBoxYes) ask.Reply(0);  // the preview
    edit.Print();
    ASSERT_GE(ask.Asked().size(), 1u);
    EXPECT_EQ(ask.Asked()[0].question.text, question);
    EXPECT_EQ(ask.Asked().size(), answer == uikit::MsgBoxYes ? 2u : 1u);
  }
  win::ModalScript ask;
  ask.Reply(uikit::MsgBoxYes);
  grid::Card stored;
  ASSERT_EQ(edit.CardToPrint(stored), &stored);
  EXPECT_EQ(stored.CellText(row, column), "丙");
  EXPECT_EQ(edit.Card().CellText(row, column), "XYZ");  // the typing stays
  EXPECT_TRUE(edit.HasUnsavedEdits());
  m_script.Reply(uikit::MsgBoxYes);  // the close drops it
}

// 打印 of the card designer over a design changed and not saved asks,
// naming the design stored; 否 previews nothing, 是 the design as loaded.
TEST_F(RosterWindowTest, TheCardDesignersPrintOverAChangedDesignAsks) {
  CardDesignWindow design(m_roster->Context());
  design.Form().Show();
  ASSERT_FALSE(design.HasUnsavedEdits());
  {
    win::ModalScript ask;
    ask.Reply(0);  // the preview
    design.Command(10);
    ASSERT_EQ(ask.Asked().size(), 1u);  // the preview alone: nothing to ask
    EXPECT_NE(ask.Asked()[0].question.kind, win::QuestionKind::SkinMessageBox);
  }
  const int rows = design.Card().Rows();
  design.Command(2);  // 下插入行
  ASSERT_EQ(design.Card().Rows(), rows + 1);
  ASSERT_TRUE(design.HasUnsavedEdits());
  const std::string question = uikit::PrintStoredQuestion(CardDesignWindow::StoredDesignName);
  for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxYes}) {
    SCOPED_TRACE(answer == uikit::MsgBoxYes ? "yes" : "no");
    win::ModalScript ask;
    ask.Reply(answer);
    if (answer == uikit::MsgBoxYes) ask.Reply(0);  // the preview
    design.Command(10);
    ASSERT_GE(ask.Asked().size(), 1u);
    EXPECT_EQ(ask.Asked()[0].question.text, question);
    EXPECT_EQ(ask.Asked().size(), answer == uikit::MsgBoxYes ? 2u : 1u);
  }
  EXPECT_EQ(design.Card().Rows(), rows + 1);  // the change stays
  m_script.Reply(uikit::MsgBoxYes);           // the close drops it
}

TEST_F(RosterWindowTest, QueryResultIsChangedTogetherWithTheRoster) {
  RosterQueryWindow query(m_roster->Context());
  // The seeded tree does not hold the test's departments: query by path.
  const auto result = QueryRosterByDepartment(m_roster->Context().rosterTablePath,
                                              m_roster->Context().queryTablePath, Db(), "总部\\财务");
  ASSERT_TRUE(result.ok()) << result.error();
  m_roster->Context().queryLabel = result->label;
  m_roster->Context().viewMode = RosterViewMode::QueryResult;
  m_roster->Refresh();
  EXPECT_EQ(m_roster->Context().countLabel, "共2人");
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(1));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  EXPECT_EQ(edit.RecordId(), "103");
  Type(edit, "姓名", "丙改");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(m_roster->Viewer().CellText(1, "姓名"), "丙改");
  EXPECT_EQ(Names()[2], "丙改");

  query.ShowAll();
  EXPECT_EQ(m_roster->Context().countLabel, "共3人");
  EXPECT_FALSE(m_roster->Viewer().AttachedReport()->FindSection("副标题头")->visible);
}

// The query window left open while 设置部门 renames a department queries the
// department as it is now named, not as the window first read it.
TEST_F(RosterWindowTest, AnOpenQueryWindowFollowsTheDepartmentsTheSettingsLeave) {
  ASSERT_TRUE(
      shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(), {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 0, 2}}).ok);
  m_roster->ToolbarAction(6);
  RosterQueryWindow& query = *m_roster->QueryWindow();
  ASSERT_EQ(query.DepartmentItems().nodes.at(1).title, "财务");
  // What 设置部门 does while it is open: the roster and the tree renamed.
  ASSERT_TRUE(RenameDepartmentInRoster(Roster(), Db(), "总部\\财务", "总部\\财务2").ok());
  ASSERT_TRUE(
      shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(), {{"总部", 0, 0, 1, 3, 1}, {"财务2", 0, 0, 2, 0, 2}}).ok);
  m_script.Reply(win::DialogCancelled);
  m_roster->OpenSettingWindow(3);
  query.Form().Get<forms::TreeBox>("部门树型框")->Select(query.DepartmentItems().items.at(1));
  query.DepartmentQuery();
  EXPECT_EQ(m_roster->Context().queryLabel, "部门：总部\\财务2");
  EXPECT_EQ(m_roster->Context().countLabel, "共2人");
}

// The query and edit windows list the departments they can read and say
// the damaged ones they left out.
TEST_F(RosterWindowTest, TheDepartmentTreesSayTheDamagedRecordsTheyLeftOut) {
  ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(),
                                     {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 2, 2}, {"行政", 0, 0, 3, 0, 2}})
                  .ok);
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Path("rsk\\rsbm.edb"), 3, true);
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  m_roster->ToolbarAction(6);
  EXPECT_EQ(m_roster->QueryWindow()->DepartmentItems().nodes.size(), 2u);
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(1));
  m_roster->ToolbarAction(2);
  ASSERT_NE(m_roster->EditWindow(), nullptr);
  const std::string said = "rsbm.edb 有 1 行已损坏，未列出（请用数据修复）";
  EXPECT_EQ(Messages(), (std::vector<std::string>{said, said}));
}

// A query copies the employees it can read; a damaged record of the roster
// is said beside the result the roster then lists, once.
TEST_F(RosterWindowTest, AQueryOverADamagedRecordSaysItLeftItOut) {
  ASSERT_TRUE(
      shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(), {{"总部", 0, 0, 1, 3, 1}, {"财务", 0, 0, 2, 0, 2}}).ok);
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Roster(), 1, true);
  m_roster->ToolbarAction(6);
  RosterQueryWindow& query = *m_roster->QueryWindow();
  query.Form().Get<forms::TreeBox>("部门树型框")->Select(query.DepartmentItems().items.at(0));
  m_script.Reply(uikit::MsgBoxOk);
  query.DepartmentQuery();
  EXPECT_EQ(m_roster->Context().countLabel, "共2人");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"hmc.edb 有 1 行已损坏，未列出（请用数据修复）"}));
}

// A query that switches the roster to its result under the open card: the
// card shows the employee of the current row, so 修改 stores it over the
// record the row shows and not over another employee's row.
TEST_F(RosterWindowTest, TheCardFollowsTheRowWhenAQuerySwitchesTheRoster) {
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(1));
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_EQ(edit.RecordId(), "102");
  PersonnelContext& context = m_roster->Context();
  const auto result = QueryRosterByDepartment(context.rosterTablePath, context.queryTablePath, Db(), "总部\\财务");
  ASSERT_TRUE(result.ok()) << result.error();
  context.queryLabel = result->label;
  context.viewMode = RosterViewMode::QueryResult;
  m_roster->Refresh();
  const FieldTexts shown = ReadRecordTexts(context.ShownTablePath(), Db(), context.currentRecord()).value();
  EXPECT_EQ(edit.RecordId(), shown.at("档案编号"));
  Type(edit, "姓名", "改");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  const FieldTexts after = ReadRecordTexts(context.ShownTablePath(), Db(), context.currentRecord()).value();
  EXPECT_EQ(after.at("档案编号"), shown.at("档案编号"));
  EXPECT_EQ(after.at("姓名"), "改");
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "改"}));
}

TEST_F(RosterWindowTest, OverlayEditorsFollowTheCellKind) {
  ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(),
                                     {{"总部", 0, 0, 1, 3, 1}, {"行政", 0, 0, 2, 0, 2}}).ok);
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  grid::Card& card = edit.Card();
  auto valueCellOf = [&](const std::string& label) { return ValueCellOf(card, label); };
  auto* memo = edit.Form().Get<forms::Edit>("超级编辑框1");
  auto* tree = edit.Form().Get<forms::TreeBox>("颜色分类树型框");
  ASSERT_TRUE(memo && tree);

  const auto [memoRow, memoColumn] = valueCellOf("个人简历");
  card.SetCurrentCell(memoRow, memoColumn);
  ASSERT_TRUE(card.BeginEdit());
  EXPECT_TRUE(memo->Visible());
  memo->SetText("第一行\r\n第二行");
  EXPECT_EQ(card.CellText(memoRow, memoColumn), "第一行\r\n第二行");

  const auto [deptRow, deptColumn] = valueCellOf("部门");
  card.SetCurrentCell(deptRow, deptColumn);
  card.BeginEdit();
  EXPECT_TRUE(tree->Visible());
  EXPECT_FALSE(memo->Visible());
  edit.PickDepartment(1);
  EXPECT_EQ(card.CellText(deptRow, deptColumn), "行政");
  EXPECT_EQ(edit.DepartmentPath(), "总部\\行政");
  EXPECT_EQ(edit.CardValues().at("个人简历"), "第一行\r\n第二行");
}

TEST_F(RosterWindowTest, EnterEndsTheOverlayEditorsAndTheMenuBrowses) {
  ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(),
                                     {{"总部", 0, 0, 1, 3, 1}, {"行政", 0, 0, 2, 0, 2}}).ok);
  report::ReportViewer& viewer = m_roster->Viewer();
  ASSERT_TRUE(viewer.SetCurrentRow(0));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  grid::Card& card = edit.Card();
  auto* tree = edit.Form().Get<forms::TreeBox>("颜色分类树型框");
  auto* choice = edit.Form().Get<forms::ComboBox>("组合框1");
  auto* date = edit.Form().Get<forms::DatePicker>("日期框1");
  ASSERT_TRUE(tree && choice && date);
  auto enter = [](forms::Control& box) { win::SendMessage(box.Handle(), win::WM_KEYDOWN, win::VK_RETURN, 0); };

  for (forms::Control* box : std::initializer_list<forms::Control*>{choice, date}) {
    box->SetVisible(true);
    enter(*box);
    EXPECT_FALSE(box->Visible()) << box->Name();
  }
  // Enter in the tree chooses the node as a double click does.
  int deptRow = 0, deptColumn = 0;
  for (int r = 1; r <= card.Rows(); ++r)
    for (int c = 1; c < card.Columns(); ++c)
      if (card.CellText(r, c) == "部门") deptRow = r, deptColumn = c + 1;
  ASSERT_GT(deptRow, 0);
  card.SetCurrentCell(deptRow, deptColumn);
  card.BeginEdit();
  ASSERT_TRUE(tree->Visible());
  tree->Select(tree->Children(tree->Children(0)[0])[0]);
  enter(*tree);
  EXPECT_FALSE(tree->Visible());
  EXPECT_EQ(card.CellText(deptRow, deptColumn), "行政");
  EXPECT_EQ(edit.DepartmentPath(), "总部\\行政");

  // 表格操作 on a right click: 下一个 (the department picked is dropped, asked
  // first), then 上一个.
  const std::string first = edit.RecordId();
  m_script.Reply(7).Reply(uikit::MsgBoxYes);
  card.Events().contextMenu(10, 10);
  EXPECT_EQ(viewer.CurrentRow(), 1);
  EXPECT_NE(edit.RecordId(), first);
  m_script.Reply(6);
  card.Events().contextMenu(10, 10);
  EXPECT_EQ(edit.RecordId(), first);
  m_script.Reply(0);  // closed without a choice
  card.Events().contextMenu(10, 10);
  EXPECT_EQ(edit.RecordId(), first);
  ASSERT_EQ(m_script.Asked().size(), 4u);
  EXPECT_EQ(m_script.Asked()[0].question.kind, win::QuestionKind::PopupMenu);
  EXPECT_EQ(m_script.Asked()[0].question.text, "上一个|下一个|打印编辑表|保存编辑表");
  EXPECT_EQ(m_script.Asked()[1].question.text, "尚未保存的修改将会丢失，是否放弃修改？");
}

// 新建 with 档案编号 left empty saves nothing, and the blank card it shows
// changes no one: not even an employee stored without a number, whom an
// empty key would have matched.
TEST_F(RosterWindowTest, ABlankCardNeitherSavesAnEmptyNumberNorOverwritesAnyone) {
  AddEmployee("", "旧无编号", "总部");
  m_roster->Refresh();
  m_roster->ToolbarAction(1);
  RosterEditWindow& edit = *m_roster->EditWindow();
  Type(edit, "姓名", "nonumber");
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  edit.SaveNew();
  edit.Modify();
  edit.Delete();
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"档案编号：不能为空", "尚未保存本条信息，请先保存", "请选择删除对象"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙", "旧无编号"}));
}

// Under a sort of the roster, 保存 and 修改 leave the card on the employee
// they stored, the roster's row with it: 删除 and 修改 then act on the
// employee the card shows, never on the one a sort put in the last row.
TEST_F(RosterWindowTest, AfterASaveUnderASortTheCardShowsTheEmployeeItActsOn) {
  report::ReportViewer& viewer = m_roster->Viewer();
  m_roster->ToolbarAction(1);  // 新建
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_TRUE(viewer.SortByColumn("姓名"));
  auto shownName = [&] {
    const auto [row, column] = ValueCellOf(edit.Card(), "姓名");
    return edit.Card().CellText(row, column);
  };
  // The card, the roster's row and the record the card acts on are one.
  auto expectOne = [&](const std::string& number, const std::string& name) {
    EXPECT_EQ(edit.RecordId(), number);
    EXPECT_EQ(shownName(), name);
    EXPECT_EQ(viewer.CellText(viewer.CurrentRow(), "档案编号"), number);
    const FieldTexts stored = ReadRecordTexts(Roster(), Db(), edit.Loaded().shownRecord).value();
    EXPECT_EQ(stored.at("档案编号"), number);
    EXPECT_EQ(stored.at("姓名"), name);
  };
  Type(edit, "档案编号", "A900");
  Type(edit, "姓名", "nonumber");
  m_script.Reply(uikit::MsgBoxOk);
  edit.SaveNew();
  expectOne("A900", "nonumber");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Delete();
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙"}));

  edit.NewCard();
  Type(edit, "档案编号", "A901");
  Type(edit, "姓名", "nonumber2");
  m_script.Reply(uikit::MsgBoxOk);
  edit.SaveNew();
  expectOne("A901", "nonumber2");
  // A change that moves the row under the sort: the card goes with it.
  Type(edit, "档案编号", "B777");
  Type(edit, "姓名", "丁");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  expectOne("B777", "丁");
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙", "丁"}));
  std::vector<std::string> numbers;
  for (const auto& e : ReadRosterEmployees(Folder(), Db(), m_leftOut).value()) numbers.push_back(e.number);
  EXPECT_EQ(numbers, (std::vector<std::string>{"101", "102", "103", "B777"}));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"保存完成！", "确定要删除选中的记录吗?", "保存完成！", "修改完成！"}));
}

// The roster's row stays the card's employee: a sort moves the row with it,
// and 否 to dropping typed values puts the row back on that employee. A
// value left in a cell's open editor goes with the rest at 是.
TEST_F(RosterWindowTest, TheRosterRowStaysTheCardsEmployeeAndADropTakesTheOpenEditor) {
  report::ReportViewer& viewer = m_roster->Viewer();
  ASSERT_TRUE(viewer.SetCurrentRow(0));  // 101 乙
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_EQ(edit.RecordId(), "101");
  ASSERT_TRUE(viewer.SortByColumn("姓名"));  // 丙 甲 乙: 乙 is the last row now
  EXPECT_EQ(viewer.CellText(viewer.CurrentRow(), "档案编号"), "101");
  Type(edit, "姓名", "乙改");
  m_script.Reply(uikit::MsgBoxNo);
  viewer.SetCurrentRow(0);
  EXPECT_EQ(viewer.CellText(viewer.CurrentRow(), "档案编号"), "101");
  EXPECT_EQ(edit.RecordId(), "101");

  // A value typed and left in the cell's editor: 是 to 新建 drops it too.
  grid::Card& card = edit.Card();
  const auto [row, column] = ValueCellOf(card, "档案编号");
  card.SetCurrentCell(row, column);
  ASSERT_TRUE(card.BeginEdit());
  auto* editor = grid::CardWidget(card)->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->clear();
  editor->insert("A777");
  m_script.Reply(uikit::MsgBoxYes).Reply(uikit::MsgBoxOk);
  edit.NewCard();
  EXPECT_FALSE(edit.HasUnsavedEdits());
  edit.SaveNew();
  EXPECT_EQ(Messages().back(), "档案编号：不能为空");
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙"}));
}

// A card kept over a query (否 to dropping its typed values) acts on its own
// employee, whom the query's result need not list: 删除 deletes that
// employee from hmc.edb rather than saying it was never saved.
TEST_F(RosterWindowTest, ACardKeptOverAQueryActsOnItsOwnEmployee) {
  report::ReportViewer& viewer = m_roster->Viewer();
  ASSERT_TRUE(viewer.SetCurrentRow(2));  // 103 丙
  m_roster->ToolbarAction(2);
  RosterEditWindow& edit = *m_roster->EditWindow();
  ASSERT_EQ(edit.RecordId(), "103");
  Type(edit, "姓名", "丙改");
  m_roster->ToolbarAction(6);
  Named<forms::ComboBox>(m_roster->QueryWindow()->Form(), "组合框1").SetText("姓名");
  Named<forms::ComboBox>(m_roster->QueryWindow()->Form(), "组合框3").SetText("甲");
  m_script.Reply(uikit::MsgBoxNo);
  m_roster->QueryWindow()->TextQuery();  // lists 102 甲 alone, asking once
  ASSERT_EQ(viewer.RowCount(), 1);
  ASSERT_EQ(edit.RecordId(), "103");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Delete();
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲"}));
  for (const std::string& said : Messages()) EXPECT_NE(said, "尚未保存本条信息，请先保存");
}

// Typed values on the card never go unasked: a click on another roster row,
// the card's close box and the close 锁定 sends to the roster each ask; 否
// keeps the card, its values and the row, and refuses the close.
TEST_F(RosterWindowTest, TypedValuesOnTheCardAreAskedBeforeTheyGo) {
  InstallPersonnel();
  shell::LoginContext login;
  login.passwords = m_material;
  login.personnelFolder = Folder();
  login.permissions = shell::DefaultGroupPermissions();
  yj::testing::GrantLogin(login);
  shell::OpenPersonnelWindow(login, {});
  RosterWindow* roster = OpenedRosterWindow();
  ASSERT_NE(roster, nullptr);
  report::ReportViewer& viewer = roster->Viewer();
  ASSERT_TRUE(viewer.SetCurrentRow(0));
  roster->ToolbarAction(2);
  RosterEditWindow& edit = *roster->EditWindow();
  ASSERT_EQ(edit.RecordId(), "101");
  const auto [row, column] = ValueCellOf(edit.Card(), "姓名");
  Type(edit, "姓名", "乙改");
  const std::size_t before = m_script.Asked().size();

  m_script.Reply(uikit::MsgBoxNo);
  viewer.SetCurrentRow(1);
  EXPECT_EQ(viewer.CurrentRow(), 0);
  EXPECT_EQ(edit.RecordId(), "101");
  EXPECT_EQ(edit.Card().CellText(row, column), "乙改");
  m_script.Reply(uikit::MsgBoxNo);
  win::SendMessage(edit.Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(edit.IsOpen());
  m_script.Reply(uikit::MsgBoxNo);
  EXPECT_FALSE(shell::CloseLoginWindows());  // 锁定: the roster stays, with the card
  EXPECT_TRUE(roster->IsOpen());
  EXPECT_TRUE(edit.IsOpen());
  ASSERT_EQ(m_script.Asked().size(), before + 3);
  for (std::size_t i = before; i < m_script.Asked().size(); ++i)
    EXPECT_EQ(m_script.Asked()[i].question.text, "尚未保存的修改将会丢失，是否放弃修改？");

  // 是 on the row: the card shows the row; with nothing typed nothing is asked.
  m_script.Reply(uikit::MsgBoxYes);
  viewer.SetCurrentRow(1);
  EXPECT_EQ(edit.RecordId(), "102");
  viewer.SetCurrentRow(2);
  EXPECT_EQ(edit.RecordId(), "103");
  EXPECT_EQ(m_script.Asked().size(), before + 4);
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙"}));
  Type(edit, "姓名", "丙改");
  m_script.Reply(uikit::MsgBoxYes);
  EXPECT_TRUE(shell::CloseLoginWindows());
  EXPECT_EQ(OpenedRosterWindow(), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙"}));
}

// Tab leaves a value cell for the next cell that takes typing, never for a
// locked label that would drop what is typed next.
TEST_F(RosterWindowTest, TabGoesToTheNextValueCell) {
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  grid::Card& card = edit.Card();
  QWidget* view = grid::CardWidget(card);
  const auto [row, column] = ValueCellOf(card, "性别");
  ASSERT_GT(row, 0);
  card.SetCurrentCell(row, column);
  QTest::keyClicks(view, "F");  // starts the editor with the key
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_EQ(card.CellText(row, column), "F");
  // 民族 beside it is a label; its value cell is the next that takes typing.
  const int nextRow = card.CurrentRow(), nextColumn = card.CurrentColumn();
  EXPECT_EQ(std::make_pair(nextRow, nextColumn), ValueCellOf(card, "民族"));
  QTest::keyClicks(view, "m");
  QTest::keyClicks(editor, "n");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(card.CellText(nextRow, nextColumn), "mn");
  EXPECT_EQ(ValueCellOf(card, "民族"), std::make_pair(nextRow, nextColumn));  // the label kept
  // Shift+Tab goes back past the label.
  QTest::keyClick(view, Qt::Key_Backtab);
  EXPECT_EQ(std::make_pair(card.CurrentRow(), card.CurrentColumn()), std::make_pair(row, column));
}

// The photo cell opens the picture dialog on a click, a double click, F2
// and Enter; the file chosen becomes the photo, a cancel keeps the photo.
TEST_F(RosterWindowTest, ThePhotoCellOpensItsPickerAndACancelKeepsThePhoto) {
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  grid::Card& card = edit.Card();
  const int row = edit.Positions().photoRow, column = edit.Positions().photoColumn;
  ASSERT_GT(row, 0);
  auto* view = qobject_cast<QAbstractScrollArea*>(grid::CardWidget(card));
  ASSERT_NE(view, nullptr);
  const grid::GridRect box = card.CellRect(row, column);
  const QPoint centre =
      view->viewport()->mapFrom(view->parentWidget(), QPoint(box.x + box.width / 2, box.y + box.height / 2));
  const std::string picture = Path("photo.png");
  {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    ASSERT_TRUE(fs::WriteFile(picture, bytes.toStdString()));
  }
  m_script.Reply(win::DialogAccepted, picture);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(edit.CardValues().at("照片"), picture);
  EXPECT_FALSE(card.CellPicture(row, column).empty());
  m_script.Reply(win::DialogCancelled).Reply(win::DialogCancelled).Reply(win::DialogCancelled);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
  card.SetCurrentCell(row, column);
  QTest::keyClick(view, Qt::Key_F2);
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(edit.CardValues().at("照片"), picture);
  EXPECT_FALSE(card.CellPicture(row, column).empty());
  std::size_t dialogs = 0;
  for (const auto& q : m_script.Asked()) dialogs += q.question.kind == win::QuestionKind::OpenFile;
  EXPECT_GE(dialogs, 4u);
}

// The card window opens on the screen whatever size was stored, and a
// resize writes no size: only 保存 of 窗口调整 does.
TEST_F(RosterWindowTest, TheCardOpensOnTheScreenAndOnlyASaveStoresItsSize) {
  const std::string ini = m_roster->Context().personnelIniPath;
  ASSERT_TRUE(WriteWindowSize(ini, "花名册编辑", {"32767", "32767", "136"}));
  m_roster->ToolbarAction(1);
  RosterEditWindow& edit = *m_roster->EditWindow();
  const win::Rect screen = win::GetWorkArea();
  const win::Rect shown = win::GetWindowRect(edit.Handle());
  EXPECT_LE(shown.Width(), screen.Width());
  EXPECT_LE(shown.Height(), screen.Height());
  EXPECT_GE(shown.left, screen.left);
  EXPECT_GE(shown.top, screen.top);
  EXPECT_LE(shown.right, screen.right);
  EXPECT_LE(shown.bottom, screen.bottom);
  edit.Form().Move(shown.left, shown.top, 500, 400);
  win::PumpMessages();
  EXPECT_EQ(ReadWindowSize(ini, "花名册编辑"), (WindowSizeTexts{"32767", "32767", "136"}));
}

TEST_F(RosterWindowTest, ASecondLaunchRaisesTheOpenRoster) {
  shell::LoginContext login;
  login.passwords = m_material;
  login.personnelFolder = Folder();
  OpenRosterWindow(login);
  RosterWindow* first = OpenedRosterWindow();
  ASSERT_NE(first, nullptr);
  OpenRosterWindow(login);
  EXPECT_EQ(OpenedRosterWindow(), first);
  CloseRosterWindow();
  EXPECT_EQ(OpenedRosterWindow(), nullptr);
}

TEST_F(RosterWindowTest, RosterAndCardPrintToPdf) {
  const std::string rosterPdf = Path("roster.pdf");
  const std::string cardPdf = Path("card.pdf");
  EXPECT_TRUE(m_roster->Viewer().ExportPdf(rosterPdf).ok);
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  EXPECT_TRUE(edit.Card().PrintToPdf(cardPdf).ok);
  {
    const fs::Reading<std::int64_t> size = fs::FileSize(rosterPdf);
    ASSERT_TRUE(size.There());
    EXPECT_GT(size.Value(), 1000);
  }
  // 打印 lays the roster out on its stored page: landscape here.
  m_roster->Context().printSettings = {"20", "20", "15", "15", "8", "5", "1", "A4", "21.0", "29.7"};
  m_roster->ToolbarAction(4);
  const auto shown = m_roster->Viewer().ShownDocument();
  ASSERT_TRUE(shown);
  EXPECT_GT(shown->sheetWidthCm, shown->sheetHeightCm);
  {
    const fs::Reading<std::int64_t> size = fs::FileSize(cardPdf);
    ASSERT_TRUE(size.There());
    EXPECT_GT(size.Value(), 1000);
  }
}

}  // namespace
}  // namespace yj::personnel
