// The grid's printed look from the object's settings. See
// grid_preview_settings.h.
#include "shell/printing/grid_preview_settings.h"

#include <cmath>
#include <string>

#include "platform/grid/grid_model.h"
#include "platform/ini/ini.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/printing/print_settings.h"

namespace yj::shell {

namespace {

// An empty path gives the default without reading any file.
std::string ReadSetting(std::string_view iniPath, std::string_view section, std::string_view key,
                        std::string_view defaultValue) {
  if (iniPath.empty()) return std::string(defaultValue);
  return ini::ReadIniString(iniPath, section, key, defaultValue);
}

// Truncates toward zero and clamps to plus or minus one million so the cast to int stays in range:
// "12.9" gives 12, "-3.7" gives -3, "2500000.5" gives 1000000.
int WholeNumber(std::string_view text) {
  const double value = std::trunc(text::TextToNumber(text));
  return value > 1e6 ? 1000000 : value < -1e6 ? -1000000 : static_cast<int>(value);
}

}  // namespace

void ApplyGridPreviewSettings(grid::GridModel& grid, std::string_view title, std::string_view iniPath,
                              std::string_view section) {
  // Both lists are fitted to fixed counts, seven and three, before they are indexed below.
  const std::vector<std::string> pageSetup =
      FitItemCount(SplitMarginText(ReadSetting(iniPath, section, MarginTextKey, GridPreviewMarginDefault)), 7);
  const std::vector<std::string> titleItems = FitItemCount(
      SplitMarginText(ReadSetting(iniPath, section, GridPreviewTitleKey, std::string(title) + ",黑体,24")), 3);

  const grid::PrintSettings& print = grid.Print();
  // Only the text, font and size come from the settings; bold and alignment stay as the grid's
  // print settings already have them.
  grid.SetPrintTitle(text::RemoveSpaces(titleItems[0]), titleItems[1], WholeNumber(titleItems[2]), print.titleBold,
                     print.titleAlign);
  // Page-setup value i takes item i-1, so value 1 is the first number of 边距文本.
  for (int i = 1; i <= 7; ++i) grid.SetPageSetupValue(i, WholeNumber(pageSetup[static_cast<std::size_t>(i - 1)]));
  grid::PrintSettings& options = grid.MutablePrint();
  options.fitMode = 2;
  options.colourMode = 1;
  options.repeatFixedRows = 1;
}

}  // namespace yj::shell
