// Program text paths: joining and splitting GBK paths, and the program folder.
//
// '\' and '/' both separate. Every scan walks the text character by
// character, so the trail byte of a double-byte character (which may be
// 0x5C, the byte of '\') is never taken for a separator.
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/fs/resolved_path.h"
#include "platform/text/gbk.h"
#include "platform/text/system_errors.h"

namespace yj::fs {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t CharLength(std::string_view s, std::size_t i) {
  return text::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Position of the last separator (a real one, not a trail byte), or npos.
std::size_t LastSeparator(std::string_view path) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
    if (IsSeparator(path[i])) last = i;
  }
  return last;
}

bool EndsWithSeparator(std::string_view path) {
  const std::size_t last = LastSeparator(path);
  return last != std::string_view::npos && last + 1 == path.size();
}

std::string ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string(".");
  // A folder whose name GBK cannot hold has no program text: the program
  // then runs from its current folder, as when the link cannot be read.
  const text::GbkConversion folder = ProgramPath(exe.parent_path());
  return folder.Converted() ? folder.text : std::string(".");
}

std::string& ProgramFolderStorage() {
  static std::string folder = ExecutableFolder();
  return folder;
}

}  // namespace

const std::string& ProgramFolder() { return ProgramFolderStorage(); }

void SetProgramFolder(std::string folder) {
  if (folder.empty()) folder = ExecutableFolder();
  while (folder.size() > 1 && EndsWithSeparator(folder)) folder.pop_back();
  ProgramFolderStorage() = std::move(folder);
}

std::string InProgramFolder(std::string_view relative) { return JoinPath(ProgramFolder(), relative); }

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  std::string out(a);
  if (!EndsWithSeparator(a)) out += '\\';
  out += b;
  return out;
}

std::string FileName(std::string_view path) {
  const std::size_t last = LastSeparator(path);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string ParentFolder(std::string_view path) {
  const std::size_t last = LastSeparator(path);
  if (last == std::string_view::npos) return {};
  if (last == 0) return std::string(path.substr(0, 1));  // the root keeps its separator
  return std::string(path.substr(0, last));
}

std::string Extension(std::string_view path) {
  const std::size_t last = LastSeparator(path);
  const std::size_t nameStart = last == std::string_view::npos ? 0 : last + 1;
  std::size_t dot = std::string_view::npos;
  for (std::size_t i = nameStart; i < path.size(); i += CharLength(path, i)) {
    if (path[i] == '.') dot = i;
  }
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ReplaceExtension(std::string_view path, std::string_view newExt) {
  const std::string ext = Extension(path);
  std::string out(path.substr(0, path.size() - ext.size()));
  out += newExt;
  return out;
}

std::string ToProgramSeparators(std::string_view path) {
  std::string out(path);
  for (std::size_t i = 0; i < out.size(); i += CharLength(out, i)) {
    if (out[i] == '/') out[i] = '\\';
  }
  return out;
}

std::string ShownPath(std::string_view path) {
#ifdef _WIN32
  return ToProgramSeparators(path);
#else
  std::string out(path);
  for (std::size_t i = 0; i < out.size(); i += CharLength(out, i)) {
    if (out[i] == '\\') out[i] = '/';
  }
  return out;
#endif
}

std::filesystem::path NativePath(std::string_view programPath) {
  std::string native;
  native.reserve(programPath.size() + programPath.size() / 2);
  std::size_t start = 0;
  bool first = true;
  auto flush = [&](std::size_t end) {
    const std::string_view component = programPath.substr(start, end - start);
    if (!component.empty()) {
      if (!native.empty() && native.back() != '/') native += '/';
      native += text::GbkToUtf8(component);
    } else if (first) {
      native += '/';  // a leading separator: an absolute path
    }
    first = false;
  };
  for (std::size_t i = 0; i < programPath.size(); i += CharLength(programPath, i)) {
    if (IsSeparator(programPath[i])) {
      flush(i);
      start = i + 1;
    }
  }
  if (start < programPath.size()) flush(programPath.size());
  return std::filesystem::path(std::u8string(native.begin(), native.end()));
}

text::GbkConversion ProgramPath(const std::filesystem::path& native) {
  const std::u8string utf8 = native.u8string();
  return text::Utf8ToGbkReporting(std::string(utf8.begin(), utf8.end()));
}

Reading<std::string> ResolvedPath(std::string_view path) {
  std::filesystem::path native = NativePath(path);
  if (native.is_relative()) native = NativePath(ProgramFolder()) / native;
  std::error_code ec;
  const auto refused = [&](int error) {
    return Reading<std::string>::Refused("不能查看（" + text::SystemErrorText(error ? error : EIO) + "） " +
                                         ShownNativePath(native));
  };
  // A link at the end whose target is not there yet (a dangling link):
  // weakly_canonical would leave it as written, while a write through it
  // creates its target. Its target is judged (a bounded chain of links).
  for (int hops = 0; hops < 40; ++hops) {
    const std::filesystem::file_status status = std::filesystem::symlink_status(native, ec);
    // Nothing there, or a name too long to look at (resolved as written
    // below), is no refusal.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory &&
        ec != std::errc::filename_too_long)
      return refused(ec.value());
    if (ec || !std::filesystem::is_symlink(status) || std::filesystem::exists(native, ec)) break;
    // The link's target read (counted as a look the disk may refuse).
    if (detail::FileOpFails(detail::FileOp::Stat)) return refused(EIO);
    const std::filesystem::path target = std::filesystem::read_symlink(native, ec);
    if (ec) return refused(ec.value());
    native = target.is_absolute() ? target : native.parent_path() / target;
  }
  ec.clear();
  std::filesystem::path resolved = std::filesystem::weakly_canonical(native, ec);
  // A part the file system cannot look at (a name too long): its steps are
  // still resolved as written.
  if (ec) resolved = native.lexically_normal();
  if (resolved.has_relative_path() && !resolved.has_filename()) resolved = resolved.parent_path();
  // A link to a folder whose name GBK cannot hold: the path as written.
  text::GbkConversion program = ProgramPath(resolved);
  if (!program.Converted()) program = ProgramPath(native.lexically_normal());
  return Reading<std::string>::Of(program.Converted() ? program.text : std::string(path));
}

std::string ShownNativePath(const std::filesystem::path& native) {
  const std::u8string utf8 = native.u8string();
  return ShownPath(text::Utf8ToGbkShown(std::string(utf8.begin(), utf8.end())));
}

std::string NativePathUtf8(std::string_view programPath) {
  const std::u8string utf8 = NativePath(programPath).u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace yj::fs
