// The page settings of a printed object: the 边距文本 list kept in a section
// of a settings INI, the paper sizes the print-settings dialogs show, and
// the column-width arithmetic of the table print-settings dialog.
//
// The list is one INI value, items joined by "," (split by the splitting
// rule of delimited_text.h). Items 1 to 10 are 左 右 上 下 (millimetres),
// 页眉 页脚, 方向 (0 纵向, 1 横向), 纸张 (a paper name or "自定义"), 纸宽 纸高
// (centimetres). Printers with longer lists (ledgers, vouchers) keep their
// own items from the 11th on; the dialogs edit the first ten and carry the
// rest along unchanged. The dialogs store only numbers in the margin and
// size items (CheckMarginItems), so no item ever holds the "," that would
// shift every later one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session/outcome.h"

namespace yj::shell {

inline constexpr std::string_view MarginTextKey = "边距文本";
inline constexpr std::string_view ColumnWidthsKey = "设置列宽";
// Tables, rosters, the account summary and grid prints.
inline constexpr std::string_view TableMarginDefault = "20,20,15,15,8,5,0,A4,21.0,29.7";
// The multi-column ledger's page (section "多栏格式").
inline constexpr std::string_view MultiColumnMarginDefault = "22,2,27,9,0.8,0.5,1,A4,21.0,29.7";
inline constexpr std::size_t MarginItemCount = 10;
inline constexpr std::string_view CustomPaperName = "自定义";
// What the size boxes show for a paper the size table does not hold.
inline constexpr std::string_view UnknownPaperSizeText = "默认";

// Item positions (0-based) in the list.
namespace margin_item {
inline constexpr std::size_t Left = 0, Right = 1, Top = 2, Bottom = 3, Header = 4, Footer = 5;
inline constexpr std::size_t Orientation = 6, Paper = 7, PaperWidth = 8, PaperHeight = 9;
}  // namespace margin_item

// The items of a list text, split at ",".
std::vector<std::string> SplitMarginText(std::string_view text);
// The items made exactly `count` long: the first ones kept, empty ones
// added, the rest dropped.
std::vector<std::string> FitItemCount(std::vector<std::string> items, std::size_t count);
// The items joined by "," (an empty last item leaves a trailing ",").
std::string JoinMarginItems(const std::vector<std::string>& items);

// 边距文本 of `section` in the INI at `iniPath`, `defaultText` when the file,
// the section or the key is missing (or the path is empty), split into all
// of its items.
std::vector<std::string> ReadMarginItems(std::string_view iniPath, std::string_view section,
                                         std::string_view defaultText);
// True when the section holds a 边距文本 that is not empty.
bool MarginTextStored(std::string_view iniPath, std::string_view section);

// The list to store: the ten edited items followed by the items from the
// 11th on of the list as it was read, every space removed from the edited
// items (a margin typed "2 0" is stored as "20"); the later items belong to
// other printers and are kept as they stood.
std::string ComposeMarginText(const std::vector<std::string>& editedTen, const std::vector<std::string>& asRead);

// 保存 of the margin dialog: 边距文本 of `section` in the INI at `iniPath`.
// A write that fails says why ("保存失败：写入…（磁盘读写错误）") and leaves
// the file as it was.
Outcome SaveMarginText(std::string_view iniPath, std::string_view section, std::string_view marginText);
// 保存 of the table dialog: the column widths (设置列宽) and 边距文本 of
// `section`, both or neither, in one write of the file; a failure says why
// ("保存失败：…") and leaves the file as it was.
Outcome SaveTablePrintSetup(std::string_view iniPath, std::string_view section, std::string_view widthsText,
                            std::string_view marginText);

// The checks of 保存 on the ten edited items, before anything is stored:
// each margin (左 右 上 下, 页眉 页脚), spaces removed, is a number not below
// 0, and each paper size (纸宽 纸高) a number above 0 (for a paper other than
// 自定义, whose size comes with the paper, an empty box or "默认" passes);
// the paper name holds no ",". The first failure answers with its
// message (warning icon) naming the box.
Outcome CheckMarginItems(const std::vector<std::string>& editedTen);

// The paper size table: width and height in centimetres as texts, portrait;
// landscape exchanges them. Names compare exactly; an unknown name gives
// "默认" for both.
struct PaperSizeTexts {
  std::string width;
  std::string height;
};
PaperSizeTexts PaperSizeTextsFor(std::string_view paperName, bool landscape);
// The names of the table in its order (the aliases "LetterSmall" and
// "A4Small" included), for the 纸张 list of the form.
const std::vector<std::string>& PaperSizeTableNames();

// 同步缩放列宽: the width of each column scaled by `percentText` per cent
// from its reference width: integer part of reference × (p / 100 + 1),
// where p is the number in the text (0 when empty). The reference widths
// are those the dialog opened with (or the defaults once restored), so
// typing "1" and then "10" scales by 1.10, not 1.01 × 1.10. A column that
// was hidden when the dialog opened (width 0) stays 0; a column without a
// reference text scales from its width at opening. One result per column of
// `openingWidths`; a reference text is read as a number.
std::vector<int> ScaleColumnWidths(const std::vector<std::string>& references, const std::vector<int>& openingWidths,
                                   std::string_view percentText);

}  // namespace yj::shell
