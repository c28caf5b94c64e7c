// The compact cell store against a plain table of whole cells: every write
// and shape change, in a long seeded sequence, leaves both the same; copies
// are deep; equality is by content, not by how the store got there.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/grid/cell_store.h"

namespace yj::grid {
namespace {

// A whole cell as the reference keeps it: each field stored outright, so its defaults (empty text,
// Text kind, no bytes, default format) are what an unwritten store cell must read back.
struct PlainCell {
  std::string text;
  ValueKind kind = ValueKind::Text;
  std::string bytes;
  CellFormat format;
};
using Plain = std::vector<std::vector<PlainCell>>;

// Compares the shape first, then every cell field by field; each ASSERT stops at the first
// difference, and the step in its message names the operation of the seeded run that set the two
// apart.
void ExpectSame(const CellStore& s, const Plain& p, int step) {
  ASSERT_EQ(s.Rows(), static_cast<int>(p.size())) << "step " << step;
  for (int r = 0; r < s.Rows(); ++r) {
    ASSERT_EQ(s.Columns(), static_cast<int>(p[r].size())) << "step " << step;
    for (int c = 0; c < s.Columns(); ++c) {
      const PlainCell& want = p[r][c];
      ASSERT_EQ(s.Text(r, c), want.text) << "step " << step << " at " << r << "," << c;
      ASSERT_EQ(s.Kind(r, c), want.kind) << "step " << step << " at " << r << "," << c;
      ASSERT_EQ(s.Bytes(r, c), want.bytes) << "step " << step << " at " << r << "," << c;
      ASSERT_TRUE(s.Format(r, c) == want.format) << "step " << step << " at " << r << "," << c;
      // Blank only when all four fields are at their defaults: a Check kind with empty text, or
      // bytes alone, is not blank.
      const bool blank = want.text.empty() && want.kind == ValueKind::Text && want.bytes.empty() &&
                         want.format.IsDefault();
      ASSERT_EQ(s.IsBlank(r, c), blank) << "step " << step << " at " << r << "," << c;
    }
  }
}

TEST(CellStore, EveryOperationMatchesAPlainTableOfCells) {
  // Texts on both sides of the inline limit (11 bytes), GBK included.
  const std::vector<std::string> texts = {"", "1", "1234.25", "12345678.25", "123456789.25", "累计",
                                          "职工10000", std::string(40, 'x'), "-0.1"};
  const std::vector<std::string> fonts = {"", "宋体", "黑体"};
  // A fixed seed gives the same 4000 steps on every run, so a failing step can be replayed.
  std::mt19937 rng(20261213);
  // Draws 0..n-1 and needs n > 0, which is why r and c are only picked when rows and columns
  // exist.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  CellStore s;
  Plain p;
  s.Assign(3, 4);
  p.assign(3, std::vector<PlainCell>(4));
  for (int step = 0; step < 4000; ++step) {
    const int rows = s.Rows(), cols = s.Columns();
    // With no rows or no columns, r and c are 0 and the cell cases break on !any; only cases 9 to
    // 12 then act.
    const int r = rows ? pick(rows) : 0, c = cols ? pick(cols) : 0;
    const bool any = rows > 0 && cols > 0;
    // Thirteen cases, with plain text writes (0 and 1) drawn twice as often as each other case.
    switch (pick(13)) {
      case 0:
      case 1:
        if (!any) break;
        {
          const std::string& t = texts[pick(static_cast<int>(texts.size()))];
          s.SetText(r, c, t);
          p[r][c].text = t;
        }
        break;
      case 2:
        if (!any) break;
        {  // a text from another cell, or the cell's own
          const int r2 = pick(rows), c2 = pick(cols);
          // The source text is read from the store itself, and from the very cell when r2,c2
          // equals r,c.
          s.SetText(r, c, s.Text(r2, c2));
          p[r][c].text = p[r2][c2].text;
        }
        break;
      case 3:
        if (!any) break;
        {
          const ValueKind k = pick(3) == 0 ? ValueKind::Check : (pick(2) ? ValueKind::Bytes : ValueKind::Text);
          s.SetKind(r, c, k);
          p[r][c].kind = k;
        }
        break;
      case 4:
        if (!any) break;
        {
          // Empty one time in three, so clearing bytes is tried as well as setting them.
          std::string b = pick(3) == 0 ? std::string() : "PNG" + std::to_string(step);
          s.SetBytes(r, c, b);
          p[r][c].bytes = b;
        }
        break;
      case 5:
        if (!any) break;
        {
          const std::string& t = texts[pick(static_cast<int>(texts.size()))];
          const ValueKind k = pick(2) ? ValueKind::Check : ValueKind::Text;
          // The plain side clears the bytes here, so the store must drop any bytes the cell held.
          s.SetValue(r, c, k, t);
          p[r][c].text = t;
          p[r][c].kind = k;
          p[r][c].bytes.clear();
        }
        break;
      case 6:
        if (!any) break;
        {  // a range edit of one field
          // r2 lies in r..rows-1 and c2 in c..cols-1, so the range is in order and inside the
          // grid.
          const int r2 = r + pick(rows - r), c2 = c + pick(cols - c);
          const int field = pick(3), value = pick(3);
          auto edit = [&](CellFormat& f) {
            if (field == 0) f.fontName = fonts[value];
            if (field == 1) f.fontStyle = value;
            if (field == 2) f.locked = value == 1;
          };
          // One lambda edits both sides, so both see the same change: a font name, a style of
          // 0..2, or locked for value 1 only.
          s.EditFormats({r, c, r2, c2}, edit);
          for (int i = r; i <= r2; ++i)
            for (int j = c; j <= c2; ++j) edit(p[i][j].format);
        }
        break;
      case 7:
        if (!any) break;
        {
          CellFormat f;
          f.align = pick(4);
          // Half the time the format written is wholly default apart from its alignment, which may
          // also be 0.
          f.backColour = pick(2) ? NoColour : Rgb(1, 2, 3);
          s.SetFormat(r, c, f);
          p[r][c].format = f;
        }
        break;
      case 8:
        if (!any) break;
        s.Reset(r, c);
        p[r][c] = PlainCell{};
        break;
      case 9:
        // Below 12 rows, one or two rows go in at any index 0..rows; from 12, row r goes, so the
        // count stays bounded.
        if (rows < 12) {
          const int at = pick(rows + 1), n = 1 + pick(2);
          s.InsertRows(at, n);
          p.insert(p.begin() + at, n, std::vector<PlainCell>(cols));
        } else {
          s.EraseRow(r);
          p.erase(p.begin() + r);
        }
        break;
      case 10:
        // Columns grow at 0..cols under 8 on a coin toss, else column c is erased when one exists.
        if (cols < 8 && pick(2)) {
          const int at = pick(cols + 1);
          s.InsertColumn(at);
          for (auto& row : p) row.insert(row.begin() + at, PlainCell{});
        } else if (cols > 0) {
          s.EraseColumn(c);
          for (auto& row : p) row.erase(row.begin() + c);
        }
        break;
      case 11: {
        // 0..7 rows by 0..5 columns; kept cells survive and new ones start as defaults.
        const int nr = pick(8), nc = pick(6);
        s.Resize(nr, nc);
        p.resize(nr);
        for (auto& row : p) row.resize(nc);
        break;
      }
      case 12: {
        // A copy is deep and equal; changing it leaves the original alone.
        CellStore copy = s;
        const std::string changed = "changed text, long enough for the heap " + std::to_string(step);
        // Equal before the change, unequal once one cell's text and bytes differ.
        ASSERT_TRUE(copy == s) << "step " << step;
        if (any) {
          copy.SetText(r, c, changed);
          copy.SetBytes(r, c, "other bytes");
          ASSERT_FALSE(copy == s) << "step " << step;
        }
        // Taken back by copy or by move.
        if (pick(2))
          s = copy;
        else
          s = std::move(copy);
        // Either way s now holds the changed cell, so the plain table takes the same change.
        if (any) {
          p[r][c].text = changed;
          p[r][c].bytes = "other bytes";
        }
        break;
      }
    }
    ExpectSame(s, p, step);
  }
}

TEST(CellStore, EqualByContentAndAssignStartsBlank) {
  // The same cells written in another order, with formats that went through
  // other values first, compare equal.
  CellStore a, b;
  a.Assign(2, 2);
  b.Assign(2, 2);
  CellFormat bold;
  bold.fontStyle = StyleBold;
  CellFormat red;
  red.textColour = Rgb(255, 0, 0);
  a.SetFormat(0, 0, bold);
  a.SetText(1, 1, "a text longer than eleven");
  b.SetFormat(1, 0, red);
  b.SetText(1, 1, "a text longer than eleven");
  // b's cell (0,0) ends bold after red, and (1,0) goes back to a default format.
  b.SetFormat(0, 0, red);
  b.SetFormat(0, 0, bold);
  b.SetFormat(1, 0, CellFormat{});
  EXPECT_TRUE(a == b);
  // A Check kind with empty text alone makes the stores differ.
  b.SetKind(0, 1, ValueKind::Check);
  EXPECT_FALSE(a == b);

  a.SetBytes(0, 1, "bytes");
  // Reshaping with Assign drops the earlier bytes and the bold format; every cell of the new shape
  // is blank.
  a.Assign(3, 1);
  EXPECT_EQ(a.Rows(), 3);
  EXPECT_EQ(a.Columns(), 1);
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(a.IsBlank(r, 0));
}

}  // namespace
}  // namespace yj::grid
