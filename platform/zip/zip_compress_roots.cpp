// Compressing a list of roots (folders and single files) into one archive,
// each under its own top-level name: the backup and export archives, written
// straight from the data folders without a staging copy.
//
// As for a single folder: the trees are walked first (sorted by name, each
// folder's entry before its contents, links followed, a link back to an
// enclosing folder skipped) so progress knows its total; libzip writes the
// archive under "<archive>.part" reading each file once through a counting
// source; only a complete archive, flushed to disk, is renamed over the old.
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/fs/native_path.h"
#include "platform/zip/zip.h"
#include "platform/zip/zip_internal.h"

namespace yj::zip {
namespace {

namespace stdfs = std::filesystem;
using detail::ProgressMeter;
using detail::ShowPath;

// Walks every root into one flat list of entries, then has libzip write them to "<archive>.part"
// at deflate level 6, each file through a callback source that reads it, adds its bytes to a
// shared meter and stops on a cancel. The whole list is built before any file is read, so the
// meter's total is the sum of the listed sizes. A Job shared by every source records which file
// could not be opened or read. CompressRoots uses that to pick its message. Only after zip_close
// succeeds and the part is flushed is it renamed over the target; on any failure the part is
// removed.
constexpr zip_uint32_t DeflateLevel = 6;

// One archive entry in walk order. The size and mtime taken here are what ZIP_SOURCE_STAT reports
// to libzip and what the progress total sums.
struct RootEntry {
  std::string name;  // UTF-8; folders end with '/'
  stdfs::path native;
  bool isFolder = false;
  std::uint64_t size = 0;
  std::time_t mtime = 0;
};

// Falls back to the current time when the file's time cannot be read, so every entry has a time.
std::time_t ModifiedTimeOf(const stdfs::path& p) {
  std::error_code ec;
  const auto ft = stdfs::last_write_time(p, ec);
  if (ec) return std::time(nullptr);
  return std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(ft)));
}

// `ancestors` holds the canonical paths of the folders on the current descent. A child folder
// found there (a link back up) is skipped, and each folder is erased again after its walk, so two
// links to one folder elsewhere are both walked. Children that are neither folders nor regular
// files are left out, and any read error fails the whole walk.
bool WalkTree(const stdfs::path& dir, const std::string& prefix, std::set<stdfs::path>& ancestors,
              std::vector<RootEntry>& out, std::string& error) {
  std::error_code ec;
  std::vector<stdfs::path> children;
  for (stdfs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) children.push_back(it->path());
  if (ec) {
    error = "无法读取文件夹：" + ShowPath(dir);
    return false;
  }
  std::sort(children.begin(), children.end(),
            [](const stdfs::path& a, const stdfs::path& b) { return a.native() < b.native(); });
  for (const stdfs::path& child : children) {
    // status follows links, so a dangling link shows as not_found and is skipped like a child
    // removed meanwhile.
    const stdfs::file_status st = stdfs::status(child, ec);
    if (st.type() == stdfs::file_type::not_found) continue;
    if (ec) {
      error = "无法读取文件：" + ShowPath(child);
      return false;
    }
    const std::string name = prefix + detail::ComponentToUtf8(child.filename());
    if (stdfs::is_directory(st)) {
      const stdfs::path canonical = stdfs::canonical(child, ec);
      if (ec) {
        error = "无法读取文件夹：" + ShowPath(child);
        return false;
      }
      if (ancestors.count(canonical)) continue;
      out.push_back({name + "/", child, true, 0, ModifiedTimeOf(child)});
      ancestors.insert(canonical);
      const bool ok = WalkTree(child, name + "/", ancestors, out, error);
      ancestors.erase(canonical);
      if (!ok) return false;
    } else if (stdfs::is_regular_file(st)) {
      const std::uint64_t size = stdfs::file_size(child, ec);
      if (ec) {
        error = "无法读取文件：" + ShowPath(child);
        return false;
      }
      out.push_back({name, child, false, size, ModifiedTimeOf(child)});
    }
  }
  return true;
}

// Shared by all sources of one archive. failedFile is set by a failed open or read and is only
// used for the message.
struct Job {
  ProgressMeter* meter = nullptr;
  stdfs::path failedFile;
};

// State of one file's source, heap-allocated and deleted by the callback on ZIP_SOURCE_FREE.
// `counted` is the highest position already added to the meter, so a source reopened and reread is
// not counted twice: read 100 and counted is 100; reopen and read 60 and nothing is added; reach
// 150 and 50 is added.
struct Source {
  Job* job = nullptr;
  const RootEntry* entry = nullptr;
  std::FILE* file = nullptr;
  std::uint64_t position = 0;
  std::uint64_t counted = 0;
  zip_error_t error{};
};

std::FILE* OpenRead(const stdfs::path& p) {
#ifdef _WIN32
  return _wfopen(p.c_str(), L"rb");
#else
  return std::fopen(p.c_str(), "rb");
#endif
}

