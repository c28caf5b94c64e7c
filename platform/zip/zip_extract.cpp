// Extracting a ZIP archive into a folder.
//
// Three stages, and nothing is written before the third:
//  1. plan: the caller's limits (ExtractLimits: entries, declared sizes,
//     compression ratios, free space, and its own word on each name) are
//     checked from the central directory; every entry's name is decoded
//     (UTF-8 when flagged, else GBK; see DecodeName) and checked; a name that would leave the target, a symbolic link or other
//     special entry, an encrypted entry, an unknown compression method, or a
//     file entry that would also have to be a folder refuses the archive. So
//     do two entries of one name, a name longer than the target's file
//     system holds (a component or the whole path, in its native form, with
//     the temporary suffix of stage 3), a file entry whose place in the
//     target is an existing folder, and a folder entry whose place is an
//     existing file.
//  2. check: every file entry is decompressed once and its CRC and length
//     compared, so a damaged archive is refused before any file is replaced.
//  3. write: folders are created and every file is written under
//     "<name>.yjpart" beside its place; only when all are written are they
//     renamed over their places. A failure before that removes the parts and
//     the folders it made, so the target is as it was.
// Paths are only ever formed from checked components under the target, so no
// stage touches anything outside it.
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <map>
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
#include "platform/zip/zip_internal.h"

