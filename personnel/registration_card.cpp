// The registration card's two layers.
#include "personnel/registration_card.h"

#include <algorithm>

#include "personnel/personnel_tables.h"
#include "platform/fs/fs.h"
#include "platform/grid/card_file.h"
#include "platform/text/number_text.h"

namespace yj::personnel {

namespace {

using grid::CardContent;
using grid::CardModel;

constexpr int CardColumns = 6;
constexpr int LabelWidth = 230;   // about 88 px
constexpr int ValueWidth = 340;   // about 130 px
constexpr int RowHeight = 70;     // about 27 px
constexpr int MemoRowHeight = 200;

// A label cell at (row, column); its value cell is column + 1. `code` is the type code written
// there in the reference layer. An empty code leaves the label on the display only, so no scan
// finds a value cell for it.
struct Binding {
  int row, column;
  const char* name;
  const char* code;  // "" bound to nothing
};

// Label positions of the default card (value cell right of each).
const std::vector<Binding>& DefaultBindings() {
  static const std::vector<Binding> bindings = {
      {2, 1, "档案编号", "10"}, {2, 3, "姓名", "10"},
      {3, 1, "性别", "10"},     {3, 3, "民族", "10"},
      {4, 1, "出生年月", "8"},  {4, 3, "籍贯", "10"},
      {5, 1, "婚况", "10"},     {5, 3, "部门", "12"},
      {6, 1, "身高", "10"},     {6, 3, "体重", "10"},
      {7, 1, "在职职位", "10"}, {7, 3, "入本单位时间", "8"}, {7, 5, "文化程度", "10"},
      {8, 1, "所学专业", "10"}, {8, 3, "职称", "10"},        {8, 5, "手机号码", "10"},
      {9, 1, "住宅电话", "10"}, {9, 3, "电子邮件", "10"},    {9, 5, "毕业学校", "10"},
      {10, 1, "参加工作时间", "8"}, {10, 3, "银行帐号", "10"}, {10, 5, "养老保险帐号", "10"},
      {11, 1, "医疗保险帐号", "10"}, {11, 3, "身份证号码", "10"}, {11, 5, "小灵通号码", ""},
      {12, 1, "家庭住址", "10"}, {12, 5, "户口所在地", "10"},
      {13, 1, "个人简历", "12"}, {14, 1, "家庭成员", "12"}, {15, 1, "奖惩记录", "12"}, {16, 1, "培训记录", "12"},
  };
  return bindings;
}

// A type code is a non-empty run of ASCII digits whose value is not zero. "10" and "8" qualify;
// "0", "00", "" and "1a" do not. Bytes outside ASCII fail the digit test.
bool IsTypeCode(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return text::TextToNumber(text) != 0;
}

// Cells are addressed from 1. Any position outside the grid yields a shared empty string, so
// callers may look at column - 1 or column + 1 at the edges without checking bounds first.
const std::string& RefText(const CardContent& reference, int row, int column) {
  static const std::string none;
  if (row < 1 || column < 1 || row > reference.rows || column > reference.columns) return none;
  return reference.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)].text;
}

// Whether (row, column) lies inside a merged range other than at its
// top-left cell: no cell of its own.
bool InsideMerge(const CardContent& content, int row, int column) {
  // For example, the merge {2, 5, 6, 6} makes (2, 6) and (3, 5) inside it, but not its top-left
  // cell (2, 5).
  for (const grid::CellRange& m : content.merges)
    if (m.Contains(row, column) && (m.top != row || m.left != column)) return true;
  return false;
}

}  // namespace

// Both layers get the same grid and merges, so a position means the same cell in each. The display
// holds what the user sees. The reference holds label names beside type codes, which the scans
// read. The display's attributes are set last from the reference, as a save sets them.
CardLayers DefaultCardLayers() {
  CardModel display;
  CardModel reference;
  for (CardModel* layer : {&display, &reference}) {
    layer->SetRows(16);
    layer->SetColumns(CardColumns);
    for (int c = 1; c <= CardColumns; ++c) layer->SetColumnWidth(c, c % 2 ? LabelWidth : ValueWidth);
    layer->SetRowHeight(1, 110);
    for (int r = 2; r <= 16; ++r) layer->SetRowHeight(r, r >= 13 ? MemoRowHeight : RowHeight);
    // The photo over rows 2..6 of the last two columns; the address and the
    // clause items spread over the cells to their right.
    layer->Merge({2, 5, 6, 6});
    layer->Merge({12, 2, 12, 4});
    for (int r = 13; r <= 16; ++r) layer->Merge({r, 2, r, 6});
  }
  const char* title[] = {"人", "事", "档", "案", "卡"};
  for (int c = 1; c <= 5; ++c) display.SetCellText(1, c + 0, title[c - 1]);
  display.SetCellFont({1, 1, 1, 6}, 20, 1);
  display.SetCellAlignment({1, 1, 1, 6}, 2);
  display.RuleBorders({2, 1, 16, CardColumns});
  for (const auto& b : DefaultBindings()) {
    display.SetCellText(b.row, b.column, b.name);
    display.SetCellAlignment({b.row, b.column, b.row, b.column}, 2);
    // Only bound labels are copied into the reference, so an unbound label such as 小灵通号码 is shown
    // but never yields a value cell.
    if (*b.code) {
      reference.SetCellText(b.row, b.column, b.name);
      reference.SetCellText(b.row, b.column + 1, b.code);
    }
  }
  // PhotoCellText marks the photo cell in both layers. The reference copy lets ScanCardReference
  // and CardEditorFor find it; the display copy lets ApplySaveAttributes make the cell a picture
  // cell.
  display.SetCellText(2, 5, std::string(PhotoCellText));
  display.SetCellAlignment({2, 5, 2, 5}, 2);
  reference.SetCellText(2, 5, std::string(PhotoCellText));
  ApplySaveAttributes(display, reference.Content());
  return {display.Content(), reference.Content()};
}

