// Random action sequences through the voucher window: a month or a voucher
// chosen from the lists, 新建, a line typed through the account lookup and
// the keyboard, 插入行 and 删除行, 第号 and the signatures typed, 合计, 保存,
// 修改, 删除 (确认 or 取消) and the close, each question answered 是 or 否.
// After every step the test holds the window to a small model of its own:
// pz.edb changed only in the voucher the step wrote, and only as the grid
// showed it (保存 under the number shown, 修改 of the voucher loaded, 删除 of
// the voucher loaded and named); a voucher shown with nothing typed shows
// the lines pz.edb holds for it; the 合计 row shows the sums of the lines
// the grid holds; typed work never goes without the question.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>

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

std::int64_t Cents(double amount) { return std::llround(text::RoundMoney(amount) * 100); }

class VoucherSequenceTest : public VoucherFixture {
 protected:
  void SetUp() override {
    VoucherFixture::SetUp();
    WriteBooks();
    m_context.books.folder = m_unit;
    m_context.books.operatorName = "张三";
    m_context.books.organizationName = "示例";
    m_context.books.databasePassword = m_material.DatabasePassword();
    m_context.accountTable = {{"现金", "真", "xj", "1"}, {"银行存款", "真", "yhck", "2"}};
  }
  // The chart of two accounts; March holds voucher 1 (typed) and 2 (made
  // by the system), April none.
  void WriteBooks() {
    for (const std::string& path : {VoucherPath(), m_unit + "\\zzkm.edb"}) fs::DeleteFile(path);
    ASSERT_TRUE(store::CreateTable(VoucherPath(), VoucherLineFields(), Password()));
    ASSERT_TRUE(store::CreateTable(m_unit + "\\zzkm.edb", accounts::GeneralAccountFields(), Password()));
    store::Table z;
    ASSERT_TRUE(z.Open(m_unit + "\\zzkm.edb", Password()));
    for (const char* name : {"现金", "银行存款"}) ASSERT_TRUE(z.AddRecord({name, "真", "", store::Value(), "", 1}));
    EXPECT_TRUE(z.Close());
    VoucherLine made = Line(2024, 3, 2, 1, "现金", 5, 0);
    made.autoMade = true;
    VoucherLine made2 = Line(2024, 3, 2, 2, "银行存款", 0, 5);
    made2.autoMade = true;
    AddLines({Line(2024, 3, 1, 1, "现金", 10, 0), Line(2024, 3, 1, 2, "银行存款", 0, 10), made, made2});
  }
  void Open() {
    m_window = std::make_unique<VoucherWindow>(m_context);
    m_window->SetHeaderBox(1, "2024");
    m_window->Form().Show();
    QApplication::setActiveWindow(win::WidgetOf(m_window->Handle()));
    m_window->SelectMonth(3);
    m_shown.reset();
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

  std::string Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked, bool& dropStep);
  std::string DeleteStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                         const std::map<Key, Figures>& before, const std::optional<Key>& shownBefore,
                         const std::string& numberBefore, int monthBefore);
  // The vouchers whose lines differ from `before`.
  std::vector<Key> Changed(const std::map<Key, Figures>& before) {
    std::vector<Key> keys;
    const std::map<Key, Figures> after = TableVouchers();
    for (const auto& [key, lines] : after)
      if (!before.count(key) || before.at(key) != lines) keys.push_back(key);
    for (const auto& [key, lines] : before)
      if (!after.count(key)) keys.push_back(key);
    return keys;
  }

  shell::AccountingContext m_context;
  std::unique_ptr<VoucherWindow> m_window;
  std::optional<Key> m_shown;           // the voucher the window shows, loaded or stored last
  std::map<std::string, int> m_writes;  // the writes the steps made, by kind
};

std::string Utf8(const std::vector<std::string>& asked) {
  std::string out;
  for (const std::string& a : asked) out += " [" + text::GbkToUtf8(a) + "]";
  return out;
}

