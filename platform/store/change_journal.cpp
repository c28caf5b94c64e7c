// The change-set journal: layout, appending, and rolling back.
//
// Layout: a 32-byte header (magic "YJCHANGE", version 1, a stamp drawn for
// this journal, checksum of the first 28 bytes), then entries, each: body
// length (4), checksum of the body seeded with the entry's offset and the
// stamp (4), body. A body starts with its kind (1 byte):
//   1 Table:     id (4), path, table stamp (8), record bytes on disk (4),
//                .edb length (8), both header slots (128), has .edt (1),
//                .edt length (8), index count (2), index paths
//   2 Originals: id (4), record bytes on disk (4), count (4), then per
//                record: number (8), bytes as on disk
//   3 Created:   path
//   4 Renamed:   old path, new path (of a file or a folder)
// Paths are native, absolute: length (2) and bytes.
#include "platform/store/change_journal.h"

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <random>

#include "platform/store/store_checksum.h"
#include "platform/store/store_format.h"
#include "platform/store/store_journal.h"

namespace yj::store::detail {
namespace {

constexpr char Magic[8] = {'Y', 'J', 'C', 'H', 'A', 'N', 'G', 'E'};
constexpr std::uint32_t Version = 1;
constexpr std::uint32_t HeaderBytes = 32;
constexpr std::uint32_t EntryHeadBytes = 8;
constexpr std::uint32_t MaxEntryBody = 1U << 30;
// The state block of an index file, after its prelude; zeroed, the index no
// longer matches any table and is rebuilt when the table opens.
constexpr std::uint64_t IndexStateOffset = 128;
constexpr std::uint32_t IndexStateBytes = 64;

bool g_journalOnDisk = true;

enum Kind : unsigned char { KindTable = 1, KindOriginals = 2, KindCreated = 3, KindRenamed = 4 };

class Body {
 public:
  explicit Body(Kind kind) { m_bytes.push_back(kind); }
  void U8(unsigned char v) { m_bytes.push_back(v); }
  void U16(std::uint16_t v) { Put(v, 2); }
  void U32(std::uint32_t v) { Put(v, 4); }
  void U64(std::uint64_t v) { Put(v, 8); }
  void Bytes(const unsigned char* p, std::size_t n) { m_bytes.insert(m_bytes.end(), p, p + n); }
  void Path(const std::filesystem::path& p) {
    const std::string s = p.native();
    U16(static_cast<std::uint16_t>(s.size()));
    Bytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
  }
  std::vector<unsigned char>& Done() { return m_bytes; }

 private:
  void Put(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) m_bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  std::vector<unsigned char> m_bytes;
};

// Reads a body back; every read is bounds checked and a short body fails.
class Reader {
 public:
  Reader(const unsigned char* p, std::size_t n) : m_p(p), m_n(n) {}
  bool U8(unsigned char& v) { return Take(1) && (v = m_p[m_at - 1], true); }
  bool U16(std::uint16_t& v) { return Take(2) && (v = Get16(m_p + m_at - 2), true); }
  bool U32(std::uint32_t& v) { return Take(4) && (v = Get32(m_p + m_at - 4), true); }
  bool U64(std::uint64_t& v) { return Take(8) && (v = Get64(m_p + m_at - 8), true); }
  const unsigned char* Bytes(std::size_t n) { return Take(n) ? m_p + m_at - n : nullptr; }
  bool Path(std::filesystem::path& out) {
    std::uint16_t n = 0;
    if (!U16(n) || n == 0) return false;
    const unsigned char* s = Bytes(n);
    if (!s) return false;
    out = std::filesystem::path(std::string(reinterpret_cast<const char*>(s), n));
    return out.is_absolute();
  }
  bool AtEnd() const { return m_at == m_n; }

