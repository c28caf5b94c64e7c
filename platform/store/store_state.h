// Inside the store: the shared state of one open table file. Every Table
// opened on the same file in this program shares one TableState (found
// through a registry by path and by file identity), so all of them see one
// set of records.
//
// Records live in three places, read in this order: records added since the
// last commit (`pending`, numbers above the committed count), records changed
// in place since the last commit (`dirty`, by number), and the file (read in
// blocks through a small cache, deciphered, checked against their seals).
//
// A scan reads the records on disk a block at a time (on worker threads when
// the scan is large, in turn on the calling thread otherwise), deciphers
// them as far as the visit needs, visits each block in record order with the
// changed records in their places, and then visits the added records. A
// visit that commits changes to the table makes the scan go on after it with
// the records read anew.
//
// Commit writes what is held in memory. Order: a change set holding the
// table journals first (and then syncs for the commit); memo values
// (synced); when records were changed in place, a rollback journal of the
// bytes on disk it will overwrite (synced), then the changed records (runs a
// record or two apart in one write, the unchanged records between them
// written back as they were read and saved in the journal too); the added
// records after the committed ones; a sync; then the other header slot with
// the new count and change counter; a sync; then the journal is deleted and
// the index files follow.
// So after a crash at any point the table opens as before or after the
// commit, with every counted record intact.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/store_codec.h"
#include "platform/store/store_file_io.h"
#include "platform/store/store_format.h"
#include "platform/store/store_index.h"
#include "platform/store/store_memo.h"
#include "platform/store/store_writer.h"
#include "platform/store/table.h"

namespace yj::store::detail {

class TableState;
struct ScanSlot;

// What an undo mark (undo_mark.h) keeps of a table as it stood on disk when
// the mark was taken: the lengths of the table and memo files, both header
// slots, the original bytes (as on disk) of every record that a later commit
// overwrote in place, and the length and head of each index file. Appended
// records and memo values need nothing but the old lengths, so a mark costs
// memory only for records changed in place.
struct UndoRecord {
  struct IndexHead {
    std::filesystem::path path;
    std::uint64_t size = 0;
    std::vector<unsigned char> head;  // prelude and state
    bool rebuilt = false;             // rewritten whole since: rebuild on restore
  };
  std::shared_ptr<TableState> state;
  std::uint64_t sequence = 0;  // order of marks in the program
  std::uint64_t edbLength = 0;
  std::optional<std::uint64_t> edtLength;
  std::vector<unsigned char> slots;  // both header slots as on disk
  HeaderSlot slot;
  int activeSlot = 0;
  std::uint64_t recordCount = 0;
  std::unordered_map<std::uint64_t, std::vector<unsigned char>> originals;
  std::uint64_t originalBytes = 0;
  std::vector<IndexHead> indexes;
  // Whether a commit of the table began since the mark was taken: until
  // one does, the files are as marked and a restore has nothing to write.
  bool committedSince = false;
  // When set (a change set's mark), receives the on-disk bytes of records a
  // commit is about to overwrite, before the overwrite; false stops the
  // commit with nothing written.
  std::function<bool(const std::vector<std::pair<std::uint64_t, const unsigned char*>>& records,
                     std::uint32_t diskRecordBytes, std::string* error)>
      journal;
  // When set (a change set's mark), called before a commit writes anything
  // to the table's files, with the header slot the commit will write (its
  // position, 0 or 1, and its bytes; nullptr when it writes none); false
  // stops the commit with nothing written.
  std::function<bool(int slotPosition, const unsigned char* slotBytes, std::string* error)> beforeWrite;
};

// For tests: the held changes (bytes) past which a table commits on the
// way; 0 puts back the program's 16 MiB.
void SetHeldChangesLimitForTesting(std::uint64_t bytes);

class TableState : public MemoSource {
 public:
  // Opens a table file or joins the state already open on it. `damage`
  // (when given) says whether a failure was found in what the files hold
  // (their headers), not in the disk refusing a call, a lock or a password.
  static std::shared_ptr<TableState> Acquire(std::string_view programPath, const OpenOptions& options,
                                             std::string* error, bool* damage = nullptr);
  // The state open on a native path (under that name or another for the
  // same file), NotThere when none is. Failed when the file's identity
  // could not be read (its open or its fstat refused): whether it is
  // open is not known, and the caller's work fails with it.
  static fs::Reading<std::shared_ptr<TableState>> FindOpen(const std::filesystem::path& native);

