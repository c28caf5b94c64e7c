// The cell-formula editor's routines: every kind opens and saves back to the
// same text, items that would break the text are refused, what would read
// leniently or point nowhere is listed, and the small helpers.
#include <gtest/gtest.h>

#include "reports/formula_editing.h"

namespace yj::reports {
namespace {

// The second field is the direction (the tests read 真 as "1" and 假 as "2"), and the third is the
// shortcut searched by initials.
const shell::AccountTable Accounts = {{"现金", "真", "xj", "1"},
                                      {"银行存款", "真", "yhck", "2"},
                                      {"应付账款", "假", "yfzk", "3"},
                                      {"应交税费", "假", "yjsf", "4"}};

// Each case pairs a stored cell with the kind and the number of rows the editor must open it as.
TEST(FormulaEditing, EveryKindOpensAndSavesBackToTheSameText) {
  struct Case {
    const char* cell;
    int kind;
    std::size_t rows;
  };
  // These include an empty detail ("**"), a trailing blank that keeps an empty last item, empty
  // excluded rows, two terms joined by "#", and excluded rows listed as "2/3".
  const Case cases[] = {
      {"期末数", 1, 0},
      {"1|期末数", 1, 0},
      {"2|现金**+*本月合计*借方*1", 2, 1},
      {"2|现金**+*本月合计*借方*1#银行存款*工行*-*本年累计*余额*1", 2, 2},
      {"2|现金**+*本月合计*借方* ", 2, 1},
      {"3|1*3**2*×*3*4", 3, 1},
      {"3|1*3*2*2*+*3*4", 3, 1},
      {"4|1*+*4* #6*+*9* ", 4, 2},
      {"4|1*+*4*2/3", 4, 1},
  };
  for (const Case& c : cases) {
    const EditorFormula opened = LoadCellFormula(c.cell);
    EXPECT_EQ(opened.kind, c.kind) << c.cell;
    EXPECT_EQ(opened.rows.size(), c.rows) << c.cell;
    // 12 and 6 are the designer grid's rows and columns, leaving 11 data rows and 5 data columns.
    // Every row and column number in these cases fits within them, so no warning arises.
    const SavedFormula saved = BuildCellFormula(opened, Accounts, 12, 6);
    EXPECT_TRUE(saved.refusals.empty()) << c.cell;
    EXPECT_TRUE(saved.warnings.empty()) << c.cell << ": " << (saved.warnings.empty() ? "" : saved.warnings[0]);
    // 1| is dropped: the editor writes a fixed text alone.
    EXPECT_EQ(saved.text, std::string(c.cell).rfind("1|", 0) == 0 ? std::string(c.cell).substr(2) : c.cell);
  }
}

TEST(FormulaEditing, OddCellsOpenWithoutFailing) {
  // An empty cell opens as an empty kind 2. Unknown prefixes such as "A|" or "7|" open whole as
  // fixed text, and "3|" opens as kind 3 with no rows.
  EXPECT_EQ(LoadCellFormula("").kind, 2);
  EXPECT_TRUE(LoadCellFormula("").rows.empty());
  EXPECT_EQ(LoadCellFormula("A|B|C").fixedText, "A|B|C");
  EXPECT_EQ(LoadCellFormula("资产|负债").fixedText, "资产|负债");
  EXPECT_EQ(LoadCellFormula("7|x").kind, 1);
  EXPECT_EQ(LoadCellFormula("7|x").fixedText, "7|x");
  EXPECT_EQ(LoadCellFormula("3|").kind, 3);
  EXPECT_TRUE(LoadCellFormula("3|").rows.empty());
  // A short term is padded to six items, with the missing ones left empty.
  const EditorFormula shorter = LoadCellFormula("2|现金**+*本月合计*借方*1#银行存款**+");
  ASSERT_EQ(shorter.rows.size(), 2u);
  EXPECT_EQ(shorter.rows[1].size(), 6u);
  EXPECT_EQ(shorter.rows[1][3], "");
}

// The save names, as the report's diagnostics do, a 明细科目 the chart does
// not hold under its general account: a column of a multi-column account,
// else a detail account; a chart whose details were not read checks none.
TEST(FormulaEditing, SavingNamesUnknownDetailAccountsAndColumnsAsTheDiagnosticsDo) {
  // Setting ok marks the details as read. 银行存款 has the detail 工行, and 应交税费 is a multi-column
  // account with the column 增值税.
  accounts::ChartDetails details;
  details.ok = true;
  details.details["银行存款"] = {"工行"};
  details.columns["应交税费"] = {"增值税"};
  struct Case {
    const char* general;
    const char* detail;
    const char* warning;  // "" none
  };
  const Case cases[] = {
      {"银行存款", "工行", ""},
      {"银行存款", "农行", "第1行第2列：科目“银行存款”没有明细科目“农行”（未建立或已改名）"},
      {"现金", "不存在明细", "第1行第2列：科目“现金”没有明细科目“不存在明细”（未建立或已改名）"},
      {"应交税费", "增值税", ""},
      {"应交税费", "所得税", "第1行第2列：多栏科目“应交税费”没有栏目“所得税”（未建立或已改名）"},
      {"现金", "", ""},
  };
  for (const Case& c : cases) {
    EditorFormula f;
    f.kind = 2;
    f.rows = {{c.general, c.detail, "+", "本月合计", "借方", "1"}};
    const SavedFormula saved = BuildCellFormula(f, Accounts, 12, 6, details);
    EXPECT_TRUE(saved.refusals.empty());
    const std::vector<std::string> expected = *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{};
    EXPECT_EQ(saved.warnings, expected) << c.general << "*" << c.detail;
    // The overload without details checks no detail account, so the same row never warns.
    EXPECT_TRUE(BuildCellFormula(f, Accounts, 12, 6).warnings.empty()) << "details not read";
  }
}

TEST(FormulaEditing, ItemsThatWouldBreakTheTextAreRefusedAndDoubtsAreListed) {
  EditorFormula f;
  f.kind = 2;
  // "#" and "*" separate terms and items in the stored text, so an item holding either is refused,
  // naming its row and column, and no text is written.
  f.rows = {{"现金#1", "", "+", "本月合计", "借方", "1"}, {"银行存款", "a*b", "+", "本月合计", "借方", "1"}};
  SavedFormula saved = BuildCellFormula(f, Accounts, 12, 6);
  ASSERT_EQ(saved.refusals.size(), 2u);
  EXPECT_NE(saved.refusals[0].find("第1行第1列含有“#”"), std::string::npos);
  EXPECT_NE(saved.refusals[1].find("第2行第2列含有“*”"), std::string::npos);
  EXPECT_TRUE(saved.text.empty());

  // "加" is not an operator sign and 库存商品 is not in Accounts. Each draws a warning, but the formula
  // still saves.
  f.rows = {{"库存商品", "", "加", "本月合计", "借方", "1"}};
  saved = BuildCellFormula(f, Accounts, 12, 6);
  EXPECT_TRUE(saved.refusals.empty());
  ASSERT_EQ(saved.warnings.size(), 2u);
  EXPECT_NE(saved.warnings[0].find("计算符号"), std::string::npos);
  EXPECT_NE(saved.warnings[1].find("科目“库存商品”不在科目表中"), std::string::npos);

  f.kind = 3;
  // This row names row 20 and column 9, both beyond the 11 data rows and 5 data columns, so each
  // draws one warning.
  f.rows = {{"1", "20", "", "2", "+", "9", "4"}};
  saved = BuildCellFormula(f, Accounts, 12, 6);
  ASSERT_EQ(saved.warnings.size(), 2u);  // row 20 and column 9 lie outside 11 rows, 5 columns
  EXPECT_NE(saved.warnings[0].find("行20"), std::string::npos);
  EXPECT_NE(saved.warnings[1].find("列9"), std::string::npos);
  f.rows = {{"1", "999999999", "", "2", "+", "3", "4"}};
  EXPECT_TRUE(BuildCellFormula(f, Accounts, 12, 6).warnings.empty());

  f.kind = 1;
  // Fixed text holding "|" draws one warning, whether its start reads as a kind prefix ("2|") or
  // not.
  f.fixedText = "资产|负债";
  EXPECT_EQ(BuildCellFormula(f, Accounts, 12, 6).warnings.size(), 1u);
  f.fixedText = "2|现金|x";
  EXPECT_EQ(BuildCellFormula(f, Accounts, 12, 6).warnings.size(), 1u);
  // Kind 0 is refused outright with the single prompt to choose a method.
  f.kind = 0;
  EXPECT_EQ(BuildCellFormula(f, Accounts, 12, 6).refusals, std::vector<std::string>{"请选择表格填列方法"});
}

TEST(FormulaEditing, PickingRowsAndColumnsArrowsSearchAndDirection) {
  // The arguments are the field, its current text, and the picked row and column. 排除行 appends the
  // row after "/" or takes it alone, 开始行 replaces its text with the row, 结果列 takes the column, and
  // other fields keep their text.
  EXPECT_EQ(PickFromDesigner("排除行", "3", 8, 2), "3/8");
  EXPECT_EQ(PickFromDesigner("排除行", "", 8, 2), "8");
  EXPECT_EQ(PickFromDesigner("开始行", "1", 8, 2), "8");
  EXPECT_EQ(PickFromDesigner("结果列", "1", 8, 2), "2");
  EXPECT_EQ(PickFromDesigner("符号", "+", 8, 2), "+");
  // The cursor stays put at each edge: row 1 up, the last row 9 of 10 down, column 0 left, and the
  // last column 4 of 5 right.
  EXPECT_EQ(StepDesignerCursor(1, 3, CursorStep::Up, 10, 5), std::make_pair(1, 3));
  EXPECT_EQ(StepDesignerCursor(9, 3, CursorStep::Down, 10, 5), std::make_pair(9, 3));
  EXPECT_EQ(StepDesignerCursor(4, 0, CursorStep::Left, 10, 5), std::make_pair(4, 0));
  EXPECT_EQ(StepDesignerCursor(4, 4, CursorStep::Right, 10, 5), std::make_pair(4, 4));
  EXPECT_EQ(StepDesignerCursor(4, 2, CursorStep::Right, 10, 5), std::make_pair(4, 3));
  // "y" matches three shortcuts, returned in table order; an empty search finds nothing.
  const auto found = SearchAccountsByShortcut(Accounts, "y");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, "银行存款");
  EXPECT_EQ(found[2].name, "应交税费");
  EXPECT_TRUE(SearchAccountsByShortcut(Accounts, "").empty());
  EXPECT_EQ(DirectionFlagFor(Accounts, "应付账款"), "2");
  EXPECT_EQ(DirectionFlagFor(Accounts, "现金"), "1");
  EXPECT_EQ(DirectionFlagFor(Accounts, "没有"), "");
}

}  // namespace
}  // namespace yj::reports
