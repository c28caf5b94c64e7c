// The program's records read back whole or not at all. See record_file.h.
#include "platform/fs/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/link_guard.h"
#include "platform/fs/native_path.h"
#include "platform/text/system_errors.h"

namespace yj::fs {

namespace {

using detail::FileOp;

RecordFile Failed(RecordFile::State state, std::string why) {
  RecordFile file;
  file.state = state;
  file.why = std::move(why);
  return file;
}

// The failure of `call` on `path`, with the system's reason (EIO when it
// gave none, so the reason is never empty).
RecordFile Unreadable(std::string_view call, int error, std::string_view path) {
  return Failed(RecordFile::State::Unreadable,
                std::string(call) + "（" + text::SystemErrorText(error ? error : EIO) + "） " + ShownPath(path));
}

// lstat, the disk refusing it once when a test asks.
int StatOf(const std::string& native, struct stat& st) {
  if (detail::FileOpFails(FileOp::Stat)) return -1;
  return ::lstat(native.c_str(), &st);
}

}  // namespace

RecordFile RecordFilePresence(std::string_view path) {
  // A folder on the way that is a link (the mark's folder, cdk, zdbf led
  // elsewhere) makes the file another folder's record: refused as a link
  // at the last step is. A step that cannot be looked at is no step without
  // a link.
  if (const std::string refusal = LinkRefusal(NativePath(path), LinkSteps::OnTheWay, LinkReadRefusal);
      !refusal.empty()) {
    if (refusal == LinkReadRefusal) return Failed(RecordFile::State::NotAFile, ShownPath(path) + " " + refusal);
    return Failed(RecordFile::State::Unreadable, "不能查看（" + refusal + "） " + ShownPath(path));
  }
  struct stat st {};
  if (StatOf(NativePath(path).native(), st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return Unreadable("不能查看", errno, path);
  }
  if (!S_ISREG(st.st_mode)) {
    const char* what = S_ISLNK(st.st_mode) ? "是一个链接" : S_ISDIR(st.st_mode) ? "是一个目录" : "不是普通文件";
    return Failed(RecordFile::State::NotAFile, ShownPath(path) + " " + what);
  }
  RecordFile file;
  file.state = RecordFile::State::Read;
  return file;
}

RecordFile ReadRecordFile(std::string_view path, std::size_t maxBytes) {
  RecordFile presence = RecordFilePresence(path);
  if (!presence.Read()) return presence;
  const std::string native = NativePath(path).native();
  const int fd = detail::FileOpFails(FileOp::Open) ? -1 : ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return Unreadable("不能打开", errno, path);
  struct stat st {};
  if ((detail::FileOpFails(FileOp::Stat) ? -1 : ::fstat(fd, &st)) != 0) {
    const int error = errno;
    ::close(fd);
    return Unreadable("不能查看", error, path);
  }
  if (!S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return Failed(RecordFile::State::NotAFile,
                  ShownPath(path) + " 不是普通文件或大于 " + std::to_string(maxBytes) + " 字节");
  }
  RecordFile file;
  file.state = RecordFile::State::Read;
  char buffer[65536];
  for (;;) {
    const ssize_t n = detail::FileOpFails(FileOp::Read) ? -1 : ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return Unreadable("不能读取", error, path);
    }
    if (n == 0) break;
    file.text.append(buffer, static_cast<std::size_t>(n));
    if (file.text.size() > maxBytes) {
      ::close(fd);
      return Failed(RecordFile::State::NotAFile, ShownPath(path) + " 大于 " + std::to_string(maxBytes) + " 字节");
    }
  }
  ::close(fd);
  return file;
}

}  // namespace yj::fs
