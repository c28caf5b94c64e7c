// Undo marks inside the table state: taking a mark, keeping it informed of
// the records later commits overwrite, and restoring the files from it.
#include <algorithm>
#include <cstring>

#include "platform/fs/native_path.h"
#include "platform/store/store_journal.h"
#include "platform/store/store_state.h"

namespace yj::store::detail {
namespace {

// An index file's prelude and state: all that an append rewrites in place.
constexpr std::size_t IndexHeadBytes = 128 + 64;

std::uint64_t NextMarkSequence() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace

bool TableState::TakeMark(UndoRecord& mark) {
  if (m_readOnly || m_broken) {
    m_error = RefusedWriteText("表文件以只读方式打开，不能设撤销点", "不能设撤销点");
    return false;
  }
  if (RefusedThroughLink()) return false;
  return Commit() && MarkAsItStands(mark);
}

bool TableState::MarkAsItStands(UndoRecord& mark) {
  const fs::Reading<std::uint64_t> size = m_edb.Size();
  mark.slots.assign(2 * SlotBytes, 0);
  if (size.Failed() || !m_edb.ReadAt(SlotsOffset, mark.slots.data(), mark.slots.size())) {
    m_error = "读取表文件失败（" + SystemErrorText() + "）：" + m_programPath;
    return false;
  }
  // Bytes past the counted records (left by a commit that was cut short)
  // belong to no commit and would be overwritten by the next added records:
  // they go now, so the length the mark keeps is all there is to put back.
  const RecordCoder coder(m_header.schema, m_key ? &*m_key : nullptr);
  const std::uint64_t counted = m_header.schema.headerBytes + m_committed * coder.DiskBytes();
  if (size.Value() > counted && (!m_edb.Truncate(counted) || !m_edb.Sync())) {
    m_error = "写入表文件失败（" + SystemErrorText() + "）：" + m_programPath;
    return false;
  }
  mark.sequence = NextMarkSequence();
  mark.edbLength = std::min(size.Value(), counted);
  mark.edtLength.reset();
  if (m_memo) mark.edtLength = m_memo->FileEnd();
  mark.slot = m_slot;
  mark.activeSlot = m_activeSlot;
  mark.recordCount = m_committed;
  mark.originals.clear();
  mark.originalBytes = 0;
  mark.committedSince = false;
  mark.indexes.clear();
  for (const auto& index : m_indexes) {
    UndoRecord::IndexHead head;
    head.path = index->file.Path();
    StoreFile file;
    std::string ignored;
    std::uint64_t indexSize = 0;
    bool sound = index->usable && file.Open(head.path, StoreFile::Mode::Read, &ignored);
    if (sound) {
      // A size the disk refused to tell is no index to rebuild: the mark
      // fails, as a read of the table would.
      const fs::Reading<std::uint64_t> size = file.Size();
      if (size.Failed()) {
        m_error = "读取索引文件失败（" + size.Why() + "）：" + fs::ShownNativePath(head.path);
        return false;
      }
      indexSize = size.Value();
      head.head.resize(IndexHeadBytes);
      sound = indexSize >= IndexHeadBytes && file.ReadAt(0, head.head.data(), IndexHeadBytes);
    }
    if (sound) {
      head.size = indexSize;
    } else {
      head.rebuilt = true;  // nothing sound to put back: rebuild it on restore
      head.head.clear();
    }
    mark.indexes.push_back(std::move(head));
  }
  m_marks.push_back(&mark);
  return true;
}

void TableState::DropMark(UndoRecord* mark) { std::erase(m_marks, mark); }

bool TableState::SaveOriginals(const std::vector<std::uint64_t>& numbers,
                               const std::vector<const unsigned char*>& bytes, std::uint32_t disk) {
  // Journals first: a record's bytes reach every journal before any mark
  // counts them as kept.
  for (UndoRecord* mark : m_marks) {
    if (!mark->journal) continue;
    std::vector<std::pair<std::uint64_t, const unsigned char*>> fresh;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (numbers[i] > mark->recordCount || mark->originals.contains(numbers[i])) continue;
      fresh.emplace_back(numbers[i], bytes[i]);
    }
    std::string why;
    if (!fresh.empty() && !mark->journal(fresh, disk, &why)) {
      m_error = why + "：" + m_programPath;
      return false;
    }
  }
  for (UndoRecord* mark : m_marks) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (numbers[i] > mark->recordCount || mark->originals.contains(numbers[i])) continue;
      mark->originals.emplace(numbers[i], std::vector<unsigned char>(bytes[i], bytes[i] + disk));
      mark->originalBytes += disk;
    }
  }
  return true;
}

