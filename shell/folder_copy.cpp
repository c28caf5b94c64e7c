// Recursive folder copy.
#include "shell/folder_copy.h"

#include "platform/fs/fs.h"

namespace yj::shell {

bool CopyFolderTree(std::string_view source, std::string_view target, const std::function<void()>& letMessagesThrough) {
  // The callback runs once before the copy, not during it; an empty function is skipped.
  if (letMessagesThrough) letMessagesThrough();
  return fs::CopyFolderTree(source, target);
}

}  // namespace yj::shell
