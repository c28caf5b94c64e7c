// Compressing a folder tree, or a list of roots (folders and single files,
// each under its own top-level name), into a ZIP archive.
//
// The trees are walked first (sorted by name, each folder's entry before its
// contents, symbolic links followed, a link back to an enclosing folder
// skipped), so the total for progress is known. The files' data are deflated
// at level 6 on worker threads (zip_deflate_pool.h) while the calling thread
// writes the archive under "<archive>.part" (zip_writer.h), taking each
// entry's deflated blocks in order, counting progress and honouring a
// cancel. Entries are written in the order walked. Only a complete
// archive, flushed to disk, is renamed over "<archive>"; on any failure the
// ".part" file is removed and an older archive stays as it was.
#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/link_guard.h"
#include "platform/fs/native_path.h"
#include "platform/text/gbk.h"
#include "platform/text/system_errors.h"
#include "platform/zip/zip.h"
#include "platform/zip/zip_deflate_pool.h"
#include "platform/zip/zip_internal.h"
#include "platform/zip/zip_writer.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace yj::zip {
namespace {

namespace stdfs = std::filesystem;
using detail::ProgressMeter;
using detail::ShowPath;

struct TreeEntry {
  std::string name;  // UTF-8 entry name; folders end with '/'
  stdfs::path::string_type native;  // the path as the system takes it: a path object would keep a list of its parts
  bool isFolder = false;
  std::uint64_t size = 0;
  std::time_t mtime = 0;
};

// A deque: the list grows without copying what it holds.
using Entries = std::deque<TreeEntry>;

ZipResult Fail(std::string error) { return ZipResult{false, std::move(error)}; }

// What the walk needs to know of one path, links followed: one system call
// per path where the system allows it, as a backup lists thousands of files
// before the first one is read.
struct Node {
  enum Kind { Missing, Folder, File, Other, Unreadable } kind = Unreadable;
  int error = EIO;  // why an Unreadable one could not be looked at
  std::uint64_t size = 0;
  std::time_t mtime = 0;
  std::string identity;  // a folder's identity on the disk, to stop a link that leads back up
};

#ifdef _WIN32
Node Inspect(const stdfs::path& p) {
  std::error_code ec;
  Node node;
  const stdfs::file_status st = stdfs::status(p, ec);
  if (st.type() == stdfs::file_type::not_found) {
    node.kind = Node::Missing;
    return node;
  }
  if (ec) {
    node.error = ec.value();
    return node;
  }
  const auto ft = stdfs::last_write_time(p, ec);
  node.mtime = ec ? std::time(nullptr)
                  : std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                        std::chrono::file_clock::to_sys(ft)));
  if (stdfs::is_directory(st)) {
    const stdfs::path canonical = stdfs::canonical(p, ec);
    if (ec) return node;
    const std::u8string u8 = canonical.u8string();
    node.identity.assign(u8.begin(), u8.end());
    node.kind = Node::Folder;
  } else if (stdfs::is_regular_file(st)) {
    node.size = stdfs::file_size(p, ec);
    if (!ec) node.kind = Node::File;
  } else {
    node.kind = Node::Other;
  }
  return node;
}
#else
Node Inspect(const stdfs::path& p) {
  Node node;
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) {
    node.error = errno;
    if (errno == ENOENT || errno == ENOTDIR) node.kind = Node::Missing;
    return node;
  }
  node.mtime = st.st_mtime;
  if (S_ISDIR(st.st_mode)) {
    node.kind = Node::Folder;
    node.identity = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  } else if (S_ISREG(st.st_mode)) {
    node.kind = Node::File;
    node.size = static_cast<std::uint64_t>(st.st_size);
  } else {
    node.kind = Node::Other;
  }
  return node;
}
#endif

// The look at a root of the archive, one the disk failure tests may
// refuse: a root that could not be looked at is Unreadable, never Missing.
Node LookAt(const stdfs::path& p) {
  if (fs::detail::FileOpFails(fs::detail::FileOp::Stat)) return Node{};
  return Inspect(p);
}

// Why a path could not be looked at, as the walk says it.
std::string UnreadableText(const stdfs::path& p, const Node& node) {
  return "不能查看 " + ShowPath(p) + "（" + text::SystemErrorText(node.error ? node.error : EIO) + "）";
}

