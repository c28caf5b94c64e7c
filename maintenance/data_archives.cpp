// Manual backup, export and restore. See data_archives.h.
#include "maintenance/data_archives.h"

#include <algorithm>
#include <optional>
#include <set>

#include "maintenance/archive_contents.h"
#include "maintenance/archive_records.h"
#include "maintenance/auto_backup.h"
#include "maintenance/data_tree_check.h"
#include "maintenance/folder_identity.h"
#include "maintenance/table_layouts.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/fs/other_entries.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/resolved_path.h"
#include "platform/ini/enciphered_file.h"
#include "platform/ini/ini_text.h"
#include "platform/store/change_set.h"
#include "platform/store/journal_steps.h"
#include "platform/store/table.h"
#include "platform/store/verify_table.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/result.h"
#include "platform/zip/zip.h"
#include "shell/books/book_tables.h"
#include "shell/session/encrypted_ini.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_table_write.h"
#include "shell/session/permissions.h"
#include "shell/session/session_rights.h"
#include "shell/session/table_saves.h"

namespace yj::maintenance {

namespace {

constexpr std::string_view SettingsFileName = "cdk.ini";

zip::ZipProgress ZipProgressOf(const ArchiveProgress& progress) {
  if (!progress) return {};
  return [progress](std::uint64_t done, std::uint64_t total) { return progress(done, total); };
}

// Relative paths ("hsk\1001\pz.edb") of every file under `root`, and of
// every folder (so empty ones come back too). "" when every folder was
// listed, else why one was not (the lists then hold part of the tree, which
// no caller takes for the whole).
[[nodiscard]] std::string Collect(const std::string& root, const std::string& relative, std::vector<std::string>& files,
                                  std::vector<std::string>& folders) {
  const std::string here = relative.empty() ? root : fs::JoinPath(root, relative);
  const fs::Listing fileNames = fs::ListFiles(here);
  const fs::Listing folderNames = fs::ListFolders(here);
  if (fileNames.Failed()) return fileNames.Why();
  if (folderNames.Failed()) return folderNames.Why();
  for (const std::string& name : fileNames.Names())
    files.push_back(relative.empty() ? name : fs::JoinPath(relative, name));
  for (const std::string& name : folderNames.Names()) {
    const std::string sub = relative.empty() ? name : fs::JoinPath(relative, name);
    folders.push_back(sub);
    if (std::string why = Collect(root, sub, files, folders); !why.empty()) return why;
  }
  return "";
}

// Whether an archive holds the file at `relativePath` of the program
// folder: a data file, and a memo, journal or index only beside its table
// (one whose table is gone is none of the data, and the restore would
// refuse an archive holding it). Failed when that table cannot be looked
// at: the companion is not left out for a look that failed.
Result<bool> KeepInArchive(std::string_view relativePath) {
  if (ClassifyArchivedFile(relativePath) != ArchivedFile::Data) return Result<bool>::Ok(false);
  if (!IsTableCompanion(fs::FileName(relativePath))) return Result<bool>::Ok(true);
  return CompanionTableStands(relativePath, fs::InProgramFolder(CompanionOwnerTable(relativePath)));
}

// The files an archive of the named top-level files and folders of the
// program folder holds (relative paths, the data files of
// archive_contents.h), and what a restore counts of it. The archive is
// written from this list, so what was judged is what is written.
struct ArchiveSurvey {
  std::vector<std::string> files;
  std::uint64_t entries = 0;          // files and folders, the top-level names included
  std::uint64_t bytes = 0;            // the files' content
  std::vector<std::string> unjudged;  // why a file could not be judged, one each
  bool settingsFile = false;          // cdk.ini is one of the names and stands
  // The archive's filter: the files of the list.
  zip::KeepFile Keeps() const {
    return [kept = std::set<std::string>(files.begin(), files.end())](std::string_view relativePath) {
      return kept.contains(fs::ToProgramSeparators(relativePath));
    };
  }
};

// A name that cannot be looked at is unjudged, its reason said: never an
// empty folder entry in place of what stands there.
ArchiveSurvey SurveyArchive(const std::vector<std::string>& names) {
  ArchiveSurvey survey;
  for (const std::string& name : names) {
    const std::string root = fs::InProgramFolder(name);
    std::vector<std::string> files, folders;
    const fs::Look folder = fs::FolderExists(root);
    const fs::Look file = folder.NotThere() ? fs::FileExists(root) : fs::Look::Nothing();
    if (folder.Failed() || file.Failed()) {
      survey.unjudged.push_back(folder.Failed() ? folder.Why() : file.Why());
    } else if (folder.There()) {
      if (std::string why = Collect(root, "", files, folders); !why.empty()) {
        survey.unjudged.push_back(std::move(why));
        continue;
      }
      ++survey.entries;
      survey.entries += folders.size();
      for (const std::string& file : files) {
        std::string relative = fs::JoinPath(name, file);
        const Result<bool> keep = KeepInArchive(relative);
        if (!keep) survey.unjudged.push_back(keep.error());
        if (!keep || !*keep) continue;
        const fs::Reading<std::int64_t> size = fs::FileSize(fs::InProgramFolder(relative));
        if (size.Failed()) {
          survey.unjudged.push_back(size.Why());
          continue;
        }
        if (size.There()) survey.bytes += static_cast<std::uint64_t>(size.Value());
        survey.files.push_back(std::move(relative));
      }
    } else if (file.There()) {
      const fs::Reading<std::int64_t> size = fs::FileSize(root);
      if (size.Failed()) {
        survey.unjudged.push_back(size.Why());
        continue;
      }
      if (size.There()) survey.bytes += static_cast<std::uint64_t>(size.Value());
      survey.files.push_back(name);
      survey.settingsFile = survey.settingsFile || name == SettingsFileName;
    } else {
      ++survey.entries;  // an empty folder entry
    }
  }
  survey.entries += survey.files.size();
  return survey;
}

// The roots of an archive of the surveyed names. A missing data folder
// becomes an empty folder entry; a missing settings file (none written
// yet) is left out, since an empty folder of its name would make the
// archive one the restore refuses.
std::vector<zip::ArchiveRoot> RootsOf(const std::vector<std::string>& names, const ArchiveSurvey& survey) {
  std::vector<zip::ArchiveRoot> roots;
  for (const std::string& name : names) {
    if (name == SettingsFileName && !survey.settingsFile) continue;
    roots.push_back({name, fs::InProgramFolder(name)});
  }
  return roots;
}

// Backups keep to the bounds a restore accepts, so no backup is written that
// its restore would refuse.
std::string BeyondRestoreBounds(const ArchiveSurvey& survey) {
  if (survey.entries > MaxArchiveEntries)
    return "数据中的文件过多（" + std::to_string(survey.entries) + " 个，恢复最多接受 " +
           std::to_string(MaxArchiveEntries) + " 个）";
  if (survey.bytes > MaxArchiveBytes)
    return "数据过大（" + std::to_string(survey.bytes >> 20) + " MB，恢复最多接受 " +
           std::to_string(MaxArchiveBytes >> 20) + " MB）";
  return "";
}

// One line per table of the survey that does not read through under the
// database password, and the folders that are not the program's
// (data_tree_check.h: the rule the restore judges by); empty when all read.
std::string DamagedTables(const std::vector<std::string>& names, const ArchiveSurvey& survey,
                          const shell::PasswordEntry& databasePassword) {
  const std::string password = shell::DecipherPassword(databasePassword);
  std::string damaged;
  for (const std::string& why : survey.unjudged) damaged += why + "\n";
  for (const std::string& relative : survey.files) {
    const std::string why = UnreadableTableText(relative, fs::InProgramFolder(relative), password);
    if (!why.empty()) damaged += why + "\n";
  }
  const auto live = [](std::string_view name) { return fs::InProgramFolder(name); };
  if (const std::string why = FolderLayoutRefusal(names, live, databasePassword); !why.empty()) damaged += why + "\n";
  if (!damaged.empty()) damaged.pop_back();
  return damaged;
}

// The keys of cdk.ini that record the backups. They describe archives that
// lie outside the data a restore brings back, so a restored cdk.ini takes
// them from the current one.
struct RecordKey {
  std::string_view section, key;
};
constexpr RecordKey BackupRecordKeys[] = {
    {"备份目录", "路径"}, {"备份目录", "备份时间"}, {"自动备份", "备份时间1"}, {"自动备份", "备份时间2"}};

// Writes the current backup record into the restored settings file `staged`
// (a key the current file does not hold keeps the restored value; so does
// every key when no current file stands, or one that does not decipher).
// "" when done, else why not: a current file that cannot be read is no file
// without a record.
std::string KeepBackupRecord(const std::string& staged, std::string stagedContent,
                             const shell::PasswordEntry& settingsPassword) {
  const std::string password = shell::DecipherPassword(settingsPassword);
  const ini::EncipheredFileContent current = ini::OpenEncipheredFile(SettingsFilePath(), password);
  if (current.state == ini::EncipheredFileState::NotReadable) return "不能读取设置文件 cdk.ini（" + current.why + "）";
  if (current.state != ini::EncipheredFileState::Read) return {};
  bool changed = false;
  for (const RecordKey& k : BackupRecordKeys) {
    const std::string value = ini::FindIniItemValue(current.bytes, k.section, k.key, "");
    if (value.empty()) continue;
    stagedContent = ini::SetIniItemValue(stagedContent, k.section, k.key, value);
    changed = true;
  }
  if (changed && !ini::WriteEncipheredFile(staged, stagedContent, password)) {
    const std::string why = fs::LastFileError();
    return "不能写入设置文件 cdk.ini（" + (why.empty() ? std::string("系统没有说明原因") : why) + "）";
  }
  return {};
}

// Copies into the staged folder `staged` (`relative` below the program
// folder) every file and folder of the live folder `live` that the archive
// does not hold. Left out: a change-set journal and the leftovers of an
// interrupted save (archive_contents.h), and a memo, index or journal of the
// name of a table the archive brings (IsTableCompanion, `archived`: the
// archive's files, names exact): the table comes whole from the archive;
// they belong to the data being replaced. A live table the archive lacks
// comes whole with its own companions. `error` names the step and the file
// that failed.
bool CompleteStagedFolder(const std::string& live, const std::string& staged, const std::string& relative,
                          const std::set<std::string>& archived, std::string& error) {
  if (!fs::CreateFolder(staged)) {
    error = "不能建立目录 " + fs::ShownPath(staged) + "（" + fs::LastFolderError() + "）";
    return false;
  }
  // The live folder's listing decides what the swap keeps: one that failed
  // would drop every live file it did not list.
  const fs::Listing liveFiles = fs::ListFiles(live);
  const fs::Listing liveFolders = fs::ListFolders(live);
  if (liveFiles.Failed() || liveFolders.Failed()) {
    error = liveFiles.Failed() ? liveFiles.Why() : liveFolders.Why();
    return false;
  }
  for (const std::string& name : liveFiles.Names()) {
    const std::string target = fs::JoinPath(staged, name);
    const fs::Look there = fs::Exists(target);
    if (there.Failed()) {
      error = there.Why();
      return false;
    }
    if (there.There() || ClassifyArchivedFile(name) == ArchivedFile::Transient) continue;
    const std::string table = CompanionOwnerTable(fs::JoinPath(relative, name));
    if (IsTableCompanion(name) && archived.contains(table)) continue;
    if (!fs::CopyFile(fs::JoinPath(live, name), target)) {
      error = "不能复制 " + fs::ShownPath(fs::JoinPath(live, name)) + "（" + fs::LastFileError() + "）";
      return false;
    }
  }
  for (const std::string& name : liveFolders.Names()) {
    const std::string target = fs::JoinPath(staged, name);
    const fs::Look file = fs::FileExists(target);
    if (file.Failed()) {
      error = file.Why();
      return false;
    }
    if (file.There()) continue;  // the archive's file wins
    if (!CompleteStagedFolder(fs::JoinPath(live, name), target, fs::JoinPath(relative, name), archived, error))
      return false;
  }
  return true;
}

// What a restore or an import calls itself in its refusals: "恢复", "导入"
// (its failure text without "失败").
std::string ActionOf(const RestoreRequest& request) {
  constexpr std::string_view failed = "失败";
  const std::string& text = request.failureText;
  if (text.size() > failed.size() && text.ends_with(failed)) return text.substr(0, text.size() - failed.size());
  return text;
}

// The live operator table as a restore finds it: none yet, one that reads
// through, or one that no longer does (damaged since the login: the
// archive's data are judged then, not the live table). Failed when it
// cannot be looked at: a table that may stand there is neither missing nor
// damaged, and no right is granted on a look that failed.
enum class LiveOperators { None, Reads, Damaged };
Result<LiveOperators> LookAtLiveOperators(const RestoreRequest& request) {
  const std::string live = shell::OperatorDbPath();
  const fs::Look look = fs::Exists(live);
  if (look.Failed()) return Result<LiveOperators>::Failed(look.Why());
  if (look.NotThere()) return Result<LiveOperators>::Ok(LiveOperators::None);
  const std::string relative = shell::RelativeTablePath(shell::OperatorTable);
  const std::string password = shell::DecipherPassword(request.databasePassword);
  // A read the disk refused is no damage: it tells nothing of the table.
  const store::TableCheck check = store::VerifyTable(live, password);
  if (!check.ok && check.readRefused)
    return Result<LiveOperators>::Failed("表文件 " + fs::ShownPath(relative) + " 不能读取（" + check.error + "）");
  // A table of another layout is no table the rights can be read from.
  const bool reads = check.ok && ForeignLayoutText(relative, live, password).empty();
  if (!reads) return Result<LiveOperators>::Ok(LiveOperators::Damaged);
  // Nor is one whose records make no one reading (a group's two records, a
  // member twice): the restore is the way back from it.
  std::int64_t damaged = 0;
  bool disagreeing = false;
  const shell::OperatorGroups groups =
      shell::ReadOperatorGroupTable(live, request.databasePassword, damaged, disagreeing);
  if (!groups && !disagreeing) return Result<LiveOperators>::Failed(groups.error());
  return Result<LiveOperators>::Ok(disagreeing ? LiveOperators::Damaged : LiveOperators::Reads);
}

// Whether the operator logged in may put an archive's operator table in
// place: only one whom the live pswd.edb as it is now still lists in a group
// granting 管理员权, with the unit logged in (shell::ReadSessionRights: the
// one who could grant every right in 单位权限), so no one gains by
// an archive a right he could not grant; anyone in a folder that has no
// operator table yet (no rights there to gain on). When the live table no
// longer reads, the rights he logged in with decide (the login read them
// from it while it still did): an administrator may replace it, nobody else.
// Failed when his group's rights do not read: no answer to decide by.
Result<bool> MayReplaceOperators(const RestoreRequest& request, LiveOperators live) {
  if (live == LiveOperators::None) return Result<bool>::Ok(true);
  if (live == LiveOperators::Damaged) return Result<bool>::Ok(request.administratorAtLogin);
  const Result<shell::PermissionLists> rights =
      shell::ReadSessionRights({shell::OperatorDbPath(), request.databasePassword, request.operatorGroup,
                                request.operatorName, request.unitCode});
  if (!rights) return Result<bool>::Failed(rights.error());
  return Result<bool>::Ok(shell::CheckPermission(*rights, shell::Permission::Administrator));
}

// The operator table's files below a folder: the table and its companions.
std::vector<std::string> OperatorTableFiles(const std::string& folder) {
  const std::string table = fs::JoinPath(folder, shell::RelativeTablePath(shell::OperatorTable));
  return {table, fs::ReplaceExtension(table, ".edt"), fs::ReplaceExtension(table, ".enx"),
          fs::ReplaceExtension(table, ".ejn")};
}

// Whether the file `name` of a journal's folder is one of its table's own
// (`owner`, relative): the table, its memo, its index of its own name or an
// index the program keeps named for one of its fields, or the new version of
// one of them written before the journal's renames (names exact, as the
// store writes them). Never a journal: no step of a save names one.
bool OwnTableFile(std::string_view name, const std::string& owner) {
  constexpr std::string_view written = ".new";
  const std::string_view file = name.ends_with(written) ? name.substr(0, name.size() - written.size()) : name;
  const std::string extension = fs::Extension(file);
  if (extension != ".edb" && extension != ".edt" && extension != ".enx") return false;
  const std::string relative = fs::JoinPath(fs::ParentFolder(owner), file);
  return extension == ".edb" ? fs::ToProgramSeparators(relative) == owner : CompanionOwnerTable(relative) == owner;
}

// Why the journal `relative` of the table `owner` (both relative, in the
// staging folder) is none the program wrote, said as `journalOf`; "" when
// its table's open may carry it out. Refused: a journal cut short or
// damaged, which the open would drop unread, leaving the table as the
// steps already taken left it (part of the records written, a memo
// renamed); one whose steps lead out of its folder, which the open would
// drop too; and one whose steps rename or remove a file of another table
// of its folder (the group tree's journal removing the operator table),
// which the open of one table would carry out unseen by the judgement of
// the other.
std::string ForeignJournalRefusal(const std::string& staging, const std::string& relative, const std::string& owner,
                                  const std::string& journalOf) {
  const Result<store::JournalLook> look = store::LookAtJournal(fs::JoinPath(staging, owner));
  if (!look)
    return journalOf + " 不能读取（" + NamedByPlace(look.error(), fs::JoinPath(staging, relative), relative) + "）";
  switch (look->shape) {
    case store::JournalShape::CutShort: return journalOf + " 不完整（被截断或已损坏），不能完成";
    case store::JournalShape::LeavesFolder: return journalOf + " 中有不在表所在目录之内的文件名，不能完成";
    case store::JournalShape::Replace:
      for (const std::string& name : look->names) {
        if (!OwnTableFile(name, owner))
          return journalOf + " 要改动不属于这个表的文件 " + fs::ShownPath(fs::JoinPath(fs::ParentFolder(owner), name)) +
                 "，不能完成";
      }
      return "";
    case store::JournalShape::None:
    case store::JournalShape::Rollback: return "";
  }
  return "";
}

// Completes in the staging folder every table's own journal the archive
// brings (a write stopped between its steps when the archive was taken),
// as the table's next open would, before anything is judged: its steps
// rename and remove files of its folder, so judged first, they could undo
// what was judged (move the vouchers over the balances judged a moment
// before, or leave a file no archive holds). The journals go once done, so
// none rides into the live folders, and the files as they stand are judged
// by the archive's rules again (`allowedNames`). "" when they pass.
std::string SettleStagedJournals(const std::string& staging, const std::vector<std::string>& allowedNames,
                                 const shell::PasswordEntry& databasePassword) {
  std::vector<std::string> files, folders;
  if (std::string why = Collect(staging, "", files, folders); !why.empty()) return why;
  const std::string password = shell::DecipherPassword(databasePassword);
  bool settled = false;
  for (const std::string& relative : files) {
    const std::string journal = fs::JoinPath(staging, relative);
    if (text::LowerAscii(fs::Extension(relative)) != ".ejn") continue;
    // (One completed before may have removed it.)
    const fs::Look before = fs::Exists(journal);
    if (before.Failed()) return before.Why();
    if (before.NotThere()) continue;
    const std::string owner = CompanionOwnerTable(relative);
    const std::string journalOf = "表文件 " + fs::ShownPath(owner) + " 的日志 " + fs::ShownPath(relative);
    if (std::string why = ForeignJournalRefusal(staging, relative, owner, journalOf); !why.empty()) return why;
    store::Table table;
    store::OpenOptions options;
    options.password = password;
    options.readOnly = true;
    const bool opened = table.Open(fs::JoinPath(staging, owner), options);
    const std::string why = opened ? std::string() : table.LastError();
    (void)table.Close();  // opened read-only: nothing to write
    const fs::Look after = fs::Exists(journal);
    if (after.Failed()) return after.Why();
    if (after.There() && !opened) return journalOf + " 无法完成（" + why + "）";
    if (!fs::DeleteFile(journal)) return "不能删除 " + fs::ShownPath(journal) + "（" + fs::LastFileError() + "）";
    // No save removes its own table: left so, the live one would stand in
    // for it unsaid.
    const fs::Look stands = fs::Exists(fs::JoinPath(staging, owner));
    if (stands.Failed()) return stands.Why();
    if (stands.NotThere()) return journalOf + " 删除了它的表，不能完成";
    settled = true;
  }
  if (!settled) return "";
  files.clear();
  folders.clear();
  if (std::string why = Collect(staging, "", files, folders); !why.empty()) return why;
  for (const std::string& folder : folders) {
    if (std::string why = RefusedArchiveEntry(folder, true, allowedNames); !why.empty()) return why;
  }
  for (const std::string& file : files) {
    if (std::string why = RefusedArchiveEntry(file, false, allowedNames); !why.empty()) return why;
  }
  return CompanionWithoutTableRefusal(files);
}

// Why the data as the restore would leave them are not the program's
// (data_tree_check.h); "" when they are. `staging` holds the archive's
// top-level names completed with the live files they lack; every other
// name stays as it is live. Every table staged is read through: the
// archive's and the live ones kept.
std::string StagedDataRefusal(const std::string& staging, const shell::PasswordEntry& databasePassword) {
  // The staged names are the ones listed, so no look decides between the
  // staged and the live place.
  const fs::Listing folderListing = fs::ListFolders(staging);
  const fs::Listing fileListing = fs::ListFiles(staging);
  if (folderListing.Failed()) return folderListing.Why();
  if (fileListing.Failed()) return fileListing.Why();
  const std::vector<std::string>& topFolders = folderListing.Names();
  std::vector<std::string> topNames = fileListing.Names();
  topNames.insert(topNames.end(), topFolders.begin(), topFolders.end());
  const auto place = [&](std::string_view name) {
    const bool staged = std::find(topNames.begin(), topNames.end(), name) != topNames.end();
    return staged ? fs::JoinPath(staging, name) : fs::InProgramFolder(name);
  };
  if (std::string why = FolderLayoutRefusal(topFolders, place, databasePassword); !why.empty()) return why;
  std::vector<std::string> files, folders;
  if (std::string why = Collect(staging, "", files, folders); !why.empty()) return why;
  const std::string password = shell::DecipherPassword(databasePassword);
  for (const std::string& relative : files) {
    const std::string path = fs::JoinPath(staging, relative);
    if (std::string why = UnreadableTableText(relative, path, password); !why.empty()) return why;
    // Records no window shows are put in place by no restore. (A backup
    // is not refused for them: the data it keeps are the user's only copy.)
    if (std::string why = StoredRecordsRefusal(relative, path, databasePassword); !why.empty()) return why;
  }
  return "";
}

// Steps 3 to 5 of a restore (data_archives.h), all inside the staging
// folder: "" when the staged data may be put in place, else the refusal.
// `keepOperators` answers whether the live operator table stays.
std::string PrepareStagedData(const RestoreRequest& request, const std::string& staging,
                              const std::vector<std::string>& topFolders, bool& keepOperators) {
  // 3. The operator table of the archive replaces the live one only for an
  //    operator who could grant every right in 单位权限; for anyone else the
  //    live one stays, and the success says so.
  const std::vector<std::string> operatorFiles = OperatorTableFiles(staging);
  const fs::Look archived = fs::FileExists(operatorFiles.front());
  if (archived.Failed()) return archived.Why();
  const bool archiveOperators = archived.There();
  // The live table is read once: nothing between here and its judgement
  // below touches it.
  LiveOperators live = LiveOperators::None;
  if (archiveOperators) {
    const Result<LiveOperators> looked = LookAtLiveOperators(request);
    if (!looked) return looked.error();
    live = *looked;
  }
  keepOperators = false;
  if (archiveOperators) {
    const Result<bool> mayReplace = MayReplaceOperators(request, live);
    if (!mayReplace) return mayReplace.error();
    keepOperators = !*mayReplace;
  }
  for (const std::string& file : operatorFiles) {
    // (A file that never stood there is gone as well.)
    if (keepOperators && !fs::DeleteFile(file))
      return "不能删除 " + fs::ShownPath(file) + "（" + fs::LastFileError() + "）";
  }

  //    The folder's data identity is this folder's, never the archive's:
  //    it ties the clean-up store and the marks that live here and ride in
  //    no archive, so the archive's (another folder's, or this one's as it
  //    was) goes and step 4 copies the live one in.
  if (const std::string identity = fs::JoinPath(staging, FolderIdentityFile); !fs::DeleteFile(identity))
    return "不能删除 " + fs::ShownPath(identity) + "（" + fs::LastFileError() + "）";

  // 4. Each staged folder is made whole: what the program folder holds and
  //    the archive does not is copied in, so the swap keeps it.
  std::vector<std::string> files, folders;
  if (std::string why = Collect(staging, "", files, folders); !why.empty()) return why;
  std::set<std::string> archivedFiles;
  for (const std::string& file : files) archivedFiles.insert(fs::ToProgramSeparators(file));
  for (const std::string& name : topFolders) {
    // A live folder that cannot be looked at may hold files the archive
    // lacks: the swap would drop them, so the restore stops here.
    const std::string liveFolder = fs::InProgramFolder(name);
    const fs::Look look = fs::FolderExists(liveFolder);
    if (look.Failed()) return look.Why();
    std::string error;
    if (look.There() && !CompleteStagedFolder(liveFolder, fs::JoinPath(staging, name), name, archivedFiles, error))
      return error;
  }

  // 5. The data as they will stand: every table staged reads through with
  //    its own companions, the folders are the program's, and an operator
  //    table taken from the archive leaves someone able to log in with
  //    管理员权.
  if (std::string why = StagedDataRefusal(staging, request.databasePassword); !why.empty()) return why;
  if (archiveOperators && !keepOperators) {
    // The units the login will find books for: the folders of hsk as it
    // will stand (their names checked against the unit table above).
    const bool staged = std::find(topFolders.begin(), topFolders.end(), BooksFolderName) != topFolders.end();
    const fs::Listing listed =
        fs::ListFolders(staged ? fs::JoinPath(staging, BooksFolderName) : fs::InProgramFolder(BooksFolderName));
    if (listed.Failed()) return listed.Why();
    const std::vector<std::string>& books = listed.Names();
    const auto unitHasBooks = [&](std::string_view code) {
      return std::find(books.begin(), books.end(), code) != books.end();
    };
    // A live table that no longer reads is none to judge by: the archive's
    // is judged alone.
    const shell::Outcome judged = shell::JudgeOperatorTableInPlace(
        shell::OperatorDbPath(), operatorFiles.front(), request.databasePassword, ActionOf(request), unitHasBooks,
        live == LiveOperators::Damaged ? shell::LiveOperatorTable::Unreadable : shell::LiveOperatorTable::Judged,
        shell::RelativeTablePath(shell::OperatorTable));
    if (!judged) return judged.message;
  }
  //    The operator table as it will stand (the live one kept, or the
  //    archive's judged above) lists the units by the names of the unit
  //    table the restore keeps: the unit table decides a unit's name, the
  //    code the login finds its books by stays.
  const std::string stagedUnits = fs::JoinPath(staging, shell::RelativeTablePath(shell::UnitTable));
  if (std::find(topFolders.begin(), topFolders.end(), shell::SystemFolderName) != topFolders.end()) {
    const fs::Look look = fs::FileExists(operatorFiles.front());
    if (look.Failed()) return look.Why();
    if (look.There()) {
      if (std::string why = CarryUnitNamesIntoOperators(operatorFiles.front(), stagedUnits, request.databasePassword);
          !why.empty())
        return "不能在操作员表 " + fs::ShownPath(shell::RelativeTablePath(shell::OperatorTable)) +
               " 中改用核算单位的新名称（" + why + "）";
      //  and lists no unit that table lacks.
      if (std::string why = UnitsOutsideUnitTableRefusal(operatorFiles.front(), stagedUnits, request.databasePassword);
          !why.empty())
        return why;
    }
  }
  //    Every operator of the table as it will stand sits in a group that
  //    单位权限 shows by the group tree as it will stand (each the archive's,
  //    or the live one kept): rights no one can see are granted by no
  //    restore.
  if (std::find(topFolders.begin(), topFolders.end(), shell::SystemFolderName) != topFolders.end()) {
    const fs::Look look = fs::FileExists(operatorFiles.front());
    if (look.Failed()) return look.Why();
    const std::string tree = fs::JoinPath(staging, shell::RelativeTablePath(shell::GroupTreeTable));
    if (look.There()) {
      // The live operators beside the archive's groups are said as such;
      // when the archive's operators were left out for want of 管理员权,
      // the way on is both together, which only an administrator takes.
      const std::string action = ActionOf(request);
      const bool archiveTree =
          archivedFiles.count(fs::ToProgramSeparators(shell::RelativeTablePath(shell::GroupTreeTable))) > 0;
      std::string wayOn;
      if ((!archiveOperators || keepOperators) && archiveTree) wayOn = "（操作员表是现有的，分组表是存档中的）";
      if (keepOperators && archiveTree)
        wayOn += "。请拥有管理员权的操作员" + action + "，存档中的操作员和权限将一同" + action;
      if (std::string why = GroupsOutsideTreeRefusal(operatorFiles.front(), tree, request.databasePassword, wayOn);
          !why.empty())
        return why;
    }
  }
  return "";
}

// A refused restore leaves nothing behind: the staging folder goes, and so
// does the folder of originals moved aside once every one of them is back
// in its place. An original that could not be put back stays there, and
// the message says where.
shell::Outcome RefusedRestore(const RestoreRequest& request, const std::string& why) {
  const std::string aside = RestoreAsidePath();
  fs::DeleteFolder(RestoreStagingPath());
  std::vector<std::string> parked, parkedFolders;
  const fs::Look look = fs::FolderExists(aside);
  const std::string unlisted = look.There() ? Collect(aside, "", parked, parkedFolders) : std::string();
  // Originals may lie in a folder that cannot be looked at or listed: it
  // stays.
  if (look.Failed() || !unlisted.empty())
    return shell::Outcome::Failure(request.failureText + "：" + why + "。原有文件如有没能放回原处的，保存在 " +
                                       fs::ShownPath(aside) + " 中（" + (look.Failed() ? look.Why() : unlisted) +
                                       "）。",
                                   shell::ErrorIcon);
  if (parked.empty()) {
    fs::DeleteFolder(aside);
    return shell::Outcome::Failure(request.failureText + "：" + why + "。数据没有改变。", shell::ErrorIcon);
  }
  return shell::Outcome::Failure(
      request.failureText + "：" + why + "。有些原有文件没能放回原处，保存在 " + fs::ShownPath(aside) + " 中。",
      shell::ErrorIcon);
}

// Step 6 of a restore: the safety archive zdbf\hfq.yj of the live folders
// and files the staged ones will replace. "" when written (or when nothing
// live will be replaced), else why not: a live name that cannot be looked
// at is not left out of it.
std::string WriteSafetyArchive(const std::vector<std::string>& topFolders, const std::vector<std::string>& topFiles) {
  std::vector<zip::ArchiveRoot> current;
  std::vector<std::string> replaced;
  for (const std::string& name : topFolders) {
    const fs::Look look = fs::FolderExists(fs::InProgramFolder(name));
    if (look.Failed()) return look.Why();
    if (look.There()) current.push_back({name, fs::InProgramFolder(name)});
  }
  for (const std::string& name : topFiles) {
    const fs::Look look = fs::FileExists(fs::InProgramFolder(name));
    if (look.Failed()) return look.Why();
    if (look.There()) current.push_back({name, fs::InProgramFolder(name)});
  }
  for (const zip::ArchiveRoot& root : current) replaced.push_back(root.entryName);
  if (current.empty()) return "";
  const ArchiveSurvey kept = SurveyArchive(replaced);
  if (!kept.unjudged.empty()) return kept.unjudged.front();
  const zip::ZipResult saved = zip::CompressRoots(current, SafetyArchivePath(), {}, kept.Keeps());
  return saved.ok ? "" : saved.error;
}

}  // namespace

std::vector<std::string> AutoBackupNames() {
  return std::vector<std::string>(AutoBackupFolders.begin(), AutoBackupFolders.end());
}

std::vector<std::string> ManualBackupNames() {
  std::vector<std::string> names = AutoBackupNames();
  names.emplace_back(SettingsFileName);
  names.emplace_back(shell::SystemFolderName);
  return names;
}

std::vector<std::string> ExportNames() {
  return {"cdk", "rsk", "gzk", "hsk", "tck", "spk", "jgk", "khk", "gyk", "xsk", "cgk", "cwk"};
}

std::string SafetyArchivePath() { return fs::InProgramFolder("zdbf\\hfq.yj"); }
std::string RestoreStagingPath() { return fs::InProgramFolder("zdbf\\hfzc"); }
std::string RestoreAsidePath() { return fs::InProgramFolder("zdbf\\hfjy"); }

fs::Look IsInsideDataFolders(std::string_view folder) {
  // The one list of what the program owns, judged where the folder lands on
  // disk ("gzk/bk", "./gzk//bk", "x/../gzk", a link into gzk all land in
  // gzk), as every save dialog judges a file.
  return fs::IsOwnedByProgram(folder);
}

BackupSettings ReadBackupSettings(const shell::PasswordEntry& settingsPassword) {
  const std::string password = shell::DecipherPassword(settingsPassword);
  const std::string file = SettingsFilePath();
  auto read = [&](std::string_view section, std::string_view key, std::string_view fallback = "") {
    return shell::ReadEncryptedIniValue(file, password, section, key, fallback);
  };
  BackupSettings s;
  s.folder = read("备份目录", "路径");
  s.manualTime = read("备份目录", "备份时间");
  s.startupTime = read("自动备份", "备份时间1");
  s.shutdownTime = read("自动备份", "备份时间2");
  s.startupOn = read("是否开机备份", "1", "1") == "0";
  s.shutdownOn = read("是否关机备份", "1", "1") == "0";
  return s;
}

bool WriteBackupSwitch(const shell::PasswordEntry& settingsPassword, bool startup, bool on) {
  return shell::WriteEncryptedIniValue(SettingsFilePath(), shell::DecipherPassword(settingsPassword),
                                       startup ? "是否开机备份" : "是否关机备份", "1", on ? "0" : "1");
}

std::string CheckArchivedTables(const std::vector<std::string>& names, const shell::PasswordEntry& databasePassword) {
  return DamagedTables(names, SurveyArchive(names), databasePassword);
}

bool WriteDataArchive(const std::vector<std::string>& names, std::string_view archivePath,
                      const shell::PasswordEntry& databasePassword, const ArchiveProgress& progress,
                      std::string& error) {
  // The part of an archive that a kill cut short goes first, also when the
  // new one is refused.
  fs::DeleteFile(std::string(archivePath) + ".part");
  const ArchiveSurvey survey = SurveyArchive(names);
  error = BeyondRestoreBounds(survey);
  if (error.empty()) error = DamagedTables(names, survey, databasePassword);
  if (!error.empty()) return false;
  const zip::ZipResult zipped =
      zip::CompressRoots(RootsOf(names, survey), archivePath, ZipProgressOf(progress), survey.Keeps());
  if (!zipped.ok) error = zipped.error;
  return zipped.ok;
}

namespace {

// "2024-03-16 10:00:00" -> "20240316100000": the name a backup of that time
// writes its archive under until it is recorded.
std::string TimeDigits(std::string_view time) {
  std::string digits;
  for (const char c : time)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

std::string StagedArchivePath(std::string_view archive, std::string_view time) {
  return std::string(archive) + "." + TimeDigits(time);
}

// Whether `name` is a staged archive of `base` ("main.yj.20240316100000"),
// and its digits.
std::optional<std::string> StagedDigits(std::string_view name, std::string_view base) {
  if (name.size() <= base.size() + 1 || name.substr(0, base.size()) != base || name[base.size()] != '.')
    return std::nullopt;
  const std::string_view digits = name.substr(base.size() + 1);
  // A backup's time gives 14 digits (20240316100000); another name is a file
  // of someone else's.
  if (digits.size() != 14 || digits != TimeDigits(digits)) return std::nullopt;
  return std::string(digits);
}

// The staged archives beside `archive`: the one of the recorded time takes
// the archive's name. In a folder of the program's own every other goes
// (with a part a kill left of it); in the folder the user chose for his
// backups nothing else is touched, since a dated copy of his own may look
// just like one.
void SettleBackupArchive(const std::string& archive, std::string_view recordedTime, bool programsOwnFolder) {
  const std::string folder = fs::ParentFolder(archive);
  const std::string base = fs::FileName(archive);
  const fs::Listing files = fs::ListFiles(folder, base + ".*");
  if (files.Failed()) return;  // what cannot be seen stays
  const std::string recorded = TimeDigits(recordedTime);
  for (const std::string& name : files.Names()) {
    const std::string path = fs::JoinPath(folder, name);
    if (name.size() > 5 && name.ends_with(".part") && StagedDigits(name.substr(0, name.size() - 5), base)) {
      if (programsOwnFolder) fs::DeletePlainFile(path);
    } else if (const auto digits = StagedDigits(name, base); digits) {
      if (*digits != recorded || recorded.empty()) {
        if (programsOwnFolder) fs::DeletePlainFile(path);
        continue;
      }
      // Only the plain file a backup wrote takes the archive's name, never a
      // link or a folder of its name.
      const fs::Look link = fs::LinkStandsAt(path);
      if (!link.Failed() && !link.There() && fs::FileExists(path).There()) fs::RenameFile(path, archive);
    }
  }
}

}  // namespace

RecordedBackup WriteRecordedBackup(const std::vector<std::string>& names, std::string_view archivePath,
                                   const shell::PasswordEntry& databasePassword, const ArchiveProgress& progress,
                                   const shell::PasswordEntry& settingsPassword,
                                   const std::vector<BackupRecordItem>& record, std::string_view time) {
  RecordedBackup done;
  const std::string archive(archivePath);
  const std::string staged = StagedArchivePath(archive, time);
  // The older archive's place must take the new one: a folder there would
  // leave the record naming an archive that never comes.
  if (const fs::Look folder = fs::FolderExists(archive); folder.Failed() || folder.There()) {
    done.error = folder.Failed() ? folder.Why() : "不能写入 " + fs::ShownPath(archive) + "（这是一个目录）";
    return done;
  }
  if (!WriteDataArchive(names, staged, databasePassword, progress, done.error)) return done;
  // The commit point: the record of the new archive, all its items in one
  // write of cdk.ini.
  const std::string settings = SettingsFilePath();
  const std::string password = shell::DecipherPassword(settingsPassword);
  const ini::EncipheredFileContent file = ini::OpenEncipheredFile(settings, password);
  std::string why;
  std::string named = " " + fs::ShownPath(settings);
  if (file.state == ini::EncipheredFileState::NotReadable) {
    why = file.why;  // names the file
    named.clear();
  } else if (file.state == ini::EncipheredFileState::Refused) {
    why = "设置文件已损坏或口令不符";
  } else {
    std::string content = file.bytes;
    for (const BackupRecordItem& item : record)
      content = ini::SetIniItemValue(content, item.section, item.key, item.value);
    if (!ini::WriteEncipheredFile(settings, content, password)) why = fs::LastFileErrorSaid();
  }
  if (!why.empty()) {
    fs::DeleteFile(staged);  // one the disk keeps goes at the next start: it is not recorded
    done.error = "不能记录备份时间（" + why + "）" + named + "，原来的备份保持不变";
    return done;
  }
  done.ok = true;
  if (!fs::RenameFile(staged, archive))
    done.note = "；新的备份 " + fs::ShownPath(staged) + " 未能换入 " + fs::ShownPath(archive) + "（" +
                fs::LastFileErrorSaid() + "），下次启动时换入";
  return done;
}

void SettleBackupArchives(const shell::PasswordEntry& settingsPassword) {
  const ini::EncipheredFileContent file =
      ini::OpenEncipheredFile(SettingsFilePath(), shell::DecipherPassword(settingsPassword));
  if (file.state != ini::EncipheredFileState::Read && file.state != ini::EncipheredFileState::Missing) return;
  const auto recorded = [&](std::string_view section, std::string_view key) {
    return ini::FindIniItemValue(file.bytes, section, key, "");
  };
  for (const AutoBackupKind kind : {AutoBackupKind::Startup, AutoBackupKind::Shutdown})
    SettleBackupArchive(AutoBackupArchivePath(kind), recorded(AutoBackupTimeSection, AutoBackupTimeKey(kind)), true);
  const std::string folder = recorded("备份目录", "路径");
  if (folder.empty()) return;
  // A folder whose place could not be told keeps what lies there.
  if (const fs::Reading<std::string> resolved = fs::ResolvedPath(folder); resolved.There())
    SettleBackupArchive(fs::JoinPath(resolved.Value(), "main.yj"), recorded("备份目录", "备份时间"), false);
}

std::string BackupArchiveNotInPlace(std::string_view archive, std::string_view time) {
  if (TimeDigits(time).empty()) return "";
  const std::string staged = StagedArchivePath(archive, time);
  const fs::Look look = fs::Exists(staged);
  if (look.Failed()) return look.Why();
  if (!look.There()) return "";
  return "新的备份 " + fs::ShownPath(staged) + " 尚未换入 " + fs::ShownPath(std::string(archive)) +
         "，请检查磁盘后重新启动程序，再恢复";
}

void RemoveStaleArchiveParts(const shell::PasswordEntry& settingsPassword) {
  std::vector<std::string> archives = {AutoBackupArchivePath(AutoBackupKind::Startup),
                                       AutoBackupArchivePath(AutoBackupKind::Shutdown), SafetyArchivePath()};
  const std::string folder = ReadBackupSettings(settingsPassword).folder;
  // A folder whose place could not be told keeps what lies there.
  if (!folder.empty())
    if (const fs::Reading<std::string> resolved = fs::ResolvedPath(folder); resolved.There())
      archives.push_back(fs::JoinPath(resolved.Value(), "main.yj"));
  // Only the part a backup left: a link or a folder of that name is not one.
  for (const std::string& archive : archives) fs::DeletePlainFile(archive + ".part");
  SettleBackupArchives(settingsPassword);
}

shell::Outcome RunManualBackup(const shell::PasswordEntry& settingsPassword,
                               const shell::PasswordEntry& databasePassword, std::string_view backupFolder,
                               std::string& time, const ArchiveProgress& progress) {
  if (backupFolder.empty()) return shell::Outcome::Failure("没有备份路径，请选择路径");
  // The folder judged is the folder written and recorded.
  const fs::Reading<std::string> resolved = fs::ResolvedPath(backupFolder);
  if (resolved.Failed()) return shell::Outcome::Failure("备份失败：" + resolved.Why(), shell::ErrorIcon);
  const std::string& folder = resolved.Value();
  const fs::Look inside = IsInsideDataFolders(folder);
  if (inside.Failed()) return shell::Outcome::Failure("备份失败：" + inside.Why(), shell::ErrorIcon);
  if (inside.There())
    return shell::Outcome::Failure("备份目录不能在数据目录之内，请另选一个空白目录", shell::WarningIcon);
  if (!fs::CreateFolder(folder))
    return shell::Outcome::Failure(
        "备份失败：不能建立目录 " + fs::ShownPath(folder) + "（" + fs::LastFolderError() + "）", shell::ErrorIcon);
  // The record names the folder and the time of one whole archive.
  const std::string now = text::DateTimeText(text::Now());
  const RecordedBackup written =
      WriteRecordedBackup(ManualBackupNames(), fs::JoinPath(folder, "main.yj"), databasePassword, progress,
                          settingsPassword, {{"备份目录", "路径", folder}, {"备份目录", "备份时间", now}}, now);
  if (!written.ok) return shell::Outcome::Failure("备份失败：" + written.error, shell::ErrorIcon);
  time = now;
  return shell::Outcome::Success("备份完成" + written.note);
}

shell::Outcome RunExport(std::string_view exportFolder, const shell::PasswordEntry& databasePassword,
                         const ArchiveProgress& progress) {
  if (exportFolder.empty()) return shell::Outcome::Failure("尚未选择目录文件路径");
  // The folder judged is the folder written.
  const fs::Reading<std::string> resolved = fs::ResolvedPath(exportFolder);
  if (resolved.Failed()) return shell::Outcome::Failure("数据导出失败：" + resolved.Why(), shell::ErrorIcon);
  const std::string& folder = resolved.Value();
  const std::string shown = fs::ShownPath(folder);
  const fs::Look inside = IsInsideDataFolders(folder);
  if (inside.Failed()) return shell::Outcome::Failure("数据导出到" + shown + "失败：" + inside.Why(), shell::ErrorIcon);
  if (inside.There())
    return shell::Outcome::Failure("导出目录不能在数据目录之内，请另选一个空白目录", shell::WarningIcon);
  if (!fs::CreateFolder(folder))
    return shell::Outcome::Failure("数据导出到" + shown + "失败：不能建立目录（" + fs::LastFolderError() + "）",
                                   shell::ErrorIcon);
  std::string error;
  if (!WriteDataArchive(ExportNames(), fs::JoinPath(folder, "out.yj"), databasePassword, progress, error))
    return shell::Outcome::Failure("数据导出到" + shown + "失败：" + error, shell::ErrorIcon);
  return shell::Outcome::Success("数据导出到" + shown + "成功");
}

shell::Outcome RestoreArchive(const RestoreRequest& request) {
  const std::string staging = RestoreStagingPath();
  const std::string aside = RestoreAsidePath();
  auto refuse = [&](const std::string& why) { return RefusedRestore(request, why); };
  if (const fs::Look archive = fs::FileExists(request.archivePath); !archive.There())
    return refuse(archive.Failed() ? archive.Why() : "找不到备份文件 " + fs::ShownPath(request.archivePath));
  store::CloseAllTables();
  // A swap cut short by a kill is put back before its folders are cleared;
  // it is journalled in the program folder, which holds every folder it
  // moves.
  const std::string zdbf = fs::InProgramFolder("zdbf");
  const std::string journalFolder = fs::ProgramFolder();
  if (const store::ChangeRecovery r = store::RecoverInterruptedChanges(journalFolder); !r)
    return shell::Outcome::Failure(request.failureText + "：上次恢复被中断，不能放回原有数据（" + r.error() + "）",
                                   shell::ErrorIcon);
  // Each step names its folder and its own reason (a removal's is the file
  // layer's, a link on the way refused as every change through one is).
  for (const std::string& folder : {zdbf, staging, aside}) {
    if ((folder == zdbf || fs::DeleteFolder(folder)) && fs::CreateFolder(folder)) continue;
    const std::string why = fs::LastFileError();
    return refuse("不能建立临时目录（" + (why.empty() ? std::string("系统没有说明原因") : why) + "） " +
                  fs::ShownPath(folder));
  }

  // 1. Extract beside the data; nothing of the data is touched yet. Before
  //    anything is written, the archive must keep to the bounds and hold
  //    only the names this kind of archive holds and, below them, only data
  //    files: no journal, no leftover of an interrupted save, nothing else
  //    that would ride into the live folders and every later backup
  //    (archive_contents.h). Room is needed for the archive's files beside
  //    the data, and for the safety archive and the copies of the live files
  //    (at most the live data the archive may replace).
  const ArchiveSurvey live = SurveyArchive(request.allowedNames);
  if (!live.unjudged.empty()) return refuse("不能保存现有数据（" + live.unjudged.front() + "）");
  zip::ExtractLimits limits = ArchiveExtractLimits(live.bytes);
  limits.refuseEntry = [&](std::string_view relativePath, bool isFolder) {
    return RefusedArchiveEntry(relativePath, isFolder, request.allowedNames);
  };
  // A file named as one of the program's but for case is said in both
  // forms; a memo, index or journal without its table is said as such, also
  // when its name differs from another's only in case (which the extraction
  // would refuse as a damaged archive).
  limits.refuseFiles = [](const std::vector<std::string>& files) {
    const std::string why = CaseOnlyNameRefusal(files);
    return why.empty() ? CompanionWithoutTableRefusal(files) : why;
  };
  const zip::ZipResult extracted = zip::ExtractArchive(request.archivePath, staging, {}, limits);
  if (!extracted.ok) return refuse(extracted.error);
  if (const std::string why = SettleStagedJournals(staging, request.allowedNames, request.databasePassword);
      !why.empty())
    return refuse(why);
  const fs::Listing fileListing = fs::ListFiles(staging);
  const fs::Listing folderListing = fs::ListFolders(staging);
  if (fileListing.Failed()) return refuse(fileListing.Why());
  if (folderListing.Failed()) return refuse(folderListing.Why());
  const std::vector<std::string>& topFiles = fileListing.Names();
  const std::vector<std::string>& topFolders = folderListing.Names();

  // 2. Every memo, index and journal came with its table (judged above,
  //    from the archive's names); the settings file deciphers.
  if (std::find(topFiles.begin(), topFiles.end(), SettingsFileName) != topFiles.end()) {
    const auto state = ini::OpenEncipheredFile(fs::JoinPath(staging, SettingsFileName),
                                               shell::DecipherPassword(request.settingsPassword));
    if (state.state == ini::EncipheredFileState::NotReadable) {
      // Named by its place in the archive, never by the staging copy.
      return refuse("设置文件 cdk.ini 无法读取（" +
                    NamedByPlace(state.why, fs::JoinPath(staging, SettingsFileName), SettingsFileName) + "）");
    }
    if (state.state != ini::EncipheredFileState::Read) return refuse("设置文件 cdk.ini 无法读取");
    if (const std::string why =
            KeepBackupRecord(fs::JoinPath(staging, SettingsFileName), state.bytes, request.settingsPassword);
        !why.empty())
      return refuse(why);
  }

  // 3. to 5. The operator table, the staged folders made whole, and the data
  //    as they will stand judged, before anything live is touched.
  bool keepOperators = false;
  if (const std::string why = PrepareStagedData(request, staging, topFolders, keepOperators); !why.empty())
    return refuse(why);

  // 6. The safety archive of what will be replaced.
  if (const std::string why = WriteSafetyArchive(topFolders, topFiles); !why.empty())
    return refuse("不能保存现有数据（" + why + "）");

  // 7. The swap, one change set journalled in the program folder: each live folder (and
  //    cdk.ini) is renamed aside into hfjy, the staged one into its place.
  //    A failure renames everything back; so does the next start after a
  //    kill, before any table is read.
  store::ChangeSet change;
  std::string failed;
  const bool swapped = [&] {
    if (!change.Begin(journalFolder)) {
      failed = change.LastError();
      return false;
    }
    std::vector<std::string> names = topFolders;
    names.insert(names.end(), topFiles.begin(), topFiles.end());
    for (const std::string& name : names) {
      const std::string live = fs::InProgramFolder(name);
      const std::string staged = fs::JoinPath(staging, name);
      const std::string parked = fs::JoinPath(aside, name);
      // The reason is the failed step's own, taken at once: the journal's
      // (the change's) or the rename's.
      const auto cannotMove = [&](const std::string& from) {
        const std::string why = change.LastError().empty() ? fs::LastFileError() : change.LastError();
        failed = "不能移动（" + why + "） " + fs::ShownPath(from);
        return false;
      };
      const fs::Look look = fs::Exists(live);
      if (look.Failed()) {
        failed = look.Why();
        return false;
      }
      if (look.There() && (!change.EnlistRename(live, parked) || !fs::RenameFile(live, parked)))
        return cannotMove(live);
      if (request.beforeMove && !request.beforeMove(name)) {
        failed = "不能移动 " + fs::ShownPath(live);
        return false;
      }
      if (!change.EnlistRename(staged, live) || !fs::RenameFile(staged, live)) return cannotMove(staged);
    }
    if (change.Commit()) return true;
    failed = "不能完成恢复（" + change.LastError() + "）";
    return false;
  }();
  if (!swapped) {
    // (A failed commit has rolled back already; a journal still there means
    // that roll-back could not finish.)
    if (change.RollBack() && !store::HasInterruptedChange(journalFolder)) return refuse(failed);
    // The journal stays, and so do the folders it names: the next start
    // renames the rest back.
    return shell::Outcome::Failure(request.failureText + "：" + failed + "。原有数据保存在 " + fs::ShownPath(aside) +
                                       " 中，下次启动时将放回原处。",
                                   shell::ErrorIcon);
  }
  fs::DeleteFolder(staging);
  fs::DeleteFolder(aside);
  shell::AnnounceSessionTablesReplaced();  // the session follows the operator and unit tables now in place
  std::string said = request.successText;
  if (keepOperators)
    said += "。操作员表 " + fs::ShownPath(shell::RelativeTablePath(shell::OperatorTable)) + " 没有" +
            ActionOf(request) + "，仍是原来的：只有拥有管理员权的操作员才能" + ActionOf(request) + "操作员和权限";
  return shell::Outcome::Success(store::KeptText(said, change));
}

}  // namespace yj::maintenance
