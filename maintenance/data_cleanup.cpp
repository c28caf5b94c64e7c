// The clean-up window's work. See data_cleanup.h.
#include "maintenance/data_cleanup.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "accounts/default_chart.h"
#include "maintenance/archive_contents.h"
#include "maintenance/archive_records.h"
#include "maintenance/cleanup_store.h"
#include "maintenance/data_tree_check.h"
#include "maintenance/demo_partners.h"
#include "maintenance/fill_change.h"
#include "maintenance/first_run.h"
#include "maintenance/folder_identity.h"
#include "maintenance/setup_tables.h"
#include "platform/fs/contained_path.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/fs/other_entries.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/record_file.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "platform/text/delimited_text.h"
#include "samplebooks/sample_dates.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"
#include "shell/books/record_judgement.h"
#include "shell/books/unread_table_text.h"

namespace yj::maintenance {

namespace {

constexpr std::string_view BackupFailed = "备份失败，请重新操作";

// The failure of a safety copy, with its reason (a failing disk named).
shell::Outcome BackupFailedOutcome(std::string_view why) {
  if (why.empty()) return shell::Outcome::Failure(std::string(BackupFailed), shell::WarningIcon);
  return shell::Outcome::Failure("备份失败（" + std::string(why) + "），请重新操作", shell::WarningIcon);
}
// Appended to the name of a data file that a restore replaces, until the
// restore is kept ("#" stands in no table name).
constexpr char AsideSuffix[] = "#old";

// The clean-up store is the way back from a blank or demo database, and the
// store standing before it (the way back from the last one) is part of what
// the routine changes: a new store is made whole in qlk.new, then takes the
// place of qlk inside the routine's change, the older store renamed aside to
// qlk.old, which stays until the routine's commit point and goes back with
// the rest when the routine fails (by its roll-back, or by the put-back of a
// demo database). Only once the routine is kept does qlk.old go; one left
// then is a leftover the next start sweeps (never while a demo database's
// mark stands, which may have it put back).

// Makes qlk.new afresh as a copy of `folders`, stamped (cleanup_store.h):
// the token of its stamp, else why not (the failing call's own reason).
// Run inside a change begun in the program folder, whose Begin rolled back
// a swap cut short: what is left then of qlk.new or qlk.old is a leftover.
Result<std::string> MakeNewCleanupStore(const std::vector<std::string>& folders) {
  const std::string fresh = fs::InProgramFolder(fs::CleanupStoreNewFolderName);
  using Answer = Result<std::string>;
  if (!fs::DeleteFolder(fresh) || !fs::DeleteFolder(fs::InProgramFolder(fs::CleanupStoreOldFolderName)) ||
      !fs::CreateFolder(fresh))
    return Answer::Failed(fs::LastFileErrorSaid());
  if (std::string failed; !BackupDataFolders(folders, fs::ProgramFolder(), fresh, &failed)) {
    fs::DeleteFolder(fresh);
    return Answer::Failed(failed.empty() ? fs::LastFileErrorSaid() : failed);
  }
  const Result<std::string> token = StampCleanupStore(fresh);
  if (!token) fs::DeleteFolder(fresh);
  return token;
}

// Puts qlk.new in the place of qlk inside `change` (journalled in the
// program folder), the older store, when one stands, renamed aside to
// qlk.old: "" when done, else why not (a store that cannot be looked at is
// never replaced unseen).
std::string SwapInNewCleanupStore(store::ChangeSet& change) {
  const std::string storeFolder = fs::InProgramFolder(fs::CleanupStoreFolderName);
  const std::string fresh = fs::InProgramFolder(fs::CleanupStoreNewFolderName);
  const std::string old = fs::InProgramFolder(fs::CleanupStoreOldFolderName);
  const fs::Look standing = fs::FolderExists(storeFolder);
  if (standing.Failed()) return standing.Why();
  std::string why;
  const auto enlisted = [&](bool done) {
    if (!done && why.empty()) why = change.LastError();
    return done;
  };
  // A rename refused names the folder it would move.
  const auto moved = [&](const std::string& from, const std::string& to) {
    const bool done = fs::RenameFile(from, to);
    if (!done && why.empty()) why = "不能移动（" + fs::LastFileErrorSaid() + "） " + fs::ShownPath(from);
    return done;
  };
  const bool swapped =
      (standing.NotThere() || (enlisted(change.EnlistRename(storeFolder, old)) && moved(storeFolder, old))) &&
      enlisted(change.EnlistRename(fresh, storeFolder)) && moved(fresh, storeFolder);
  if (swapped) return {};
  return why.empty() ? std::string("系统没有说明原因") : why;
}

// After a routine that swapped in a new store ended: kept, the older store
// goes ("" when it did, else what is left for the next start); failed and
// put back whole, the new copy in qlk.new goes (one left is swept by the
// next start, as is one while a roll-back is left to it).
std::string RetireStoreAside(bool kept) {
  const std::string folder = fs::InProgramFolder(kept ? fs::CleanupStoreOldFolderName : fs::CleanupStoreNewFolderName);
  if (!kept) {
    if (!store::HasInterruptedChange(fs::ProgramFolder())) fs::DeleteFolder(folder);
    return {};
  }
  if (fs::DeleteFolder(folder)) return {};
  return fs::ShownPath(folder) + " 未能删除（" + fs::LastFileErrorSaid() + "），下次启动时清理";
}

// Whether a folder is missing or holds nothing; a look or a listing that
// fails is said as failed (neither).
fs::Look EmptyFolder(const std::string& folder) {
  const fs::Look look = fs::FolderExists(folder);
  if (!look.There()) return look.Failed() ? look : fs::Look::Found();
  const fs::Listing files = fs::ListFiles(folder);
  const fs::Listing folders = fs::ListFolders(folder);
  if (files.Failed() || folders.Failed()) return fs::Look::Refused(files.Failed() ? files.Why() : folders.Why());
  return files.Names().empty() && folders.Names().empty() ? fs::Look::Found() : fs::Look::Nothing();
}

// Every folder below `folder` (full paths), each before its sub-folders;
// failed when one could not be listed.
fs::Listing ListSubFolders(const std::string& folder) {
  std::vector<std::string> result;
  const fs::Listing names = fs::ListFolders(folder);
  if (names.Failed()) return names;
  for (const std::string& name : names.Names()) {
    result.push_back(fs::JoinPath(folder, name));
    fs::Listing subs = ListSubFolders(result.back());
    if (subs.Failed()) return subs;
    for (std::string& sub : std::move(subs).Names()) result.push_back(std::move(sub));
  }
  return fs::Listing::Of(std::move(result));
}

}  // namespace

std::vector<std::string> DemoDatabaseFolders() { return {"gzk", "hsk", "rsk", "spk", "gyk", "khk", "tck"}; }
std::vector<std::string> BlankDatabaseFolders() { return {"gzk", "hsk", "rsk", "spk"}; }
std::vector<std::string> CleanupRestoreFolders() {
  return {"cgk", "cwk", "gyk", "gzk", "hsk", "khk", "rsk", "spk", "tck", "xsk"};
}

bool BackupDataFolders(const std::vector<std::string>& folders, std::string_view base, std::string_view store,
                       std::string* why) {
  for (const std::string& name : folders) {
    const std::string source = fs::JoinPath(base, name), target = fs::JoinPath(store, name);
    // A folder that cannot be looked at is no folder to copy as empty.
    const fs::Look there = fs::FolderExists(source);
    if (there.Failed() && why) *why = there.Why();
    const bool copied =
        !there.Failed() && (there.There() ? fs::CopyFolderTree(source, target) : fs::CreateFolder(target));
    if (!copied) return false;
  }
  return true;
}

fs::Listing ListFolderFiles(std::string_view folder, std::string_view patterns, bool subFolders) {
  std::vector<std::string> result;
  const std::vector<std::string> list = patterns.empty() ? std::vector<std::string>{"*"} : text::SplitText(patterns, "|");
  for (const std::string& pattern : list) {
    const fs::Listing names = fs::ListFiles(folder, pattern);
    if (names.Failed()) return names;
    for (const std::string& name : names.Names()) result.push_back(fs::JoinPath(folder, name));
  }
  if (subFolders) {
    const fs::Listing subs = fs::ListFolders(folder);
    if (subs.Failed()) return subs;
    for (const std::string& sub : subs.Names()) {
      fs::Listing paths = ListFolderFiles(fs::JoinPath(folder, sub), patterns, true);
      if (paths.Failed()) return paths;
      for (std::string& path : std::move(paths).Names()) result.push_back(std::move(path));
    }
  }
  return fs::Listing::Of(std::move(result));
}

namespace {

// Flags every record of every table (*.edb) of `folders` (names in the
// program folder) and their sub-folders deleted inside `change`, notes the
// files `discarded` to go once it is kept, and commits it: `success`, or the
// failure, the change rolled back.
shell::Outcome EmptyTablesIn(FillChange& change, const std::vector<std::string>& folders,
                             const shell::PasswordEntry& databasePassword, const std::vector<std::string>& discarded,
                             std::string_view success) {
  store::OpenOptions options;
  options.password = shell::DecipherPassword(databasePassword);
  for (const std::string& name : folders) {
    const std::string folder = fs::InProgramFolder(name);
    // A table a failed listing did not show would keep its records while
    // the clean-up said done.
    const fs::Listing tables = ListFolderFiles(folder, "*.edb", true);
    if (tables.Failed()) return change.Failed(tables.Why());
    for (const std::string& path : tables.Names()) {
      store::Table table;
      if (shell::Outcome emptied = change.Open(table, path, options, true); !emptied) return emptied;
      if (!table.Close()) return change.Failed("不能清空表 " + fs::ShownPath(path) + "（" + table.LastError() + "）");
    }
  }
  for (const std::string& path : discarded) {
    if (shell::Outcome noted = change.DiscardAfterCommit(path); !noted) return noted;
  }
  return change.Commit(success);
}

}  // namespace

shell::Outcome EmptyFolderTables(const std::vector<std::string>& folders, const shell::PasswordEntry& databasePassword,
                                 std::string_view success, const std::vector<std::string>& discarded) {
  std::vector<std::string> programFolders;
  for (const std::string& name : folders) programFolders.push_back(fs::InProgramFolder(name));
  // One change set over every table: a table that cannot be emptied leaves
  // all of them as they were.
  FillChange change("清理失败");
  if (shell::Outcome begun = change.Begin(programFolders); !begun) return begun;
  return EmptyTablesIn(change, folders, databasePassword, discarded, success);
}

fs::Listing PayrollPatternFiles() {
  const std::string gzk = fs::InProgramFolder("gzk");
  const fs::Listing names = fs::ListFiles(gzk);
  if (names.Failed()) return names;
  std::vector<std::string> files;
  for (const std::string& name : names.Names()) {
    if (fs::Extension(name).size() <= 2) files.push_back(fs::JoinPath(gzk, name));  // with its dot, "" when none
  }
  return fs::Listing::Of(std::move(files));
}

namespace {

std::string DemoDatabaseMark() { return fs::InProgramFolder(fs::DemoDatabaseMarkName); }

// How a put-back of the demo database's folders ended.
struct PutBack {
  enum End { Done, Refused, Failed };
  End end = Failed;
  std::string why;  // refused or failed: why; done: what is left to tidy, if anything
  explicit operator bool() const { return end == Done; }
};

// Makes the work folder `work` afresh with its `subs`: "" when done, else
// why not, naming the folder; the work folder holds no data, so one the
// program cannot clear (a link, a file in its place) is said to be moved
// out of the program folder.
std::string MakeWorkFolder(const std::string& work, const std::vector<std::string>& subs) {
  const std::string moveOut = "；它是程序的工作目录，其中没有数据：请把它移出程序目录，再试";
  // A link is said as one: nothing is removed or written through it, and
  // what it leads to is none of the program's.
  const fs::Look link = fs::LinkStandsAt(work);
  if (link.Failed()) return link.Why();
  if (link.There()) return fs::ShownPath(work) + " 是一个链接，程序不经链接读写" + moveOut;
  if (!fs::DeleteFolder(work)) return "不能删除目录（" + fs::LastFileError() + "） " + fs::ShownPath(work) + moveOut;
  for (const std::string& folder : subs) {
    if (!fs::CreateFolder(folder))
      return "不能建立目录（" + fs::LastFolderError() + "） " + fs::ShownPath(folder) + moveOut;
  }
  return {};
}

// What a put-back takes from a store: the folders its stamp lists among
// `folders` (CleanupRestoreFolders for 清理库恢复, DemoDatabaseFolders for the
// demo database's), and exactly the files the stamp lists in them. The
// question counts this, and this is what moves: a file the stamp does not
// list (put into qlk since) is none of the store's, and stays where it is.
CleanupStoreStamp TakenFrom(const CleanupStoreStamp& stamp, const std::vector<std::string>& folders) {
  const auto taken = [&](const std::vector<std::string>& among, const std::string& name) {
    return std::find(among.begin(), among.end(), name) != among.end();
  };
  CleanupStoreStamp share{stamp.token, {}, stamp.savedAt, {}};
  for (const std::string& name : stamp.folders) {
    if (taken(folders, name)) share.folders.push_back(name);
  }
  for (const std::string& file : stamp.files) {
    if (taken(share.folders, text::SplitText(file, "\\").front())) share.files.push_back(file);
  }
  return share;
}
CleanupStoreStamp RestorablePart(const CleanupStoreStamp& stamp) { return TakenFrom(stamp, CleanupRestoreFolders()); }

// Why the tables a put-back would take from the store (`taken`: what
// 清理库恢复 moves, or the demo database's folders) hold a record their
// module refuses: each judged as an import judges it
// (StoredRecordsRefusal): `why` empty when every one passes. A file read
// whole that is no table the program keeps is put back as it stands, as the
// store kept it: it shows no record, and the window that opens it says its
// damage. One the disk would not read is `unreadable`, said with the disk's
// reason: a later try may read it.
Judged<bool> StoreRecordsRefusal(const CleanupStoreStamp& taken, const shell::PasswordEntry& databasePassword) {
  const std::string storeFolder = fs::InProgramFolder(fs::CleanupStoreFolderName);
  const std::string password = shell::DecipherPassword(databasePassword);
  for (const std::string& file : taken.files) {
    const std::string path = fs::JoinPath(storeFolder, file);
    std::string why = StoredRecordsRefusal(file, path, databasePassword);
    if (why.empty()) continue;
    // An open the disk refused judged no record: a later try may.
    if (shell::ReadWasRefused(why, StoredTableShown(file))) return Judged<bool>::Unreadable(std::move(why));
    // A table that reads is refused for its record.
    if (UnreadableTableText(file, path, password).empty()) return Judged<bool>::Refused(std::move(why));
    if (!fs::ReadFile(path))
      return Judged<bool>::Unreadable("不能读取 " + fs::ShownPath(file) + "（" + fs::LastFileError() + "）");
  }
  return {true, {}};
}

// Puts the folders of the demo database back as the clean-up store of
// `token` holds them (the data as they were before the load), and retires
// the mark with them: each folder is copied from qlk into lsbf\new, then the
// copies are swapped in whole, the live folders and the mark going to
// lsbf\old, as one change set journalled in the program folder. The mark's
// removal is the put-back's own commit: a kill at any moment, or a refused
// call, leaves the folders as they were with the mark, or as the store has
// them without it, never one without the other. A store that is not the one
// of `token`, or lacks what it is to put back, or holds a record its module
// refuses (read under `databasePassword`), is refused before anything
// changes.
PutBack PutBackDemoFolders(std::string_view token, const shell::PasswordEntry& databasePassword) {
  store::CloseAllTables();
  const auto fileFailure = fs::LastFileErrorSaid;
  // A stamp that could not be read is no refusal: the next start reads it.
  const Judged<CleanupStoreStamp> usable = UsableCleanupStore(DemoDatabaseFolders(), token);
  if (!usable) return {usable.unreadable ? PutBack::Failed : PutBack::Refused, usable.why};
  if (const Judged<bool> records =
          StoreRecordsRefusal(TakenFrom(*usable.value, DemoDatabaseFolders()), databasePassword);
      !records)
    return {records.unreadable ? PutBack::Failed : PutBack::Refused, records.why};
  const std::string storeFolder = fs::InProgramFolder(fs::CleanupStoreFolderName);
  // The store the load set aside goes back with the folders; a link there is
  // none of the program's, and is never moved into qlk.
  const std::string older = fs::InProgramFolder(fs::CleanupStoreOldFolderName);
  if (const fs::Look link = fs::LinkStandsAt(older); !link.NotThere())
    return {link.Failed() ? PutBack::Failed : PutBack::Refused,
            link.Failed() ? link.Why() : fs::ShownPath(older) + " 是一个链接，程序不经链接读写（请把它移出程序目录）"};
  const std::string work = fs::InProgramFolder(fs::CleanupRestoreFolderName);
  const std::string staged = fs::JoinPath(work, "new"), aside = fs::JoinPath(work, "old");
  store::ChangeSet change;
  // Begin first: it rolls back a swap cut short before its folders go.
  if (!change.Begin(fs::ProgramFolder())) return {PutBack::Failed, change.LastError()};
  if (const std::string failed = MakeWorkFolder(work, {staged, aside}); !failed.empty())
    return {PutBack::Failed, failed};
  if (std::string failed; !BackupDataFolders(DemoDatabaseFolders(), storeFolder, staged, &failed))
    return {PutBack::Failed,
            "不能复制清理库到 " + fs::ShownPath(staged) + "（" + (failed.empty() ? fileFailure() : failed) + "）"};
  std::string why;
  const auto move = [&](const std::string& from, const std::string& to) {
    if (!change.EnlistRename(from, to)) {
      why = change.LastError();
      return false;
    }
    if (fs::RenameFile(from, to)) return true;
    why = "不能移动（" + fileFailure() + "） " + fs::ShownPath(from);
    return false;
  };
  bool swapped = true;
  for (const std::string& name : DemoDatabaseFolders()) {
    const std::string live = fs::InProgramFolder(name);
    const fs::Look there = fs::Exists(live);
    if (there.Failed()) why = there.Why();
    swapped = !there.Failed() && (there.NotThere() || move(live, fs::JoinPath(aside, name))) &&
              move(fs::JoinPath(staged, name), live);
    if (!swapped) break;
  }
  // The older store, kept aside by the load until its commit point, takes
  // its place again; the load's own store (the data as now put back) goes
  // with the live folders. With none aside (a load before the older store
  // was kept, or one over no store), the load's store stays.
  if (swapped) {
    const fs::Look kept = fs::FolderExists(older);
    if (kept.Failed()) why = kept.Why();
    swapped = !kept.Failed() &&
              (kept.NotThere() ||
               (move(storeFolder, fs::JoinPath(aside, fs::CleanupStoreFolderName)) && move(older, storeFolder)));
  }
  swapped = swapped && move(DemoDatabaseMark(), fs::JoinPath(aside, fs::DemoDatabaseMarkName));
  if (!swapped || !change.Commit()) {
    if (why.empty()) why = change.LastError();
    // One that fails keeps its journal: the next start finishes it, and the
    // mark is back in its place then.
    const std::string failed = store::RollBackAfterFailure(change, why.empty() ? "系统没有说明原因" : why);
    return {PutBack::Failed, failed};
  }
  std::string left = change.Leftovers();
  if (!fs::DeleteFolder(work))
    left += (left.empty() ? "" : "；") + fs::ShownPath(work) + " 未能删除（" + fileFailure() + "）";
  return {PutBack::Done, left};
}

// What a put-back refused at the start says: the mark stays, the data as
// they are, and the start ends there. The data may be half loaded, and the
// mark tells nobody (the program included) which: the operator checks them
// and removes the mark himself before anyone works.
// The way back is the store the load made first (the mark only ever stands
// beside it): 清理库恢复 puts it back, asking first when it cannot tell the
// store for this folder's.
shell::Outcome PutBackRefused(std::string_view why) {
  const std::string mark = fs::ShownPath(DemoDatabaseMark());
  return shell::Outcome::Failure("发现上次加载演示数据留下的标记 " + mark + "，但" + std::string(why) +
                                     "，不能据此恢复：数据保持现状，标记保留。数据可能只加载了一半，标记还在时程序不能"
                                     "使用，将关闭。加载之前的数据保存在清理库 qlk 中：请删除 " +
                                     mark + "，再启动程序，然后在数据清理中按 清理库恢复 取回加载之前的数据" +
                                     std::string(StoreRestoreAdvice),
                                 shell::ErrorIcon);
}

// What a routine refused for a link standing at `path` says: nothing is
// done through it, nor is it replaced, and the user moves it away.
shell::Outcome LinkRefused(std::string_view what, const std::string& path, std::string_view work) {
  return shell::Outcome::Failure(std::string(what) + fs::ShownPath(path) + " 是一个链接，程序不经链接读写：没有" +
                                     std::string(work) + "，数据没有改变。请把它移出程序目录，再" + std::string(work),
                                 shell::WarningIcon);
}

// Before a routine that makes a new store of whole data folders (the demo
// database, whose put-back takes the folders back whole from the store, and
// the blank database, whose store is the way back): a link standing in
// one of `folders` (a unit folder led elsewhere, a table file, one that
// leads nowhere) would come back as a real folder or file, or not at all.
// Refused before anything changes, the link named as the link rule names
// it; a look that fails is said with the disk's reason, never as a link.
shell::Outcome NoLinkInFolders(const std::vector<std::string>& folders, std::string_view work) {
  const auto unlooked = [&](const std::string& why) {
    return shell::Outcome::Failure(std::string(work) + "失败：" + why + "；数据没有改变", shell::ErrorIcon);
  };
  for (const std::string& name : folders) {
    const std::string top = fs::InProgramFolder(name);
    std::vector<std::string> paths{top};
    const fs::Look there = fs::FolderExists(top);
    if (there.Failed()) return unlooked(there.Why());
    if (there.There()) {
      const fs::Listing subs = ListSubFolders(top);
      const fs::Listing files = ListFolderFiles(top, {}, true);
      if (subs.Failed() || files.Failed()) return unlooked(subs.Failed() ? subs.Why() : files.Why());
      paths.insert(paths.end(), subs.Names().begin(), subs.Names().end());
      paths.insert(paths.end(), files.Names().begin(), files.Names().end());
      // A link that leads nowhere is listed as neither.
      std::vector<std::string> folderPaths{top};
      folderPaths.insert(folderPaths.end(), subs.Names().begin(), subs.Names().end());
      for (const std::string& folder : folderPaths) {
        const fs::Listing others = fs::ListOtherEntries(folder);
        if (others.Failed()) return unlooked(others.Why());
        for (const std::string& other : others.Names()) paths.push_back(fs::JoinPath(folder, other));
      }
    }
    for (const std::string& path : paths) {
      const fs::Look link = fs::LinkStandsAt(path);
      if (link.Failed()) return unlooked(link.Why());
      if (link.There()) return LinkRefused("", path, work);
    }
  }
  return shell::Outcome::Success();
}

// Before a new store takes the place of qlk (演示数据库, 空白数据库): the
// store standing there goes only when it is empty, or whole and this
// folder's own (the last clean-up's way back, which the new one replaces).
// One the program cannot place (another folder's identity, or none here to
// tell, a damaged stamp, files missing) or cannot look at is kept: the work
// is refused, nothing changed, and said with the way to its data.
shell::Outcome StoreMayBeReplaced(std::string_view work) {
  const std::string failed = std::string(work) + "失败：";
  // The store is read and written through no link: a link standing at qlk
  // (to a folder elsewhere, or to nothing) is the user's and stays as it is,
  // never moved aside unsaid for a new store.
  const fs::Look link = fs::LinkStandsAt(fs::InProgramFolder(fs::CleanupStoreFolderName));
  if (link.Failed()) return shell::Outcome::Failure(failed + link.Why() + "；数据没有改变", shell::ErrorIcon);
  if (link.There()) return LinkRefused("清理库 ", fs::InProgramFolder(fs::CleanupStoreFolderName), work);
  const fs::Look empty = EmptyFolder(fs::InProgramFolder(fs::CleanupStoreFolderName));
  if (empty.Failed()) return shell::Outcome::Failure(failed + empty.Why() + "；数据没有改变", shell::ErrorIcon);
  if (empty.There()) return shell::Outcome::Success();
  const Judged<CleanupStoreStamp> usable = UsableCleanupStore({});
  if (usable) return shell::Outcome::Success();
  if (usable.unreadable) return shell::Outcome::Failure(failed + usable.why + "；数据没有改变", shell::ErrorIcon);
  const std::string kept = "清理库 qlk 中保存着以前的数据，但" + usable.why + "：为免覆盖这些数据，没有" +
                           std::string(work) + "，数据没有改变。";
  if (usable.foreign)
    return shell::Outcome::Failure(kept + "要取回清理库中的数据，请按 清理库恢复" + std::string(StoreRestoreAdvice) +
                                       "；不再需要它时，请先把 qlk 目录移出程序目录，再" + std::string(work),
                                   shell::WarningIcon);
  return shell::Outcome::Failure(kept + "请先把 qlk 目录移出程序目录另行保存，再" + std::string(work),
                                 shell::WarningIcon);
}

// 清理库恢复's judgement of the store: usable when whole and this folder's,
// or whole and of data the program cannot place once `ask`, shown what it
// holds, answers yes. Else the outcome to say (nothing changed).
Judged<CleanupStoreStamp> StoreToRestore(const std::function<bool(std::string_view)>& ask,
                                         const shell::PasswordEntry& databasePassword, shell::Outcome& said) {
  const std::string storeFolder = fs::InProgramFolder(fs::CleanupStoreFolderName);
  const fs::Look empty = EmptyFolder(storeFolder);
  if (empty.Failed()) said = shell::Outcome::Failure("恢复失败：" + empty.Why() + "。数据没有改变。", shell::ErrorIcon);
  if (empty.There()) said = shell::Outcome::Failure("清理库中没有备份数据，不能恢复", shell::WarningIcon);
  if (!empty.NotThere()) return Judged<CleanupStoreStamp>::Refused(said.message);
  // The records are judged before anything is asked: a store no restore
  // takes is never offered.
  const auto refusedRecords = [&](const Judged<CleanupStoreStamp>& store) {
    if (!store) return false;
    const Judged<bool> records = StoreRecordsRefusal(RestorablePart(*store.value), databasePassword);
    if (records.unreadable)
      said = shell::Outcome::Failure("恢复失败：" + records.why + "。数据没有改变。", shell::ErrorIcon);
    else if (!records)
      said = shell::Outcome::Failure("清理库不能用于恢复（" + records.why + "），数据没有改变", shell::WarningIcon);
    return !records;
  };
  Judged<CleanupStoreStamp> usable = UsableCleanupStore({});
  if (refusedRecords(usable)) return Judged<CleanupStoreStamp>::Refused(said.message);
  if (!usable && usable.foreign) {
    const std::string whose = usable.why;
    usable = UsableCleanupStore({}, {}, StoreOwner::AnyFolder);
    if (refusedRecords(usable)) return Judged<CleanupStoreStamp>::Refused(said.message);
    if (usable && !ask) usable = Judged<CleanupStoreStamp>::Foreign(whose);
    if (usable && !ask("清理库 qlk 中的数据（" + CleanupStoreShown(RestorablePart(*usable.value)) +
                       "）不能确认属于这个程序目录（" + whose +
                       "）。恢复后，程序目录中现在的数据换到清理库中，可以再按 清理库恢复 换回。一定要用它恢复吗？")) {
      said = shell::Outcome::Failure("没有恢复，数据没有改变", shell::InformationIcon);
      return Judged<CleanupStoreStamp>::Refused(said.message);
    }
  }
  if (usable.unreadable)
    said = shell::Outcome::Failure("恢复失败：" + usable.why + "。数据没有改变。", shell::ErrorIcon);
  else if (!usable)
    said = shell::Outcome::Failure("清理库不能用于恢复（" + usable.why + "），数据没有改变" +
                                       (usable.foreign ? "；确认后可以用它恢复，请在数据清理中按 清理库恢复" : ""),
                                   shell::WarningIcon);
  return usable;
}

// A demo database that failed once the data folders began to change: they
// come back as the store of `token` holds them (the store keeps them, so it
// still holds the data as before the run, never the half-loaded demo), and
// the mark goes with that put-back. Should that fail, the mark stays: the
// next start puts them back, and the program ends now
// (DemoDatabaseLeftUnfinished), so that no work is done over data that put-back
// would replace.
shell::Outcome DemoDatabaseFailed(std::string message, std::string_view token,
                                  const shell::PasswordEntry& databasePassword) {
  if (message.rfind("演示数据加载失败", 0) != 0) message = "演示数据加载失败：" + message;
  const PutBack put = PutBackDemoFolders(token, databasePassword);
  if (put) return shell::Outcome::Failure(store::KeptText(message + "；数据已恢复原样", put.why), shell::ErrorIcon);
  if (put.end == PutBack::Refused)
    return shell::Outcome::Failure(
        message + "；数据未能恢复原样（" + put.why + "），标记 demo.unfinished 保留，程序将关闭", shell::ErrorIcon);
  return shell::Outcome::Failure(message + "；数据未能恢复原样（" + put.why + "），下次启动时恢复到加载之前；" +
                                     std::string(DemoDatabaseLeftUnfinishedText),
                                 shell::ErrorIcon);
}

}  // namespace

bool DemoDatabaseLeftUnfinished() {
  // Every mark that stands ends the next start, put back or not: whatever
  // is done over the data meanwhile would be replaced, or worked over data
  // half loaded.
  return !DemoDatabaseMarkPresence().Absent();
}

shell::Outcome LoadDemoDatabase(const shell::PasswordEntry& databasePassword, int mode, std::mt19937& random,
                                const std::function<shell::Outcome()>& generate) {
  store::CloseAllTables();
  if (shell::Outcome may = StoreMayBeReplaced("加载演示数据"); !may) return may;
  if (shell::Outcome plain = NoLinkInFolders(DemoDatabaseFolders(), "加载演示数据"); !plain) return plain;
  // The store of the data as they are takes the place of qlk (the older one
  // aside in qlk.old) and the mark naming it appears in one change: a kill
  // before its commit leaves neither, and the next start sweeps the copy.
  // The mark's removal is then the load's commit point: a kill before it
  // leaves it, and the next start puts the data and the older store back.
  store::ChangeSet change;
  if (!change.Begin(fs::ProgramFolder())) return BackupFailedOutcome(change.LastError());
  const Result<std::string> token = MakeNewCleanupStore(DemoDatabaseFolders());
  if (!token) return BackupFailedOutcome(token.error());
  std::string why = SwapInNewCleanupStore(change);
  if (why.empty() && !change.EnlistNewFile(DemoDatabaseMark())) why = change.LastError();
  if (const Status marked = why.empty() ? WriteDemoDatabaseMark(*token) : Status::Ok(); !marked) why = marked.error;
  if (!why.empty() || !change.Commit()) {
    const std::string failure = "演示数据加载失败：" + (why.empty() ? change.LastError() : why);
    const std::string failed = store::RollBackAfterFailure(change, failure);
    (void)RetireStoreAside(false);
    return shell::Outcome::Failure(failed == failure ? failed + "；数据没有改变" : failed, shell::ErrorIcon);
  }
  const auto failed = [&](std::string message) {
    return DemoDatabaseFailed(std::move(message), *token, databasePassword);
  };
  if (!fs::CopyFolderTree(fs::InProgramFolder(fs::PristineTreeFolderName), fs::ProgramFolder()))
    return failed("复制原始数据目录 ys 失败（" + fs::LastFileError() + "）");
  if (shell::Outcome done = ShiftSampleDates(databasePassword); !done) return failed(done.message);
  if (shell::Outcome done = accounts::CreateDefaultAccountTables(databasePassword); !done) return failed(done.message);
  const shell::Outcome done = generate ? generate() : GenerateDemoData(databasePassword, mode, random);
  if (!done) return failed(done.message);
  store::CloseAllTables();
  if (!fs::DeleteFile(DemoDatabaseMark()))
    return failed("不能删除（" + fs::LastFileError() + "） " + fs::ShownPath(DemoDatabaseMark()));
  // What the kept steps left for the next start is said beside the success.
  std::string left = done.message;
  if (const std::string older = RetireStoreAside(true); !older.empty()) left += (left.empty() ? "" : "；") + older;
  return shell::Outcome::Success(store::KeptText("加载完成", left));
}

shell::Outcome RecoverInterruptedDemoDatabase() {
  // A mark (or the store's stamp, or the folder's identity) that cannot be
  // read ends the start: the next start may read it and put the store back
  // over whatever was done meanwhile.
  const auto unreadable = [](const std::string& why) {
    return shell::Outcome::Failure(
        "不能确认上次加载演示数据是否完成：" + why + "，下次启动时再试；" + std::string(DemoDatabaseLeftUnfinishedText),
        shell::ErrorIcon);
  };
  const fs::RecordFile mark = DemoDatabaseMarkPresence();
  if (mark.Absent()) return shell::Outcome::Success();
  if (mark.state == fs::RecordFile::State::Unreadable) return unreadable(mark.why);
  // A mark this program folder cannot trust is kept, nothing is put back,
  // and the start ends: the data it stands beside may be half loaded.
  const Judged<std::string> token = ReadDemoDatabaseMark();
  if (!token && token.unreadable) return unreadable(token.why);
  if (!token) return PutBackRefused(token.why);
  // The start has no login yet: the tables are read under the database
  // password in force.
  const PutBack put = PutBackDemoFolders(*token.value, shell::BuildPasswordMaterial().DatabasePassword());
  if (put.end == PutBack::Refused) return PutBackRefused(put.why);
  if (!put)
    return shell::Outcome::Failure("上次加载演示数据被中断，数据未能恢复到加载之前（" + put.why +
                                       "），下次启动时再试；" + std::string(DemoDatabaseLeftUnfinishedText),
                                   shell::ErrorIcon);
  return {true, store::KeptText("上次加载演示数据被中断，数据已恢复到加载之前", put.why), shell::InformationIcon};
}

shell::Outcome CheckFolderIdentityAtStart() {
  const FolderIdentityRead identity = ReadFolderIdentity();
  if (identity.state == fs::RecordFile::State::Unreadable)
    return shell::Outcome::Failure("不能读取程序目录的数据标识：" + identity.why + "，下次启动时再试",
                                   shell::ErrorIcon);
  if (identity.state != fs::RecordFile::State::NotAFile) return shell::Outcome::Success();
  const auto unreadable = [](const std::string& why) {
    return shell::Outcome::Failure("不能读取程序目录的数据标识：" + why + "，下次启动时再试", shell::ErrorIcon);
  };
  // A link on the way (cdk led elsewhere) is said by the setup's look at
  // the marker: what stands there is another folder's, nothing to remove.
  const fs::Contained folder = fs::PathInsideProgramFolder(fs::ParentFolder(FolderIdentityFile));
  if (folder.Failed()) return unreadable(folder.Why());
  if (folder.Refused()) return shell::Outcome::Success();
  // A damaged file holds no data and goes; a link or a folder standing in
  // its place is moved out, as it may lead to or hold someone's files.
  const fs::RecordFile plain = fs::RecordFilePresence(fs::InProgramFolder(FolderIdentityFile));
  if (plain.state == fs::RecordFile::State::Unreadable) return unreadable(plain.why);
  const std::string file = fs::ShownPath(fs::InProgramFolder(FolderIdentityFile));
  const std::string why = "程序目录的数据标识不能使用（" + identity.why + "）";
  const std::string way = (plain.Read() ? "请删除 " + file + "（数据都不在其中）"
                                        : "请把 " + file + " 移出程序目录（它不是数据标识文件）") +
                          "，再启动程序；清理库 qlk 中保存的数据，"
                          "可以在数据清理中按 清理库恢复 取回" +
                          std::string(StoreRestoreAdvice);
  return shell::Outcome::Failure(why + "：清理库和演示数据的标记都要靠它认出这个程序目录，程序不能使用，将关闭。" + way,
                                 shell::ErrorIcon);
}

shell::Outcome RecoverInterruptedWork() {
  (void)RemoveUnfinishedFirstRun();
  // Every use of the clean-up store and of the demo database's mark goes by
  // the folder's identity: a damaged one ends the start here, said with the
  // way forward, not at each use after the login.
  if (shell::Outcome identity = CheckFolderIdentityAtStart(); !identity) return identity;
  const shell::Outcome put = RecoverInterruptedDemoDatabase();
  if (!put) return put;
  // The login reads the setup's tables before anyone works: one missing or
  // damaged ends the start here, said with the way back that needs no login.
  shell::Outcome tables = CheckSetupTablesAtStart(shell::BuildPasswordMaterial().DatabasePassword());
  if (tables) return put;
  if (!put.message.empty()) tables.message = put.message + "\n" + tables.message;
  return tables;
}

shell::Outcome MakeBlankDatabase(const shell::PasswordEntry& databasePassword) {
  store::CloseAllTables();
  if (shell::Outcome may = StoreMayBeReplaced("清理"); !may) return may;
  // The new store keeps no link (its copy passes over one), so the way back
  // would lack what the link stood for: refused before anything changes.
  if (shell::Outcome plain = NoLinkInFolders(BlankDatabaseFolders(), "清理"); !plain) return plain;
  const fs::Listing payrollWork = PayrollPatternFiles();
  if (payrollWork.Failed())
    return shell::Outcome::Failure("清理失败：" + payrollWork.Why() + "；数据没有改变", shell::ErrorIcon);
  // The new store taking the place of qlk (the older one aside), the tables
  // emptied and the payroll work files removed are one change: a failure or
  // a kill before its commit leaves the older store with the tables; a file
  // the commit could not remove is said beside the success.
  shell::Outcome done;
  {
    std::vector<std::string> folders{fs::InProgramFolder(fs::CleanupStoreFolderName)};
    for (const std::string& name : BlankDatabaseFolders()) folders.push_back(fs::InProgramFolder(name));
    FillChange change("清理失败");
    if (shell::Outcome begun = change.Begin(folders); !begun) return begun;
    if (const Result<std::string> made = MakeNewCleanupStore(BlankDatabaseFolders()); !made)
      return BackupFailedOutcome(made.error());
    if (const std::string why = SwapInNewCleanupStore(change.Change()); !why.empty())
      done = change.Failed(why);
    else
      done = EmptyTablesIn(change, BlankDatabaseFolders(), databasePassword, payrollWork.Names(), "清理完成");
  }
  const std::string older = RetireStoreAside(done.ok);
  if (!done.ok || older.empty()) return done;
  return shell::Outcome::Success(store::KeptText(done.message, older));
}

namespace {

// What the store holds of the folders it gives back (RestorablePart),
// relative to the program folder: the folders taken from it, the files each
// saved state has (as its stamp lists them), and its sub-folders. "" when
// listed whole, else why not.
struct SavedState {
  std::vector<std::string> folders;
  std::set<std::string> files, subFolders;
};
std::string ListSavedState(const std::string& storeFolder, const CleanupStoreStamp& taken, SavedState& saved) {
  saved.folders = taken.folders;
  saved.files.insert(taken.files.begin(), taken.files.end());
  const auto relative = [&](const std::string& path) { return path.substr(storeFolder.size() + 1); };
  for (const std::string& name : saved.folders) {
    const fs::Listing subs = ListSubFolders(fs::JoinPath(storeFolder, name));
    if (subs.Failed()) return subs.Why();
    for (const std::string& path : subs.Names()) saved.subFolders.insert(relative(path));
  }
  return "";
}

// Removes the old files a restore kept but did not tidy up. Tidying only:
// a folder that cannot be listed keeps them for a later restore.
void RemoveFilesSetAside() {
  for (const std::string& name : CleanupRestoreFolders()) {
    for (const std::string& path :
         ListFolderFiles(fs::InProgramFolder(name), std::string("*") + AsideSuffix, true).Names())
      fs::DeleteFile(path);
  }
}

// The data as they are, stamped, into `scratch`: they become the store, the
// way back. Nothing when they are; else the failed restore to say (never
// said as a backup the user did not ask for), with `scratch` gone.
std::optional<shell::Outcome> SaveDataAsTheyAre(const std::string& scratch) {
  if (const std::string failed = MakeWorkFolder(scratch, {scratch}); !failed.empty())
    return shell::Outcome::Failure("恢复失败：" + failed + "。数据没有改变。", shell::ErrorIcon);
  const auto unsaved = [&](const std::string& why) {
    fs::DeleteFolder(scratch);
    return shell::Outcome::Failure("恢复失败：不能保存现有数据（" + why + "）。数据没有改变。", shell::ErrorIcon);
  };
  std::string lookFailed;  // a folder to save that could not be looked at
  if (!BackupDataFolders(CleanupRestoreFolders(), fs::ProgramFolder(), scratch, &lookFailed))
    return unsaved(lookFailed.empty() ? fs::LastFileError() : lookFailed);
  if (const Result<std::string> stamped = StampCleanupStore(scratch); !stamped) return unsaved(stamped.error());
  return std::nullopt;
}

// Folders the saved state lacked, empty once a restore is kept, go too
// (innermost first). One that cannot be listed or looked at stays: tidying
// only.
void RemoveFoldersTheSavedStateLacks(const SavedState& saved) {
  const std::string programFolder = fs::ProgramFolder();
  for (const std::string& name : saved.folders) {
    const std::vector<std::string> folders = ListSubFolders(fs::InProgramFolder(name)).Names();
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
      if (!saved.subFolders.count((*it).substr(programFolder.size() + 1)) && EmptyFolder(*it).There())
        fs::DeleteFolder(*it);
    }
  }
}

}  // namespace

