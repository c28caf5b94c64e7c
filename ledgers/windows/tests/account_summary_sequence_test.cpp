// Random action sequences through the account summary window: typing and
// pasting the range, 汇 and signature boxes, a month chosen, 汇总, 保存,
// 修改, 删除 (确认 or 取消), 打印 (its question answered 是 or 否), a click on
// an item of the stored list, the close (是 or 否) and Esc, each through the
// window's own handlers and the modal seam. What 打印 previews is read back
// from the preview's pages and must be a summary the model stored, or the
// computation shown under a number no stored summary holds. After every
// step a small model of its own says what zzk.edb holds (each summary's
// figures and signatures), what the list offers, what the
// sheet shows and names (its 汇 number and signatures, as 打印 prints them)
// and what was typed; the step fails when the tables hold anything else, a
// write touched another summary than the one the window showed and named,
// the sheet shows or names what the tables do not hold, the window's own
// account of typed work differs from the model's, or typed work went
// without the question. The model reads nothing back through the product's
// routines: it computes the figures, the stored texts and the list from the
// steps it took.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "ledgers/windows/tests/summary_window_fixture.h"
#include "platform/forms/fields.h"
#include "platform/report/layout.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "testing/action_sequence.h"

namespace yj::ledgers {
namespace {

using testing_support::ClickListItem;
using testing_support::SummaryWindowTest;
using yj::testing::Named;

struct Key {
  int month = 0, number = 0;
  auto operator<=>(const Key&) const = default;
};
struct Figure {
  std::string account;
  std::int64_t debitCents = 0, creditCents = 0;
  bool operator==(const Figure&) const = default;
};
using Figures = std::vector<Figure>;
using Signatures = std::array<std::string, 4>;

std::int64_t Cents(double amount) { return std::llround(text::RoundMoney(amount) * 100); }

Figures FiguresOf(const std::vector<SummaryRow>& rows) {
  Figures out;
  for (const SummaryRow& r : rows) out.push_back({r.account, Cents(r.debit), Cents(r.credit)});
  return out;
}

// The 汇 box and the four signatures.
struct Typed {
  std::string number;
  std::array<std::string, 4> signatures;
  bool operator==(const Typed&) const = default;
};

// A stored summary: its figures and the signatures its 摘要 holds.
struct Summary {
  Figures figures;
  Signatures signatures;
  bool operator==(const Summary&) const = default;
};

// What the window must hold after each step.
struct Model {
  std::map<Key, Summary> stored;
  enum class Sheet { Nothing, Computation, Stored } sheet = Sheet::Nothing;
  Figures computed;  // the computation shown
  bool written = false;  // the computation shown was saved or modified since: the sheet shows it as stored
  int computedMonth = 0, computedFirst = 0, computedLast = 0;
  Key shownKey;               // the stored summary shown
  std::optional<Key> loaded;  // what 修改 and 删除 act on
  Typed kept;                 // the typed work of the summary shown
  Typed sheetNames;           // the 汇 number and signatures the sheet prints
};

std::string Utf8(const std::string& gbk) { return text::GbkToUtf8(gbk); }

// Failures print the model's values readably (GBK as UTF-8).
std::string KeyText(const Key& k) { return Utf8(std::to_string(k.month) + "月汇" + std::to_string(k.number)); }
void PrintTo(const Key& k, std::ostream* os) { *os << KeyText(k); }
void PrintTo(const Figure& f, std::ostream* os) {
  *os << Utf8(f.account) << " " << f.debitCents << "/" << f.creditCents;
}
void PrintTo(const Summary& s, std::ostream* os) {
  *os << ::testing::PrintToString(s.figures) << " " << ::testing::PrintToString(s.signatures);
}
void PrintTo(const Typed& t, std::ostream* os) {
  *os << Utf8("汇'" + t.number + "' ") << ::testing::PrintToString(t.signatures);
}

// The model as text, for a failure.
std::string ModelText(const Model& m) {
  std::ostringstream out;
  out << "model: stored";
  for (const auto& [key, summary] : m.stored) {
    out << " [" << KeyText(key);
    for (const Figure& f : summary.figures)
      out << " " << Utf8(f.account) << " " << f.debitCents << "/" << f.creditCents;
    for (const std::string& s : summary.signatures) out << " '" << Utf8(s) << "'";
    out << "]";
  }
  const char* sheets[] = {"nothing", "computation", "stored"};
  out << "\n  sheet " << sheets[int(m.sheet)] << ", names " << Utf8("汇" + m.sheetNames.number);
  for (const std::string& s : m.sheetNames.signatures) out << " '" << Utf8(s) << "'";
  out << "\n  loaded " << (m.loaded ? KeyText(*m.loaded) : "none");
  out << ", typed kept " << Utf8("汇'" + m.kept.number + "'");
  for (const std::string& s : m.kept.signatures) out << " '" << Utf8(s) << "'";
  return out.str();
}

// The summary number of a list item "汇<n>号  ..." as the test reads it.
int ItemNumber(const std::string& item) {
  const std::string hui = "汇";
  if (item.rfind(hui, 0) != 0) return 0;
  std::size_t end = hui.size();
  while (end < item.size() && item[end] >= '0' && item[end] <= '9') ++end;
  return end == hui.size() ? 0 : std::stoi(item.substr(hui.size(), end - hui.size()));
}

// The highest voucher of the fixture's months, and voucher n's amount.
int Highest(int month) { return month == 12 ? 8 : month == 11 ? 3 : 0; }
std::int64_t VoucherCents(int month, int n) { return month == 12 ? n * 10000 : n * 1000; }

// A whole number 1..999999 typed, or nullopt.
std::optional<int> WholeNumber(const std::string& typed) {
  const std::string t = text::Trim(typed);
  if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int n = std::stoi(t);
  return n >= 1 ? std::optional<int>(n) : std::nullopt;
}

// The figures a preview of the summary sheet prints, by record: each laid
// row's texts taken by the column whose title stands above them (the sheet
// runs in two page columns), an amount read from the digits of its 元角分
// boxes left to right (in cents).
Figures PrintedFigures(const report::Document& d) {
  std::map<int, Figure> byRecord;
  for (const report::LaidRow& row : d.rows) {
    if (row.record < 0) continue;
    std::map<std::string, std::map<double, std::string>> columns;  // by title, texts by x
    for (const report::LaidItem& item : d.pages[std::size_t(row.page)].items) {
      if (item.kind != report::ItemKind::Text || item.text.empty()) continue;
      const double x = item.x + item.w / 2, y = item.y + item.h / 2;
      if (x < row.x || x > row.x + row.w || y < row.y || y > row.y + row.h) continue;
      for (const report::LaidTitle& t : d.titles)
        if (t.page == row.page && x >= t.x && x <= t.x + t.w) columns[t.column][x] += item.text;
    }
    const auto joined = [&columns](const char* column) {
      std::string out;
      for (const auto& [x, text] : columns[column]) out += text;
      return out;
    };
    const auto cents = [&joined](const char* column) {
      std::string digits;
      for (char ch : joined(column))
        if (ch >= '0' && ch <= '9') digits += ch;
      return digits.empty() ? std::int64_t{0} : std::int64_t{std::stoll(digits)};
    };
    byRecord[row.record] = {joined("科目"), cents("借方"), cents("贷方")};
  }
  Figures out;
  for (const auto& [record, figure] : byRecord) out.push_back(figure);
  return out;
}

class SummarySequenceTest : public SummaryWindowTest {
 protected:
  void Open() {
    m_window = std::make_unique<AccountSummaryWindow>(context);
    m_window->Form().Show();
    Named<forms::Edit>(*m_window, "年度框").SetText("2026");
    Named<forms::ComboBox>(*m_window, "月份框").SetListIndex(11);
    m_model.sheet = Model::Sheet::Nothing;
    m_model.loaded.reset();
    m_model.kept = TypedNow();
  }
  AccountSummaryWindow& W() { return *m_window; }
  Typed TypedNow() {
    const SummaryBoxes b = W().Boxes();
    return {b.number, b.signatures};
  }
  int BoxMonth() { return static_cast<int>(text::TextToNumber(W().Boxes().month)); }
  // Every row of zzk.edb, by (月, 号), in record order, with the signatures
  // of each summary's 摘要 (all of its rows hold the same).
  std::map<Key, Summary> TableRows() {
    std::map<Key, Summary> rows;
    if (!fs::FileExists(zzkPath).There()) return rows;
    store::Table t;
    EXPECT_TRUE(t.Open(zzkPath, Password())) << t.LastError();
    for (std::int64_t r = 1; r <= t.RecordCount(); ++r) {
      EXPECT_TRUE(t.GoTo(r));
      if (t.IsDeleted()) continue;
      EXPECT_TRUE(text::SameNumber(t.Number("年"), 2026));
      const Key key{static_cast<int>(t.Number("月")), static_cast<int>(t.Number("号"))};
      rows[key].figures.push_back({t.Text("总账科目"), Cents(t.Number("借方金额")), Cents(t.Number("贷方金额"))});
      const Signatures signatures = SignaturesIn(t.Text("摘要"));
      if (rows[key].figures.size() == 1) rows[key].signatures = signatures;
      EXPECT_EQ(signatures, rows[key].signatures) << "the rows of one summary hold other signatures";
    }
    EXPECT_TRUE(t.Close());
    return rows;
  }
  // The model's computation of first..last of `month`.
  static Figures Computed(int month, int first, int last) {
    std::int64_t sum = 0;
    for (int n = first; n <= last; ++n) sum += VoucherCents(month, n);
    return {{"现金", sum, 0}, {"银行存款", 0, sum}};
  }
  // The typed work of a stored summary, as the window shows it loaded.
  Typed StoredTyped(Key key) {
    const auto it = m_model.stored.find(key);
    return it == m_model.stored.end() ? Typed{} : Typed{std::to_string(key.number), it->second.signatures};
  }
  // The signatures a 摘要 holds, read as the test reads 摘要: the eight parts
  // joined by "&", the signatures last (a blank kept after a last "&").
  static Signatures SignaturesIn(const std::string& summary) {
    std::vector<std::string> parts(1);
    for (char ch : summary) {
      if (ch == '&')
        parts.emplace_back();
      else
        parts.back() += ch;
    }
    parts.resize(8);
    if (parts[7] == " ") parts[7].clear();
    return {parts[4], parts[5], parts[6], parts[7]};
  }
  // The sheet's 汇 number and signatures, as its print names them.
  Typed SheetNames() {
    const std::shared_ptr<report::Report>& shown = W().Viewer().AttachedReport();
    if (!shown) return {};
    const report::Parameter* number = shown->FindParameter("号");
    const report::Parameter* signatures = shown->FindParameter("会计主管");
    if (!number || !signatures) return {};
    Typed out;
    out.number = text::Trim(number->value);
    const std::string hui = "汇", hao = "号";
    if (out.number.rfind(hui, 0) == 0 && out.number.ends_with(hao))
      out.number = text::Trim(out.number.substr(hui.size(), out.number.size() - hui.size() - hao.size()));
    const char* labels[] = {"会计主管：", "出纳：", "审核：", "制单："};
    const std::string& line = signatures->value;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t at = line.find(labels[i]);
      if (at == std::string::npos) continue;
      const std::size_t from = at + std::string(labels[i]).size();
      const std::size_t to = i < 3 ? line.find(labels[i + 1], from) : std::string::npos;
      out.signatures[i] = text::Trim(line.substr(from, to == std::string::npos ? std::string::npos : to - from));
    }
    return out;
  }

