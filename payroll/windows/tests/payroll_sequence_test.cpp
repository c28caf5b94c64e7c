// The payroll window (工资管理) driven through random sequences of what an
// operator does there: a year typed in the year box (which loads nothing),
// in forms its rule reads as another text ("02025", " 2026") or refuses
// ("2026.", "2026.0", full-width digits, "+2026"), typed with the keyboard
// or set by the program,
// a set or a month clicked in its list (left, or right, which moves
// nothing), amounts typed into cells with the keyboard, a column pasted
// (Ctrl+V), a cell emptied (Delete), Ctrl+Z, 自动填数 (全额填列 or 同步增加),
// 工资导入 of another month of the set shown, the set list read again (as
// 帐套设计 does after its save), 保存 answered 确认, 取消 or Esc, 打印工资,
// and a window it owns left holding typed work (自动填数 with an amount not
// put in, 帐套设计 with an item added and not saved) closed by a route that
// takes it: its own close, 工资管理's, or the login's windows closed (the
// program's close, 锁定).
// Every question is answered 是, 否 or Esc through the modal seam.
//
// The test keeps its own record of everything it judges by:
//  - what gzjl.edb holds, per set, year and month (the year a number: a
//    record of a month stored twice, under two texts of one year, fails):
//    each employee's items;
//    the 合计 of a row is the sum of its earnings less its deductions by
//    the set's design, the 累计 row the column sums, 应发 and 应扣 the
//    totals, all worked out here in cents;
//  - the wage vouchers pz.edb holds: one per month saved, for its net pay;
//  - the table the window shows (set, year, month), the items it shows, the
//    items it showed when last loaded or saved (typed work is what differs),
//    and the grid's undo history.
// After every step gzjl.edb and pz.edb equal the record, the grid shows the
// items recorded and every 合计 and the status line as worked out here,
// the lists highlight the table shown, and typed work went only after the
// question answered 是, in 工资管理 and in each window it owns alike. 保存
// writes the table shown, under the set, year and month its question
// names, and no other month. Each seed must make a
// minimum count of saves. Fixed seeds of a few hundred steps in every build;
// YANJI_SEQUENCE_STEPS and YANJI_SEQUENCE_SEED as for every sequence.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <compare>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "payroll/payroll_tables.h"
#include "payroll/tests/payroll_fixture.h"
#include "payroll/windows/auto_fill_window.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/wage_import_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/grid_view.h"
#include "platform/report/report_engine.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "shell/windows/grid_print.h"
#include "shell/windows/launchers.h"
#include "testing/action_sequence.h"
#include "testing/gbk_print.h"
#include "testing/owned_windows.h"
#include "testing/skin_controls.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::payroll {
namespace {

using yj::testing::ShowGbk;
using Cents = std::optional<long long>;         // an item cell: empty or an amount in cents
using Items = std::vector<std::vector<Cents>>;  // per employee, per item

// A set as the test knows it: its employees and items, earnings first.
struct Design {
  std::string name;
  std::vector<std::string> employees;
  std::vector<std::string> earnings, deductions;
  int Items() const { return int(earnings.size() + deductions.size()); }
  int K() const { return int(earnings.size()); }
};

const Design Designs[] = {
    {"管理人员", {"张伟", "李娜"}, {"基本工资", "奖金"}, {"个人所得税"}},
    {"销售人员", {"张伟", "赵六", "钱七"}, {"基本工资"}, {"社保", "个人所得税"}},
};

const Design& DesignOf(const std::string& set) { return set == Designs[0].name ? Designs[0] : Designs[1]; }

struct MonthKey {
  std::string set;
  int year = 0;
  int month = 0;
  auto operator<=>(const MonthKey&) const = default;
};

std::string KeyText(const MonthKey& k) {
  return k.set + " " + std::to_string(k.year) + "年" + std::to_string(k.month) + "月";
}

// The texts a year box is given: the years themselves, and forms its rule
// reads as another text or refuses.
constexpr const char* FullWidth2026 = "\xA3\xB2\xA3\xB0\xA3\xB2\xA3\xB6";  // ２０２６
const std::vector<std::string> YearForms = {"2025",  "2026",  "2026.", "2026.0", FullWidth2026, " 2026",
                                            "02025", "+2026", "1e3",   "12.",    "2025 "};

// The test's own reading of a year box: ASCII digits only, outer blanks
// aside, 1900..9999; nothing else names a year.
std::optional<int> YearOf(const std::string& box) {
  std::size_t begin = 0, end = box.size();
  while (begin < end && box[begin] == ' ') ++begin;
  while (end > begin && box[end - 1] == ' ') --end;
  if (begin == end || end - begin > 6) return std::nullopt;
  int year = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (box[i] < '0' || box[i] > '9') return std::nullopt;
    year = year * 10 + (box[i] - '0');
  }
  if (year < 1900 || year > 9999) return std::nullopt;
  return year;
}

void PrintTo(const MonthKey& k, std::ostream* os) { *os << ShowGbk(KeyText(k)); }

std::string CentsText(long long cents) {
  char buffer[40];
  const long long a = cents < 0 ? -cents : cents;
  std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", cents < 0 ? "-" : "", a / 100, a % 100);
  return buffer;
}

Cents ReadCents(const std::string& text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  if (!text::ReadNumberText(text, value)) return std::nullopt;
  return std::llround(value * 100);
}

// The test's own arithmetic: a row's 合计 by the set's design.
long long RowNet(const Design& d, const std::vector<Cents>& row) {
  long long net = 0;
  for (int i = 0; i < d.Items(); ++i) net += (i < d.K() ? 1 : -1) * row[std::size_t(i)].value_or(0);
  return net;
}

