// Random action sequences through the travel-claim window and its history:
// 单据编号, 姓名 and 事由 typed, rows inserted, typed into and deleted, 清空数据,
// 保存 (the replace question answered 确认 or 取消), 查询 with 查找, a number
// of the history list double-clicked (the list as the last 查找 made it) and
// the close, each question answered 是 or 否.
//
// After every step a model of the test's own holds the window to what it
// shows: the claims clbx.edb holds (read field by field, 表头 and 内容 split
// by the test itself), what the window shows, the numbers the history
// lists, and the typed work. The model keeps its own record of what was
// typed since the claim shown was opened, loaded or saved, and the step
// fails when the window's account of typed work differs from it; a claim
// brought back from the history shows what the model says is stored then.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "shell/books/table_access.h"
#include "shell/session/password_material.h"
#include "testing/action_sequence.h"
#include "testing/granted_session.h"
#include "testing/named_control.h"
#include "testing/temp_program_folder.h"
#include "travel/claim_grid.h"
#include "travel/claim_save.h"
#include "travel/travel_report.h"
#include "travel/windows/travel_query_window.h"
#include "travel/windows/travel_window.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::travel {
namespace {

using yj::testing::AskedTexts;
using yj::testing::Named;
using yj::testing::WasAsked;

// The grid columns the steps type into: 起, 止, 途中补助 天数 and 标准.
constexpr int TypedColumns[] = {2, 3, 7, 8};
using Row = std::array<std::string, 4>;  // as typed, by TypedColumns

// A claim as the model holds it.
struct Claim {
  std::string name, purpose;
  std::vector<Row> rows;
  bool operator==(const Claim&) const = default;
};
// What the window shows that a person types.
struct Shown {
  std::string number;
  Claim claim;
  bool operator==(const Shown&) const = default;
};

struct Model {
  std::map<int, Claim> stored;
  std::vector<int> order;  // the record order of clbx.edb (a replaced claim moves last)
  Shown shown, unchanged;  // what the window shows; as opened, loaded or saved last
  bool historyOpen = false;
  std::vector<std::string> listed;  // what the last 查找 listed

  bool Dirty() const { return !(shown == unchanged); }
};

std::string Utf8(const std::string& gbk) { return text::GbkToUtf8(gbk); }

std::string RowText(const Row& row) {
  std::string out;
  for (const std::string& cell : row) out += "|" + cell;
  return out + "|";
}
std::string ClaimText(const Claim& c) {
  std::string out = Utf8("'" + c.name + "' '" + c.purpose + "'");
  for (const Row& row : c.rows) out += " " + Utf8(RowText(row));
  return out;
}
void PrintTo(const Claim& c, std::ostream* os) { *os << ClaimText(c); }
void PrintTo(const Shown& s, std::ostream* os) { *os << "number '" << Utf8(s.number) << "' " << ClaimText(s.claim); }

std::string ModelText(const Model& m) {
  std::ostringstream out;
  out << "model: stored";
  for (int n : m.order) out << "\n  " << n << ": " << ClaimText(m.stored.at(n));
  out << "\n  shown: ";
  PrintTo(m.shown, &out);
  out << "\n  unchanged: ";
  PrintTo(m.unchanged, &out);
  out << "\n  history " << (m.historyOpen ? "open" : "closed") << ", listed";
  for (const std::string& n : m.listed) out << " " << n;
  return out.str();
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char ch : text) {
    if (ch == separator)
      parts.emplace_back();
    else
      parts.back() += ch;
  }
  return parts;
}

// A cell shows what was typed: the text in 起 and 止, the number in the
// figure columns (as the grid shows it, with its decimals).
bool CellShows(const std::string& shown, const std::string& typed, int column) {
  if (column < 7 || typed.empty()) return shown == typed;
  return !shown.empty() && std::fabs(std::strtod(shown.c_str(), nullptr) - std::strtod(typed.c_str(), nullptr)) < 0.005;
}
bool RowShows(const std::vector<std::string>& cells, const Row& typed) {
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const int column = TypedColumns[i];
    const std::string shown = std::size_t(column) < cells.size() ? cells[std::size_t(column)] : std::string();
    if (!CellShows(shown, typed[i], column)) return false;
  }
  return true;
}

class TravelSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk"));
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk\\1001"));
    m_context.books.folder = m_folder / "hsk\\1001";
    m_context.books.databasePassword = shell::BuildPasswordMaterial().DatabasePassword();
    m_context.session = yj::testing::GrantedSession(m_context.books.databasePassword);
    RegisterTravelReportTemplate();
  }
  void TearDown() override {
    CloseTravelWindow();
    win::PumpMessages();
  }
  // A new window shows an empty claim: no number, no rows below the header.
  void Open() {
    CloseTravelWindow();
    OpenTravelWindow(m_context);
    ASSERT_NE(TravelWindow::Current(), nullptr);
    QApplication::setActiveWindow(win::WidgetOf(W().Handle()));
    m_model.shown = m_model.unchanged = {};
    m_model.historyOpen = false;
    m_model.listed.clear();
  }
  TravelWindow& W() { return *TravelWindow::Current(); }
  // The cursor on the cell, F2, Ctrl+A (what the cell held goes), the keys,
  // Enter.
  void TypeInto(int row, int col, const std::string& keys) {
    grid::Grid& g = W().ClaimGrid();
    g.SetCursor(row, col);
    if (!g.BeginEdit()) return;
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (char key : keys) {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      QTest::keyClick(target, key);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // What the window shows that a person types.
  std::vector<std::string> ShownTexts() {
    const ClaimHeader h = W().CurrentHeader();
    std::vector<std::string> out = {W().NumberText(), h.name, h.purpose};
    const grid::Grid& g = W().ClaimGrid();
    for (int r = ClaimHeaderRows; r < g.Rows(); ++r)
      for (int c : TypedColumns) out.push_back(g.CellText(r, c));
    return out;
  }

  std::string Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked, bool& mayDrop);
  std::string SaveStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked);
  std::string FindStep(std::vector<std::string>& asked);
  std::string HistoryStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked, bool& mayDrop);
  void Check(const std::string& what);

  testing::TempProgramFolder m_folder;
  TravelContext m_context;
  Model m_model;
  int m_saves = 0, m_replaced = 0, m_broughtBack = 0;
};

std::string TravelSequenceTest::SaveStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked) {
  Model& m = m_model;
  const bool confirm = pick.Pick(3) != 0;
  win::ModalScript script;
  script.Reply(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel).Reply(0).Reply(0);
  W().SaveClicked();
  asked = AskedTexts(script);
  const std::string typed = m.shown.number;
  if (typed.empty()) {
    EXPECT_EQ(asked, std::vector<std::string>{"请填写编号"});
    return "save without a number";
  }
  const int number = std::atoi(typed.c_str());
  const bool exists = m.stored.count(number) != 0;
  if (exists && !confirm) {
    EXPECT_EQ(asked, std::vector<std::string>{std::string(ReplaceQuestion)});
    return "save " + typed + ", cancel";
  }
  EXPECT_TRUE(!asked.empty() && asked.back() == "保存成功") << "save " << typed << ": " << asked.size();
  EXPECT_EQ(WasAsked(asked, ReplaceQuestion), exists);
  m.stored[number] = m.shown.claim;
  m.order.erase(std::remove(m.order.begin(), m.order.end(), number), m.order.end());
  m.order.push_back(number);
  m.unchanged = m.shown;
  ++m_saves;
  if (exists) ++m_replaced;
  return "save " + typed + (exists ? ", replace" : "");
}

// 查询 (the history window, opened once) and 查找 over this month.
std::string TravelSequenceTest::FindStep(std::vector<std::string>& asked) {
  Model& m = m_model;
  W().QueryClicked();
  TravelQueryWindow* q = W().QueryWindow();
  EXPECT_NE(q, nullptr);
  if (!q) return "查询";
  const text::DateParts today = text::DateFromSerial(text::Today());
  Named<forms::DatePicker>(*q, "日期框1").SetValue({today.year, today.month, today.day});
  win::ModalScript script;
  script.Reply(0);
  QWidget* find = win::WidgetOf(q->Form().Find("按钮1")->Handle());
  QTest::mouseClick(find, Qt::LeftButton, {}, find->rect().center());
  asked = AskedTexts(script);
  m.historyOpen = true;
  m.listed.clear();
  for (int n : m.order) m.listed.push_back(std::to_string(n));
  EXPECT_EQ(asked, m.listed.empty() ? std::vector<std::string>{"没有历史记录"} : std::vector<std::string>{});
  return "find";
}

