// The report designer's pop-up menus 单元格(&C) (grid button 单元格编辑),
// 编辑(&E) (grid button 行列编辑) and 打印设置 (grid button 打印), and what
// each item does to the design grid.
// Typed numbers are kept within what a design file accepts.
#include <algorithm>

#include "platform/forms/dialogs.h"
#include "platform/forms/field_input_box.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/field_kind.h"
#include "platform/text/number_text.h"
#include "platform/win/menu.h"
#include "platform/win/window.h"
#include "reports/designer_editing.h"
#include "reports/windows/range_window.h"
#include "reports/windows/report_designer_window.h"

namespace yj::reports {

namespace {

// Item ids: a hundreds block per group, the code in the units.
constexpr int TypeItem = 100;        // + type 1..7
// Each submenu item's code is its id minus the block base: 短日期格式1 is 201, which is format 1, and
// 长日期格式 is 208, which is format 8.
constexpr int DateItem = 200;        // + format 1..8
constexpr int CurrencyItem = 300;    // + prefix 1, 2, 3, 8; 304 自定义
constexpr int PictureItem = 400;     // + mode 1..5
constexpr int AlignItem = 500;       // + 1..3
// Counted on from the first id of each group: 601 to 607, 701 to 712 and 801 to 804, each apart
// from the blocks of 100 to 500.
enum : int {
  DecimalsItem = 601, ReadAlignItem, MarginItem, FontItem, SelectedTextItem, BlockItem, ColoursItem,
  DeleteRowItem = 701, DeleteColumnItem, InsertRowItem, InsertColumnItem, AppendRowItem, AppendColumnItem,
  MergeItem, SplitItem, LineItem, RemoveLineItem, SelectAllItem, RangeItem,
  PrintItem = 801, PreviewItem, PrintSetupItem, PrinterItem,
};

// Items with id 0 are separators.
win::HMENU Submenu(std::initializer_list<std::pair<int, const char*>> items) {
  // Each call builds a fresh popup, so every showing reflects the state read when the menu was
  // built.
  const win::HMENU menu = win::CreatePopupMenu();
  for (const auto& [id, text] : items)
    win::AppendMenu(menu, id == 0 ? win::MF_SEPARATOR : win::MF_STRING, static_cast<std::uintptr_t>(id), text);
  return menu;
}

// Shows the menu at the mouse and destroys it; the chosen id or 0.
int TrackAtMouse(win::HMENU menu, win::Hwnd owner) {
  // The menu opens at the mouse position in screen coordinates.
  const win::Point at = win::GetCursorPos();
  // TPM_RETURNCMD makes the call return the chosen item's id instead of posting it; the id is 0
  // when the menu is dismissed.
  const int id = win::TrackPopupMenu(menu, win::TPM_RETURNCMD, at.x, at.y, owner);
  win::DestroyMenu(menu);
  return id;
}

}  // namespace

win::HMENU ReportDesignerWindow::BuildCellMenu() const {
  const win::HMENU menu = win::CreatePopupMenu();
  auto popup = [menu](win::HMENU submenu, const char* text) {
    win::AppendMenu(menu, win::MF_POPUP, static_cast<std::uintptr_t>(submenu), text);
  };
  const win::HMENU types = Submenu({{TypeItem + 1, "文本型"}, {TypeItem + 2, "数值型"}, {TypeItem + 3, "日期型"},
                                    {TypeItem + 4, "列表型"}, {TypeItem + 5, "复选型"}, {TypeItem + 6, "图片型"},
                                    {TypeItem + 7, "货币型"}});
  // The type last set from this menu is shown checked; a value below 1 checks nothing.
  if (m_checkedType >= 1) win::CheckMenuItem(types, static_cast<win::UINT>(TypeItem + m_checkedType), win::MF_CHECKED);
  popup(types, "设置单元格类型");
  win::AppendMenu(menu, win::MF_STRING, ColoursItem, "表格颜色");
  win::AppendMenu(menu, win::MF_STRING, FontItem, "字体");
  // The alignment submenu ends with 取对齐方式, which reports the alignment rather than setting it.
  popup(Submenu({{AlignItem + 1, "左对齐"}, {AlignItem + 2, "居中"}, {AlignItem + 3, "右对齐"}, {0, ""},
                 {ReadAlignItem, "取对齐方式"}}),
        "对齐方式");
  win::AppendMenu(menu, win::MF_SEPARATOR, 0, "");
  popup(Submenu({{DateItem + 8, "长日期格式"}, {DateItem + 1, "短日期格式1( - 分隔)"}, {DateItem + 2, "短日期格式2( / 分隔)"},
                 {DateItem + 3, "短日期格式3( . 分隔)"}, {DateItem + 4, "美式格式1"}, {DateItem + 5, "美式格式2"},
                 {DateItem + 6, "美式格式3"}, {DateItem + 7, "美式格式4"}}),
        "日期格式");
  popup(Submenu({{CurrencyItem + 8, "人民币"}, {CurrencyItem + 1, "美元 "}, {CurrencyItem + 2, "欧元"},
                 {CurrencyItem + 3, "英镑"}, {CurrencyItem + 4, "自定义"}}),
        "货币前缀");
  popup(Submenu({{PictureItem + 5, "平铺"}, {PictureItem + 1, "拉伸"}, {PictureItem + 2, "居中"},
                 {PictureItem + 3, "左上角"}, {PictureItem + 4, "适合大小"}}),
        "图片显示方式");
  win::AppendMenu(menu, win::MF_STRING, DecimalsItem, "置单元格小数位数");
  win::AppendMenu(menu, win::MF_STRING, MarginItem, "边距");
  // The check mark follows m_blockSelection, which 允许选择块 toggles.
  win::AppendMenu(menu, win::MF_STRING | (m_blockSelection ? win::MF_CHECKED : 0), BlockItem, "允许选择块");
  win::AppendMenu(menu, win::MF_STRING, SelectedTextItem, "选择区文字颜色");
  win::AppendMenu(menu, win::MF_SEPARATOR, 0, "");
  return menu;
}

win::HMENU ReportDesignerWindow::BuildEditMenu() const {
  return Submenu({{DeleteRowItem, "删除行"}, {DeleteColumnItem, "删除列"}, {InsertRowItem, "插入行"},
                  {InsertColumnItem, "插入列"}, {AppendRowItem, "添加行"}, {AppendColumnItem, "添加列"},
                  {MergeItem, "合并\tCtrl+G"}, {SplitItem, "拆分"}, {LineItem, "加线条"}, {RemoveLineItem, "删线条"},
                  {RangeItem, "选择"}, {SelectAllItem, "全选\tCtrl+A"}, {0, ""}});
}

win::HMENU ReportDesignerWindow::BuildPrintMenu() const {
  // 设置打印表头 belongs here too, defined hidden and disabled: a hidden item
  // is not shown, so it is left out.
  return Submenu({{PrintItem, "打印(&P)\tCtrl+P"}, {PreviewItem, "打印预览"}, {PrinterItem, "打印到打印机"}});
}

void ReportDesignerWindow::PopUpPrintMenu() {
  // An id of 0, meaning the menu was dismissed, runs nothing.
  if (const int id = TrackAtMouse(BuildPrintMenu(), Handle()); id > 0) RunMenuItem(id);
}

void ReportDesignerWindow::PopUpMenu(bool cellMenu) {
  if (const int id = TrackAtMouse(cellMenu ? BuildCellMenu() : BuildEditMenu(), Handle()); id > 0) RunMenuItem(id);
}

void ReportDesignerWindow::RunMenuItem(int id) {
  // A change of the design closes the title box; 全选 (Ctrl+A, also typed in
  // the box) changes nothing.
  if (id != SelectAllItem) CloseTitleEditor();
  // Row, column and cell are read once from the cursor, and every branch below acts on these.
  grid::Grid& g = *Form().FindGrid("会计设置表");
  const int r = g.CursorRow(), c = g.CursorColumn();
  const bool cell = g.IsCell(r, c);
  grid::CellRange selection = g.Selection();
  // Without a selection the cursor cell stands in, so the alignment, margin, font and merge items
  // still reach one cell; with neither, selection stays empty and those items do nothing.
  if (selection.IsEmpty() && cell) selection = {r, c, r, c};
  // The boxes take a whole number of their range; the box refuses anything
  // else with its message, and a refused or cancelled box changes nothing.
  auto number = [&](std::string_view prompt, std::string_view title, std::string_view initial,
                    const text::FieldKind& field) -> std::optional<double> {
    const forms::InputResult input = forms::InputBox(Handle(), prompt, title, initial, field);
    if (!input.ok) return std::nullopt;
    return text::TextToNumber(input.text);
  };
  // Each range excludes its base: 101..107 are cell types 1..7.
  if (id > TypeItem && id <= TypeItem + 7) {
    SetCursorColumnType(g, c, id - TypeItem);
    // The check mark is remembered only when there is a cursor column, so a type chosen with no
    // column leaves the mark where it was.
    if (c >= 0) m_checkedType = id - TypeItem;
  } else if (id > DateItem && id <= DateItem + 8) {
    // A date format needs a cursor column; without one the item is ignored.
    if (c >= 0) g.SetColumnDateFormat(c, id - DateItem);
  } else if (id == CurrencyItem + 4) {
    const forms::InputResult input =
        forms::InputBox(Handle(), "请输入货币前缀:", "货币前缀设置", "$", text::FieldKind::Text("货币前缀", 0));
    if (input.ok && c >= 0) g.SetColumnCurrencyPrefix(c, 4, input.text);
  } else if (id > CurrencyItem && id <= CurrencyItem + 8) {
    if (c >= 0) g.SetColumnCurrencyPrefix(c, id - CurrencyItem);
  } else if (id > PictureItem && id <= PictureItem + 5) {
    if (c >= 0) g.SetColumnPictureMode(c, id - PictureItem);
  } else if (id > AlignItem && id <= AlignItem + 3) {
    // Alignment 1..3 goes to the whole selection.
    if (!selection.IsEmpty()) g.SetAlignment(selection, id - AlignItem);
  } else {
    switch (id) {
      case DecimalsItem:
        // A cancelled or refused box gives no value, and the column keeps its decimal places.
        if (auto v = number("输入数值型列的小数位数", "输入...", "", text::FieldKind::WholeNumber("小数位数", 0, 10)))
          SetColumnDecimalsClamped(g, c, *v);
        break;
      case ReadAlignItem:
        // Off a cell the alignment is asked as -1; when AlignmentWords returns nothing, no message
        // appears.
        if (const std::string words = AlignmentWords(cell ? g.Alignment(r, c) : -1); !words.empty())
          forms::MessageBox(Handle(), words, "对齐方式");
        break;
      case MarginItem:
        if (selection.IsEmpty()) break;
        // The box opens on the top-left cell's margin and, if answered, sets the margin for the
        // whole selection.
        if (auto v = number("输入新边距：", "输入", text::IntToText(g.Margin(selection.top, selection.left)),
                            text::FieldKind::WholeNumber("边距", 0, 200)))
          SetSelectionMarginClamped(g, selection.top, selection.left, selection.bottom, selection.right, *v);
        break;
      case FontItem: {
        if (!cell) break;
        // The font dialog opens on the cursor cell's name, size, style bits and text colour.
        win::FontChoice initial;
        initial.name = g.FontName(r, c);
        initial.sizePt = g.FontSize(r, c);
        const int style = g.FontStyle(r, c);
        initial.bold = style & grid::StyleBold;
        initial.italic = style & grid::StyleItalic;
        initial.underline = style & grid::StyleUnderline;
        initial.strikeout = style & grid::StyleStrikeOut;
        initial.colour = g.TextColour(r, c);
        const auto chosen = forms::ChooseFont(Handle(), initial);
        if (!chosen) break;
        const int newStyle = (chosen->bold ? grid::StyleBold : 0) | (chosen->italic ? grid::StyleItalic : 0) |
                             (chosen->underline ? grid::StyleUnderline : 0) |
                             (chosen->strikeout ? grid::StyleStrikeOut : 0);
        // Name, style and size go to the selection; the size is cut to a whole number in 1..200,
        // so 10.5 becomes 10 and 300 becomes 200.
        g.SetFontStyle(selection, newStyle);
        g.SetFontName(selection, chosen->name);
        g.SetFontSize(selection, std::clamp(static_cast<int>(chosen->sizePt), 1, 200));
        // The chosen colour is set on the cursor cell alone.
        g.SetTextColour({r, c, r, c}, chosen->colour);
        break;
      }
      // Always red; this item offers no choice of colour.
      case SelectedTextItem: g.SetSelectedTextColour(grid::Rgb(255, 0, 0)); break;
      case BlockItem:
        // Flipped here and handed to the grid; BuildCellMenu shows the new state as a check mark
        // the next time it is built.
        m_blockSelection = !m_blockSelection;
        g.SetAllowBlockSelection(m_blockSelection);
        break;
      case ColoursItem: CellColoursClicked(); break;
      case DeleteRowItem:
        // Row and column changes run only when EditorClosedForReshape answers true; otherwise the
        // grid keeps its shape.
        if (EditorClosedForReshape()) DeleteRowAt(g, r);
        break;
      case DeleteColumnItem:
        if (EditorClosedForReshape()) DeleteColumnAt(g, c);
        break;
      case InsertRowItem:
        if (EditorClosedForReshape()) InsertRowAt(g, r);
        break;
      case InsertColumnItem:
        if (EditorClosedForReshape()) InsertColumnAt(g, c);
        break;
      case AppendRowItem:
        if (EditorClosedForReshape()) AppendRowUnnumbered(g);
        break;
      case AppendColumnItem:
        if (EditorClosedForReshape()) AppendColumn(g);
        break;
      case MergeItem: if (!selection.IsEmpty()) g.Merge(selection); break;
      // Split and the diagonal items need the cursor on a cell.
      case SplitItem: if (cell) g.SplitAt(r, c); break;
      case LineItem:
        if (!cell) break;
        // The line-type box opens on 1 and takes 1..3.
        if (auto v = number("输入欲加线条的类型。1为斜线，2为双斜线，3为交叉线。", "输入...", "1",
                            text::FieldKind::WholeNumber("线条类型", 1, 3)))
          AddDiagonalClamped(g, r, c, *v);
        break;
      // Type 0 removes the cursor cell's diagonal.
      case RemoveLineItem: if (cell) g.SetDiagonal({r, c, r, c}, 0); break;
      case SelectAllItem: g.SelectAll(); break;
      case RangeItem: RangeClicked(); break;
      case PrintItem: PrintGridClicked(); break;
      case PreviewItem: PrintPreviewClicked(); break;
      case PrintSetupItem: PrintSetupClicked(); break;
      case PrinterItem: PrintToPrinterClicked(); break;
      default: break;
    }
  }
  // The status is refreshed after every item, including cancelled or ignored ones.
  ShowCellStatus();
}

}  // namespace yj::reports
