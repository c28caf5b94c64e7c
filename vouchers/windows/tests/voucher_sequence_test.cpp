// Random action sequences through the voucher window: a month or a voucher
// chosen from the lists (by the handler, or by a left or right button
// press on the voucher list), 新建, a line typed through the account lookup
// and the keyboard, 插入行 and 删除行, 第号 and the signatures typed, 合计,
// 保存, 修改, 删除 (确认 or 取消) and the close, each question answered 是 or
// 否.
//
// The test keeps its own record of everything it judges by: the vouchers
// pz.edb holds (m_model, changed only by the writes the window said done,
// as the test expects them: 保存 under a free number with the lines the grid
// showed, 修改 of the voucher loaded onto its own number or a free one, 删除
// of the voucher loaded and named in its question), the voucher and month
// the window shows, and what the window showed when it last held no typed
// work (m_kept). After every step pz.edb must equal the model, the window's
// own typed-work record must agree with the test's, a voucher shown with
// nothing typed shows what the model holds for it, the voucher list lists
// the month's numbers in order, and typed work never goes without the
// question. After a change of state the steps lean toward the writes, and
// each seed must make a minimum count of each write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "accounts/account_tables.h"
#include "platform/forms/controls.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "shell/books/accounting_context.h"
#include "testing/action_sequence.h"
#include "testing/granted_session.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"
#include "vouchers/tests/voucher_fixture.h"
#include "vouchers/voucher_entry.h"
#include "vouchers/windows/voucher_window.h"

namespace yj::vouchers {
namespace {

using yj::testing::AskedTexts;
using yj::testing::WasAsked;

struct Figure {
  std::string account;
  std::int64_t debitCents = 0, creditCents = 0;
  bool operator==(const Figure&) const = default;
};
using Figures = std::vector<Figure>;
using Key = std::pair<int, int>;  // month, number

void PrintTo(const Figure& f, std::ostream* os) {
  *os << yj::testing::ShowGbk(f.account) << " " << f.debitCents << "/" << f.creditCents;
}

std::string FiguresText(const Figures& figures) {
  std::string out;
  for (const Figure& f : figures)
    out += " " + yj::testing::ShowGbk(f.account) + " " + std::to_string(f.debitCents) + "/" +
           std::to_string(f.creditCents);
  return out;
}

std::int64_t Cents(double amount) { return std::llround(text::RoundMoney(amount) * 100); }

std::string Utf8(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += " " + yj::testing::ShowGbk(t);
  return out;
}

// The kinds of step; the writes are the ones steered toward.
enum Kind {
  ChooseMonth,
  ChooseVoucher,
  ClickVoucher,
  RightClickVoucher,
  New,
  TypeLines,
  DeleteLine,
  TypeNumber,
  TypeSignature,
  Total,
  Save,
  Modify,
  Delete,
  Close,
  KindCount
};

class VoucherSequenceTest : public VoucherFixture {
 protected:
  void SetUp() override {
    VoucherFixture::SetUp();
    WriteBooks();
    m_context.books.folder = m_unit;
    m_context.books.operatorName = "张三";
    m_context.books.organizationName = "示例";
    m_context.books.databasePassword = m_material.DatabasePassword();
    m_context.session = yj::testing::GrantedSession(m_material.DatabasePassword());
    m_context.accountTable = {{"现金", "真", "xj", "1"}, {"银行存款", "真", "yhck", "2"}};
  }
  static constexpr Key SystemMade{3, 2};
  // The chart of two accounts; March holds voucher 1 (typed) and 2 (made
  // by the system), April none. The model starts from the same.
  void WriteBooks() {
    for (const std::string& path : {VoucherPath(), m_unit + "\\zzkm.edb"}) fs::DeleteFile(path);
    ASSERT_TRUE(store::CreateTable(VoucherPath(), VoucherLineFields(), Password()));
    ASSERT_TRUE(store::CreateTable(m_unit + "\\zzkm.edb", accounts::GeneralAccountFields(), Password()));
    store::Table z;
    ASSERT_TRUE(z.Open(m_unit + "\\zzkm.edb", Password()));
    for (auto [name, shortcut] : {std::pair{"现金", "xj"}, {"银行存款", "yhck"}})
      ASSERT_TRUE(z.AddRecord({name, "真", shortcut, store::Value(), "", 1}));
    EXPECT_TRUE(z.Close());
    VoucherLine made = Line(2024, 3, 2, 1, "现金", 5, 0);
    made.autoMade = true;
    VoucherLine made2 = Line(2024, 3, 2, 2, "银行存款", 0, 5);
    made2.autoMade = true;
    AddLines({Line(2024, 3, 1, 1, "现金", 10, 0), Line(2024, 3, 1, 2, "银行存款", 0, 10), made, made2});
    m_model = {{{3, 1}, {{"现金", 1000, 0}, {"银行存款", 0, 1000}}},
               {{3, 2}, {{"现金", 500, 0}, {"银行存款", 0, 500}}}};
  }
  void Open() {
    m_window = std::make_unique<VoucherWindow>(m_context);
    m_window->SetHeaderBox(1, "2024");
    m_window->Form().Show();
    QApplication::setActiveWindow(win::WidgetOf(m_window->Handle()));
    m_window->SelectMonth(3);
    m_month = 3;
    m_shown.reset();
    m_kept = Shown();
  }
  VoucherWindow& W() { return *m_window; }
  grid::Grid& Grid() { return *W().Form().FindGrid("凭证表"); }

