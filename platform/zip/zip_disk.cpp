// Flushing a finished archive to disk before it is renamed over the old one,
// so that a power cut never leaves an empty or partial file under the
// archive's name.
#include "platform/zip/zip_internal.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace yj::zip::detail {

#ifdef _WIN32

bool FlushFileToDisk(const std::filesystem::path& file) {
  const int fd = _wopen(file.c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) return false;
  const bool ok = _commit(fd) == 0;
  _close(fd);
  return ok;
}

// NTFS journals renames; there is no folder handle to flush.
void FlushFolderToDisk(const std::filesystem::path&) {}

#else

bool FlushFileToDisk(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void FlushFolderToDisk(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

#endif

}  // namespace yj::zip::detail
