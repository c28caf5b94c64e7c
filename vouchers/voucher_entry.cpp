// The voucher grid's entry rules.
#include "vouchers/voucher_entry.h"

#include "vouchers/voucher_table.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <utility>
#include <vector>

#include "platform/store/field.h"
#include "platform/text/field_kind.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::vouchers {

namespace {

grid::CellRange Cells(int top, int left, int bottom, int right) { return {top, left, bottom, right}; }

std::string T(const grid::GridModel& g, int row, int c) { return g.CellText(row, c); }

// Paints both amount cells, 借方金额 and 贷方金额, which sit in adjacent columns. AmountsBlue and
// IsHeadLine later read a line's kind back from this colour.
void SetAmountColour(grid::GridModel& g, int row, grid::Colour colour) {
  g.SetTextColour(Cells(row, col::Debit, row, col::Credit), colour);
}

// A row counts as a head by colour only when both amount cells are HeadColour; one blue cell is
// not enough.
bool AmountsBlue(const grid::GridModel& g, int row) {
  return g.TextColour(row, col::Debit) == HeadColour && g.TextColour(row, col::Credit) == HeadColour;
}

// The 分摊 cell can be edited only on an open row. It shows the icon only when the row is open and
// the icon is non-empty; in every other case it is emptied, so closing a row also removes any
// picture left there.
void SetSpreadCell(grid::GridModel& g, int row, bool open, const std::string& icon) {
  g.SetLocked(Cells(row, SpreadColumn, row, SpreadColumn), !open);
  if (open && !icon.empty()) g.SetCellBytes(row, SpreadColumn, icon);
  else g.ClearCell(row, SpreadColumn);
}

// Columns 摘要 through 明细科目 (the hidden 核算科目 included) align left and the two amount columns align
// right. Every line row gets this when it is filled or appended.
void AlignLineRow(grid::GridModel& g, int row) {
  g.SetAlignment(Cells(row, col::Summary, row, col::Detail), static_cast<int>(grid::HAlign::Left));
  g.SetAlignment(Cells(row, col::Debit, row, col::Credit), static_cast<int>(grid::HAlign::Right));
}

double CellNumber(const grid::GridModel& g, int row, int c) { return text::TextToNumber(T(g, row, c)); }

}  // namespace

// Leaves the grid with headings only: two fixed rows and no line rows. It therefore comes before
// any lines are filled.
void SetUpVoucherGridHeadings(grid::GridModel& g) {
  g.SetColumns(VoucherGridColumns);
  g.SetFixedRows(2);
  g.SetFixedColumns(0);
  g.SetRows(2);
  g.SetCellText(0, col::Summary, "摘        要");
  g.Merge(Cells(0, col::Summary, 1, col::Summary));
  g.SetCellText(0, col::Account, "会 计 科 目");
  // 会计科目 spans 总账科目 to 明细科目 on row 0, and row 1 beneath it carries the sub-headings. The 核算科目
  // column is also captioned 总账科目.
  g.Merge(Cells(0, col::Account, 0, col::Detail));
  g.SetCellText(1, col::Account, "总账科目");
  g.SetCellText(1, col::PostingAccount, "总账科目");
  g.SetCellText(1, col::Detail, "明细科目");
  g.SetCellText(0, col::Debit, "借方金额");
  g.Merge(Cells(0, col::Debit, 1, col::Debit));
  g.SetCellText(0, col::Credit, "贷方金额");
  g.Merge(Cells(0, col::Credit, 1, col::Credit));
  g.SetCellText(0, SpreadColumn, "分摊");
  g.Merge(Cells(0, SpreadColumn, 1, SpreadColumn));
  g.SetFontStyle(Cells(0, 0, 1, VoucherGridColumns - 1), grid::StyleBold);
  g.SetAlignment(Cells(0, 0, 1, VoucherGridColumns - 1), static_cast<int>(grid::HAlign::Center));
  g.SetTextColour(Cells(0, 0, 1, VoucherGridColumns - 1), HeadingColour);
  g.SetColumnType(col::Debit, grid::ColumnType::Number);
  g.SetColumnDecimals(col::Debit, 2);
  g.SetColumnType(col::Credit, grid::ColumnType::Number);
  g.SetColumnDecimals(col::Credit, 2);
  // The fields the cells edit: 摘要 and the accounts are texts of their
  // pz.edb widths, the amounts amounts.
  const std::vector<store::FieldSpec> fields = VoucherLineFields();
  // Each text column takes the width of the field spec with the same name. A name with no matching
  // spec leaves that column without a field kind.
  for (const auto& [column, field] : {std::pair{col::Summary, "摘要"}, std::pair{col::Account, "总账科目"},
                                      std::pair{col::Detail, "明细科目"}}) {
    for (const store::FieldSpec& spec : fields)
      if (spec.name == field) g.SetColumnField(column, text::FieldKind::Text(field, static_cast<int>(spec.width)));
  }
  g.SetColumnField(col::Debit, text::FieldKind::Amount("借方金额"));
  g.SetColumnField(col::Credit, text::FieldKind::Amount("贷方金额"));
  g.SetColumnType(col::AutoMade, grid::ColumnType::Check);
  g.SetColumnType(SpreadColumn, grid::ColumnType::Picture);
  g.SetColumnPictureMode(SpreadColumn, 3);
}