  // pz.edb by (月, 号), the lines in record order.
  std::map<Key, Figures> TableVouchers() {
    std::map<Key, Figures> out;
    for (const VoucherLine& l : Lines())
      out[{static_cast<int>(l.month), l.number}].push_back({l.account, Cents(l.debit), Cents(l.credit)});
    return out;
  }
  // The model's numbers of a month, in order: what the voucher list lists.
  std::vector<int> ModelNumbers(int month) const {
    std::vector<int> out;
    for (const auto& [key, lines] : m_model)
      if (key.first == month) out.push_back(key.second);
    return out;
  }
  // The lines the grid shows (rows with an account).
  Figures GridFigures() {
    grid::Grid& g = Grid();
    Figures out;
    for (int row = FirstLineRow; row < g.Rows(); ++row) {
      if (g.CellText(row, col::Account).empty()) continue;
      out.push_back({g.CellText(row, col::Account), Cents(text::TextToNumber(g.CellText(row, col::Debit))),
                     Cents(text::TextToNumber(g.CellText(row, col::Credit)))});
    }
    return out;
  }
  // Every text the window shows that a person types: 日, 第号, 附件, the
  // signatures and the cells of the line rows.
  std::vector<std::string> Shown() {
    std::vector<std::string> out{W().HeaderBox(3), W().HeaderBox(4), W().HeaderBox(5)};
    for (int i = 1; i <= 3; ++i) out.push_back(W().Signature(i));
    grid::Grid& g = Grid();
    out.push_back(std::to_string(g.Rows()));
    for (int row = FirstLineRow; row < g.Rows(); ++row)
      for (int column : {col::Summary, col::Account, col::Detail, col::Debit, col::Credit})
        out.push_back(g.CellText(row, column));
    return out;
  }
  // Typed work by the test's own record: the window shows other than it
  // showed when the test last knew it clean.
  bool Dirty() { return Shown() != m_kept; }
  // The window shows `key` (or a new voucher), as loaded: nothing typed.
  void Loaded(std::optional<Key> key) {
    m_shown = key;
    m_kept = Shown();
  }
  // A person types `text` into the cell and presses Enter.
  void TypeCell(int row, int column, const std::string& text) {
    W().SetCursor(row, column);
    Grid().SetFocus();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, QString::fromUtf8(text::GbkToUtf8(text).c_str()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // 插入行, the account chosen through the lookup, the amount typed.
  void TypeLine(int accountIndex, const std::string& amount, bool debit) {
    W().InsertVoucherLine();
    const int row = Grid().Rows() - 1;
    W().SetCursor(row, col::Account);
    W().ActivateVoucherCell();
    W().Get<forms::Edit>("跟随框")->SetText(accountIndex == 0 ? "xj" : "yhck");
    W().ChooseAccountListItem(0);
    TypeCell(row, debit ? col::Debit : col::Credit, amount);
  }
  // A press and release of `button` on row `row` of the voucher list.
  bool ClickVoucherRow(int row, Qt::MouseButton button) {
    const std::optional<win::Point> at = W().VoucherListRowPoint(row);
    if (!at) return false;
    QWidget* form = win::WidgetOf(W().Handle());
    const QPoint p(at->x, at->y);
    QTest::mouseMove(form, p);
    QTest::mouseClick(form, button, {}, p);
    return true;
  }

  // After a change of state, two steps in three lean toward a write: lines
  // typed into a new voucher and 保存; 修改 or 删除 of a voucher loaded; away
  // from the voucher made by the system, which takes neither.
  Kind SteeredKind(yj::testing::SequencePicker& pick) {
    if (!m_shown) return Grid().Rows() > FirstLineRow && !pick.OneIn(4) ? Save : TypeLines;
    if (*m_shown == SystemMade) return pick.OneIn(2) ? ChooseVoucher : New;
    return pick.OneIn(2) ? Modify : Delete;
  }
  std::string Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked, bool& dropStep);
  std::string ChooseStep(Kind kind, yj::testing::SequencePicker& pick, const win::ModalScript& script, bool drop);
  std::string WriteStep(Kind kind, yj::testing::SequencePicker& pick, std::vector<std::string>& asked);
  std::string DeleteStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked);
  void CheckAfterStep();
  // The models, readably, for a failure.
  std::string ModelText() {
    std::string out = "model of pz.edb:\n";
    for (const auto& [key, lines] : m_model)
      out += "  month " + std::to_string(key.first) + " voucher " + std::to_string(key.second) + ":" +
             FiguresText(lines) + "\n";
    out += "month " + std::to_string(m_month) + ", shown " +
           (m_shown ? "voucher " + std::to_string(m_shown->second) : std::string("a new voucher")) + "\n";
    out += "kept:" + Utf8(m_kept) + "\nshown:" + Utf8(Shown()) + "\n";
    return out;
  }