std::string VoucherSequenceTest::Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                                      bool& dropStep) {
  VoucherWindow& w = W();
  const std::map<Key, Figures> before = TableVouchers();
  const Figures gridBefore = GridFigures();
  const std::string numberBefore = w.HeaderBox(4);
  const int monthBefore = static_cast<int>(text::TextToNumber(w.HeaderBox(2)));
  const std::optional<Key> shownBefore = m_shown;
  const bool drop = pick.OneIn(2);
  win::ModalScript script;
  script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
  for (int i = 0; i < 6; ++i) script.Reply(0);
  dropStep = false;
  std::string what;
  const auto changed = [&] { return Changed(before); };
  switch (pick.Pick(14)) {
    case 0: {
      const int month = pick.OneIn(3) ? 4 : 3;
      dropStep = true;
      w.SelectMonth(month);
      what = "month " + std::to_string(month);
      if (drop || !WasAsked(AskedTexts(script), uikit::DropEditsQuestion)) m_shown.reset();
      break;
    }
    case 1: {
      const int count = static_cast<int>(w.VoucherNumbers().size());
      if (count == 0) return "voucher row (none)";
      const int row = 1 + pick.Pick(count);
      const int number = std::stoi(w.VoucherNumbers()[std::size_t(row - 1)]);
      dropStep = true;
      w.SelectVoucherRow(row);
      what = "voucher " + std::to_string(number);
      if (drop || !WasAsked(AskedTexts(script), uikit::DropEditsQuestion)) m_shown = Key{monthBefore, number};
      break;
    }
    case 2:
      dropStep = true;
      w.StartNewVoucher();
      what = "new";
      if (drop || !WasAsked(AskedTexts(script), uikit::DropEditsQuestion)) m_shown.reset();
      break;
    case 3: {
      const std::string amount = std::to_string(1 + pick.Pick(30));
      TypeLine(0, amount, true);
      if (pick.Pick(4) != 0) TypeLine(1, amount, false);
      what = "type lines " + amount;
      break;
    }
    case 4: {
      grid::Grid& g = Grid();
      if (g.Rows() <= FirstLineRow) return "delete line (none)";
      w.SetCursor(FirstLineRow + pick.Pick(g.Rows() - FirstLineRow), col::Summary);
      w.DeleteVoucherLine();
      what = "delete line";
      break;
    }
    case 5: {
      const std::string number = pick.OneIn(5) ? "" : std::to_string(1 + pick.Pick(5));
      w.SetHeaderBox(4, number);
      what = "type number '" + number + "'";
      break;
    }
    case 6:
      w.SetSignature(1 + pick.Pick(3), pick.OneIn(2) ? "" : "李四");
      what = "type signature";
      break;
    case 7:
      w.RecomputeVoucherTotals();
      what = "total";
      break;
    case 8: {
      w.SaveNewVoucher();
      asked = AskedTexts(script);
      what = "save";
      if (WasAsked(asked, "保存成功")) {
        const Key key{monthBefore, static_cast<int>(text::TextToNumber(numberBefore))};
        EXPECT_EQ(changed(), std::vector<Key>{key}) << "保存 wrote another voucher than the number shown";
        EXPECT_FALSE(before.count(key)) << "保存 over a stored voucher";
        EXPECT_EQ(TableVouchers()[key], gridBefore) << "保存 stored other lines than the grid showed";
        m_shown = key;
        ++m_writes["save"];
      } else {
        EXPECT_TRUE(changed().empty()) << "a refused 保存 wrote:" << Utf8(asked);
      }
      return what;
    }
    case 9:
    case 12:
    case 13: {
      w.ModifyVoucher();
      asked = AskedTexts(script);
      what = "modify";
      if (WasAsked(asked, "修改成功")) {
        const Key key{monthBefore, static_cast<int>(text::TextToNumber(numberBefore))};
        EXPECT_TRUE(shownBefore.has_value()) << "修改 with no voucher shown";
        if (shownBefore) {
          for (const Key& k : changed())
            EXPECT_TRUE(k == *shownBefore || k == key) << "修改 wrote voucher " << k.second;
        }
        EXPECT_EQ(TableVouchers()[key], gridBefore) << "修改 stored other lines than the grid showed";
        m_shown = key;
        ++m_writes["modify"];
      } else {
        EXPECT_TRUE(changed().empty()) << "a refused 修改 wrote:" << Utf8(asked);
      }
      return what;
    }
    case 10: return DeleteStep(pick, asked, before, shownBefore, numberBefore, monthBefore);
    default: {
      dropStep = true;
      const win::Hwnd handle = w.Handle();
      win::SendMessage(handle, win::WM_CLOSE, 0, 0);
      what = "close";
      if (!win::IsWindow(handle) || !w.IsOpen()) {
        asked = AskedTexts(script);
        Open();
        return what + ", reopen";
      }
      break;
    }
  }
  asked = AskedTexts(script);
  EXPECT_TRUE(changed().empty()) << what << " wrote pz.edb";
  return what;
}