// Every column is first set to width 0, so only the six sized below are shown and the other field
// columns stay hidden.
void SetVoucherColumnWidths(grid::GridModel& g, int width) {
  for (int c = 0; c < VoucherGridColumns; ++c) g.SetColumnWidth(c, 0);
  // The hidden columns' lines and the frame take a pixel each.
  const int usable = std::max(0, width - 32 - VoucherGridColumns - 6);
  // Example: a width of 1000 leaves 1000 − 32 − 27 − 6 = 935. 摘要 gets 243, 总账科目 140, 明细科目 243 and
  // each amount 121 after truncation. The fractions add up to 0.93, so some width stays unused,
  // and std::max keeps a narrow grid from going negative.
  g.SetColumnWidth(col::Summary, static_cast<int>(usable * 0.26));
  g.SetColumnWidth(col::Account, static_cast<int>(usable * 0.15));
  g.SetColumnWidth(col::Detail, static_cast<int>(usable * 0.26));
  g.SetColumnWidth(col::Debit, static_cast<int>(usable * 0.13));
  g.SetColumnWidth(col::Credit, static_cast<int>(usable * 0.13));
  g.SetColumnWidth(SpreadColumn, 32);
}

// The column widths copy the voucher grid's widths as they stand, so this must run after
// SetVoucherColumnWidths and again whenever those widths change.
void SetUpTotalsGrid(grid::GridModel& t, const grid::GridModel& voucherGrid) {
  t.SetColumns(4);
  t.SetRows(1);
  t.SetFixedRows(0);
  t.SetFixedColumns(0);
  t.SetAllowEdit(false);  // computed totals: nothing is typed there
  t.SetCellText(0, 0, "合         计");
  // The label column is as wide as the voucher grid's x position of 借方金额. It therefore covers
  // every shown column left of the amounts, and the totals line up beneath them.
  t.SetColumnWidth(0, voucherGrid.ColumnX(col::Debit));
  t.SetColumnWidth(1, voucherGrid.ColumnWidth(col::Debit));
  t.SetColumnWidth(2, voucherGrid.ColumnWidth(col::Credit));
  t.SetColumnWidth(3, voucherGrid.ColumnWidth(SpreadColumn));
  // Only the label and the two totals are bold and centred; column 3, under 分摊, stays empty.
  t.SetFontStyle(Cells(0, 0, 0, 2), grid::StyleBold);
  t.SetAlignment(Cells(0, 0, 0, 2), static_cast<int>(grid::HAlign::Center));
}

// Dropping every row below the two headings removes all lines together with their colours and
// checks.
void ClearVoucherLines(grid::GridModel& g) { g.SetRows(FirstLineRow); }

void FillVoucherGrid(grid::GridModel& g, const std::vector<VoucherLine>& lines, const std::string& icon) {
  ClearVoucherLines(g);
  g.SetRows(FirstLineRow + static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = FirstLineRow + static_cast<int>(i);
    const std::vector<store::Value> values = VoucherLineValues(lines[i]);
    // Columns 0..24 hold fields 1..25 in order, so VoucherLineValues must supply at least 25
    // values. 自动生成 is a check column and takes the flag instead of text.
    for (int c = 0; c < 25; ++c) {
      if (c == col::AutoMade) g.SetCellCheck(row, c, lines[i].autoMade);
      else g.SetCellText(row, c, values[static_cast<std::size_t>(c)].AsText());
    }
    AlignLineRow(g, row);
    const std::string& color = lines[i].color;
    // 颜色 picks the amount colour: "真" gives blue, "真假" violet, and anything else black.
    SetAmountColour(g, row, color == HeadLine ? HeadColour : color == MultiColumnLine ? SpreadColour : PlainColour);
    // Only a "真假" line gets an open 分摊 cell with the picture; every other row has the cell locked
    // and empty.
    SetSpreadCell(g, row, color == MultiColumnLine, icon);
  }
}

