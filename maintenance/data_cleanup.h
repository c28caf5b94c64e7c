// The clean-up window's work: the demo database, the blank database, taking
// the last of them back from the clean-up store, and deleting voucher lines.
//
// The clean-up store qlk holds one generation: what the last demo or blank
// database changed. Each of them first copies every folder it will change
// into a fresh store qlk.new and replaces qlk with it only when the copy is
// complete, so a failed copy leaves the previous generation and the data as
// they were ("备份失败，请重新操作"). The previous generation is part of what
// the routine changes: set aside as qlk.old inside its change, it stays until
// the routine's commit point and comes back with the rest when the routine
// fails (or is killed: the next start puts it back); kept, it goes.
//   demo database:  gzk, hsk, rsk, spk (the folders of ys) and gyk, khk, tck
//   blank database: gzk, hsk, rsk, spk
// 清理库恢复 saves the folders it may change (cgk cwk gyk gzk hsk khk rsk
// spk tck xsk) in lsbf, then moves each file its stamp lists (the files its
// question counts; one put into qlk since stays there) over its namesake in
// the data folders and each file of lsbf into qlk, so a second restore
// switches back; the moves are one change set journalled in the program folder, so a failure or a
// kill leaves the data and the store as they were. A missing store, or one
// that does not hold what its stamp lists (cleanup_store.h), is refused.
//
// Every operation closes all tables first.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

std::vector<std::string> DemoDatabaseFolders();   // gzk hsk rsk spk gyk khk tck
std::vector<std::string> BlankDatabaseFolders();  // gzk hsk rsk spk
std::vector<std::string> CleanupRestoreFolders(); // cgk cwk gyk gzk hsk khk rsk spk tck xsk

// Copies each named folder of `base` into the folder of that name under
// `store` (an empty one for a folder `base` lacks); stops at the first
// failed copy (false), or at a folder that could not be looked at (false,
// `why` set to the look's reason when given).
bool BackupDataFolders(const std::vector<std::string>& folders, std::string_view base, std::string_view store,
                       std::string* why = nullptr);

// The paths (full) of the files of `folder` that match one of the
// "|"-separated patterns (all files when empty), with its sub-folders when
// asked; failed, with the reason, when a folder could not be listed.
fs::Listing ListFolderFiles(std::string_view folder, std::string_view patterns, bool subFolders);

// Removes every record of every table (*.edb) of the folders and their
// sub-folders as one change set journalled in the program folder; index
// files and memo files stay, and the files `discarded` go once the change is
// kept (by its commit, or by the recovery after a kill past it). A table
// that cannot be emptied fails it, named with why ("清理失败：…"), and leaves
// every table and file as it was; done, it says `success` (with what is left
// for the next start, if anything).
shell::Outcome EmptyFolderTables(const std::vector<std::string>& folders, const shell::PasswordEntry& databasePassword,
                                 std::string_view success = {}, const std::vector<std::string>& discarded = {});

// The files of gzk whose extension has one character or none (payroll work
// files), full paths; failed when gzk could not be listed.
fs::Listing PayrollPatternFiles();

// The demo database: store, ys copied over, sample dates, the default chart
// rebuilt from cspz.ini, then the generator in mode `mode` (21 in full).
// "加载完成" on success. Once the store is made (stamped, cleanup_store.h),
// the mark demo.unfinished, naming that store, stands in the program folder
// until the last step is kept; its removal is the load's commit point. A
// step that fails puts the folders back whole as the store holds them (the
// store keeps them), the mark retired in the same change: "演示数据加载失败：
// <why>；数据已恢复原样". When that put-back fails too, the mark stays and
// says so (…数据未能恢复原样（…），下次启动时恢复到加载之前；
// DemoDatabaseLeftUnfinishedText), and DemoDatabaseLeftUnfinished() is true:
// the window then ends the program, so that nobody works over data the next
// start replaces. A kill leaves the mark, and the next start puts the data
// back (RecoverInterruptedDemoDatabase). So the data are never left half
// loaded for anyone to work on. The store that stood before the load is set
// aside as qlk.old in the change that writes the mark, and every put-back
// brings it back into qlk. A link standing in one of the folders the load
// changes (hsk\1001 led elsewhere) refuses the load before anything
// changes, named: the put-back takes the folders back whole, and the link
// would come back a real folder.
// `generate` runs the generator (the window passes its generator window);
// empty: GenerateDemoData directly.
shell::Outcome LoadDemoDatabase(const shell::PasswordEntry& databasePassword, int mode, std::mt19937& random,
                                const std::function<shell::Outcome()>& generate = {});
// What is said while a put-back could not be done and its mark stands.
inline constexpr std::string_view DemoDatabaseLeftUnfinishedText =
    "恢复之前程序不能使用（所做的修改会被恢复覆盖），程序将关闭";
