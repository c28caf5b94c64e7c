// Inside the store: the change-set journal `change.ecs` in a folder, which
// makes a save over several tables and files all-or-nothing (change_set.h).
//
// The journal is a log that only grows while the change is made. Each entry
// is appended and synced before the write it guards, so the journal always
// holds everything needed to put back what has been written so far:
//   - Folder: the folder the journal was written for (first entry);
//   - Table: a table as it stood when it joined the change (path, stamp,
//     record bytes on disk, `.edb` length, both header slots, `.edt` length,
//     the index files attached to it);
//   - Slot: a header slot a commit of a table is about to write (so the
//     table's every state during the change is known by its header);
//   - Originals: the bytes on disk of records a commit is about to overwrite
//     in place, each record the first time only;
//   - Created: a file about to be created, with the companions (`.edt`,
//     `.enx`, `.new`, `.ejn`) that were there already: those are not its;
//   - Renamed: a file or folder about to be renamed (it is renamed back);
//   - Discard: a file to remove once the change is kept (an old table
//     renamed aside), and Committed, the commit point of a change with
//     such files;
//   - Done: a roll-back step that is complete.
// Removing the journal (synced) is the commit of a change without Discard
// entries.
//
// A journal touches only the folder that holds it and belongs to it by what
// it names: every path is stored relative to that folder, and each table
// entry carries the table's stamp, so a folder copied or moved (to another
// disk, under another name) rolls its journal back where it now lies.
// Recovery refuses (sets aside, touching nothing) a journal with a path that
// leaves the folder (`..`, absolute, a link on the way) or a table that is
// not the one it found: another stamp or record length, gone, shorter than
// when it joined, or with a header slot neither found nor written by the
// change (an older or newer copy of the same table put in its place, the
// table of a folder copied before and changed since).
// Journals of version 1 hold absolute paths; they are honoured only when
// every path lies inside the folder that holds them.
//
// Rolling back reads the entries up to the first that does not check out (a
// torn append was never acted upon) and undoes them newest first. Each step
// puts a fixed state back and is marked Done (synced) before the next one
// begins, so a roll-back cut short and started again skips what is done and
// ends in the same place; in particular a created file is deleted once
// only, never again after an older step has put the original name back.
// The journal goes only when all of them succeeded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/store_file_io.h"

namespace yj::store::detail {

inline constexpr const char* ChangeJournalName = "change.ecs";

std::filesystem::path ChangeJournalPath(const std::filesystem::path& folder);

struct ChangeTableImage {
  std::filesystem::path path;  // the .edb
  std::uint64_t tableStamp = 0;
  std::uint32_t diskRecordBytes = 0;
  std::uint64_t edbLength = 0;
  std::vector<unsigned char> slots;  // both header slots as on disk
  bool hasEdt = false;
  std::uint64_t edtLength = 0;
  std::vector<std::filesystem::path> indexes;
};

// The writer of one change's journal; it holds the journal locked, so no
// other program takes the change for an interrupted one.
class ChangeJournalWriter {
 public:
  explicit ChangeJournalWriter(std::filesystem::path folder) : m_folder(std::move(folder)) {}

  // Each append is synced before it returns, but a table's: that one only
  // has to be on disk before the table's first write, so it is synced by
  // SyncBeforeWrite (or by the next synced append), and tables enlisted
  // together cost one sync. False with `error` when the journal could not
  // be written (then nothing guarded by it may be written).
  bool AppendTable(std::uint32_t id, const ChangeTableImage& image, std::string* error);
  bool SyncBeforeWrite(std::string* error);
  // The header slot a commit of table `id` is about to write at
  // `position` (0 or 1): the headers the change gives the table are known,
  // so recovery tells them from those of another copy of the table (not
  // synced: the table's write waits for SyncBeforeWrite).
  bool AppendSlot(std::uint32_t id, int position, const unsigned char* slot, std::string* error);
  bool AppendOriginals(std::uint32_t id, std::uint32_t diskRecordBytes,
                       const std::vector<std::pair<std::uint64_t, const unsigned char*>>& records,
                       std::string* error);
  // `existing`: the companions there already (ExistingCompanions).
  bool AppendCreated(const std::filesystem::path& file, std::uint8_t existing, std::string* error);
  bool AppendRenamed(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);
  // A file to remove once the change is kept (not synced: the Committed
  // entry syncs it).
  bool AppendDiscard(const std::filesystem::path& file, std::string* error);
  // The commit point of a change with files to discard: the entry is
  // written (false with `error` when it could not be), then synced (false
  // in `synced` when the disk did not take the sync).
  bool AppendCommitted(std::string* error, bool* synced = nullptr);
  // Marks the step journalled as entry `ordinal` undone.
  bool AppendDone(std::uint32_t ordinal, std::string* error);
  // The number of the entry appended last (the Folder entry is 0).
  std::uint32_t LastOrdinal() const { return m_count - 1; }
  // Whether `file` lies inside the journal's folder (and can be journalled).
  bool Contains(const std::filesystem::path& file) const;
  // Whether anything was journalled (a change that wrote nothing has no file).
  bool Started() const { return m_file.IsOpen(); }
  // The commit point: the journal is removed and the removal synced. On a
  // failure `gone` (when given) tells whether the journal went all the
  // same (its folder could not be synced); a journal still there stays
  // open, so the roll-back that follows marks its steps in it.
  bool Remove(std::string* error, bool* gone = nullptr);
  // After a roll-back that undid every step: the journal is removed, or,
  // when the disk refuses that, overwritten so it no longer checks out (the
  // next look at the folder deletes it without a word). False when neither.
  bool Dispose(std::string* error);
  // The journal's path.
  std::filesystem::path Path() const;
  // Lets go of the journal, leaving it on disk for a later roll-back.
  void Abandon() { m_file.Close(); }