std::vector<VoucherLine> ReadGridLines(grid::GridModel& g, bool markHeads) {
  std::vector<VoucherLine> lines;
  for (int row = FirstLineRow; row < g.Rows(); ++row) {
    // A row with an empty 方向 is taken as unused and skipped, whatever else it holds.
    if (T(g, row, col::Direction).empty()) continue;
    // This writes into the grid, which is why the grid is not const, and the 颜色 read below then
    // already says "真". Only the debit cell's colour is tested here.
    if (markHeads && T(g, row, col::Color) == MultiColumnLine && g.TextColour(row, col::Debit) == HeadColour)
      g.SetCellText(row, col::Color, std::string(HeadLine));
    VoucherLine l;
    // 行次 is parsed from its cell text and truncated to int.
    l.row = static_cast<int>(CellNumber(g, row, col::Row));
    l.color = T(g, row, col::Color);
    l.summary = T(g, row, col::Summary);
    l.account = T(g, row, col::Account);
    l.postingAccount = T(g, row, col::PostingAccount);
    l.detail = T(g, row, col::Detail);
    l.debit = CellNumber(g, row, col::Debit);
    l.credit = CellNumber(g, row, col::Credit);
    l.direction = T(g, row, col::Direction);
    // The record's own fields the grid only holds for the voucher it shows
    // (备用金额, 余额, 对账信息, 来源单据号, 工资结构) are not read: a line
    // written from the grid is the operator's, whatever record it was
    // loaded from. 自动生成 is read to tell a system-made voucher.
    l.autoMade = g.CellCheck(row, col::AutoMade);
    lines.push_back(std::move(l));
  }
  return lines;
}

// The first row that names a 总账科目 decides. Rows before it without an account are passed over, and
// a grid with no such row is not system-made.
bool GridIsSystemMade(const grid::GridModel& g) {
  for (int row = FirstLineRow; row < g.Rows(); ++row)
    if (!T(g, row, col::Account).empty()) return g.CellCheck(row, col::AutoMade);
  return false;
}

namespace {

// The totals of the lines (rows with both amount cells blue left out).
VoucherTotals LineTotals(const grid::GridModel& g) {
  VoucherTotals t;
  for (int row = FirstLineRow; row < g.Rows(); ++row) {
    // Head rows are skipped because RecomputeGridTotals writes their sub-lines' sums into them;
    // counting the heads as well would count those amounts twice.
    if (AmountsBlue(g, row)) continue;
    t.AddLine(CellNumber(g, row, col::Debit), CellNumber(g, row, col::Credit));
  }
  return t;
}

}  // namespace

// Writes the totals grid's cells (0,1) and (0,2). It returns the LineTotals result even when those
// cells are left blank.
VoucherTotals ShowGridTotals(const grid::GridModel& g, grid::GridModel& totals) {
  const VoucherTotals t = LineTotals(g);
  // Shown to the cent, as the amount cells above them; beyond the range the
  // sums mean nothing and the totals stay blank, as they do with no line.
  const bool blank = t.OutOfRange() || g.Rows() <= FirstLineRow;
  totals.SetCellText(0, 1, blank ? std::string() : text::MoneyText(text::CentsAmount(t.debitCents)));
  totals.SetCellText(0, 2, blank ? std::string() : text::MoneyText(text::CentsAmount(t.creditCents)));
  return t;
}

