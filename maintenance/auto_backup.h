// The automatic backups at start-up and at shutdown: the module data folders
// compressed straight into zdbf\main1.yj (start-up) or zdbf\main2.yj
// (shutdown), and the time recorded in the enciphered settings file cdk.ini
// of the program folder.
//
// Settings (cdk.ini, read and written through the shell's enciphered INI
// routines under the settings-file password):
//   [是否开机备份] 1   start-up switch: "0" on, anything else off (default "1")
//   [是否关机备份] 1   shutdown switch: "0" on, anything else (or absent) off
//   [自动备份] 备份时间1 / 备份时间2   time of the last start-up / shutdown
//              backup, "2024-01-05 13:04:05"
//
// A run is complete or has no effect on what it reports: a file that cannot
// be read, a damaged table (every table is read through under the database
// password first, as a restore checks it) or an archive that cannot be
// written fails the run, the archive
// replaces the older one only when it is complete (platform/zip), and the
// time is recorded only after the archive was written. While a data folder
// holds a change-set journal set aside (change.ecs.refused: a save left
// unfinished that could not be undone), no automatic backup runs: the last
// good archive stays, and the failure says which folders. A staging folder
// zdbf\bf left by an older version is removed.
// cdk and cdk.ini are not part of an automatic backup.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

inline constexpr std::array<std::string_view, 11> AutoBackupFolders = {"dzk", "gzk", "rsk", "hsk", "tck", "spk",
                                                                       "khk", "gyk", "xsk", "cgk", "cwk"};

enum class AutoBackupKind { Startup = 1, Shutdown = 2 };

// The program folder's cdk.ini.
std::string SettingsFilePath();
// zdbf\main1.yj or zdbf\main2.yj of the program folder.
std::string AutoBackupArchivePath(AutoBackupKind kind);
// Where cdk.ini records the time of the last backup of that kind:
// [自动备份] 备份时间1 or 备份时间2.
inline constexpr std::string_view AutoBackupTimeSection = "自动备份";
std::string_view AutoBackupTimeKey(AutoBackupKind kind);

// True when the date of `today` (a date serial) differs from the date the
// recorded time names: a later day, and also a recorded time in the future
// (a clock set back, a restored or crafted cdk.ini), which would otherwise
// stop the start-up backup for good. An empty or unreadable time is earlier
// than any date.
bool IsStartupBackupDue(std::string_view lastBackupTime, double today);

// RunAutoBackup: one backup of the kind, as above. Failure texts are GBK.
shell::Outcome RunAutoBackup(const shell::PasswordEntry& settingsPassword,
                             const shell::PasswordEntry& databasePassword, AutoBackupKind kind);

// RunStartupBackupCheck's data duties: creates the folder bfk when missing;
// removes the parts of archives that a kill cut short
// (RemoveStaleArchiveParts);
// when the start-up switch is on and the day has no start-up backup yet,
// runs the start-up backup. `ran` tells whether a backup ran. (The window
// sets its caption and LoginAtStartup itself.)
struct [[nodiscard]] BackupCheck {
  bool ran = false;
  shell::Outcome outcome = shell::Outcome::Success();
};
BackupCheck RunStartupBackupCheck(const shell::PasswordEntry& settingsPassword,
                                  const shell::PasswordEntry& databasePassword);

// The shutdown duty of the main window's may-close handler: runs the
// shutdown backup when its switch is exactly "0".
BackupCheck RunShutdownBackup(const shell::PasswordEntry& settingsPassword,
                              const shell::PasswordEntry& databasePassword);

}  // namespace yj::maintenance