struct Totals {
  long long earned = 0, deducted = 0, net = 0;
  std::vector<long long> columns;  // the 累计 row: items, then 合计
};

Totals TotalsOf(const Design& d, const Items& items) {
  Totals t;
  t.columns.assign(std::size_t(d.Items() + 1), 0);
  for (const auto& row : items) {
    for (int i = 0; i < d.Items(); ++i) {
      const long long v = row[std::size_t(i)].value_or(0);
      t.columns[std::size_t(i)] += v;
      (i < d.K() ? t.earned : t.deducted) += v;
    }
    t.columns.back() += RowNet(d, row);
  }
  t.net = t.columns.back();
  return t;
}

std::string ItemsText(const Items& items) {
  std::string out;
  for (const auto& row : items) {
    out += " [";
    for (const Cents& c : row) out += (c ? CentsText(*c) : std::string("_")) + ",";
    out += "]";
  }
  return out;
}

// 数据 as the window stores it, built here for the months the folder starts
// with.
std::string DataText(const Design& d, const Items& items) {
  std::string out;
  for (const auto& row : items) {
    for (const Cents& c : row) out += (c ? CentsText(*c) : std::string()) + "!";
    out += CentsText(RowNet(d, row)) + "&";
  }
  const Totals t = TotalsOf(d, items);
  for (std::size_t i = 0; i < t.columns.size(); ++i) out += (i ? "!" : "") + CentsText(t.columns[i]);
  return out;
}

// 表头 of a set's month.
std::string HeaderText(const Design& d) {
  std::string header;
  for (const std::string& e : d.employees) header += (header.empty() ? "" : "!") + e;
  header += "&";
  for (int i = 0; i < d.Items(); ++i)
    header += (i ? "!" : "") + (i < d.K() ? d.earnings[std::size_t(i)] : d.deductions[std::size_t(i - d.K())]);
  return header;
}

Items EmptyItems(const Design& d) { return Items(d.employees.size(), std::vector<Cents>(std::size_t(d.Items()))); }

// One cell of an action the grid's Ctrl+Z takes back: (employee, item),
// the value before and after, and the text typed or pasted ("" for Delete).
struct CellChange {
  int employee = 0, item = 0;
  Cents before, after;
  std::string typed;
};

struct Model {
  std::map<MonthKey, Items> stored;      // gzjl.edb
  std::map<MonthKey, long long> posted;  // the wage vouchers of pz.edb: net pay
  MonthKey shown;                        // set "" when no set's table is shown
  Items grid, kept;                      // shown now; shown when last loaded or saved
  std::vector<std::vector<CellChange>> undo;
  std::string yearBox;
  bool Dirty() const { return grid != kept; }
};

enum Kind {
  TypeYear,
  ClickMonth,
  ClickSet,
  RightPress,
  TypeCell,
  PasteColumn,
  EmptyCell,
  Undo,
  AutoFill,
  Import,
  ReadSetsAgain,
  Save,
  Print,
  OwnedClose,
  KindCount
};

