// Entry names: UTF-8 checks, the native <-> entry name mapping, and the
// refusal of names that would leave the target folder.
//
// An accepted entry path consists only of components that are neither empty,
// "." nor "..", and hold no separator and no ':', so joining it under a root
// always names a place inside that root.
#include <string>
#include <string_view>

#include "platform/fs/native_path.h"
#include "platform/text/gbk.h"
#include "platform/zip/zip_internal.h"

namespace yj::zip::detail {

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int extra;
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

std::string ComponentToUtf8(const std::filesystem::path& component) {
#ifdef _WIN32
  const std::u8string u8 = component.u8string();
  return std::string(u8.begin(), u8.end());
#else
  const std::string& bytes = component.native();
  return IsValidUtf8(bytes) ? bytes : text::GbkToUtf8(bytes);
#endif
}

std::filesystem::path Utf8ToNative(const std::filesystem::path& root, std::string_view utf8) {
  const std::u8string u8(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size());
  return root / std::filesystem::path(u8);
}

EntryPath CheckEntryName(std::string_view name) {
  EntryPath result;
  if (name.empty() || name.front() == '/' || name.front() == '\\') return result;
  result.isFolder = name.back() == '/' || name.back() == '\\';
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." || part.find(':') != std::string_view::npos) return result;
    result.components.emplace_back(part);
    if (!result.joined.empty()) result.joined += '/';
    result.joined += part;
  }
  result.ok = result.isFolder || !result.components.empty();
  return result;
}

std::string ShowPath(const std::filesystem::path& native) { return fs::ShownNativePath(native); }

}  // namespace yj::zip::detail
