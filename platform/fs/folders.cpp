// Folders by program text paths: create, delete, list with a wildcard, copy
// a tree, and fresh temporary folders.
//
// Listings give names as program texts (GBK) sorted by their bytes. The tree
// copy works on native names throughout, so a file whose native name has no
// GBK form is copied all the same; it reports true only when every file was
// copied, so a caller never deletes an original after a partial copy.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/fs/file_ops.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/fs/other_entries.h"
#include "platform/text/gbk.h"
#include "platform/text/system_errors.h"

namespace yj::fs {
namespace {

namespace stdfs = std::filesystem;

std::size_t CharLength(std::string_view s, std::size_t i) {
  return text::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Wildcard match over characters: '*' any run, '?' one character (a
// double-byte character counts one), ASCII letters without regard to case.
bool Matches(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    const std::size_t nLen = CharLength(name, n);
    if (p < pattern.size()) {
      const std::size_t pLen = CharLength(pattern, p);
      if (pLen == 1 && pattern[p] == '*') {
        starP = ++p;
        starN = n;
        continue;
      }
      const bool same = (pLen == 1 && pattern[p] == '?') ||
                        (pLen == nLen && (nLen == 2 ? name.compare(n, 2, pattern.substr(p, 2)) == 0
                                                    : LowerAscii(name[n]) == LowerAscii(pattern[p])));
      if (same) {
        n += nLen;
        p += pLen;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    starN += CharLength(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Whether an error of a look says that nothing stands there, as a look
// reads it: an answer, not a failure.
bool NothingThere(const std::error_code& ec) { return ec.value() == ENOENT || ec.value() == ENOTDIR; }
// Whether an error of an entry's kind says that the entry is a link that
// leads nowhere (or round in a loop): an entry of its own kind, listed by
// ListOtherEntries.
bool LeadsNowhere(const std::error_code& ec) { return NothingThere(ec) || ec.value() == ELOOP; }

// One listing, counted as one look the disk may refuse. A folder that is
// not there lists nothing; a folder the system does not open, a read of it
// that fails midway, or an entry whose kind it does not tell fails the
// listing whole: a shorter list would read as files that are not there.
template <typename Keep>
Listing List(std::string_view folder, Keep keep) {
  if (detail::FileOpFails(detail::FileOp::Stat)) return Listing::Refused(LookFailureText(EIO, folder));
  std::vector<std::string> names;
  std::error_code ec;
  stdfs::directory_iterator it(NativePath(folder), ec);
  if (ec) return NothingThere(ec) ? Listing::Of({}) : Listing::Refused(LookFailureText(ec.value(), folder));
  for (const stdfs::directory_iterator end; it != end; it.increment(ec)) {
    if (detail::ListingEntryFails(ec)) break;
    std::error_code typeEc;
    const bool kept = keep(*it, typeEc);
    if (typeEc && !LeadsNowhere(typeEc)) return Listing::Refused(LookFailureText(typeEc.value(), folder));
    // A name GBK cannot hold has no program text to address it by: it is
    // not listed (no program routine could open it).
    const text::GbkConversion name = ProgramPath(it->path().filename());
    if (name.Converted() && kept) names.push_back(name.text);
  }
  if (ec) return Listing::Refused(LookFailureText(ec.value(), folder));
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return text::CompareBytes(a, b) < 0;
  });
  return Listing::Of(std::move(names));
}

bool NoteEntryFailure(const stdfs::path& entry, const std::error_code& ec);

// Makes a folder of a tree copy; false, with the reason noted, when it
// cannot be had.
bool MakeCopyFolder(const stdfs::path& to) {
  if (WriteThroughLinkInProgramFolder(to, LinkSteps::OnTheWay)) return false;
  std::error_code made, ec;
  stdfs::create_directories(to, made);
  return stdfs::is_directory(to, ec) || NoteFileError(made ? made.value() : ENOTDIR);
}

bool CopyTree(const stdfs::path& from, const stdfs::path& to, const stdfs::path& root) {
  std::error_code ec;
  if (!MakeCopyFolder(to)) return false;
  // Read the whole listing first: files copied into `to` never join it, even
  // when `to` lies inside `from`.
  // A listing that fails fails the copy, as the listings of ListFiles do:
  // a folder copied without the files it did not list is no copy.
  std::vector<stdfs::directory_entry> entries;
  if (detail::FileOpFails(detail::FileOp::Stat)) return NoteFileError(EIO);
  for (stdfs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    if (detail::ListingEntryFails(ec)) break;
    entries.push_back(*it);
  }
  if (ec) return NoteFileError(ec.value());
  bool all = true;
  for (const stdfs::directory_entry& entry : entries) {
    std::error_code typeEc;
    const stdfs::path name = entry.path().filename();
    if (entry.is_directory(typeEc)) {
      if (name.native().starts_with(".")) continue;
      // The copy itself is passed over; an identity the system refused to
      // tell fails the copy, never taken for another folder to copy.
      const bool itself = stdfs::equivalent(entry.path(), root, typeEc);
      if (typeEc) {
        all = NoteFileError(typeEc.value());
        continue;
      }
      if (itself) continue;
      all = CopyTree(entry.path(), to / name, root) && all;
    } else if (entry.is_regular_file(typeEc)) {
      all = CopyNativeFile(entry.path(), to / name) && all;
    } else if (typeEc) {
      // An entry whose kind is not told is named: a link that leads nowhere,
      // or one the system does not show.
      all = NoteEntryFailure(entry.path(), typeEc);
    }
  }
  return all;
}

// Removes a tree entry by entry, deepest first, each removal one file
// change (a kill part way leaves part of the tree).
void RemoveTree(const stdfs::path& p) {
  std::error_code ec;
  if (stdfs::is_directory(stdfs::symlink_status(p, ec))) {
    std::vector<stdfs::path> entries;
    for (stdfs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
      if (detail::ListingEntryFails(ec)) break;
      entries.push_back(it->path());
    }
    for (const stdfs::path& entry : entries) RemoveTree(entry);
  }
  detail::FileChangeStep();
  if (detail::FileOpFails(detail::FileOp::Remove))
    NoteFileError(EIO);
  else if (!stdfs::remove(p, ec) && ec)
    NoteFileError(ec.value());
}

}  // namespace

namespace {
// This thread's last reasons: why its last CreateFolder failed ("" after a
// success), and why its last file change failed. They outlive the thread's
// other objects: the main thread's are destroyed before the program's
// static objects, whose destructors may still delete a folder (a temporary
// folder a test keeps for its whole run) and note a reason. So they are
// held behind a pointer with no destructor of its own, freed with the
// thread; one wanted after that is made again and left to the process's end.
struct Reasons {
  std::string folder;
  std::string file;
};
thread_local Reasons* t_reasons = nullptr;
thread_local bool t_reasonsFreed = false;
struct FreeReasons {
  ~FreeReasons() {
    delete t_reasons;
    t_reasons = nullptr;
    t_reasonsFreed = true;
  }
};
Reasons& ThreadReasons() {
  if (t_reasons == nullptr) {
    t_reasons = new Reasons;
    if (!t_reasonsFreed) {
      thread_local FreeReasons freeWithTheThread;
      (void)freeWithTheThread;
    }
  }
  return *t_reasons;
}
}  // namespace

bool CreateFolder(std::string_view path) {
  const stdfs::path p = NativePath(path);
  ThreadReasons().folder.clear();
  BeginFileChange();
  // No folder is made through a link: the folders on the way down are
  // judged (one at the last step that leads to a folder is that folder).
  if (WriteThroughLinkInProgramFolder(p, LinkSteps::OnTheWay)) {
    // The rule's own reason: a link, or the disk's failure at its look.
    ThreadReasons().folder = ThreadReasons().file;
    return false;
  }
  // A look that fails is no answer: the folder is neither taken as there
  // nor made over it, and the reason is the disk's.
  const auto refused = [](int error) {
    ThreadReasons().folder = text::SystemErrorText(error);
    return NoteFileError(error);
  };
  int refusal = EIO;
  const Look before = FolderLook(path, refusal);
  if (before.There()) return true;
  if (before.Failed()) return refused(refusal);
  detail::FileChangeStep();
  std::error_code made;
  if (detail::FileOpFails(detail::FileOp::Create)) return refused(EIO);
  if (stdfs::create_directories(p, made)) return true;
  const Look after = FolderLook(path, refusal);
  if (after.There()) return true;
  if (after.Failed()) return refused(refusal);
  // A path whose part is a file fails without a system error: say that too.
  return refused(made ? made.value() : ENOTDIR);
}

std::string LastFolderError() { return ThreadReasons().folder; }

namespace {
// Whether the reason was read since it was noted: read, it goes with the
// next file change; unread, it waits for its message, also across the
// clean-up a failed routine makes before it writes that message.
thread_local bool t_fileErrorRead = false;
}  // namespace

bool NoteFileError(int error) {
  ThreadReasons().file = text::SystemErrorText(error != 0 ? error : EIO);
  t_fileErrorRead = false;
  return false;
}

namespace {
// Whether a file system, or a folder bound from elsewhere, is mounted at
// `p`; false when the system cannot tell.
bool IsMountPoint(const stdfs::path& p) {
  struct statx at {};
  if (::statx(AT_FDCWD, p.c_str(), AT_SYMLINK_NOFOLLOW, 0, &at) == 0 &&
      (at.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
    return (at.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  struct stat self {
  }, parent{};
  return ::lstat(p.c_str(), &self) == 0 && ::stat(p.parent_path().c_str(), &parent) == 0 &&
         self.st_dev != parent.st_dev;
}
}  // namespace

bool NoteRenameError(int error, const stdfs::path& from, const stdfs::path& to) {
  if (error != EBUSY || (!IsMountPoint(from) && !IsMountPoint(to))) return NoteFileError(error);
  ThreadReasons().file = "这是一个挂载点（别处的磁盘或目录挂在这里），系统不允许移动它";
  t_fileErrorRead = false;
  return false;
}

void BeginFileChange() {
  if (t_fileErrorRead) ThreadReasons().file.clear();
}

namespace {
// Notes the refusal of a change below the program folder, if any.
bool Refused(std::string reason) {
  if (reason.empty()) return false;
  ThreadReasons().file = std::move(reason);
  t_fileErrorRead = false;
  return true;
}

// Notes why an entry of a tree could not be had, the entry named: a link
// that leads nowhere (or round in a loop) said as one, any other failure in
// the words of a failed look. False, for the failing routine to return.
bool NoteEntryFailure(const stdfs::path& entry, const std::error_code& ec) {
  ThreadReasons().file = LeadsNowhere(ec)
                             ? ShownNativePath(entry) + " 是一个链接，指向的文件不存在"
                             : "不能查看（" + text::SystemErrorText(ec.value()) + "） " + ShownNativePath(entry);
  t_fileErrorRead = false;
  return false;
}
}  // namespace

bool ThroughLinkInProgramFolder(const stdfs::path& p) {
  return Refused(LinkRefusal(p, LinkSteps::OnTheWay, LinkRemovalRefusal));
}

bool WriteThroughLinkInProgramFolder(const stdfs::path& p, LinkSteps steps) {
  return Refused(LinkRefusal(p, steps, LinkWriteRefusal));
}

std::string LastFileError() {
  t_fileErrorRead = true;
  return ThreadReasons().file;
}

std::string LastFileErrorSaid() {
  std::string why = LastFileError();
  return why.empty() ? text::SystemErrorText(0) : why;
}

bool DeleteFolder(std::string_view path) {
  BeginFileChange();
  const stdfs::path p = NativePath(path);
  // Never a whole file system: a path built from an empty folder text must
  // not wipe the disk.
  if (!p.empty() && p.relative_path().empty()) return NoteFileError(EINVAL);
  if (ThroughLinkInProgramFolder(p)) return false;
  std::error_code ec;
  // Gone only when a look says nothing stands there: a look the system
  // refuses is a failure, never a folder said removed.
  const stdfs::file_status st = stdfs::symlink_status(p, ec);
  if (st.type() == stdfs::file_type::not_found) return true;
  if (!stdfs::status_known(st)) return NoteFileError(ec ? ec.value() : EIO);
  if (!stdfs::is_directory(st)) return NoteFileError(ENOTDIR);  // a file or a link is not a folder
  RemoveTree(p);
  const stdfs::file_status left = stdfs::symlink_status(p, ec);
  return left.type() == stdfs::file_type::not_found || NoteFileError(ec && ec.value() != ENOENT ? ec.value() : EIO);
}

Listing ListFiles(std::string_view folder, std::string_view pattern) {
  return List(folder, [pattern](const stdfs::directory_entry& e, std::error_code& ec) {
    return e.is_regular_file(ec) && Matches(ProgramPath(e.path().filename()).text, pattern);
  });
}

Listing ListFolders(std::string_view folder) {
  return List(folder, [](const stdfs::directory_entry& e, std::error_code& ec) { return e.is_directory(ec); });
}

Listing ListOtherEntries(std::string_view folder) {
  return List(folder, [](const stdfs::directory_entry& e, std::error_code& ec) {
    const bool file = e.is_regular_file(ec);
    const bool sub = e.is_directory(ec);
    return !file && !sub;
  });
}

Look LinkStandsAt(std::string_view path) {
  struct stat st {};
  const stdfs::path native = NativePath(path);
  const int result = detail::FileOpFails(detail::FileOp::Stat) ? -1 : ::lstat(native.c_str(), &st);
  if (result != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return Look::Nothing();
    return Look::Refused("不能查看（" + text::SystemErrorText(error ? error : EIO) + "） " + ShownPath(path));
  }
  return S_ISLNK(st.st_mode) ? Look::Found() : Look::Nothing();
}

bool CopyFolderTree(std::string_view from, std::string_view to) {
  BeginFileChange();
  const stdfs::path source = NativePath(from), target = NativePath(to);
  std::error_code ec;
  if (!stdfs::is_directory(source, ec)) return NoteFileError(ec ? ec.value() : ENOENT);
  return MakeCopyFolder(target) && CopyTree(source, target, target);
}

bool FolderCopyVerified(std::string_view source, std::string_view copy) {
  const auto NotVerified = [](std::string why) {
    Refused(std::move(why));
    return false;
  };
  // A look that fails verifies nothing, as a folder that is not there; each
  // says why (LastFileError) for the message of the work it stops.
  for (const std::string_view folder : {source, copy}) {
    const Look there = FolderExists(folder);
    if (there.Failed()) return NotVerified(there.Why());
    if (!there.There()) return NotVerified("目录不存在：" + ShownPath(folder));
  }
  const Listing files = ListFiles(source);
  if (files.Failed()) return NotVerified(files.Why());
  const Listing folders = ListFolders(source);
  if (folders.Failed()) return NotVerified(folders.Why());
  for (const std::string& name : files.Names()) {
    const std::optional<std::string> original = ReadFile(JoinPath(source, name));
    if (!original) return false;  // ReadFile noted why
    const std::optional<std::string> copied = ReadFile(JoinPath(copy, name));
    if (!copied) return false;
    if (*original != *copied) return NotVerified("复制的文件与原文件不同：" + ShownPath(JoinPath(copy, name)));
  }
  for (const std::string& name : folders.Names()) {
    if (name.empty() || name[0] == '.') continue;
    if (!FolderCopyVerified(JoinPath(source, name), JoinPath(copy, name))) return false;
  }
  return true;
}

std::string MakeTempFolder(std::string_view prefix) {
  std::error_code ec;
  stdfs::path base = stdfs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (NativePath(prefix).native() + "-XXXXXX")).native();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  text::GbkConversion made = ProgramPath(pattern);
  if (!made.Converted()) {
    std::filesystem::remove(pattern, ec);  // no program text can name it
    return {};
  }
  return std::move(made.text);
}

}  // namespace yj::fs