  shell::AccountingContext m_context;
  std::unique_ptr<VoucherWindow> m_window;
  std::map<Key, Figures> m_model;       // the vouchers pz.edb holds, by the test's own record
  int m_month = 0;                      // the month the window shows
  std::optional<Key> m_shown;           // the voucher the window shows, loaded or stored last
  std::vector<std::string> m_kept;      // Shown() when the window last held no typed work
  bool m_steer = false;                 // the last step changed what is shown or typed
  std::map<std::string, int> m_writes;  // the writes of the seed running, by kind
};

std::string VoucherSequenceTest::Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                                      bool& dropStep) {
  const bool drop = pick.OneIn(2);
  win::ModalScript script;
  script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
  for (int i = 0; i < 6; ++i) script.Reply(0);
  const std::vector<std::string> shownBefore = Shown();
  const std::map<Key, Figures> before = TableVouchers();
  Kind kind = static_cast<Kind>(pick.Pick(KindCount));
  if (m_steer && pick.Pick(3) != 0) kind = SteeredKind(pick);
  dropStep = kind <= New || kind == Close;
  std::string what;
  switch (kind) {
    case Save:
    case Modify:
    case Delete: {
      const std::string done = WriteStep(kind, pick, asked);
      m_steer = false;
      return done;
    }
    case ChooseMonth:
    case ChooseVoucher:
    case ClickVoucher:
    case RightClickVoucher:
    case New: what = ChooseStep(kind, pick, script, drop); break;
    case TypeLines: {
      const std::string amount = std::to_string(1 + pick.Pick(30));
      TypeLine(0, amount, true);
      if (pick.Pick(4) != 0) TypeLine(1, amount, false);
      what = "type lines " + amount;
      break;
    }
    case DeleteLine: {
      grid::Grid& g = Grid();
      if (g.Rows() <= FirstLineRow) return "delete line (none)";
      W().SetCursor(FirstLineRow + pick.Pick(g.Rows() - FirstLineRow), col::Summary);
      W().DeleteVoucherLine();
      what = "delete line";
      break;
    }
    case TypeNumber: {
      const std::string number = pick.OneIn(5) ? "" : std::to_string(1 + pick.Pick(5));
      W().SetHeaderBox(4, number);
      what = "type number '" + number + "'";
      break;
    }
    case TypeSignature:
      W().SetSignature(1 + pick.Pick(3), pick.OneIn(2) ? "" : "李四");
      what = "type signature";
      break;
    case Total:
      W().RecomputeVoucherTotals();
      what = "total";
      break;
    default: {
      const win::Hwnd handle = W().Handle();
      win::SendMessage(handle, win::WM_CLOSE, 0, 0);
      what = "close";
      if (!win::IsWindow(handle) || !W().IsOpen()) {
        asked = AskedTexts(script);
        Open();
        return what + ", reopen";
      }
      break;
    }
  }
  asked = AskedTexts(script);
  EXPECT_EQ(TableVouchers(), before) << what << " wrote pz.edb";
  if (Shown() != shownBefore) m_steer = true;
  return what;
}

// A month, a voucher or a new voucher chosen: the window loads it when
// nothing was typed or the question was answered 是; a right button press
// on the voucher list either loads the row that way or changes nothing.
std::string VoucherSequenceTest::ChooseStep(Kind kind, yj::testing::SequencePicker& pick,
                                            const win::ModalScript& script, bool drop) {
  const std::vector<std::string> shownBefore = Shown();
  const auto wentThrough = [&](const std::vector<std::string>& asked) {
    return drop || !WasAsked(asked, uikit::DropEditsQuestion);
  };
  switch (kind) {
    case ChooseMonth: {
      const int month = pick.OneIn(3) ? 4 : 3;
      W().SelectMonth(month);
      if (wentThrough(AskedTexts(script))) {
        m_month = month;
        Loaded(std::nullopt);
      }
      return "month " + std::to_string(month);
    }
    case New:
      W().StartNewVoucher();
      if (wentThrough(AskedTexts(script))) Loaded(std::nullopt);
      return "new";
    default: break;
  }
  const std::vector<int> numbers = ModelNumbers(m_month);
  if (numbers.empty()) return "voucher row (none)";
  const int row = 1 + pick.Pick(static_cast<int>(numbers.size()));
  const Key key{m_month, numbers[std::size_t(row - 1)]};
  const std::string named = std::to_string(key.second);
  if (kind == ChooseVoucher) {
    W().SelectVoucherRow(row);
    if (wentThrough(AskedTexts(script))) Loaded(key);
    return "voucher " + named;
  }
  const bool right = kind == RightClickVoucher;
  if (!ClickVoucherRow(row, right ? Qt::RightButton : Qt::LeftButton)) return "click voucher (not in view)";
  const std::vector<std::string> asked = AskedTexts(script);
  const bool loadPath = !right || WasAsked(asked, uikit::DropEditsQuestion) || Shown() != shownBefore;
  if (loadPath && wentThrough(asked)) Loaded(key);
  return std::string(right ? "right-click" : "click") + " voucher " + named;
}

std::string VoucherSequenceTest::WriteStep(Kind kind, yj::testing::SequencePicker& pick,
                                           std::vector<std::string>& asked) {
  if (kind == Delete) return DeleteStep(pick, asked);
  const Figures grid = GridFigures();
  const Key key{m_month, static_cast<int>(text::TextToNumber(W().HeaderBox(4)))};
  const std::optional<Key> shownBefore = m_shown;
  win::ModalScript script;
  for (int i = 0; i < 6; ++i) script.Reply(0);
  const bool save = kind == Save;
  save ? W().SaveNewVoucher() : W().ModifyVoucher();
  asked = AskedTexts(script);
  const std::string what = save ? "save" : "modify";
  if (!WasAsked(asked, save ? "保存成功" : "修改成功")) return what + " (refused:" + Utf8(asked) + ")";
  if (save) {
    EXPECT_FALSE(m_model.count(key)) << "the save over voucher " << key.second << ", which the model holds";
  } else {
    EXPECT_TRUE(shownBefore.has_value()) << "the modification with no voucher loaded";
    if (shownBefore && key != *shownBefore) {
      EXPECT_FALSE(m_model.count(key)) << "the modification of voucher " << shownBefore->second << " onto "
                                       << key.second << ", a number another voucher holds";
    }
    if (shownBefore) m_model.erase(*shownBefore);
  }
  m_model[key] = grid;
  ++m_writes[what];
  Loaded(key);
  return what + " " + std::to_string(key.second);
}

// 删除, answered 确认 or 取消: a deletion removes the voucher loaded, named
// in its question, and the window then shows the voucher now in its place
// in the list (or the one before it), or a new one when none is left.
std::string VoucherSequenceTest::DeleteStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked) {
  const bool confirm = pick.Pick(3) != 0;
  win::ModalScript answers;
  answers.Reply(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel).Reply(0).Reply(0).Reply(0);
  const std::optional<Key> shownBefore = m_shown;
  const std::vector<int> numbersBefore = ModelNumbers(m_month);
  W().DeleteVoucher();
  asked = AskedTexts(answers);
  const std::string what = confirm ? "delete, confirm" : "delete, cancel";
  if (!WasAsked(asked, "删除成功！")) return what + " (not done:" + Utf8(asked) + ")";
  EXPECT_TRUE(shownBefore.has_value()) << "the deletion with no voucher loaded";
  if (!shownBefore) return what;
  EXPECT_TRUE(WasAsked(asked, "将要删除" + std::to_string(shownBefore->second) + "号凭证，请确认。"))
      << "the question did not name the voucher loaded:" << Utf8(asked);
  m_model.erase(*shownBefore);
  ++m_writes["delete"];
  const std::vector<int> left = ModelNumbers(m_month);
  const auto at = std::find(numbersBefore.begin(), numbersBefore.end(), shownBefore->second);
  const std::size_t position = static_cast<std::size_t>(at - numbersBefore.begin());
  if (left.empty())
    Loaded(std::nullopt);
  else
    Loaded(Key{m_month, left[std::min(position, left.size() - 1)]});
  return what + " " + std::to_string(shownBefore->second);
}

