// The stored size of the card windows (花名册编辑, 人事登记卡设计): section =
// the window's caption in the personnel vedi.ini, keys 宽度, 高度 (pixels)
// and 比例 (the card's zoom in per cent), kept as the texts typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yj::personnel {

struct WindowSizeTexts {
  std::string width = "800";
  std::string height = "600";
  std::string zoom = "136";
  bool operator==(const WindowSizeTexts&) const = default;
};

WindowSizeTexts ReadWindowSize(std::string_view iniPath, std::string_view section);
bool WriteWindowSize(std::string_view iniPath, std::string_view section, const WindowSizeTexts& size);
// Width and height only (the windows store them whenever they change).
bool WriteWindowExtent(std::string_view iniPath, std::string_view section, int width, int height);

// The typed sizes a save refuses, or "" when they may be stored: width and
// height whole numbers of pixels from 10 to 100000, the zoom a whole per
// cent within the card's range.
std::string CheckWindowSize(const WindowSizeTexts& size);
// A typed width or height the window takes: its number when at least 10.
std::optional<int> ApplicableExtent(std::string_view typed);
// A typed zoom: its number, kept to the card's 10..400.
int ApplicableZoom(std::string_view typed);

}  // namespace yj::personnel
