// The clean-up store's stamp and the demo database's mark. See
// cleanup_store.h.
#include "maintenance/cleanup_store.h"

#include "maintenance/folder_identity.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "platform/fs/contained_path.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/fs/other_entries.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/record_file.h"
#include "platform/fs/resolved_path.h"
#include "platform/text/date_time.h"
#include "platform/text/delimited_text.h"

namespace yj::maintenance {

namespace {

constexpr std::string_view StoreLine = "清理库\t";
constexpr std::string_view IdentityLine = "数据标识\t";
constexpr std::string_view FolderLine = "程序目录\t";  // the older form's, in place of the identity
constexpr std::string_view SavedLine = "保存于\t";
constexpr std::string_view MarkFirstLine = "演示数据加载中：数据可从 qlk 恢复";
// No mark is longer than its three lines; a stamp lists every file of a
// store (some fifty bytes a file).
constexpr std::size_t MarkBytesAtMost = 1024;
constexpr std::size_t StampBytesAtMost = 32u << 20;

std::string ThisProgramFolder() { return fs::ResolvedPath(fs::ProgramFolder()); }

// Whose a stamp or a mark says it is, by its second line: "" when it is this
// folder's (its identity, or in the older form this program folder's path),
// else why not; `unreadable` when the folder's identity could not be read.
std::string NotThisFolders(std::string_view line, std::string_view whose, bool& unreadable) {
  if (line.starts_with(FolderLine)) {
    const std::string_view folder = line.substr(FolderLine.size());
    if (folder == ThisProgramFolder()) return {};
    return std::string(whose) + "属于另一个程序目录（" + std::string(folder) + "）";
  }
  const FolderIdentityRead identity = ReadFolderIdentity();
  if (identity.state == fs::RecordFile::State::Unreadable) {
    unreadable = true;
    return identity.why;
  }
  if (identity.state == fs::RecordFile::State::Absent)
    return "程序目录中没有数据标识 " + std::string(FolderIdentityFile) + "，不能确认" + std::string(whose) + "属于这里";
  if (identity.state != fs::RecordFile::State::Read) return identity.why;
  if (line.substr(IdentityLine.size()) != identity.id)
    return std::string(whose) + "属于另一个程序目录的数据（数据标识不符）";
  return {};
}

// Whether a second line is one of the two forms a stamp or a mark has.
bool IsOwnerLine(std::string_view line) {
  return (line.starts_with(IdentityLine) && IsToken(line.substr(IdentityLine.size()))) ||
         (line.starts_with(FolderLine) && line.size() > FolderLine.size());
}

// A relative path of plain names ("hsk\1001\pz.edb"): no "..", no drive, no
// leading separator, nothing a name may not hold.
bool IsPlainRelativePath(std::string_view path) {
  const std::vector<std::string> names = text::SplitText(path, "\\");
  return !names.empty() && !path.ends_with('\\') &&
         std::all_of(names.begin(), names.end(), [](const std::string& name) { return fs::IsPlainFileName(name); });
}

// Why `relative` (below the program folder, its folders on the way judged
// before it) is not reached on disk by its own spelling, or "" when it is:
// a link on its way, said by `linkText`, or a look that failed
// (`unlooked`, with the disk's reason): a disk that refused the look is
// never said as a link.
std::string NotReachedText(const std::string& relative, const std::string& linkText, bool& unlooked) {
  const fs::Contained reached = fs::PathInsideProgramFolder(relative);
  unlooked = reached.Failed();
  if (unlooked) return reached.Why();
  return reached.Inside() ? std::string() : linkText;
}

// Every folder and file below `root` (relative to it, "\"-joined), folders
// before what they hold. "" when every folder was listed, else why one was
// not: part of the tree is never taken for the whole.
[[nodiscard]] std::string ListTree(const std::string& root, const std::string& relative,
                                   std::vector<std::string>& folders, std::map<std::string, std::int64_t>& files) {
  const std::string folder = relative.empty() ? root : fs::JoinPath(root, relative);
  const fs::Listing fileNames = fs::ListFiles(folder);
  const fs::Listing folderNames = fs::ListFolders(folder);
  if (fileNames.Failed()) return fileNames.Why();
  if (folderNames.Failed()) return folderNames.Why();
  for (const std::string& name : fileNames.Names()) {
    const std::string path = relative.empty() ? name : relative + "\\" + name;
    // A size the disk refused to tell (or a file gone since the listing)
    // fails the listing: the stamp never lists a size it did not read.
    const fs::Reading<std::int64_t> size = fs::FileSize(fs::JoinPath(root, path));
    if (size.Failed()) return size.Why();
    if (size.NotThere()) return "清理库中的 " + path + " 在查看时不见了";
    files[path] = size.Value();
  }
  for (const std::string& name : folderNames.Names()) {
    const std::string path = relative.empty() ? name : relative + "\\" + name;
    folders.push_back(path);
    if (std::string why = ListTree(root, path, folders, files); !why.empty()) return why;
  }
  return "";
}

// The stamp's lines, read back; nullopt when a line is not as written.
struct ParsedStamp {
  std::string token, owner, savedAt;
  std::vector<std::string> folders;
  std::map<std::string, std::int64_t> files;
};
std::optional<ParsedStamp> ParseStamp(std::string_view text) {
  const std::vector<std::string> lines = text::SplitText(text, "\r\n");
  if (lines.size() < 2 || !lines[0].starts_with(StoreLine) || !IsOwnerLine(lines[1])) return std::nullopt;
  ParsedStamp stamp{lines[0].substr(StoreLine.size()), lines[1], {}, {}, {}};
  if (!IsToken(stamp.token)) return std::nullopt;
  std::size_t first = 2;
  if (lines.size() > 2 && lines[2].starts_with(SavedLine)) {
    stamp.savedAt = lines[2].substr(SavedLine.size());
    if (!text::ParseDate(stamp.savedAt)) return std::nullopt;
    first = 3;
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::vector<std::string> fields = text::SplitText(lines[i], "\t");
    if (fields.size() == 2 && fields[0] == "D" && fs::IsPlainFileName(fields[1])) {
      stamp.folders.push_back(fields[1]);
      continue;
    }
    std::int64_t size = -1;
    if (fields.size() != 3 || fields[0] != "F" || !IsPlainRelativePath(fields[2])) return std::nullopt;
    const auto [end, error] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), size);
    if (error != std::errc() || end != fields[1].data() + fields[1].size() || size < 0) return std::nullopt;
    stamp.files[fields[2]] = size;
  }
  return stamp;
}

