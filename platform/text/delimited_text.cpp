// Splitting and joining of list texts by the system's splitting rule.
#include "platform/text/delimited_text.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/text/gbk.h"

namespace yj::text {
namespace {

// Bytes of the character that starts at `pos`.
std::size_t CharLength(std::string_view s, std::size_t pos) {
  return (IsLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size()) ? 2 : 1;
}

}  // namespace

namespace {

// Calls `part` with every part of `text` by the splitting rule.
template <class F>
void ForEachPart(std::string_view text, std::string_view separator, F&& part) {
  if (text.empty()) return;
  if (separator.empty()) {
    part(text);
    return;
  }
  std::size_t partStart = 0;
  if (separator.size() == 1) {
    // The common case (a list split at "!" or "&"), found with memchr: a
    // found byte is a separator when it starts a character, that is when an
    // even number of lead bytes runs up to it from the last known character
    // start (the scan below pairs each lead byte with the byte after it).
    const char* data = text.data();
    std::size_t from = 0;  // a character start
    while (const void* hit = std::memchr(data + from, separator[0], text.size() - from)) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
      std::size_t leads = 0;
      while (at - leads > from && IsLeadByte(static_cast<unsigned char>(data[at - leads - 1]))) ++leads;
      if (leads % 2 == 0) {
        part(text.substr(partStart, at - partStart));
        partStart = at + 1;
      }
      from = at + 1;
    }
    if (partStart < text.size()) part(text.substr(partStart));
    return;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == separator[0] && text.compare(pos, separator.size(), separator) == 0) {
      part(text.substr(partStart, pos - partStart));
      pos += separator.size();
      partStart = pos;
    } else {
      pos += CharLength(text, pos);
    }
  }
  // The part after the last separator; a separator at the very end adds none.
  if (partStart < text.size()) part(text.substr(partStart));
}

}  // namespace

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  ForEachPart(text, separator, [&](std::string_view p) { parts.emplace_back(p); });
  return parts;
}

void SplitTextViews(std::string_view text, std::string_view separator, std::vector<std::string_view>& parts) {
  parts.clear();
  ForEachPart(text, separator, [&](std::string_view p) { parts.push_back(p); });
}

bool EndsWithSeparator(std::string_view text, std::string_view separator) {
  if (separator.empty() || text.size() < separator.size()) return false;
  const std::size_t start = text.size() - separator.size();
  if (text.compare(start, separator.size(), separator) != 0) return false;
  return CharBoundaryAtOrBefore(text, start) == start;
}

std::string JoinTextArray(const std::vector<std::string>& items, std::string_view separator) {
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += separator;
    joined += items[i];
  }
  if (EndsWithSeparator(joined, separator)) joined += ' ';
  return joined;
}

std::string GetDelimitedField(std::string_view text, int n, std::string_view separator) {
  assert(n >= 1);
  if (n < 1) return {};
  std::vector<std::string> parts = SplitText(text, separator);
  if (parts.size() < static_cast<std::size_t>(n)) return {};
  return std::move(parts[static_cast<std::size_t>(n) - 1]);
}

}  // namespace yj::text