namespace yj::zip {
namespace {

namespace stdfs = std::filesystem;
using detail::EntryPath;
using detail::ProgressMeter;
using detail::ShowPath;

constexpr std::uint32_t UnixTypeMask = 0170000;
constexpr std::uint32_t UnixFolder = 0040000;
constexpr std::uint32_t UnixFile = 0100000;
constexpr std::uint32_t UnixLink = 0120000;
constexpr std::size_t BufferBytes = 64 * 1024;
constexpr std::string_view PartSuffix = ".yjpart";

// The longest file name and path the file system under `target` takes, in
// native bytes (asked of the nearest folder that exists).
struct NameLimits {
  std::size_t component = 255;
  std::size_t path = 4095;
};

// The nearest folder that exists at or above `target`.
stdfs::path NearestFolder(const stdfs::path& target) {
  std::error_code ec;
  stdfs::path probe = target;
  while (!probe.empty() && !stdfs::is_directory(probe, ec)) {
    const stdfs::path parent = probe.parent_path();
    if (parent == probe) break;
    probe = parent;
  }
  return probe;
}

NameLimits LimitsUnder(const stdfs::path& target) {
  NameLimits limits;
  [[maybe_unused]] const stdfs::path probe = NearestFolder(target);
#ifndef _WIN32
  if (!probe.empty()) {
    const long name = ::pathconf(probe.c_str(), _PC_NAME_MAX);
    const long path = ::pathconf(probe.c_str(), _PC_PATH_MAX);
    if (name > 0) limits.component = static_cast<std::size_t>(name);
    if (path > 0) limits.path = static_cast<std::size_t>(path) - 1;  // room for the terminating zero
  }
#endif
  return limits;
}

// Names that differ only in ASCII letter case are one name to the program
// (and to the file systems its data come from).
std::string FoldedName(const std::string& joined) {
  std::string folded = joined;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

ZipResult Fail(std::string error) { return ZipResult{false, std::move(error)}; }

// A size for messages: whole MB, rounded up.
std::string MegabytesText(std::uint64_t bytes) {
  constexpr std::uint64_t Mb = 1024 * 1024;
  return std::to_string(bytes / Mb + (bytes % Mb ? 1 : 0)) + " MB";
}

struct PlannedEntry {
  zip_uint64_t index = 0;
  EntryPath path;
  std::string shownName;  // GBK, for messages
  stdfs::path native;
  std::uint64_t size = 0;
  std::time_t mtime = 0;
  bool hasTime = false;
};

// Closes the archive however the extraction ends.
struct ArchiveHandle {
  zip_t* za = nullptr;
  ~ArchiveHandle() {
    if (za) zip_discard(za);
  }
};

std::string Utf8Bytes(const stdfs::path& p) {
  const std::u8string u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
}

// The entry's name as UTF-8, or nullopt when it is flagged UTF-8 but is not.
// libzip hands back the raw bytes unchanged under ZIP_FL_ENC_STRICT only when
// they are ASCII or known to be UTF-8 (the flag, or a checked Unicode path
// field). An unflagged name is GBK, as Windows archivers write it, except
// that an archive made on Unix (Info-ZIP, macOS) holds unflagged UTF-8: there
// a name that is valid UTF-8 is taken as such. The host decides first because
// short GBK names can be valid UTF-8 by chance ("说" is CB B5).
std::optional<std::string> DecodeName(zip_t* za, zip_uint64_t index, zip_uint8_t madeOn) {
  const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
  if (!raw) return std::nullopt;
  std::string rawName(raw);
  const char* strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
  const bool knownUtf8 = strict && std::strcmp(raw, strict) == 0;
  if (knownUtf8 && !detail::IsValidUtf8(rawName)) return std::nullopt;
  if (knownUtf8 || (madeOn == ZIP_OPSYS_UNIX && detail::IsValidUtf8(rawName))) return rawName;
  return text::GbkToUtf8(rawName);
}

class Extraction {
 public:
  Extraction(zip_t* za, std::string_view archiveText, std::uint64_t archiveBytes, const stdfs::path& target,
             const ExtractLimits& limits)
      : m_za(za), m_archiveText(archiveText), m_archiveBytes(archiveBytes), m_target(target), m_limits(limits) {}

  ZipResult Plan();
  ZipResult Check(ProgressMeter& meter);
  ZipResult Write(ProgressMeter& meter);
  std::uint64_t TotalBytes() const { return m_totalBytes; }

 private:
  ZipResult CheckBounds() const;
  ZipResult Damaged(const std::string& entryName) const {
    return Fail("压缩文件已损坏：" + m_archiveText + (entryName.empty() ? "" : "（" + entryName + "）"));
  }
  ZipResult Refused(const char* why, const std::string& entryName) const {
    return Fail(std::string(why) + m_archiveText + EntryText(entryName));
  }
  // The entry a refusal names, in brackets; an entry without a name is
  // said as such, never as empty brackets.
  static std::string EntryText(const std::string& entryName) {
    return "（" + (entryName.empty() ? std::string("没有名称的条目") : entryName) + "）";
  }
  // Reads one entry to its end through `sink`; false when the data is damaged
  // (or, with the sink returning false, cannot be written).
  template <typename Sink>
  bool ReadEntry(const PlannedEntry& e, ProgressMeter& meter, Sink&& sink, bool& sinkFailed);
  ZipResult WriteFile(const PlannedEntry& e, ProgressMeter& meter);

  zip_t* m_za;
  std::string m_archiveText;
  std::uint64_t m_archiveBytes;  // the archive file's size
  stdfs::path m_target;
  const ExtractLimits& m_limits;
  std::vector<PlannedEntry> m_entries;
  // Byte counts saturate at a quarter of the range, so twice one cannot overflow.
  static std::uint64_t Saturated(std::uint64_t bytes) { return std::min(bytes, UINT64_MAX / 4); }
  std::uint64_t m_totalBytes = 0;
  std::uint64_t m_beyondRatioFiles = 0;  // files under ratioFromBytes that compress beyond maxRatio
  std::uint64_t m_beyondRatioBytes = 0;  // ...and their sizes added up
};

// The archive's planned files against the bounds of the limits: their size
// added up, the ratio of the small ones together and of the whole archive,
// and the free space of the target's disk.
ZipResult Extraction::CheckBounds() const {
  if (m_limits.maxTotalBytes && m_totalBytes > m_limits.maxTotalBytes) {
    return Fail("压缩文件解压后过大（" + MegabytesText(m_totalBytes) + "，最多 " +
                MegabytesText(m_limits.maxTotalBytes) + "），已拒绝解压：" + m_archiveText);
  }
  if (m_limits.maxRatio && m_beyondRatioBytes >= std::max<std::uint64_t>(m_limits.ratioFromBytes, 1)) {
    return Fail("压缩文件中的文件压缩比异常（" + std::to_string(m_beyondRatioFiles) + " 个文件共 " +
                MegabytesText(m_beyondRatioBytes) + " 超过 " + std::to_string(m_limits.maxRatio) +
                " 比 1），已拒绝解压：" + m_archiveText);
  }
  // The whole archive against what it expands to, whatever the sizes of its
  // files.
  if (m_limits.maxRatio && m_totalBytes >= std::max<std::uint64_t>(m_limits.ratioFromBytes, 1) &&
      (m_archiveBytes == 0 || m_totalBytes / m_archiveBytes > m_limits.maxRatio)) {
    const std::string ratio = m_archiveBytes ? std::to_string(m_totalBytes / m_archiveBytes) : "无穷";
    return Fail("压缩文件的压缩比异常（解压后共 " + MegabytesText(m_totalBytes) + "，" + ratio + " 比 1，最多 " +
                std::to_string(m_limits.maxRatio) + " 比 1），已拒绝解压：" + m_archiveText);
  }
  if (m_limits.needFreeSpace) {
    std::error_code ec;
    const stdfs::space_info space = stdfs::space(NearestFolder(m_target), ec);
    const std::uint64_t needed = m_totalBytes + std::min(m_limits.reserveBytes, UINT64_MAX / 2);
    if (ec)
      return Fail("无法得知磁盘的可用空间：" + ShowPath(m_target) + "（" + text::SystemErrorText(ec.value()) + "）");
    if (needed > space.available) {
      return Fail("磁盘空间不足，无法解压：需要 " + MegabytesText(needed) + "，可用 " + MegabytesText(space.available) +
                  "（" + m_archiveText + "）");
    }
  }
  return Status::Ok();
}

ZipResult Extraction::Plan() {
  const zip_int64_t count = zip_get_num_entries(m_za, 0);
  if (count < 0) return Damaged("");
  if (m_limits.maxEntries && static_cast<zip_uint64_t>(count) > m_limits.maxEntries) {
    return Fail("压缩文件中的条目过多（" + std::to_string(count) + " 个，最多 " + std::to_string(m_limits.maxEntries) +
                " 个），已拒绝解压：" + m_archiveText);
  }
  std::set<std::string> folders;  // every folder the archive makes, listed or implied
  std::vector<std::string> askedFiles;  // the file entries as refuseEntry saw them
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    PlannedEntry e;
    e.index = i;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_za, i, 0, &opsys, &attributes) < 0) return Damaged("");
    const std::optional<std::string> name = DecodeName(m_za, i, opsys);
    if (!name) return Damaged("");
    e.shownName = text::Utf8ToGbkShown(*name);
    zip_stat_t st;
    if (zip_stat_index(m_za, i, 0, &st) < 0) return Damaged(e.shownName);

