// The manual backup, the export and the one restore routine that serves the
// three backups and the import.
//
// Archives are written straight from the data folders (platform/zip
// CompressRoots: each byte read once, the archive written once, an older
// archive replaced only by a complete new one):
//   main.yj  (backup folder)  the 11 data folders, cdk.ini, cdk
//   main1.yj / main2.yj (zdbf) the 11 data folders (auto_backup.h)
//   out.yj   (export folder)  cdk rsk gzk hsk tck spk jgk khk gyk xsk cgk cwk
// Below those names an archive holds only the data files of
// archive_contents.h: never a change-set journal or the leftovers of an
// interrupted save, and nothing foreign to the data.
//
// A restore never leaves the data half replaced, also when the program is
// killed, and acts on no look it could not make: a look at a live or staged
// file that fails refuses it, naming the path, with nothing changed. In
// order: a swap that a kill cut short is put back first; the archive is
// extracted into the staging folder zdbf\hfzc of the program folder,
// which is refused before anything is written when the archive passes a
// bound (entries, size, compression ratio, free disk space:
// archive_contents.h), holds a top-level name the kind of archive does not
// hold, a file that is no data file or a memo, index or journal without its
// table, or an entry outside the folder, a link or a bad checksum
// (platform/zip); cdk.ini must decipher under the
// settings password; an archive's operator table is left out (the live one
// stays, its unit lists naming the units as the unit table put in place
// names them: archive_records.h) unless the operator restoring may grant
// every right (管理员权);
// each staged folder is completed with the files of the live folder that
// the archive does not hold (they stay as they are); the data as they will
// stand are judged (data_tree_check.h: every staged table is one the
// program keeps and reads through with its own companions, every index
// opens with its table and orders by the field the program opens it for,
// the folders are the program's, no voucher line or voucher is one the
// voucher window cannot show: archive_records.h) and so is an
// operator table taken from the archive (someone can log in with 管理员
// 权); what the archive will replace is archived into the safety archive
// zdbf\hfq.yj; then, as
// one change set journalled in zdbf, each live top-level folder (and
// cdk.ini) is renamed aside into zdbf\hfjy and the staged one renamed into
// its place. When a rename fails, every one is undone and the failure says
// that nothing changed; after a kill the next start undoes them (the
// start-up recovers zdbf before any other folder), so every data folder is
// either as before or as the archive has it. A restored cdk.ini keeps the
// backup record of the current one ([备份目录] 路径, 备份时间; [自动备份]
// 备份时间1, 备份时间2): the record describes archives that lie outside the
// restored data and are still there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// Progress in bytes; answering false cancels (backups only).
using ArchiveProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The top-level names of each kind of archive, in their order.
std::vector<std::string> ManualBackupNames();  // 11 data folders, cdk.ini, cdk
std::vector<std::string> AutoBackupNames();    // 11 data folders
std::vector<std::string> ExportNames();        // the 12 export folders

// True when `folder` is, or lies in, a folder the program owns
// (fs::IsOwnedByProgram: the data folders and every folder the program
// empties or removes itself): a backup or export written there would back up
// itself, or be emptied or replaced by the program later. Failed when where
// it lands could not be told.
fs::Look IsInsideDataFolders(std::string_view folder);

// Every table (*.edb; an empty one only as the marker cdk\cdk.edb) that an
// archive of the named top-level files and folders of the program folder
// would hold, read through under the database password, and their folders
// judged as the restore judges them (data_tree_check.h). Empty when all
// pass; otherwise one line per damaged table or stray folder, naming it. The restore checks
// the same tables the same way, so an archive that passed this check never
// fails the restore's.
std::string CheckArchivedTables(const std::vector<std::string>& names, const shell::PasswordEntry& databasePassword);

// Writes the archive of the named top-level files and folders of the program
// folder after checking their tables as above. A damaged table refuses the
// whole archive, so an older archive of that name (the last good one) stays;
// `error` then says which tables are damaged, or why the archive could not
// be written.
bool WriteDataArchive(const std::vector<std::string>& names, std::string_view archivePath,
                      const shell::PasswordEntry& databasePassword, const ArchiveProgress& progress,
                      std::string& error);

// One item of a backup's record in cdk.ini, written with its time.
struct BackupRecordItem {
  std::string_view section;
  std::string_view key;
  std::string value;
};
// A backup's archive and its record. Done: `note` is empty, or, when the
// archive written could not take the older one's place at once, says so
// ("；" + the staged file, the disk's reason and that the next start puts it
// in place). Failed: `error` says why, and the older archive and the record
// stand as before.
struct RecordedBackup {
  bool ok = false;
  std::string error;
  std::string note;
};
// Writes the archive of `names` for a backup of `time` and records it: the
// archive is written beside the older one as "<archive>.<the time's
// digits>", then the record (`record`, its time among the items) is written
// in one write of cdk.ini, the commit point, and only then does the new
// archive take the older one's name. A failure before the commit point
// removes the new archive and leaves the older one and the record as they
// were; past it, the backup is done and a rename the disk refused is left
// for SettleBackupArchives. The manual and the automatic backups both
// write through it.
RecordedBackup WriteRecordedBackup(const std::vector<std::string>& names, std::string_view archivePath,
                                   const shell::PasswordEntry& databasePassword, const ArchiveProgress& progress,
                                   const shell::PasswordEntry& settingsPassword,
                                   const std::vector<BackupRecordItem>& record, std::string_view time);