// Both files are read into a scratch pair, and `layers` is replaced only when both load. A failure
// on either file leaves the caller's layers untouched.
grid::FileResult LoadCardLayers(std::string_view personnelFolder, CardLayers& layers) {
  CardLayers loaded;
  grid::FileResult result = grid::LoadCardFile(fs::JoinPath(personnelFolder, CardDisplayFileName), loaded.display);
  if (!result.ok) return result;
  result = grid::LoadCardFile(fs::JoinPath(personnelFolder, CardReferenceFileName), loaded.reference);
  if (!result.ok) return result;
  layers = std::move(loaded);
  return result;
}

// The display is written first; if that fails, the reference is not written. If only the reference
// write fails, the new display file stands beside the old reference file.
grid::FileResult SaveCardLayers(std::string_view personnelFolder, const CardLayers& layers) {
  grid::FileResult result = grid::SaveCardFile(layers.display, fs::JoinPath(personnelFolder, CardDisplayFileName));
  if (!result.ok) return result;
  return grid::SaveCardFile(layers.reference, fs::JoinPath(personnelFolder, CardReferenceFileName));
}

grid::FileResult EnsureDefaultCardFiles(std::string_view personnelFolder) {
  // A card that could not be looked at may be the user's: never written over.
  const fs::Look look = fs::FileExists(fs::JoinPath(personnelFolder, CardDisplayFileName));
  if (look.Failed()) return {false, look.Why()};
  // Only the display file is looked at: when it exists, the reference file is neither checked nor
  // written.
  if (look.There()) return {true, {}};
  return SaveCardLayers(personnelFolder, DefaultCardLayers());
}

// The scan runs row by row, left to right. The first photo mark and the first 档案编号 label win, and
// the number's position is the cell right of that label. A row of 0 means not found.
CardPositions ScanCardReference(const CardContent& reference) {
  CardPositions positions;
  for (int r = 1; r <= reference.rows; ++r) {
    for (int c = 1; c <= reference.columns; ++c) {
      const std::string& cell = RefText(reference, r, c);
      if (cell == PhotoCellText && positions.photoRow == 0) {
        positions.photoRow = r;
        positions.photoColumn = c;
      }
      if (cell == "档案编号" && positions.numberRow == 0) {
        positions.numberRow = r;
        positions.numberColumn = c + 1;
      }
    }
  }
  return positions;
}

// A value cell is any cell from column 2 on whose reference text is a type code and whose left
// neighbour holds a name; that name is its field. Cells come in row-then-column order, and one
// field may appear in several cells.
std::vector<CardValueCell> CardValueCells(const CardContent& reference) {
  std::vector<CardValueCell> cells;
  for (int r = 1; r <= reference.rows; ++r) {
    for (int c = 2; c <= reference.columns; ++c) {
      if (IsTypeCode(RefText(reference, r, c)) && !RefText(reference, r, c - 1).empty())
        cells.push_back({r, c, RefText(reference, r, c - 1)});
    }
  }
  return cells;
}

// The order of tests decides. The photo cell comes first. Next, the cell right of a 部门 label gets
// the department editor whatever its code. Then "8" gives a date and "12" a memo. Any other code,
// or none, gives a choice.
CardEditor CardEditorFor(const CardContent& reference, int row, int column) {
  if (RefText(reference, row, column) == PhotoCellText) return CardEditor::Photo;
  if (RefText(reference, row, column - 1) == "部门") return CardEditor::Department;
  const std::string& code = RefText(reference, row, column);
  if (code == "8") return CardEditor::Date;
  if (code == "12") return CardEditor::Memo;
  return CardEditor::Choice;
}

