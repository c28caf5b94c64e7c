// The stored size of the card windows (花名册编辑, 人事登记卡设计): section =
// the window's caption in the personnel vedi.ini, keys 宽度, 高度 (pixels)
// and 比例 (the card's zoom in per cent), kept as the texts typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/status.h"

namespace yj::personnel {

struct WindowSizeTexts {
  std::string width = "800";
  std::string height = "600";
  std::string zoom = "136";
  bool operator==(const WindowSizeTexts&) const = default;
};

WindowSizeTexts ReadWindowSize(std::string_view iniPath, std::string_view section);
// The three keys in one write of the file: failed, naming why (the disk's
// reason, a file that cannot be read), with the file unchanged.
Status WriteWindowSize(std::string_view iniPath, std::string_view section, const WindowSizeTexts& size);
// The room a card window has: the work area's width and height in pixels.
// A window is never made larger, so it always opens on the screen with its
// buttons within reach.
struct ScreenRoom {
  int width = 0;
  int height = 0;
};

// The typed sizes a save refuses, or "" when they may be stored: width and
// height whole numbers of pixels from 10 to the room's width and height, the
// zoom a whole per cent within the card's range. The refusal names the box
// and the range ("窗口宽度：必须是 10 到 1920 之间的整数").
std::string CheckWindowSize(const WindowSizeTexts& size, const ScreenRoom& room);
// The same for one box: 0 width, 1 height, 2 zoom.
std::string CheckWindowSizeBox(int box, std::string_view typed, const ScreenRoom& room);
// A typed width or height the window takes: a whole number from 10 to
// `available`; nullopt for anything else.
std::optional<int> ApplicableExtent(std::string_view typed, int available);
// The width or height a window opens with: the stored number when it is a
// whole number of 10 or more, `fallback` otherwise, kept to `available`
// (a size stored for a larger screen, or written by hand).
int OpeningExtent(std::string_view stored, int fallback, int available);
// A typed zoom: its number, kept to the card's 10..400.
int ApplicableZoom(std::string_view typed);

}  // namespace yj::personnel