// A number of the history list double-clicked: the claim stored under it
// now comes back, after the question over typed work.
std::string TravelSequenceTest::HistoryStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                                            bool& mayDrop) {
  Model& m = m_model;
  if (!m.historyOpen || m.listed.empty()) return "history (nothing listed)";
  const int index = pick.Pick(static_cast<int>(m.listed.size()));
  const std::string number = m.listed[std::size_t(index)];
  const bool drop = pick.OneIn(2);
  auto* list = qobject_cast<QListWidget*>(win::WidgetOf(Named<forms::ListBox>(*W().QueryWindow(), "列表框1").Handle()));
  EXPECT_NE(list, nullptr);
  if (!list || index >= list->count()) return "history (the list is short)";
  win::ModalScript script;
  script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo).Reply(0);
  mayDrop = true;
  const QPoint item = list->visualItemRect(list->item(index)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
  asked = AskedTexts(script);
  const std::string what = "history " + number;
  const bool dirty = m.Dirty();
  if (dirty && !drop) return what + ", no";
  m.shown = m.unchanged = {number, m.stored.at(std::atoi(number.c_str()))};
  ++m_broughtBack;
  return what + (dirty ? ", yes" : "");
}

std::string TravelSequenceTest::Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                                     bool& mayDrop) {
  Model& m = m_model;
  TravelWindow& w = W();
  grid::Grid& g = w.ClaimGrid();
  mayDrop = false;
  switch (pick.Pick(14)) {
    case 0: {
      const std::string number = pick.OneIn(6) ? "" : std::to_string(1 + pick.Pick(3));
      w.SetNumberText(number);
      m.shown.number = number;
      return "number '" + number + "'";
    }
    case 1: {
      const std::string name = pick.OneIn(3) ? "" : pick.OneIn(2) ? "张三" : "李四";
      Named<forms::ComboBox>(w, "姓名框").SetText(name);
      m.shown.claim.name = name;
      return "name";
    }
    case 2: {
      const std::string purpose = pick.OneIn(2) ? "" : "开会";
      Named<forms::Edit>(w, "事由框").SetText(purpose);
      m.shown.claim.purpose = purpose;
      return "purpose";
    }
    case 3:
      w.InsertRowClicked();
      m.shown.claim.rows.emplace_back();
      return "insert row";
    case 4: {
      if (m.shown.claim.rows.empty()) return "delete row (none)";
      const int row = pick.Pick(static_cast<int>(m.shown.claim.rows.size()));
      g.SetCursor(ClaimHeaderRows + row, 1);
      w.DeleteRowClicked();
      m.shown.claim.rows.erase(m.shown.claim.rows.begin() + row);
      return "delete row " + std::to_string(row);
    }
    case 5:
    case 6: {
      if (m.shown.claim.rows.empty()) return "type cell (no row)";
      const int row = pick.Pick(static_cast<int>(m.shown.claim.rows.size()));
      const int column = pick.Pick(4);
      const std::string keys = column < 2 ? (pick.OneIn(2) ? "BJ" : "SH") : (pick.OneIn(2) ? "2" : "35");
      TypeInto(ClaimHeaderRows + row, TypedColumns[column], keys);
      m.shown.claim.rows[std::size_t(row)][std::size_t(column)] = keys;
      return "type cell " + std::to_string(row) + "," + std::to_string(TypedColumns[column]) + " " + keys;
    }
    case 7:
      w.ClearClicked();
      for (Row& row : m.shown.claim.rows) row = {};
      return "clear";
    case 8:
    case 9: return SaveStep(pick, asked);
    case 10: return FindStep(asked);
    case 11:
    case 12: return HistoryStep(pick, asked, mayDrop);
    default: {
      const bool drop = pick.OneIn(2);
      win::ModalScript script;
      script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
      mayDrop = true;
      const bool dirty = m.Dirty();
      win::SendMessage(w.Handle(), win::WM_CLOSE, 0, 0);
      asked = AskedTexts(script);
      const bool closed = TravelWindow::Current() == nullptr || !TravelWindow::Current()->IsOpen();
      EXPECT_EQ(closed, !dirty || drop) << "the close";
      if (!closed) return "close, no";
      Open();
      return "close, reopen";
    }
  }
}