class PayrollSequenceTest : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    for (const Design& d : Designs) {
      WageAccountSet s;
      s.name = d.name;
      s.employees = d.employees;
      for (std::size_t i = 0; i < d.employees.size(); ++i) s.numbers.push_back(std::to_string(i + 1));
      s.earnings = d.earnings;
      s.deductions = d.deductions;
      ASSERT_TRUE(SaveWageSet(m_context, s).ok);
    }
    // Every run starts from three stored months (no voucher posted yet).
    m_start[{"管理人员", 2026, 12}] = {{300000, 50000, 12000}, {280000, std::nullopt, 9000}};
    m_start[{"管理人员", 2025, 12}] = {{290000, 40000, 11000}, {270000, 10000, 8000}};
    m_start[{"销售人员", 2026, 11}] = {{200000, 30000, 5000}, {210000, 31000, std::nullopt}, {190000, 0, 4000}};
  }
  void TearDown() override {
    ClosePayrollWindow();
    win::PumpMessages();
  }

  // What a step asked and did, as it goes.
  struct StepRun {
    win::ModalScript script;
    std::string what;
    bool mayDrop = false;   // the step may replace the table shown
    bool imported = false;  // typed work replaced by an imported month after 是
  };
  void Start();
  // The window opened (again) on 管理人员 2026年12月.
  void OpenOnTheFirstMonth();
  std::string Step(yj::testing::SequencePicker& pick);
  std::string OwnedCloseStep(yj::testing::SequencePicker& pick);
  void ChoosingStep(Kind kind, yj::testing::SequencePicker& pick, StepRun& run);
  void GridStep(Kind kind, yj::testing::SequencePicker& pick, StepRun& run);
  void CommandStep(Kind kind, yj::testing::SequencePicker& pick, StepRun& run);
  Items PrintedItems(report::Report& printed);
  void Check(const std::string& what);

  // The window's handle on the things a person reaches.
  PayrollWindow& W() { return *OpenedPayrollWindow(); }
  grid::Grid& G() { return W().WageGrid(); }
  void ClickCell(int row, int col) {
    grid::GridView* view = grid::GridViewOf(G());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellBox(row, col).center());
  }
  // What has the focus in the payroll window: the grid, or its cell editor.
  QWidget* Focused() {
    QWidget* grid = grid::GridWidget(G());
    QWidget* focused = grid->window()->focusWidget();
    return focused ? focused : grid;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(Focused(), key, mods); }
  // The year box retyped with the keyboard (all selected, the text, Tab):
  // it holds what its typing rule let in.
  void TypeYearBox(const std::string& gbk) {
    QWidget* box = win::WidgetOf(W().Form().Get<forms::Edit>("编辑框1")->Handle());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // A full-width digit comes as the key event of its character, as an
    // input method gives it.
    for (const QChar ch : QString::fromUtf8(text::GbkToUtf8(gbk).c_str())) {
      if (ch.unicode() < 128) {
        QTest::keyClick(box, ch.toLatin1());
        continue;
      }
      QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QTest::keyClick(box, Qt::Key_Tab);
  }
  // A load asked for while the year box holds no year: the window says so,
  // naming the box, and loads nothing.
  void ExpectYearRefused(const win::ModalScript& script, const std::string& what) {
    const std::vector<std::string> asked = yj::testing::AskedTexts(script);
    EXPECT_TRUE(asked.size() == 1 && asked[0].rfind("年度：", 0) == 0)
        << ShowGbk(what) << ": said " << ShowGbk(asked.empty() ? std::string() : asked[0]);
  }
  void Type(const std::string& ascii) {
    for (char ch : ascii) QTest::keyClick(Focused(), ch);
  }
  void Press(const char* caption) {
    const std::string failed = yj::testing::PressSkinControl(W().Handle(), caption);
    ASSERT_TRUE(failed.empty()) << ShowGbk(failed);
  }
  void ClickRow(const char* list, int row, Qt::MouseButton button) {
    const std::string failed = yj::testing::ClickSkinListRow(W().Handle(), list, row, button);
    ASSERT_TRUE(failed.empty()) << ShowGbk(failed);
  }
  // A step that may replace the table shown: 是 / 否 / Esc to the question,
  // asked when typed work is there. True when the step may go on.
  bool Answer(win::ModalScript& script, yj::testing::SequencePicker& pick, std::string& what) {
    if (!m_model.Dirty()) return true;
    const int answer = pick.Pick(3);
    what += answer == 0 ? " 是" : answer == 1 ? " 否" : " Esc";
    if (answer == 0) script.Reply(uikit::MsgBoxYes);
    if (answer == 1) script.Reply(uikit::MsgBoxNo);
    return answer == 0;
  }
  // The model after the window loaded (set, year, month).
  void Loaded(const MonthKey& key) {
    m_model.shown = key;
    const auto it = m_model.stored.find(key);
    m_model.grid = it != m_model.stored.end() ? it->second : EmptyItems(DesignOf(key.set));
    m_model.kept = m_model.grid;
    m_model.undo.clear();
  }
  // A person's change of cells, as the grid takes it: a cell whose text
  // would stay as shown (an amount typed as the cell shows it) is no
  // change, and an action of no change leaves no undo step.
  void ChangeCells(const std::vector<CellChange>& changes) {
    std::vector<CellChange> action;
    for (const CellChange& c : changes) {
      const bool same = c.typed.empty() ? !c.before : c.before && CentsText(*c.before) == c.typed;
      if (same) continue;
      m_model.grid[std::size_t(c.employee)][std::size_t(c.item)] = c.after;
      action.push_back(c);
    }
    if (!action.empty()) m_model.undo.push_back(std::move(action));
  }
  const Design& ShownDesign() const { return DesignOf(m_model.shown.set); }

  std::map<MonthKey, Items> m_start;
  Model m_model;
  int m_saves = 0;
};

void PayrollSequenceTest::Start() {
  ClosePayrollWindow();
  win::PumpMessages();
  // Every run from the same folder: the months stored at the start, no voucher.
  {
    store::Table t;
    ASSERT_TRUE(t.Open(m_context.WageTablePath(), Password()));
    ASSERT_TRUE(t.Clear());
    ASSERT_TRUE(t.Close());
    ASSERT_TRUE(t.Open(VoucherPath(), Password()));
    ASSERT_TRUE(t.Clear());
    ASSERT_TRUE(t.Close());
  }
  for (const auto& [key, items] : m_start) {
    const Design& d = DesignOf(key.set);
    const Totals t = TotalsOf(d, items);
    AddWageTable({key.set, std::to_string(key.year), std::to_string(key.month), DataText(d, items), HeaderText(d),
                  std::to_string(d.K()), CentsText(t.earned), CentsText(t.deducted)});
  }
  m_model = {};
  m_model.stored = m_start;
  m_saves = 0;
  shell::BeginLoginWindows();  // the windows opened since are the login's, as a launcher's are
  OpenOnTheFirstMonth();
  Check("start");
}

void PayrollSequenceTest::OpenOnTheFirstMonth() {
  OpenPayrollWindow(m_context);
  ASSERT_NE(OpenedPayrollWindow(), nullptr);
  W().Form().Show();
  QApplication::setActiveWindow(grid::GridWidget(G())->window());
  // The window opens on today's month of the first set; the run starts on
  // 管理人员 2026年12月, loaded through the year box and a click on 12.
  W().SetYearText("2026");
  m_model.yearBox = "2026";
  ClickRow("月份列表", 12, Qt::LeftButton);
  Loaded({"管理人员", 2026, 12});
}

