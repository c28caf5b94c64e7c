// Compressing a folder tree, or a list of roots (folders and single files,
// each under its own top-level name), into a ZIP archive.
//
// The trees are walked first (sorted by name, each folder's entry before its
// contents, symbolic links followed, a link back to an enclosing folder
// skipped), so the total for progress is known. The files' data are deflated
// at level 6 on worker threads (zip_deflate_pool.h) while libzip writes the
// archive under "<archive>.part" on the calling thread, taking each entry's
// deflated data as it stands through our own source, which counts progress
// and can cancel. Entries are written in the order walked. Only a complete
// archive, flushed to disk, is renamed over "<archive>"; on any failure the
// ".part" file is removed and an older archive stays as it was.
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/text/system_errors.h"
#include "platform/zip/zip.h"
#include "platform/zip/zip_deflate_pool.h"
#include "platform/zip/zip_internal.h"

namespace yj::zip {
namespace {

namespace stdfs = std::filesystem;
using detail::ProgressMeter;
using detail::ShowPath;

struct TreeEntry {
  std::string name;  // UTF-8 entry name; folders end with '/'
  stdfs::path native;
  bool isFolder = false;
  std::uint64_t size = 0;
  std::time_t mtime = 0;
};

ZipResult Fail(std::string error) { return ZipResult{false, std::move(error)}; }

std::time_t ModifiedTime(const stdfs::path& p) {
  std::error_code ec;
  const auto ft = stdfs::last_write_time(p, ec);
  if (ec) return std::time(nullptr);
  return std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(ft)));
}

// Appends the contents of `dir` to `out`. `ancestors` holds the canonical
// paths of the folders being walked, to stop a link that leads back up.
bool Walk(const stdfs::path& dir, const std::string& prefix, std::set<stdfs::path>& ancestors,
          std::vector<TreeEntry>& out, std::string& error) {
  std::error_code ec;
  std::vector<stdfs::path> children;
  for (stdfs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    children.push_back(it->path());
  }
  if (ec) {
    error = "无法读取文件夹：" + ShowPath(dir);
    return false;
  }
  std::sort(children.begin(), children.end(),
            [](const stdfs::path& a, const stdfs::path& b) { return a.native() < b.native(); });

  for (const stdfs::path& child : children) {
    const stdfs::file_status st = stdfs::status(child, ec);
    if (st.type() == stdfs::file_type::not_found) continue;  // a dangling link, or gone meanwhile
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
      out.push_back({name + "/", child, true, 0, ModifiedTime(child)});
      ancestors.insert(canonical);
      const bool ok = Walk(child, name + "/", ancestors, out, error);
      ancestors.erase(canonical);
      if (!ok) return false;
    } else if (stdfs::is_regular_file(st)) {
      const std::uint64_t size = stdfs::file_size(child, ec);
      if (ec) {
        error = "无法读取文件：" + ShowPath(child);
        return false;
      }
      out.push_back({name, child, false, size, ModifiedTime(child)});
    }
    // Sockets, pipes and devices hold no data to keep; they are left out.
  }
  return true;
}

// What the file sources of one compression share.
struct CompressJob {
  ProgressMeter* meter = nullptr;
  detail::DeflatePool* pool = nullptr;
  stdfs::path failedFile;  // the file that could not be read, if any
  std::string failedWhy;   // and why
};

// A libzip source handing over one file's data as the pool deflated it:
// libzip copies deflated data as it stands when the source says its data is
// deflated (the stat's compression method), so it compresses nothing
// itself. The CRC is known once the last block has been read, and libzip
// asks for it only then.
struct DeflatedSource {
  CompressJob* job = nullptr;
  const TreeEntry* entry = nullptr;
  std::size_t file = 0;  // the entry's index among the pool's files
  std::string current;   // the block being handed over
  std::size_t position = 0;
  bool sawLast = false;
  bool complete = false;  // every byte handed over; the CRC is known
  std::uint32_t crc = 0;
  zip_error_t error{};
};