  // One step: what it did, for the trace.
  std::string DeleteStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked);
  std::string PrintStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked);
  std::string CloseStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked, bool& dropStep);
  std::string Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked, bool& dropStep);
  // The checks after every step.
  void Check(const std::string& where);
  // The range boxes name the range of the computation shown.
  bool RangeAsComputed() {
    const SummaryBoxes b = W().Boxes();
    return WholeNumber(b.first) == m_model.computedFirst && WholeNumber(b.last) == m_model.computedLast;
  }

  std::unique_ptr<AccountSummaryWindow> m_window;
  Model m_model;
};

std::vector<std::string> Texts(const win::ModalScript& script) {
  std::vector<std::string> out;
  for (const auto& q : script.Asked()) out.push_back(q.question.text);
  return out;
}

std::string SummaryWindowText(const std::vector<std::string>& asked) {
  std::string out;
  for (const std::string& a : asked) out += " [" + text::GbkToUtf8(a) + "]";
  return out;
}

std::string SummarySequenceTest::Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                                      bool& dropStep) {
  Model& m = m_model;
  AccountSummaryWindow& w = W();
  const auto said = [&](win::ModalScript& script) { asked = Texts(script); };
  const std::vector<std::string> numbers = {"", "1", "2", "3", "4"};
  const std::vector<std::string> signatures = {"", "甲", "乙"};
  const std::vector<std::string> rangeBoxes = {"", "1", "2", "3", "4", "5", "6", "8", "9"};
  const char* signatureBoxes[] = {"电子会计主管框", "电子出纳框", "电子审核框", "电子制单框"};
  dropStep = false;
  // A computation shown leans the steps toward 打印, one just written
  // toward 汇总 again (under the number written).
  int kind = pick.Pick(13);
  if (m.sheet == Model::Sheet::Computation && pick.OneIn(3)) kind = m.written ? 5 : 11;
  switch (kind) {
    case 0: {
      const std::string first = pick.OneIn(8) ? "" : std::to_string(1 + pick.Pick(8));
      const std::string last = pick.OneIn(8) ? "" : std::to_string(1 + pick.Pick(9));
      Named<forms::Edit>(w, "从第框").SetText(first);
      Named<forms::Edit>(w, "到第框").SetText(last);
      return "type range " + first + "-" + last;
    }
    case 1: {
      const std::string n = pick.Of(numbers);
      Named<forms::Edit>(w, "汇框").SetText(n);
      return "type number '" + n + "'";
    }
    case 2: {
      const std::string n = std::to_string(1 + pick.Pick(4));
      forms::PasteText(Named<forms::Edit>(w, "汇框"), n);
      return "paste number " + n;
    }
    case 3: {
      const int box = pick.Pick(4);
      const std::string s = pick.Of(signatures);
      Named<forms::Edit>(w, signatureBoxes[box]).SetText(s);
      return "type signature " + std::to_string(box + 1);
    }
    case 4: {
      const int month = pick.OneIn(3) ? 11 : 12;
      Named<forms::ComboBox>(w, "月份框").SetListIndex(month - 1);
      return "choose month " + std::to_string(month);
    }
    case 5: {
      const SummaryBoxes b = w.Boxes();
      const std::optional<int> first = WholeNumber(b.first), last = WholeNumber(b.last);
      const int month = BoxMonth();
      win::ModalScript script;
      script.Reply(0).Reply(0);
      w.ComputeClicked();
      said(script);
      if (first && last && *first <= *last && *last <= Highest(month)) {
        EXPECT_TRUE(asked.empty()) << SummaryWindowText(asked);
        m.sheet = Model::Sheet::Computation;
        m.written = false;
        m.computed = Computed(month, *first, *last);
        m.computedMonth = month;
        m.computedFirst = *first;
        m.computedLast = *last;
        m.sheetNames = {text::Trim(b.number), b.signatures};
      } else {
        EXPECT_EQ(asked.size(), 1u) << "computing a range the month does not hold";
      }
      return "compute";
    }
    case 6: {
      const int month = BoxMonth();
      const std::optional<int> n = WholeNumber(W().Boxes().number);
      const bool saves = m.sheet == Model::Sheet::Computation && m.computedMonth == month && n &&
                         m.stored.count({month, *n}) == 0 && RangeAsComputed();
      const Signatures signatures = TypedNow().signatures;
      win::ModalScript script;
      script.Reply(0).Reply(0);
      w.SaveClicked();
      said(script);
      if (saves) {
        EXPECT_EQ(asked, std::vector<std::string>{"保存成功"});
        m.stored[{month, *n}] = {m.computed, signatures};
        m.loaded = Key{month, *n};
        m.written = true;
        m.kept = m.sheetNames = {std::to_string(*n), signatures};
      } else {
        EXPECT_TRUE(asked.size() == 1 && asked[0] != "保存成功")
            << "the save of what the sheet does not show:" << SummaryWindowText(asked);
      }
      return "save";
    }
    case 7: {
      const int month = BoxMonth();
      const std::optional<int> n = WholeNumber(W().Boxes().number);
      const bool named = m.loaded && m.loaded->month == month && n && *n == m.loaded->number;
      const bool modifies = named && m.stored.count(*m.loaded) && m.sheet == Model::Sheet::Computation &&
                            m.computedMonth == month && RangeAsComputed();
      const Signatures signatures = TypedNow().signatures;
      win::ModalScript script;
      script.Reply(0).Reply(0);
      w.ModifyClicked();
      said(script);
      if (modifies) {
        EXPECT_EQ(asked, std::vector<std::string>{"修改成功"});
        m.stored[*m.loaded] = {m.computed, signatures};
        m.written = true;
        m.kept = m.sheetNames = {std::to_string(*n), signatures};
      } else {
        EXPECT_TRUE(asked.size() == 1 && asked[0] != "修改成功")
            << "the modification of what the window does not show and name:" << SummaryWindowText(asked);
      }
      return "modify";
    }
    case 8: return DeleteStep(pick, asked);
    case 11: return PrintStep(pick, asked);
    case 9:
    case 10: {
      forms::ListBox& list = Named<forms::ListBox>(w, "列表框2");
      if (list.ItemCount() <= 2) return "click list (empty)";
      const int index = 2 + pick.Pick(list.ItemCount() - 2);
      const Key key{BoxMonth(), ItemNumber(list.Item(index))};
      const bool dirty = TypedNow() != m.kept;
      const bool drop = pick.OneIn(2);
      win::ModalScript script;
      script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
      dropStep = true;
      ClickListItem(list, index);
      said(script);
      if (dirty && !drop) return "click stored " + std::to_string(key.number) + ", no";
      m.sheet = Model::Sheet::Stored;
      m.shownKey = key;
      m.loaded = key;
      m.kept = m.sheetNames = StoredTyped(key);
      EXPECT_EQ(TypedNow(), m.kept) << "the boxes show the stored summary";
      return "click stored " + std::to_string(key.number) + (dirty ? ", yes" : "");
    }
    default: return CloseStep(pick, asked, dropStep);
  }
}

