// UndoMark: a way back to a table as it stood at a moment, for work that
// changes several tables in turn and must leave all of them as they were when
// a later step fails.
//
//   UndoMark side, books;
//   if (!side.Take(sideTable)) return fail(side.LastError());
//   ... change sideTable, sideTable.Flush() ...
//   if (!books.Take(booksTable)) { side.Restore(); return fail(...); }
//   ... change booksTable, booksTable.Flush() ...
//   if (later step failed) { books.Restore(); side.Restore(); }  // newest first
//   else { books.Release(); side.Release(); }
//
// Rules:
// - Take commits what the table holds in memory, then marks the table as it
//   now stands on disk. It keeps the lengths of the table and memo files, both
//   header slots and the length and head of each attached index; commits
//   after it hand it the bytes of each record they overwrite in place the
//   first time. Added records and memo values cost the mark nothing, so a
//   mark on a large table stays small unless many of its records change.
// - Restore drops what the table holds in memory and puts its files back
//   byte for byte: the `.edb` (records, header slots, length), the `.edt`
//   (length) and each index that was only appended to (length and head); an
//   index rebuilt since the mark is rebuilt from the restored records. Every
//   Table on the file sees the restored records at once. The overwrite goes
//   through the store's rollback journal: a crash during Restore leaves the
//   table as it was before Restore or as the mark found it, never mixed.
//   Restore of a mark drops the marks taken on the same table after it, so
//   several marks are restored newest first. After a successful Restore the
//   mark is released; a failed one keeps it (the table is as before the
//   Restore) and may be tried again.
// - Release drops the mark and keeps the changes; the destructor releases.
// - While a mark is held the table stays open (also after its Table objects
//   close), and whole-file rewrites of it (Purge, Clear, RenameField,
//   SetPassword, CopyTo/SortTo onto it) are refused: release the marks
//   first. A mark lives in memory only: after a crash the tables open at
//   their last commit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/store/table.h"

namespace yj::store {

namespace detail {
struct UndoRecord;
}

class UndoMark {
 public:
  UndoMark();
  ~UndoMark();
  UndoMark(UndoMark&& other) noexcept;
  UndoMark& operator=(UndoMark&& other) noexcept;
  UndoMark(const UndoMark&) = delete;
  UndoMark& operator=(const UndoMark&) = delete;

  // Marks an open, writable table (a held mark is released first). False
  // with LastError() when the table is closed or read-only or its held
  // changes cannot be written.
  [[nodiscard]] bool Take(const Table& table);
  // Puts the table back as the mark found it; false with LastError() when
  // the files could not be written (they are then as before the call). A
  // caller that restores after a failure says a false answer
  // (RestoreAfterFailure).
  [[nodiscard]] bool Restore();
  void Release();
  bool IsHeld() const;
  // Bytes of original records the mark holds (for callers that watch memory).
  std::uint64_t HeldBytes() const;
  const std::string& LastError() const { return m_error; }

 private:
  std::unique_ptr<detail::UndoRecord> m_record;
  std::string m_error;
};

// Restores `mark` after a failed step and gives what to say: `failure` as
// it is when the table went back (or the mark holds nothing), else followed
// by RollBackFailedText (change_set.h) with the reason.
[[nodiscard]] std::string RestoreAfterFailure(UndoMark& mark, std::string failure = {});

}  // namespace yj::store