zip_int64_t DeflatedSourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<DeflatedSource*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      s->current.clear();
      s->position = 0;
      s->sawLast = false;
      s->complete = false;
      s->crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
      return 0;
    case ZIP_SOURCE_READ: {
      while (s->position == s->current.size()) {
        if (s->sawLast) return 0;
        detail::DeflatePool::Block block;
        if (!s->job->pool->Take(block)) {
          s->job->failedFile = s->job->pool->FailedFile();
          s->job->failedWhy = s->job->pool->Reason();
          zip_error_set(&s->error, ZIP_ER_READ, 0);
          return -1;
        }
        // The pool hands blocks over in archive order, and libzip reads the
        // entries in that order.
        assert(block.file == s->file);
        s->crc = static_cast<std::uint32_t>(crc32_combine(s->crc, block.crc, block.length));
        s->current = std::move(block.deflated);
        s->position = 0;
        s->sawLast = block.last;
        if (!s->job->meter->Advance(block.length)) {
          zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
          return -1;
        }
      }
      const std::size_t n = std::min<std::size_t>(len, s->current.size() - s->position);
      std::memcpy(data, s->current.data() + s->position, n);
      s->position += n;
      if (s->sawLast && s->position == s->current.size()) {
        // libzip frees its sources only when the archive is closed: a
        // finished source holds no data meanwhile.
        s->complete = true;
        std::string().swap(s->current);
        s->position = 0;
      }
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      std::string().swap(s->current);
      s->position = 0;
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
      if (!st) return -1;
      zip_stat_init(st);
      st->size = s->entry->size;
      st->mtime = s->entry->mtime;
      st->comp_method = ZIP_CM_DEFLATE;
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
      if (s->complete) {
        st->crc = s->crc;
        st->valid |= ZIP_STAT_CRC;
      }
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// libzip's error as the program says it: a system error in Chinese.
std::string ZipErrorText(zip_error_t* error) {
  if (zip_error_system_type(error) == ZIP_ET_SYS) return text::SystemErrorText(zip_error_code_system(error));
  switch (zip_error_code_zip(error)) {
    case ZIP_ER_MEMORY: return text::SystemErrorText(ENOMEM);
    case ZIP_ER_WRITE: return "写入出错";
    case ZIP_ER_READ: return "读取出错";
    case ZIP_ER_OPEN: return "不能打开文件";
    case ZIP_ER_TMPOPEN: return "不能建立临时文件";
    case ZIP_ER_RENAME: return "不能改名";
    case ZIP_ER_CLOSE: return "不能关闭文件";
    default: return "压缩出错（" + std::to_string(zip_error_code_zip(error)) + "）";
  }
}

std::string Utf8Bytes(const stdfs::path& p) {
  const std::u8string u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
}

// libzip writes no file for an archive without entries; an empty archive is
// its end record alone.
bool WriteEmptyArchive(const stdfs::path& p) {
  static const char EndRecord[22] = {'P', 'K', 5, 6};
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(EndRecord, sizeof EndRecord);
  out.close();
  return !out.fail();
}

// Writes the entries into the archive `part`, their files deflated by the
// pool at `deflateLevel`; on failure `reason` says why.
bool WriteArchive(const stdfs::path& part, const std::vector<TreeEntry>& entries, int deflateLevel, CompressJob& job,
                  std::string& reason) {
  std::vector<detail::DeflatePool::File> files;
  std::vector<std::size_t> fileIndex(entries.size(), 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].isFolder || entries[i].size == 0) continue;
    fileIndex[i] = files.size();
    files.push_back({&entries[i].native, entries[i].size});
  }
  int openError = 0;
  zip_t* za = zip_open(Utf8Bytes(part).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, openError);
    reason = ZipErrorText(&ze);
    zip_error_fini(&ze);
    return false;
  }
  detail::DeflatePool pool(std::move(files), deflateLevel);
  job.pool = &pool;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TreeEntry& e = entries[i];
    zip_int64_t index;
    zip_source_t* src = nullptr;
    if (e.isFolder) {
      index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      if (e.size == 0) {
        src = zip_source_buffer(za, nullptr, 0, 0);  // stored: nothing to deflate
      } else {
        auto* state = new DeflatedSource;
        state->job = &job;
        state->entry = &e;
        state->file = fileIndex[i];
        zip_error_init(&state->error);
        src = zip_source_function(za, DeflatedSourceCallback, state);
        if (!src) {
          zip_error_fini(&state->error);
          delete state;
        }
      }
      if (!src) {
        index = -1;
      } else if ((index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8)) < 0) {
        zip_source_free(src);
      }
    }
    if (index < 0 || zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), e.mtime, 0) < 0) {
      reason = ZipErrorText(zip_get_error(za));
      zip_discard(za);
      return false;
    }
  }
  if (zip_close(za) < 0) {
    reason = ZipErrorText(zip_get_error(za));
    zip_discard(za);
    return false;
  }
  return true;
}