shell::Outcome RestoreCleanupStore(const shell::PasswordEntry& databasePassword,
                                   const std::function<bool(std::string_view question)>& ask) {
  store::CloseAllTables();
  const std::string storeFolder = fs::InProgramFolder(fs::CleanupStoreFolderName);
  // A store that does not hold what its stamp lists would empty the live
  // folders it lacks.
  shell::Outcome refused;
  const Judged<CleanupStoreStamp> usable = StoreToRestore(ask, databasePassword, refused);
  if (!usable) return refused;
  const CleanupStoreStamp taken = RestorablePart(*usable.value);
  SavedState saved;
  if (const std::string why = ListSavedState(storeFolder, taken, saved); !why.empty())
    return shell::Outcome::Failure("恢复失败：" + why + "。数据没有改变。", shell::ErrorIcon);
  // The moves below are one change set journalled in the program folder
  // (it holds the data folders and the store), which the start-up recovers
  // first: a failure, or a kill at any moment, leaves the data and the
  // store as they were.
  const std::string journalFolder = fs::ProgramFolder();
  store::ChangeSet change;
  if (!change.Begin(journalFolder))
    return shell::Outcome::Failure("恢复失败：" + change.LastError() + "。数据没有改变。", shell::ErrorIcon);
  RemoveFilesSetAside();
  const std::string scratch = fs::InProgramFolder(fs::CleanupRestoreFolderName);
  if (std::optional<shell::Outcome> unsaved = SaveDataAsTheyAre(scratch)) return *unsaved;
  // Each file of the store moves over its namesake in the data folders,
  // which steps aside; so do the files of the saved folders that the saved
  // state lacks (made since, by the demo database for one), so each saved
  // folder is exactly as it was saved. Then each file of lsbf (the data as
  // they were, those files included) moves into the store, so a second
  // restore switches back. Nothing is copied.
  const std::string programFolder = fs::ProgramFolder();
  const auto relativeTo = [](const std::string& base, const std::string& path) {
    return path.substr(base.size() + 1);
  };
  const std::vector<std::string>& savedFolders = saved.folders;  // the only ones taken from the store
  std::string why;  // a failed move's own reason (a journal's is the change's)
  const auto move = [&](const std::string& from, const std::string& to) {
    if (!fs::CreateFolder(fs::ParentFolder(to))) {
      why = "不能建立目录（" + fs::LastFolderError() + "） " + fs::ShownPath(fs::ParentFolder(to));
      return false;
    }
    if (!change.EnlistRename(from, to)) return false;
    if (fs::RenameFile(from, to)) return true;
    why = "不能移动（" + fs::LastFileError() + "） " + fs::ShownPath(from);
    return false;
  };
  // A data file steps aside under AsideSuffix and goes once the restore is
  // kept: by the commit, or by the recovery after a kill past it.
  const auto setAside = [&](const std::string& path) {
    return move(path, path + AsideSuffix) && change.DiscardAfterCommit(path + AsideSuffix);
  };
  // A listing that fails stops the restore: a file it missed would stay
  // behind, neither moved nor set aside.
  const auto listed = [&](std::string_view folder, fs::Listing& paths) {
    paths = ListFolderFiles(folder, {}, true);
    if (paths.Failed()) why = paths.Why();
    return !paths.Failed();
  };
  // A file moves over its namesake, which steps aside.
  const auto moveOver = [&](const std::string& from, const std::string& to) {
    const fs::Look there = fs::FileExists(to);
    if (there.Failed()) {
      why = there.Why();
      return false;
    }
    return (!there.There() || setAside(to)) && move(from, to);
  };
  // The data as they were go into the store. A file standing there still is
  // none its stamp lists (those have moved out): neither the store's to
  // replace nor the restore's to discard, it is named and the restore
  // refused.
  const auto moveIntoStore = [&] {
    fs::Listing paths = fs::Listing::Of({});
    if (!listed(scratch, paths)) return false;
    for (const std::string& path : paths.Names()) {
      if (fs::FileName(path) == CleanupStoreStampName && fs::ParentFolder(path) == scratch) continue;
      const std::string relative = relativeTo(scratch, path);
      const std::string to = fs::JoinPath(storeFolder, relative);
      const fs::Look there = fs::Exists(to);
      if (there.Failed()) {
        why = there.Why();
        return false;
      }
      if (there.There()) {
        why = "清理库中的 " + relative + " 不是其标记 qlk.stamp 列出的文件，恢复会占用它的位置（请把它移出程序目录）";
        return false;
      }
      if (!move(path, to)) return false;
    }
    return true;
  };
  // A journal or a leftover of an interrupted save is no data: it stays for
  // the recovery of its folder (as do the data files this restore set
  // aside, named with AsideSuffix).
  const auto setAsideUnsaved = [&] {
    for (const std::string& name : savedFolders) {
      fs::Listing paths = fs::Listing::Of({});
      if (!listed(fs::InProgramFolder(name), paths)) return false;
      for (const std::string& path : paths.Names()) {
        const std::string relative = relativeTo(programFolder, path);
        if (saved.files.count(relative) || ClassifyArchivedFile(relative) == ArchivedFile::Transient) continue;
        if (!setAside(path)) return false;
      }
    }
    return true;
  };
  // Exactly the files the stamp lists (and the question counted) move out
  // of the store.
  const auto moveSavedFolders = [&] {
    for (const std::string& file : taken.files) {
      if (!moveOver(fs::JoinPath(storeFolder, file), fs::InProgramFolder(file))) return false;
    }
    return true;
  };
  // The store's stamp goes aside as the new one takes its place: the store
  // is then the data as they were, under a token of its own.
  const auto swapStamps = [&] {
    // The files moved; a folder the stamp lists stands in the store even
    // when it holds none.
    const fs::Listing scratchFolders = fs::ListFolders(scratch);
    if (scratchFolders.Failed()) {
      why = scratchFolders.Why();
      return false;
    }
    for (const std::string& name : scratchFolders.Names()) {
      const std::string folder = fs::JoinPath(storeFolder, name);
      if (fs::CreateFolder(folder)) continue;
      why = "不能建立目录（" + fs::LastFolderError() + "） " + fs::ShownPath(folder);
      return false;
    }
    const std::string stamp = fs::JoinPath(storeFolder, CleanupStoreStampName);
    return setAside(stamp) && move(fs::JoinPath(scratch, CleanupStoreStampName), stamp);
  };
  if (!moveSavedFolders() || !setAsideUnsaved() || !moveIntoStore() || !swapStamps() || !change.Commit()) {
    // Said as the restore of an archive says it: what failed, then where
    // the data are.
    const std::string failed = store::FailureWithReason(change, "恢复失败", why);
    const bool back = change.RollBack() && !store::HasInterruptedChange(journalFolder);
    // Put back whole, the copy of the data in lsbf is the data themselves
    // again: it goes (one that stays is taken away by the next restore).
    if (back) fs::DeleteFolder(scratch);
    return shell::Outcome::Failure(failed + (back ? "。数据没有改变。" : "。备份数据保存在 lsbf 中。"),
                                   shell::ErrorIcon);
  }
  RemoveFoldersTheSavedStateLacks(saved);
  fs::DeleteFolder(scratch);
  return shell::Outcome::Success(store::KeptText("恢复成功！", change));
}

