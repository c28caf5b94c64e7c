// The cell-formula editor's routines. See formula_editing.h.
#include "reports/formula_editing.h"

#include <cmath>

#include "accounts/account_tables.h"
#include "platform/text/number_text.h"
#include "reports/cell_formula.h"
#include "reports/report_evaluation.h"
#include "platform/text/delimited_text.h"

namespace yj::reports {

namespace {

constexpr const char* KindNames[] = {"固定文本", "科目计算", "表内横向计算", "表内纵向计算"};

bool HoldsSeparator(std::string_view item, std::string_view separator) {
  if (item.empty()) return false;
  // Splitting "a*b" on "*" gives 2 pieces, so the item holds the separator. The end check also
  // catches an item whose separator is its last character.
  return text::SplitText(item, separator).size() != 1 || text::EndsWithSeparator(item, separator);
}

std::string Where(std::size_t term, std::size_t item) {
  // Zero-based indexes become 1-based words, so term 0 and item 2 give "第1行第3列".
  return "第" + std::to_string(term + 1) + "行第" + std::to_string(item + 1) + "列";
}

// A single space counts as blank like the empty string, so the read-back comparison treats the two
// alike.
bool IsBlank(std::string_view item) { return item.empty() || item == " "; }

}  // namespace

// Any other kind, 1 included, has no table and gives 0.
int EditorColumnCount(int kind) { return kind == 2 ? 6 : kind == 3 ? 7 : kind == 4 ? 4 : 0; }

EditorFormula LoadCellFormula(std::string_view cellText) {
  EditorFormula f;
  if (cellText.empty()) return f;  // 科目计算, an empty table
  const std::vector<std::string> parts = text::SplitText(cellText, "|");
  // Exactly one "|" has two shapes: "2|body" splits into 2 pieces with no trailing bar, and "2|"
  // gives 1 piece ending in a bar. "3|a|b" is neither.
  const bool oneBar = (parts.size() == 2 && !text::EndsWithSeparator(cellText, "|")) ||
                      (parts.size() == 1 && text::EndsWithSeparator(cellText, "|"));
  const double kind = parts.empty() ? 0 : text::TextToNumber(parts[0]);
  // A prefix that is not number text or not 1..4, as in "5|x" or "abc|x", opens the whole cell as
  // fixed text.
  if (!oneBar || !text::IsNumberText(parts[0]) || (kind != 1 && kind != 2 && kind != 3 && kind != 4)) {
    f.kind = 1;
    f.fixedText = std::string(cellText);
    return f;
  }
  f.kind = static_cast<int>(kind);
  const std::string body = parts.size() == 2 ? parts[1] : std::string();
  // "1|hello" opens as the fixed text "hello", without its prefix.
  if (f.kind == 1) {
    f.fixedText = body;
    return f;
  }
  const std::vector<std::string> terms = text::SplitText(body, "#");
  if (terms.empty()) return f;
  // The first term fixes the width. resize pads shorter terms with empty items and cuts longer
  // ones, so "a*b*c#d" gives {a,b,c} and {d,"",""}.
  const std::size_t width = std::max<std::size_t>(text::SplitText(terms[0], "*").size(), 1);
  for (const std::string& term : terms) {
    std::vector<std::string> items = text::SplitText(term, "*");
    items.resize(width);
    f.rows.push_back(std::move(items));
  }
  return f;
}

SavedFormula BuildCellFormula(const EditorFormula& formula, const shell::AccountTable& accounts, int designerRows,
                              int designerColumns, const accounts::ChartDetails& details) {
  SavedFormula saved;
  if (formula.kind < 1 || formula.kind > 4) {
    saved.refusals.push_back("请选择表格填列方法");
    return saved;
  }
  if (formula.kind == 1) {
    saved.text = formula.fixedText;
    if (CellKindOf(saved.text) != CellKind::Plain && CellKindOf(saved.text) != CellKind::Fixed)
      saved.warnings.push_back("固定文本以“" + saved.text.substr(0, 2) + "”开头，计算报表时会当作公式");
    else if (!saved.text.empty() && text::SplitText(saved.text, "|").size() - 1 +
                                         (text::EndsWithSeparator(saved.text, "|") ? 1 : 0) == 1)
      saved.warnings.push_back("固定文本中只有一个“|”，再次打开时可能当作公式读取");
    // Fixed text skips the separator checks and the read-back check.
    return saved;
  }
  // Items that would break the text.
  for (std::size_t t = 0; t < formula.rows.size(); ++t)
    for (std::size_t i = 0; i < formula.rows[t].size(); ++i)
      for (const char* separator : {"#", "*", "|"})
        if (HoldsSeparator(formula.rows[t][i], separator))
          saved.refusals.push_back(Where(t, i) + "含有“" + separator + "”，公式的项中不能有 # * |");
  // A refused save returns with `text` left empty.
  if (!saved.refusals.empty()) return saved;

  saved.text = WriteFormula(formula.kind, formula.rows);
  // The checks run on the text just written, so they parse the same body that evaluation will.
  const std::string_view body = FormulaBody(saved.text);
  // A row must be a whole number within SameNumber tolerance from 1 to designerRows - 1, so row 0
  // is excluded. With 10 designer rows, 1..9 pass and 3.5 does not.
  auto inRows = [&](double v) { return text::SameNumber(v, std::round(v)) && v >= 1 && v <= designerRows - 1; };
  auto inColumns = [&](double v) {
    return text::SameNumber(v, std::round(v)) && v >= 1 && v <= designerColumns - 1;
  };
  // The term and item prefixes appear only when positive, so a note with both 0 gives just "：" and
  // its text.
  auto note = [&](const std::vector<FormulaNote>& notes) {
    for (const FormulaNote& n : notes)
      saved.warnings.push_back((n.term > 0 ? "第" + std::to_string(n.term) + "行" : std::string()) +
                               (n.item > 0 ? "第" + std::to_string(n.item) + "列" : std::string()) + "：" + n.text);
  };
  auto outside = [&](bool ok, std::size_t term, std::size_t item, const char* what, double v) {
    if (!ok)
      saved.warnings.push_back(Where(term, item) + "：" + what + text::NumberToText(v) + "不在设计表格之内");
  };
  if (formula.kind == 2) {
    const AccountFormula read = ParseAccountFormula(body);
    note(read.notes);
    for (std::size_t t = 0; t < read.terms.size(); ++t) {
      const AccountTerm& term = read.terms[t];
      bool known = false;
      // The account name must equal some row's name exactly. Detail names are checked only once
      // the general account is found.
      for (const auto& row : accounts) known = known || row.name == term.general();
      if (!known) {
        saved.warnings.push_back(Where(t, 0) + "：科目“" + term.general() + "”不在科目表中");
      } else if (const std::string unknown = UnknownDetailName(term.general(), term.detail(), details);
                 !unknown.empty()) {
        saved.warnings.push_back(Where(t, 1) + "：" + unknown);
      }
    }
  } else if (formula.kind == 3) {
    const RowFormula read = ParseRowFormula(body);
    note(read.notes);
    outside(inRows(read.firstRow), 0, 0, "行", read.firstRow);
    // A last row at or above 999999999 passes without the range check. The item indexes given to
    // Where are the table columns that hold each value.
    outside(read.lastRow >= 999999999 || inRows(read.lastRow), 0, 1, "行", read.lastRow);
    for (double r : read.excludedRows) outside(inRows(r), 0, 2, "行", r);
    outside(inColumns(read.leftColumn), 0, 3, "列", read.leftColumn);
    outside(inColumns(read.rightColumn), 0, 5, "列", read.rightColumn);
    outside(inColumns(read.resultColumn), 0, 6, "列", read.resultColumn);
  } else {
    const ColumnFormula read = ParseColumnFormula(body);
    note(read.notes);
    for (std::size_t t = 0; t < read.terms.size(); ++t) {
      const ColumnTerm& term = read.terms[t];
      // Terms with no operator are not range-checked.
      if (term.op == Operator::None) continue;
      outside(inRows(term.firstRow), t, 0, "行", term.firstRow);
      outside(term.lastRow >= 999999999 || inRows(term.lastRow), t, 2, "行", term.lastRow);
      for (double r : term.excludedRows) outside(inRows(r), t, 3, "行", r);
    }
  }
  // The text reads back as the same table.
  const EditorFormula back = LoadCellFormula(saved.text);
  bool same = back.kind == formula.kind && back.rows.size() == formula.rows.size();
  for (std::size_t t = 0; same && t < formula.rows.size(); ++t)
    for (std::size_t i = 0; same && i < formula.rows[t].size(); ++i) {
      const std::string& want = formula.rows[t][i];
      // A cell the read-back table lacks compares as empty. This is how an item lost to the first
      // term's width shows up as a difference.
      const std::string got = i < back.rows[t].size() ? back.rows[t][i] : std::string();
      same = got == want || (IsBlank(got) && IsBlank(want));
    }
  if (!same) saved.warnings.push_back(std::string(KindNames[formula.kind - 1]) + "的公式读回时与表格不同（表格宽度不一或有空行）");
  return saved;
}

std::string PickFromDesigner(std::string_view columnTitle, std::string_view cellText, int designerRow,
                             int designerColumn) {
  // 开始行 and 结束行 take the designer row as text and replace the cell.
  if (columnTitle == "开始行" || columnTitle == "结束行") return std::to_string(designerRow);
  if (columnTitle == "运算列" || columnTitle == "被运算列" || columnTitle == "结果列")
    return std::to_string(designerColumn);
  if (columnTitle == "排除行")
    return IsBlank(cellText) ? std::to_string(designerRow) : std::string(cellText) + "/" + std::to_string(designerRow);
  return std::string(cellText);
}

std::pair<int, int> StepDesignerCursor(int row, int column, CursorStep step, int rows, int columns) {
  switch (step) {
    // Up stops at row 1, so the title row 0 is never reached. Left stops at column 0.
    case CursorStep::Up: if (row > 1) --row; break;
    // With 5 rows, Down from row 4 stays at 4. A start already outside the range is not corrected.
    case CursorStep::Down: if (row < rows - 1) ++row; break;
    case CursorStep::Left: if (column > 0) --column; break;
    case CursorStep::Right: if (column < columns - 1) ++column; break;
  }
  return {row, column};
}

std::vector<shell::AccountTableRow> SearchAccountsByShortcut(const shell::AccountTable& accounts,
                                                             std::string_view prefix) {
  std::vector<shell::AccountTableRow> found;
  // With an empty prefix every shortcut would match, so none are returned.
  if (prefix.empty()) return found;
  for (const auto& row : accounts)
    if (std::string_view(row.shortcut).substr(0, prefix.size()) == prefix) found.push_back(row);
  return found;
}

std::string DirectionFlagFor(const shell::AccountTable& accounts, std::string_view name) {
  for (const auto& row : accounts)
    if (row.name == name) return accounts::IsDebitSide(row.direction) ? "1" : "2";
  return {};
}

}  // namespace yj::reports
