// Test support for the archive tests: building archives entry by entry with
// libzip directly (also malicious and foreign ones), reading back entry
// names, and snapshotting a folder tree.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/text/gbk.h"
#include "platform/zip/zip_writer.h"

namespace yj::zip::testing {

inline std::string Utf8Path(std::string_view programPath) {
  const std::u8string u8 = fs::NativePath(programPath).u8string();
  return std::string(u8.begin(), u8.end());
}

struct RawEntry {
  std::string name;  // GBK; stored as UTF-8 with the flag, or Unflagged() as these very bytes
  std::string data;
  zip_flags_t encoding = ZIP_FL_ENC_UTF_8;  // ZIP_FL_ENC_GUESS: raw bytes, no UTF-8 flag
  bool folder = false;
  std::optional<std::uint32_t> unixMode;  // e.g. 0120777 for a symbolic link
  bool store = false;                     // stored, not deflated
  bool madeOnWindows = false;             // host MS-DOS instead of libzip's Unix

  RawEntry OnWindows() const { return With([](RawEntry& e) { e.madeOnWindows = true; }); }

  RawEntry Unflagged() const { return With([](RawEntry& e) { e.encoding = ZIP_FL_ENC_GUESS; }); }
  RawEntry Stored() const { return With([](RawEntry& e) { e.store = true; }); }
  RawEntry Mode(std::uint32_t mode) const { return With([mode](RawEntry& e) { e.unixMode = mode; }); }

 private:
  template <typename F>
  RawEntry With(F change) const {
    RawEntry e = *this;
    change(e);
    return e;
  }
};

inline RawEntry File(std::string name, std::string data) {
  RawEntry e;
  e.name = std::move(name);
  e.data = std::move(data);
  return e;
}

inline RawEntry Folder(std::string name) {
  RawEntry e;
  e.name = std::move(name);
  e.folder = true;
  return e;
}

inline std::uint32_t Read32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
                                    static_cast<unsigned char>(b[at + 2]) << 16 |
                                    static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
inline std::uint16_t Read16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// libzip flags every name that is valid UTF-8; an Unflagged() entry gets the
// flag (bit 11) cleared in its central and local header, as an archiver that
// never sets it would write it. Entries are in the central directory in order.
inline bool ClearUtf8Flags(std::string_view programPath, const std::vector<RawEntry>& entries) {
  std::string b = fs::ReadFile(programPath).value_or("");
  const std::size_t end = b.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return false;
  std::size_t at = Read32(b, end + 16);
  for (const RawEntry& e : entries) {
    if (b.compare(at, 4, "PK\x01\x02") != 0) return false;
    if (e.encoding != ZIP_FL_ENC_UTF_8) {
      b[at + 9] = static_cast<char>(b[at + 9] & ~0x08);
      b[Read32(b, at + 42) + 7] &= static_cast<char>(~0x08);
    }
    at += 46 + Read16(b, at + 28) + Read16(b, at + 30) + Read16(b, at + 32);
  }
  return fs::WriteFile(programPath, b);
}

// Writes an archive of exactly these entries; false when libzip refuses.
inline bool BuildArchive(std::string_view programPath, const std::vector<RawEntry>& entries) {
  int err = 0;
  zip_t* za = zip_open(Utf8Path(programPath).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return false;
  for (const RawEntry& e : entries) {
    const std::string name = e.encoding == ZIP_FL_ENC_UTF_8 ? text::GbkToUtf8(e.name) : e.name;
    zip_int64_t index;
    if (e.folder) {
      index = zip_dir_add(za, name.c_str(), e.encoding);
    } else {
      zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
      index = src ? zip_file_add(za, name.c_str(), src, e.encoding) : -1;
      if (index < 0 && src) zip_source_free(src);
    }
    if (index < 0) {
      zip_discard(za);
      return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (e.store) zip_set_file_compression(za, i, ZIP_CM_STORE, 0);
    if (e.unixMode) zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, *e.unixMode << 16);
    if (e.madeOnWindows) zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_DOS, e.folder ? 0x10 : 0x20);
  }
  if (zip_close(za) != 0) return false;
  return ClearUtf8Flags(programPath, entries);
}

// A file entry written with the project's own writer, declaring a size its
// data need not have (as a crafted archive does): `data` go in as they are,
// as the entry's deflated data when `deflated`.
struct DeclaredEntry {
  std::string utf8Name;
  std::uint64_t declaredSize = 0;
  std::string data;
  bool deflated = true;
  std::uint32_t crc = 0;  // of the declared content (a real entry's)
};

// `content` as raw deflate data (what an entry of a ZIP file holds), and
// its CRC-32: one deflated file reused as many entries builds an archive
// that expands to far more than it is, as a real bomb does.
struct Deflated {
  std::string data;
  std::uint32_t crc = 0;
};
inline Deflated DeflateForArchive(const std::string& content) {
  Deflated out;
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return out;
  out.data.resize(deflateBound(&z, content.size()));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  z.avail_in = static_cast<uInt>(content.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data.data());
  z.avail_out = static_cast<uInt>(out.data.size());
  const int rc = deflate(&z, Z_FINISH);
  out.data.resize(rc == Z_STREAM_END ? z.total_out : 0);
  deflateEnd(&z);
  out.crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
  return out;
}

// The split bomb: `count` entries "<folder>/<i>.edb" of `size` zero bytes
// each, all one deflated run of zeros (a few MB for gigabytes).
inline std::vector<DeclaredEntry> ZeroFilledEntries(const std::string& folder, int count, std::uint64_t size) {
  const Deflated zeros = DeflateForArchive(std::string(size, '\0'));
  std::vector<DeclaredEntry> entries;
  for (int i = 0; i < count; ++i)
    entries.push_back({folder + "/" + std::to_string(i) + ".edb", size, zeros.data, true, zeros.crc});
  return entries;
}

inline bool BuildDeclaredArchive(std::string_view programPath, const std::vector<DeclaredEntry>& entries) {
  detail::ArchiveWriter writer;
  if (!writer.Open(fs::NativePath(programPath), entries.size())) return false;
  for (const DeclaredEntry& e : entries) {
    using Data = detail::ArchiveWriter::Data;
    if (!writer.BeginEntry(e.utf8Name, 1700000000, e.deflated ? Data::Deflated : Data::Stored, e.declaredSize) ||
        !writer.Write(e.data.data(), e.data.size()) || !writer.EndEntry(e.crc))
      return false;
  }
  return writer.Finish();
}

// An archive of `count` empty files "<folder>/<i>.edb" (UTF-8 folder name),
// written in well under a second.
inline bool BuildManyEntryArchive(std::string_view programPath, const std::string& folder, std::size_t count) {
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) names.push_back(folder + "/" + std::to_string(i) + ".edb");
  detail::ArchiveWriter writer;
  if (!writer.Open(fs::NativePath(programPath), count)) return false;
  for (const std::string& name : names) {
    if (!writer.BeginEntry(name, 1700000000, detail::ArchiveWriter::Data::Stored, 0) || !writer.EndEntry(0))
      return false;
  }
  return writer.Finish();
}

