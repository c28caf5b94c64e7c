// Inside the store: files by native path, with positioned reads and writes
// that either move every byte or report failure, data syncs, folder syncs,
// renames over a target, and advisory locks (so two programs never write one
// table at once). Nothing here throws; each failure notes its reason
// (SystemErrorText).
//
// Every file the store writes, creates, renames or removes goes through
// here, so here it keeps the rule about links below the program folder
// (platform/fs/link_guard.h): no table, memo, index or journal file there
// is written through a link. A file opened for reading and writing whose
// path below the program folder is a link, or passes through one, is read
// as ever but refuses every write and truncation ("路径中有链接，程序目录中
// 的文件不经链接写入"); one to be created there is refused, as is a rename
// from a path through a linked folder or onto such a path or a link, and a
// removal through a linked folder (a link at the last step is removed
// itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/fs/fs.h"

namespace yj::store::detail {

// A file's device and inode.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

class StoreFile {
 public:
  // Create: new or truncated; OpenOrCreate keeps what is there; CreateNew
  // only makes a file where none stands (errno EEXIST, noted, where one does).
  enum class Mode { Read, ReadWrite, Create, OpenOrCreate, CreateNew };

  StoreFile() = default;
  ~StoreFile() { Close(); }
  StoreFile(StoreFile&& other) noexcept : m_fd(other.m_fd), m_writeRefusal(std::move(other.m_writeRefusal)) {
    other.m_fd = -1;
  }
  StoreFile& operator=(StoreFile&& other) noexcept;
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // False with `error` set when the file cannot be opened. ReadWrite on a
  // path the link rule refuses opens for reading, every write refused.
  // `created` (when given) tells whether the open made the file: one made
  // by this open is empty, with no size to read.
  bool Open(const std::filesystem::path& path, Mode mode, std::string* error, bool* created = nullptr);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  // Why every write of this file is refused (a link below the program
  // folder on its way); "" when writes are not.
  const std::string& WriteRefusal() const { return m_writeRefusal; }

  // Exactly `size` bytes at `offset`; false on an error or a short file.
  bool ReadAt(std::uint64_t offset, void* data, std::size_t size) const;
  // Up to `size` bytes; the count read, or nullopt on an error.
  std::optional<std::size_t> ReadSomeAt(std::uint64_t offset, void* data, std::size_t size) const;
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  bool Sync();
  bool Truncate(std::uint64_t size);
  // The file's size, and its identity on its device (to tell one file under
  // two names): a read that fails (fstat refused) is Failed, its reason noted
  // for SystemErrorText, never a size or identity to go on with. Each is a
  // call the disk failure tests may refuse (FileOp::Size).
  fs::Reading<std::uint64_t> Size() const;
  fs::Reading<FileIdentity> Identity() const;
  // Non-blocking advisory lock: exclusive for writers, shared for readers.
  bool Lock(bool exclusive);

 private:
  int m_fd = -1;
  std::string m_writeRefusal;  // why writes are refused; "" when they are not
};

// Why the last call of this file layer on this thread that failed failed,
// in Chinese ("磁盘读写错误"): noted at the failing call itself, so a
// clean-up between the failure and its message (a close, the removal of a
// work file, a library call that sets errno) never changes it. A call that
// failed without a system error names the disk's failure (a write that
// moved no byte, a refusal by the test disk) or that the file ended early
// (a read past its end). Never "系统错误 0".
std::string SystemErrorText();
// Notes `reason` as this thread's last, for a failure another thread met
// on its behalf (a block of a scan read on a worker); "" notes nothing.
void NoteFailure(const std::string& reason);

// Keeps the reason noted last across a clean-up whose own calls may fail
// too, and puts it back when it goes: the message says the first failure.
class KeptFailure {
 public:
  KeptFailure();
  ~KeptFailure();
  KeptFailure(const KeptFailure&) = delete;
  KeptFailure& operator=(const KeptFailure&) = delete;

 private:
  std::string m_reason;
};

// True (the reason noted for SystemErrorText) when the link rule refuses
// a new file renamed onto `target`: a link stands there, or on its way down
// from the program folder. Asked before any new file is written for it, so
// a refusal leaves no work file behind.
bool TargetRefusedThroughLink(const std::filesystem::path& target);

bool SyncFolder(const std::filesystem::path& folder);
// Renames `from` over `to`, replacing it atomically.
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);
// True when the file is gone afterwards.
bool RemoveFile(const std::filesystem::path& path);
// Whether a plain file stands at `path` (the link there followed); a look
// the system refuses is Failed, its reason noted for SystemErrorText too,
// never taken for a file that is not there (fs::Look).
fs::Look FileExistsNative(const std::filesystem::path& path);
// A file, a folder or a link of that name (a link not followed); Failed as
// FileExistsNative.
fs::Look PathExistsNative(const std::filesystem::path& path);
// Whether the name itself is a symbolic link (There) or something else
// stands there (NotThere); Failed as FileExistsNative, also where nothing
// stands.
fs::Look IsLinkNative(const std::filesystem::path& path);
// The device and inode of a folder (or file): the same while it is renamed
// or moved on its disk, another for a copy. NotThere where nothing stands;
// Failed as FileExistsNative.
fs::Reading<FileIdentity> PathIdentity(const std::filesystem::path& path);

// For the crash test only: after `countdown` more file changes (writes,
// syncs, renames, deletions, truncations) the process kills itself with SIGKILL; with
// `tear`, a fatal write first writes only part of its bytes, as a write cut
// short by the kill would. 0 turns it off.
void SetKillPointForTesting(std::int64_t countdown, bool tear);
// For crash tests: the file changes made so far by this process, so a test
// can count the steps of a routine and then kill it at each one.
std::uint64_t FileChangesForTesting();

}  // namespace yj::store::detail