// Writes the walked entries under "<archive>.part" and renames the complete,
// flushed archive over `archivePath`.
ZipResult WriteEntries(const std::vector<TreeEntry>& entries, std::string_view archivePath,
                       const ZipProgress& progress) {
  constexpr int DeflateLevel = 6;
  const stdfs::path target = fs::NativePath(archivePath);
  std::uint64_t total = 0;
  for (const TreeEntry& e : entries) total += e.size;
  ProgressMeter meter(progress, total);
  CompressJob job{&meter, nullptr, {}, {}};

  std::error_code ec;
  stdfs::path part = target;
  part += ".part";
  stdfs::remove(part, ec);
  std::string reason;
  const bool written =
      entries.empty() ? WriteEmptyArchive(part) : WriteArchive(part, entries, DeflateLevel, job, reason);
  if (!written || !detail::FlushFileToDisk(part)) {
    stdfs::remove(part, ec);
    if (meter.Cancelled()) return Fail("操作已取消");
    if (!job.failedFile.empty())
      return Fail("无法读取文件：" + ShowPath(job.failedFile) + (job.failedWhy.empty() ? "" : "（" + job.failedWhy + "）"));
    return Fail("无法写入压缩文件：" + fs::ShownPath(archivePath) + (reason.empty() ? "" : "（" + reason + "）"));
  }
  stdfs::rename(part, target, ec);
  if (ec) {
    stdfs::remove(part, ec);
    return Fail("无法写入压缩文件：" + fs::ShownPath(archivePath) + "（" + text::SystemErrorText(ec.value()) + "）");
  }
  detail::FlushFolderToDisk(target.parent_path());
  meter.IgnoreCancel();  // the archive is complete: too late to cancel
  meter.Finish();
  return ZipResult{};
}

}  // namespace

ZipResult CompressFolder(std::string_view folder, std::string_view archivePath, const ZipProgress& progress) {
  const stdfs::path root = fs::NativePath(folder);
  std::error_code ec;
  if (!stdfs::is_directory(root, ec)) return Fail("找不到要压缩的文件夹：" + std::string(folder));

  std::vector<TreeEntry> entries;
  std::string error;
  std::set<stdfs::path> ancestors{stdfs::canonical(root, ec)};
  if (!Walk(root, "", ancestors, entries, error)) return Fail(error);
  return WriteEntries(entries, archivePath, progress);
}

ZipResult CompressRoots(const std::vector<ArchiveRoot>& roots, std::string_view archivePath,
                        const ZipProgress& progress) {
  std::vector<TreeEntry> entries;
  std::string error;
  std::error_code ec;
  for (const ArchiveRoot& root : roots) {
    const stdfs::path native = fs::NativePath(root.path);
    const std::string name = detail::ComponentToUtf8(fs::NativePath(root.entryName).filename());
    const stdfs::file_status st = stdfs::status(native, ec);
    if (stdfs::is_regular_file(st)) {
      const std::uint64_t size = stdfs::file_size(native, ec);
      if (ec) return Fail("无法读取文件：" + root.path);
      entries.push_back({name, native, false, size, ModifiedTime(native)});
      continue;
    }
    if (!stdfs::is_directory(st)) {
      if (st.type() != stdfs::file_type::not_found) return Fail("无法读取文件：" + root.path);
      entries.push_back({name + "/", native, true, 0, std::time(nullptr)});  // a missing folder: empty entry
      continue;
    }
    entries.push_back({name + "/", native, true, 0, ModifiedTime(native)});
    std::set<stdfs::path> ancestors{stdfs::canonical(native, ec)};
    if (!Walk(native, name + "/", ancestors, entries, error)) return Fail(error);
  }
  return WriteEntries(entries, archivePath, progress);
}

}  // namespace yj::zip
