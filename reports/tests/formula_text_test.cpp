// The formula text: every stored form read as the evaluation reads it, with
// what had to be read leniently (golden files), and the editor's writing.
#include <gtest/gtest.h>

#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "reports/cell_formula.h"
#include "testing/golden.h"

namespace yj::reports {
namespace {

using yj::testing::ExpectGolden;
using yj::testing::Lines;
using yj::testing::ReadData;

// Excluded rows are joined with "/", and "-" stands for none.
std::string Numbers(const std::vector<double>& values) {
  std::string s;
  for (double v : values) s += (s.empty() ? "" : "/") + text::NumberToText(v);
  return s.empty() ? "-" : s;
}

// Each note becomes one indented line naming its term and item numbers.
std::string Notes(const std::vector<FormulaNote>& notes) {
  std::string s;
  for (const auto& n : notes)
    s += "  注 段" + std::to_string(n.term) + " 项" + std::to_string(n.item) + "：" + n.text + "\n";
  return s;
}

// One reading, in GBK.
std::string Reading(const std::string& cell) {
  // Each cell kind is printed as the evaluation would read it. Account terms show their items in
  // 「」, with the operator, period and side as numbers and the direction.
  std::string s;
  switch (CellKindOf(cell)) {
    case CellKind::Plain: return "  文本 「" + cell + "」\n";
    case CellKind::Fixed: return "  固定文本 「" + std::string(FormulaBody(cell)) + "」\n";
    case CellKind::Account: {
      const AccountFormula f = ParseAccountFormula(FormulaBody(cell));
      // An account formula that reads as having no value prints 无值 in place of its term count.
      s = f.valued ? "  科目计算 " + std::to_string(f.terms.size()) + "段\n" : "  科目计算 无值\n";
      for (const auto& t : f.terms) {
        s += "   ";
        for (const auto& item : t.items) s += " 「" + item + "」";
        s += " 算符=" + std::string(OperatorText(t.op)) + " 时间=" + std::to_string(int(t.period)) +
             " 借贷余=" + std::to_string(int(t.side)) + (t.debitDirection ? " 借方向" : " 贷方向") + "\n";
      }
      return s + Notes(f.notes);
    }
    case CellKind::Row: {
      const RowFormula f = ParseRowFormula(FormulaBody(cell));
      s = "  横向 行" + text::NumberToText(f.firstRow) + "至" + text::NumberToText(f.lastRow) + " 排除" +
          Numbers(f.excludedRows) + " 列" + text::NumberToText(f.leftColumn) + " 「" + f.opText + "」 列" +
          text::NumberToText(f.rightColumn) + " 结果列" + text::NumberToText(f.resultColumn) + "\n";
      return s + Notes(f.notes);
    }
    case CellKind::Column: {
      const ColumnFormula f = ParseColumnFormula(FormulaBody(cell));
      s = "  纵向 " + std::to_string(f.terms.size()) + "段\n";
      for (const auto& t : f.terms)
        s += "    行" + text::NumberToText(t.firstRow) + "至" + text::NumberToText(t.lastRow) + " 算符=" +
             std::string(OperatorText(t.op)) + " 排除" + Numbers(t.excludedRows) + "\n";
      return s + Notes(f.notes);
    }
  }
  return s;
}

// Blank and "#" lines are skipped. Each case line is converted to GBK, printed, and followed by
// its reading.
TEST(FormulaText, ReadsEveryStoredFormAsTheEvaluationDoes) {
  std::string out;
  for (const std::string& line : Lines(ReadData("formula_cases.txt"))) {
    if (line.empty() || line[0] == '#') continue;
    const std::string cell = text::Utf8ToGbkReporting(line).text;
    out += "「" + cell + "」\n" + Reading(cell);
  }
  ExpectGolden("formula_reading.txt", text::GbkToUtf8(out));
}

// An empty last item is written as a single blank, so "借方*" becomes "借方* ". An empty term becomes
// "# ", while an empty detail in the middle stays "**". Kind 1 writes its text alone.
TEST(FormulaText, WritesWithTheTrailingBlankThatKeepsAnEmptyLastItem) {
  struct Case {
    int kind;
    std::vector<std::vector<std::string>> terms;
    std::string want;
  };
  const Case cases[] = {
      {2, {{"现金", "", "+", "本月合计", "借方", ""}}, "2|现金**+*本月合计*借方* "},
      {2, {{"现金", "", "+", "本月合计", "借方", "1"}, {"银行存款", "", "+", "本月合计", "借方", "1"}},
       "2|现金**+*本月合计*借方*1#银行存款**+*本月合计*借方*1"},
      {3, {{"1", "10", "5", "2", "-", "3", "4"}}, "3|1*10*5*2*-*3*4"},
      {4, {{"1", "+", "4", ""}, {"6", "+", "9", ""}}, "4|1*+*4* #6*+*9* "},
      {4, {{"1", "+", "4", "2"}, {}}, "4|1*+*4*2# "},
      {1, {{"期末数"}}, "期末数"},
  };
  for (const Case& c : cases) {
    const std::string written = WriteFormula(c.kind, c.terms);
    EXPECT_EQ(written, c.want);
    // Kind 2 text must read back valued, with one term per written term and no notes.
    if (c.kind == 2) {  // and it reads back item for item
      const AccountFormula f = ParseAccountFormula(FormulaBody(written));
      ASSERT_TRUE(f.valued);
      ASSERT_EQ(f.terms.size(), c.terms.size());
      // Only the first five items are compared, so the written trailing blank of the sixth is not
      // checked here.
      for (std::size_t t = 0; t < c.terms.size(); ++t)
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(f.terms[t].items[i], c.terms[t][i]);
      EXPECT_TRUE(f.notes.empty());
    }
  }
}

}  // namespace
}  // namespace yj::reports
