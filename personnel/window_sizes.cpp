// Stored card-window sizes.
#include "personnel/window_sizes.h"

#include <algorithm>

#include "platform/grid/card_model.h"
#include "platform/ini/ini.h"
#include "platform/text/number_text.h"

namespace yj::personnel {

WindowSizeTexts ReadWindowSize(std::string_view iniPath, std::string_view section) {
  WindowSizeTexts size;
  size.width = ini::ReadIniString(iniPath, section, "宽度", size.width);
  size.height = ini::ReadIniString(iniPath, section, "高度", size.height);
  size.zoom = ini::ReadIniString(iniPath, section, "比例", size.zoom);
  return size;
}

bool WriteWindowSize(std::string_view iniPath, std::string_view section, const WindowSizeTexts& size) {
  return ini::WriteIniString(iniPath, section, "宽度", size.width) &&
         ini::WriteIniString(iniPath, section, "高度", size.height) &&
         ini::WriteIniString(iniPath, section, "比例", size.zoom);
}

bool WriteWindowExtent(std::string_view iniPath, std::string_view section, int width, int height) {
  return ini::WriteIniString(iniPath, section, "宽度", text::IntToText(width)) &&
         ini::WriteIniString(iniPath, section, "高度", text::IntToText(height));
}

std::optional<int> ApplicableExtent(std::string_view typed) {
  const double value = text::TextToNumber(typed);
  if (value < 10 || value > 100000) return std::nullopt;
  return static_cast<int>(value);
}

int ApplicableZoom(std::string_view typed) {
  const double value = text::TextToNumber(typed);
  return std::clamp(static_cast<int>(std::max(-1e6, std::min(value, 1e6))), grid::CardMinZoom, grid::CardMaxZoom);
}

}  // namespace yj::personnel
