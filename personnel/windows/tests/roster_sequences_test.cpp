// Random action sequences through the roster window and its card (人事管理):
// a sort, a text query and 全部显示, a row click, 新建 and 修改 of the
// toolbar, typing and pasting into the card (committed or left in the cell's
// editor), the card's 保存, 修改 and 删除, the roster's 删除, 上一个/下一个, and
// the card's close, every question answered 是, 否 or Esc. After every step a
// small model checks: hmc.edb holds the employees it says; a write touched
// the employee the card (or the roster's row) showed and no other; the card
// shows what is stored for the employee it shows, the roster's row with it;
// typed values are never dropped without the question.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "personnel/roster_employees.h"
#include "personnel/tests/personnel_fixture.h"
#include "personnel/windows/personnel_opener.h"
#include "personnel/windows/roster_edit_window.h"
#include "personnel/windows/roster_query_window.h"
#include "personnel/windows/roster_window.h"
#include "personnel/windows/tests/action_sequence.h"
#include "platform/draw/qt_bridge.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/card.h"
#include "platform/grid_controls/card_qt.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "shell/session/login_context.h"
#include "testing/named_control.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {
namespace {

using testing::Sequence;

struct Employee {
  std::string number;  // 档案编号
  std::string name;    // 姓名
  bool operator==(const Employee&) const = default;
};

const std::vector<std::string> Fields = {"档案编号", "姓名"};
const std::vector<std::string> Numbers = {"101", "102", "103", "104", "A900", "A901", "B777", ""};
const std::vector<std::string> NamesTyped = {"乙", "甲", "丙", "nonumber", "丁", "戊己", "zz"};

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

class RosterSequenceTest : public testing::PersonnelTest, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  void SetUp() override {
    PersonnelTest::SetUp();
    for (const Employee& e : m_model) AddEmployee(e.number, e.name, "总部");
    shell::LoginContext login;
    login.passwords = m_material;
    login.personnelFolder = Folder();
    login.organizationName = "测试公司";
    m_roster = std::make_unique<RosterWindow>(MakePersonnelContext(login));
  }
  void TearDown() override {
    m_roster.reset();
    win::PumpMessages();
  }

  void Run(std::uint32_t seed, int steps);
  // The writes, as the model expects them and then through the window.
  Expected SaveOnCard();
  Expected ModifyOnCard();
  Expected DeleteOnCard(bool confirmed);
  Expected DeleteOnRoster(bool confirmed);
  // After every step: the tables, the messages, the card and the row.
  void CheckStep(const Asked& asked, const std::optional<Expected>& expected, bool wasTyped, bool wasDirty);

  // ---- What the windows show -------------------------------------------
  report::ReportViewer& Viewer() { return m_roster->Viewer(); }
  RosterEditWindow* Card() {
    RosterEditWindow* card = m_roster->EditWindow();
    return card && card->IsOpen() ? card : nullptr;
  }
  std::string RowNumber(int row) { return row < 0 ? std::string() : Viewer().CellText(row, "档案编号"); }
  static std::pair<int, int> CellOf(grid::Card& card, const std::string& label) {
    for (int r = 1; r <= card.Rows(); ++r)
      for (int c = 1; c < card.Columns(); ++c)
        if (card.CellText(r, c) == label) return {r, c + 1};
    return {0, 0};
  }
  // What the card shows in a field's cell: the editor's text while it is open there.
  std::string Shown(const std::string& field) {
    grid::Card& card = Card()->Card();
    const auto [row, column] = CellOf(card, field);
    if (card.IsEditing() && card.CurrentRow() == row && card.CurrentColumn() == column) return card.EditorText();
    return card.CellText(row, column);
  }
  std::vector<Employee> Stored() {
    std::vector<Employee> out;
    for (const auto& e : ReadRosterEmployees(Folder(), Db(), m_leftOut).value()) out.push_back({e.number, e.name});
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
    return field == "姓名" ? e->name : e->number;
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
    const auto [row, column] = CellOf(card, field);
    ASSERT_GT(row, 0) << field;
    card.SetCurrentCell(row, column);
    ASSERT_TRUE(card.BeginEdit());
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

  std::vector<Employee> m_model = {{"101", "乙"}, {"102", "甲"}, {"103", "丙"}, {"104", "丁"}};
  std::optional<std::string> m_cardEmployee;   // the number of the employee the card shows
  std::map<std::string, std::string> m_typed;  // values typed on the card since it showed them
  std::unique_ptr<RosterWindow> m_roster;
};

Expected RosterSequenceTest::SaveOnCard() {
  Expected out;
  const std::string number = Shown("档案编号"), name = Shown("姓名");
  if (number.empty()) {
    out.said = {"档案编号：不能为空"};
  } else if (Find(number)) {
    out.said = {"编号重复，请修改"};
  } else {
    m_model.push_back({number, name});
    out = {{"保存完成！"}, number, true};
  }
  Card()->SaveNew();
  return out;
}

Expected RosterSequenceTest::ModifyOnCard() {
  Expected out;
  const std::string number = Shown("档案编号"), name = Shown("姓名");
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
    *target = {number, name};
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
    ADD_FAILURE() << "the roster's row shows " << number << ", which hmc.edb does not hold";
  }
  m_roster->ToolbarAction(3);
  return out;
}