// A window 工资管理 owns, left holding typed work, closed by one of the
// routes that take it. Each window holding typed work asks the common
// question (工资管理 first over typed wages, then the owned window); 否 to
// any keeps both windows and every typed thing, 是 to all closes what the
// route closes. 工资管理 closed is opened again on its first month; an
// owned window kept is then emptied and closed.
std::string PayrollSequenceTest::OwnedCloseStep(yj::testing::SequencePicker& pick) {
  const bool tableShown = !m_model.shown.set.empty();
  const bool design = !tableShown || pick.OneIn(2);  // 自动填数 needs a table shown
  win::Hwnd owned;
  std::function<void()> empty;  // takes the owned window's typed work back
  std::string what;
  {
    win::ModalScript quiet;
    if (design) {
      Press("帐套管理");
      owned = yj::testing::ShownOwnedWindow(W().Handle(), "帐套设计");
      if (!owned) return "帐套管理 opened no window owned by 工资管理";
      forms::Form& f = *forms::FormOfWindow(owned);
      f.Get<forms::ListBox>("结构列表")->SetListIndex(0);
      f.Get<forms::Edit>("应发框")->SetText("津贴");
      f.Get<forms::Button>("添加发")->Press();
      empty = [&f] {
        forms::ListBox& items = *f.Get<forms::ListBox>("应发列表");
        items.SetListIndex(items.ItemCount() - 1);
        f.Get<forms::Button>("删除发")->Press();
      };
      what = "帐套设计 with an item added";
    } else {
      ClickCell(2, 1);
      Press("自动填数");
      AutoFillWindow* fill = AutoFillWindow::Current();
      if (fill == nullptr) return "自动填数 opened no window";
      owned = fill->Handle();
      fill->Form().Get<forms::Edit>("金额编辑框")->SetText("500");
      empty = [fill] { fill->Form().Get<forms::Edit>("金额编辑框")->SetText(""); };
      what = "自动填数 with an amount typed";
    }
  }
  const int route = pick.Pick(3);
  static const char* const routes[] = {", its own close", ", 工资管理's close", ", the login's windows closed"};
  what += routes[route];
  const win::Hwnd payroll = W().Handle();
  const bool wagesTyped = route != 0 && m_model.Dirty();
  const bool wagesYes = !wagesTyped || pick.OneIn(2);
  const bool ownedYes = pick.OneIn(2);
  win::ModalScript script;
  if (wagesTyped) script.Reply(wagesYes ? uikit::MsgBoxYes : uikit::MsgBoxNo);
  if (wagesYes) script.Reply(ownedYes ? uikit::MsgBoxYes : uikit::MsgBoxNo);
  what += std::string(wagesTyped ? (wagesYes ? " 是" : " 否") : "") + (wagesYes ? (ownedYes ? " 是" : " 否") : "");
  if (route == 0) win::SendMessage(owned, win::WM_CLOSE, 0, 0);
  if (route == 1) win::SendMessage(payroll, win::WM_CLOSE, 0, 0);
  if (route == 2) (void)shell::CloseLoginWindows();
  win::PumpMessages();
  const std::vector<std::string> asked = yj::testing::AskedTexts(script);
  const std::vector<std::string> expected((wagesTyped ? 1 : 0) + (wagesYes ? 1 : 0),
                                          std::string(uikit::DropEditsQuestion));
  EXPECT_EQ(asked, expected) << ShowGbk(what) << ": each window holding typed work asks, once";
  const bool ownedGoes = wagesYes && ownedYes;
  EXPECT_EQ(win::IsWindow(owned), !ownedGoes) << ShowGbk(what);
  EXPECT_EQ(win::IsWindow(payroll), !(ownedGoes && route != 0)) << ShowGbk(what);
  if (!win::IsWindow(payroll)) {
    OpenOnTheFirstMonth();
  } else if (win::IsWindow(owned)) {
    win::ModalScript closing;
    empty();
    win::SendMessage(owned, win::WM_CLOSE, 0, 0);
    EXPECT_TRUE(closing.Asked().empty()) << ShowGbk(what) << ": asked over an owned window emptied";
    EXPECT_FALSE(win::IsWindow(owned)) << ShowGbk(what);
  }
  return what;
}

