// Reading a stored skin picture.
#include "shell/session/skin_setting.h"

#include "platform/fs/fs.h"

namespace yj::shell {

namespace {

// A path is full when it starts at a root ("\\x" or "/x") or with a drive letter and colon
// ("C:..."). So "skin\\bk\\2.jpg" is not full and is read from the program folder.
bool IsFullPath(std::string_view path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string ReadSkinPicture(std::string_view storedPath) {
  if (storedPath.empty()) return {};
  // A file that is missing or does not read gives "", the same as an empty setting.
  return fs::ReadFile(IsFullPath(storedPath) ? std::string(storedPath) : fs::InProgramFolder(storedPath)).value_or("");
}

}  // namespace yj::shell