// 删除, answered 确认 or 取消.
std::string SummarySequenceTest::DeleteStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked) {
  Model& m = m_model;
  AccountSummaryWindow& w = W();
  const auto said = [&](win::ModalScript& script) { asked = Texts(script); };
  const int month = BoxMonth();
  const std::optional<int> n = WholeNumber(W().Boxes().number);
  const bool asks = m.loaded && m.loaded->month == month && n && *n == m.loaded->number && m.stored.count(*m.loaded);
  const bool confirm = pick.Pick(3) != 0;
  win::ModalScript script;
  script.Reply(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel).Reply(0).Reply(0);
  w.DeleteClicked();
  said(script);
  if (!asks) {
    EXPECT_TRUE(asked.size() == 1 && asked[0] != "删除成功")
        << "the deletion of what the window does not show and name:" << SummaryWindowText(asked);
    return "delete (refused)";
  }
  const std::string question = "将要删除汇" + std::to_string(*n) + "号汇总，请确认。";
  if (!confirm) {
    EXPECT_EQ(asked, std::vector<std::string>{question});
    return "delete, cancel";
  }
  EXPECT_EQ(asked, (std::vector<std::string>{question, "删除成功"}));
  m.stored.erase(*m.loaded);
  m.loaded.reset();
  // The window shows a summary of the month in the deleted one's place,
  // or nothing when the month has none left.
  forms::ListBox& list = Named<forms::ListBox>(w, "列表框2");
  const int index = list.ListIndex();
  const bool left =
      std::any_of(m.stored.begin(), m.stored.end(), [&](const auto& s) { return s.first.month == month; });
  if (left) {
    EXPECT_GE(index, 2) << "a summary is left, none is shown";
    if (index >= 2) {
      const Key key{month, ItemNumber(list.Item(index))};
      m.sheet = Model::Sheet::Stored;
      m.shownKey = key;
      m.loaded = key;
      m.kept = m.sheetNames = StoredTyped(key);
    }
  } else {
    m.sheet = Model::Sheet::Nothing;
    m.kept = TypedNow();
    EXPECT_EQ(m.kept.number, "");
  }
  return "delete, confirm";
}