// 删除, answered 确认 or 取消: a deletion removes the voucher shown, named by
// the boxes, and the window then shows a voucher the month holds.
std::string VoucherSequenceTest::DeleteStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                                            const std::map<Key, Figures>& before, const std::optional<Key>& shownBefore,
                                            const std::string& numberBefore, int monthBefore) {
  VoucherWindow& w = W();
  const bool confirm = pick.Pick(3) != 0;
  win::ModalScript answers;
  answers.Reply(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel).Reply(0).Reply(0).Reply(0);
  w.DeleteVoucher();
  asked = AskedTexts(answers);
  const std::string what = confirm ? "delete, confirm" : "delete, cancel";
  if (WasAsked(asked, "删除成功！")) {
    EXPECT_TRUE(shownBefore.has_value()) << "删除 with no voucher shown";
    if (shownBefore) {
      EXPECT_EQ(Changed(before), std::vector<Key>{*shownBefore}) << "删除 removed another voucher than the one shown";
      EXPECT_EQ(numberBefore, std::to_string(shownBefore->second)) << "删除 of a voucher the boxes did not name";
    }
    ++m_writes["delete"];
    const std::vector<std::string> left = w.VoucherNumbers();
    if (left.empty())
      m_shown.reset();
    else
      m_shown = Key{monthBefore, static_cast<int>(text::TextToNumber(w.HeaderBox(4)))};
  } else {
    EXPECT_TRUE(Changed(before).empty()) << "a refused 删除 wrote:" << Utf8(asked);
  }
  return what;
}

TEST_F(VoucherSequenceTest, EveryStepActsOnWhatTheWindowShows) {
  const std::vector<yj::testing::SequenceRun> runs = yj::testing::SequenceRuns({1, 2, 3}, 300);
  const auto start = [&] {
    // Each seed starts from the same books.
    m_window.reset();
    WriteBooks();
    Open();
  };
  yj::testing::RunSequences(runs, start, [&](yj::testing::SequencePicker& pick) {
    const std::string what = yj::testing::TypedWorkCheckedStep(
        [&] { return W().HasUnsavedEdits(); }, [&] { return Shown(); },
        [&](std::vector<std::string>& asked, bool& mayDrop) { return Step(pick, asked, mayDrop); });
    // A voucher shown with nothing typed shows what pz.edb holds for it.
    if (m_shown && !W().HasUnsavedEdits()) {
      EXPECT_EQ(GridFigures(), TableVouchers()[*m_shown])
          << "the grid shows other lines than voucher " << m_shown->second << " holds";
    }
    // The 合计 row shows the sums of the lines the grid holds.
    grid::Grid& g = Grid();
    std::int64_t debit = 0, credit = 0;
    for (int row = FirstLineRow; row < g.Rows(); ++row) {
      debit += Cents(text::TextToNumber(g.CellText(row, col::Debit)));
      credit += Cents(text::TextToNumber(g.CellText(row, col::Credit)));
    }
    grid::Grid& totals = *W().Form().FindGrid("合计表");
    const bool lines = g.Rows() > FirstLineRow;
    EXPECT_EQ(totals.CellText(0, 1), lines ? text::MoneyText(text::CentsAmount(debit)) : "") << "合计 借方";
    EXPECT_EQ(totals.CellText(0, 2), lines ? text::MoneyText(text::CentsAmount(credit)) : "") << "合计 贷方";
    return what;
  });
  // The seeds together reach every kind of write.
  if (runs.size() > 1) {
    for (const char* kind : {"save", "modify", "delete"}) EXPECT_GT(m_writes[kind], 0) << kind;
  }
}

}  // namespace
}  // namespace yj::vouchers