// Cells inside a merge, fields the roster lacks and the photo field are skipped. Of several cells
// bound to one field, only the first in scan order is kept, so each field is typed in one place.
std::vector<CardValueCell> CardInputCells(const CardContent& reference, const RosterFieldSet& rosterFields) {
  std::vector<CardValueCell> cells;
  for (const CardValueCell& cell : CardValueCells(reference)) {
    if (InsideMerge(reference, cell.row, cell.column) || !rosterFields.count(cell.field) || cell.field == PhotoCellText)
      continue;
    const bool shown = std::any_of(cells.begin(), cells.end(), [&](const auto& c) { return c.field == cell.field; });
    if (!shown) cells.push_back(cell);
  }
  return cells;
}

void PrepareCardForInput(CardModel& display, const CardContent& reference, const RosterFieldSet& rosterFields) {
  const std::vector<CardValueCell> inputs = CardInputCells(reference, rosterFields);
  for (int r = 1; r <= display.Rows(); ++r) {
    for (int c = 1; c <= display.Columns(); ++c) {
      // A photo cell that already holds a picture is left as it is. Every other cell is reset:
      // input cells and other bound value cells are blanked, and all non-input cells are locked,
      // labels included.
      if (RefText(reference, r, c) == PhotoCellText && display.CellKind(r, c) == grid::CardCellKind::Picture) continue;
      const bool input = std::any_of(inputs.begin(), inputs.end(),
                                     [&](const auto& cell) { return cell.row == r && cell.column == c; });
      if (input || !CardValueFieldAt(reference, r, c).empty()) display.SetCellText(r, c, "");
      display.SetCellKind(r, c, grid::CardCellKind::Text);
      display.SetLocked(r, c, !input);
      display.SetInputMark(r, c, input);
    }
  }
}

// Merged-over cells and cells beyond the display are skipped, and the photo is never written as
// text. A field absent from the record leaves its cell unchanged. 部门 shows only its last level.
void FillCardFromRecord(CardModel& display, const CardContent& reference, const FieldTexts& record) {
  for (const CardValueCell& cell : CardValueCells(reference)) {
    if (InsideMerge(reference, cell.row, cell.column) || !display.IsCell(cell.row, cell.column)) continue;
    const auto found = record.find(cell.field);
    if (found == record.end() || cell.field == PhotoCellText) continue;
    display.SetCellText(cell.row, cell.column,
                        cell.field == "部门" ? LastDepartmentLevel(found->second) : found->second);
  }
}

// Reads exactly the cells CardInputCells returns, so a field bound twice takes its value from the
// first cell only. Cells beyond the display's size are skipped.
FieldTexts ReadCardValues(const CardContent& display, const CardContent& reference,
                          const RosterFieldSet& rosterFields) {
  FieldTexts values;
  for (const auto& cell : CardInputCells(reference, rosterFields)) {
    if (cell.row > display.rows || cell.column > display.columns) continue;
    values[cell.field] =
        display.cells[static_cast<std::size_t>(cell.row - 1)][static_cast<std::size_t>(cell.column - 1)].text;
  }
  return values;
}

namespace {
// For example, row 3, column 2 gives "第3行第2列".
std::string CellName(int row, int column) {
  return "第" + text::IntToText(row) + "行第" + text::IntToText(column) + "列";
}
// 照片 is stored from the photo cell's picture, never from a typed text.
std::string PhotoBindingRefusal() { return "“照片”在照片格中选择图片，不能连接填写格"; }
}  // namespace

// Only cells bound to a field the roster lacks are looked at. The first one that has text typed on
// the display is reported, naming the cell and the text. The function returns "" when none has
// text.
std::string CardValueOutsideRoster(const CardContent& display, const CardContent& reference,
                                   const RosterFieldSet& rosterFields) {
  for (const CardValueCell& cell : CardValueCells(reference)) {
    if (rosterFields.count(cell.field) || cell.row > display.rows || cell.column > display.columns) continue;
    const std::string& typed = RefText(display, cell.row, cell.column);
    if (!typed.empty())
      return CellName(cell.row, cell.column) + "“" + cell.field + "”：花名册没有这个栏目，“" + typed + "”不能保存";
  }
  return {};
}

// The first binding in scan order to a missing field or to 照片 is reported. The cell named is the
// label's (column - 1), not the value cell's.
std::string CardBindingOutsideRoster(const CardContent& reference, const RosterFieldSet& rosterFields) {
  for (const CardValueCell& cell : CardValueCells(reference)) {
    if (!rosterFields.count(cell.field))
      return CellName(cell.row, cell.column - 1) + "连接的“" + cell.field + "”不是花名册的栏目，请重新连接或清除这一格";
    if (cell.field == PhotoCellText)
      return CellName(cell.row, cell.column - 1) + "连接的" + PhotoBindingRefusal() + "，请清除这一格";
  }
  return {};
}