  TableState() = default;
  ~TableState() override;
  TableState(const TableState&) = delete;
  TableState& operator=(const TableState&) = delete;

  const std::filesystem::path& NativePath() const { return m_native; }
  std::pair<std::uint64_t, std::uint64_t> Identity() const { return m_identity; }
  bool ReadOnly() const { return m_readOnly; }
  bool Enciphered() const { return m_header.Enciphered(); }
  const Schema& GetSchema() const { return m_header.schema; }
  std::uint64_t TableStamp() const { return m_header.tableStamp; }
  std::uint32_t DiskRecordBytes() const;
  bool HasMemo() const { return m_memo != nullptr; }
  // The index files attached to the table.
  std::vector<std::filesystem::path> IndexPaths() const;
  CipherParams Cipher() const;
  std::uint64_t Count() const { return m_committed + m_pendingCount; }
  const std::string& LastError() const { return m_error; }
  void SetError(std::string text) const { m_error = std::move(text); }
  // True (the error set) when the table's files are reached through a link
  // below the program folder (store_file_io.h): it reads, and every change
  // is refused before anything is held or journalled for it.
  bool RefusedThroughLink() const;

  // ---- records ----
  // The plaintext image of a record; nullptr when out of range or damaged.
  const unsigned char* Image(std::uint64_t number) const;
  // An image to change (held as changed until the commit); nullptr when the
  // table is read-only, the record is damaged or out of range.
  unsigned char* MutableImage(std::uint64_t number);
  // A new empty record after the last; nullptr when read-only. Valid until
  // the next call that adds or commits.
  unsigned char* AppendBlank();
  // Undoes the last AppendBlank (a record whose values could not be
  // written); false when no added record is held.
  bool DropLastAppended();
  // Replaces the image of a record with `image` (held as changed until the
  // commit); false when read-only or out of range.
  bool StoreImage(std::uint64_t number, const unsigned char* image);
  MemoSink* Sink();
  // Memo bytes held in memory, and dropping those added after such a count
  // (by work that failed before storing the records that refer to them).
  std::size_t MemoHeldBytes() const { return m_memo ? m_memo->PendingBytes() : 0; }
  // Bytes of the memo file's values on disk and held in memory (its header
  // not counted); 0 for a table without one.
  std::uint64_t MemoValueBytes() const {
    return m_memo && m_memo->FileEnd() > MemoHeaderBytes ? m_memo->FileEnd() - MemoHeaderBytes + m_memo->PendingBytes()
                                                         : MemoHeldBytes();
  }
  void DropMemoHeldAfter(std::size_t bytes) {
    if (m_memo) m_memo->DiscardPendingAfter(bytes);
  }
  std::optional<std::string> ReadMemo(std::uint64_t offset, std::uint32_t length) const override;
  std::string LastReadError() const override { return m_memo ? m_memo->LastError() : std::string(); }
  // Counts memo values that could not be read (readers compare it before
  // and after a read to report the error).
  std::uint64_t MemoFailures() const { return m_memoFailures; }
  // The reason of the first read of the table's files the disk refused (a
  // block of records, a memo value) since the table was opened; "" while
  // none was. From that read on the table is failed until every Table on it
  // is closed: no record or value is handed out, nothing is taken to hold,
  // and a commit refuses with this reason and drops what is held, so no
  // save that read through a refused call says done. Undo marks still put
  // the files back.
  const std::string& ReadFailure() const { return m_readFailure; }

  // Visits records first..last (clamped) in order, with their images
  // (nullptr for a damaged record). The visit returns false to stop. False
  // when the file cannot be read.
  bool Scan(std::uint64_t first, std::uint64_t last,
            const std::function<bool(std::uint64_t, const unsigned char*)>& visit) const;

  // What a visit of ScanLazy reads straight from the images it is given:
  // every byte, or the flag byte and one field (-1: none); `number`: that
  // field as ReadNumber gives it (not a memo field), read ahead; `views`:
  // the visit reads other fields through record views (a condition).
  struct ScanNeeds {
    bool whole = true;
    int field = -1;
    bool number = false;
    bool views = true;
  };
  using LazyVisit = std::function<bool(std::uint64_t, const unsigned char*, LazyRecord*)>;
  // As Scan, but records of an enciphered table may come deciphered only in
  // part: the flag byte and the needed field are, and `lazy` deciphers any
  // other field read through it. `lazy` is nullptr for records not read
  // from the file (held in memory) and damaged ones; it gives the flag byte
  // and the number read ahead. Results are those of Scan; only the work
  // differs.
  bool ScanLazy(std::uint64_t first, std::uint64_t last, const ScanNeeds& needs, const LazyVisit& visit) const;

