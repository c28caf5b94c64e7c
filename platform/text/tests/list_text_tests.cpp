// The list and grid texts: the splitting rule, joins, fields and the text
// form of a grid.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/delimited_text.h"
#include "platform/text/grid_text.h"

namespace yj::text {
namespace {

using Parts = std::vector<std::string>;

TEST(SplitText, FollowsTheSplittingRule) {
  struct Case {
    std::string text, separator;
    Parts parts;
  };
  const Case cases[] = {
      {"a!!b", "!", {"a", "", "b"}},
      {"a!b!", "!", {"a", "b"}},
      {"!a", "!", {"", "a"}},
      {"", "!", {}},
      {"!", "!", {""}},
      {"!!", "!", {"", ""}},
      {"a! ", "!", {"a", " "}},
      {"abc", "!", {"abc"}},
      {"a<>b<>", "<>", {"a", "b"}},
      {"甲，乙", "，", {"甲", "乙"}},
      // GBK characters whose trail byte is the separator are not split:
      // 0x82 0x7C ends in '|', 0x95 0x5C in '\'.
      {"\x82\x7C|b", "|", {"\x82\x7C", "b"}},
      {"a\\\x95\x5C\\b", "\\", {"a", "\x95\x5C", "b"}},
      // Runs of lead bytes pair up from the last character start; a lead
      // byte at the very end stands alone.
      {"\x81\x81|b", "|", {"\x81\x81", "b"}},
      {"\x81\x81\x81|b|c", "|", {"\x81\x81\x81|b", "c"}},
      {"a|\x81", "|", {"a", "\x81"}},
      {"\x81|", "|", {"\x81|"}},
      {"甲!乙!!", "!", {"甲", "乙", ""}},
  };
  std::vector<std::string_view> views{"left over"};
  for (const Case& c : cases) {
    EXPECT_EQ(SplitText(c.text, c.separator), c.parts) << c.text;
    SplitTextViews(c.text, c.separator, views);
    EXPECT_EQ(Parts(views.begin(), views.end()), c.parts) << c.text;
  }
}

TEST(JoinTextArray, AppendsABlankAfterATrailingSeparator) {
  struct Case {
    Parts items;
    std::string separator, text;
  };
  const Case cases[] = {
      {{"a", ""}, "!", "a! "},
      {{"a", "b"}, "!", "a!b"},
      {{}, "!", ""},
      {{""}, "!", ""},
      {{"a!"}, "!", "a! "},
      {{"x", ""}, "<>", "x<> "},
      // A trail byte equal to the separator is not a separator.
      {{"\x82\x7C"}, "|", "\x82\x7C"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinTextArray(c.items, c.separator), c.text);
}

TEST(JoinTextArray, RoundTripsThroughTheSplit) {
  const Parts items = {"a", "", "工资", " ", ""};
  const Parts back = SplitText(JoinTextArray(items, "|"), "|");
  // The last empty item comes back as the blank the writer appended.
  EXPECT_EQ(back, (Parts{"a", "", "工资", " ", " "}));
}

TEST(GetDelimitedField, PartOrEmpty) {
  struct Case {
    std::string text;
    int n;
    std::string field;
  };
  const Case cases[] = {
      {"x|y", 1, "x"}, {"x|y", 2, "y"}, {"x|y", 3, ""}, {"x||y", 2, ""}, {"x||y", 3, "y"},
      {"x|y|", 3, ""}, {"", 1, ""},     {"|y", 1, ""},  {"|y", 2, "y"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDelimitedField(c.text, c.n, "|"), c.field) << c.text << " n=" << c.n;
}

class FakeGrid : public GridTextSource {
 public:
  explicit FakeGrid(std::vector<Parts> rows) : m_rows(std::move(rows)) {}
  int RowCount() const override { return static_cast<int>(m_rows.size()); }
  int ColumnCount() const override { return m_rows.empty() ? 0 : static_cast<int>(m_rows[0].size()); }
  std::string CellText(int row, int column) const override { return m_rows[row][column]; }

 private:
  std::vector<Parts> m_rows;
};

TEST(GridToText, DataRowsAndColumnsWithTrailingBlanks) {
  struct Case {
    std::vector<Parts> grid;
    int mode;
    std::string text;
  };
  const Case cases[] = {
      {{{"#", "A", "B"}, {"1", "a", "b"}, {"2", "c", "d"}}, GridOneHeaderRow, "a!b&c!d"},
      // The last data cell empty: the row ends with "!" and a blank.
      {{{"#", "A", "B"}, {"1", "a", "b"}, {"2", "c", ""}}, GridOneHeaderRow, "a!b&c! "},
      // Mode 1 skips the second header row.
      {{{"#", "A", "B"}, {"", "x", "y"}, {"1", "a", "b"}}, GridTwoHeaderRows, "a!b"},
      // Only the header row.
      {{{"#", "A", "B"}}, GridOneHeaderRow, ""},
      {{{"#", "A", "B"}, {"", "x", "y"}}, GridTwoHeaderRows, ""},
      // One data column, last row empty: the whole text ends with "&" and a blank.
      {{{"#", "A"}, {"1", "a"}, {"2", ""}}, GridOneHeaderRow, "a& "},
  };
  for (const Case& c : cases) EXPECT_EQ(GridToText(FakeGrid(c.grid), "&", "!", c.mode), c.text) << c.text;
}

TEST(GridToText, SplitsBackIntoTheSameCells) {
  const FakeGrid grid({{"#", "A", "B", "C"}, {"1", "甲", "", "3"}, {"2", "", "乙", ""}});
  const Parts rows = SplitText(GridToText(grid, "&", "!", GridOneHeaderRow), "&");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(SplitText(rows[0], "!"), (Parts{"甲", "", "3"}));
  EXPECT_EQ(SplitText(rows[1], "!"), (Parts{"", "乙", " "}));
}

}  // namespace
}  // namespace yj::text