// A type code is kept only when a field name stands to its left. A code beside nothing, beside the
// photo mark or beside another code is cleared. The scan reads a copy of the content taken before
// any change.
void DropStrayTypeCodes(CardModel& reference) {
  const CardContent content = reference.Content();
  for (int r = 1; r <= content.rows; ++r) {
    for (int c = 1; c <= content.columns; ++c) {
      if (!IsTypeCode(RefText(content, r, c))) continue;
      const std::string& name = RefText(content, r, c - 1);
      if (name.empty() || name == PhotoCellText || IsTypeCode(name)) reference.SetCellText(r, c, "");
    }
  }
}

// The name to the cell's left when the cell holds a type code; "" otherwise. CardCellBinding is
// the same test seen from the label's side.
std::string CardValueFieldAt(const CardContent& reference, int row, int column) {
  if (!IsTypeCode(RefText(reference, row, column))) return {};
  return RefText(reference, row, column - 1);
}

std::string CardCellBinding(const CardContent& reference, int row, int column) {
  const std::string& name = RefText(reference, row, column);
  return !name.empty() && IsTypeCode(RefText(reference, row, column + 1)) ? name : std::string();
}

std::string CardBindingRefusal(const CardContent& display, const CardContent& reference, int row, int column,
                               std::string_view field) {
  // The checks run in order and the first that applies is returned; "" lets the binding go ahead.
  // The bounds test is explicit because RefText would quietly return "" outside the grid.
  if (field == PhotoCellText) return PhotoBindingRefusal();
  if (RefText(reference, row, column) == PhotoCellText) return "这一格是照片格，不能连接字段";
  if (const std::string owner = CardValueFieldAt(reference, row, column); !owner.empty())
    return "这一格是“" + owner + "”的填写格，不能再连接字段";
  if (column + 1 > reference.columns || row > reference.rows) return "右边没有单元格填写字段的内容，不能连接字段";
  if (InsideMerge(reference, row, column + 1)) return "右边的单元格在合并的单元格之中，不能填写字段的内容";
  const std::string& right = RefText(reference, row, column + 1);
  if (right == PhotoCellText) return "右边是照片格，不能填写字段的内容";
  if (!CardCellBinding(reference, row, column + 1).empty())
    return "右边的单元格连接着字段“" + right + "”，不能填写字段的内容";
  const std::string& caption = RefText(display, row, column + 1);
  // A display caption beside a cell with no type code is a label or typed text, which the value
  // would overwrite.
  if (!caption.empty() && !IsTypeCode(right)) return "右边的单元格写着“" + caption + "”，不能填写字段的内容";
  return {};
}

// Design mode: every cell is unlocked. Cells with text lose the input mark and empty cells gain
// it. The photo cell is turned back into a text cell.
void ApplyDesignAttributes(CardModel& display, const CardContent& reference) {
  for (int r = 1; r <= display.Rows(); ++r) {
    for (int c = 1; c <= display.Columns(); ++c) {
      display.SetLocked(r, c, false);
      const bool hasText = !display.CellText(r, c).empty();
      if (hasText && RefText(reference, r, c) == PhotoCellText) {
        display.SetCellKind(r, c, grid::CardCellKind::Text);
      } else if (hasText) {
        display.SetInputMark(r, c, false);
      } else {
        display.SetInputMark(r, c, true);
      }
    }
  }
}

// The counterpart for saving: text cells are locked and unmarked, empty cells are unlocked and
// marked as inputs, and the photo cell becomes an unlocked picture cell.
void ApplySaveAttributes(CardModel& display, const CardContent& reference) {
  for (int r = 1; r <= display.Rows(); ++r) {
    for (int c = 1; c <= display.Columns(); ++c) {
      const bool hasText = !display.CellText(r, c).empty();
      if (hasText && RefText(reference, r, c) == PhotoCellText) {
        display.SetLocked(r, c, false);
        display.SetCellKind(r, c, grid::CardCellKind::Picture);
      } else if (hasText) {
        display.SetLocked(r, c, true);
        display.SetInputMark(r, c, false);
      } else {
        display.SetLocked(r, c, false);
        display.SetInputMark(r, c, true);
      }
    }
  }
}

// The field name goes into the label cell of both layers, and the type code into the reference's
// right-hand cell. An empty field clears that code as well, unbinding the label. Nothing is
// written to the right when there is no cell there.
void BindCardCell(CardModel& display, CardModel& reference, int row, int column, std::string_view field,
                  std::string_view typeCode) {
  display.SetCellText(row, column, field);
  reference.SetCellText(row, column, field);
  if (reference.IsCell(row, column + 1)) reference.SetCellText(row, column + 1, field.empty() ? "" : typeCode);
}

}  // namespace yj::personnel