 private:
  bool Take(std::size_t n) {
    if (n > m_n - m_at) return false;
    m_at += n;
    return true;
  }
  const unsigned char* m_p;
  std::size_t m_n;
  std::size_t m_at = 0;
};

std::uint64_t NewStamp() {
  std::random_device device;
  const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ now;
}

struct Entry {
  Kind kind = KindTable;
  std::uint32_t id = 0;
  ChangeTableImage table;                                        // Table
  std::uint32_t diskRecordBytes = 0;                             // Originals
  std::vector<std::pair<std::uint64_t, const unsigned char*>> records;  // Originals (into the journal's bytes)
  std::filesystem::path from, to;                                // Created (from), Renamed
};

std::optional<Entry> Decode(const unsigned char* p, std::size_t n) {
  Reader r(p, n);
  Entry e;
  unsigned char kind = 0;
  if (!r.U8(kind)) return std::nullopt;
  e.kind = static_cast<Kind>(kind);
  switch (kind) {
    case KindTable: {
      ChangeTableImage& t = e.table;
      unsigned char hasEdt = 0;
      std::uint16_t indexes = 0;
      const unsigned char* slots = nullptr;
      if (!r.U32(e.id) || !r.Path(t.path) || !r.U64(t.tableStamp) || !r.U32(t.diskRecordBytes) ||
          !r.U64(t.edbLength) || !(slots = r.Bytes(2 * SlotBytes)) || !r.U8(hasEdt) || !r.U64(t.edtLength) ||
          !r.U16(indexes))
        return std::nullopt;
      t.slots.assign(slots, slots + 2 * SlotBytes);
      t.hasEdt = hasEdt != 0;
      for (std::uint16_t i = 0; i < indexes; ++i) {
        std::filesystem::path index;
        if (!r.Path(index)) return std::nullopt;
        t.indexes.push_back(std::move(index));
      }
      break;
    }
    case KindOriginals: {
      std::uint32_t count = 0;
      if (!r.U32(e.id) || !r.U32(e.diskRecordBytes) || !r.U32(count) || e.diskRecordBytes == 0) return std::nullopt;
      for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t number = 0;
        const unsigned char* bytes = nullptr;
        if (!r.U64(number) || !(bytes = r.Bytes(e.diskRecordBytes))) return std::nullopt;
        e.records.emplace_back(number, bytes);
      }
      break;
    }
    case KindCreated:
      if (!r.Path(e.from)) return std::nullopt;
      break;
    case KindRenamed:
      if (!r.Path(e.from) || !r.Path(e.to)) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  if (!r.AtEnd()) return std::nullopt;
  return e;
}

// The entries that check out, in the order they were written; nullopt when
// the header itself does not (nothing was ever acted upon).
std::optional<std::vector<Entry>> ReadEntries(const StoreFile& f, std::vector<unsigned char>& bytes) {
  const auto size = f.Size();
  if (!size || *size < HeaderBytes) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(*size));
  if (!f.ReadAt(0, bytes.data(), bytes.size())) return std::nullopt;
  if (std::memcmp(bytes.data(), Magic, 8) != 0 || Get32(bytes.data() + 8) != Version ||
      Get32(bytes.data() + 28) != Checksum32(bytes.data(), 28, 0))
    return std::nullopt;
  const std::uint64_t stamp = Get64(bytes.data() + 16);
  std::vector<Entry> entries;
  std::size_t at = HeaderBytes;
  while (bytes.size() - at >= EntryHeadBytes) {
    const std::uint32_t length = Get32(bytes.data() + at);
    if (length == 0 || length > MaxEntryBody || length > bytes.size() - at - EntryHeadBytes) break;
    const unsigned char* body = bytes.data() + at + EntryHeadBytes;
    if (Get32(bytes.data() + at + 4) != Checksum32(body, length, stamp ^ at)) break;
    auto e = Decode(body, length);
    if (!e) break;
    entries.push_back(std::move(*e));
    at += EntryHeadBytes + length;
  }
  return entries;
}

// A table taken in hand for the roll-back: locked (no other program writes
// it meanwhile), its own journal settled, its prelude read.
struct HeldTable {
  StoreFile file;
  PreludeInfo prelude;
  bool usable = false;  // false: gone, or another table now (nothing to put back)
};

bool TakeInHand(const ChangeTableImage& image, HeldTable& held, std::string* error) {
  if (!FileExistsNative(image.path) && !HasJournal(image.path)) return true;  // gone: nothing to put back
  std::string why;
  if (FileExistsNative(image.path)) {
    if (!held.file.Open(image.path, StoreFile::Mode::ReadWrite, &why)) {
      if (error) *error = "无法写入表文件（" + why + "）：" + image.path.string();
      return false;
    }
    if (!held.file.Lock(true)) {
      if (error) *error = "表文件正被其他程序使用：" + image.path.string();
      return false;
    }
  }
  // A commit of the table cut short is settled first, so the table stands
  // at one of its commits before the change's own images go back.
  if (HasJournal(image.path) && !RecoverTable(image.path, nullptr, &why)) {
    if (error) *error = why + "：" + image.path.string();
    return false;
  }
  if (!held.file.IsOpen() && !held.file.Open(image.path, StoreFile::Mode::ReadWrite, &why)) return true;
  unsigned char prelude[PreludeBytes];
  const auto info = held.file.ReadAt(0, prelude, sizeof prelude) ? DecodePrelude(prelude, sizeof prelude)
                                                                 : std::nullopt;
  // A file of another stamp is not the table the change found (the change
  // never rewrites an enlisted table whole): it is left as it is.
  held.usable = info && info->tableStamp == image.tableStamp && info->recordBytes == image.diskRecordBytes;
  if (info) held.prelude = *info;
  return true;
}

bool PutOriginalsBack(HeldTable& held, const Entry& e, std::string* error) {
  if (!held.usable || e.diskRecordBytes != held.prelude.recordBytes) return true;
  const std::uint64_t size = held.file.Size().value_or(0);
  for (const auto& [number, bytes] : e.records) {
    const std::uint64_t offset = held.prelude.headerBytes + (number - 1) * e.diskRecordBytes;
    if (number < 1 || offset + e.diskRecordBytes > size) continue;  // never in the file
    if (!held.file.WriteAt(offset, bytes, e.diskRecordBytes)) {
      if (error) *error = "撤销修改时写入表文件失败（" + SystemErrorText() + "）";
      return false;
    }
  }
  return true;
}

bool PutTableBack(HeldTable& held, const ChangeTableImage& t, std::string* error) {
  if (!held.usable) return true;
  auto fail = [&](const std::filesystem::path& p) {
    if (error) *error = "撤销修改时写入文件失败（" + SystemErrorText() + "）：" + p.string();
    return false;
  };
  // The records first (synced), then the slots, then the length: a stop at
  // any point leaves what the next roll-back writes again.
  if (!held.file.Sync()) return fail(t.path);
  if (!held.file.WriteAt(SlotsOffset, t.slots.data(), t.slots.size()) || !held.file.Sync()) return fail(t.path);
  if (held.file.Size().value_or(0) > t.edbLength && (!held.file.Truncate(t.edbLength) || !held.file.Sync()))
    return fail(t.path);
  if (t.hasEdt) {
    const auto edt = CompanionPath(t.path, ".edt");
    StoreFile memo;
    std::string why;
    if (memo.Open(edt, StoreFile::Mode::ReadWrite, &why) && memo.Size().value_or(0) > t.edtLength &&
        (!memo.Truncate(t.edtLength) || !memo.Sync()))
      return fail(edt);
  }
  // Indexes are derived: one that followed the change no longer matches
  // the records put back and is made anew when the table next opens.
  const unsigned char zero[IndexStateBytes] = {};
  for (const auto& index : t.indexes) {
    StoreFile file;
    std::string why;
    if (!file.Open(index, StoreFile::Mode::ReadWrite, &why)) continue;
    if (file.Size().value_or(0) < IndexStateOffset + IndexStateBytes) continue;
    if (!file.WriteAt(IndexStateOffset, zero, sizeof zero) || !file.Sync()) return fail(index);
  }
  return true;
}

}  // namespace