// The steps on the year box and the two lists, 工资导入 and the set list read
// again: the ones that choose what the grid shows.
void PayrollSequenceTest::ChoosingStep(Kind kind, yj::testing::SequencePicker& pick, StepRun& run) {
  PayrollWindow& w = W();
  const bool tableShown = !m_model.shown.set.empty();
  win::ModalScript& script = run.script;
  std::string& what = run.what;
  bool& mayDrop = run.mayDrop;
  bool& imported = run.imported;
  switch (kind) {
    case TypeYear: {
      const std::string year = pick.OneIn(2) ? YearForms[std::size_t(pick.Pick(2))]
                                             : YearForms[std::size_t(pick.Pick(int(YearForms.size())))];
      const bool typed = pick.OneIn(2);
      what = std::string("year box ") + (typed ? "typed [" : "set [") + year + "]";
      if (typed)
        TypeYearBox(year);
      else
        w.SetYearText(year);
      m_model.yearBox = w.YearText();
      what += " holds [" + m_model.yearBox + "]";
      break;
    }
    case ClickMonth: {
      const int month = pick.OneIn(3) ? 1 + pick.Pick(12) : 11 + pick.Pick(2);
      what = "click month " + std::to_string(month);
      if (!YearOf(m_model.yearBox)) {
        script.Reply(uikit::MsgBoxOk);
        ClickRow("月份列表", month, Qt::LeftButton);
        ExpectYearRefused(script, what);
        break;
      }
      mayDrop = true;
      const bool goes = Answer(script, pick, what);
      if (!tableShown) script.Reply(uikit::MsgBoxOk);  // 请在帐套表中选择一个帐套
      ClickRow("月份列表", month, Qt::LeftButton);
      if (goes && tableShown) Loaded({m_model.shown.set, *YearOf(m_model.yearBox), month});
      break;
    }
    case ClickSet: {
      const int row = 1 + pick.Pick(2);
      what = "click set " + std::string(Designs[row - 1].name);
      if (!YearOf(m_model.yearBox)) {
        script.Reply(uikit::MsgBoxOk);
        ClickRow("帐套列表", row, Qt::LeftButton);
        ExpectYearRefused(script, what);
        break;
      }
      mayDrop = true;
      const bool goes = Answer(script, pick, what);
      ClickRow("帐套列表", row, Qt::LeftButton);
      if (goes) Loaded({Designs[row - 1].name, *YearOf(m_model.yearBox), m_model.shown.month});
      break;
    }
    case RightPress: {
      const bool month = pick.OneIn(2);
      const int row = month ? 1 + pick.Pick(12) : 1 + pick.Pick(2);
      what = std::string("right press ") + (month ? "month " : "set ") + std::to_string(row);
      ClickRow(month ? "月份列表" : "帐套列表", row, Qt::RightButton);
      break;
    }
    case Import: {
      const std::string year = pick.OneIn(2) ? YearForms[std::size_t(pick.Pick(2))]
                                             : YearForms[std::size_t(pick.Pick(int(YearForms.size())))];
      const int month = 11 + pick.Pick(2);
      what = "工资导入 [" + year + "]年" + std::to_string(month) + "月";
      WageImportWindow import(w);
      import.Form().Get<forms::Edit>("年框")->SetText(year);
      import.Form().Get<forms::Edit>("月框")->SetText(std::to_string(month));
      const std::optional<int> read = YearOf(year);
      const MonthKey from{m_model.shown.set, read.value_or(0), month};
      const auto found = tableShown && read ? m_model.stored.find(from) : m_model.stored.end();
      bool goes = false;
      if (!tableShown || found == m_model.stored.end()) {
        script.Reply(uikit::MsgBoxOk);  // what the import says
      } else {
        mayDrop = true;
        goes = Answer(script, pick, what);
      }
      import.Import();
      if (goes) {
        m_model.grid = found->second;
        m_model.undo.clear();
        imported = true;
      }
      break;
    }
    case ReadSetsAgain: {
      what = "set list read again";
      mayDrop = true;
      const bool goes = Answer(script, pick, what);
      w.LoadWageAccountSets();
      if (goes) {
        m_model.shown.set.clear();
        m_model.grid.clear();
        m_model.kept.clear();
        m_model.undo.clear();
      }
      break;
    }
    default: break;
  }
}

// The steps on the grid's cells, with the mouse and the keyboard, and 自动填数.
void PayrollSequenceTest::GridStep(Kind kind, yj::testing::SequencePicker& pick, StepRun& run) {
  const bool tableShown = !m_model.shown.set.empty();
  std::string& what = run.what;
  switch (kind) {
    case TypeCell:
    case EmptyCell: {
      if (!tableShown) break;
      const Design& d = ShownDesign();
      const int e = pick.Pick(int(d.employees.size())), i = pick.Pick(d.Items());
      ClickCell(e + 2, i + 1);
      const Cents before = m_model.grid[std::size_t(e)][std::size_t(i)];
      if (kind == EmptyCell) {
        what = "Delete " + d.employees[std::size_t(e)] + " item " + std::to_string(i);
        Key(Qt::Key_Delete);
        ChangeCells({{e, i, before, std::nullopt, ""}});
        break;
      }
      static const std::vector<std::string> amounts = {"100", "2500", "3000.5", "0.01", "4200", "75"};
      const std::string amount = pick.Of(amounts);
      what = "type " + amount + " into " + d.employees[std::size_t(e)] + " item " + std::to_string(i);
      Type(amount);
      Key(Qt::Key_Return);
      ChangeCells({{e, i, before, ReadCents(amount), amount}});
      break;
    }
    case PasteColumn: {
      if (!tableShown) break;
      const Design& d = ShownDesign();
      const int e = pick.Pick(int(d.employees.size())), i = pick.Pick(d.Items());
      const int count = 1 + pick.Pick(int(d.employees.size()) - e);
      static const std::vector<std::string> amounts = {"4000", "120.25", "800", "33"};
      std::string clip;
      std::vector<CellChange> changes;
      for (int k = 0; k < count; ++k) {
        const std::string amount = pick.Of(amounts);
        clip += (k ? "\r\n" : "") + amount;
        changes.push_back({e + k, i, m_model.grid[std::size_t(e + k)][std::size_t(i)], ReadCents(amount), amount});
      }
      what = "paste " + clip + " at " + d.employees[std::size_t(e)] + " item " + std::to_string(i);
      ClickCell(e + 2, i + 1);
      EXPECT_TRUE(win::SetClipboardText(clip));
      Key(Qt::Key_V, Qt::ControlModifier);
      ChangeCells(changes);
      break;
    }
    case Undo: {
      if (!tableShown) break;
      what = "Ctrl+Z";
      // The cursor on any cell, not necessarily the undone one's.
      const Design& d = ShownDesign();
      ClickCell(2 + pick.Pick(int(d.employees.size())), 1 + pick.Pick(d.Items()));
      Key(Qt::Key_Z, Qt::ControlModifier);
      if (m_model.undo.empty()) break;
      const std::vector<CellChange> action = m_model.undo.back();
      m_model.undo.pop_back();
      for (auto it = action.rbegin(); it != action.rend(); ++it) {
        Cents& cell = m_model.grid[std::size_t(it->employee)][std::size_t(it->item)];
        if (cell == it->after) cell = it->before;
      }
      break;
    }
    case AutoFill: {
      if (!tableShown) break;
      const Design& d = ShownDesign();
      const int i = pick.Pick(d.Items());
      const bool add = pick.OneIn(2);
      static const std::vector<std::string> amounts = {"500", "66.6", "1000"};
      const std::string amount = pick.Of(amounts);
      what = std::string("自动填数 ") + (add ? "同步增加 " : "全额填列 ") + amount + " item " + std::to_string(i);
      ClickCell(2, i + 1);
      Press("自动填数");
      AutoFillWindow* fill = AutoFillWindow::Current();
      if (fill == nullptr) {
        ADD_FAILURE() << "自动填数 opened no window";
        break;
      }
      fill->Form().Get<forms::ComboBox>("组合框1")->SetListIndex(add ? 1 : 0);
      fill->Form().Get<forms::Edit>("金额编辑框")->SetText(amount);
      fill->Form().Get<forms::Button>("按钮1")->Press();
      if (AutoFillWindow::Current() != nullptr && AutoFillWindow::Current()->IsOpen())
        AutoFillWindow::Current()->Form().Close();
      win::PumpMessages();
      for (auto& row : m_model.grid) {
        Cents& cell = row[std::size_t(i)];
        cell = add ? cell.value_or(0) + *ReadCents(amount) : *ReadCents(amount);
      }
      m_model.undo.clear();
      break;
    }
    default: break;
  }
}

