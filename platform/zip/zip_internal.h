// Inside platform/zip only: entry names, progress throttling and flushing to
// disk, shared by compression and extraction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/zip.h"

namespace yj::zip::detail {

// --- Names -----------------------------------------------------------------

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);

// One native file-name component as UTF-8 for an entry name. Native names are
// UTF-8 already; a name that is not valid UTF-8 was written as GBK bytes and
// is converted.
std::string ComponentToUtf8(const std::filesystem::path& component);

// A UTF-8 relative path ('/' separated) as a native path under `root`.
std::filesystem::path Utf8ToNative(const std::filesystem::path& root, std::string_view utf8);

// An entry name reduced to its components, or the reason it is refused.
struct EntryPath {
  bool ok = false;
  bool isFolder = false;                // the name ends with a separator
  std::vector<std::string> components;  // UTF-8, never "", "." or ".."
  std::string joined;                   // components joined with '/'
};
// Checks a decoded (UTF-8) entry name: '/' and '\' both separate; empty and
// "." components are dropped; an absolute name, a ".." component or a ':'
// (drive letter, alternate stream) refuses the name. A folder entry may
// reduce to no component (the root itself); a file entry may not.
EntryPath CheckEntryName(std::string_view utf8Name);

// A native path as a program text for messages.
std::string ShowPath(const std::filesystem::path& native);

// --- Progress --------------------------------------------------------------

// Forwards progress to the caller's callback no more often than each
// thousandth of the total, remembers a cancel, and can stop honouring cancels
// once work has begun that must not stop halfway.
class ProgressMeter {
 public:
  ProgressMeter(const ZipProgress& callback, std::uint64_t total);
  // Adds `bytes` to the done count; false once the caller has cancelled.
  bool Advance(std::uint64_t bytes);
  // Reports done == total; false when the caller cancels at this point.
  bool Finish();
  bool Cancelled() const { return m_cancelled; }
  void IgnoreCancel() { m_ignoreCancel = true; }

 private:
  bool Report();

  const ZipProgress& m_callback;
  std::uint64_t m_total;
  std::uint64_t m_done = 0;
  std::uint64_t m_nextReport = 0;
  bool m_cancelled = false;
  bool m_ignoreCancel = false;
};

// --- Disk ------------------------------------------------------------------

// Forces a file's content / a folder's entries to disk; true on success.
bool FlushFileToDisk(const std::filesystem::path& file);
void FlushFolderToDisk(const std::filesystem::path& folder);

}  // namespace yj::zip::detail