namespace {

// Puts every line of a voucher clean-up that was not kept back, and leaves
// no journal of it behind: a journal that outlived the run would be taken
// up by the next start against a table written since (a voucher posted
// meanwhile), refused and set aside, and the start would advise a restore
// that loses that voucher. So: the change's own roll-back; when that fails,
// the roll-back of its journal from the disk (a refusal the disk made once
// is over by then); when that fails too, the safety copy over the table,
// which is the table as the change found it, and again the journal's
// roll-back, which then finds nothing to put back and removes it. Empty
// when the lines are back and no journal stays; else why not (the table
// then stays as the next start's roll-back leaves it).
std::string PutVoucherLinesBack(store::ChangeSet& change, const std::string& unitFolder, const std::string& copy,
                                const std::string& path) {
  if (change.RollBack() && !store::HasInterruptedChange(unitFolder)) return {};
  std::string why = change.RollBackError();
  const auto journalGone = [&] {
    const store::ChangeRecovery recovered = store::RecoverInterruptedChanges(unitFolder);
    if (!recovered.ok()) {
      why = recovered.error();
      return false;
    }
    if (recovered->refused) {
      why = recovered->refusal;
      return false;
    }
    return !store::HasInterruptedChange(unitFolder);
  };
  if (journalGone()) return {};
  if (!store::CopyTableFiles(copy, path)) return why.empty() ? store::LastStoreError() : why;
  if (journalGone()) return {};
  return why.empty() ? std::string("修改日志未能删除") : why;
}

}  // namespace