// The items a wage print's body holds, per employee row, read from the
// records the print lays out (by the items' titles); its 合计 must be the
// row's own by the set's design.
Items PayrollSequenceTest::PrintedItems(report::Report& printed) {
  report::Generate(printed);
  const report::Recordset* records = printed.GetRecordset();
  const Design& d = ShownDesign();
  Items items;
  if (!records) {
    ADD_FAILURE() << "the print has no body";
    return items;
  }
  std::vector<std::string> titles = d.earnings;
  titles.insert(titles.end(), d.deductions.begin(), d.deductions.end());
  for (std::size_t e = 0; e < d.employees.size() && e < records->RecordCount(); ++e) {
    std::vector<Cents> row;
    for (const std::string& title : titles) {
      const std::optional<std::size_t> field = records->FieldIndex(title);
      if (!field) {
        ADD_FAILURE() << "the print has no column " << ShowGbk(title);
        return items;
      }
      row.push_back(ReadCents(records->Value(e, *field)));
    }
    if (const std::optional<std::size_t> net = records->FieldIndex("合计"))
      EXPECT_EQ(ReadCents(records->Value(e, *net)), RowNet(d, row)) << "printed 合计 of row " << e;
    items.push_back(std::move(row));
  }
  return items;
}

// 保存 and 打印工资.
void PayrollSequenceTest::CommandStep(Kind kind, yj::testing::SequencePicker& pick, StepRun& run) {
  const bool tableShown = !m_model.shown.set.empty();
  win::ModalScript& script = run.script;
  std::string& what = run.what;
  switch (kind) {
    case Save: {
      const int answer = pick.Pick(4);
      what = std::string("保存 ") + (answer <= 1 ? "确认" : answer == 2 ? "取消" : "Esc");
      if (tableShown && !YearOf(m_model.yearBox)) {
        // The box holds no year: said with the box named, nothing saved.
        what += " (year box refused)";
        script.Reply(uikit::MsgBoxOk);
        Press("保存");
        EXPECT_EQ(yj::testing::AskedTexts(script), std::vector<std::string>{"请填写时间"}) << ShowGbk(what);
        break;
      }
      if (answer <= 1) script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
      if (answer == 2) script.Reply(uikit::MsgBoxCancel);
      Press("保存");
      if (!tableShown) break;
      const std::vector<std::string> asked = yj::testing::AskedTexts(script);
      // The question names the table shown.
      const std::string named = "将要保存帐套“" + m_model.shown.set + "”" + std::to_string(m_model.shown.year) + "年" +
                                std::to_string(m_model.shown.month) + "月的工资";
      EXPECT_TRUE(!asked.empty() && asked[0].rfind(named, 0) == 0)
          << ShowGbk(what) << ": asked " << ShowGbk(asked.empty() ? std::string() : asked[0]);
      if (answer <= 1) {
        EXPECT_TRUE(asked.size() == 2 && asked[1] == "保持成功") << ShowGbk(asked.size() > 1 ? asked[1] : "");
        m_model.stored[m_model.shown] = m_model.grid;
        m_model.posted[m_model.shown] = TotalsOf(ShownDesign(), m_model.grid).net;
        m_model.kept = m_model.grid;
        ++m_saves;
      }
      break;
    }
    case Print: {
      // Over typed work the print asks, naming the table shown, and prints
      // the table stored only on 是; over a month none is stored for it
      // says so and prints nothing.
      const bool typed = tableShown && m_model.Dirty();
      const bool yes = !typed || pick.OneIn(2);
      const bool nothingStored = typed && !m_model.stored.contains(m_model.shown);
      what = std::string("打印工资") + (nothingStored ? " 未保存的月份" : typed ? (yes ? " 是" : " 否") : "");
      if (typed) script.Reply(yes ? uikit::MsgBoxYes : uikit::MsgBoxNo);
      const auto before = shell::LastGridPrintReport();
      Press("打印工资");
      const std::vector<std::string> asked = yj::testing::AskedTexts(script);
      const std::string named = "帐套“" + m_model.shown.set + "”" + std::to_string(m_model.shown.year) + "年" +
                                std::to_string(m_model.shown.month) + "月";
      const std::vector<std::string> question =
          nothingStored ? std::vector<std::string>{NothingStoredToPrintText(
                              m_model.shown.set, std::to_string(m_model.shown.year), m_model.shown.month)}
          : typed       ? std::vector<std::string>{uikit::PrintStoredQuestion(named)}
                        : std::vector<std::string>{};
      EXPECT_EQ(asked, question) << ShowGbk(what);
      const auto report = shell::LastGridPrintReport();
      if (!yes || nothingStored) {
        EXPECT_EQ(report, before) << ShowGbk(what) << " printed";
        break;
      }
      if (!report || report == before) {
        ADD_FAILURE() << "打印工资 printed nothing";
        break;
      }
      std::set<std::string> texts;
      for (const auto& band : report->reportHeaders)
        for (const auto& box : band.boxes) texts.insert(box.text);
      const std::string time =
          "时间：" + std::to_string(m_model.shown.year) + "年" + std::to_string(m_model.shown.month) + "月";
      EXPECT_TRUE(texts.count(time)) << ShowGbk(what) << " heads no " << ShowGbk(time);
      EXPECT_TRUE(texts.count("帐套：" + m_model.shown.set)) << ShowGbk(what);
      // The body is the month gzjl.edb holds, whatever the grid shows; a
      // month none is stored for prints no amount.
      const auto stored = m_model.stored.find(m_model.shown);
      Items body = PrintedItems(*report);
      if (stored == m_model.stored.end() && body.empty()) body = EmptyItems(ShownDesign());
      const Items expected = stored != m_model.stored.end() ? stored->second : EmptyItems(ShownDesign());
      EXPECT_EQ(body, expected) << ShowGbk(what) << ": printed" << ItemsText(body) << "\n stored"
                                << ItemsText(expected);
      break;
    }
    default: break;
  }
}

