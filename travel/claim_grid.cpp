// The claim grid and its stored text. See claim_grid.h.
#include "travel/claim_grid.h"

#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/text/delimited_text.h"

namespace yj::travel {

namespace {

using grid::CellRange;
using grid::ColumnType;

// Captions of header row 1. The empty entries are columns 4, 5, 6 and 13, whose cells are merged
// with row 0 above them; SetUpClaimGrid writes no text there.
const char* const RowOneCaptions[ClaimColumns] = {"月", "日", "起", "止", "", "", "", "天数",
                                                  "标准", "金额", "天数", "标准", "金额", ""};

// Decimal texts for every whole number from `from` to `to`, both included; an empty list when
// `from` is greater than `to`.
std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> items;
  for (int i = from; i <= to; ++i) items.push_back(text::IntToText(i));
  return items;
}

// The fields the cells edit, as messages name them.
const char* const ColumnCaptions[ClaimColumns] = {"月",       "日",       "起点",     "终点",     "飞机车船费",
                                                  "住宿费",   "杂费",     "途中天数", "途中标准", "途中金额",
                                                  "住勤天数", "住勤标准", "住勤金额", "小计"};

// True for columns 4-6, 8, 9 and 11-13. The 天数 columns 7 and 10 are whole day counts, and columns
// 0-3 are dates and places.
bool IsAmountColumn(int c) { return c >= 4 && c < ClaimColumns && c != 7 && c != 10; }

// The trailing blank that marked an empty last cell.
std::string WithoutMarkBlank(std::string cell) { return cell == " " ? std::string() : cell; }

}  // namespace

// Built once on the first call; the same vector is returned on every call after that.
const std::vector<double>& ClaimColumnShares() {
  static const std::vector<double> shares = {0.05, 0.05, 0.10, 0.10, 0.08, 0.08, 0.08,
                                             0.05, 0.06, 0.07, 0.05, 0.06, 0.07, 0.08};
  return shares;
}

// Columns and header rows are set before the merges, and the merges before the texts, so each
// caption lands in the anchor cell of its merged range.
void SetUpClaimGrid(grid::GridModel& g, const ClaimChoices& choices) {
  g.SetColumns(ClaimColumns);
  g.SetRows(ClaimHeaderRows);
  g.SetFixedRows(ClaimHeaderRows);
  g.SetFixedColumns(0);
  for (const CellRange& r : {CellRange{0, 0, 0, 1}, CellRange{0, 2, 0, 3}, CellRange{0, 7, 0, 9},
                             CellRange{0, 10, 0, 12}, CellRange{0, 4, 1, 4}, CellRange{0, 5, 1, 5},
                             CellRange{0, 6, 1, 6}, CellRange{0, 13, 1, 13}}) {
    g.Merge(r);
  }
  g.SetCellText(0, 0, "日期");
  g.SetCellText(0, 2, "起讫地点");
  g.SetCellText(0, 7, "途中补助");
  g.SetCellText(0, 10, "住勤补助");
  g.SetCellText(0, 4, "飞机车船费");
  g.SetCellText(0, 5, "住宿费");
  g.SetCellText(0, 6, "杂费");
  g.SetCellText(0, 13, "小计");
  for (int c = 0; c < ClaimColumns; ++c) {
    if (RowOneCaptions[c][0] != '\0') g.SetCellText(1, c, RowOneCaptions[c]);
  }
  const CellRange header{0, 0, ClaimHeaderRows - 1, ClaimColumns - 1};
  g.SetFontStyle(header, grid::StyleBold);
  g.SetAlignment(header, 2);
  for (int c = 0; c < 4; ++c) g.SetColumnType(c, ColumnType::DropDown);
  for (int c = 4; c < ClaimColumns; ++c) {
    g.SetColumnType(c, ColumnType::Number);
    // Day counts (7, 10) show no decimals; every other figure column shows two.
    g.SetColumnDecimals(c, c == 7 || c == 10 ? 0 : 2);
  }
  g.SetColumnProduct(TravelAmountColumn, 7, 8);
  g.SetColumnProduct(StayAmountColumn, 10, 11);
  // The two products and 小计 are computed, so their cells are locked against typing.
  for (int c : {TravelAmountColumn, StayAmountColumn, SubtotalColumn}) g.SetColumnLocked(c, true);
  // The fields the cells edit: month and day, the places texts, the days
  // whole numbers, every other figure an amount.
  const char* const* captions = ColumnCaptions;
  g.SetColumnField(0, text::FieldKind::Month(captions[0]));
  g.SetColumnField(1, text::FieldKind::Day(captions[1]));
  for (int c : {2, 3}) g.SetColumnField(c, text::FieldKind::Text(captions[c], 40));
  for (int c = 4; c < ClaimColumns; ++c) {
    // Amount columns get amount fields. Columns 7 and 10 accept whole numbers from 0 to 9999.
    g.SetColumnField(c, IsAmountColumn(c) ? text::FieldKind::Amount(captions[c])
                                          : text::FieldKind::WholeNumber(captions[c], 0, 9999));
  }
  g.SetColumnItems(0, Numbers(1, 12));
  g.SetColumnItems(1, Numbers(1, 31));
  g.SetColumnItems(2, choices.startPlaces);
  g.SetColumnItems(3, choices.endPlaces);
}

