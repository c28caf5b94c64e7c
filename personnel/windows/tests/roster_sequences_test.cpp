// Random action sequences through the roster window and its card (人事管理):
// a sort, a text query and 全部显示, a row click, 新建 and 修改 of the
// toolbar, typing and pasting into the card (committed or left in the cell's
// editor), typing into a cell that takes none, the card's 保存, 修改 and
// 删除, the roster's 删除, 上一个/下一个, the card's close, the card's
// design (人事登记卡设计: a cell clicked, a row inserted above or below it or
// an empty row deleted, then 保存 or the close), the roster's design
// (人事栏目设计: a column no cell shows added or removed, 保存, the roster and
// the query's table rebuilt under the open card), a department renamed in
// 设置部门 and saved, and the card closed and another opened in its place,
// every question answered 是, 否 or Esc. After every step a model of the
// test's own checks: hmc.edb holds the employees it says, each in its
// department as the renames left it; a write touched the employee the card
// (or the roster's row) showed and no other; the card is laid out as a
// design the model saved, shows what is stored for the employee it shows in
// the cells bound to its fields and takes typing in those cells only, the
// roster's row with it, and holds its employee's department as the tree now
// names it (a card opened second as well as the first), which its 保存
// stores; typed values are never dropped without the question.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "personnel/registration_card.h"
#include "personnel/tests/personnel_fixture.h"
#include "personnel/windows/card_design_window.h"
#include "personnel/windows/department_window.h"
#include "personnel/windows/personnel_opener.h"
#include "personnel/windows/roster_design_window.h"
#include "personnel/windows/roster_edit_window.h"
#include "personnel/windows/roster_query_window.h"
#include "personnel/windows/roster_window.h"
#include "platform/draw/qt_bridge.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/grid_controls/card.h"
#include "platform/grid_controls/card_qt.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "shell/session/login_context.h"
#include "testing/action_sequence.h"
#include "testing/granted_session.h"
#include "testing/named_control.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {
namespace {

struct Employee {
  std::string number;      // 档案编号
  std::string name;        // 姓名
  std::string sex;         // 性别
  std::string department;  // 部门, the path
  bool operator==(const Employee&) const = default;
};

// A failure shows an employee as its four texts, in UTF-8.
void PrintTo(const Employee& e, std::ostream* os) {
  *os << "{" << yj::testing::ShowGbk(e.number) << " " << yj::testing::ShowGbk(e.name) << " "
      << yj::testing::ShowGbk(e.sex) << " " << yj::testing::ShowGbk(e.department) << "}";
}

// The department tree as the model keeps it: 总部 over 甲部 and 乙部, in the
// department window's order.
struct Department {
  std::string title;
  int parent = -1;  // the index of its parent, -1 for the root
};

// A department path after the rename of `from` to `to`: the branch under
// `from` moves with it, any other path stays.
std::string AfterRename(const std::string& path, const std::string& from, const std::string& to) {
  if (path == from) return to;
  if (path.size() > from.size() && path.compare(0, from.size(), from) == 0 && path[from.size()] == '\\')
    return to + path.substr(from.size());
  return path;
}

const std::vector<std::string> Fields = {"档案编号", "姓名", "性别"};
const std::vector<std::string> Numbers = {"101", "102", "103", "104", "A900", "A901", "B777", ""};
const std::vector<std::string> NamesTyped = {"乙", "甲", "丙", "nonumber", "丁", "戊己", "zz"};
const std::vector<std::string> SexesTyped = {"男", "女", "M1", "", "未知"};

// A cell of the card as the model lays it out: a caption, the value cell of
// a field (the first bound to it takes typing, a second shows the value
// alone) or an empty cell bound to nothing.
struct LaidCell {
  enum Kind { Empty, Caption, Value, SecondValue } kind = Empty;
  std::string text;  // the caption, or the field
};
using Layout = std::vector<std::vector<LaidCell>>;  // rows of four cells

// The card design the test starts from, as the model knows it: 姓名 is
// bound twice, a second 性别 is a caption alone with an empty cell beside
// it bound to nothing, 个人简历 a memo field.
Layout StartLayout() {
  using K = LaidCell;
  return {{{K::Caption, "卡"}, {}, {}, {}},
          {{K::Caption, "档案编号"}, {K::Value, "档案编号"}, {K::Caption, "姓名"}, {K::Value, "姓名"}},
          {{K::Caption, "性别"}, {K::Value, "性别"}, {K::Caption, "性别"}, {}},
          {{K::Caption, "姓名"}, {K::SecondValue, "姓名"}, {}, {}},
          {{K::Caption, "个人简历"}, {K::Value, "个人简历"}, {}, {}}};
}

// The design files of a layout: captions in the display layer, every
// field's name and its type code ("12" for the memo) in the reference layer.
CardLayers LayersOf(const Layout& layout) {
  grid::CardModel display, reference;
  for (grid::CardModel* layer : {&display, &reference}) {
    layer->SetRows(static_cast<int>(layout.size()));
    layer->SetColumns(4);
  }
  for (int r = 1; r <= static_cast<int>(layout.size()); ++r) {
    for (int c = 1; c <= 4; ++c) {
      const LaidCell& cell = layout[std::size_t(r - 1)][std::size_t(c - 1)];
      display.SetLocked(r, c, cell.kind == LaidCell::Caption);
      if (cell.kind == LaidCell::Caption) display.SetCellText(r, c, cell.text);
      if (cell.kind == LaidCell::Value || cell.kind == LaidCell::SecondValue) {
        reference.SetCellText(r, c - 1, cell.text);
        reference.SetCellText(r, c, cell.text == "个人简历" ? "12" : "10");
      }
    }
  }
  return {display.Content(), reference.Content()};
}

std::string LayoutText(const Layout& layout) {
  std::string out;
  for (const auto& row : layout) {
    out += "\n   ";
    for (const LaidCell& cell : row) {
      const char* kind[] = {"empty", "", "value of ", "second value of "};
      out += " | " + std::string(kind[cell.kind]) + text::GbkToUtf8(cell.text);
    }
  }
  return out;
}

enum class Answer { Yes, No, Escape };

// The step's questions: the drop question asked, and whether one took 是.
struct Asked {
  int drops = 0;
  bool dropped = false;
  std::vector<std::string> said;  // every other question or message, in order
};
Asked AskedIn(const win::ModalScript& script) {
  Asked out;
  for (const auto& q : script.Asked()) {
    if (q.question.text == uikit::DropEditsQuestion) {
      ++out.drops;
      out.dropped = out.dropped || q.reply.code == uikit::MsgBoxYes;
    } else if (q.question.kind != win::QuestionKind::ModalForm) {
      out.said.push_back(q.question.text);
    }
  }
  return out;
}

// What a write step must leave: the messages it says, the employee the card
// shows after it, and whether the card's typed values were stored with it.
struct Expected {
  std::vector<std::string> said;
  std::optional<std::string> shown;
  bool stored = false;
};

class RosterSequenceTest : public testing::PersonnelTest,
                           public ::testing::WithParamInterface<yj::testing::SequenceRun> {
 protected:
  void SetUp() override {
    PersonnelTest::SetUp();
    for (const Employee& e : m_model) AddEmployee(e.number, e.name, e.department, {{"性别", store::Value(e.sex)}});
    ASSERT_TRUE(shell::SaveTreeToTable(Path("rsk\\rsbm.edb"), Db(),
                                       {{"总部", 0, 0, 1, 3, 1}, {"甲部", 0, 0, 2, 2, 2}, {"乙部", 0, 0, 3, 0, 2}})
                    .ok);
    ASSERT_TRUE(SaveCardLayers(Folder(), LayersOf(m_design)).ok);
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

  // One random step through the windows, the model following it; what it did.
  std::string Step(yj::testing::SequencePicker& pick);
  // The writes, as the model expects them and then through the window.
  Expected SaveOnCard();
  Expected ModifyOnCard();
  Expected DeleteOnCard(bool confirmed);
  Expected DeleteOnRoster(bool confirmed);
  // 人事登记卡设计: a cell clicked, a row inserted or deleted, then 保存 or the close.
  std::string DesignStep(yj::testing::SequencePicker& pick);
  // A cell that takes no typing on the card's layout, tried.
  std::string TryTypingAnywhere(yj::testing::SequencePicker& pick);
  // 人事栏目设计: a column no card cell shows added, or removed again, then 保存.
  std::string ColumnDesignStep();
  // 设置部门: a department renamed, then 保存 (the rename prompt answered).
  // `answers` scripts the step's answers after the prompt's.
  std::string RenameStep(yj::testing::SequencePicker& pick, win::ModalScript& script,
                         const std::function<void()>& answers);
  // The card closed by its close box and, when it went, another opened by 修改.
  std::string ReopenStep();
  // After every step: the tables, the messages, the card and the row.
  void CheckStep(const Asked& asked, const std::optional<Expected>& expected, bool wasTyped, bool wasDirty);
  // The card is laid out as the design it loaded last or the one saved since.
  void CheckLayout();
  std::string ModelText() const;

  // ---- What the windows show -------------------------------------------
  report::ReportViewer& Viewer() { return m_roster->Viewer(); }
  RosterEditWindow* Card() {
    RosterEditWindow* card = m_roster->EditWindow();
    return card && card->IsOpen() ? card : nullptr;
  }
  std::string RowNumber(int row) { return row < 0 ? std::string() : Viewer().CellText(row, "档案编号"); }
  // The cell of the card's layout that takes typing for a field.
  std::pair<int, int> CellOf(const std::string& field) const {
    for (std::size_t r = 0; r < m_cardLayout.size(); ++r)
      for (std::size_t c = 0; c < m_cardLayout[r].size(); ++c)
        if (m_cardLayout[r][c].kind == LaidCell::Value && m_cardLayout[r][c].text == field)
          return {int(r) + 1, int(c) + 1};
    return {0, 0};
  }
  // What the card shows in a field's cell: the editor's text while it is open there.
  std::string Shown(const std::string& field) {
    grid::Card& card = Card()->Card();
    const auto [row, column] = CellOf(field);
    if (card.IsEditing() && card.CurrentRow() == row && card.CurrentColumn() == column) return card.EditorText();
    return card.CellText(row, column);
  }
  std::vector<Employee> Stored() {
    std::vector<Employee> out;
    store::Table roster = Open("rsk\\hmc.edb");
    EXPECT_TRUE(roster.IsOpen()) << roster.LastError();
    for (std::int64_t n = 1; n <= roster.RecordCount(); ++n) {
      if (!roster.GoTo(n) || roster.IsDeleted()) continue;
      out.push_back({roster.Text("档案编号"), roster.Text("姓名"), roster.Text("性别"), roster.Text("部门")});
    }
    return out;
  }

  // ---- The model -------------------------------------------------------
  const Employee* Find(const std::string& number) const {
    for (const Employee& e : m_model)
      if (e.number == number) return &e;
    return nullptr;
  }
  std::string Base(const std::string& field) const {
    const Employee* e = m_cardEmployee ? Find(*m_cardEmployee) : nullptr;
    if (!e) return {};
    return field == "姓名" ? e->name : field == "性别" ? e->sex : e->number;
  }
  bool Dirty() const {
    for (const auto& [field, value] : m_typed)
      if (value != Base(field)) return true;
    return false;
  }

  // ---- Actions ---------------------------------------------------------
  void Type(const std::string& field, const std::string& value, bool paste, bool commit) {
    grid::Card& card = Card()->Card();
    if (card.IsEditing()) card.EndEdit(true);
    const auto [row, column] = CellOf(field);
    ASSERT_GT(row, 0) << field;
    card.SetCurrentCell(row, column);
    ASSERT_TRUE(card.BeginEdit()) << text::GbkToUtf8(field) << " takes no typing";
    auto* editor = grid::CardWidget(card)->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    if (paste) {
      QApplication::clipboard()->setText(draw::ToQString(value));
      QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    } else {
      for (const QChar key : draw::ToQString(value)) editor->insert(QString(key));
    }
    if (commit) card.EndEdit(true);
    m_typed[field] = value;
  }
  void TextQuery(const std::string& name) {
    m_roster->ToolbarAction(6);
    RosterQueryWindow* query = m_roster->QueryWindow();
    yj::testing::Named<forms::ComboBox>(query->Form(), "组合框1").SetText("姓名");
    yj::testing::Named<forms::ComboBox>(query->Form(), "组合框3").SetText(name);
    query->TextQuery();
  }

  std::string DepartmentPath(int index) const {
    const Department& d = m_departments[std::size_t(index)];
    return d.parent < 0 ? d.title : DepartmentPath(d.parent) + "\\" + d.title;
  }

  std::vector<Employee> m_model = {{"101", "乙", "女", "总部\\甲部"},
                                   {"102", "甲", "男", "总部\\乙部"},
                                   {"103", "丙", "", "总部"},
                                   {"104", "丁", "男", "总部\\甲部"}};
  std::vector<Department> m_departments = {{"总部", -1}, {"甲部", 0}, {"乙部", 0}};
  int m_renames = 0;                           // names given so far, each new
  std::optional<std::string> m_cardEmployee;   // the number of the employee the card shows
  // The department the card holds: its employee's as loaded, followed
  // through every rename since ("" for a blank card). 保存 stores it.
  std::string m_cardDepartment;
  bool m_renamedUnderCard = false;  // a rename saved, the card kept typed values
  // The open card was made while another card stood (closed): the roster
  // builds the new card before the old one goes, and the new one must hear
  // the renames all the same. And whether that happened in the last step.
  bool m_secondCard = false;
  bool m_justReopened = false;
  std::map<std::string, std::string> m_typed;  // values typed on the card since it showed them
  Layout m_design = StartLayout();             // the design as last saved
  Layout m_cardLayout = StartLayout();         // the design the open card loaded
  bool m_viewChangedUnderCard = false;         // the roster's view changed, the card kept typed values
  std::unique_ptr<RosterDesignWindow> m_columnDesign;  // 人事栏目设计 while its step runs
  inline static const std::string SpareColumn = "备用栏";
  std::unique_ptr<RosterWindow> m_roster;
};

Expected RosterSequenceTest::SaveOnCard() {
  Expected out;
  const std::string number = Shown("档案编号"), name = Shown("姓名"), sex = Shown("性别");
  if (number.empty()) {
    out.said = {"档案编号：不能为空"};
  } else if (Find(number)) {
    out.said = {"编号重复，请修改"};
  } else {
    m_model.push_back({number, name, sex, m_cardDepartment});
    out = {{"保存完成！"}, number, true};
  }
  Card()->SaveNew();
  return out;
}

Expected RosterSequenceTest::ModifyOnCard() {
  Expected out;
  const std::string number = Shown("档案编号"), name = Shown("姓名"), sex = Shown("性别");
  const auto target = std::find_if(m_model.begin(), m_model.end(),
                                   [&](const Employee& e) { return m_cardEmployee && e.number == *m_cardEmployee; });
  if (!m_cardEmployee) {
    out.said = {"尚未保存本条信息，请先保存"};
  } else if (number.empty()) {
    out.said = {"档案编号：不能为空"};
  } else if (target == m_model.end()) {
    out.said = {"尚未保存本条信息，请先保存"};
  } else if (number != target->number && Find(number)) {
    out.said = {"编号重复，请修改"};
  } else {
    // No department picked: the employee keeps its own, as renamed.
    *target = {number, name, sex, target->department};
    out = {{"修改完成！"}, number, true};
  }
  Card()->Modify();
  return out;
}

Expected RosterSequenceTest::DeleteOnCard(bool confirmed) {
  Expected out;
  if (!m_cardEmployee) {
    out.said = {"请选择删除对象"};
  } else {
    out.said = {"确定要删除选中的记录吗?"};
    const auto at =
        std::find_if(m_model.begin(), m_model.end(), [&](const Employee& e) { return e.number == *m_cardEmployee; });
    if (confirmed && at == m_model.end()) out.said.push_back("尚未保存本条信息，请先保存");
    if (confirmed && at != m_model.end()) {
      m_model.erase(at);
      out.stored = true;
    }
  }
  Card()->Delete();
  return out;
}

Expected RosterSequenceTest::DeleteOnRoster(bool confirmed) {
  Expected out;
  const int current = Viewer().CurrentRow();
  const std::string number = RowNumber(current);
  if (current < 0) {
    out.said = {"请选择删除对象"};
  } else if (const Employee* e = Find(number)) {
    out.said = {"确定要删除当前选中记录吗?\n档案编号：" + number + "  姓名：" + e->name};
    if (confirmed) {
      out.stored = m_cardEmployee == number;
      m_model.erase(m_model.begin() + (e - m_model.data()));
    }
  } else {
    ADD_FAILURE() << "the roster's row shows " << number << ", which the model does not hold";
  }
  m_roster->ToolbarAction(3);
  return out;
}

std::string RosterSequenceTest::DesignStep(yj::testing::SequencePicker& pick) {
  win::ModalScript script;
  CardDesignWindow design(m_roster->Context());
  design.Form().Show();
  grid::Card& card = design.Card();
  Layout next = m_design;
  std::vector<int> blank;  // rows of the model holding nothing
  for (std::size_t r = 0; r < next.size(); ++r)
    if (std::all_of(next[r].begin(), next[r].end(), [](const LaidCell& c) { return c.kind == LaidCell::Empty; }))
      blank.push_back(int(r) + 1);
  int command = pick.Pick(3);  // 上插入行, 下插入行, 删除行 of an empty row
  int row = 1 + pick.Pick(static_cast<int>(next.size()));
  const int column = 1 + pick.Pick(4);
  if (command == 2 && blank.empty()) command = 0;
  if (command == 2) row = pick.Of(blank);
  // A click on the cell opens its editor and the list of fields over it.
  card.SetCurrentCell(row, column);
  EXPECT_TRUE(card.BeginEdit()) << "the designer's cell " << row << "," << column;
  const std::vector<LaidCell> empty(4);
  if (command == 2) {
    next.erase(next.begin() + (row - 1));
  } else {
    next.insert(next.begin() + (row - 1 + command), empty);
  }
  design.Command(command + 1);
  const int ending = pick.Pick(4);  // 保存, or the close answered 否 or 是
  const char* names[] = {"上插入行", "下插入行", "删除行"};
  std::string what = "design: cell " + std::to_string(row) + "," + std::to_string(column) + " " + names[command];
  if (ending < 2) {
    what += ", 保存";
    script.Reply(uikit::MsgBoxOk);
    design.Command(9);
    EXPECT_EQ(AskedIn(script).said, std::vector<std::string>{"保存完成！"});
    m_design = next;
    // The files hold the design as the model laid it out.
    CardLayers stored;
    EXPECT_TRUE(LoadCardLayers(Folder(), stored).ok);
    EXPECT_TRUE(LayersOf(next).display.rows == stored.display.rows);
    for (int r = 1; r <= stored.display.rows && r <= int(next.size()); ++r)
      for (int c = 1; c <= 4 && c <= stored.display.columns; ++c) {
        const LaidCell& cell = next[std::size_t(r - 1)][std::size_t(c - 1)];
        const std::string& text = stored.display.cells[std::size_t(r - 1)][std::size_t(c - 1)].text;
        EXPECT_EQ(text, cell.kind == LaidCell::Caption ? cell.text : std::string())
            << "drk.grd's cell " << r << "," << c;
        EXPECT_EQ(CardValueFieldAt(stored.reference, r, c),
                  cell.kind == LaidCell::Value || cell.kind == LaidCell::SecondValue ? cell.text : std::string())
            << "czy.grd's binding at " << r << "," << c;
      }
  } else {
    const bool drop = ending == 3;
    what += drop ? ", close [是]" : ", close [否]";
    script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
    win::SendMessage(design.Handle(), win::WM_CLOSE, 0, 0);
    win::PumpMessages();
    EXPECT_EQ(AskedIn(script).drops, 1) << "the designer's close over a changed design asks once";
    EXPECT_EQ(design.IsOpen(), !drop);
  }
  return what;
}

std::string RosterSequenceTest::TryTypingAnywhere(yj::testing::SequencePicker& pick) {
  std::vector<std::pair<int, int>> cells;
  for (std::size_t r = 0; r < m_cardLayout.size(); ++r)
    for (std::size_t c = 0; c < m_cardLayout[r].size(); ++c)
      if (m_cardLayout[r][c].kind != LaidCell::Value) cells.emplace_back(int(r) + 1, int(c) + 1);
  const auto [row, column] = pick.Of(cells);
  grid::Card& card = Card()->Card();
  if (card.IsEditing()) card.EndEdit(true);
  card.SetCurrentCell(row, column);
  EXPECT_FALSE(card.BeginEdit()) << "the card's cell " << row << "," << column << " ("
                                 << text::GbkToUtf8(m_cardLayout[std::size_t(row - 1)][std::size_t(column - 1)].text)
                                 << ") takes typing that no field stores";
  card.EndEdit(false);
  return "try typing into the card's cell " + std::to_string(row) + "," + std::to_string(column);
}

std::string RosterSequenceTest::ColumnDesignStep() {
  m_columnDesign = std::make_unique<RosterDesignWindow>(m_roster->Context());
  auto& grid = yj::testing::Named<forms::TableControl>(m_columnDesign->Form(), "高级表格1");
  for (int r = 2; r <= grid.Rows(); ++r) {
    if (grid.Cell(r, 1) != SpareColumn) continue;
    grid.SetCurrent(r, 1);
    yj::testing::Named<forms::Button>(m_columnDesign->Form(), "按钮3").Press();  // 删除行
    return "column design: " + SpareColumn + " removed, 保存";
  }
  yj::testing::Named<forms::Button>(m_columnDesign->Form(), "按钮1").Press();  // 添加行
  grid.SetCell(grid.CurrentRow(), 1, SpareColumn);
  return "column design: " + SpareColumn + " added, 保存";
}

std::string RosterSequenceTest::RenameStep(yj::testing::SequencePicker& pick, win::ModalScript& script,
                                           const std::function<void()>& answers) {
  const int index = pick.Pick(static_cast<int>(m_departments.size()));
  const std::string from = DepartmentPath(index);
  const std::string name = "D" + std::to_string(++m_renames);
  script.Reply(win::DialogAccepted, name);  // the rename prompt comes first
  DepartmentWindow departments(m_roster->Context());
  yj::testing::Named<forms::TreeBox>(departments.Form(), "部门树型框")
      .Select(departments.Items().items[std::size_t(index)]);
  departments.Rename();
  m_departments[std::size_t(index)].title = name;
  const std::string to = DepartmentPath(index);
  for (Employee& e : m_model) e.department = AfterRename(e.department, from, to);
  m_cardDepartment = AfterRename(m_cardDepartment, from, to);
  answers();
  yj::testing::Named<forms::Button>(departments.Form(), "按钮2").Press();  // 保存
  return "设置部门: " + from + " renamed " + to + ", 保存";
}

std::string RosterSequenceTest::ReopenStep() {
  if (Card()) win::SendMessage(Card()->Handle(), win::WM_CLOSE, 0, 0);
  if (Card()) return "close the card (kept)";
  m_roster->ToolbarAction(2);
  return "close the card, 修改 opens another";
}

std::string RosterSequenceTest::Step(yj::testing::SequencePicker& pick) {
  const Answer answer = static_cast<Answer>(pick.Pick(3));
  const bool confirm = !pick.OneIn(4);
  // A cell's editor open over a committed value counts as typed, as the card counts it.
  const bool wasTyped = Card() && (!m_typed.empty() || Card()->Card().IsEditing());
  const bool wasDirty = Card() && Dirty();
  win::ModalScript script;
  // A confirmation (删除) comes first in its step; every other question
  // of the step takes the step's answer (none scripted: closed, as Esc).
  auto replies = [&](bool confirmation) {
    if (answer == Answer::Escape) return;
    if (confirmation) script.Reply(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel);
    for (int i = 0; i < 8; ++i) script.Reply(answer == Answer::Yes ? uikit::MsgBoxYes : uikit::MsgBoxNo);
  };
  const bool confirmed = confirm && answer != Answer::Escape;
  const std::string answerName = answer == Answer::Yes ? " [是]" : answer == Answer::No ? " [否]" : " [Esc]";
  const std::string confirmName = confirmed ? " [确定]" : " [取消]";
  std::optional<Expected> expected;  // a write's
  int action = pick.Pick(20);
  // A query or 全部显示 that the card kept its typed values over: the
  // card's 修改 or 删除 next, half the time, for it must act on the
  // employee the card loaded whatever the roster now shows.
  if (m_viewChangedUnderCard && pick.OneIn(2)) action = pick.OneIn(3) ? 9 : 8;
  m_viewChangedUnderCard = false;
  // A rename the card kept its typed values over: its 保存 next, half the
  // time, for it must store the department as the tree now names it.
  if (m_renamedUnderCard && pick.OneIn(2)) action = 7;
  m_renamedUnderCard = false;
  // A card opened in place of another: typing into it next, half the time,
  // and a rename over what it holds typed, a quarter of the time.
  if (m_justReopened && pick.OneIn(2)) action = 4;
  m_justReopened = false;
  if (m_secondCard && Card() && Dirty() && pick.OneIn(4)) action = 18;
  if (!Card() && ((action >= 4 && action <= 9) || action == 16)) action = pick.OneIn(2) ? 2 : 3;  // open the card first
  if (action == 10 && wasTyped) action = 1;
  if (action == 1 && Viewer().RowCount() == 0) action = 0;
  const std::string cardEmployee = m_cardEmployee.value_or("(none)");
  const RosterEditWindow* cardBefore = m_roster->EditWindow();
  std::string what;
  switch (action) {
    case 0: {
      const std::string column = pick.OneIn(2) ? "姓名" : "档案编号";
      what = "sort " + column;
      Viewer().SortByColumn(column);
      break;
    }
    case 1: {
      const int row = pick.Pick(Viewer().RowCount());
      what = "click row " + std::to_string(row) + " (" + RowNumber(row) + ")" + answerName;
      replies(false);
      Viewer().SetCurrentRow(row);
      break;
    }
    case 2:
    case 3:
      what = std::string(action == 2 ? "toolbar 新建" : "toolbar 修改") + answerName;
      replies(false);
      m_roster->ToolbarAction(action - 1);
      break;
    case 4:
    case 5:
    case 6: {
      const std::string field = pick.Of(Fields);
      const std::string value = field == "姓名"   ? pick.Of(NamesTyped)
                                : field == "性别" ? pick.Of(SexesTyped)
                                                  : pick.Of(Numbers);
      what =
          std::string(action == 6 ? "paste " : "type ") + field + " = " + value + (action == 5 ? " (editor open)" : "");
      Type(field, value, action == 6, action != 5);
      break;
    }
    case 7:
      what = "card 保存 " + Shown("档案编号") + " " + Shown("姓名") + " " + Shown("性别") + answerName;
      replies(false);
      expected = SaveOnCard();
      break;
    case 8:
      what = "card 修改 " + cardEmployee + " to " + Shown("档案编号") + " " + Shown("姓名") + " " + Shown("性别") +
             answerName;
      replies(false);
      expected = ModifyOnCard();
      break;
    case 9:
      what = "card 删除 " + cardEmployee + confirmName;
      replies(true);
      expected = DeleteOnCard(confirmed);
      break;
    case 10:
      what = "roster 删除 row " + std::to_string(Viewer().CurrentRow()) + confirmName;
      replies(true);
      expected = DeleteOnRoster(confirmed);
      break;
    case 11: {
      const bool next = pick.OneIn(2);
      what = std::string(next ? "下一个" : "上一个") + answerName;
      replies(false);
      if (Card() && next) Card()->Next();
      if (Card() && !next) Card()->Previous();
      break;
    }
    case 12:
      what = "close the card" + answerName;
      replies(false);
      if (Card()) win::SendMessage(Card()->Handle(), win::WM_CLOSE, 0, 0);
      break;
    case 13: {
      const std::string name = pick.Of(NamesTyped);
      what = "query 姓名 = " + name + answerName;
      replies(false);
      TextQuery(name);
      break;
    }
    case 14:
      what = "全部显示" + answerName;
      replies(false);
      m_roster->ToolbarAction(6);
      m_roster->QueryWindow()->ShowAll();
      break;
    case 15: what = DesignStep(pick); break;
    case 18: what = RenameStep(pick, script, [&] { replies(false); }) + answerName; break;
    case 19:
      replies(false);
      what = ReopenStep() + answerName;
      break;
    case 17:
      what = ColumnDesignStep() + answerName;
      replies(false);
      expected = Expected{{"保存成功！"}, std::nullopt, false};
      yj::testing::Named<forms::Button>(m_columnDesign->Form(), "保存按钮").Press();
      m_columnDesign.reset();
      break;
    default: what = TryTypingAnywhere(pick); break;
  }
  win::PumpMessages();
  if (!HasFailure()) CheckStep(AskedIn(script), expected, wasTyped, wasDirty);
  m_viewChangedUnderCard = (action == 13 || action == 14 || action == 17) && Card() && Dirty();
  m_renamedUnderCard = action == 18 && Card() && Dirty();
  if (m_roster->EditWindow() != cardBefore && cardBefore) m_justReopened = m_secondCard = true;
  if (!Card()) m_secondCard = false;
  return text::GbkToUtf8(what);
}

std::string RosterSequenceTest::ModelText() const {
  std::string out = "model employees:";
  for (const Employee& e : m_model)
    out += "\n  " + text::GbkToUtf8(e.number + " " + e.name + " " + e.sex + " " + e.department);
  out += "\nthe card's employee: " + text::GbkToUtf8(m_cardEmployee.value_or("(none)"));
  out += "\nthe card's department: " + text::GbkToUtf8(m_cardDepartment);
  out += "\ntyped:";
  for (const auto& [field, value] : m_typed) out += " " + text::GbkToUtf8(field + "=" + value);
  out += "\nthe design saved:" + LayoutText(m_design);
  out += "\nthe card's design:" + LayoutText(m_cardLayout);
  return out;
}

void RosterSequenceTest::CheckLayout() {
  grid::Card& card = Card()->Card();
  const auto laidAs = [&](const Layout& layout) {
    if (card.Rows() != static_cast<int>(layout.size()) || card.Columns() != 4) return false;
    for (int r = 1; r <= card.Rows(); ++r)
      for (int c = 1; c <= 4; ++c) {
        const LaidCell& cell = layout[std::size_t(r - 1)][std::size_t(c - 1)];
        if (cell.kind == LaidCell::Caption && card.CellText(r, c) != cell.text) return false;
        if (cell.kind == LaidCell::Empty && !card.CellText(r, c).empty()) return false;
      }
    return true;
  };
  if (laidAs(m_design)) {
    m_cardLayout = m_design;
    return;
  }
  if (laidAs(m_cardLayout)) return;
  std::string shown;
  for (int r = 1; r <= card.Rows(); ++r) {
    shown += "\n   ";
    for (int c = 1; c <= card.Columns(); ++c) shown += " | " + text::GbkToUtf8(card.CellText(r, c));
  }
  ADD_FAILURE() << "the card is laid out as no design the model saved; it shows:" << shown;
}

void RosterSequenceTest::CheckStep(const Asked& asked, const std::optional<Expected>& expected, bool wasTyped,
                                   bool wasDirty) {
  SCOPED_TRACE(ModelText());
  // hmc.edb holds what the model says: every write went to the employee shown.
  EXPECT_EQ(Stored(), m_model) << "hmc.edb is not what the step should have left";
  if (expected) {
    std::vector<std::string> said = asked.said;
    said.resize(std::min(said.size(), expected->said.size()));
    EXPECT_EQ(said, expected->said);
  }
  // Nothing typed, nothing asked.
  if (!wasTyped) EXPECT_EQ(asked.drops, 0) << "the drop question with nothing typed";
  if (!Card()) {
    EXPECT_FALSE(wasDirty && !asked.dropped) << "the card closed over typed values without 是";
    m_cardEmployee.reset();
    m_cardDepartment.clear();
    m_typed.clear();
    m_cardLayout = m_design;
    return;
  }
  CheckLayout();
  if ((expected && expected->stored) || asked.dropped) m_typed.clear();
  if (Dirty()) {
    // Typed values not dropped: the card still shows them, over the employee it showed.
    for (const std::string& field : Fields) {
      const auto typed = m_typed.find(field);
      EXPECT_EQ(Shown(field), typed == m_typed.end() ? Base(field) : typed->second)
          << field << ": typed work went without the question";
    }
    EXPECT_EQ(Card()->DepartmentPath(), m_cardDepartment) << "the card's department did not follow the renames";
    return;
  }
  // The card shows what is stored for the employee it shows, and the roster's row is that employee.
  m_typed.clear();
  const std::string number = Shown("档案编号");
  // The employee just stored, where the roster shows it (a query may not).
  bool rosterShowsIt = false;
  for (int row = 0; expected && expected->shown && row < Viewer().RowCount(); ++row)
    rosterShowsIt = rosterShowsIt || RowNumber(row) == *expected->shown;
  if (rosterShowsIt) EXPECT_EQ(number, *expected->shown) << "the card does not show the employee just stored";
  m_cardEmployee.reset();
  // A second cell of 姓名 shows what the first does.
  for (std::size_t r = 0; r < m_cardLayout.size(); ++r)
    for (std::size_t c = 0; c < m_cardLayout[r].size(); ++c)
      if (m_cardLayout[r][c].kind == LaidCell::SecondValue)
        EXPECT_EQ(Card()->Card().CellText(int(r) + 1, int(c) + 1), Shown(m_cardLayout[r][c].text));
  m_cardDepartment.clear();
  if (number.empty()) {
    EXPECT_EQ(Shown("姓名"), "");
    EXPECT_EQ(Shown("性别"), "");
    EXPECT_EQ(Card()->DepartmentPath(), "") << "a blank card holds a department";
    return;
  }
  const Employee* shown = Find(number);
  ASSERT_NE(shown, nullptr) << "the card shows " << number << ", which the model does not hold";
  EXPECT_EQ(Shown("姓名"), shown->name);
  EXPECT_EQ(Shown("性别"), shown->sex);
  EXPECT_EQ(Card()->DepartmentPath(), shown->department);
  m_cardDepartment = shown->department;
  EXPECT_EQ(Card()->RecordId(), number) << "the card acts on another employee than it shows";
  if (Viewer().CurrentRow() >= 0)
    EXPECT_EQ(RowNumber(Viewer().CurrentRow()), number) << "the roster's row is not the card's employee";
  m_cardEmployee = number;
}

const std::vector<yj::testing::SequenceRun> RosterRuns = yj::testing::SequenceRuns({1, 2, 3, 4}, 150);

TEST_P(RosterSequenceTest, RandomActionsOnTheRosterAndItsCardKeepTablesAndWindowsTogether) {
  const yj::testing::SequenceRun run = GetParam();
  yj::testing::SequencePicker pick(run.seed);
  yj::testing::SequenceTrace trace(run);
  for (int step = 1; step <= run.steps; ++step) {
    trace.Step(step, Step(pick));
    if (HasFailure()) {
      ADD_FAILURE() << trace.Text();
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RosterSequenceTest, ::testing::ValuesIn(RosterRuns));

}  // namespace
}  // namespace yj::personnel
