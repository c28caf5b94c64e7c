// POSIX implementation of the store's file access.
#include "platform/store/store_file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/fs/kill_point.h"
#include "platform/fs/link_guard.h"
#include "platform/fs/native_path.h"
#include "platform/store/call_reason.h"
#include "platform/store/read_faults.h"
#include "platform/text/system_errors.h"

namespace yj::store::detail {
namespace {

// The store's file changes count among all file changes of the process
// (platform/fs kill points), so a crash test kills at each in turn.
bool KillPointReached() { return fs::detail::FileChangeKillPoint(); }

// Why the last file call of this thread that failed failed, in the
// program's words, noted at that call: a clean-up call or a library call
// made before the message is written never changes it. Empty until a call
// fails.
thread_local std::string t_lastReason;

// Notes the system's error number of a call that failed, taken at once; a
// call that failed without one (a write that moved no byte, a refusal by
// the test disk) notes the disk's failure. Returns false, for the caller
// to return.
bool Failed(int error) {
  t_lastReason = text::SystemErrorText(error != 0 ? error : EIO);
  return false;
}
bool FailedNow() { return Failed(errno); }
// Notes a refusal by its own words; false, for the caller to return.
bool Refuse(const std::string& reason) {
  t_lastReason = reason;
  return false;
}
// True (the reason noted) when the link rule refuses a change at `p`.
bool RefusedThroughLink(const std::filesystem::path& p, fs::LinkSteps steps, std::string_view linkReason) {
  std::string refusal = fs::LinkRefusal(p, steps, linkReason);
  if (refusal.empty()) return false;
  t_lastReason = std::move(refusal);
  return true;
}

constexpr const char* ShortFileText = "文件比应有的短";

// A file change the test's fail point refuses (after its kill point), or
// the one call of its kind a test fails once: the caller notes it as a disk
// refusal (Failed(EIO)).
bool Refused(fs::detail::FileOp op) { return fs::detail::FileOpFails(op) || fs::detail::FileChangeFails(); }

[[noreturn]] void KillNow() { fs::detail::KillProcessNow(); }

// The file whose reads fail (FailReadsForTesting), by its identity.
std::atomic<bool> failingReads{false};
std::mutex failingMutex;
std::pair<std::uint64_t, std::uint64_t> failingFile;

bool ReadFailsForTesting(int fd) {
  if (!failingReads.load(std::memory_order_relaxed)) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  std::lock_guard<std::mutex> lock(failingMutex);
  return failingFile == FileIdentity(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
}

// One fstat of an open file, the disk refusing it once when a test asks;
// false with the reason noted when it fails.
bool StatOpenFile(int fd, struct stat& st) {
  if (fd < 0) return Failed(EBADF);
  if (fs::detail::FileOpFails(fs::detail::FileOp::Size)) return Failed(EIO);
  return ::fstat(fd, &st) == 0 || FailedNow();
}

// The answer of a read of an open file's state that failed: the reason
// noted for SystemErrorText is its reason.
template <class T>
fs::Reading<T> RefusedReading() {
  return fs::Reading<T>::Refused(SystemErrorText());
}

}  // namespace

void SetKillPointForTesting(std::int64_t countdown, bool tear) { fs::detail::SetKillPointForTesting(countdown, tear); }

std::uint64_t FileChangesForTesting() { return fs::detail::FileChangesForTesting(); }

StoreFile& StoreFile::operator=(StoreFile&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = other.m_fd;
    m_writeRefusal = std::move(other.m_writeRefusal);
    other.m_fd = -1;
  }
  return *this;
}

bool StoreFile::Open(const std::filesystem::path& path, Mode mode, std::string* error, bool* created) {
  Close();
  if (created) *created = false;
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case Mode::OpenOrCreate: flags |= O_RDWR | O_CREAT; break;
    case Mode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
  }
  if (mode != Mode::Read) {
    // No write through a link below the program folder: a file that is
    // there is read as ever, its writes refused; none is made there.
    std::string refusal = fs::LinkRefusal(path, fs::LinkSteps::EveryStep, fs::LinkWriteRefusal);
    if (!refusal.empty()) {
      if (mode != Mode::ReadWrite) {
        t_lastReason = refusal;
        if (error) *error = std::move(refusal);
        return false;
      }
      flags = O_CLOEXEC | O_RDONLY;
      m_writeRefusal = std::move(refusal);
    }
  }
  // The disk may refuse an open once when a test asks: a creation as a
  // change, an open of a file that stands as a read.
  if (fs::detail::FileOpFails((flags & O_CREAT) != 0 ? fs::detail::FileOp::Create : fs::detail::FileOp::Open)) {
    Failed(EIO);
    if (error) *error = SystemErrorText();
    return false;
  }
  // Made here or there already: told apart by an exclusive creation first,
  // then an open of what stands (made again should it go in between).
  const bool tell = created != nullptr && (flags & O_CREAT) != 0 && (flags & O_TRUNC) == 0;
  for (int tries = 0; tries < 3; ++tries) {
    do {
      m_fd = ::open(path.c_str(), tell ? flags | O_EXCL : flags, 0644);
    } while (m_fd < 0 && errno == EINTR);
    if (!tell || m_fd >= 0 || errno != EEXIST) {
      if (tell && m_fd >= 0) *created = true;
      break;
    }
    do {
      m_fd = ::open(path.c_str(), flags & ~O_CREAT, 0644);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd >= 0 || errno != ENOENT) break;
  }
  if (m_fd < 0) {
    FailedNow();
    m_writeRefusal.clear();
    if (error) *error = SystemErrorText();
    return false;
  }
  return true;
}

