// Inside the platform layer only: a program text path as a native path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/text/gbk.h"

namespace yj::fs {

// '\' and '/' both separate (trail bytes skipped); GBK names become native
// (UTF-8 on Linux). Every conversion here goes through the GBK and UTF-8
// routines of platform/text, never through the C library's locale: under
// the "C" locale the standard library's own conversions (path::wstring(),
// path::string() on Windows) throw on any Chinese name.
std::filesystem::path NativePath(std::string_view programPath);
// A native path as a program text (GBK), keeping '/' as it stands. A name
// with a character GBK cannot hold has no program text: the answer names
// that character (`missing`) and holds no text, never a path with '?' in its
// place that would address another file.
text::GbkConversion ProgramPath(const std::filesystem::path& native);
// A native path as messages show it: a GBK text with the separators of
// fs::ShownPath, never the native bytes shown through the wrong conversion;
// a character GBK cannot hold is shown by its code ("<U+D55C>").
std::string ShownNativePath(const std::filesystem::path& native);
// A program text path as the native path in UTF-8: the file name handed to
// Qt and the other libraries that take UTF-8 names.
std::string NativePathUtf8(std::string_view programPath);
// Whether what a status was read of (symlink_status: the entry itself,
// never what it points to) leads elsewhere: a symbolic link, or on Windows
// a junction. The one test of the paths that must be reached through no link.
inline bool LeadsElsewhere(const std::filesystem::file_status& status) {
#ifdef _WIN32
  if (std::filesystem::is_other(status)) return true;  // a junction
#endif
  return std::filesystem::is_symlink(status);
}

}  // namespace yj::fs