// 打印, a question answered 是 or 否. A stored summary shown prints as
// stored; a computation under the number of the summary loaded asks,
// naming it, and prints it as stored on 是; under another stored summary's
// number it is refused as 保存 is; under a number none holds it prints as
// computed. The sheet is left as it was.
std::string SummarySequenceTest::PrintStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked) {
  const Model& m = m_model;
  const bool yes = pick.OneIn(2);
  std::optional<Figures> prints;  // nullopt: nothing printed
  std::vector<std::string> expected;
  std::string what = "print";
  switch (m.sheet) {
    case Model::Sheet::Nothing: prints = Figures{}; break;  // the empty sheet, or nothing
    case Model::Sheet::Stored: prints = m.stored.at(m.shownKey).figures; break;
    case Model::Sheet::Computation: {
      const std::optional<int> n = WholeNumber(m.sheetNames.number);
      const Key key{m.computedMonth, n.value_or(0)};
      if (m.written) {
        prints = m.stored.at(*m.loaded).figures;  // the summary as written
      } else if (!n || !m.stored.count(key)) {
        prints = m.computed;
      } else if (m.loaded == key) {
        expected = {uikit::PrintStoredQuestion("汇" + std::to_string(*n) + "号")};
        if (yes) prints = m.stored.at(key).figures;
        what += yes ? ", yes" : ", no";
      } else {
        expected = {SummaryNumberTakenText(*n, "打印")};
      }
      break;
    }
  }
  const auto before = report::LastPreviewedDocument();
  win::ModalScript script;
  script.Reply(yes ? uikit::MsgBoxYes : uikit::MsgBoxNo).Reply(0);
  W().PrintClicked();
  asked = Texts(script);
  EXPECT_EQ(asked, expected) << "打印 asked otherwise";
  const auto printed = report::LastPreviewedDocument();
  const bool any = printed && printed != before;
  if (!prints) {
    EXPECT_FALSE(any) << "打印 printed what it refused or was answered 否";
  } else if (any) {
    EXPECT_EQ(PrintedFigures(*printed), *prints) << "打印 printed other figures than the summary it names";
  } else {
    EXPECT_EQ(m.sheet, Model::Sheet::Nothing) << "打印 printed nothing";
  }
  return what;
}

