// Inside the store: the journal `<name>.ejn` beside a table file, which makes
// two kinds of change atomic.
//
// Rollback journal: before records of a table are overwritten in place, their
// bytes as they stand on disk and the two header slots are written to the
// journal and synced. If the program stops before the overwrite is complete
// (the header slot is the last write, then the journal is deleted), the next
// open writes the saved bytes back: the table is as it was before.
//
// Replace journal: when new files replace a table's files (a rewrite, a copy
// over an existing table), the new files are written and synced under
// temporary names first; the journal then lists the renames and deletions,
// and is synced before the first rename. If the program stops in between, the
// next open carries out the remaining steps: the table is the new one.
//
// A journal that does not check out (torn while being written) was never
// acted upon and is simply deleted. Both kinds are recovered by
// RecoverTable, which needs no password (it moves bytes as they are).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/fs.h"

namespace yj::store::detail {

std::filesystem::path JournalPath(const std::filesystem::path& tablePath);
// `<name>.edt` beside `<name>.edb`.
std::filesystem::path CompanionPath(const std::filesystem::path& tablePath, const char* extension);
// `<file>.new`: where a new version of a file is written before it replaces it.
std::filesystem::path TempPath(const std::filesystem::path& file);

// `records` are (record number, raw bytes as on disk) of `recordBytes` each;
// `slots` the 128 bytes of both header slots as on disk.
bool WriteRollbackJournal(const std::filesystem::path& journal, std::uint64_t tableStamp,
                          std::uint32_t recordBytes, const unsigned char* slots,
                          const std::vector<std::pair<std::uint64_t, const unsigned char*>>& records,
                          std::string* error);

struct ReplaceStep {
  enum class Kind : std::uint8_t { Rename = 1, Delete = 2 };
  Kind kind = Kind::Rename;
  std::string from;  // file name in the table's folder
  std::string to;    // file name in the table's folder (Rename only)
};

// Writes the journal, carries out the steps, syncs the folder and deletes
// the journal. The first rename is the commit point: a failure before it
// removes the journal (the table stands as before, false); a failure after
// it carries the steps out again at once, and when they are refused again
// the journal stays, so that the next open finishes them: true all the
// same, the replace being kept (a failure said then would be undone by
// no one, the next open carrying the replace out).
bool ReplaceFiles(const std::filesystem::path& tablePath, const std::vector<ReplaceStep>& steps,
                  std::string* error);

// How a rollback journal is settled. At an open, one whose commit reached
// its header slot (the commit point of a table) is a leftover of that
// finished commit and goes without undoing it; after a commit that failed,
// the journal puts the table back whatever the commit wrote.
enum class JournalSettling { KeepFinishedCommit, UndoCommit };

// Finishes or undoes what a journal beside the table records, then deletes
// it. True when there was nothing to do or recovery succeeded; `recovered`
// tells whether anything was done.
bool RecoverTable(const std::filesystem::path& tablePath, bool* recovered, std::string* error,
                  JournalSettling settling = JournalSettling::KeepFinishedCommit);
// Makes a journal whose work is done unable to act again: removed, or, when
// the disk refuses the removal, its header overwritten and synced, so it no
// longer checks out and the next look at it deletes it unread. False (errno
// of the removal) when neither could be done.
bool DisposeJournal(const std::filesystem::path& journal);
// Whether the table's own journal stands (fs::Look: a look that fails is
// no answer).
fs::Look HasJournal(const std::filesystem::path& tablePath);
// Whether a journal beside the table still holds work: one that checks out.
// A journal that does not (torn, or overwritten because the disk refused
// its removal once its work was done) can act on nothing and stands for no
// work (the next settling removes it). Failed when the look or a read of the
// journal was refused: only a later read can say what it holds.
fs::Look HasJournalWithWork(const std::filesystem::path& tablePath);

// What an open says of a table whose journal it may not settle.
inline constexpr const char* PendingChangeText = "有未完成的修改";
// While one lives, an open on this thread leaves a table's journal alone:
// it refuses the table (PendingChangeText) instead of settling it, so that
// an open with readOnly writes nothing at all (the yanji-table tool).
class JournalLeftAlone {
 public:
  JournalLeftAlone();
  ~JournalLeftAlone();
  JournalLeftAlone(const JournalLeftAlone&) = delete;
  JournalLeftAlone& operator=(const JournalLeftAlone&) = delete;

 private:
  bool m_before;
};
bool JournalsLeftAlone();
// The file names (in the table's folder) that the journal beside the table
// names as sources or targets of its steps; none for a rollback journal or
// one that does not check out (or is not there). A journal the disk would
// not let be read is Failed: it may name any file beside it.
fs::Reading<std::vector<std::string>> JournalFileNames(const std::filesystem::path& tablePath);

}  // namespace yj::store::detail
