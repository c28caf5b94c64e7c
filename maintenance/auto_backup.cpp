// Automatic backups at start-up and shutdown.
#include "maintenance/auto_backup.h"

#include <cmath>

#include "maintenance/data_archives.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/text/date_time.h"
#include "shell/books/save_recovery.h"
#include "shell/session/encrypted_ini.h"

namespace yj::maintenance {

std::string_view AutoBackupTimeKey(AutoBackupKind kind) {
  return kind == AutoBackupKind::Startup ? "备份时间1" : "备份时间2";
}

std::string SettingsFilePath() { return fs::InProgramFolder("cdk.ini"); }

std::string AutoBackupArchivePath(AutoBackupKind kind) {
  return fs::InProgramFolder(kind == AutoBackupKind::Startup ? "zdbf\\main1.yj" : "zdbf\\main2.yj");
}

bool IsStartupBackupDue(std::string_view lastBackupTime, double today) {
  const auto last = text::ParseDate(lastBackupTime);
  if (!last) return true;
  // A time after today (a clock set back, a restored or crafted cdk.ini)
  // would otherwise stop the start-up backup for good.
  return std::floor(today) != std::floor(*last);
}

shell::Outcome RunAutoBackup(const shell::PasswordEntry& settingsPassword,
                             const shell::PasswordEntry& databasePassword, AutoBackupKind kind) {
  const std::string store = fs::InProgramFolder("zdbf");
  const std::string staging = fs::JoinPath(store, "bf");
  auto fail = [&](std::string why) {
    fs::DeleteFolder(staging);
    return shell::Outcome::Failure("自动备份失败：" + why, shell::ErrorIcon);
  };
  if (!fs::CreateFolder(store)) return fail("不能建立目录 " + fs::ShownPath(store) + "（" + fs::LastFolderError() + "）");
  // The archive is written straight from the data folders (a missing one
  // becomes an empty folder entry); a staging folder left by an older
  // version is removed.
  if (!fs::DeleteFolder(staging))
    return fail("不能清空目录 " + fs::ShownPath(staging) + "（" + fs::LastFileError() + "）");
  // A folder whose unfinished save could not be undone may hold half of
  // it: archived, it would replace the last good backup.
  // A unit folder a failed listing left out could hold one unseen.
  const fs::Listing folders = shell::StartupRecoveryFolders();
  if (folders.Failed())
    return shell::Outcome::Failure("自动备份没有进行，上次的备份保持不变：" + folders.Why(), shell::WarningIcon);
  const fs::Listing halfMade = shell::FoldersWithSetAsideSaves(folders.Names());
  if (halfMade.Failed())
    return shell::Outcome::Failure("自动备份没有进行，上次的备份保持不变：" + halfMade.Why(), shell::WarningIcon);
  if (!halfMade.Names().empty()) {
    std::string named;
    for (const std::string& folder : halfMade.Names()) named += (named.empty() ? "" : "、") + fs::ShownPath(folder);
    return shell::Outcome::Failure(
        "自动备份没有进行，上次的备份保持不变：" + named +
            " 中有未完成的保存留下的修改日志 change.ecs.refused，表可能只写入了一半。"
            "请从备份恢复（数据备份与恢复 → 从中恢复），或逐一核对这些表的数据，之后删除该文件",
        shell::WarningIcon);
  }
  const std::string now = text::DateTimeText(text::Now());
  const RecordedBackup written =
      WriteRecordedBackup(AutoBackupNames(), AutoBackupArchivePath(kind), databasePassword, {}, settingsPassword,
                          {{AutoBackupTimeSection, AutoBackupTimeKey(kind), now}}, now);
  if (!written.ok) return fail(written.error);
  return written.note.empty() ? shell::Outcome::Success() : shell::Outcome::Success("自动备份完成" + written.note);
}

BackupCheck RunStartupBackupCheck(const shell::PasswordEntry& settingsPassword,
                                  const shell::PasswordEntry& databasePassword) {
  BackupCheck check;
  fs::CreateFolder(fs::InProgramFolder("bfk"));
  RemoveStaleArchiveParts(settingsPassword);
  const std::string password = shell::DecipherPassword(settingsPassword);
  if (shell::ReadEncryptedIniValue(SettingsFilePath(), password, "是否开机备份", "1", "1") != "0") return check;
  const std::string last = shell::ReadEncryptedIniValue(SettingsFilePath(), password, AutoBackupTimeSection,
                                                        AutoBackupTimeKey(AutoBackupKind::Startup));
  if (!IsStartupBackupDue(last, text::Today())) return check;
  check.ran = true;
  check.outcome = RunAutoBackup(settingsPassword, databasePassword, AutoBackupKind::Startup);
  return check;
}

BackupCheck RunShutdownBackup(const shell::PasswordEntry& settingsPassword,
                              const shell::PasswordEntry& databasePassword) {
  BackupCheck check;
  const std::string password = shell::DecipherPassword(settingsPassword);
  if (shell::ReadEncryptedIniValue(SettingsFilePath(), password, "是否关机备份", "1") != "0") return check;
  check.ran = true;
  check.outcome = RunAutoBackup(settingsPassword, databasePassword, AutoBackupKind::Shutdown);
  return check;
}

}  // namespace yj::maintenance