VoucherTotals RecomputeGridTotals(grid::GridModel& g, grid::GridModel* totals) {
  // With no totals grid, only the sums are computed. Either way, the totals are taken before the
  // heads' amounts are rewritten below.
  const VoucherTotals t = totals ? ShowGridTotals(g, *totals) : LineTotals(g);
  // head is the row of the current "真" line (−1 before the first one), and sum gathers that head's
  // sub-lines.
  int head = -1;
  VoucherTotals sum;
  // Writes the group's sum into the head's amount cells. An out-of-range sum leaves those cells as
  // they were.
  auto close = [&] {
    if (head < 0 || sum.OutOfRange()) return;  // out of range: the totals refuse the voucher
    g.SetCellText(head, col::Debit, CentsText(sum.debitCents));
    g.SetCellText(head, col::Credit, CentsText(sum.creditCents));
  };
  for (int row = FirstLineRow; row < g.Rows(); ++row) {
    if (T(g, row, col::Color) == HeadLine) {
      close();
      head = row;
      sum = {};
    } else if (head >= 0 && T(g, row, col::Account).empty()) {
      sum.AddLine(CellNumber(g, row, col::Debit), CellNumber(g, row, col::Credit));
    }
  }
  // The last group has no following head to close it, so it is closed here.
  close();
  return t;
}

// The new row gets its alignment and a locked, empty 分摊 cell, but no 行次 or 颜色; those are set when
// an account is chosen.
int AppendVoucherLine(grid::GridModel& g) {
  g.AppendRow();
  const int row = g.Rows() - 1;
  AlignLineRow(g, row);
  SetSpreadCell(g, row, false, {});
  return row;
}

void RemoveVoucherLine(grid::GridModel& g, int row) {
  // Heading rows and rows past the end are ignored.
  if (row < FirstLineRow || row >= g.Rows()) return;
  g.DeleteRow(row);
  // The rows below move up by one, so each non-empty 行次 is rewritten as its new row − 1. For
  // example, removing row 3 turns the old row 4 into row 3 with 行次 2. Empty 行次 cells stay empty.
  for (int r = row; r < g.Rows(); ++r)
    if (!T(g, r, col::Row).empty()) g.SetCellText(r, col::Row, text::IntToText(r - 1));
}

std::vector<AccountChoice> FilterAccounts(const shell::AccountTable& table, std::string_view typed) {
  std::vector<AccountChoice> out;
  for (const auto& row : table) {
    if (row.name.empty()) continue;  // the one row of an empty chart
    // The match compares the first typed.size() bytes of 快捷方式, so a shortcut shorter than `typed`
    // never matches.
    if (typed.empty() || row.shortcut.compare(0, typed.size(), typed) == 0) out.push_back({row.name, row.direction});
  }
  return out;
}

bool LookupBlocked(const grid::GridModel& g, int row, bool forList) {
  // The first line row has only headings above it and is never blocked.
  if (row <= 1 || row - 1 < FirstLineRow) return false;
  const int above = row - 1;
  // A "真" row directly above that has no 明细科目 blocks every lookup, not only the list.
  if (T(g, above, col::Color) == HeadLine && T(g, above, col::Detail).empty()) return true;
  return forList && T(g, above, col::Account).empty() && T(g, above, col::Detail).empty();
}

std::string GoverningAccount(const grid::GridModel& g, int row) {
  if (!T(g, row, col::Account).empty()) return T(g, row, col::Account);
  // Walking upward, rows that carry a 明细科目 are passed over. The first blank row ends the search
  // with "", and the first row with an account but no detail gives that account. Example: row 2
  // names an account with no detail and row 3 holds only a detail, so row 4 gets row 2's account.
  for (int r = row - 1; r >= FirstLineRow; --r) {
    const std::string account = T(g, r, col::Account), detail = T(g, r, col::Detail);
    if (account.empty() && detail.empty()) return {};
    if (!account.empty() && detail.empty()) return account;
  }
  return {};
}