// What a link in the clean-up store (at `path` below qlk) is said as: the
// put-back copies no link, and the user moves it away.
std::string LinkInStoreText(const std::string& path) {
  return "清理库中的 " + path + " 是一个链接，程序不经链接读写（请把它移出程序目录）";
}

// What is wrong with the store (relative to the program folder) against its
// stamp: "" when it holds every folder and file listed, as listed, and no
// link leads anywhere from it.
// `unlooked` when a look failed (said with its reason): no judgement of the
// store, which a later look may find whole.
std::string StoreAgainstStamp(const std::string& store, const ParsedStamp& stamp, bool& unlooked) {
  const std::string root = fs::InProgramFolder(store);
  // What stands at `path` of the store in place of what the stamp lists:
  // a link (one that leads nowhere reads as nothing) named as one, or
  // `missing`.
  const auto inPlaceOf = [&](const std::string& path, const std::string& missing) {
    const fs::Look link = fs::LinkStandsAt(fs::JoinPath(root, path));
    unlooked = link.Failed();
    if (unlooked) return link.Why();
    return link.There() ? LinkInStoreText(path) : missing;
  };
  for (const std::string& name : stamp.folders) {
    const fs::Look folder = fs::FolderExists(fs::JoinPath(root, name));
    unlooked = folder.Failed();
    if (unlooked) return folder.Why();
    if (folder.NotThere()) return inPlaceOf(name, "清理库缺少 " + name);
  }
  for (const auto& [path, size] : stamp.files) {
    const std::string top = text::SplitText(path, "\\").front();
    if (std::find(stamp.folders.begin(), stamp.folders.end(), top) == stamp.folders.end())
      return "清理库的标记列有不属于其目录的文件 " + path;
    const fs::Reading<std::int64_t> found = fs::FileSize(fs::JoinPath(root, path));
    unlooked = found.Failed();
    if (unlooked) return found.Why();
    if (found.NotThere() || found.Value() != size) return inPlaceOf(path, "清理库缺少 " + path + "（或大小不符）");
  }
  // What the put-back copies is each listed folder whole: nothing in it may
  // lead elsewhere.
  for (const std::string& name : stamp.folders) {
    std::vector<std::string> folders{name};
    std::map<std::string, std::int64_t> files;
    if (std::string why = ListTree(root, name, folders, files); !why.empty()) {
      unlooked = true;
      return why;
    }
    for (const auto& [path, size] : files) folders.push_back(path);
    for (const std::string& path : folders) {
      if (std::string why = NotReachedText(store + "\\" + path, LinkInStoreText(path), unlooked); !why.empty())
        return why;
    }
    // Neither listed as a file nor as a folder: a link that leads nowhere
    // (or a device, a pipe), which the put-back's copy could not take,
    // refused by its name.
    for (const std::string& folder : folders) {
      const std::string full = fs::JoinPath(root, folder);
      const fs::Listing others = fs::ListOtherEntries(full);
      unlooked = others.Failed();
      if (unlooked) return others.Why();
      if (others.Names().empty()) continue;
      const fs::Look isFolder = fs::FolderExists(full);
      unlooked = isFolder.Failed();
      if (unlooked) return isFolder.Why();
      if (isFolder.NotThere()) continue;
      const std::string other = folder + "\\" + others.Names().front();
      return inPlaceOf(other, "清理库中的 " + other + " 不是文件也不是目录（请把它移出程序目录）");
    }
  }
  return {};
}

}  // namespace

