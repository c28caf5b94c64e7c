// Files by program text paths: whole-file reads and safe writes, copies,
// renames and deletes.
//
// A write or a copy goes to a fresh temporary file in the target's folder,
// is flushed to the disk (fsync) and then renamed over the target, and the
// folder itself is flushed: after a crash at any point the target holds
// either its old or its new content, never a part. A failure removes the
// temporary file and leaves the target as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/fs/file_ops.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/text/system_errors.h"

namespace yj::fs {
namespace {

namespace stdfs = std::filesystem;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The temporary file of a write is "." + the target's name + ".tmp" + the
// process id + "-" + a counter (IsWriteTemporaryName knows it again).
constexpr std::string_view TempMark = ".tmp";

// Opens a new temporary file beside `target`; -1 on failure.
int OpenTempBeside(const stdfs::path& target, stdfs::path& tempPath) {
  static std::atomic<unsigned> counter{0};
  const stdfs::path folder = target.has_parent_path() ? target.parent_path() : stdfs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder / ("." + target.filename().native() + std::string(TempMark) + std::to_string(::getpid()) + "-" +
                         std::to_string(counter.fetch_add(1)));
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolderOf(const stdfs::path& target) {
  const stdfs::path folder = target.has_parent_path() ? target.parent_path() : stdfs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    if (detail::SyncsReachTheDisk()) ::fsync(fd);
    ::close(fd);
  }
}

// Writes a temporary file with `fill`, flushes it and renames it over target.
template <typename Fill>
bool ReplaceFile(const stdfs::path& target, Fill fill) {
  using detail::FileOp;
  // The new file replaces a link standing at the target, never writes
  // through it; a folder on the way down that is a link is refused.
  if (WriteThroughLinkInProgramFolder(target, LinkSteps::OnTheWay)) return false;
  stdfs::path tempPath;
  if (detail::FileOpFails(FileOp::Create)) return NoteFileError(EIO);
  const int fd = OpenTempBeside(target, tempPath);
  if (fd < 0) return NoteFileError(errno);
  bool ok = !detail::FileOpFails(FileOp::Write) && fill(fd) && !detail::FileOpFails(FileOp::Sync) &&
            (!detail::SyncsReachTheDisk() || ::fsync(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  if (ok) detail::FileChangeStep();  // a kill here leaves the target as it was
  if (ok) ok = !detail::FileOpFails(FileOp::Rename) && ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    return NoteFileError(error);
  }
  SyncFolderOf(target);
  return true;
}

}  // namespace

bool CopyNativeFile(const stdfs::path& from, const stdfs::path& to) {
  using detail::FileOp;
  const int in = detail::FileOpFails(FileOp::Open) ? -1 : ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return NoteFileError(errno);
  struct stat st {};
  if ((detail::FileOpFails(FileOp::Size) ? -1 : ::fstat(in, &st)) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(in);
    return NoteFileError(error);
  }
  const bool ok = ReplaceFile(to, [in](int out) {
    static constexpr std::size_t Chunk = 1 << 20;
    std::string buffer(Chunk, '\0');
    for (;;) {
      const ssize_t n = detail::FileOpFails(FileOp::Read) ? -1 : ::read(in, buffer.data(), Chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) return true;
      if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n))) return false;
    }
  });
  ::close(in);
  return ok;
}

std::string LookFailureText(int error, std::string_view path) {
  return "不能查看（" + text::SystemErrorText(error ? error : EIO) + "） " + ShownPath(path);
}

namespace {

enum class Wanted { Anything, File, Folder };

// One look: stat (following links), the disk refusing it once when a test
// asks. Only "no such file" and "a file stands where a folder was meant"
// say that nothing stands there; every other refusal is a failed look, its
// system error kept in `refusal` when asked.
Look LookAt(std::string_view path, Wanted wanted, int* refusal = nullptr) {
  using detail::FileOp;
  struct stat st {};
  const stdfs::path native = NativePath(path);
  const int result = detail::FileOpFails(FileOp::Stat) ? -1 : ::stat(native.c_str(), &st);
  if (result != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return Look::Nothing();
    if (refusal != nullptr) *refusal = error;
    return Look::Refused(LookFailureText(error, path));
  }
  switch (wanted) {
    case Wanted::Anything: return Look::Found();
    case Wanted::File: return S_ISREG(st.st_mode) ? Look::Found() : Look::Nothing();
    case Wanted::Folder: return S_ISDIR(st.st_mode) ? Look::Found() : Look::Nothing();
  }
  return Look::Nothing();
}

}  // namespace

Look Exists(std::string_view path) { return LookAt(path, Wanted::Anything); }
Look FileExists(std::string_view path) { return LookAt(path, Wanted::File); }
Look FolderExists(std::string_view path) { return LookAt(path, Wanted::Folder); }
Look FolderLook(std::string_view path, int& refusal) { return LookAt(path, Wanted::Folder, &refusal); }

Reading<std::int64_t> FileSize(std::string_view path) {
  struct stat st {};
  const stdfs::path native = NativePath(path);
  const int result = detail::FileOpFails(detail::FileOp::Stat) ? -1 : ::stat(native.c_str(), &st);
  if (result != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return Reading<std::int64_t>::Nothing();
    return Reading<std::int64_t>::Refused(LookFailureText(error, path));
  }
  if (!S_ISREG(st.st_mode)) return Reading<std::int64_t>::Nothing();
  return Reading<std::int64_t>::Of(static_cast<std::int64_t>(st.st_size));
}