    e.path = detail::CheckEntryName(*name);
    if (!e.path.ok) return Refused("压缩文件中含有不安全的路径，已拒绝解压：", e.shownName);
    if (opsys == ZIP_OPSYS_UNIX) {
      const std::uint32_t type = (attributes >> 16) & UnixTypeMask;
      if (type == UnixLink) return Refused("压缩文件中含有符号链接，已拒绝解压：", e.shownName);
      if (type == UnixFolder) e.path.isFolder = true;
      else if (type != 0 && type != UnixFile) return Refused("压缩文件中含有特殊文件，已拒绝解压：", e.shownName);
    }
    if (e.path.components.empty()) continue;  // the root folder itself
    e.native = detail::Utf8ToNative(m_target, e.path.joined);
    if (m_limits.refuseEntry || m_limits.refuseFiles) {
      std::string relative = text::Utf8ToGbkShown(e.path.joined);  // asked only, never stored
      for (char& c : relative) {
        if (c == '/') c = '\\';
      }
      if (m_limits.refuseEntry) {
        std::string why = m_limits.refuseEntry(relative, e.path.isFolder);
        if (!why.empty()) return Fail(std::move(why));
      }
      if (!e.path.isFolder) askedFiles.push_back(std::move(relative));
    }

    if (!e.path.isFolder) {
      if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        return Refused("压缩文件已加密，无法解压：", e.shownName);
      }
      if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD)) return Damaged(e.shownName);
      if (!zip_compression_method_supported(st.comp_method, 0)) {
        return Refused("压缩方式不受支持，无法解压：", e.shownName);
      }
      e.size = st.size;
      // Declared sizes bound what is written: the check stage refuses data
      // that run longer.
      if (m_limits.maxRatio && st.size > 0) {
        const std::uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        if (compressed == 0 || st.size / compressed > m_limits.maxRatio) {
          if (st.size >= m_limits.ratioFromBytes) {
            const std::string ratio = compressed ? std::to_string(st.size / compressed) : "无穷";
            return Fail("压缩文件中的文件压缩比异常（" + ratio + " 比 1，最多 " + std::to_string(m_limits.maxRatio) +
                        " 比 1），已拒绝解压：" + m_archiveText + EntryText(e.shownName));
          }
          // Smaller ones count together: a flood split into files just
          // under the size judged alone is still a flood.
          ++m_beyondRatioFiles;
          m_beyondRatioBytes = Saturated(m_beyondRatioBytes + std::min<std::uint64_t>(st.size, UINT64_MAX / 4));
        }
      }
      m_totalBytes = st.size > UINT64_MAX / 4 - m_totalBytes ? UINT64_MAX / 4 : m_totalBytes + st.size;
    } else {
      folders.insert(e.path.joined);
    }
    if (st.valid & ZIP_STAT_MTIME) {
      e.mtime = st.mtime;
      e.hasTime = true;
    }
    // Every enclosing folder is a folder, whether the archive lists it or not.
    std::string prefix;
    for (std::size_t k = 0; k + 1 < e.path.components.size(); ++k) {
      if (k) prefix += '/';
      prefix += e.path.components[k];
      folders.insert(prefix);
    }
    m_entries.push_back(std::move(e));
  }
  if (m_limits.refuseFiles) {
    if (std::string why = m_limits.refuseFiles(askedFiles); !why.empty()) return Fail(std::move(why));
  }

  if (ZipResult bounded = CheckBounds(); !bounded.ok) return bounded;

  // Two entries of one name: which one is meant cannot be told.
  std::map<std::string, bool> seen;  // folded name -> is a folder
  for (const PlannedEntry& e : m_entries) {
    const auto [at, added] = seen.emplace(FoldedName(e.path.joined), e.path.isFolder);
    if (!added && !(at->second && e.path.isFolder)) return Damaged(e.shownName);
  }

  // Every name must fit the target's file system, so writing cannot fail
  // half way on a name (a GBK name grows by half in UTF-8).
  const NameLimits limits = LimitsUnder(m_target);
  for (const PlannedEntry& e : m_entries) {
    const std::size_t suffix = e.path.isFolder ? 0 : PartSuffix.size();
    for (std::size_t k = 0; k < e.path.components.size(); ++k) {
      const std::size_t bytes = stdfs::path(e.path.components[k]).native().size();
      const bool last = k + 1 == e.path.components.size();
      if (bytes + (last ? suffix : 0) > limits.component) {
        return Refused("压缩文件中的名称过长，无法解压：", e.shownName);
      }
    }
    if (e.native.native().size() + suffix > limits.path) {
      return Refused("压缩文件中的路径过长，无法解压：", e.shownName);
    }
  }

  // A name cannot be a file and a folder at once, in the archive or on disk.
  // The looks at the places on disk count as one the disk may refuse; a
  // place that could not be looked at is a failure, never a place where
  // nothing stands.
  const bool refused = fs::detail::FileOpFails(fs::detail::FileOp::Stat);
  const auto lookAt = [refused](const stdfs::path& native, int& error) {
    std::error_code ec;
    const stdfs::file_status st = refused ? stdfs::file_status() : stdfs::status(native, ec);
    error = refused ? EIO : st.type() == stdfs::file_type::not_found ? 0 : ec.value();
    return st;
  };
  int error = 0;
  for (const PlannedEntry& e : m_entries) {
    if (e.path.isFolder) continue;
    if (folders.count(e.path.joined)) return Damaged(e.shownName);
    const stdfs::file_status st = lookAt(e.native, error);
    if (error != 0) return Fail("无法查看：" + ShowPath(e.native) + "（" + text::SystemErrorText(error) + "）");
    if (stdfs::is_directory(st)) return Fail("无法写入文件：" + ShowPath(e.native) + "（已有同名文件夹）");
  }
  for (const std::string& folder : folders) {
    const stdfs::path native = detail::Utf8ToNative(m_target, folder);
    const stdfs::file_status st = lookAt(native, error);
    if (error != 0) return Fail("无法查看：" + ShowPath(native) + "（" + text::SystemErrorText(error) + "）");
    if (stdfs::exists(st) && !stdfs::is_directory(st)) {
      return Fail("无法创建文件夹：" + ShowPath(native) + "（已有同名文件）");
    }
  }
  return Status::Ok();
}

