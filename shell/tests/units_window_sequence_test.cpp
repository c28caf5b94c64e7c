// The accounting-units window driven through random sequences of what an
// operator does there (a row click, typing into a box, 新建, 保存, 修改,
// 删除 answered 确认 or 取消, the close answered 否), checked after every
// step against a small model of its own:
//  - the unit table changes only as the action may change it: 保存 adds the
//    unit the boxes held, 修改 replaces the unit of the row the boxes
//    belong to, 删除 removes that unit; nothing else ever changes;
//  - the grid shows the table, and boxes filled from a row show its unit;
//  - what was typed and not saved is dropped only after the question, and
//    否 keeps the boxes and the row they belong to.
// Fixed seeds run in every build; YANJI_SEQUENCE_STEPS sets a longer run
// and YANJI_SEQUENCE_SEED one seed. A failure names its seed and step.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/units_window.h"
#include "testing/action_sequence.h"
#include "testing/granted_session.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::shell {
namespace {

using testing::ClickAt;

struct Unit {
  std::string code, name, address, legal, phone;
  friend bool operator==(const Unit&, const Unit&) = default;
};

void PrintTo(const Unit& u, std::ostream* os) {
  *os << yj::testing::ShowGbk(u.code + ":" + u.name + ":" + u.address + ":" + u.legal + ":" + u.phone);
}

std::string Describe(const std::vector<Unit>& units) {
  std::string out;
  for (const Unit& u : units) out += u.code + ":" + u.name + ":" + u.address + ":" + u.legal + ":" + u.phone + " ";
  return out;
}

Unit FromInput(const UnitInput& in) { return {in.code, in.name, in.address, in.legalRepresentative, in.phone}; }

// How the unit table changed over one step: not at all, by the unit the
// boxes held added (保存), by the unit of the row shown replaced by them
// (修改) or removed (删除), each only where the step may make it; Other for
// any change else.
enum class Change { None, Added, Replaced, Removed, Other };
struct Allowed {
  bool save, modify, remove;
};
Change ChangeOf(const std::vector<Unit>& before, const std::vector<Unit>& after, const Unit& boxes, int shownIndex,
                Allowed allowed) {
  if (after == before) return Change::None;
  std::vector<Unit> expected = before;
  expected.push_back(boxes);
  if (allowed.save && after == expected) return Change::Added;
  if (allowed.modify) {
    expected = before;
    expected[std::size_t(shownIndex)] = boxes;
    if (after == expected) return Change::Replaced;
  }
  if (allowed.remove) {
    expected = before;
    expected.erase(expected.begin() + shownIndex);
    if (after == expected) return Change::Removed;
  }
  return Change::Other;
}

// The centre of each box in the window's client area: 代码, 名称, 法人, 电话, 地址.
constexpr int BoxCentres[5][2] = {{241, 420}, {571, 420}, {241, 454}, {571, 454}, {406, 488}};

class UnitsWindowSequenceTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}, {1002, "分部"}});
    WriteOperators({{"管理员", {"yyy"}, {"907"}, {"总部!1001&分部!1002"}}});
    for (const char* folder : {"ys\\hsk\\1001", "hsk\\1001", "hsk\\1002"}) {
      ASSERT_TRUE(fs::CreateFolder(m_folder / folder));
      ASSERT_TRUE(fs::WriteFile(m_folder / (std::string(folder) + "\\vedi.ini"), "[x]\r\n"));
    }
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.permissions = PermissionListsFromTexts("管理员权", "1");
    // Logged in as an operator the operator table grants every right in
    // 1001: the window's commands ask it as they run.
    yj::testing::GrantLogin(m_context);
  }

  std::vector<Unit> Stored() {
    std::vector<Unit> units;
    for (const auto& u : ReadAccountingUnits(Db()))
      units.push_back({u.CodeText(), u.name, u.address, u.legalRepresentative, u.phone});
    return units;
  }

  static std::vector<Unit> Shown(UnitsWindow& w) {
    forms::TableControl& grid = *w.Form().Get<forms::TableControl>("核算单位表格");
    std::vector<Unit> units;
    for (int r = 2; r <= grid.Rows(); ++r)
      units.push_back({grid.Cell(r, 1), grid.Cell(r, 2), grid.Cell(r, 3), grid.Cell(r, 4), grid.Cell(r, 5)});
    return units;
  }

  // Replaces what box `box` holds by `text`, as a person does: a click in
  // it, End, Backspace over what it holds, the keys.
  static void TypeInto(UnitsWindow& w, int box, const std::string& text) {
    ClickAt(w.Handle(), BoxCentres[box][0], BoxCentres[box][1]);
    QWidget* target = win::WidgetOf(w.Handle());
    QTest::keyClick(target, Qt::Key_End);
    for (int i = 0; i < 24; ++i) QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClicks(target, QString::fromLatin1(text.c_str()));
  }

  void RunSeed(unsigned seed, int steps);

  LoginContext m_context;
};

