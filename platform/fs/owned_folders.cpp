// What the program owns inside its program folder. See owned_folders.h.
#include "platform/fs/owned_folders.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/fs/file_ops.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/fs/resolved_path.h"
#include "platform/text/field_kind.h"
#include "platform/text/gbk.h"

namespace yj::fs {

namespace {

std::string ToLowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

// A path as the comparison reads it: resolved on disk, one separator, no
// trailing one, ASCII letters in lower case.
std::string Compared(std::string_view path) {
  std::string p = ToProgramSeparators(ResolvedPath(path));
  while (p.size() > 1 && p.back() == '\\') p.pop_back();
  return ToLowerAscii(std::move(p));
}

bool IsOrIsInside(const std::string& chosen, const std::string& root) {
  return chosen == root || chosen.rfind(root + "\\", 0) == 0;
}

}  // namespace

std::vector<std::string> OwnedFolderNames() {
  std::vector<std::string> names;
  for (std::string_view name : DataFolderNames) names.emplace_back(name);
  for (std::string_view name : WorkFolderNames) names.emplace_back(name);
  return names;
}

std::string OwnedPlaceOf(std::string_view path) {
  if (path.empty()) return {};
  const std::string chosen = Compared(path);
  for (const std::string& name : OwnedFolderNames()) {
    if (IsOrIsInside(chosen, Compared(InProgramFolder(name)))) return name;
  }
  for (std::string_view name : OwnedFileNames) {
    if (chosen == Compared(InProgramFolder(name))) return std::string(name);
  }
  return {};
}

std::string OwnedTargetRefusal(std::string_view path) {
  const std::string owned = OwnedPlaceOf(path);
  if (owned.empty()) return {};
  return "不能写入 " + ShownPath(ResolvedPath(path)) + "：" + ShownPath(InProgramFolder(owned)) +
         " 属于本程序自己的数据，写在那里会被程序改写或删除。请另选一个位置。";
}

std::string OwnedNativeTargetRefusal(const std::filesystem::path& native) {
  const text::GbkConversion path = ProgramPath(native);
  if (!path.Converted()) return text::NoGbkFormMessage(text::FieldKind::Text("文件名", 0), path.missing);
  return OwnedTargetRefusal(std::string_view(path.text));
}

Listing OwnedFoldersOnDisk() {
  // One look over the program folder's owned names, as a listing is one:
  // the disk may refuse it, and a folder it did not see is never a folder
  // that is not there.
  if (detail::FileOpFails(detail::FileOp::Stat)) return Listing::Refused(LookFailureText(EIO, ProgramFolder()));
  std::vector<std::string> folders;
  for (const std::string& name : OwnedFolderNames()) {
    const std::string path = InProgramFolder(name);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(NativePath(path), ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
      return Listing::Refused(LookFailureText(ec.value(), path));
    if (std::filesystem::is_directory(status)) folders.push_back(path);
  }
  return Listing::Of(std::move(folders));
}

}  // namespace yj::fs
