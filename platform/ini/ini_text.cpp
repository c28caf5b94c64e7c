// Line-by-line search and rewrite of INI items in a settings text.
#include "platform/ini/ini_text.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/ini/ini.h"
#include "platform/text/gbk.h"

namespace yj::ini {
namespace {

using Lines = std::vector<std::string>;

std::optional<std::size_t> FindSectionHeader(const Lines& lines, std::string_view section) {
  const std::string header = "[" + std::string(section) + "]";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (text::EqualsIgnoreAsciiCase(lines[i], header)) return i;
  }
  return std::nullopt;
}

bool IsSectionHeader(std::string_view line) {
  const std::string trimmed = text::Trim(line);
  return !trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']';
}

// An item line of `key`: the text before its first "=" as it stands, and
// everything after it; nothing when the line is none.
struct ItemParts {
  std::string keyPart;
  std::string value;
};
std::optional<ItemParts> KeyLineParts(std::string_view line, std::string_view key) {
  // "=" is ASCII below the trail bytes of GBK: a plain search is exact.
  const std::size_t at = line.find('=');
  if (at == std::string_view::npos || text::Trim(line.substr(0, at)) != key) return std::nullopt;
  return ItemParts{std::string(line.substr(0, at)), std::string(line.substr(at + 1))};
}

std::string ItemLine(std::string_view key, std::string_view value) {
  return std::string(key) + "=" + std::string(value);
}

}  // namespace

std::string FindIniItemValue(std::string_view content, std::string_view section, std::string_view key,
                             std::string_view defaultValue) {
  const Lines lines = SplitLines(content);
  const std::optional<std::size_t> header = FindSectionHeader(lines, section);
  if (!header) return std::string(defaultValue);
  for (std::size_t i = *header + 1; i < lines.size(); ++i) {
    if (IsSectionHeader(lines[i])) break;
    std::optional<ItemParts> parts = KeyLineParts(lines[i], key);
    if (parts && !parts->value.empty()) return std::move(parts->value);
  }
  return std::string(defaultValue);
}

std::string SetIniItemValue(std::string_view content, std::string_view section, std::string_view key,
                            std::string_view value) {
  Lines lines = SplitLines(content);
  const std::optional<std::size_t> header = FindSectionHeader(lines, section);
  if (!header) {
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(ItemLine(key, value));
    return JoinLines(lines);
  }
  std::size_t i = *header + 1;
  for (; i < lines.size(); ++i) {
    if (IsSectionHeader(lines[i])) break;
    if (std::optional<ItemParts> parts = KeyLineParts(lines[i], key)) {
      if (parts->value.empty()) continue;  // "k=" is no item
      lines[i] = ItemLine(parts->keyPart, value);
      return JoinLines(lines);
    }
  }
  // Just before the next section's header, or at the end of the text.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), ItemLine(key, value));
  return JoinLines(lines);
}

}  // namespace yj::ini