  // A scan in parts: each block of records is read by `read` on the
  // thread that decoded it (a worker of a parallel scan, or the calling
  // thread), into the part slot the block holds (0 .. ScanPartSlots - 1);
  // then `merge` takes that slot on the calling thread, blocks in record
  // order, and returns false to stop. A slot is read into again only after
  // its merge. Records held in memory come last, in slot 0. The visits must
  // not change the table, and `read` must not read memo fields (their file
  // is read on the calling thread only).
  static constexpr std::size_t ScanPartSlots = 12;
  struct PartHooks {
    std::function<void(std::size_t slot, std::uint64_t number, const unsigned char* image, LazyRecord* lazy)> read;
    std::function<bool(std::size_t slot)> merge;
  };
  bool ScanParts(const PartHooks& parts) const;

  // Visits the listed records (`numbers` strictly ascending, each within
  // 1..Count()) with their images (nullptr for a damaged record); the visit
  // gets the place in `numbers` and returns false to stop. Reads the file in
  // blocks that take in nearby listed records together, and deciphers and
  // checks only the listed ones. False when the file cannot be read or a
  // number is out of range.
  bool Gather(const std::vector<std::uint64_t>& numbers,
              const std::function<bool(std::size_t, const unsigned char*)>& visit) const;

  // ---- writing ----
  // A commit the caller asks for (a flush, a close, a mark taken): what it
  // writes stays, with every commit made on the way since the last one.
  bool Commit();
  // Drops every change held in memory since the last commit the caller
  // asked for (added records, records changed in place, memo values), those
  // the store committed on the way since (held changes grown large, an
  // index lookup) included: the table reads as it did after that commit,
  // and nothing commits those changes later.
  void DropHeldChanges();
  // Commits on the way when the changes held in memory have grown large.
  bool CommitIfLarge();
  // A commit the caller did not ask for (held changes grown large, an index
  // lookup): the first one since the caller's last commit keeps the table
  // as it then stood (an undo mark of the store's own), so DropHeldChanges
  // and a failed commit put it back; the caller's next commit keeps it all.
  bool CommitOnTheWay();
  // Syncs what commits under a change set wrote without syncing (the change
  // set calls it before its own commit).
  bool SyncDeferred();
  // Replaces the table's files with a new table filled by `fill` (which may
  // read this table), then reopens on the new files.
  // A failed rewrite leaves the files as they were and drops what was held.
  bool Rewrite(const Schema& schema, const CipherParams& cipher, const std::function<bool(TableWriter&)>& fill);

  // ---- undo marks ----
  // Commits what is held, then fills `mark` with the table as it now stands
  // and keeps it informed of later commits until DropMark.
  bool TakeMark(UndoRecord& mark);
  // Puts the files back as `mark` found them (dropping what is held in
  // memory), under a rollback journal; marks taken after it are dropped.
  bool RestoreMark(UndoRecord& mark);
  void DropMark(UndoRecord* mark);
  bool HasMarks() const { return !m_marks.empty(); }

  // ---- indexes ----
  bool AttachIndex(const std::string& name);
  bool CreateIndex(const std::string& name, std::string_view fieldName);
  bool RebuildIndexes();
  // Candidate record numbers for a key through a named index; nullopt when no
  // such index is attached or it cannot be used (then the caller scans), or
  // when the commit of what is held, made first, failed (`committed` false:
  // the held changes are gone, LastError says why).
  std::optional<std::vector<std::uint64_t>> IndexLookup(std::string_view indexName, const Value& key, int* fieldIndex,
                                                        bool* committed);
  // Paths of the attached index files on a field.
  std::vector<std::string> IndexNamesOnField(int field) const;
  // The field the attached index of that name orders by; "" when none is.
  std::string IndexedFieldName(std::string_view indexName) const;

 private:
  struct AttachedIndex {
    IndexFile file;
    int field = -1;
    bool usable = false;
  };