std::filesystem::path ChangeJournalPath(const std::filesystem::path& folder) { return folder / ChangeJournalName; }

bool UndoCreatedFile(const std::filesystem::path& file, std::string* error) {
  // With the work files a copy onto it leaves when it is cut short.
  std::vector<std::filesystem::path> gone{file, TempPath(file)};
  if (file.extension() == ".edb") {
    gone.push_back(CompanionPath(file, ".edt"));
    gone.push_back(TempPath(CompanionPath(file, ".edt")));
    gone.push_back(JournalPath(file));
  }
  for (const auto& p : gone) {
    if (!RemoveFile(p)) {
      if (error) *error = "撤销修改时删除文件失败（" + SystemErrorText() + "）：" + p.string();
      return false;
    }
  }
  SyncFolder(file.parent_path());
  return true;
}

bool UndoRenamedFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  // A file or a whole folder. Done already when the old name is back (or
  // the rename never happened).
  if (PathExistsNative(from) || !PathExistsNative(to)) return true;
  if (!RenameOver(to, from) || !SyncFolder(from.parent_path()) || !SyncFolder(to.parent_path())) {
    if (error) *error = "撤销修改时改回文件名失败（" + SystemErrorText() + "）：" + from.string();
    return false;
  }
  return true;
}


void SetChangeJournalOnDiskForBenchmarks(bool onDisk) { g_journalOnDisk = onDisk; }