template <typename Sink>
bool Extraction::ReadEntry(const PlannedEntry& e, ProgressMeter& meter, Sink&& sink, bool& sinkFailed) {
  sinkFailed = false;
  zip_file_t* zf = zip_fopen_index(m_za, e.index, 0);
  if (!zf) return false;
  std::vector<char> buffer(BufferBytes);
  std::uint64_t read = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
    if (n < 0) {
      ok = false;  // CRC mismatch, bad compressed data, or a short archive
      break;
    }
    if (n == 0) break;
    read += static_cast<std::uint64_t>(n);
    if (read > e.size) {
      ok = false;
      break;
    }
    if (!sink(buffer.data(), static_cast<std::size_t>(n))) {
      sinkFailed = true;
      ok = false;
      break;
    }
    meter.Advance(static_cast<std::uint64_t>(n));
    if (meter.Cancelled()) break;
  }
  if (zip_fclose(zf) != 0 && !meter.Cancelled()) ok = false;
  return ok && (meter.Cancelled() || read == e.size);
}

ZipResult Extraction::Check(ProgressMeter& meter) {
  for (const PlannedEntry& e : m_entries) {
    if (e.path.isFolder) continue;
    bool sinkFailed = false;
    if (!ReadEntry(e, meter, [](const char*, std::size_t) { return true; }, sinkFailed)) return Damaged(e.shownName);
    if (meter.Cancelled()) return Fail("操作已取消");
  }
  return Status::Ok();
}

