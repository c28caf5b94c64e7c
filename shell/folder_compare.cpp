// Folder copy verification.
#include "shell/folder_compare.h"

#include "platform/fs/fs.h"

namespace yj::shell {

// Needs both folders; each file listed in source is read on both sides and compared byte for byte,
// and a read that fails on either side counts as a mismatch.
bool FolderCopyVerified(std::string_view source, std::string_view copy) {
  if (!fs::FolderExists(source) || !fs::FolderExists(copy)) return false;
  for (const auto& name : fs::ListFiles(source)) {
    const auto original = fs::ReadFile(fs::JoinPath(source, name));
    const auto copied = fs::ReadFile(fs::JoinPath(copy, name));
    if (!original || !copied || *original != *copied) return false;
  }
  for (const auto& name : fs::ListFolders(source)) {
    // Empty names and names beginning with '.' are skipped, as the copy skips them.
    if (name.empty() || name[0] == '.') continue;
    if (!FolderCopyVerified(fs::JoinPath(source, name), fs::JoinPath(copy, name))) return false;
  }
  return true;
}

}  // namespace yj::shell