  // ---- a scan, in its phases ----
  struct ScanPass;
  struct BlockHandoff;
  enum class BlocksEnd { AllVisited, Stopped, ReadFailed, NotStarted };
  // One pass of ScanLazy; sets `resumeAt` when a visit committed changes
  // to this table and the scan must go on from there, read anew.
  // With `parts`, blocks go to its hooks instead of `visit`.
  bool ScanOnce(std::uint64_t first, std::uint64_t last, const ScanNeeds& needs, const LazyVisit& visit,
                std::uint64_t& resumeAt, const PartHooks* parts = nullptr) const;
  // The records on disk on worker threads (NotStarted when the scan is
  // too small for them or no thread could be started).
  BlocksEnd ScanBlocksInParallel(ScanPass& pass) const;
  // A worker: takes the next block, reads and decodes it into its slot.
  void DecodeBlocksOnWorker(ScanPass& pass, BlockHandoff& handoff) const;
  // The calling thread: visits the workers' blocks in record order.
  BlocksEnd VisitBlocksInOrder(ScanPass& pass, BlockHandoff& handoff) const;
  // The records on disk on the calling thread alone.
  BlocksEnd ScanBlocksInTurn(ScanPass& pass) const;
  // Reads `count` records from `number` on into `slot`, deciphers them as
  // far as the visit needs and reads ahead what it fetches from each.
  void DecodeBlock(ScanPass& pass, RecordCoder& coder, ScanSlot& slot, std::uint64_t number, std::uint64_t count,
                   std::size_t slotIndex) const;
  // A part scan's reads of a decoded block, on the thread that decoded it.
  void HandBlockToPart(ScanPass& pass, RecordCoder& coder, ScanSlot& slot, std::uint64_t number,
                       std::size_t slotIndex) const;
  // Visits the records of a decoded block (or merges its part); false when
  // the visit stopped or the scan must resume at `resumeAt`.
  bool VisitBlock(ScanPass& pass, ScanSlot& slot, std::uint64_t number, std::size_t slotIndex) const;
  // Visits the added records first..last (numbers above `committed`); sets
  // `resumeAt` as VisitBlock does when a visit committed changes.
  bool VisitHeldRecords(std::uint64_t first, std::uint64_t last, std::uint64_t committed, const LazyVisit& visit,
                        const PartHooks* parts, std::uint64_t& resumeAt) const;

  // ---- a commit, in its phases ----
  struct CommitPlan;
  // Writes what is held; on a failure the files are as before it (or left
  // to its journal) and the held changes are still held.
  bool CommitHeld();
  // Rewrite's work; a failure leaves what is held.
  bool ReplaceFilesWith(const Schema& schema, const CipherParams& cipher,
                        const std::function<bool(TableWriter&)>& fill);
  bool LetChangeSetsJournal(CommitPlan& plan);
  bool WriteMemoValues(const CommitPlan& plan);
  // The changed records in number order, their spans and room for their
  // bytes as on disk.
  void PlanChangedRecords(CommitPlan& plan) const;
  // Reads the bytes the changed records will overwrite, gives them to the
  // undo marks and writes them to the rollback journal (synced).
  bool JournalChangedRecords(CommitPlan& plan);
  bool WriteChangedRecords(CommitPlan& plan);
  bool WriteAddedRecords(CommitPlan& plan);
  bool SyncRecords(const CommitPlan& plan);
  // The other header slot with the new count and change counter (synced).
  bool WriteNextHeaderSlot(const CommitPlan& plan);
  // The slot the next commit writes, or nullopt when it leaves the slots
  // as they are (neither the count nor the change counter moves).
  std::optional<HeaderSlot> NextHeaderSlot(bool changedInPlace) const;
  void RemoveCommitJournal(const CommitPlan& plan);
  // What the index files must take in; read before the held changes are
  // taken in.
  void NoteIndexChanges(CommitPlan& plan);
  // The written records become the committed ones.
  void TakeInHeldChanges();
  void UpdateIndexes(const CommitPlan& plan);
  // Names a failed write; puts the table back when the journal was written.
  bool FailCommitWrite(bool journaled);