bool ChangeJournalOnDisk() { return g_journalOnDisk; }

bool ChangeJournalWriter::SyncBeforeWrite(std::string* error) {
  if (!m_unsynced && !m_folderUnsynced) return true;
  if ((m_unsynced && !m_file.Sync()) || (m_folderUnsynced && !SyncFolder(m_folder))) {
    if (error) *error = "写入修改日志失败（" + SystemErrorText() + "）";
    return false;
  }
  m_unsynced = m_folderUnsynced = false;
  return true;
}

bool ChangeJournalWriter::Append(const std::vector<unsigned char>& body, bool sync, std::string* error) {
  if (!g_journalOnDisk) return true;
  auto fail = [&] {
    if (error) *error = "写入修改日志失败（" + SystemErrorText() + "）";
    return false;
  };
  std::vector<unsigned char> out;
  const bool first = !m_file.IsOpen();
  if (first) {
    const auto path = ChangeJournalPath(m_folder);
    std::string why;
    // Opened without cutting it, and locked before anything is written: a
    // journal another change holds is never touched.
    if (!m_file.Open(path, StoreFile::Mode::OpenOrCreate, &why)) {
      if (error) *error = "无法建立修改日志（" + why + "）";
      return false;
    }
    if (!m_file.Lock(true)) {
      m_file.Close();
      if (error) *error = "另一个保存正在进行，请稍后再试";
      return false;
    }
    if (m_file.Size().value_or(1) != 0) {
      // Left by a change that stopped after this one began: it is rolled
      // back when the folder is next opened, never overwritten.
      m_file.Close();
      if (error) *error = "修改日志已存在，请重新打开后再保存";
      return false;
    }
    m_stamp = NewStamp();
    out.assign(HeaderBytes, 0);
    std::memcpy(out.data(), Magic, 8);
    Put32(out.data() + 8, Version);
    Put64(out.data() + 16, m_stamp);
    Put32(out.data() + 28, Checksum32(out.data(), 28, 0));
    m_end = 0;
  }
  const std::uint64_t at = m_end + out.size();
  unsigned char head[EntryHeadBytes];
  Put32(head, static_cast<std::uint32_t>(body.size()));
  Put32(head + 4, Checksum32(body.data(), body.size(), m_stamp ^ at));
  out.insert(out.end(), head, head + EntryHeadBytes);
  out.insert(out.end(), body.begin(), body.end());
  if (!m_file.WriteAt(m_end, out.data(), out.size())) return fail();
  m_end += out.size();
  m_unsynced = true;
  // The journal's own name must last too before anything it guards is written.
  m_folderUnsynced = m_folderUnsynced || first;
  return !sync || SyncBeforeWrite(error);
}

bool ChangeJournalWriter::AppendTable(std::uint32_t id, const ChangeTableImage& t, std::string* error) {
  Body b(KindTable);
  b.U32(id);
  b.Path(t.path);
  b.U64(t.tableStamp);
  b.U32(t.diskRecordBytes);
  b.U64(t.edbLength);
  b.Bytes(t.slots.data(), t.slots.size());
  b.U8(t.hasEdt ? 1 : 0);
  b.U64(t.edtLength);
  b.U16(static_cast<std::uint16_t>(t.indexes.size()));
  for (const auto& index : t.indexes) b.Path(index);
  return Append(b.Done(), false, error);
}