zip_int64_t SourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<Source*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      s->file = OpenRead(s->entry->native);
      if (!s->file) {
        s->job->failedFile = s->entry->native;
        zip_error_set(&s->error, ZIP_ER_OPEN, errno);
        return -1;
      }
      s->position = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      if (s->job->meter->Cancelled()) {
        zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
        return -1;
      }
      // At most 1 GiB per call, so the count fits both size_t and the int64 return.
      const std::size_t n =
          std::fread(data, 1, static_cast<std::size_t>(std::min<zip_uint64_t>(len, 1u << 30)), s->file);
      // Zero bytes without a stream error is end of file, returned to libzip as 0.
      if (n == 0 && std::ferror(s->file)) {
        s->job->failedFile = s->entry->native;
        zip_error_set(&s->error, ZIP_ER_READ, errno);
        return -1;
      }
      s->position += n;
      if (s->position > s->counted) {
        const bool goOn = s->job->meter->Advance(s->position - s->counted);
        s->counted = s->position;
        if (!goOn) {
          zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
          return -1;
        }
      }
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      if (s->file) std::fclose(s->file);
      s->file = nullptr;
      return 0;
    case ZIP_SOURCE_STAT: {
      // The macro checks that `data` has room for a zip_stat_t; the listed size and mtime are
      // reported as valid.
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
      if (!st) return -1;
      zip_stat_init(st);
      st->size = s->entry->size;
      st->mtime = s->entry->mtime;
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->error, data, len);
    // Deleting here means that once zip_source_function succeeds the Source belongs to the source
    // and must not be deleted elsewhere.
    case ZIP_SOURCE_FREE:
      if (s->file) std::fclose(s->file);
      zip_error_fini(&s->error);
      delete s;
      return 0;
    // Only these commands are offered, so libzip uses the source for reading alone.
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

std::string Utf8Of(const stdfs::path& p) {
  const std::u8string u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
}

// If zip_source_function fails, the state is freed here. If zip_file_add fails, zip_source_free
// releases the source and, through FREE, the state. No file is read until zip_close, where the
// callbacks run and progress moves. Any failure discards the archive unwritten.
bool Write(const stdfs::path& part, const std::vector<RootEntry>& entries, Job& job, std::string& reason) {
  int openError = 0;
  zip_t* za = zip_open(Utf8Of(part).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, openError);
    reason = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return false;
  }
  for (const RootEntry& e : entries) {
    zip_int64_t index;
    if (e.isFolder) {
      index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      auto* state = new Source{&job, &e};
      zip_error_init(&state->error);
      zip_source_t* src = zip_source_function(za, SourceCallback, state);
      if (!src) {
        zip_error_fini(&state->error);
        delete state;
        index = -1;
      } else if ((index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8)) < 0) {
        zip_source_free(src);
      } else if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, DeflateLevel) < 0) {
        index = -1;
      }
    }
    // The listed mtime is set on folder and file entries alike.
    if (index < 0 || zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), e.mtime, 0) < 0) {
      reason = zip_error_strerror(zip_get_error(za));
      zip_discard(za);
      return false;
    }
  }
  // A read failure or cancel from a callback surfaces here, with failedFile or the meter telling
  // which.
  if (zip_close(za) < 0) {
    reason = zip_error_strerror(zip_get_error(za));
    zip_discard(za);
    return false;
  }
  return true;
}

}  // namespace

// A root that is a regular file becomes one entry; a missing root becomes an empty folder entry
// dated now; anything else that is not a folder fails. A folder root gets its entry, then its
// walked contents.
ZipResult CompressRoots(const std::vector<ArchiveRoot>& roots, std::string_view archivePath,
                        const ZipProgress& progress) {
  const stdfs::path target = fs::NativePath(archivePath);
  std::vector<RootEntry> entries;
  std::string error;
  std::error_code ec;
  for (const ArchiveRoot& root : roots) {
    const stdfs::path native = fs::NativePath(root.path);
    const std::string name = detail::ComponentToUtf8(fs::NativePath(root.entryName).filename());
    const stdfs::file_status st = stdfs::status(native, ec);
    if (stdfs::is_regular_file(st)) {
      const std::uint64_t size = stdfs::file_size(native, ec);
      if (ec) return ZipResult{false, "无法读取文件：" + root.path};
      entries.push_back({name, native, false, size, ModifiedTimeOf(native)});
      continue;
    }
    if (!stdfs::is_directory(st)) {
      if (st.type() != stdfs::file_type::not_found) return ZipResult{false, "无法读取文件：" + root.path};
      entries.push_back({name + "/", native, true, 0, std::time(nullptr)});
      continue;
    }
    entries.push_back({name + "/", native, true, 0, ModifiedTimeOf(native)});
    // The root's own canonical path seeds the set, so a link inside leading back to the root is
    // skipped.
    std::set<stdfs::path> ancestors{stdfs::canonical(native, ec)};
    if (!WalkTree(native, name + "/", ancestors, entries, error)) return ZipResult{false, error};
  }

  std::uint64_t total = 0;
  for (const RootEntry& e : entries) total += e.size;
  ProgressMeter meter(progress, total);
  Job job{&meter, {}};
  stdfs::path part = target;
  part += ".part";
  stdfs::remove(part, ec);
  std::string reason;
  // With no entries Write is never called, and the call fails with the write message.
  const bool written = !entries.empty() && Write(part, entries, job, reason);
  // The part is flushed before the rename, so the renamed archive's data are on disk.
  if (!written || !detail::FlushFileToDisk(part)) {
    stdfs::remove(part, ec);
    // The cancel is checked first, so a cancelled write reports the cancel rather than a read or
    // write failure.
    if (meter.Cancelled()) return ZipResult{false, "操作已取消"};
    if (!job.failedFile.empty()) return ZipResult{false, "无法读取文件：" + ShowPath(job.failedFile)};
    return ZipResult{false, "无法写入压缩文件：" + std::string(archivePath) + (reason.empty() ? "" : "（" + reason + "）")};
  }
  stdfs::rename(part, target, ec);
  if (ec) {
    stdfs::remove(part, ec);
    return ZipResult{false, "无法写入压缩文件：" + std::string(archivePath)};
  }
  // Flushing the folder makes the rename itself durable.
  detail::FlushFolderToDisk(target.parent_path());
  // After the rename the archive is complete, so a late cancel no longer counts.
  meter.IgnoreCancel();
  meter.Finish();
  return ZipResult{};
}

}  // namespace yj::zip