// What holds after every step, judged by the test's own record.
void VoucherSequenceTest::CheckAfterStep() {
  EXPECT_EQ(TableVouchers(), m_model) << "pz.edb holds other vouchers than the test's record";
  const bool dirty = Dirty();
  EXPECT_EQ(W().HasUnsavedEdits(), dirty) << "the window's record of typed work disagrees with the test's";
  // A voucher shown with nothing typed shows what the model holds for it.
  if (m_shown && !dirty) {
    EXPECT_EQ(GridFigures(), m_model[*m_shown]) << "the grid shows other lines than voucher " << m_shown->second;
    EXPECT_EQ(W().HeaderBox(4), std::to_string(m_shown->second)) << "the number box";
  }
  std::vector<std::string> listed;
  for (int n : ModelNumbers(m_month)) listed.push_back(std::to_string(n));
  EXPECT_EQ(W().VoucherNumbers(), listed) << "the voucher list of month " << m_month;
  // The 合计 row shows the sums of the lines the grid holds.
  grid::Grid& g = Grid();
  std::int64_t debit = 0, credit = 0;
  for (int row = FirstLineRow; row < g.Rows(); ++row) {
    debit += Cents(text::TextToNumber(g.CellText(row, col::Debit)));
    credit += Cents(text::TextToNumber(g.CellText(row, col::Credit)));
  }
  grid::Grid& totals = *W().Form().FindGrid("合计表");
  const bool lines = g.Rows() > FirstLineRow;
  EXPECT_EQ(totals.CellText(0, 1), lines ? text::MoneyText(text::CentsAmount(debit)) : "") << "the debit total";
  EXPECT_EQ(totals.CellText(0, 2), lines ? text::MoneyText(text::CentsAmount(credit)) : "") << "the credit total";
}