Result<std::string> StampCleanupStore(std::string_view folder) {
  const std::string token = DrawToken();
  if (token.empty()) return Result<std::string>::Failed("不能生成清理库的标记");
  const Result<std::string> identity = KeepFolderIdentity();
  if (!identity) return identity;
  std::vector<std::string> folders;
  std::map<std::string, std::int64_t> files;
  if (std::string why = ListTree(std::string(folder), {}, folders, files); !why.empty())
    return Result<std::string>::Failed(why);
  std::string stamp = std::string(StoreLine) + token + "\r\n" + std::string(IdentityLine) + *identity + "\r\n" +
                      std::string(SavedLine) + text::FormatDate(text::Now(), "yyyy-MM-dd HH:mm:ss") + "\r\n";
  // The files of the store itself (the stamp) are none of its folders'.
  const fs::Listing topFiles = fs::ListFiles(folder);
  const fs::Listing topFolders = fs::ListFolders(folder);
  if (topFiles.Failed()) return Result<std::string>::Failed(topFiles.Why());
  if (topFolders.Failed()) return Result<std::string>::Failed(topFolders.Why());
  for (const std::string& name : topFiles.Names()) files.erase(name);
  for (const std::string& name : topFolders.Names()) stamp += "D\t" + name + "\r\n";
  for (const auto& [path, size] : files) stamp += "F\t" + std::to_string(size) + "\t" + path + "\r\n";
  if (!fs::WriteFile(fs::JoinPath(folder, CleanupStoreStampName), stamp)) {
    const std::string why = fs::LastFileError();
    return Result<std::string>::Failed(why.empty() ? std::string("系统没有说明原因") : why);
  }
  return Result<std::string>::Ok(token);
}

std::string CleanupStoreShown(const CleanupStoreStamp& stamp) {
  std::vector<std::string> units;
  for (const std::string& file : stamp.files) {
    const std::vector<std::string> steps = text::SplitText(file, "\\");
    if (steps.size() > 2 && steps[0] == "hsk" && std::find(units.begin(), units.end(), steps[1]) == units.end())
      units.push_back(steps[1]);
  }
  std::string shown = stamp.savedAt.empty() ? std::string("保存时间没有记下") : "保存于 " + stamp.savedAt;
  if (!units.empty()) shown += "，其中有核算单位 " + text::JoinTextArray(units, "、") + " 的帐簿";
  return shown + "，共 " + std::to_string(stamp.folders.size()) + " 个目录、" + std::to_string(stamp.files.size()) +
         " 个文件";
}

// Said of a store that stands as a link, whether it leads anywhere or not.
constexpr std::string_view StoreIsALinkText = "清理库 qlk 是一个链接，程序不经链接读写（请把它移出程序目录）";