std::FILE* OpenForWriting(const stdfs::path& p) {
#ifdef _WIN32
  return _wfopen(p.c_str(), L"wb");
#else
  return std::fopen(p.c_str(), "wb");
#endif
}

stdfs::path PartOf(const stdfs::path& native) {
  stdfs::path part = native;
  part += PartSuffix;
  return part;
}

// Writes one file entry as its part file beside its place.
ZipResult Extraction::WriteFile(const PlannedEntry& e, ProgressMeter& meter) {
  std::error_code ec;
  const stdfs::path part = PartOf(e.native);
  // Below the program folder (a restore's staging folder) nothing is
  // written through a link, on the way or at the part's own place.
  if (const std::string refused = fs::LinkRefusal(part, fs::LinkSteps::EveryStep, fs::LinkWriteRefusal);
      !refused.empty())
    return Fail("无法写入文件：" + ShowPath(e.native) + "（" + refused + "）");
  std::FILE* out = OpenForWriting(part);
  if (!out) return Fail("无法写入文件：" + ShowPath(e.native) + "（" + text::SystemErrorText(errno) + "）");
  bool sinkFailed = false;
  const bool ok = ReadEntry(
      e, meter, [out](const char* data, std::size_t n) { return std::fwrite(data, 1, n, out) == n; }, sinkFailed);
  const int writeError = errno;
  const bool closed = std::fclose(out) == 0;
  if (!ok || !closed) {
    const int why = closed ? writeError : errno;
    stdfs::remove(part, ec);
    if (!ok && !sinkFailed) return Damaged(e.shownName);
    return Fail("无法写入文件：" + ShowPath(e.native) + "（" + text::SystemErrorText(why) + "）");
  }
  if (e.hasTime) {
    const auto when = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(e.mtime));
    stdfs::last_write_time(part, when, ec);  // a file without its time is still a good file
  }
  return Status::Ok();
}

