// Stored card-window sizes.
#include "personnel/window_sizes.h"

#include <algorithm>

#include "platform/grid/card_model.h"
#include "platform/ini/ini.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/number_box.h"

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

namespace {
constexpr std::int64_t MinExtent = 10, MaxExtent = 100000;
}  // namespace

std::string CheckWindowSize(const WindowSizeTexts& size) {
  const std::pair<const char*, text::NumberReading> readings[] = {
      {"窗口宽度", text::ReadWholeNumber(size.width, MinExtent, MaxExtent)},
      {"窗口高度", text::ReadWholeNumber(size.height, MinExtent, MaxExtent)},
      {"表格缩放", text::ReadWholeNumber(size.zoom, grid::CardMinZoom, grid::CardMaxZoom)},
  };
  for (const auto& [caption, reading] : readings)
    if (!reading.ok) return shell::NumberRefusal(caption, reading);
  return {};
}

std::optional<int> ApplicableExtent(std::string_view typed) {
  const text::NumberReading reading = text::ReadWholeNumber(typed, MinExtent, MaxExtent);
  if (!reading.ok) return std::nullopt;
  return static_cast<int>(reading.value);
}

int ApplicableZoom(std::string_view typed) {
  const double value = text::TextToNumber(typed);
  return std::clamp(static_cast<int>(std::max(-1e6, std::min(value, 1e6))), grid::CardMinZoom, grid::CardMaxZoom);
}

}  // namespace yj::personnel