// The entry name of a file as the caller's filter is asked it: GBK, '\'
// separating.
std::string ProgramTextOf(const std::string& utf8Name) {
  std::string path = text::Utf8ToGbkShown(utf8Name);  // asked only, never stored
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Appends the contents of `dir` to `out`, the files `keep` keeps (all when
// empty). `ancestors` holds the identities of the folders being walked, to
// stop a link that leads back up.
bool Walk(const stdfs::path& dir, const std::string& prefix, std::set<std::string>& ancestors,
          const KeepFile& keep, Entries& out, std::string& error) {
  // The listing and the looks at what it holds count as one look, as every
  // listing of the program does: the disk may refuse it, and a folder not
  // read whole is never zipped as part of itself.
  std::error_code ec;
  std::vector<stdfs::path> children;
  if (fs::detail::FileOpFails(fs::detail::FileOp::Stat)) {
    ec = std::make_error_code(std::errc::io_error);
  } else {
    for (stdfs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (fs::detail::ListingEntryFails(ec)) break;
      children.push_back(it->path());
    }
  }
  if (ec) {
    error = "无法读取文件夹：" + ShowPath(dir) + "（" + text::SystemErrorText(ec.value()) + "）";
    return false;
  }
  std::sort(children.begin(), children.end(),
            [](const stdfs::path& a, const stdfs::path& b) { return a.native() < b.native(); });

  for (const stdfs::path& child : children) {
    const Node node = Inspect(child);
    if (node.kind == Node::Missing) continue;  // a dangling link, or gone meanwhile
    if (node.kind == Node::Unreadable) {
      error = UnreadableText(child, node);
      return false;
    }
    const std::string name = prefix + detail::ComponentToUtf8(child.filename());
    if (node.kind == Node::Folder) {
      if (ancestors.count(node.identity)) continue;
      out.push_back({name + "/", child.native(), true, 0, node.mtime});
      ancestors.insert(node.identity);
      const bool ok = Walk(child, name + "/", ancestors, keep, out, error);
      ancestors.erase(node.identity);
      if (!ok) return false;
    } else if (node.kind == Node::File) {
      if (keep && !keep(ProgramTextOf(name))) continue;
      out.push_back({name, child.native(), false, node.size, node.mtime});
    }
    // Sockets, pipes and devices hold no data to keep; they are left out.
  }
  return true;
}

// Writes the entries into the archive `part`, their files deflated by the
// pool at `deflateLevel` and taken in archive order; progress counts each
// block's original bytes as it is written. On failure `reason` says why, or
// `failedFile` and `failedWhy` name the file that could not be read.
bool WriteArchive(const stdfs::path& part, const Entries& entries, int deflateLevel,
                  ProgressMeter& meter, std::string& reason, stdfs::path& failedFile, std::string& failedWhy) {
  std::vector<detail::DeflatePool::File> files;
  for (const TreeEntry& e : entries) {
    if (!e.isFolder && e.size > 0) files.push_back({&e.native, e.size});
  }
  detail::ArchiveWriter writer;
  if (!writer.Open(part, entries.size())) {
    reason = writer.Error();
    return false;
  }
  detail::DeflatePool pool(std::move(files), deflateLevel);
  using Data = detail::ArchiveWriter::Data;
  [[maybe_unused]] std::size_t file = 0;  // the pool's index of the next file
  for (const TreeEntry& e : entries) {
    const Data data = e.isFolder ? Data::Folder : e.size == 0 ? Data::Stored : Data::Deflated;
    bool ok = writer.BeginEntry(e.name, e.mtime, data, e.size);
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    if (ok && data == Data::Deflated) {
      detail::DeflatePool::Block block;
      do {
        if (!pool.Take(block)) {
          failedFile = pool.FailedFile();
          failedWhy = pool.Reason();
          return false;
        }
        // The pool hands blocks over in archive order.
        assert(block.file == file);
        crc = static_cast<std::uint32_t>(crc32_combine(crc, block.crc, block.length));
        ok = writer.Write(block.deflated.data(), block.deflated.size());
        if (ok && !meter.Advance(block.length)) return false;
      } while (ok && !block.last);
      ++file;
    }
    if (!ok || !writer.EndEntry(crc)) {
      reason = writer.Error();
      return false;
    }
  }
  if (!writer.Finish()) {
    reason = writer.Error();
    return false;
  }
  return true;
}

// Writes the walked entries under "<archive>.part" and renames the complete,
// flushed archive over `archivePath`.
ZipResult WriteEntries(const Entries& entries, std::string_view archivePath,
                       const ZipProgress& progress) {
  constexpr int DeflateLevel = 6;
  const stdfs::path target = fs::NativePath(archivePath);
  std::uint64_t total = 0;
  for (const TreeEntry& e : entries) total += e.size;
  ProgressMeter meter(progress, total);

  std::error_code ec;
  stdfs::path part = target;
  part += ".part";
  // Below the program folder the part (and the archive renamed from it) is
  // written by the rule of every write there: never through a link on its
  // way, nor into a link standing at its own place. The old part goes as
  // the entry it is; one the disk would not remove, a link (symbolic or a
  // second name) still standing there, refuses the write; and the new part
  // is opened without following a link.
  const auto refusedBy = [&](fs::LinkSteps steps) { return fs::LinkRefusal(part, steps, fs::LinkWriteRefusal); };
  if (const std::string refused = refusedBy(fs::LinkSteps::OnTheWay); !refused.empty())
    return Fail("无法写入压缩文件：" + fs::ShownPath(archivePath) + "（" + refused + "）");
  if (!fs::detail::FileOpFails(fs::detail::FileOp::Remove)) stdfs::remove(part, ec);
  if (const std::string refused = refusedBy(fs::LinkSteps::EveryStep); !refused.empty())
    return Fail("无法写入压缩文件：" + fs::ShownPath(archivePath) + "（" + refused + "）");
  std::string reason, failedWhy;
  stdfs::path failedFile;
  if (!WriteArchive(part, entries, DeflateLevel, meter, reason, failedFile, failedWhy)) {
    stdfs::remove(part, ec);
    if (meter.Cancelled()) return Fail("操作已取消");
    if (!failedFile.empty())
      return Fail("无法读取文件：" + ShowPath(failedFile) + (failedWhy.empty() ? "" : "（" + failedWhy + "）"));
    return Fail("无法写入压缩文件：" + fs::ShownPath(archivePath) + (reason.empty() ? "" : "（" + reason + "）"));
  }
  // The rename is a change the disk may refuse once, as every other; its
  // reason is taken before the part is removed.
  if (fs::detail::FileOpFails(fs::detail::FileOp::Rename))
    ec = std::make_error_code(std::errc::io_error);
  else
    stdfs::rename(part, target, ec);
  if (ec) {
    const std::string why = text::SystemErrorText(ec.value());
    stdfs::remove(part, ec);
    return Fail("无法写入压缩文件：" + fs::ShownPath(archivePath) + "（" + why + "）");
  }
  detail::FlushFolderToDisk(target.parent_path());
  meter.IgnoreCancel();  // the archive is complete: too late to cancel
  meter.Finish();
  return Status::Ok();
}

}  // namespace

ZipResult CompressFolder(std::string_view folder, std::string_view archivePath, const ZipProgress& progress) {
  const stdfs::path root = fs::NativePath(folder);
  const Node node = LookAt(root);
  if (node.kind == Node::Unreadable) return Fail(UnreadableText(root, node));
  if (node.kind != Node::Folder) return Fail("找不到要压缩的文件夹：" + fs::ShownPath(folder));

  Entries entries;
  std::string error;
  std::set<std::string> ancestors{node.identity};
  if (!Walk(root, "", ancestors, {}, entries, error)) return Fail(error);
  return WriteEntries(entries, archivePath, progress);
}

ZipResult CompressRoots(const std::vector<ArchiveRoot>& roots, std::string_view archivePath,
                        const ZipProgress& progress, const KeepFile& keep) {
  Entries entries;
  std::string error;
  for (const ArchiveRoot& root : roots) {
    const stdfs::path native = fs::NativePath(root.path);
    const std::string name = detail::ComponentToUtf8(fs::NativePath(root.entryName).filename());
    const Node node = LookAt(native);
    if (node.kind == Node::File) {
      entries.push_back({name, native.native(), false, node.size, node.mtime});
      continue;
    }
    if (node.kind != Node::Folder) {
      if (node.kind == Node::Unreadable) return Fail(UnreadableText(native, node));
      if (node.kind != Node::Missing) return Fail("无法读取文件：" + fs::ShownPath(root.path) + "（不是文件或文件夹）");
      entries.push_back({name + "/", native.native(), true, 0, std::time(nullptr)});  // a missing folder: empty entry
      continue;
    }
    entries.push_back({name + "/", native.native(), true, 0, node.mtime});
    std::set<std::string> ancestors{node.identity};
    if (!Walk(native, name + "/", ancestors, keep, entries, error)) return Fail(error);
  }
  return WriteEntries(entries, archivePath, progress);
}

}  // namespace yj::zip
