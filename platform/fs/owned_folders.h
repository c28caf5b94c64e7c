// What the program owns inside its program folder: the data folders, every
// folder the program itself creates, empties, replaces or removes, and the
// settings and journal files of the program folder itself. The names stand
// here once, so every rule about them agrees:
//  - no file or folder a user names for writing (the answer of a save
//    dialog, a printer's output file, a backup or export folder) lands in
//    one of them, in whatever spelling it was typed (IsOwnedByProgram);
//  - the start-up sweep of interrupted writes walks them and nothing else
//    (OwnedFoldersOnDisk), so a user's folder under the program folder is
//    never swept;
//  - the routines that empty or remove a work folder take its name from
//    here.
// A folder the program comes to own is added here, and every rule knows it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"

namespace yj::fs {

// Work folders the program empties, replaces or removes (their names, for
// the routines that use them).
inline constexpr std::string_view ScratchFolderName = "lsk";        // scratch tables, safety copies
inline constexpr std::string_view ApportionmentFolderName = "ftk";  // the voucher window's apportionment scratch
inline constexpr std::string_view AutoBackupFolderName = "zdbf";    // automatic backups, restore staging
inline constexpr std::string_view CleanupStoreFolderName = "qlk";   // the clean-up store
inline constexpr std::string_view CleanupStoreNewFolderName = "qlk.new";
inline constexpr std::string_view CleanupStoreOldFolderName = "qlk.old";
inline constexpr std::string_view CleanupRestoreFolderName = "lsbf";  // while 清理库恢复 runs
inline constexpr std::string_view PristineTreeFolderName = "ys";
inline constexpr std::string_view DownloadFolderName = "update";  // the manual's download and installation
inline constexpr std::string_view ReportDesignFolderName = "grf";
// Marks of work over many folders under way, removed when it is done: a
// mark found at start-up means the work was cut short (see
// maintenance/data_cleanup.h and maintenance/first_run.h).
inline constexpr std::string_view DemoDatabaseMarkName = "demo.unfinished";
inline constexpr std::string_view FirstRunMarkName = "setup.unfinished";

// The data folders: the books and every shared table.
inline constexpr std::string_view DataFolderNames[] = {"cdk", "hsk", "gzk", "rsk", "khk", "gyk", "spk",
                                                       "xsk", "cgk", "tck", "jgk", "cwk", "dzk"};
// Every other folder of the program folder that the program writes and may
// empty or remove: a file a user keeps there is not safe.
inline constexpr std::string_view WorkFolderNames[] = {ScratchFolderName,
                                                       ApportionmentFolderName,
                                                       AutoBackupFolderName,
                                                       CleanupStoreFolderName,
                                                       CleanupStoreNewFolderName,
                                                       CleanupStoreOldFolderName,
                                                       CleanupRestoreFolderName,
                                                       PristineTreeFolderName,
                                                       DownloadFolderName,
                                                       ReportDesignFolderName,
                                                       "updata",
                                                       "bfk",
                                                       "skin",
                                                       "软件说明"};
// The files of the program folder itself that the program writes or reads
// as its own: settings, the updater's request, the journal of a change over
// several folders and the repair's record; and the programs themselves.
inline constexpr std::string_view OwnedFileNames[] = {"cdk.ini",
                                                      "vedi.ini",
                                                      "cspz.ini",
                                                      "updata.ini",
                                                      "change.ecs",
                                                      "change.ecs.refused",
                                                      DemoDatabaseMarkName,
                                                      FirstRunMarkName,
                                                      "数据修复错误记录.txt",
                                                      "yanji",
                                                      "yanji-table",
                                                      "yanji-seed",
                                                      "yanji.exe",
                                                      "yanji-table.exe",
                                                      "yanji-seed.exe"};

// The data folders, then the work folders (names, as above).
std::vector<std::string> OwnedFolderNames();

// The owned folder or file (its name, as above) that `path` is, or lies in,
// once resolved where a write would land (fs::ResolvedPath: a relative path
// inside the program folder, "." and "..", repeated and mixed separators
// and links resolved; names compared without regard to case, as on the
// system's own platform). NotThere when it lands in none; Failed when where
// it lands could not be told (a link's target the system would not show).
Reading<std::string> OwnedPlaceOf(std::string_view path);
// Whether `path` lands in what the program owns: There, NotThere, or Failed
// as OwnedPlaceOf.
inline Look IsOwnedByProgram(std::string_view path) { return OwnedPlaceOf(path).AsLook(); }

// The message that refuses `path` as a file to write: it names the path and
// the owned folder or file it lands in. Empty when `path` lands in nothing
// the program owns.
std::string OwnedTargetRefusal(std::string_view path);
// The same for a native path a platform dialog chose (a printer's file): a
// name GBK cannot hold is refused, naming the character, since the program
// could neither judge nor name it again.
std::string OwnedNativeTargetRefusal(const std::filesystem::path& native);

// The owned folders that stand in the program folder as real folders (a
// link is left alone, as a folder the program does not own), as paths. The
// looks count as one the disk failure tests may refuse; one the system
// refuses fails the whole (Failed(), Why() naming the folder), never a
// folder left out as if it were not there.
Listing OwnedFoldersOnDisk();

}  // namespace yj::fs