 private:
  bool Append(const std::vector<unsigned char>& body, bool sync, std::string* error);
  bool Relative(const std::filesystem::path& file, std::string& out, std::string* error) const;

  std::filesystem::path m_folder;
  std::uint32_t m_count = 0;  // entries appended
  // The order the journal keeps (asserted in checked builds): a table's
  // originals follow its image; roll-back steps are marked done newest
  // first; nothing is journalled after the commit point.
  std::set<std::uint32_t> m_tables;  // ids of the tables journalled
  std::uint32_t m_lastDone = 0;      // the ordinal marked done last (0: none)
  bool m_committed = false;          // the Committed entry is written
  StoreFile m_file;
  bool m_made = false;  // the journal's file was made by this change
  std::uint64_t m_end = 0;
  std::uint64_t m_stamp = 0;
  bool m_unsynced = false;        // appended bytes not yet synced
  bool m_folderUnsynced = false;  // the journal's name not yet synced
};

// For the benchmarks only: with false, change sets keep their images in
// memory alone and write no journal (the cost of a save without the
// protection against kills, measured beside the one with it).
void SetChangeJournalOnDiskForBenchmarks(bool onDisk);
bool ChangeJournalOnDisk();

// The companions of a file about to be created that are there already, as
// bits: the file's `.new`; for an `.edb` also its `.edt`, the `.edt`'s
// `.new`, its `.ejn` and its `.enx`. Undoing the creation leaves them.
// nullopt, the failed look said in `error`, when a companion cannot be
// looked at: the roll-back would not know which of them to remove.
std::optional<std::uint8_t> ExistingCompanions(const std::filesystem::path& file, std::string* error);

// Roll-back steps for files, shared by the program's own roll-back and the
// recovery after a kill; each is done already when its result stands.
// `acted` is set when the step changed something. A created `.edb` goes
// with the companions that were not there before it.
bool UndoCreatedFile(const std::filesystem::path& file, std::uint8_t existing, bool* acted, std::string* error);
bool UndoRenamedFile(const std::filesystem::path& from, const std::filesystem::path& to, bool* acted,
                     std::string* error);

// The folder as journals name it: absolute, normal, without a trailing
// separator.
std::filesystem::path JournalFolder(const std::filesystem::path& folder);

struct JournalRecovery {
  bool ok = true;        // false: could not be done now (the journal stays)
  bool undid = false;    // a roll-back changed something
  bool refused = false;  // the journal was set aside untouched
  std::string text;      // why it failed or was refused
  std::vector<std::string> files;  // refused: the files the journal names (program texts, as it names them)
};

// Rolls back the change a journal in `folder` records (or, past its commit
// point, removes the files it discards), then removes the journal. A journal
// that leaves the folder, or whose tables are not the ones it found, is
// renamed to `change.ecs.refused` and nothing else is touched. A journal another
// program is writing is left alone (not ok, with the reason).
JournalRecovery RollBackChangeJournal(const std::filesystem::path& folder);
// Whether `folder` holds a journal set aside by an earlier recovery.
// There when a journal set aside stands; Failed when none is seen and a
// look failed.
fs::Look HasSetAsideJournal(const std::filesystem::path& folder);

}  // namespace yj::store::detail