void TravelSequenceTest::Check(const std::string& what) {
  const Model& m = m_model;
  // clbx.edb holds the model's claims, in its record order.
  std::vector<int> order;
  shell::BookTable opened = shell::OpenBookTable(m_context.ClaimTablePath(), m_context.books.databasePassword);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_TRUE(opened->Scan([&](const store::RecordView& r) {
    if (r.IsDeleted()) return true;
    const int number = static_cast<int>(r.Int("编号"));
    order.push_back(number);
    const auto it = m.stored.find(number);
    if (it == m.stored.end()) {
      ADD_FAILURE() << what << ": clbx.edb holds claim " << number << ", which no save stored";
      return true;
    }
    const std::vector<std::string> header = Split(r.Text("表头"), ',');
    EXPECT_TRUE(header.size() > 13 && header[3] == it->second.name && header[13] == it->second.purpose)
        << what << ": claim " << number << " holds the header " << Utf8(r.Text("表头")) << ", the model "
        << ClaimText(it->second);
    // 内容: the caption row, then the rows below the header, "&" between them.
    const std::vector<std::string> rows = Split(r.Text("内容"), '&');
    bool same = rows.size() == it->second.rows.size() + 1;
    for (std::size_t i = 0; same && i < it->second.rows.size(); ++i)
      same = RowShows(Split(rows[i + 1], '!'), it->second.rows[i]);
    EXPECT_TRUE(same) << what << ": claim " << number << " holds the rows " << Utf8(r.Text("内容")) << ", the model "
                      << ClaimText(it->second);
    return true;
  }));
  EXPECT_EQ(order, m.order) << what << ": clbx.edb holds other claims than the saves stored";
  // The window shows the model's claim.
  TravelWindow& w = W();
  const ClaimHeader h = w.CurrentHeader();
  EXPECT_EQ(w.NumberText(), m.shown.number) << what;
  EXPECT_EQ(h.name, m.shown.claim.name) << what;
  EXPECT_EQ(h.purpose, m.shown.claim.purpose) << what;
  const grid::Grid& g = w.ClaimGrid();
  bool same = g.Rows() - ClaimHeaderRows == static_cast<int>(m.shown.claim.rows.size());
  std::string gridRows;
  for (int r = ClaimHeaderRows; r < g.Rows(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < ClaimColumns; ++c) cells.push_back(g.CellText(r, c));
    const std::size_t i = std::size_t(r - ClaimHeaderRows);
    same = same && RowShows(cells, m.shown.claim.rows[i]);
    gridRows += " |";
    for (int c : TypedColumns) gridRows += cells[std::size_t(c)] + "|";
  }
  EXPECT_TRUE(same) << what << ": the grid shows the rows" << Utf8(gridRows) << ", not the model's";
  // The window's own account of typed work agrees with the model's.
  EXPECT_EQ(w.HasUnsavedEdits(), m.Dirty()) << what << ": the window's typed work differs from the model's";
  // The history lists what the last 查找 found.
  if (m.historyOpen) {
    const forms::ListBox& list = Named<forms::ListBox>(*w.QueryWindow(), "列表框1");
    std::vector<std::string> listed;
    for (int i = 0; i < list.ItemCount(); ++i) listed.push_back(list.Item(i));
    EXPECT_EQ(listed, m.listed) << what;
  }
}

TEST_F(TravelSequenceTest, EveryStepActsOnWhatTheWindowShows) {
  const std::vector<yj::testing::SequenceRun> runs = yj::testing::SequenceRuns({1, 2, 3}, 250);
  const auto start = [&] {
    CloseTravelWindow();
    fs::DeleteFile(m_context.ClaimTablePath());
    m_model = {};
    Open();
  };
  yj::testing::RunSequences(runs, start, [&](yj::testing::SequencePicker& pick) {
    const std::string what = Utf8(yj::testing::TypedWorkCheckedStep(
        [&] { return m_model.Dirty(); }, [&] { return ShownTexts(); },
        [&](std::vector<std::string>& asked, bool& mayDrop) { return Step(pick, asked, mayDrop); }));
    Check(what);
    if (::testing::Test::HasFailure()) return what + "\n" + ModelText(m_model);
    return what;
  });
  if (runs.size() > 1) {
    EXPECT_GT(m_saves, 0) << "no run reached a save";
    EXPECT_GT(m_replaced, 0) << "no run replaced a claim";
    EXPECT_GT(m_broughtBack, 0) << "no run brought a claim back from the history";
  }
}

}  // namespace
}  // namespace yj::travel