// The manual backup into `backupFolder`\main.yj. Only when the archive is
// whole does it record the backup: [备份目录] 路径 and 备份时间 together (the
// time is answered in `time`), so the record always names a folder that
// holds the archive of that time. The archive's cdk.ini is the one before
// this backup.
// Failures, recording nothing: "没有备份路径，请选择路径"; a folder inside the
// data: refused; a damaged table or a failed compression: "备份失败：" + the
// reason.
shell::Outcome RunManualBackup(const shell::PasswordEntry& settingsPassword,
                               const shell::PasswordEntry& databasePassword, std::string_view backupFolder,
                               std::string& time, const ArchiveProgress& progress = {});

// The export into `exportFolder`\out.yj: "数据导出到<folder>成功", or
// "数据导出到<folder>失败" with the reason (a damaged table refuses it).
shell::Outcome RunExport(std::string_view exportFolder, const shell::PasswordEntry& databasePassword,
                         const ArchiveProgress& progress = {});

struct RestoreRequest {
  std::string archivePath;
  std::vector<std::string> allowedNames;  // ManualBackupNames() ... ExportNames()
  shell::PasswordEntry databasePassword;
  shell::PasswordEntry settingsPassword;
  std::string successText;  // "恢复成功" / "导入成功"
  std::string failureText;  // "恢复失败" / "导入失败"
  // Test seam: asked before each top-level folder or file is moved into
  // place (with its name); false makes that move fail.
  std::function<bool(std::string_view relativePath)> beforeMove;
  // The group (分组) of the operator who restores or imports: the archive's
  // operator table replaces the live one only when the live pswd.edb as it
  // stands at the restore still lists him (operatorName, with the unit
  // logged in, unitCode) in this group and it grants 管理员权 (or there is
  // no table yet): shell::ReadSessionRights.
  std::string operatorGroup;
  // Whether the rights he logged in with grant 管理员权: what decides in
  // place of the live pswd.edb when that no longer reads (damaged since the
  // login), so an administrator can put a good archive's operator table
  // over a damaged one and nobody else can.
  bool administratorAtLogin = false;
  std::string operatorName;  // the operator who restores or imports
  std::string unitCode;      // the unit he logged in to
};

// The restore as above. Closes every open table first.
shell::Outcome RestoreArchive(const RestoreRequest& request);

// What the backup window shows: the settings of cdk.ini.
struct BackupSettings {
  std::string folder;        // [备份目录] 路径
  std::string manualTime;    // [备份目录] 备份时间
  std::string startupTime;   // [自动备份] 备份时间1
  std::string shutdownTime;  // [自动备份] 备份时间2
  bool startupOn = false;    // [是否开机备份] 1 == "0"
  bool shutdownOn = false;   // [是否关机备份] 1 == "0"
};
BackupSettings ReadBackupSettings(const shell::PasswordEntry& settingsPassword);
// Writes a switch: "0" on, "1" off.
bool WriteBackupSwitch(const shell::PasswordEntry& settingsPassword, bool startup, bool on);

// Removes what a killed backup or restore left of its archives: the
// "<archive>.part" of zdbf\main1.yj, main2.yj and hfq.yj, and of main.yj in
// the recorded backup folder. (The export's folder is not recorded: the next
// export removes its out.yj.part, as every archive written removes its own.)
// Then settles the backups' staged archives (SettleBackupArchives).
void RemoveStaleArchiveParts(const shell::PasswordEntry& settingsPassword);
// Puts in place the archives of backups whose record was written but whose
// archive the disk did not let take the older one's name (see
// WriteRecordedBackup), and removes the staged archives of backups that were
// not recorded (failed or killed before their commit point): the
// "<archive>.<digits>" of zdbf\main1.yj and main2.yj and of main.yj in the
// recorded backup folder, judged by the recorded times. A record the disk
// will not read settles nothing. Run by RemoveStaleArchiveParts.
void SettleBackupArchives(const shell::PasswordEntry& settingsPassword);
// Why `archive` is not yet the backup of the recorded `time`: its staged
// archive still stands beside it (a rename the disk refused, not settled
// since), or the look at it failed; "" when it is. A restore of that backup
// asks first, so it never brings back an older archive than the time shown.
std::string BackupArchiveNotInPlace(std::string_view archive, std::string_view time);

// The safety archive of the last restore and the staging folders.
std::string SafetyArchivePath();   // zdbf\hfq.yj
std::string RestoreStagingPath();  // zdbf\hfzc
std::string RestoreAsidePath();    // zdbf\hfjy

}  // namespace yj::maintenance