  bool OpenFiles(const std::filesystem::path& native, const OpenOptions& options,
                 const std::optional<TableKey>& knownKey, std::string* error, bool* damage = nullptr);
  bool Reopen(const std::optional<TableKey>& key);
  // After the header is read: recovers a commit counted only by a damaged
  // header slot, or refuses the file, and drops bytes past the count.
  bool SettleSlots(const DecodedHeader& decoded, std::uint64_t fileSize, std::string* error, bool* damaged);
  // How many records from `first` on (up to `last`) are whole on disk.
  std::uint64_t WholeRecordsFrom(std::uint64_t first, std::uint64_t last) const;
  // True when the file's bytes from `from` up to `to` are all zero (and
  // could be read).
  bool ZeroBytes(std::uint64_t from, std::uint64_t to) const;
  // Notes the read the disk refused (its reason is in m_error) as the
  // table's failure; false.
  bool RefusedRead() const;
  // True (m_error set to it) when an earlier read failed the table.
  bool FailedByRead() const;
  // The file changed (a commit, a rewrite, a restore): blocks read before
  // are stale.
  void InvalidateCache() const {
    m_cacheCount = 0;
    ++m_fileChanges;
  }
  // Makes room in `m_pending` for at least `needed` bytes.
  void ReservePending(std::size_t needed);
  bool LoadCache(std::uint64_t number) const;
  std::uint64_t HeldBytes() const;
  std::filesystem::path ResolveIndexPath(const std::string& name) const;
  bool BringIndexUpToDate(AttachedIndex& index);
  bool RebuildIndex(AttachedIndex& index);
  void RollBackAfterFailedCommit();
  // The table left as the disk last let it be (a put-back, a roll-back or
  // an open of its new files refused): until it is opened again every write
  // and commit refuses, saying `why` (the disk's reason) with the file.
  void MarkBroken(std::string why);
  // Why a write or commit refuses now: read-only, or broken ("表文件处于错误
  // 状态（<why>），<broken>：<path>").
  std::string RefusedWriteText(std::string_view readOnly, std::string_view broken) const;
  // Gives each mark the bytes on disk of the listed records (numbers[i] at
  // bytes[i]) that it does not hold yet; journalled marks write them to
  // their journal first. False (nothing kept) when a journal failed.
  bool SaveOriginals(const std::vector<std::uint64_t>& numbers, const std::vector<const unsigned char*>& bytes,
                     std::uint32_t disk);
  bool ReopenIndex(std::unique_ptr<AttachedIndex>& index);
  // Commit and CommitOnTheWay: `asked` when the caller asked for it.
  bool CommitAs(bool asked);
  // Fills `mark` with the table as it stands on disk (nothing is committed)
  // and keeps it informed of later commits until DropMark.
  bool MarkAsItStands(UndoRecord& mark);
  // The commits made on the way since the caller's last commit: kept (the
  // caller's commit took them up) or put back.
  void KeepCommitsOnTheWay();
  void PutBackCommitsOnTheWay();

  std::string m_programPath;
  std::filesystem::path m_native;
  std::pair<std::uint64_t, std::uint64_t> m_identity{0, 0};
  bool m_readOnly = false;
  bool m_broken = false;
  std::string m_brokenWhy;  // the disk's reason it broke
  StoreFile m_edb;
  TableHeader m_header;
  std::optional<TableKey> m_key;
  HeaderSlot m_slot;
  int m_activeSlot = 0;
  std::uint64_t m_committed = 0;
  bool m_syncOwed = false;
  std::unique_ptr<MemoFile> m_memo;

  std::unordered_map<std::uint64_t, std::vector<unsigned char>> m_dirty;
  std::vector<unsigned char> m_pending;
  std::uint64_t m_pendingCount = 0;

  mutable std::vector<unsigned char> m_cache;               // records as read from disk, deciphered in place
  mutable std::vector<const unsigned char*> m_cacheImages;  // nullptr: damaged
  mutable std::uint64_t m_cacheFirst = 0;
  mutable std::uint64_t m_cacheCount = 0;
  mutable std::uint64_t m_fileChanges = 0;

  std::vector<std::unique_ptr<AttachedIndex>> m_indexes;
  std::vector<UndoRecord*> m_marks;  // oldest first
  // The table as the caller's last commit left it, while commits on the way
  // are not yet taken up by the caller's next one (also in m_marks, last).
  std::unique_ptr<UndoRecord> m_beforeCommitsOnTheWay;
  std::uint64_t m_stampBeforeCommitsOnTheWay = 0;
  mutable std::string m_error;
  mutable std::uint64_t m_memoFailures = 0;
  mutable std::string m_readFailure;
};

}  // namespace yj::store::detail