std::uint32_t TableState::DiskRecordBytes() const {
  const RecordCoder coder(m_header.schema, m_key ? &*m_key : nullptr);
  return coder.DiskBytes();
}

std::vector<std::filesystem::path> TableState::IndexPaths() const {
  std::vector<std::filesystem::path> paths;
  for (const auto& index : m_indexes) paths.push_back(index->file.Path());
  return paths;
}

bool TableState::ReopenIndex(std::unique_ptr<AttachedIndex>& index) {
  auto fresh = std::make_unique<AttachedIndex>();
  const auto path = index->file.Path();
  const int field = index->field;
  index->file.Close();
  std::string why;
  if (!fresh->file.Open(path, m_key, m_readOnly, &why)) {
    // Gone or unreadable: make it anew from the records.
    const StoredField& f = m_header.schema.fields[field];
    fresh->file.Prepare(path, f.name, field + 1, f.type, FixedKeyBytes(f), m_key, m_readOnly);
    fresh->field = field;
    index = std::move(fresh);
    return RebuildIndex(*index);
  }
  fresh->field = field;
  fresh->file.SetField(m_header.schema.fields[field].name, field + 1);
  index = std::move(fresh);
  return BringIndexUpToDate(*index);
}

bool TableState::RestoreMark(UndoRecord& mark) {
  const auto self = std::find(m_marks.begin(), m_marks.end(), &mark);
  if (self == m_marks.end()) {
    m_error = "撤销点已失效：" + m_programPath;
    return false;
  }
  if (m_readOnly || m_broken) {
    m_error = RefusedWriteText("表文件以只读方式打开，不能撤销", "不能撤销");
    return false;
  }
  // What is held in memory goes: the mark is a state on disk.
  m_dirty.clear();
  m_pending.clear();
  m_pendingCount = 0;
  if (m_memo) m_memo->DiscardPending();
  InvalidateCache();
  const auto dropLaterMarks = [&] {
    std::vector<UndoRecord*> later(self + 1, m_marks.end());
    m_marks.erase(self + 1, m_marks.end());
    for (UndoRecord* m : later) {
      m->state.reset();  // dropped: its UndoMark is no longer held
      // The table before the commits on the way, newer than this mark, is
      // left behind with them.
      if (m == m_beforeCommitsOnTheWay.get()) m_beforeCommitsOnTheWay.reset();
    }
  };
  // No commit since the mark, no memo value written ahead: the files are
  // as marked, and the restore touches nothing (a disk refusing its reads
  // cannot fail it).
  if (!mark.committedSince && (!m_memo || !mark.edtLength || m_memo->FileEnd() == *mark.edtLength)) {
    dropLaterMarks();
    return true;
  }

  const RecordCoder coder(m_header.schema, m_key ? &*m_key : nullptr);
  const std::uint32_t disk = coder.DiskBytes();
  const std::uint64_t hb = m_header.schema.headerBytes;
  std::vector<std::uint64_t> numbers;
  numbers.reserve(mark.originals.size());
  for (const auto& entry : mark.originals) numbers.push_back(entry.first);
  std::sort(numbers.begin(), numbers.end());

  // The bytes the restore overwrites, as they stand: the journal's, and the
  // originals of marks taken before this one that lack them.
  std::vector<unsigned char> current(numbers.size() * disk);
  std::vector<const unsigned char*> currentAt(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    currentAt[i] = current.data() + i * disk;
    if (!m_edb.ReadAt(hb + (numbers[i] - 1) * disk, current.data() + i * disk, disk)) {
      m_error = "读取表文件失败（" + SystemErrorText() + "）：" + m_programPath;
      return false;
    }
  }
  unsigned char slots[2 * SlotBytes];
  if (!m_edb.ReadAt(SlotsOffset, slots, sizeof slots)) {
    m_error = "读取表文件失败（" + SystemErrorText() + "）：" + m_programPath;
    return false;
  }
  dropLaterMarks();
  if (!SaveOriginals(numbers, currentAt, disk)) return false;

  std::string why;
  const auto fail = [&](bool journaled) {
    m_error = "撤销时写入表文件失败（" + SystemErrorText() + "）：" + m_programPath;
    if (journaled) RollBackAfterFailedCommit();
    return false;
  };
  const bool journaled = true;
  std::vector<std::pair<std::uint64_t, const unsigned char*>> saved;
  saved.reserve(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) saved.emplace_back(numbers[i], currentAt[i]);
  if (!WriteRollbackJournal(JournalPath(m_native), m_header.tableStamp, disk, slots, saved, &why)) {
    m_error = why + "：" + m_programPath;
    return false;
  }
  for (std::size_t i = 0; i < numbers.size();) {
    // Consecutive records go back with one write.
    std::size_t e = i + 1;
    while (e < numbers.size() && numbers[e] == numbers[e - 1] + 1) ++e;
    std::vector<unsigned char> run;
    run.reserve((e - i) * disk);
    for (std::size_t k = i; k < e; ++k) {
      const auto& bytes = mark.originals.at(numbers[k]);
      run.insert(run.end(), bytes.begin(), bytes.end());
    }
    if (!m_edb.WriteAt(hb + (numbers[i] - 1) * disk, run.data(), run.size())) return fail(journaled);
    i = e;
  }
  if (!m_edb.WriteAt(SlotsOffset, mark.slots.data(), mark.slots.size()) || !m_edb.Sync()) return fail(journaled);
  // The journal holds the state before the restore: left able to act, it
  // would undo the restore at the next open. Removed, or overwritten when
  // the disk refuses that, or the restore fails and puts the table back.
  if (!DisposeJournal(JournalPath(m_native))) return fail(journaled);
  SyncFolder(m_native.parent_path());
  m_slot = mark.slot;
  m_activeSlot = mark.activeSlot;
  m_committed = mark.recordCount;

  // Past this point the table is the marked one whatever happens; the bytes
  // beyond the marked lengths are no longer counted by anything.
  bool ok = true;
  if (!m_edb.Truncate(mark.edbLength) || !m_edb.Sync()) {
    ok = false;
    m_error = "撤销时写入表文件失败（" + SystemErrorText() + "）：" + m_programPath;
  }
  if (m_memo && mark.edtLength && !m_memo->TruncateTo(*mark.edtLength, &why)) {
    ok = false;
    m_error = why + "：" + m_programPath;
  }
  for (auto& index : m_indexes) {
    const auto head = std::find_if(mark.indexes.begin(), mark.indexes.end(),
                                   [&](const UndoRecord::IndexHead& h) { return h.path == index->file.Path(); });
    if (head != mark.indexes.end() && !head->rebuilt) {
      StoreFile file;
      if (file.Open(head->path, StoreFile::Mode::ReadWrite, &why)) {
        file.WriteAt(0, head->head.data(), head->head.size());
        file.Truncate(head->size);
        file.Sync();
      }
    }
    // An index that did not come back whole is rebuilt (it is derived).
    ReopenIndex(index);
  }
  InvalidateCache();
  return ok;
}

}  // namespace yj::store::detail
