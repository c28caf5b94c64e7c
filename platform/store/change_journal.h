// Inside the store: the change-set journal `change.ecs` in a folder, which
// makes a save over several tables and files all-or-nothing (change_set.h).
//
// The journal is a log that only grows while the change is made. Each entry
// is appended and synced before the write it guards, so the journal always
// holds everything needed to put back what has been written so far:
//   - Table: a table as it stood when it joined the change (path, stamp,
//     record bytes on disk, `.edb` length, both header slots, `.edt` length,
//     the index files attached to it);
//   - Originals: the bytes on disk of records a commit is about to overwrite
//     in place, each record the first time only;
//   - Created: a file about to be created (it goes on roll-back);
//   - Renamed: a file or folder about to be renamed (it is renamed back).
// Removing the journal (synced) is the commit of the whole change.
//
// Rolling back reads the entries up to the first that does not check out (a
// torn append was never acted upon) and undoes them newest first. Every step
// puts a fixed state back, so a roll-back cut short and started again ends in
// the same place; the journal goes only when all of them succeeded.
#pragma once

#include <cstdint>
#include <filesystem>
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
  bool AppendOriginals(std::uint32_t id, std::uint32_t diskRecordBytes,
                       const std::vector<std::pair<std::uint64_t, const unsigned char*>>& records,
                       std::string* error);
  bool AppendCreated(const std::filesystem::path& file, std::string* error);
  bool AppendRenamed(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);
  // Whether anything was journalled (a change that wrote nothing has no file).
  bool Started() const { return m_file.IsOpen(); }
  // The commit point: the journal is removed and the removal synced.
  bool Remove(std::string* error);
  // Lets go of the journal, leaving it on disk for a later roll-back.
  void Abandon() { m_file.Close(); }

 private:
  bool Append(const std::vector<unsigned char>& body, bool sync, std::string* error);

  std::filesystem::path m_folder;
  StoreFile m_file;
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

// Roll-back steps for files, shared by the program's own roll-back and the
// recovery after a kill; each is done already when its result stands.
// A created `.edb` goes with its `.edt` and table journal.
bool UndoCreatedFile(const std::filesystem::path& file, std::string* error);
bool UndoRenamedFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

// Rolls back the change a journal in `folder` records, then removes the
// journal. True when there was none or the roll-back completed; `rolledBack`
// tells whether a journal was found and acted upon. A journal another
// program is writing is left alone (false, with the reason).
bool RollBackChangeJournal(const std::filesystem::path& folder, bool* rolledBack, std::string* error);

}  // namespace yj::store::detail
