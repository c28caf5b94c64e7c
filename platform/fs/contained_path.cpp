// Plain file names and paths that stay in their folder.
#include "platform/fs/contained_path.h"

#include "platform/fs/fs.h"

namespace yj::fs {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
      ++i;  // the trail byte of a double-byte character may be any byte
      continue;
    }
    if (c < 0x20) return false;
    switch (c) {
      case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return false;
      default:
        break;
    }
  }
  return true;
}

std::optional<std::string> PathInFolder(std::string_view folder, std::string_view name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  return JoinPath(folder, name);
}

}  // namespace yj::fs