// The close (its button, 锁定) or Esc, the question answered 是 or 否.
std::string SummarySequenceTest::CloseStep(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                                           bool& dropStep) {
  Model& m = m_model;
  AccountSummaryWindow& w = W();
  const auto said = [&](win::ModalScript& script) { asked = Texts(script); };
  // The close (its button, 锁定) or Esc, the question answered 是 or 否.
  const bool esc = pick.OneIn(3);
  const bool drop = !esc && pick.OneIn(2);
  const bool dirty = TypedNow() != m.kept;
  win::ModalScript script;
  script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
  dropStep = true;
  const win::Hwnd handle = w.Handle();
  if (esc)
    QTest::keyClick(win::WidgetOf(handle), Qt::Key_Escape);
  else
    w.Form().Close();
  said(script);
  const bool closed = !win::IsWindow(handle) || !win::IsWindowVisible(handle);
  dropStep = !esc || closed || !asked.empty();  // Esc that closes nothing drops nothing
  if (!esc) {
    EXPECT_EQ(closed, !dirty || drop) << "the close";
  }
  if (esc && closed) {
    EXPECT_FALSE(dirty) << "Esc closed over typed work";
  }
  if (closed) {
    m_window.reset();
    Open();
    return esc ? "Esc, closed, reopen" : "close, reopen";
  }
  return esc ? "Esc" : "close, no";
}