void ApplyGeneralAccount(grid::GridModel& g, int row, const AccountChoice& choice, accounts::AccountKind kind,
                         const std::string& icon) {
  // The row is reset first: no 颜色 or 明细科目, 核算科目 equal to 总账科目, 行次 set to its position (row 2 gets
  // 1), not system-made, and 分摊 closed.
  g.SetCellText(row, col::Color, "");
  g.SetCellText(row, col::Detail, "");
  g.SetCellText(row, col::Account, choice.name);
  g.SetCellText(row, col::PostingAccount, choice.name);
  g.SetCellText(row, col::Direction, choice.direction);
  g.SetCellText(row, col::Row, text::IntToText(row - 1));
  g.SetCellCheck(row, col::AutoMade, false);
  SetSpreadCell(g, row, false, {});
  // A kind outside the three leaves 颜色 empty and the amount colour untouched.
  if (kind == accounts::AccountKind::Plain) {
    g.SetCellText(row, col::Color, std::string(PlainLine));
    SetAmountColour(g, row, PlainColour);
  } else if (kind == accounts::AccountKind::ThreeColumn) {
    g.SetCellText(row, col::Color, std::string(HeadLine));
    SetAmountColour(g, row, HeadColour);
  } else if (kind == accounts::AccountKind::MultiColumn) {
    g.SetCellText(row, col::Color, std::string(MultiColumnLine));
    SetAmountColour(g, row, SpreadColour);
    SetSpreadCell(g, row, true, icon);
  }
}

void ApplyDetailAccount(grid::GridModel& g, int row, const AccountChoice& choice) {
  g.SetCellText(row, col::Detail, choice.name);
  g.SetCellText(row, col::Row, text::IntToText(row - 1));
  SetSpreadCell(g, row, false, {});
  const int above = row - 1;
  // A row without its own 总账科目 is a sub-line of the row directly above it.
  const bool subLine = T(g, row, col::Account).empty();
  // A "真假" line that gains a sub-line becomes a head: its 分摊 cell closes, its 颜色 becomes "真" and
  // its amounts turn blue.
  if (above >= FirstLineRow && T(g, above, col::Color) == MultiColumnLine && subLine) {
    SetSpreadCell(g, above, false, {});
    g.SetCellText(above, col::Color, std::string(HeadLine));
    SetAmountColour(g, above, HeadColour);
  } else if (!(above >= FirstLineRow && T(g, above, col::Color) == HeadLine && subLine)) {
    SetAmountColour(g, row, PlainColour);
  }
  g.SetCellText(row, col::Color, std::string(PlainLine));
  // A sub-line takes 方向 and 核算科目 from the row above and is marked system-made.
  if (subLine && above >= FirstLineRow) {
    g.SetCellText(row, col::Direction, T(g, above, col::Direction));
    g.SetCellText(row, col::PostingAccount, T(g, above, col::PostingAccount));
    g.SetCellCheck(row, col::AutoMade, true);
  }
}

std::string StepBoxValue(std::string_view text, int step, int minimum, int maximum) {
  // A maximum of 0 or less is replaced by half the largest int64 as the upper bound.
  const text::FieldKind box =
      text::FieldKind::WholeNumber("", minimum, maximum > 0 ? maximum : std::numeric_limits<std::int64_t>::max() / 2);
  // When StepField yields no value, the text is returned unchanged.
  return text::StepField(box, text, step).value_or(std::string(text));
}

int NextLineColumn(const grid::GridModel& g, int column) {
  // Hidden columns have width 0. Example: after SetVoucherColumnWidths, Tab from 贷方金额 (11) skips
  // the hidden columns 12..25 and lands on 分摊 (26).
  for (int c = column + 1; c < g.Columns(); ++c)
    if (g.ColumnWidth(c) > 0) return c;
  return column;
}

bool IsHeadLine(const grid::GridModel& g, int row) {
  // A row without a 总账科目 is never a head, whatever its colour.
  if (T(g, row, col::Account).empty()) return false;
  const std::string color = T(g, row, col::Color);
  return color == HeadLine || (color == MultiColumnLine && AmountsBlue(g, row));
}

std::string HeadLineAmountRefusal(const grid::GridModel& g, int row, std::string_view typed) {
  // A zero amount is never refused, even on a head line.
  if (!IsHeadLine(g, row) || text::IsZeroAmount(text::TextToNumber(typed))) return {};
  return std::string(HeadLineAmountText);
}

void RecolourAmountCells(grid::GridModel& g, int row) {
  const std::string color = T(g, row, col::Color);
  // A "真" row naming an account keeps its colours. A "真" row without an account falls through and
  // becomes "假".
  if (color == HeadLine && !T(g, row, col::Account).empty()) return;
  // A "真假" row turns violet again, even one that a sub-line had turned blue.
  if (color == MultiColumnLine) {
    SetAmountColour(g, row, SpreadColour);
    return;
  }
  g.SetCellText(row, col::Color, std::string(PlainLine));
  SetAmountColour(g, row, PlainColour);
}

}  // namespace yj::vouchers