// Copies the column's current items and sets them back with the value added at the end. A value
// already in the list is added a second time.
void AddClaimChoice(grid::GridModel& g, int column, const std::string& value) {
  std::vector<std::string> items = g.Column(column).items;
  items.push_back(value);
  g.SetColumnItems(column, std::move(items));
}

// Returns without a change for header rows, rows past the end, or a grid too narrow to have column
// 13. Example: 100 + 50.5 + 0 + 30 + 0 gives 180.5, stored as money text.
void UpdateRowSubtotal(grid::GridModel& g, int row) {
  if (row < ClaimHeaderRows || row >= g.Rows() || g.Columns() <= SubtotalColumn) return;
  double total = 0;
  for (int c : {4, 5, 6, TravelAmountColumn, StayAmountColumn}) total += text::TextToNumber(g.CellText(row, c));
  g.SetCellText(row, SubtotalColumn, text::MoneyStoredText(total));
}

// Only typed columns 4-8, 10 and 11 are settled. The locked computed columns 9, 12 and 13 are
// skipped. The subtotal is refreshed for any column.
void SettleClaimEntry(grid::GridModel& g, int row, int col) {
  if (row < ClaimHeaderRows || row >= g.Rows()) return;
  const bool entered = (col >= 4 && col <= 8) || col == 10 || col == 11;
  if (entered && col < g.Columns()) {
    const std::string raw = text::Trim(g.RawText(row, col));
    const std::string shown = g.CellText(row, col);
    // The raw text is replaced only when both raw and shown texts are numbers that differ. For
    // example, raw 0.125 shown as 0.13 is rewritten to 0.13, so the product uses the shown figure.
    if (text::IsNumberText(raw) && text::IsNumberText(shown) &&
        !text::SameNumber(text::TextToNumber(raw), text::TextToNumber(shown)))
      g.SetCellText(row, col, shown);
  }
  UpdateRowSubtotal(g, row);
}

void AppendClaimRow(grid::GridModel& g) { g.AppendRow(); }

// Returns false, leaving the grid as it was, for a header row or a row outside the grid.
bool DeleteClaimRow(grid::GridModel& g, int row) {
  if (row < ClaimHeaderRows || row >= g.Rows()) return false;
  g.DeleteRow(row);
  return true;
}

// Shrinking to the header rows drops every data row. Growing back then adds the same number of
// empty rows.
void ClearClaimRows(grid::GridModel& g) {
  const int rows = g.Rows();
  g.SetRows(ClaimHeaderRows);
  g.SetRows(rows);
}

// Only data rows are changed. Header captions are left as they are.
bool MakeClaimCellsSafe(grid::GridModel& g) {
  bool changed = false;
  for (int r = ClaimHeaderRows; r < g.Rows(); ++r) {
    for (int c = 0; c < g.Columns(); ++c) {
      const std::string_view raw = g.RawText(r, c);
      if (raw.find_first_of("!&") == std::string::npos) continue;
      std::string safe = text::ReplaceAll(text::ReplaceAll(raw, "!", "！"), "&", "＆");
      if (safe == raw) continue;
      g.SetCellText(r, c, safe);
      changed = true;
    }
  }
  return changed;
}

