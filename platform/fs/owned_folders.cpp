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
// trailing one, ASCII letters in lower case. Failed as ResolvedPath.
Reading<std::string> Compared(std::string_view path) {
  const Reading<std::string> resolved = ResolvedPath(path);
  if (!resolved.There()) return resolved;
  std::string p = ToProgramSeparators(resolved.Value());
  while (p.size() > 1 && p.back() == '\\') p.pop_back();
  return Reading<std::string>::Of(ToLowerAscii(std::move(p)));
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

Reading<std::string> OwnedPlaceOf(std::string_view path) {
  using Place = Reading<std::string>;
  if (path.empty()) return Place::Nothing();
  const Place chosen = Compared(path);
  if (!chosen.There()) return chosen;
  for (const std::string& name : OwnedFolderNames()) {
    const Place owned = Compared(InProgramFolder(name));
    if (owned.Failed()) return owned;
    if (owned.There() && IsOrIsInside(chosen.Value(), owned.Value())) return Place::Of(name);
  }
  for (std::string_view name : OwnedFileNames) {
    const Place owned = Compared(InProgramFolder(name));
    if (owned.Failed()) return owned;
    if (owned.There() && chosen.Value() == owned.Value()) return Place::Of(std::string(name));
  }
  return Place::Nothing();
}

std::string OwnedTargetRefusal(std::string_view path) {
  const Reading<std::string> owned = OwnedPlaceOf(path);
  // Where a write would land could not be told: refused with the reason.
  if (owned.Failed()) return owned.Why() + "，不能确认写在那里是否安全";
  if (owned.NotThere()) return {};
  const Reading<std::string> resolved = ResolvedPath(path);
  return "不能写入 " + ShownPath(resolved.There() ? resolved.Value() : std::string(path)) + "：" +
         ShownPath(InProgramFolder(owned.Value())) +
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