std::optional<std::string> ReadFile(std::string_view path) {
  using detail::FileOp;
  // A read that fails notes the system's reason for LastFileError: its
  // caller says it, never an empty reason.
  const auto failed = [](int error) -> std::optional<std::string> {
    NoteFileError(error);
    return std::nullopt;
  };
  const stdfs::path p = NativePath(path);
  const int fd = detail::FileOpFails(FileOp::Open) ? -1 : ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  struct stat st {};
  const int stated = detail::FileOpFails(FileOp::Size) ? -1 : ::fstat(fd, &st);
  if (stated != 0 || !S_ISREG(st.st_mode)) {
    const int error = stated != 0 ? errno : EISDIR;
    ::close(fd);
    return failed(error);
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = detail::FileOpFails(FileOp::Read) ? -1 : ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return failed(error);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool WriteFile(std::string_view path, std::string_view bytes) {
  BeginFileChange();
  return ReplaceFile(NativePath(path), [bytes](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

bool AppendFile(std::string_view path, std::string_view bytes) {
  BeginFileChange();
  const stdfs::path p = NativePath(path);
  // An append writes into the file that stands there: a link there is refused too.
  if (WriteThroughLinkInProgramFolder(p, LinkSteps::EveryStep)) return false;
  detail::FileChangeStep();
  if (detail::FileOpFails(detail::FileOp::Write)) return NoteFileError(EIO);
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return NoteFileError(errno);
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && (!detail::SyncsReachTheDisk() || ::fsync(fd) == 0);
  const int error = errno;
  ok = (::close(fd) == 0) && ok;
  return ok || NoteFileError(error);
}

bool CopyFile(std::string_view from, std::string_view to) {
  BeginFileChange();
  return CopyNativeFile(NativePath(from), NativePath(to));
}

bool RenameFile(std::string_view from, std::string_view to) {
  BeginFileChange();
  const stdfs::path a = NativePath(from), b = NativePath(to);
  if (ThroughLinkInProgramFolder(a) || ThroughLinkInProgramFolder(b)) return false;
  detail::FileChangeStep();
  if (detail::FileOpFails(detail::FileOp::Rename)) return NoteFileError(EIO);
  if (::rename(a.c_str(), b.c_str()) == 0) {
    SyncFolderOf(b);
    return true;
  }
  // Across file systems: copy (flushed), then remove the original.
  if (errno != EXDEV) return NoteRenameError(errno, a, b);
  if (!CopyNativeFile(a, b)) return false;
  return ::unlink(a.c_str()) == 0 || NoteFileError(errno);
}

bool DeleteFile(std::string_view path) {
  BeginFileChange();
  const stdfs::path p = NativePath(path);
  if (ThroughLinkInProgramFolder(p)) return false;
  detail::FileChangeStep();
  if (detail::FileOpFails(detail::FileOp::Remove)) return NoteFileError(EIO);
  if (::unlink(p.c_str()) == 0) return true;
  return errno == ENOENT || errno == ENOTDIR || NoteFileError(errno);
}

bool DeletePlainFile(std::string_view path) {
  std::error_code ec;
  const stdfs::file_status st = stdfs::symlink_status(NativePath(path), ec);
  // A look the system refuses says nothing of what stands there.
  if (!stdfs::status_known(st)) {
    BeginFileChange();
    return NoteFileError(ec ? ec.value() : EIO);
  }
  if (!stdfs::is_regular_file(st)) return true;
  return DeleteFile(path);
}

bool IsWriteTemporaryName(std::string_view name) {
  const auto digits = [](std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::size_t mark = name.rfind(TempMark);
  if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2) return false;
  const std::string_view tail = name.substr(mark + TempMark.size());
  const std::size_t dash = tail.find('-');
  return dash != std::string_view::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

std::vector<std::string> RemoveWriteTemporaries(std::string_view folder) {
  std::vector<std::string> removed;
  std::error_code ec;
  // Links are not followed: nothing outside the folder is looked at. A
  // listing that fails (a sub-folder the system does not open or read
  // included) stops the walk, as an entry whose kind it does not tell: what
  // it did not see stays for a later start, never taken for nothing there.
  if (detail::FileOpFails(detail::FileOp::Stat)) return removed;
  stdfs::recursive_directory_iterator it(NativePath(folder), ec);
  for (; !ec && it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
    if (detail::ListingEntryFails(ec)) break;
    const stdfs::file_status status = it->symlink_status(ec);
    if (ec) break;
    if (!stdfs::is_regular_file(status)) continue;
    // Work files are named by the program: a name GBK cannot hold is none.
    if (!IsWriteTemporaryName(ProgramPath(it->path().filename()).text)) continue;
    detail::FileChangeStep();
    if (::unlink(it->path().c_str()) == 0) {
      const text::GbkConversion removedPath = ProgramPath(it->path());
      removed.push_back(removedPath.Converted() ? removedPath.text : ShownNativePath(it->path()));
    }
  }
  return removed;
}

}  // namespace yj::fs