Judged<CleanupStoreStamp> UsableCleanupStore(const std::vector<std::string>& needed, std::string_view token,
                                             StoreOwner owner) {
  using Answer = Judged<CleanupStoreStamp>;
  const std::string store(fs::CleanupStoreFolderName);
  const fs::Look there = fs::FolderExists(fs::InProgramFolder(store));
  if (there.Failed()) return Answer::Unreadable(there.Why());
  if (there.NotThere()) {
    // A link that leads nowhere is no store, nor is it nothing.
    const fs::Look link = fs::LinkStandsAt(fs::InProgramFolder(store));
    if (link.Failed()) return Answer::Unreadable(link.Why());
    if (link.There()) return Answer::Refused(std::string(StoreIsALinkText));
    return Answer::Refused("清理库 qlk 不存在");
  }
  bool unreached = false;
  if (const std::string why = NotReachedText(store, std::string(StoreIsALinkText), unreached); !why.empty())
    return unreached ? Answer::Unreadable(why) : Answer::Refused(why);
  const std::string stampPath = fs::InProgramFolder(store + "\\" + std::string(CleanupStoreStampName));
  const fs::RecordFile text = fs::ReadRecordFile(stampPath, StampBytesAtMost);
  if (text.state == fs::RecordFile::State::Unreadable) return Answer::Unreadable(text.why);
  if (text.Absent()) return Answer::Refused("清理库没有标记 qlk.stamp，不是本程序所建或已不完整");
  if (!text.Read()) return Answer::Refused("清理库的标记不能使用（" + text.why + "）");
  const std::optional<ParsedStamp> stamp = ParseStamp(text.text);
  if (!stamp) return Answer::Refused("清理库的标记 qlk.stamp 已损坏");
  bool unreadable = false;
  const std::string whose =
      owner == StoreOwner::AnyFolder ? std::string() : NotThisFolders(stamp->owner, "清理库", unreadable);
  if (!whose.empty()) return unreadable ? Answer::Unreadable(whose) : Answer::Foreign(whose);
  if (!token.empty() && stamp->token != token)
    return Answer::Refused("清理库已不是这次加载所建的（之后又做过大清理或清理库恢复）");
  for (const std::string& name : needed) {
    if (std::find(stamp->folders.begin(), stamp->folders.end(), name) == stamp->folders.end())
      return Answer::Refused("清理库缺少 " + name);
  }
  bool unlooked = false;
  if (const std::string wrong = StoreAgainstStamp(store, *stamp, unlooked); !wrong.empty())
    return unlooked ? Answer::Unreadable(wrong) : Answer::Refused(wrong);
  CleanupStoreStamp found{stamp->token, stamp->folders, stamp->savedAt, {}};
  for (const auto& [path, size] : stamp->files) found.files.push_back(path);
  return {std::move(found), {}, false, false};
}

Status WriteDemoDatabaseMark(std::string_view token) {
  const FolderIdentityRead identity = ReadFolderIdentity();
  if (identity.state != fs::RecordFile::State::Read)
    return Status::Failed(identity.why.empty() ? "程序目录中没有数据标识 " + std::string(FolderIdentityFile)
                                               : identity.why);
  const std::string path = fs::InProgramFolder(fs::DemoDatabaseMarkName);
  if (fs::WriteFile(path, std::string(MarkFirstLine) + "\r\n" + std::string(StoreLine) + std::string(token) + "\r\n" +
                              std::string(IdentityLine) + identity.id + "\r\n"))
    return Status::Ok();
  const std::string why = fs::LastFileError();
  return Status::Failed("不能写入（" + (why.empty() ? std::string("系统没有说明原因") : why) + "） " +
                        fs::ShownPath(path));
}

fs::RecordFile DemoDatabaseMarkPresence() {
  return fs::RecordFilePresence(fs::InProgramFolder(fs::DemoDatabaseMarkName));
}

Judged<std::string> ReadDemoDatabaseMark() {
  using Answer = Judged<std::string>;
  const std::string path = fs::InProgramFolder(fs::DemoDatabaseMarkName);
  const fs::RecordFile read = fs::ReadRecordFile(path, MarkBytesAtMost);
  if (read.state == fs::RecordFile::State::Unreadable) return Answer::Unreadable(read.why);
  // The read itself refuses a link at the mark or on its way (NotAFile):
  // no further look, which could fail and be taken for a link.
  if (read.Absent()) return Answer::Refused("标记 demo.unfinished 已不在程序目录中");
  if (!read.Read()) return Answer::Refused("标记 demo.unfinished 不是程序目录中的文件（" + read.why + "）");
  const std::string_view text = read.text;
  const std::vector<std::string> lines = text::SplitText(text, "\r\n");
  if (lines.size() != 3 || lines[0] != MarkFirstLine || !lines[1].starts_with(StoreLine) ||
      !IsToken(std::string_view(lines[1]).substr(StoreLine.size())) || !IsOwnerLine(lines[2]) ||
      !text.ends_with("\r\n"))
    return Answer::Refused("标记 demo.unfinished 不是本程序写下的");
  bool unreadable = false;
  if (const std::string why = NotThisFolders(lines[2], "标记 demo.unfinished ", unreadable); !why.empty())
    return unreadable ? Answer::Unreadable(why) : Answer::Foreign(why);
  return {lines[1].substr(StoreLine.size()), {}, false, false};
}

}  // namespace yj::maintenance