TEST_F(VoucherSequenceTest, EveryStepActsOnWhatTheWindowShows) {
  const std::vector<yj::testing::SequenceRun> runs = yj::testing::SequenceRuns({1, 2, 3}, 300);
  std::optional<yj::testing::SequenceRun> running;
  int index = 0;  // the step of the seed running
  // Each seed makes at least one of each write a hundred steps.
  const auto checkWrites = [&] {
    const int least = std::max(1, running->steps / 100);
    for (const char* kind : {"save", "modify", "delete"})
      EXPECT_GE(m_writes[kind], least) << "seed " << running->seed << " made too few of " << kind;
  };
  std::size_t next = 0;
  const auto start = [&] {
    running = runs[next++];
    index = 0;
    m_writes.clear();
    m_steer = false;
    // Each seed starts from the same books.
    m_window.reset();
    WriteBooks();
    Open();
  };
  yj::testing::RunSequences(runs, start, [&](yj::testing::SequencePicker& pick) {
    const bool dirtyBefore = Dirty();
    const std::vector<std::string> shownBefore = Shown();
    std::vector<std::string> asked;
    bool mayDrop = false;
    const std::string what = Step(pick, asked, mayDrop);
    const std::string fault =
        yj::testing::TypedWorkFault({dirtyBefore, mayDrop, WasAsked(asked, uikit::DropEditsQuestion),
                                     what.ends_with(", reopen"), Dirty(), Shown() == shownBefore});
    EXPECT_TRUE(fault.empty()) << what << ": " << fault;
    CheckAfterStep();
    if (++index == running->steps) checkWrites();
    if (::testing::Test::HasFailure()) ADD_FAILURE() << ModelText();
    return what;
  });
}

}  // namespace
}  // namespace yj::vouchers