// Whether the next start would put the demo database's folders back or
// stop: a mark stands (trusted or not, readable or not).
bool DemoDatabaseLeftUnfinished();
// At start-up, once the interrupted saves are rolled back and before
// anything reads the data. With no mark: success, nothing said. A mark the
// program folder can trust (cleanup_store.h: whole, naming this program
// folder and the store that stands, which holds every folder it is to put
// back): the folders are put back as that store holds them and the mark
// retired in one change, said ("上次加载演示数据被中断，数据已恢复到加载之前");
// should that fail, nothing is changed, the mark stays, and the failure says
// why with DemoDatabaseLeftUnfinishedText (not ok: the start goes no
// further). A mark it cannot trust (garbage, another folder's data or
// program folder, another store or one that lacks what it is to put back, a
// link on its way, a store holding a record its module refuses, judged as
// 清理库恢复 judges it under the database password in force and named with
// its table and record): a failure that names the mark and why, the mark kept,
// nothing changed; the start ends there, since the data beside it may be
// half loaded, until the operator has checked them and removed the mark. A
// mark, stamp or identity that cannot be read: a failure naming the file
// and the reason, with DemoDatabaseLeftUnfinishedText, nothing changed. Run
// again after a kill, it ends the same.
shell::Outcome RecoverInterruptedDemoDatabase();
// Both refuse, changing nothing, while the clean-up store holds data the
// program cannot place (its stamp names another folder's data, or this
// folder has no identity, or the stamp is damaged or the store lacks what
// it lists) or cannot look at: said with the way to those data
// (清理库恢复, or moving qlk out of the program folder).
// The blank database: "清理完成". The payroll work files of gzk
// (PayrollPatternFiles) go with the emptied tables, and the new store takes
// the place of qlk (the older one aside until the commit), in their change.
// A link standing in one of the folders it empties (a table led to another
// file or to a device, one that leads nowhere) refuses it before anything
// changes, named as the demo database names it: the new store would lack
// what the link stood for, and the older store would go.
shell::Outcome MakeBlankDatabase(const shell::PasswordEntry& databasePassword);
// 清理库恢复: "恢复成功！". Only a store that holds what it is to put back
// (UsableCleanupStore: its stamp whole, every file it lists there, no link)
// is used; the store it leaves is stamped anew. A store of this folder's
// data goes back unasked; one whose stamp names other data (cdk\folder.ini
// deleted, or brought in from another installation) only once `ask`, given
// the question naming when the store was made and what it holds, answers
// true (the window asks in a box; without `ask` it is refused, said). Before
// that question, every table it would take is judged by its module
// (StoredRecordsRefusal, archive_records.h), read under `databasePassword`:
// a record refused refuses the store, naming the table and the record.
shell::Outcome RestoreCleanupStore(const shell::PasswordEntry& databasePassword,
                                   const std::function<bool(std::string_view question)>& ask = {});

// What a refusal that leaves data in the clean-up store says of the way to
// them.
inline constexpr std::string_view StoreRestoreAdvice = "（恢复之前会说明清理库中的数据，由你确认）";

// At the start, before anything uses the clean-up store or the marks: the
// folder's identity cdk\folder.ini, when it stands, must be whole. A
// damaged plain file fails the start, naming it and the way forward (delete
// it; what the store holds stays, and 清理库恢复 puts it back once asked), as
// does a link or a folder standing in its place (moved out of the program
// folder: it may lead to or hold someone's files);
// one that cannot be read fails it with the reason. No identity at all is
// no failure (a folder set up before it existed; the next store draws one),
// nor a link on its way (cdk led elsewhere: the setup's look at the marker
// says it and ends the start).
shell::Outcome CheckFolderIdentityAtStart();

// What the start does once the interrupted saves are rolled back, before
// the start-up backup reads the folder: a half-made first run goes (the
// setup then runs afresh; should its mark stand still, refused or not read
// now, the folder is not set up whole, and the setup tries it once more and,
// failing, says why and ends the start); the folder's identity is checked
// (CheckFolderIdentityAtStart); a demo database cut short is put back
// (RecoverInterruptedDemoDatabase); the setup's tables of a folder set up
// whole are judged (CheckSetupTablesAtStart). Not ok ends the start.
shell::Outcome RecoverInterruptedWork();

// The voucher clean-up of pz.edb of unit `unitCode`: by date range (both
// ends included; dates as serials) or everything. pz.edb (with .edt) is
// first copied to lsk\pzbf.edb; the lines are then flagged as one change
// set of the unit folder and purged after its commit, so a failure or a
// kill leaves every line, and the failure says its reason ("清理失败：…").
// A run said failed leaves no journal of its change behind (change.ecs,
// which the next start would take up against a table written since): a
// roll-back that fails is made again from the journal, and failing that the
// copy goes back over pz.edb and the journal is rolled back over it; only
// when the disk refuses that too does the journal stay, said so
// (store::RollBackFailedText). A run
// kept past its commit point with something left for the next start says
// its success, how many lines it deleted and what is left ("清理成功：已删除
// N 条凭证纪录；change.ecs 未能删除（磁盘读写错误），下次启动时清理"). A run
// that deletes nothing (no line in the range, a reversed range, an empty
// table) says so as a success and writes nothing, so lsk\pzbf.edb keeps the
// lines of the last run that deleted some. While pz.edb holds a damaged line
// the run is refused with nothing copied or written ("pz.edb 有 N 行已损坏，
// 不能删除（请用数据修复）", 不能清理 for everything): no condition can
// test that line, and the deletion goes by condition.
enum class VoucherCleanup { ByDateRange, All };
shell::Outcome CleanVoucherLines(const shell::PasswordEntry& databasePassword, std::string_view unitCode,
                                 VoucherCleanup kind, double from, double to);

}  // namespace yj::maintenance