std::string PayrollSequenceTest::Step(yj::testing::SequencePicker& pick) {
  QApplication::setActiveWindow(grid::GridWidget(G())->window());  // a preview or a box may have taken it
  const bool tableShown = !m_model.shown.set.empty();
  // After typed work the steps lean toward 保存; with no table shown, toward
  // a set; the set list is read again now and then.
  Kind kind = m_model.Dirty() && pick.OneIn(4) ? Save : static_cast<Kind>(pick.Pick(KindCount));
  if ((!tableShown && pick.OneIn(2)) || (kind == ReadSetsAgain && !pick.OneIn(3))) kind = ClickSet;
  if (kind == OwnedClose) {
    const std::string what = OwnedCloseStep(pick);
    Check(what);
    return ShowGbk(what);
  }
  StepRun run;
  const bool dirtyBefore = m_model.Dirty();
  const Items shownBefore = m_model.grid;
  if (kind == Save || kind == Print)
    CommandStep(kind, pick, run);
  else if (kind == TypeYear || kind == ClickMonth || kind == ClickSet || kind == RightPress || kind == Import ||
           kind == ReadSetsAgain)
    ChoosingStep(kind, pick, run);
  else
    GridStep(kind, pick, run);
  win::PumpMessages();
  std::string& what = run.what;
  if (what.empty()) what = "nothing (no table shown)";

  // Typed work goes only after the question answered 是; 否 and Esc keep it.
  // An imported month is typed work of its own, not what was typed before.
  const bool asked = yj::testing::WasAsked(yj::testing::AskedTexts(run.script), uikit::DropEditsQuestion);
  const std::string fault = yj::testing::TypedWorkFault(
      {dirtyBefore, run.mayDrop, asked, false, m_model.Dirty() && !run.imported, m_model.grid == shownBefore});
  EXPECT_TRUE(fault.empty()) << ShowGbk(what) << ": " << fault;
  EXPECT_EQ(asked, dirtyBefore && run.mayDrop) << ShowGbk(what);
  Check(what);
  return ShowGbk(what);
}