ZipResult Extraction::Write(ProgressMeter& meter) {
  std::error_code ec;
  std::vector<stdfs::path> madeFolders;  // folders this extraction created, outermost first
  std::vector<stdfs::path> parts;
  auto undo = [&](ZipResult r) {
    for (const stdfs::path& part : parts) stdfs::remove(part, ec);
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) stdfs::remove(*it, ec);  // only if empty
    return r;
  };
  // Makes the folder and its missing parents; the system's reason in `why`
  // when it cannot. A look at a parent that fails is that failure, never a
  // parent taken for missing.
  int why = 0;
  auto makeFolder = [&](const stdfs::path& folder) {
    std::vector<stdfs::path> missing;
    for (stdfs::path p = folder; !p.empty(); p = p.parent_path()) {
      std::error_code look;
      stdfs::file_status state;
      if (fs::detail::FileOpFails(fs::detail::FileOp::Stat))
        look = std::make_error_code(std::errc::io_error);
      else
        state = stdfs::status(p, look);
      if (stdfs::exists(state)) break;
      if (look && look != std::errc::no_such_file_or_directory) {
        why = look.value();
        return false;
      }
      missing.push_back(p);
      if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      std::error_code made;
      if (!stdfs::create_directory(*it, made) && !stdfs::is_directory(*it, ec)) {
        why = made ? made.value() : (ec ? ec.value() : EEXIST);
        return false;
      }
      madeFolders.push_back(*it);
    }
    if (stdfs::is_directory(folder, ec)) return true;
    why = ec ? ec.value() : ENOTDIR;
    return false;
  };
  for (const PlannedEntry& e : m_entries) {
    const stdfs::path folder = e.path.isFolder ? e.native : e.native.parent_path();
    if (!makeFolder(folder))
      return undo(Fail("无法创建文件夹：" + ShowPath(folder) + "（" + text::SystemErrorText(why) + "）"));
    if (e.path.isFolder) continue;
    ZipResult r = WriteFile(e, meter);
    if (!r.ok) return undo(r);
    parts.push_back(PartOf(e.native));
  }
  // Everything is written: the parts go into their places.
  for (const PlannedEntry& e : m_entries) {
    if (e.path.isFolder) continue;
    // A rename the disk refuses says its own reason, taken before the parts
    // are removed.
    if (fs::detail::FileOpFails(fs::detail::FileOp::Rename))
      ec = std::make_error_code(std::errc::io_error);
    else
      stdfs::rename(PartOf(e.native), e.native, ec);
    if (ec) {
      const std::string why = text::SystemErrorText(ec.value());
      for (const PlannedEntry& rest : m_entries) {
        if (!rest.path.isFolder) stdfs::remove(PartOf(rest.native), ec);
      }
      return Fail("无法写入文件：" + ShowPath(e.native) + "（" + why + "）");
    }
  }
  return Status::Ok();
}

}  // namespace

ZipResult ExtractArchive(std::string_view archivePath, std::string_view targetFolder, const ZipProgress& progress,
                         const ExtractLimits& limits) {
  const stdfs::path archive = fs::NativePath(archivePath);
  const stdfs::path target = fs::NativePath(targetFolder);
  const std::string archiveText = fs::ShownPath(archivePath);
  // The look at the archive is one the disk may refuse: a look that failed
  // is said with its reason, never as an archive missing or damaged.
  std::error_code ec;
  if (fs::detail::FileOpFails(fs::detail::FileOp::Stat)) ec = std::make_error_code(std::errc::io_error);
  const stdfs::file_status st = ec ? stdfs::file_status() : stdfs::status(archive, ec);
  const auto unlooked = [&](int error) {
    return Fail("无法查看压缩文件：" + archiveText + "（" + text::SystemErrorText(error ? error : EIO) + "）");
  };
  if (st.type() != stdfs::file_type::not_found && ec) return unlooked(ec.value());
  if (!stdfs::is_regular_file(st)) return Fail("压缩文件不存在：" + archiveText);
  // libzip reads an empty file as an empty archive; a real one is never empty.
  const std::uint64_t archiveBytes = stdfs::file_size(archive, ec);
  if (ec) return unlooked(ec.value());
  if (archiveBytes == 0) return Fail("压缩文件已损坏：" + archiveText);

  int openError = 0;
  ArchiveHandle handle{zip_open(Utf8Bytes(archive).c_str(), ZIP_RDONLY, &openError)};
  if (!handle.za) {
    if (openError == ZIP_ER_OPEN || openError == ZIP_ER_NOENT || openError == ZIP_ER_MEMORY) {
      return Fail("无法打开压缩文件：" + archiveText);
    }
    return Fail("压缩文件已损坏或不是有效的压缩文件：" + archiveText);
  }

  Extraction extraction(handle.za, archiveText, archiveBytes, target, limits);
  ZipResult r = extraction.Plan();
  if (!r.ok) return r;
  ProgressMeter meter(progress, 2 * extraction.TotalBytes());
  r = extraction.Check(meter);
  if (!r.ok) return r;

  meter.IgnoreCancel();  // from here on files are replaced: the extraction runs to its end
  stdfs::create_directories(target, ec);
  if (!stdfs::is_directory(target, ec))
    return Fail("无法创建文件夹：" + fs::ShownPath(targetFolder) + "（" +
                text::SystemErrorText(ec ? ec.value() : ENOTDIR) + "）");
  r = extraction.Write(meter);
  if (!r.ok) return r;
  meter.Finish();
  return Status::Ok();
}

}  // namespace yj::zip