struct StoredName {
  std::string raw;      // bytes as stored
  bool utf8 = false;    // stored as UTF-8 (flagged) or ASCII
};

// The entry names of an archive in their order; empty when it cannot be opened.
inline std::vector<StoredName> ArchiveNames(std::string_view programPath) {
  std::vector<StoredName> names;
  int err = 0;
  zip_t* za = zip_open(Utf8Path(programPath).c_str(), ZIP_RDONLY, &err);
  if (!za) return names;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const std::string raw = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    const std::string strict = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT);
    names.push_back({raw, raw == strict});
  }
  zip_discard(za);
  return names;
}

// A file's content as a snapshot shows it: short contents as they are, long
// ones by size and hash, so a failing comparison stays readable.
inline std::string ShownContent(const std::optional<std::string>& bytes) {
  if (!bytes) return "<unreadable>";
  if (bytes->size() <= 64) return *bytes;
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : *bytes) hash = (hash ^ c) * 1099511628211ull;
  return "<" + std::to_string(bytes->size()) + " bytes, hash " + std::to_string(hash) + ">";
}

// Every file (relative GBK path -> content) and folder (path + "\" -> "<folder>")
// under `root`.
inline void SnapshotInto(const std::string& root, const std::string& relative,
                         std::map<std::string, std::string>& out) {
  const std::string here = relative.empty() ? root : fs::JoinPath(root, relative);
  for (const std::string& f : fs::ListFiles(here).Names()) {
    out[relative + f] = ShownContent(fs::ReadFile(fs::JoinPath(here, f)));
  }
  for (const std::string& d : fs::ListFolders(here).Names()) {
    out[relative + d + "\\"] = "<folder>";
    SnapshotInto(root, relative + d + "\\", out);
  }
}

inline std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> out;
  if (fs::FolderExists(root).There()) SnapshotInto(root, "", out);
  return out;
}

}  // namespace yj::zip::testing