void PayrollSequenceTest::Check(const std::string& what) {
  PayrollWindow& w = W();
  grid::Grid& g = G();
  const std::string at = ShowGbk(what);
  // The table shown and the lists that choose it.
  EXPECT_EQ(w.ShownSetName(), m_model.shown.set) << at;
  if (!m_model.shown.set.empty()) {
    EXPECT_EQ(w.ShownYear(), std::to_string(m_model.shown.year)) << at;
    EXPECT_EQ(w.StatusText(3),
              std::to_string(m_model.shown.year) + "年" + std::to_string(m_model.shown.month) + "月份工资表")
        << at;
    EXPECT_EQ(w.ShownMonth(), m_model.shown.month) << at;
  }
  for (const std::string& off : uikit::ChoosersOffTheShownRecord(w.Handle()))
    ADD_FAILURE() << at << ": " << ShowGbk(off);
  EXPECT_EQ(w.HasUnsavedEdits(), m_model.Dirty()) << at;

  // The grid: the items recorded, each 合计, the 累计 row and the status line.
  if (!m_model.shown.set.empty()) {
    const Design& d = ShownDesign();
    const int n = int(d.employees.size()), m = d.Items();
    Items shown(std::size_t(n), std::vector<Cents>(std::size_t(m), std::nullopt));
    ASSERT_EQ(g.Rows(), n + 3) << at;
    ASSERT_EQ(g.Columns(), m + 2) << at;
    for (int e = 0; e < n; ++e) {
      for (int i = 0; i < m; ++i) shown[std::size_t(e)][std::size_t(i)] = ReadCents(g.CellText(e + 2, i + 1));
      EXPECT_EQ(ReadCents(g.CellText(e + 2, m + 1)), RowNet(d, m_model.grid[std::size_t(e)]))
          << at << ": 合计 of " << ShowGbk(d.employees[std::size_t(e)]) << " shows " << g.CellText(e + 2, m + 1);
    }
    EXPECT_EQ(shown, m_model.grid) << at << "\n shown:" << ItemsText(shown) << "\n model:" << ItemsText(m_model.grid);
    const Totals t = TotalsOf(d, m_model.grid);
    for (int i = 0; i <= m; ++i)
      EXPECT_EQ(ReadCents(g.CellText(n + 2, i + 1)).value_or(0), t.columns[std::size_t(i)]) << at << ": 累计 " << i;
    EXPECT_EQ(w.StatusText(11), text::MoneyText(double(t.net) / 100)) << at << ": 实发";
  }

  // gzjl.edb: the months recorded, each figure worked out here.
  std::map<MonthKey, Items> stored;
  store::Table t;
  ASSERT_TRUE(t.Open(m_context.WageTablePath(), Password()));
  ASSERT_TRUE(t.ScanLive([&](const store::RecordView& r) {
    using namespace wage_field;
    // The month's key read as numbers; its 年 and 月 stored in their one form.
    const MonthKey key{r.Text(wage_field::Set), int(text::TextToNumber(r.Text(Year))),
                       int(text::TextToNumber(r.Text(Month)))};
    EXPECT_EQ(r.Text(Year), std::to_string(key.year)) << at << ": " << ShowGbk(KeyText(key)) << " keyed by its text";
    EXPECT_EQ(r.Text(Month), std::to_string(key.month)) << at << ": " << ShowGbk(KeyText(key));
    const Design& d = DesignOf(key.set);
    EXPECT_EQ(stored.count(key), 0u) << at << ": " << ShowGbk(KeyText(key)) << " stored twice";
    const std::vector<std::string> rows = text::SplitText(r.Text(Data), "&");
    Items items;
    EXPECT_EQ(rows.size(), d.employees.size() + 1) << at << ": " << ShowGbk(KeyText(key));
    for (std::size_t e = 0; e < rows.size() && e < d.employees.size(); ++e) {
      const std::vector<std::string> cells = text::SplitText(rows[e], "!");
      std::vector<Cents> row;
      for (int i = 0; i < d.Items(); ++i)
        row.push_back(std::size_t(i) < cells.size() ? ReadCents(cells[std::size_t(i)]) : std::nullopt);
      EXPECT_EQ(cells.size() > std::size_t(d.Items()) ? ReadCents(cells[std::size_t(d.Items())]) : std::nullopt,
                RowNet(d, row))
          << at << ": stored 合计 of " << ShowGbk(KeyText(key)) << " row " << e;
      items.push_back(std::move(row));
    }
    const Totals totals = TotalsOf(d, items);
    if (rows.size() == d.employees.size() + 1) {
      const std::vector<std::string> sums = text::SplitText(rows.back(), "!");
      for (std::size_t i = 0; i < totals.columns.size(); ++i)
        EXPECT_EQ(i < sums.size() ? ReadCents(sums[i]).value_or(0) : -1, totals.columns[i])
            << at << ": stored 累计 of " << ShowGbk(KeyText(key)) << " column " << i;
    }
    EXPECT_EQ(ReadCents(r.Text(Earned)), totals.earned) << at << ": 应发 of " << ShowGbk(KeyText(key));
    EXPECT_EQ(ReadCents(r.Text(Deducted)), totals.deducted) << at << ": 应扣 of " << ShowGbk(KeyText(key));
    stored[key] = std::move(items);
    return true;
  }));
  ASSERT_TRUE(t.Close());
  if (stored != m_model.stored) {
    std::string detail;
    for (const auto& [key, items] : stored)
      if (!m_model.stored.count(key) || m_model.stored.at(key) != items)
        detail += "\n stored " + ShowGbk(KeyText(key)) + ItemsText(items);
    for (const auto& [key, items] : m_model.stored)
      if (!stored.count(key) || stored.at(key) != items)
        detail += "\n model  " + ShowGbk(KeyText(key)) + ItemsText(items);
    ADD_FAILURE() << at << ": gzjl.edb is not what was saved" << detail;
  }

  // pz.edb: one wage voucher per month saved, for its net pay.
  std::map<MonthKey, std::pair<long long, long long>> posted;
  for (const auto& line : VoucherLines()) {
    auto& [debit, credit] = posted[{line.payrollAccount, int(line.year), int(line.month)}];
    debit += std::llround(line.debit * 100);
    credit += std::llround(line.credit * 100);
  }
  std::map<MonthKey, std::pair<long long, long long>> expected;
  for (const auto& [key, net] : m_model.posted) expected[key] = {net, net};
  EXPECT_EQ(posted, expected) << at << ": pz.edb";
}

TEST_F(PayrollSequenceTest, RandomActionsSaveTheTableShownAndAskBeforeDroppingTypedWages) {
  constexpr int MinimumSaves = 15;
  const std::vector<yj::testing::SequenceRun> runs = yj::testing::SequenceRuns({1, 2, 3}, 300);
  for (const yj::testing::SequenceRun& run : runs) {
    yj::testing::RunSequences(
        {run}, [&] { Start(); }, [&](yj::testing::SequencePicker& pick) { return Step(pick); });
    if (HasFailure()) break;
    EXPECT_GE(m_saves, std::min(MinimumSaves, run.steps / 20)) << "seed " << run.seed << " made too few saves";
  }
}

}  // namespace
}  // namespace yj::payroll
