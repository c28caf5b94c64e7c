// The printed look of a grid from the object's settings, the part of the
// grid's print preview that is no window (the report manager's printed
// sheet and the units window's 打印 share it). 边距文本 holds the grid's
// seven page-setup values (left, top, right, bottom margin, gap under the
// title, page-number line, gap above the title; tenths of a millimetre),
// 标题二项 the title, its font and size.
#pragma once

#include <string_view>

namespace yj::grid {
class GridModel;
}  // namespace yj::grid

namespace yj::shell {

inline constexpr std::string_view GridPreviewMarginDefault = "80,30,80,20,60,60,30";
inline constexpr std::string_view GridPreviewTitleKey = "标题二项";

// Reads the settings (defaults when the path is empty or they are missing:
// the seven values above, and the title followed by ",黑体,24") and puts
// them on the grid: its printed title (spaces removed) in that font and
// size, page-setup values 1 to 7, and the print options (fit to the page
// width, in colour, headings on every page).
void ApplyGridPreviewSettings(grid::GridModel& grid, std::string_view title, std::string_view iniPath,
                              std::string_view section);

}  // namespace yj::shell