void UnitsWindowSequenceTest::RunSeed(unsigned seed, int steps) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::vector<std::string> codes = {"1001", "1002", "1003", "1004", "1005", "77", "abc"};
  const std::vector<std::string> names = {"A", "B", "C", "D", "E"};
  const std::vector<std::string> others = {"x", "y", "12", ""};

  UnitsWindow w(m_context);
  w.Form().Show();
  forms::TableControl& grid = *w.Form().Get<forms::TableControl>("核算单位表格");
  Unit filled = FromInput(w.Input());  // what the window last put in the boxes
  bool fromRow = false;                // the boxes were filled from the row at the cursor
  for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
    const std::vector<Unit> before = Stored();
    const Unit boxes = FromInput(w.Input());
    const bool dirty = !(boxes == filled);
    const int row = grid.CurrentRow();
    const int shownIndex = row - 2;
    const bool unitRow = shownIndex >= 0 && shownIndex < static_cast<int>(before.size());
    const int action = pick(dirty ? 7 : 6);
    std::string what;
    bool maySave = false, mayModify = false, mayDelete = false;
    int dropQuestions = 0;  // how many times the drop question must be asked
    bool dropAnswer = false;
    {
      win::ModalScript script;
      switch (action) {
        case 0: {  // a click on another row
          if (before.empty()) break;
          int target = 2 + pick(static_cast<int>(before.size()));
          if (target == row) target = row == 2 && before.size() > 1 ? 3 : 2;
          if (target == row) break;
          dropAnswer = pick(2) == 0;
          what = "row " + std::to_string(target) + (dirty ? (dropAnswer ? " 是" : " 否") : "");
          if (dirty) {
            dropQuestions = 1;
            script.Reply(dropAnswer ? uikit::MsgBoxYes : uikit::MsgBoxNo);
          }
          grid.SetCurrent(target, 1 + pick(5));
          if (!dirty || dropAnswer) {
            EXPECT_EQ(grid.CurrentRow(), target) << yj::testing::ShowGbk(what);
            filled = FromInput(w.Input());
            fromRow = true;
          } else {
            if (row >= 1) {
              EXPECT_EQ(grid.CurrentRow(), row) << yj::testing::ShowGbk(what) << ": 否 puts the cursor back";
            }
            EXPECT_EQ(FromInput(w.Input()), boxes) << yj::testing::ShowGbk(what) << ": 否 keeps the boxes";
          }
          break;
        }
        case 1:
        case 2: {  // typing into a box
          const int box = pick(5);
          const std::string text = box == 0   ? codes[std::size_t(pick(int(codes.size())))]
                                   : box == 1 ? names[std::size_t(pick(int(names.size())))]
                                              : others[std::size_t(pick(int(others.size())))];
          what = "type " + text + " into box " + std::to_string(box);
          TypeInto(w, box, text);
          break;
        }
        case 3:  // 新建
          dropAnswer = pick(2) == 0;
          what = std::string("新建") + (dirty ? (dropAnswer ? " 是" : " 否") : "");
          if (dirty) {
            dropQuestions = 1;
            script.Reply(dropAnswer ? uikit::MsgBoxYes : uikit::MsgBoxNo);
          }
          ClickAt(w.Handle(), w.ButtonCentre("新建"));
          if (!dirty || dropAnswer) {
            EXPECT_EQ(FromInput(w.Input()), Unit{}) << yj::testing::ShowGbk(what);
            filled = Unit{};
            fromRow = false;
          } else {
            EXPECT_EQ(FromInput(w.Input()), boxes) << yj::testing::ShowGbk(what);
          }
          break;
        case 4:  // 保存
          what = "保存";
          maySave = true;
          ClickAt(w.Handle(), w.ButtonCentre("保存"));
          break;
        case 5: {  // 修改 or 删除
          if (pick(2) == 0) {
            what = "修改";
            mayModify = unitRow;
            ClickAt(w.Handle(), w.ButtonCentre("修改"));
          } else {
            const bool confirm = pick(2) == 0;
            what = std::string("删除 ") + (confirm ? "确认" : "取消");
            mayDelete = unitRow && confirm;
            if (unitRow) script.Reply(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel);
            ClickAt(w.Handle(), w.ButtonCentre("删除"));
          }
          break;
        }
        case 6:  // the close, answered 否 (asked only about typed work)
          what = "close 否";
          dropQuestions = 1;
          script.Reply(uikit::MsgBoxNo);
          w.Form().Close();
          EXPECT_TRUE(w.IsOpen()) << yj::testing::ShowGbk(what);
          EXPECT_EQ(FromInput(w.Input()), boxes) << yj::testing::ShowGbk(what);
          break;
      }
      int asked = 0;
      for (const auto& q : script.Asked()) asked += q.question.text == uikit::DropEditsQuestion ? 1 : 0;
      EXPECT_EQ(asked, dropQuestions) << yj::testing::ShowGbk(what)
                                      << (dirty ? " with typed work" : " with nothing typed");
      EXPECT_EQ(script.Remaining(), 0u) << yj::testing::ShowGbk(what);
    }

    // The table changed only as the action may change it.
    const std::vector<Unit> after = Stored();
    const Change change = ChangeOf(before, after, boxes, shownIndex, {maySave, mayModify, mayDelete});
    if (change != Change::None && change != Change::Other) filled = FromInput(w.Input());
    if (change == Change::Removed) fromRow = false;
    EXPECT_NE(change, Change::Other) << yj::testing::ShowGbk(what) << " on row " << row << " with boxes "
                                     << yj::testing::ShowGbk(Describe({boxes}))
                                     << "\n before: " << yj::testing::ShowGbk(Describe(before))
                                     << "\n after:  " << yj::testing::ShowGbk(Describe(after));
    // The grid shows the table; boxes filled from a row show its unit.
    EXPECT_EQ(Describe(Shown(w)), Describe(after)) << yj::testing::ShowGbk(what);
    if (fromRow && FromInput(w.Input()) == filled) {
      const int index = grid.CurrentRow() - 2;
      if (index >= 0 && index < static_cast<int>(after.size()) && (action == 0)) {
        EXPECT_EQ(FromInput(w.Input()), after[std::size_t(index)]) << yj::testing::ShowGbk(what);
      }
    }
  }
}

TEST_F(UnitsWindowSequenceTest, RandomActionsWriteOnlyTheUnitShownAndAskBeforeDroppingTypedWork) {
  for (const yj::testing::SequenceRun& run : yj::testing::SequenceRuns({1, 2, 3}, 150)) {
    RunSeed(run.seed, run.steps);
    if (HasFailure()) {
      ADD_FAILURE() << "replay: YANJI_SEQUENCE_SEED=" << run.seed << " YANJI_SEQUENCE_STEPS=" << run.steps;
      break;
    }
  }
}

}  // namespace
}  // namespace yj::shell
