// Random action sequences through the travel-claim window: 单据编号, 姓名 and
// 事由 typed, rows inserted, typed into and deleted, 清空数据, 保存 (the
// replace question answered 确认 or 取消), a stored claim shown from the
// history and the close, each question answered 是 or 否. After every step a
// small model of its own holds the window to what it shows: clbx.edb
// changes only at a save said done, and only in the claim of the number
// shown, which then holds the rows the grid shows; a claim shown from the
// history shows what the table holds; typed work never goes without the
// question, and 否 keeps it.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <map>

#include "platform/forms/controls.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "shell/books/table_access.h"
#include "shell/session/password_material.h"
#include "testing/action_sequence.h"
#include "testing/named_control.h"
#include "testing/temp_program_folder.h"
#include "travel/claim_grid.h"
#include "travel/claim_save.h"
#include "travel/travel_report.h"
#include "travel/windows/travel_window.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::travel {
namespace {

using yj::testing::AskedTexts;
using yj::testing::WasAsked;

using yj::testing::Named;

class TravelSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk"));
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk\\1001"));
    m_context.books.folder = m_folder / "hsk\\1001";
    m_context.books.databasePassword = shell::BuildPasswordMaterial().DatabasePassword();
    RegisterTravelReportTemplate();
  }
  void TearDown() override {
    CloseTravelWindow();
    win::PumpMessages();
  }
  void Open() {
    CloseTravelWindow();
    OpenTravelWindow(m_context);
    ASSERT_NE(TravelWindow::Current(), nullptr);
    QApplication::setActiveWindow(win::WidgetOf(W().Handle()));
  }
  TravelWindow& W() { return *TravelWindow::Current(); }
  // clbx.edb: 编号 to 表头 and 内容.
  std::map<int, StoredClaim> Table() {
    std::map<int, StoredClaim> out;
    if (!fs::FileExists(m_context.ClaimTablePath())) return out;
    shell::BookTable opened = shell::OpenBookTable(m_context.ClaimTablePath(), m_context.books.databasePassword);
    EXPECT_TRUE(opened.ok()) << opened.error();
    if (!opened.ok()) return out;
    EXPECT_TRUE(opened->Scan([&](const store::RecordView& r) {
      if (!r.IsDeleted()) out[static_cast<int>(r.Int("编号"))] = {r.Text("表头"), r.Text("内容")};
      return true;
    }));
    return out;
  }
  std::string GridText() { return ClaimGridToText(W().ClaimGrid(), "&", "!"); }
  // What a person typed: the number, the header and the grid.
  std::vector<std::string> Shown() {
    const ClaimHeader h = W().CurrentHeader();
    return {W().NumberText(), h.name, h.position, h.department, h.receipts, h.purpose, h.advance, GridText()};
  }
  // The cursor on the cell, F2, the keys, Enter.
  void TypeInto(int row, int col, const char* keys) {
    grid::Grid& g = W().ClaimGrid();
    g.SetCursor(row, col);
    if (!g.BeginEdit()) return;
    for (const char* p = keys; *p; ++p) {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      QTest::keyClick(target, *p);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }

  std::string Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked, bool& dropStep);

  testing::TempProgramFolder m_folder;
  TravelContext m_context;
  int m_saves = 0, m_shownFromHistory = 0;
};