// Row 0 is left out. Row 1 and every data row are written with their shown texts rather than their
// raw typed texts.
std::string ClaimGridToText(const grid::GridModel& g, std::string_view rowSeparator,
                            std::string_view cellSeparator) {
  if (g.Rows() < 2) return {};
  std::vector<std::string> rows;
  for (int r = 1; r < g.Rows(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < g.Columns(); ++c) cells.push_back(g.CellText(r, c));
    rows.push_back(text::JoinTextArray(cells, cellSeparator));
  }
  return text::JoinTextArray(rows, rowSeparator);
}

// Always splits on "&" and "!". This is the stored 内容 format, whatever separators the grid text
// functions were given.
std::string ClaimAmountsRefusal(std::string_view gridText, std::string_view advanceText) {
  const std::vector<std::string> rows = text::SplitText(gridText, "&");
  // The claim's total and the refund are summed in whole cents, as the
  // printed form shows them; a subtotal beyond the range is named first.
  std::int64_t totalCents = 0;
  // Row text 0 is the caption row 1; data rows follow.
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const std::vector<std::string> cells = text::SplitText(rows[k], "!");
    for (int c = 0; c < ClaimColumns && c < int(cells.size()); ++c) {
      const std::string cell = text::Trim(cells[std::size_t(c)]);
      if (!IsAmountColumn(c) || !text::IsNumberText(cell)) continue;
      // Data rows are numbered by k, so the first data row is 第1行. The caption row, at index 0, is
      // skipped by the loop.
      const std::string name = "第" + text::IntToText(int(k)) + "行" + ColumnCaptions[c];
      if (std::string beyond = text::StoredAmountRefusal(name, {text::TextToNumber(cell)}); !beyond.empty())
        return beyond;
      // Only 小计 adds to the total. A figure that cannot be turned into cents adds nothing.
      // Example: subtotals 0.10 and 0.20 give 30 cents.
      if (c == SubtotalColumn) totalCents += text::MoneyCents(text::TextToNumber(cell)).value_or(0);
    }
  }
  const double total = text::CentsAmount(totalCents);
  if (std::string beyond = text::StoredAmountRefusal("总计金额", {total}); !beyond.empty()) return beyond;
  const std::string advance = text::Trim(advanceText);
  if (text::IsNumberText(advance)) {
    const std::optional<std::int64_t> advanceCents = text::MoneyCents(text::TextToNumber(advance));
    // When the advance converts to cents, the refund is advance less total, in cents. Otherwise
    // the advance's own number is checked as it stands.
    const double refund = advanceCents ? text::CentsAmount(*advanceCents - totalCents) : text::TextToNumber(advance);
    if (std::string beyond = text::StoredAmountRefusal("应退（补）", {refund}); !beyond.empty()) return beyond;
  }
  return {};
}

void TextToClaimGrid(grid::GridModel& g, std::string_view text, std::string_view rowSeparator,
                     std::string_view cellSeparator) {
  std::vector<std::string> rows = text::SplitText(text, rowSeparator);
  // A last row text of a single blank stood for a trailing row separator, so it is emptied.
  if (!rows.empty() && rows.back() == " ") rows.back().clear();  // the mark of a trailing row separator
  // The first row text fills header row 1, so one text fewer becomes a data row. For example,
  // three row texts make two data rows.
  const int dataRows = rows.empty() ? 0 : int(rows.size()) - 1;
  g.SetRows(ClaimHeaderRows);  // drops every data row, the header rows keep their merges
  g.SetRows(ClaimHeaderRows + dataRows);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::vector<std::string> cells = text::SplitText(rows[k], cellSeparator);
    if (!cells.empty()) cells.back() = WithoutMarkBlank(cells.back());
    // Pads a short row with empty cells, or cuts a long one, to the grid's width.
    cells.resize(std::size_t(g.Columns()));
    const int row = int(k) + 1;
    for (int c = 0; c < g.Columns(); ++c) {
      // A covered cell of a merged header keeps what it holds.
      if (row < ClaimHeaderRows && g.AnchorOf(row, c) != std::pair<int, int>{row, c}) continue;
      g.SetCellText(row, c, cells[std::size_t(c)]);
    }
  }
}

}  // namespace yj::travel