void SummarySequenceTest::Check(const std::string& where) {
  const Model& m = m_model;
  ASSERT_EQ(TableRows(), m.stored) << where << ": zzk.edb holds other rows than the steps stored";
  EXPECT_EQ(W().HasUnsavedEdits(), TypedNow() != m.kept)
      << where << ": the window's typed work differs from the model's";
  // The list offers the month's stored summaries.
  std::vector<int> listed, held;
  forms::ListBox& list = Named<forms::ListBox>(W(), "列表框2");
  for (int i = 2; i < list.ItemCount(); ++i) listed.push_back(ItemNumber(list.Item(i)));
  for (const auto& [key, summary] : m.stored)
    if (key.month == BoxMonth()) held.push_back(key.number);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, held) << where << ": the list offers other summaries than the month holds";
  if (m.sheet != Model::Sheet::Nothing) {
    const Typed names = SheetNames();
    EXPECT_EQ(names.number, m.sheetNames.number) << where << ": the sheet names another summary";
    EXPECT_EQ(names.signatures, m.sheetNames.signatures) << where << ": the sheet prints other signatures";
  }
  const Figures shown = FiguresOf(W().ShownRows());
  switch (m.sheet) {
    case Model::Sheet::Nothing:
      EXPECT_TRUE(shown.empty()) << where << ": the sheet shows a summary no table holds";
      break;
    case Model::Sheet::Computation:
      EXPECT_EQ(shown, m.computed) << where << ": the sheet shows another computation";
      break;
    case Model::Sheet::Stored:
      ASSERT_TRUE(m.stored.count(m.shownKey)) << where << ": the sheet shows a deleted summary";
      EXPECT_EQ(shown, m.stored.at(m.shownKey).figures)
          << where << ": the sheet shows other rows than the summary stored";
      break;
  }
}

