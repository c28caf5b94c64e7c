// Places of the program folder reached through a link. See linked_places.h.
#include "testing/linked_places.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"

namespace yj::testing {

namespace stdfs = std::filesystem;

// Each of the table's files is moved and linked in turn; a missing .edt or .enx is skipped. The
// result is true only when at least one file moved and no rename or link failed. A failure partway
// leaves the files already handled moved and linked.
bool LinkTableElsewhere(std::string_view table, std::string_view elsewhere) {
  if (!fs::CreateFolder(elsewhere)) return false;
  bool moved = false;
  for (std::string_view extension : {".edb", ".edt", ".enx"}) {
    const std::string from = fs::ReplaceExtension(table, extension);
    if (!fs::FileExists(from).There()) continue;
    const stdfs::path to = fs::NativePath(fs::JoinPath(elsewhere, fs::FileName(from)));
    std::error_code ec;
    stdfs::rename(fs::NativePath(from), to, ec);
    // The link is made only after the rename succeeded, because its name is the file's old place,
    // which must be free first.
    if (!ec) stdfs::create_symlink(to, fs::NativePath(from), ec);
    if (ec) return false;
    moved = true;
  }
  return moved;
}

// After the move, paths through `folder` reach `elsewhere` through the directory link. The link is
// tried only when the rename worked.
bool LinkFolderElsewhere(std::string_view folder, std::string_view elsewhere) {
  std::error_code ec;
  stdfs::rename(fs::NativePath(folder), fs::NativePath(elsewhere), ec);
  if (!ec) stdfs::create_directory_symlink(fs::NativePath(elsewhere), fs::NativePath(folder), ec);
  return !ec;
}

// Errors are dropped, so a place that is not there is no failure. std::filesystem::remove_all
// removes a symbolic link itself and does not follow it.
void RemovePlace(std::string_view path) {
  std::error_code ec;
  stdfs::remove_all(fs::NativePath(path), ec);
}

std::string FilesBelow(std::string_view folder) {
  const stdfs::path root = fs::NativePath(folder);
  // The same tree therefore always gives the same text.
  std::vector<std::string> entries;  // sorted: the listing's order is the system's
  std::error_code ec;
  // The same error code serves the iterator, symlink_status and read_symlink. An error in any of
  // them ends the loop and is reported after the sorted entries.
  for (stdfs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().lexically_relative(root).string() + "\n";
    // symlink_status looks at the link itself, so a link is shown by its target, never by its
    // target's bytes.
    const stdfs::file_status status = it->symlink_status(ec);
    if (stdfs::is_symlink(status)) {
      entry += "-> " + stdfs::read_symlink(it->path(), ec).string() + "\n";
    } else if (stdfs::is_regular_file(status)) {
      entry += fs::ReadFile(fs::ProgramPath(it->path()).text).value_or("(unreadable)") + "\n";
    }
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end());
  std::string all;
  for (const std::string& entry : entries) all += entry;
  if (ec) all += "(the listing failed: " + ec.message() + ")\n";
  return all;
}

}  // namespace yj::testing
