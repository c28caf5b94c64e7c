// Stored card-window sizes.
#include "personnel/window_sizes.h"

#include <algorithm>
#include <limits>

#include "platform/fs/fs.h"
#include "platform/grid/card_model.h"
#include "platform/ini/ini.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/number_box.h"

namespace yj::personnel {

WindowSizeTexts ReadWindowSize(std::string_view iniPath, std::string_view section) {
  WindowSizeTexts size;
  // Each key falls back to the struct's default text, so a missing key reads as "800", "600" or
  // "136". No check happens here; the texts are checked later.
  size.width = ini::ReadIniString(iniPath, section, "宽度", size.width);
  size.height = ini::ReadIniString(iniPath, section, "高度", size.height);
  size.zoom = ini::ReadIniString(iniPath, section, "比例", size.zoom);
  return size;
}

Status WriteWindowSize(std::string_view iniPath, std::string_view section, const WindowSizeTexts& size) {
  // One write: never the width without the height.
  if (!ini::WriteIniStrings(iniPath, section, {{"宽度", size.width}, {"高度", size.height}, {"比例", size.zoom}}))
    return Status::Failed("无法写入" + fs::ShownPath(iniPath) + "（" + ini::LastIniWriteError() + "）");
  return Status::Ok();
}

namespace {

constexpr std::int64_t MinExtent = 10;
constexpr const char* BoxCaptions[3] = {"窗口宽度", "窗口高度", "表格缩放"};

// Box 2 reads within the card's zoom range. Width and height read from 10 to the room's size, e.g.
// 10..1920 for a width of 1920. A room under 10, such as 0, leaves only 10.
text::NumberReading ReadBox(int box, std::string_view typed, const ScreenRoom& room) {
  if (box == 2) return text::ReadWholeNumber(typed, grid::CardMinZoom, grid::CardMaxZoom);
  const int available = box == 0 ? room.width : room.height;
  return text::ReadWholeNumber(typed, MinExtent, std::max<std::int64_t>(MinExtent, available));
}

}  // namespace

std::string CheckWindowSizeBox(int box, std::string_view typed, const ScreenRoom& room) {
  const text::NumberReading reading = ReadBox(box, typed, room);
  // box must be 0, 1 or 2, as BoxCaptions has three entries.
  return reading.ok ? std::string() : shell::NumberRefusal(BoxCaptions[box], reading);
}

std::string CheckWindowSize(const WindowSizeTexts& size, const ScreenRoom& room) {
  const std::string_view typed[3] = {size.width, size.height, size.zoom};
  // Width, height and zoom are checked in that order, and only the first refusal is returned.
  for (int box = 0; box < 3; ++box)
    if (std::string refused = CheckWindowSizeBox(box, typed[box], room); !refused.empty()) return refused;
  return {};
}

std::optional<int> ApplicableExtent(std::string_view typed, int available) {
  const text::NumberReading reading =
      text::ReadWholeNumber(typed, MinExtent, std::max<std::int64_t>(MinExtent, available));
  if (!reading.ok) return std::nullopt;
  return static_cast<int>(reading.value);
}

int OpeningExtent(std::string_view stored, int fallback, int available) {
  // The upper bound is int's maximum, so the cast below cannot overflow. Stored "2500" with 1920
  // available gives 1920; "abc" gives the fallback. An available size of 0 or less applies no
  // limit.
  const text::NumberReading reading = text::ReadWholeNumber(stored, MinExtent, std::numeric_limits<int>::max());
  const int extent = reading.ok ? static_cast<int>(reading.value) : fallback;
  return available > 0 ? std::min(extent, available) : extent;
}

int ApplicableZoom(std::string_view typed) {
  const double value = text::TextToNumber(typed);
  // The value is bounded to ±1e6 before the int cast so a huge number cannot overflow it. The cast
  // drops any fraction, e.g. "150.7" gives 150, and the result is then clamped to the card's zoom
  // range.
  return std::clamp(static_cast<int>(std::max(-1e6, std::min(value, 1e6))), grid::CardMinZoom, grid::CardMaxZoom);
}

}  // namespace yj::personnel
