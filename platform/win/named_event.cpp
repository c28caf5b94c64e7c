// Named events across processes: a lock file per name in the user's runtime
// folder. Every handle holds a shared flock on the name's file; "exists" means
// that some handle holds it, tested with a non-blocking exclusive lock on a
// fresh descriptor (flock locks belong to open file descriptions, so the test
// also sees this process's own handles). A guard file serialises creation, so
// two programs starting at the same moment cannot both be first.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/win/named_event.h"

namespace yj::win {

namespace {

std::map<int, int>& Handles() {  // handle -> descriptor
  static std::map<int, int> handles;
  return handles;
}
int g_nextHandle = 1;

// The runtime folder: $XDG_RUNTIME_DIR, else /tmp/yanji-<uid> made private.
std::string RuntimeFolder() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
    struct stat st {};
    if (::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) return xdg;
  }
  const std::string folder = "/tmp/yanji-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  // Refuse a folder that another user made or opened to others.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077)) {
    return {};
  }
  return folder;
}

// File name from the name's bytes (hex), so any GBK name is a safe file name.
std::string LockPath(std::string_view name, const char* suffix) {
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return {};
  static const char* hex = "0123456789abcdef";
  std::string file = folder + "/yanji-event-";
  for (unsigned char c : name) {
    file += hex[c >> 4];
    file += hex[c & 15];
  }
  return file + suffix;
}

int OpenLockFile(const std::string& path) {
  if (path.empty()) return -1;
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

bool HeldByAnyone(const std::string& path) {
  const int fd = OpenLockFile(path);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);  // drops the test lock, if it was taken
  return held;
}

EventHandle Keep(int fd) {
  const int handle = g_nextHandle++;
  Handles()[handle] = fd;
  return handle;
}

}  // namespace

CreatedEvent CreateNamedEvent(std::string_view name) {
  CreatedEvent result;
  const std::string path = LockPath(name, ".lock");
  const std::string guardPath = LockPath(name, ".guard");
  const int guard = OpenLockFile(guardPath);
  if (guard < 0) return result;
  ::flock(guard, LOCK_EX);
  result.alreadyExisted = HeldByAnyone(path);
  const int fd = OpenLockFile(path);
  if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    result.handle = Keep(fd);
  } else if (fd >= 0) {
    ::close(fd);
  }
  ::close(guard);
  return result;
}

EventHandle OpenNamedEvent(std::string_view name) {
  const std::string path = LockPath(name, ".lock");
  const std::string guardPath = LockPath(name, ".guard");
  const int guard = OpenLockFile(guardPath);
  if (guard < 0) return 0;
  ::flock(guard, LOCK_EX);
  EventHandle handle = 0;
  if (HeldByAnyone(path)) {
    const int fd = OpenLockFile(path);
    if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
      handle = Keep(fd);
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  ::close(guard);
  return handle;
}

bool CloseNamedEvent(EventHandle handle) {
  auto it = Handles().find(handle);
  if (it == Handles().end()) return false;
  ::close(it->second);
  Handles().erase(it);
  return true;
}

}  // namespace yj::win