TEST_F(SummarySequenceTest, EveryStepActsOnWhatTheWindowShows) {
  for (const yj::testing::SequenceRun& run : yj::testing::SequenceRuns({1, 2, 3, 4}, 300)) {
    yj::testing::SequencePicker pick(run.seed);
    yj::testing::SequenceTrace trace(run);
    if (fs::FileExists(zzkPath).There()) {
      ASSERT_TRUE(fs::DeleteFile(zzkPath));
    }
    m_model = {};
    Open();
    for (int step = 1; step <= run.steps; ++step) {
      const Typed before = TypedNow();
      const bool dirty = before != m_model.kept;
      std::vector<std::string> asked;
      bool dropStep = false;
      const std::string what = Step(pick, asked, dropStep);
      trace.Step(step, Utf8(what));
      const bool question = std::find(asked.begin(), asked.end(), uikit::DropEditsQuestion) != asked.end();
      if (dropStep) {
        EXPECT_EQ(question, dirty) << (dirty ? "typed work went without the question"
                                             : "a question with nothing typed");
      } else {
        EXPECT_FALSE(question) << "the question on a step that drops nothing";
      }
      Check(Utf8(what));
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << trace.Text() << "\n" << ModelText(m_model);
        return;
      }
    }
    m_window.reset();
  }
}

}  // namespace
}  // namespace yj::ledgers