std::string TravelSequenceTest::Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                                     bool& dropStep) {
  TravelWindow& w = W();
  const std::map<int, StoredClaim> before = Table();
  const bool drop = pick.OneIn(2);
  win::ModalScript script;
  script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
  for (int i = 0; i < 4; ++i) script.Reply(0);
  dropStep = false;
  std::string what;
  grid::Grid& g = w.ClaimGrid();
  switch (pick.Pick(11)) {
    case 0: {
      const std::string number = pick.OneIn(6) ? "" : std::to_string(1 + pick.Pick(3));
      w.SetNumberText(number);
      what = "number '" + number + "'";
      break;
    }
    case 1:
      Named<forms::ComboBox>(w, "姓名框").SetText(pick.OneIn(3) ? "" : pick.OneIn(2) ? "张三" : "李四");
      what = "name";
      break;
    case 2:
      Named<forms::Edit>(w, "事由框").SetText(pick.OneIn(2) ? "" : "开会");
      what = "purpose";
      break;
    case 3:
      w.InsertRowClicked();
      what = "insert row";
      break;
    case 4:
      if (g.Rows() > ClaimHeaderRows) g.SetCursor(ClaimHeaderRows + pick.Pick(g.Rows() - ClaimHeaderRows), 1);
      w.DeleteRowClicked();
      what = "delete row";
      break;
    case 5:
    case 6: {
      if (g.Rows() <= ClaimHeaderRows) return "type cell (no row)";
      const int row = ClaimHeaderRows + pick.Pick(g.Rows() - ClaimHeaderRows);
      const int cols[] = {2, 3, 7, 8};
      const int col = cols[pick.Pick(4)];
      TypeInto(row, col, col < 7 ? (pick.OneIn(2) ? "BJ" : "SH") : (pick.OneIn(2) ? "2" : "35"));
      what = "type cell " + std::to_string(row) + "," + std::to_string(col);
      break;
    }
    case 7:
      w.ClearClicked();
      what = "clear";
      break;
    case 8: {
      const bool confirm = pick.Pick(3) != 0;
      win::ModalScript answers;
      answers.Reply(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel).Reply(0).Reply(0);
      const ClaimNumber number = ParseClaimNumber(w.NumberText());
      w.SaveClicked();
      asked = AskedTexts(answers);
      what = confirm ? "save" : "save, cancel";
      const std::map<int, StoredClaim> after = Table();
      if (WasAsked(asked, "保存成功")) {
        ++m_saves;
        EXPECT_TRUE(number.number.has_value());
        for (const auto& [n, claim] : after)
          if (!before.count(n) || before.at(n).header != claim.header || before.at(n).content != claim.content)
            EXPECT_EQ(n, number.number.value_or(-1)) << "保存 wrote another claim than the number shown";
        EXPECT_EQ(after.size(), before.size() + (before.count(number.number.value_or(-1)) ? 0 : 1));
        if (number.number && after.count(*number.number))
          EXPECT_EQ(after.at(*number.number).content, GridText()) << "保存 stored other rows than the grid shows";
        EXPECT_FALSE(w.HasUnsavedEdits());
        if (before.count(number.number.value_or(-1))) EXPECT_TRUE(WasAsked(asked, ReplaceQuestion));
      } else {
        EXPECT_EQ(after.size(), before.size()) << "a refused 保存 wrote";
        for (const auto& [n, claim] : after)
          EXPECT_TRUE(before.count(n) && before.at(n).content == claim.content) << "a refused 保存 wrote claim " << n;
      }
      return what;
    }
    case 9: {
      if (before.empty()) return "history (none)";
      auto it = before.begin();
      std::advance(it, pick.Pick(static_cast<int>(before.size())));
      dropStep = true;
      const bool shown = w.ShowStoredClaim(std::to_string(it->first), it->second);
      what = "history " + std::to_string(it->first);
      if (shown) {
        ++m_shownFromHistory;
        EXPECT_EQ(w.NumberText(), std::to_string(it->first));
        EXPECT_EQ(GridText(), it->second.content) << "the claim shown is not the one stored";
        EXPECT_FALSE(w.HasUnsavedEdits());
      }
      break;
    }
    default: {
      dropStep = true;
      win::SendMessage(w.Handle(), win::WM_CLOSE, 0, 0);
      what = "close";
      if (TravelWindow::Current() == nullptr || !TravelWindow::Current()->IsOpen()) {
        asked = AskedTexts(script);
        Open();
        return what + ", reopen";
      }
      break;
    }
  }
  asked = AskedTexts(script);
  const std::map<int, StoredClaim> after = Table();
  EXPECT_EQ(after.size(), before.size()) << what << " wrote clbx.edb";
  for (const auto& [n, claim] : after)
    EXPECT_TRUE(before.count(n) && before.at(n).content == claim.content && before.at(n).header == claim.header)
        << what << " wrote claim " << n;
  return what;
}

TEST_F(TravelSequenceTest, EveryStepActsOnWhatTheWindowShows) {
  const std::vector<yj::testing::SequenceRun> runs = yj::testing::SequenceRuns({1, 2, 3}, 200);
  const auto start = [&] {
    CloseTravelWindow();
    fs::DeleteFile(m_context.ClaimTablePath());
    Open();
  };
  yj::testing::RunSequences(runs, start, [&](yj::testing::SequencePicker& pick) {
    return yj::testing::TypedWorkCheckedStep(
        [&] { return W().HasUnsavedEdits(); }, [&] { return Shown(); },
        [&](std::vector<std::string>& asked, bool& mayDrop) { return Step(pick, asked, mayDrop); });
  });
  if (runs.size() > 1) {
    EXPECT_GT(m_saves, 0) << "no run reached a save";
    EXPECT_GT(m_shownFromHistory, 0) << "no run showed a stored claim";
  }
}

}  // namespace
}  // namespace yj::travel