bool ChangeJournalWriter::AppendOriginals(std::uint32_t id, std::uint32_t diskRecordBytes,
                                          const std::vector<std::pair<std::uint64_t, const unsigned char*>>& records,
                                          std::string* error) {
  Body b(KindOriginals);
  b.U32(id);
  b.U32(diskRecordBytes);
  b.U32(static_cast<std::uint32_t>(records.size()));
  for (const auto& [number, bytes] : records) {
    b.U64(number);
    b.Bytes(bytes, diskRecordBytes);
  }
  return Append(b.Done(), true, error);
}

bool ChangeJournalWriter::AppendCreated(const std::filesystem::path& file, std::string* error) {
  Body b(KindCreated);
  b.Path(file);
  return Append(b.Done(), true, error);
}

bool ChangeJournalWriter::AppendRenamed(const std::filesystem::path& from, const std::filesystem::path& to,
                                        std::string* error) {
  Body b(KindRenamed);
  b.Path(from);
  b.Path(to);
  return Append(b.Done(), true, error);
}

bool ChangeJournalWriter::Remove(std::string* error) {
  if (!m_file.IsOpen()) return true;
  const auto path = ChangeJournalPath(m_folder);
  // Removed while still locked, so no other program takes it up meanwhile.
  if (!RemoveFile(path) || !SyncFolder(m_folder)) {
    if (error) *error = "无法删除修改日志（" + SystemErrorText() + "）";
    m_file.Close();
    return false;
  }
  m_file.Close();
  return true;
}

bool RollBackChangeJournal(const std::filesystem::path& folder, bool* rolledBack, std::string* error) {
  if (rolledBack) *rolledBack = false;
  const auto path = ChangeJournalPath(folder);
  if (!FileExistsNative(path)) return true;
  StoreFile journal;
  std::string why;
  if (!journal.Open(path, StoreFile::Mode::ReadWrite, &why)) {
    if (error) *error = "无法读取修改日志（" + why + "）";
    return false;
  }
  if (!journal.Lock(true)) {
    if (error) *error = "另一个保存正在进行，请稍后再试";
    return false;
  }
  std::vector<unsigned char> bytes;
  const auto entries = ReadEntries(journal, bytes);
  if (entries && !entries->empty()) {
    std::map<std::uint32_t, const ChangeTableImage*> tables;
    for (const Entry& e : *entries)
      if (e.kind == KindTable) tables[e.id] = &e.table;
    std::map<std::uint32_t, HeldTable> held;
    auto inHand = [&](std::uint32_t id) -> HeldTable* {
      const auto image = tables.find(id);
      if (image == tables.end()) return nullptr;
      auto [it, fresh] = held.try_emplace(id);
      if (fresh && !TakeInHand(*image->second, it->second, error)) return nullptr;
      return &it->second;
    };
    for (auto e = entries->rbegin(); e != entries->rend(); ++e) {
      bool ok = true;
      switch (e->kind) {
        case KindOriginals:
          if (tables.contains(e->id)) {
            HeldTable* h = inHand(e->id);
            ok = h && PutOriginalsBack(*h, *e, error);
          }
          break;
        case KindTable: {
          HeldTable* h = inHand(e->id);
          ok = h && PutTableBack(*h, e->table, error);
          if (h) h->file.Close();  // a file the change created may go next
          break;
        }
        case KindCreated:
          ok = UndoCreatedFile(e->from, error);
          break;
        case KindRenamed:
          ok = UndoRenamedFile(e->from, e->to, error);
          break;
      }
      if (!ok) return false;  // the journal stays: the next attempt starts over
    }
    if (rolledBack) *rolledBack = true;
  }
  if (!RemoveFile(path) || !SyncFolder(folder)) {
    if (error) *error = "无法删除修改日志（" + SystemErrorText() + "）";
    return false;
  }
  return true;
}

}  // namespace yj::store::detail