void RosterSequenceTest::Run(std::uint32_t seed, int steps) {
  Sequence sequence(seed);
  for (int step = 0; step < steps && !HasFailure(); ++step) {
    const Answer answer = static_cast<Answer>(sequence.Below(3));
    const bool confirm = !sequence.OneIn(4);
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
    int action = sequence.Below(15);
    if (!Card() && action >= 4 && action <= 9) action = sequence.OneIn(2) ? 2 : 3;  // open the card first
    if (action == 10 && wasTyped) action = 1;
    if (action == 1 && Viewer().RowCount() == 0) action = 0;
    const std::string cardEmployee = m_cardEmployee.value_or("(none)");
    switch (action) {
      case 0: {
        const std::string column = sequence.OneIn(2) ? "姓名" : "档案编号";
        sequence.Note(step, "sort " + column);
        Viewer().SortByColumn(column);
        break;
      }
      case 1: {
        const int row = sequence.Below(Viewer().RowCount());
        sequence.Note(step, "click row " + std::to_string(row) + " (" + RowNumber(row) + ")" + answerName);
        replies(false);
        Viewer().SetCurrentRow(row);
        break;
      }
      case 2:
      case 3:
        sequence.Note(step, std::string(action == 2 ? "toolbar 新建" : "toolbar 修改") + answerName);
        replies(false);
        m_roster->ToolbarAction(action - 1);
        break;
      case 4:
      case 5:
      case 6: {
        const std::string field = sequence.Pick(Fields);
        const std::string value = field == "姓名" ? sequence.Pick(NamesTyped) : sequence.Pick(Numbers);
        sequence.Note(step, std::string(action == 6 ? "paste " : "type ") + field + " = " + value +
                                (action == 5 ? " (editor open)" : ""));
        Type(field, value, action == 6, action != 5);
        break;
      }
      case 7:
        sequence.Note(step, "card 保存 " + Shown("档案编号") + " " + Shown("姓名") + answerName);
        replies(false);
        expected = SaveOnCard();
        break;
      case 8:
        sequence.Note(step,
                      "card 修改 " + cardEmployee + " to " + Shown("档案编号") + " " + Shown("姓名") + answerName);
        replies(false);
        expected = ModifyOnCard();
        break;
      case 9:
        sequence.Note(step, "card 删除 " + cardEmployee + confirmName);
        replies(true);
        expected = DeleteOnCard(confirmed);
        break;
      case 10:
        sequence.Note(step, "roster 删除 row " + std::to_string(Viewer().CurrentRow()) + confirmName);
        replies(true);
        expected = DeleteOnRoster(confirmed);
        break;
      case 11: {
        const bool next = sequence.OneIn(2);
        sequence.Note(step, std::string(next ? "下一个" : "上一个") + answerName);
        replies(false);
        if (Card() && next) Card()->Next();
        if (Card() && !next) Card()->Previous();
        break;
      }
      case 12:
        sequence.Note(step, "close the card" + answerName);
        replies(false);
        if (Card()) win::SendMessage(Card()->Handle(), win::WM_CLOSE, 0, 0);
        break;
      case 13: {
        const std::string name = sequence.Pick(NamesTyped);
        sequence.Note(step, "query 姓名 = " + name + answerName);
        replies(false);
        TextQuery(name);
        break;
      }
      default:
        sequence.Note(step, "全部显示" + answerName);
        replies(false);
        m_roster->ToolbarAction(6);
        m_roster->QueryWindow()->ShowAll();
        break;
    }
    win::PumpMessages();
    SCOPED_TRACE(sequence.Trace());
    if (HasFailure()) break;
    CheckStep(AskedIn(script), expected, wasTyped, wasDirty);
  }
}

void RosterSequenceTest::CheckStep(const Asked& asked, const std::optional<Expected>& expected, bool wasTyped,
                                   bool wasDirty) {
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
    m_typed.clear();
    return;
  }
  if ((expected && expected->stored) || asked.dropped) m_typed.clear();
  if (Dirty()) {
    // Typed values not dropped: the card still shows them, over the employee it showed.
    for (const std::string& field : Fields) {
      const auto typed = m_typed.find(field);
      EXPECT_EQ(Shown(field), typed == m_typed.end() ? Base(field) : typed->second)
          << field << ": typed work went without the question";
    }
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
  if (number.empty()) {
    EXPECT_EQ(Shown("姓名"), "");
    return;
  }
  const Employee* shown = Find(number);
  ASSERT_NE(shown, nullptr) << "the card shows " << number << ", which hmc.edb does not hold";
  EXPECT_EQ(Shown("姓名"), shown->name);
  EXPECT_EQ(Card()->RecordId(), number) << "the card acts on another employee than it shows";
  if (Viewer().CurrentRow() >= 0)
    EXPECT_EQ(RowNumber(Viewer().CurrentRow()), number) << "the roster's row is not the card's employee";
  m_cardEmployee = number;
}

const testing::SequenceRun RosterRun = testing::SequenceRunFromEnvironment({1, 2, 3, 4}, 150);

TEST_P(RosterSequenceTest, RandomActionsOnTheRosterAndItsCardKeepTablesAndWindowsTogether) {
  Run(GetParam(), RosterRun.steps);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RosterSequenceTest, ::testing::ValuesIn(RosterRun.seeds));

}  // namespace
}  // namespace yj::personnel
