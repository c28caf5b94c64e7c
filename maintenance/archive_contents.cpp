// What a data archive holds. See archive_contents.h.
#include "maintenance/archive_contents.h"

#include <algorithm>
#include <set>

#include "maintenance/data_tree_check.h"
#include "maintenance/table_layouts.h"
#include "platform/fs/fs.h"
#include "platform/fs/record_file.h"
#include "platform/text/gbk.h"
#include "shell/books/sibling_tables.h"

namespace yj::maintenance {

namespace {

// True when `s` ends with `end`; the size check keeps `substr` in range, so an `end` longer than
// `s` never matches, and an empty `end` matches any `s`.
bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The first component of a relative path.
std::string TopFolder(std::string path) {
  // Climbs one parent at a time until none is left: "hsk\1001\pz.edb" goes to "hsk\1001", then to
  // "hsk", whose parent is empty, so "hsk" is returned. A path with no folder comes back
  // unchanged. Stopping when the parent equals the path keeps the loop from spinning on a path
  // that is its own parent.
  for (std::string parent = fs::ParentFolder(path); !parent.empty() && parent != path; parent = fs::ParentFolder(path))
    path = parent;
  return path;
}

bool IsChangeJournal(const std::string& lowerName) {
  // Expects the name already lowered by the caller, so "Change.ECS.1" counts only once it is
  // folded.
  return lowerName == "change.ecs" || lowerName.rfind("change.ecs.", 0) == 0;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The customers' named index at `path` ("khk\dwbh.enx", names exact); null
// for any other file.
const shell::CustomerIndex* CustomerIndexAt(const std::string& path) {
  // Compares the whole path exactly with each index joined under the customer folder, so a path in
  // other letter cases gets null.
  for (const shell::CustomerIndex& index : shell::CustomerIndexes) {
    if (path == fs::JoinPath(shell::CustomerFolderName, index.file)) return &index;
  }
  return nullptr;
}

}  // namespace

ArchivedFile ClassifyArchivedFile(std::string_view relativePath) {
  const std::string path = fs::ToProgramSeparators(relativePath);
  const std::string name = text::LowerAscii(fs::FileName(path));
  // Leftovers are judged before extensions, so "pz#old.edb" or "pz.edb.new" is Transient even
  // though it carries a data extension.
  if (IsChangeJournal(name)) return ArchivedFile::Transient;
  if (name.find("#old") != std::string::npos) return ArchivedFile::Transient;
  for (std::string_view leftover : {".part", ".yjpart", ".new"}) {
    if (EndsWith(name, leftover)) return ArchivedFile::Transient;
  }
  const std::string extension = text::LowerAscii(fs::Extension(name));
  // These extensions are data at any depth, even directly at the top or under hsk and cdk.
  if (IsOneOf(extension, {".edb", ".edt", ".enx", ".ejn", ".ini"})) return ArchivedFile::Data;
  const std::string parent = text::LowerAscii(fs::ParentFolder(path));
  const std::string top = text::LowerAscii(TopFolder(path));
  // Anything directly at the top, or anywhere under hsk or cdk, that no data extension above took
  // is Foreign. So "spk\logo.png" is Data, while "hsk\logo.png" is Foreign.
  if (top == "hsk" || top == "cdk" || parent.empty()) return ArchivedFile::Foreign;
  if (IsOneOf(extension, {".dat", ".grd", ".jpg", ".jpeg", ".png", ".bmp", ".gif"})) return ArchivedFile::Data;
  // Only direct children of gzk count: "gzk\a.1" is Data, while "gzk\sub\a.1" and "gzk\a.12" are
  // Foreign.
  if (parent == "gzk" && extension.size() <= 2) return ArchivedFile::Data;  // "*.?": "." and one character
  return ArchivedFile::Foreign;
}

std::string RefusedArchiveEntry(std::string_view relativePath, bool isFolder,
                                const std::vector<std::string>& allowedNames) {
  const std::string path = fs::ToProgramSeparators(relativePath);
  const std::string top = TopFolder(path);
  // A top-level file is one with no folder, whose first component is the whole path.
  const bool topLevelFile = !isFolder && top == path;
  // Names exact: the files are case-sensitive, and "HSK" beside "hsk" is a
  // folder the program never reads.
  const bool allowed = std::find(allowedNames.begin(), allowedNames.end(), top) != allowedNames.end();
  // cdk.ini is the one file at the top, and no folder has its name.
  if (!allowed || (top == "cdk.ini") != topLevelFile) return "压缩文件中有不应有的内容 " + top;
  // Allowed folders and cdk.ini itself pass without classification; only files below a folder are
  // classified.
  if (isFolder || topLevelFile) return "";
  switch (ClassifyArchivedFile(path)) {
    case ArchivedFile::Data: return "";
    case ArchivedFile::Transient:
      // The two kinds of transient file get different messages: a change journal, or a leftover of
      // an interrupted save or export.
      if (IsChangeJournal(text::LowerAscii(fs::FileName(path)))) return "压缩文件中有未完成的修改留下的日志 " + path;
      return "压缩文件中有中断的保存或导出留下的文件 " + path;
    case ArchivedFile::Foreign: break;
  }
  return "压缩文件中有不属于数据的文件 " + path;
}

bool IsTableCompanion(std::string_view name) {
  return IsOneOf(text::LowerAscii(fs::Extension(name)), {".edt", ".enx", ".ejn"});
}

std::string CompanionOwnerTable(std::string_view relativePath) {
  const std::string path = fs::ToProgramSeparators(relativePath);
  // A named customer index belongs to the customer table and not to an .edb of its own name; every
  // other companion swaps its extension: "rsk\hmc.edt" becomes "rsk\hmc.edb".
  if (CustomerIndexAt(path)) return fs::JoinPath(shell::CustomerFolderName, shell::CustomerTableName);
  return fs::ReplaceExtension(path, ".edb");
}

Result<bool> CompanionTableStands(std::string_view relativePath, std::string_view tablePath) {
  const fs::RecordFile table = fs::RecordFilePresence(tablePath);
  // Only an unreadable table is a failure. Every other state except absent counts as the table
  // standing.
  if (table.state == fs::RecordFile::State::Unreadable)
    return Result<bool>::Failed(fs::ShownPath(fs::ToProgramSeparators(relativePath)) + " 所属的表" + table.why);
  return Result<bool>::Ok(!table.Absent());
}

std::string IndexedFieldWanted(std::string_view relativePath) {
  const shell::CustomerIndex* index = CustomerIndexAt(fs::ToProgramSeparators(relativePath));
  return index ? std::string(index->field) : std::string();
}

std::string CaseOnlyNameRefusal(const std::vector<std::string>& files) {
  // A table is kept by its exact name; a companion by its table's.
  const auto kept = [](const std::string& relative) {
    // A name counts as kept when `UnkeptTableText` has nothing to say of it. A table is asked
    // about itself, a companion about its owner table.
    return UnkeptTableText(IsTableFileName(relative) ? relative : CompanionOwnerTable(relative)).empty();
  };
  for (const std::string& file : files) {
    const std::string relative = fs::ToProgramSeparators(file);
    const std::string name = fs::FileName(relative);
    if (!IsTableFileName(name) && !IsTableCompanion(name)) continue;
    // Only the file name is lowered; the folders are kept as written.
    const std::string folded = fs::JoinPath(fs::ParentFolder(relative), text::LowerAscii(name));
    // Refuses only when the lowered name differs, the name as written is not kept and the lowered
    // one is. For "cdk\PSWD.EDB" the folded form is "cdk\pswd.edb", so it is refused when only the
    // lowercase name is kept. Only the first such file is reported.
    if (folded == relative || kept(relative) || !kept(folded)) continue;
    return "压缩文件中的 " + relative + " 与程序的文件 " + folded + " 只是字母大小写不同，程序只按名称 " + folded +
           " 读取它";
  }
  return "";
}

std::string CompanionWithoutTableRefusal(const std::vector<std::string>& files) {
  // Names exact, as the reader opens a table's memo file: "rsk\hmc.edt"
  // belongs to "rsk\hmc.edb", never to "rsk\HMC.EDB".
  std::set<std::string> tables;
  // Every file goes into the set as written, so an owner is found only by its exact name and
  // separators.
  for (const std::string& file : files) tables.insert(fs::ToProgramSeparators(file));
  for (const std::string& file : files) {
    if (!IsTableCompanion(fs::FileName(file))) continue;
    const std::string table = CompanionOwnerTable(file);
    if (!tables.contains(table)) return "压缩文件中有 " + fs::ToProgramSeparators(file) + "，却没有它所属的表 " + table;
  }
  return "";
}

zip::ExtractLimits ArchiveExtractLimits(std::uint64_t besideBytes) {
  zip::ExtractLimits limits;
  limits.maxEntries = MaxArchiveEntries;
  limits.maxTotalBytes = MaxArchiveBytes;
  limits.maxRatio = MaxCompressionRatio;
  limits.ratioFromBytes = RatioCheckedFromBytes;
  limits.needFreeSpace = true;
  // The reserve is the bytes written beside the files plus the margin: 10 MiB beside gives 74 MiB
  // kept free beyond the archive's content.
  limits.reserveBytes = besideBytes + FreeSpaceMarginBytes;
  return limits;
}

}  // namespace yj::maintenance