shell::Outcome CleanVoucherLines(const shell::PasswordEntry& databasePassword, std::string_view unitCode,
                                 VoucherCleanup kind, double from, double to) {
  store::CloseAllTables();
  const std::string password = shell::DecipherPassword(databasePassword);
  const std::string path = shell::VoucherTablePath(shell::UnitBooksFolder(unitCode));
  const std::string copy = shell::ScratchTablePath("pzbf.edb");
  const bool byRange = kind == VoucherCleanup::ByDateRange;
  const std::string failure = byRange ? "删除失败" : "清理失败";
  const std::string success = byRange ? "删除成功" : "清理成功";
  const double first = std::floor(from), last = std::floor(to);
  const store::RecordTest inRange = [&](const store::RecordView& r) {
    const double day = text::DateSerial({int(r.Number("年")), int(r.Number("月")), int(r.Number("日")), 0, 0, 0});
    return day >= first && day <= last;
  };
  // A run that deletes nothing (a range that ends before it starts, or holds
  // no line; an empty table) writes nothing, so the safety copy of the last
  // run that did delete stays.
  if (byRange && first > last) return shell::Outcome::Success(success);
  std::int64_t deleting = 0;  // the live lines the run deletes
  {
    store::Table table;
    // A table that does not open is refused before the safety copy: a copy
    // of it would take the place of the copy of the last good table. A unit
    // without the table is said by the copy that cannot be made.
    if (!table.Open(path, password)) {
      const fs::Look there = fs::FileExists(path);
      if (there.Failed()) return shell::Outcome::Failure(failure + "：" + there.Why(), shell::ErrorIcon);
      if (there.There()) return shell::Outcome::Failure(failure + "：" + table.LastError(), shell::ErrorIcon);
    }
    if (table.IsOpen()) {
      // The deletion goes by condition, which no damaged line can be tested
      // by: refused before anything is copied or written, the table named.
      const store::Counted all = table.Count();
      if (!all) return shell::Outcome::Failure(failure + "：" + all.error, shell::ErrorIcon);
      if (all.damagedRecords > 0)
        return shell::DamagedRecordsRefusal(path, all.damagedRecords, byRange ? "不能删除" : "不能清理");
      const store::Counted held = byRange ? table.Count(inRange) : all;
      // Lines that could not be read are never taken for none to delete.
      if (!held) return shell::Outcome::Failure(failure + "：" + held.error, shell::ErrorIcon);
      deleting = held.count;
      const bool nothing = byRange ? deleting == 0 : table.RecordCount() == 0;
      (void)table.Close();  // nothing written yet
      if (nothing) return shell::Outcome::Success(success);
    }
  }
  fs::CreateFolder(shell::ScratchFolderPath());
  if (!store::CopyTableFiles(path, copy)) return BackupFailedOutcome(store::LastStoreError());
  // The deletion is one change set of the unit folder: the lines are
  // flagged in place (journalled), the change is kept, and only then are the
  // flagged lines purged (tidying: readers skip them). A failure, or a kill
  // at any moment (rolled back when the unit is next opened), leaves every
  // line; the safety copy goes back over the table only when that roll-back
  // itself fails.
  const std::string unitFolder = fs::ParentFolder(path);
  bool kept;
  std::string failed;  // what a deletion that was not kept says
  std::string leftovers;
  {
    store::ChangeSet change;
    kept = change.Begin(unitFolder);
    if (kept) {
      store::Table table;
      kept = table.Open(path, password) && change.Enlist(table) &&
             table.DeleteWhere(byRange ? inRange : [](const store::RecordView&) { return true; }) && table.Close();
    }
    kept = kept && change.Commit();
    if (!kept) {
      failed = store::FailureWithReason(change, failure);
      if (const std::string stays = PutVoucherLinesBack(change, unitFolder, copy, path); !stays.empty())
        failed = store::RollBackFailedText(failed, stays);
    }
    leftovers = change.Leftovers();
  }
  if (!kept) return shell::Outcome::Failure(failed, shell::ErrorIcon);
  {
    // The records are flagged and committed already: purging or clearing
    // only reclaims their room, and flagged records stay out of every
    // reader when it cannot be done now.
    store::Table table;
    const store::CallReason reason;
    const bool tidied = table.Open(path, password) && (byRange ? table.Purge() : table.Clear());
    if (!tidied) {
      // What is left: the flagged lines (out of every reader) and the work
      // files of the rewrite, which the next start settles; said with the
      // table's own reason for this failure.
      leftovers += (leftovers.empty() ? "" : "；") + fs::ShownPath(path) + " 未能整理（" +
                   TidyFailureReason(table, reason) + "），已删除的纪录不再列出，留下的临时文件下次启动时清理";
    }
  }
  // Beside what is left for the next start, the run says what it did delete,
  // so that nobody takes the note for a deletion that did not happen.
  if (leftovers.empty()) return shell::Outcome::Success(success);
  return shell::Outcome::Success(
      store::KeptText(success + "：已删除 " + std::to_string(deleting) + " 条凭证纪录", leftovers));
}

}  // namespace yj::maintenance