void StoreFile::Close() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  m_writeRefusal.clear();
}

bool StoreFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) const {
  const auto got = ReadSomeAt(offset, data, size);
  if (got && *got != size) {
    // No system error: the file ends before the bytes asked for (cut short
    // by another program, or damaged).
    t_lastReason = ShortFileText;
    return false;
  }
  return got.has_value();
}

std::optional<std::size_t> StoreFile::ReadSomeAt(std::uint64_t offset, void* data, std::size_t size) const {
  if (m_fd < 0) {
    Failed(EBADF);
    return std::nullopt;
  }
  if (ReadFailsForTesting(m_fd) || fs::detail::FileOpFails(fs::detail::FileOp::Read)) {
    Failed(EIO);
    return std::nullopt;
  }
  auto* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(m_fd, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      FailedNow();
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool StoreFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (m_fd < 0) return Failed(EBADF);
  if (!m_writeRefusal.empty()) return Refuse(m_writeRefusal);
  const auto* p = static_cast<const char*>(data);
  if (KillPointReached()) {
    if (fs::detail::KillTears() && size > 1) {
      const ssize_t torn = ::pwrite(m_fd, p, size / 2, static_cast<off_t>(offset));
      (void)torn;
    }
    KillNow();
  }
  if (Refused(fs::detail::FileOp::Write)) return Failed(EIO);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(m_fd, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailedNow();
    }
    if (n == 0) return Failed(EIO);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool StoreFile::Sync() {
  if (m_fd < 0) return Failed(EBADF);
  if (KillPointReached()) KillNow();
  if (Refused(fs::detail::FileOp::Sync)) return Failed(EIO);
  if (!fs::detail::SyncsReachTheDisk()) return true;
  int rc;
  do {
    rc = ::fdatasync(m_fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 || FailedNow();
}

bool StoreFile::Truncate(std::uint64_t size) {
  if (m_fd < 0) return Failed(EBADF);
  if (!m_writeRefusal.empty()) return Refuse(m_writeRefusal);
  if (KillPointReached()) KillNow();
  if (Refused(fs::detail::FileOp::Write)) return Failed(EIO);
  int rc;
  do {
    rc = ::ftruncate(m_fd, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0 || FailedNow();
}

fs::Reading<std::uint64_t> StoreFile::Size() const {
  struct stat st{};
  if (!StatOpenFile(m_fd, st)) return RefusedReading<std::uint64_t>();
  return fs::Reading<std::uint64_t>::Of(static_cast<std::uint64_t>(st.st_size));
}

fs::Reading<FileIdentity> StoreFile::Identity() const {
  struct stat st{};
  if (!StatOpenFile(m_fd, st)) return RefusedReading<FileIdentity>();
  return fs::Reading<FileIdentity>::Of({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
}

bool StoreFile::Lock(bool exclusive) {
  if (m_fd < 0) return Failed(EBADF);
  int rc;
  do {
    rc = ::flock(m_fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 || FailedNow();
}

std::string SystemErrorText() { return t_lastReason.empty() ? text::SystemErrorText(EIO) : t_lastReason; }
void NoteFailure(const std::string& reason) {
  if (!reason.empty()) t_lastReason = reason;
}

KeptFailure::KeptFailure() : m_reason(t_lastReason) {}
KeptFailure::~KeptFailure() { t_lastReason = std::move(m_reason); }

bool TargetRefusedThroughLink(const std::filesystem::path& target) {
  return RefusedThroughLink(target, fs::LinkSteps::EveryStep, fs::LinkWriteRefusal);
}

bool SyncFolder(const std::filesystem::path& folder) {
  if (KillPointReached()) KillNow();
  if (Refused(fs::detail::FileOp::Sync)) return Failed(EIO);
  if (!fs::detail::SyncsReachTheDisk()) return true;
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FailedNow();
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  const int error = errno;
  ::close(fd);
  return rc == 0 || Failed(error);
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Nothing moves through a linked folder, nor over a link: the file it
  // would replace is the one the link stands for.
  if (RefusedThroughLink(from, fs::LinkSteps::OnTheWay, fs::LinkRemovalRefusal) ||
      RefusedThroughLink(to, fs::LinkSteps::EveryStep, fs::LinkWriteRefusal))
    return false;
  if (KillPointReached()) KillNow();
  if (Refused(fs::detail::FileOp::Rename)) return Failed(EIO);
  return ::rename(from.c_str(), to.c_str()) == 0 || FailedNow();
}

bool RemoveFile(const std::filesystem::path& path) {
  if (RefusedThroughLink(path, fs::LinkSteps::OnTheWay, fs::LinkRemovalRefusal)) return false;
  if (KillPointReached()) KillNow();
  if (Refused(fs::detail::FileOp::Remove)) return Failed(EIO);
  if (::unlink(path.c_str()) == 0) return true;
  return errno == ENOENT || FailedNow();
}

namespace {

// The answer of a look the system refused: the reason noted and said with
// the path. A refusal made for a test fails as the disk would (EIO).
fs::Look RefusedLook(int error, const std::filesystem::path& path) {
  Failed(error ? error : EIO);
  return fs::Look::Refused("不能查看（" + SystemErrorText() + "） " + fs::ShownNativePath(path));
}

}  // namespace

fs::Look FileExistsNative(const std::filesystem::path& path) {
  if (fs::detail::FileOpFails(fs::detail::FileOp::Stat)) return RefusedLook(EIO, path);
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? fs::Look::Found() : fs::Look::Nothing();
  if (errno == ENOENT || errno == ENOTDIR) return fs::Look::Nothing();
  return RefusedLook(errno, path);
}

fs::Look PathExistsNative(const std::filesystem::path& path) {
  if (fs::detail::FileOpFails(fs::detail::FileOp::Stat)) return RefusedLook(EIO, path);
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0) return fs::Look::Found();
  if (errno == ENOENT || errno == ENOTDIR) return fs::Look::Nothing();
  return RefusedLook(errno, path);
}

fs::Look IsLinkNative(const std::filesystem::path& path) {
  if (fs::detail::FileOpFails(fs::detail::FileOp::Stat)) return RefusedLook(EIO, path);
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0) return S_ISLNK(st.st_mode) ? fs::Look::Found() : fs::Look::Nothing();
  if (errno == ENOENT || errno == ENOTDIR) return fs::Look::Nothing();
  return RefusedLook(errno, path);
}

fs::Reading<FileIdentity> PathIdentity(const std::filesystem::path& path) {
  if (fs::detail::FileOpFails(fs::detail::FileOp::Stat))
    return fs::Reading<FileIdentity>::Refused(RefusedLook(EIO, path).Why());
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0)
    return fs::Reading<FileIdentity>::Of(
        {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
  if (errno == ENOENT || errno == ENOTDIR) return fs::Reading<FileIdentity>::Nothing();
  return fs::Reading<FileIdentity>::Refused(RefusedLook(errno, path).Why());
}

}  // namespace yj::store::detail

namespace yj::store {

const std::string& LastStoreSystemError() { return detail::t_lastReason; }

CallReason::CallReason() : m_older(std::move(detail::t_lastReason)) { detail::t_lastReason.clear(); }
CallReason::~CallReason() {
  if (detail::t_lastReason.empty()) detail::t_lastReason = std::move(m_older);
}
const std::string& CallReason::Noted() const { return detail::t_lastReason; }

void FailReadsForTesting(std::string_view path) {
  std::lock_guard<std::mutex> lock(detail::failingMutex);
  struct stat st{};
  if (path.empty() || ::stat(fs::NativePath(path).c_str(), &st) != 0) {
    detail::failingReads = false;
    return;
  }
  detail::failingFile = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  detail::failingReads = true;
}

}  // namespace yj::store
