// Plain file names and paths that stay in their folder.
#include "platform/fs/contained_path.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/fs/file_ops.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/text/gbk.h"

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

Contained PathInsideFolder(std::string_view folder, std::string_view relative) {
  if (folder.empty() || relative.empty()) return Contained::Outside();
  // The steps of the path, each a plain file name (no separator, no drive
  // colon, no "..", no control byte): nothing can climb out or start over.
  std::vector<std::string_view> steps;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= relative.size(); ++i) {
    if (i < relative.size() && text::IsLeadByte(static_cast<unsigned char>(relative[i])) && i + 1 < relative.size()) {
      ++i;
      continue;
    }
    if (i < relative.size() && relative[i] != '\\' && relative[i] != '/') continue;
    const std::string_view step = relative.substr(start, i - start);
    if (step == "." || !IsPlainFileName(step)) return Contained::Outside();
    steps.push_back(step);
    start = i + 1;
  }
  // No link on the way: each step that stands on disk is looked at itself,
  // never through what it points to. The walk is one look: the disk may
  // refuse it, and a step it does not show is no step without a link.
  if (detail::FileOpFails(detail::FileOp::Stat))
    return Contained::Unlooked(LookFailureText(EIO, JoinPath(folder, relative)));
  std::filesystem::path native = NativePath(folder);
  std::string reached(folder);
  bool onDisk = true;
  for (std::string_view step : steps) {
    native /= NativePath(step);
    if (!onDisk) continue;
    reached = JoinPath(reached, step);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(native, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
      return Contained::Unlooked(LookFailureText(ec.value(), reached));
    if (LeadsElsewhere(status)) return Contained::Outside();
    onDisk = std::filesystem::exists(status);
  }
  return Contained::At(JoinPath(folder, relative));
}

Contained PathInsideProgramFolder(std::string_view relative) { return PathInsideFolder(ProgramFolder(), relative); }

}  // namespace yj::fs
