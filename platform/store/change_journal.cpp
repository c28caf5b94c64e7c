// The change-set journal: layout, appending, and rolling back.
//
// Layout: a 32-byte header (magic "YJCHANGE", version 3, a stamp drawn for
// this journal, checksum of the first 28 bytes), then entries, each: body
// length (4), checksum of the body seeded with the entry's offset and the
// stamp (4), body. A body starts with its kind (1 byte):
//   1 Table:     id (4), path, table stamp (8), record bytes on disk (4),
//                .edb length (8), both header slots (128), has .edt (1),
//                .edt length (8), index count (2), index paths
//   2 Originals: id (4), record bytes on disk (4), count (4), then per
//                record: number (8), bytes as on disk
//   3 Created:   path, companions there already (1)
//   4 Renamed:   old path, new path (of a file or a folder)
//   5 Folder:    the folder's absolute path, its device (8) and inode (8)
//   6 Done:      number of the entry undone (4; entries count from 0)
//   7 Discard:   path
//   8 Committed: nothing
//   9 Slot:      id (4), position (1: 0 or 1), the slot's bytes (64)
// Paths: length (2) and bytes; relative to the folder that holds the
// journal, "/" between names. Version 2 (still read) had no Slot entries;
// version 1 (still read) had no Folder, Done, Discard or Committed entries
// either, no companions byte, and absolute paths.
#include "platform/store/change_journal.h"

#include "platform/text/invariant.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <variant>

#include "platform/fs/native_path.h"
#include "platform/store/store_checksum.h"
#include "platform/store/store_format.h"
#include "platform/store/store_journal.h"

namespace yj::store::detail {
namespace {

constexpr char Magic[8] = {'Y', 'J', 'C', 'H', 'A', 'N', 'G', 'E'};
constexpr std::uint32_t Version = 3;
// Journals of the versions before the Slot entries.
constexpr std::uint32_t UnslottedVersion = 2;
constexpr std::uint32_t AbsolutePathsVersion = 1;
constexpr std::uint32_t HeaderBytes = 32;
constexpr std::uint32_t EntryHeadBytes = 8;
constexpr std::uint32_t MaxEntryBody = 1U << 30;
// The state block of an index file, after its prelude; zeroed, the index no
// longer matches any table and is rebuilt when the table opens.
constexpr std::uint64_t IndexStateOffset = 128;
constexpr std::uint32_t IndexStateBytes = 64;
constexpr const char* RefusedName = "change.ecs.refused";

bool g_journalOnDisk = true;

enum Kind : unsigned char {
  KindTable = 1,
  KindOriginals = 2,
  KindCreated = 3,
  KindRenamed = 4,
  KindFolder = 5,
  KindDone = 6,
  KindDiscard = 7,
  KindCommitted = 8,
  KindSlot = 9,
};

// The companions of a created file, one bit each (ExistingCompanions).
enum Companion : std::uint8_t {
  CompanionNew = 1,
  CompanionEdt = 2,
  CompanionEdtNew = 4,
  CompanionEjn = 8,
  CompanionEnx = 16,
};

std::vector<std::pair<Companion, std::filesystem::path>> Companions(const std::filesystem::path& file) {
  std::vector<std::pair<Companion, std::filesystem::path>> all{{CompanionNew, TempPath(file)}};
  if (file.extension() == ".edb") {
    all.emplace_back(CompanionEdt, CompanionPath(file, ".edt"));
    all.emplace_back(CompanionEdtNew, TempPath(CompanionPath(file, ".edt")));
    all.emplace_back(CompanionEjn, JournalPath(file));
    all.emplace_back(CompanionEnx, CompanionPath(file, ".enx"));
  }
  return all;
}

class Body {
 public:
  explicit Body(Kind kind) { m_bytes.push_back(kind); }
  void U8(unsigned char v) { m_bytes.push_back(v); }
  void U16(std::uint16_t v) { Put(v, 2); }
  void U32(std::uint32_t v) { Put(v, 4); }
  void U64(std::uint64_t v) { Put(v, 8); }
  void Bytes(const unsigned char* p, std::size_t n) { m_bytes.insert(m_bytes.end(), p, p + n); }
  void Text(const std::string& s) {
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
  bool Text(std::string& out) {
    std::uint16_t n = 0;
    if (!U16(n) || n == 0) return false;
    const unsigned char* s = Bytes(n);
    if (!s) return false;
    out.assign(reinterpret_cast<const char*>(s), n);
    return true;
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

// One entry as framed on disk at offset `at`.
std::vector<unsigned char> Frame(const std::vector<unsigned char>& body, std::uint64_t stamp, std::uint64_t at) {
  std::vector<unsigned char> out(EntryHeadBytes);
  Put32(out.data(), static_cast<std::uint32_t>(body.size()));
  Put32(out.data() + 4, Checksum32(body.data(), body.size(), stamp ^ at));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

struct Entry {
  Kind kind = KindTable;
  std::uint32_t id = 0;
  ChangeTableImage table;                                        // Table (paths resolved later)
  std::string tablePath;                                         // Table, as written
  std::vector<std::string> indexPaths;                           // Table, as written
  std::uint32_t diskRecordBytes = 0;                             // Originals
  std::vector<std::pair<std::uint64_t, const unsigned char*>> records;  // Originals (into the journal's bytes)
  std::string fromText, toText;                                  // Created, Discard (from), Renamed, Folder (from)
  std::filesystem::path from, to;                                // resolved
  std::uint8_t existing = 0;                                     // Created
  std::uint64_t device = 0, inode = 0;                           // Folder
  std::uint32_t ordinal = 0;                                     // Done
  unsigned char position = 0;                                    // Slot
  const unsigned char* slot = nullptr;                           // Slot (into the journal's bytes)
};

std::optional<Entry> Decode(const unsigned char* p, std::size_t n, std::uint32_t version) {
  Reader r(p, n);
  Entry e;
  unsigned char kind = 0;
  if (!r.U8(kind)) return std::nullopt;
  e.kind = static_cast<Kind>(kind);
  const bool v1 = version == AbsolutePathsVersion;
  switch (kind) {
    case KindTable: {
      ChangeTableImage& t = e.table;
      unsigned char hasEdt = 0;
      std::uint16_t indexes = 0;
      const unsigned char* slots = nullptr;
      if (!r.U32(e.id) || !r.Text(e.tablePath) || !r.U64(t.tableStamp) || !r.U32(t.diskRecordBytes) ||
          !r.U64(t.edbLength) || !(slots = r.Bytes(2 * SlotBytes)) || !r.U8(hasEdt) || !r.U64(t.edtLength) ||
          !r.U16(indexes))
        return std::nullopt;
      t.slots.assign(slots, slots + 2 * SlotBytes);
      t.hasEdt = hasEdt != 0;
      for (std::uint16_t i = 0; i < indexes; ++i) {
        std::string index;
        if (!r.Text(index)) return std::nullopt;
        e.indexPaths.push_back(std::move(index));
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
      if (!r.Text(e.fromText)) return std::nullopt;
      // A version 1 journal deleted no index with a created table.
      if (v1) e.existing = CompanionEnx;
      else if (!r.U8(e.existing)) return std::nullopt;
      break;
    case KindRenamed:
      if (!r.Text(e.fromText) || !r.Text(e.toText)) return std::nullopt;
      break;
    case KindFolder:
      if (v1 || !r.Text(e.fromText) || !r.U64(e.device) || !r.U64(e.inode)) return std::nullopt;
      break;
    case KindDone:
      if (!r.U32(e.ordinal)) return std::nullopt;
      break;
    case KindDiscard:
      if (v1 || !r.Text(e.fromText)) return std::nullopt;
      break;
    case KindCommitted:
      if (v1) return std::nullopt;
      break;
    case KindSlot:
      if (version < Version || !r.U32(e.id) || !r.U8(e.position) || e.position > 1 || !(e.slot = r.Bytes(SlotBytes)))
        return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  if (!r.AtEnd()) return std::nullopt;
  return e;
}

struct JournalContents {
  std::uint32_t version = 0;
  std::uint64_t stamp = 0;
  std::uint64_t end = 0;  // just past the last entry that checks out
  std::vector<Entry> entries;
};

// The entries that check out, in the order they were written; nullopt when
// the header itself does not (nothing was ever acted upon), or when the
// file's size or bytes could not be read (`unread` set: the journal may be
// whole, and only a later read can say what it holds).
std::optional<JournalContents> ReadEntries(const StoreFile& f, std::vector<unsigned char>& bytes, bool* unread) {
  const fs::Reading<std::uint64_t> size = f.Size();
  *unread = size.Failed();
  if (*unread || size.Value() < HeaderBytes) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(size.Value()));
  *unread = !f.ReadAt(0, bytes.data(), bytes.size());
  if (*unread) return std::nullopt;
  JournalContents c;
  c.version = Get32(bytes.data() + 8);
  if (std::memcmp(bytes.data(), Magic, 8) != 0 || c.version < AbsolutePathsVersion || c.version > Version ||
      Get32(bytes.data() + 28) != Checksum32(bytes.data(), 28, 0))
    return std::nullopt;
  c.stamp = Get64(bytes.data() + 16);
  std::size_t at = HeaderBytes;
  while (bytes.size() - at >= EntryHeadBytes) {
    const std::uint32_t length = Get32(bytes.data() + at);
    if (length == 0 || length > MaxEntryBody || length > bytes.size() - at - EntryHeadBytes) break;
    const unsigned char* body = bytes.data() + at + EntryHeadBytes;
    if (Get32(bytes.data() + at + 4) != Checksum32(body, length, c.stamp ^ at)) break;
    auto e = Decode(body, length, c.version);
    if (!e) break;
    c.entries.push_back(std::move(*e));
    at += EntryHeadBytes + length;
  }
  c.end = at;
  return c;
}

// ---- the path rule ------------------------------------------------------

// `text` as a path inside `folder`, or nullopt with the reason: version 2
// names are relative and never step out ("..", "."); version 1 names are
// absolute and must lie inside the folder. No link may stand on the way
// from the folder to the file, nor be the file itself.
std::optional<std::filesystem::path> Resolve(const std::filesystem::path& folder, const std::string& text,
                                             std::uint32_t version, std::string* why, bool* unsure) {
  std::filesystem::path relative;
  const std::filesystem::path written(text);
  if (version == AbsolutePathsVersion) {
    if (!written.is_absolute()) {
      *why = "修改日志中的路径不完整：" + fs::ShownNativePath(text);
      return std::nullopt;
    }
    relative = written.lexically_normal().lexically_relative(folder);
  } else {
    if (written.is_absolute() || written.has_root_name()) {
      *why = "修改日志中有完整路径：" + fs::ShownNativePath(text);
      return std::nullopt;
    }
    relative = written;
  }
  if (relative.empty()) {
    *why = "修改日志中的路径不在它所在的目录中：" + fs::ShownNativePath(text);
    return std::nullopt;
  }
  std::filesystem::path at = folder;
  for (const auto& part : relative) {
    const std::string name = part.native();
    if (name.empty() || name == "." || name == ".." || name == "/") {
      *why = "修改日志中的路径不在它所在的目录中：" + fs::ShownNativePath(text);
      return std::nullopt;
    }
    at /= part;
  }
  std::filesystem::path walk = folder;
  for (const auto& part : relative) {
    walk /= part;
    // A step that cannot be looked at may be a link: no judgement is made,
    // and the journal stays for an attempt that can look.
    const fs::Look look = PathExistsNative(walk);
    if (look.Failed()) {
      *why = look.Why();
      *unsure = true;
      return std::nullopt;
    }
    if (look.NotThere()) break;
    const fs::Look link = IsLinkNative(walk);
    if (link.Failed()) {
      *why = link.Why();
      *unsure = true;
      return std::nullopt;
    }
    if (link.There()) {
      *why = "修改日志中的路径经过链接：" + fs::ShownNativePath(text);
      return std::nullopt;
    }
  }
  return at;
}

// Resolves every path of the journal against `folder`; false with the reason
// when any leaves it, or the journal names no folder.
bool ResolveAll(const std::filesystem::path& folder, JournalContents& c, std::string* why, bool* unsure) {
  if (c.version != AbsolutePathsVersion) {
    const Entry& first = c.entries.front();
    if (first.kind != KindFolder) {
      *why = "修改日志没有写明它所属的目录";
      return false;
    }
    // The folder it names is where it was written; the folder that holds
    // it now may be a copy or the same folder moved. Which tables it may
    // put back is told by their stamps (TablesAreTheJournals), not by the
    // folder's name.
  }
  auto resolve = [&](const std::string& text, std::filesystem::path& out) {
    const auto p = Resolve(folder, text, c.version, why, unsure);
    if (!p) return false;
    out = *p;
    return true;
  };
  for (Entry& e : c.entries) {
    switch (e.kind) {
      case KindTable:
        if (!resolve(e.tablePath, e.table.path)) return false;
        for (const std::string& index : e.indexPaths) {
          std::filesystem::path p;
          if (!resolve(index, p)) return false;
          e.table.indexes.push_back(std::move(p));
        }
        break;
      case KindCreated:
      case KindDiscard:
        if (!resolve(e.fromText, e.from)) return false;
        break;
      case KindRenamed:
        if (!resolve(e.fromText, e.from) || !resolve(e.toText, e.to)) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

// Where the table of entry `at` stands before the roll-back: its path,
// carried along by each later rename not yet undone that took place (of the
// file itself or of a folder above it).
// A rename whose new name cannot be looked at leaves the place unknown: the
// look's failure, no path.
std::variant<std::filesystem::path, fs::Look> WhereNow(const std::vector<Entry>& entries, std::uint32_t at,
                                                       const std::set<std::uint32_t>& done) {
  std::filesystem::path where = entries[at].table.path;
  for (std::uint32_t j = at + 1; j < entries.size(); ++j) {
    const Entry& e = entries[j];
    if (e.kind != KindRenamed || done.contains(j)) continue;
    const fs::Look renamed = PathExistsNative(e.to);
    if (renamed.Failed()) return renamed;
    if (renamed.NotThere()) continue;
    if (where == e.from) {
      where = e.to;
      continue;
    }
    const auto rest = where.lexically_relative(e.from);
    if (!rest.empty() && *rest.begin() != ".." && *rest.begin() != ".") where = e.to / rest;
  }
  return where;
}

// Whether the header slots `now` (both, as on disk) are a state the change
// left the table in. A slot that does not check out is a write of the
// change (or of its roll-back) cut short; every other slot is one the
// table had when it joined or one the change wrote (its Slot entries).
// Journals before the Slot entries know only the slots of the join: the
// slot in force must be that one or a later one (an older copy of the
// table is refused; a newer one cannot be told).
bool SlotsAreTheChanges(const std::vector<Entry>& entries, const Entry& table, std::uint32_t version,
                        const unsigned char* now) {
  const ChangeTableImage& t = table.table;
  if (version <= UnslottedVersion) {
    auto inForce = [&](const unsigned char* slots) -> std::optional<std::pair<HeaderSlot, int>> {
      std::optional<std::pair<HeaderSlot, int>> best;
      for (int p = 0; p < 2; ++p) {
        const auto slot = DecodeSlot(slots + p * SlotBytes, t.tableStamp);
        if (slot && (!best || slot->sequence > best->first.sequence)) best = std::make_pair(*slot, p);
      }
      return best;
    };
    const auto found = inForce(t.slots.data());
    const auto current = inForce(now);
    if (!found) return true;  // nothing to compare with
    if (!current || current->first.sequence < found->first.sequence) return false;
    return current->first.sequence > found->first.sequence ||
           std::memcmp(now + current->second * SlotBytes, t.slots.data() + found->second * SlotBytes, SlotBytes) == 0;
  }
  int valid = 0;
  for (int p = 0; p < 2; ++p) {
    const unsigned char* slot = now + p * SlotBytes;
    if (!DecodeSlot(slot, t.tableStamp)) continue;
    ++valid;
    bool known = std::memcmp(slot, t.slots.data() + p * SlotBytes, SlotBytes) == 0;
    for (const Entry& e : entries) {
      if (known) break;
      known = e.kind == KindSlot && e.id == table.id && e.position == p && std::memcmp(e.slot, slot, SlotBytes) == 0;
    }
    if (!known) return false;
  }
  return valid > 0;
}

// Whether every table the journal still has to put back is the table it
// found, as the change left it: the same stamp and record length, no
// shorter than it was (the change only adds), and a header the table had
// or the change gave it. A folder copied or moved keeps all of that; a
// table made anew, another unit's table, an older or newer copy of the same
// table put in its place, or a file that is gone does not, and the
// journal's images would then write over what is not theirs.
//
// A look or a read that fails judges nothing: false with `unsure` set and
// the failure said, and the journal stays for an attempt that can read.
bool TablesAreTheJournals(const JournalContents& c, const std::set<std::uint32_t>& done, std::string* why,
                          bool* unsure) {
  const std::vector<Entry>& entries = c.entries;
  auto cannotSay = [&](std::string text) {
    *why = std::move(text);
    *unsure = true;
    return false;
  };
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.kind != KindTable || done.contains(i)) continue;
    const auto place = WhereNow(entries, i, done);
    if (const fs::Look* failed = std::get_if<fs::Look>(&place)) return cannotSay(failed->Why());
    const std::filesystem::path& where = std::get<std::filesystem::path>(place);
    const std::string shown = fs::ShownNativePath(e.tablePath);
    const fs::Look table = FileExistsNative(where);
    if (table.Failed()) return cannotSay(table.Why());
    if (table.NotThere()) {
      // A table's own journal settles a rewrite cut short: the roll-back
      // takes it from there.
      const fs::Look own = HasJournal(where);
      if (own.Failed()) return cannotSay(own.Why());
      if (own.There()) continue;
      *why = "修改日志记下的表文件不存在：" + shown;
      return false;
    }
    StoreFile file;
    std::string error;
    unsigned char head[PreludeBytes + 2 * SlotBytes];
    static_assert(SlotsOffset == PreludeBytes, "the slots follow the prelude");
    if (!file.Open(where, StoreFile::Mode::Read, &error)) return cannotSay("无法读取表文件（" + error + "）：" + shown);
    // A file shorter than a header is no table of the journal's; a read
    // the system refuses says nothing of the file.
    const std::optional<std::size_t> got = file.ReadSomeAt(0, head, sizeof head);
    if (!got) return cannotSay("无法读取表文件（" + SystemErrorText() + "）：" + shown);
    const auto info = *got == sizeof head ? DecodePrelude(head, PreludeBytes) : std::nullopt;
    if (!info || info->tableStamp != e.table.tableStamp || info->recordBytes != e.table.diskRecordBytes) {
      *why = "表文件不是修改日志记下的那一个：" + shown;
      return false;
    }
    std::uint64_t edt = 0;
    if (e.table.hasEdt) {
      const auto memoPath = CompanionPath(where, ".edt");
      const fs::Look memoLook = FileExistsNative(memoPath);
      if (memoLook.Failed()) return cannotSay(memoLook.Why());
      StoreFile memo;
      if (memoLook.There()) {
        if (!memo.Open(memoPath, StoreFile::Mode::Read, &error))
          return cannotSay("无法读取备注文件（" + error + "）：" + fs::ShownNativePath(memoPath));
        const fs::Reading<std::uint64_t> size = memo.Size();
        if (size.Failed()) return cannotSay("无法读取备注文件（" + size.Why() + "）：" + fs::ShownNativePath(memoPath));
        edt = size.Value();
      }
    }
    const fs::Reading<std::uint64_t> tableSize = file.Size();
    if (tableSize.Failed()) return cannotSay("无法读取表文件（" + tableSize.Why() + "）：" + shown);
    if (tableSize.Value() < e.table.edbLength || (e.table.hasEdt && edt < e.table.edtLength)) {
      *why = "表文件比修改日志记下的短，已不是中断时的那一份（可能换成了较早的副本）：" + shown;
      return false;
    }
    if (!SlotsAreTheChanges(entries, e, c.version, head + SlotsOffset)) {
      *why = "表文件的文件头不是修改日志记下的，已不是中断时的那一份（可能换成了其他时候的副本）：" + shown;
      return false;
    }
  }
  return true;
}

// The files a journal names (its tables, the files it created or renamed),
// each once, as the journal writes them.
std::vector<std::string> NamedFiles(const std::vector<Entry>& entries) {
  std::vector<std::string> files;
  auto add = [&](const std::string& text) {
    const std::string shown = fs::ShownNativePath(text);
    if (std::find(files.begin(), files.end(), shown) == files.end()) files.push_back(shown);
  };
  for (const Entry& e : entries) {
    if (e.kind == KindTable) add(e.tablePath);
    if (e.kind == KindCreated || e.kind == KindRenamed) add(e.fromText);
  }
  return files;
}

// ---- rolling back -------------------------------------------------------

// A table taken in hand for the roll-back: locked (no other program writes
// it meanwhile), its own journal settled, its prelude read.
struct HeldTable {
  StoreFile file;
  PreludeInfo prelude;
  bool usable = false;  // false: gone, or another table now (nothing to put back)
};

bool TakeInHand(const ChangeTableImage& image, HeldTable& held, std::string* error) {
  auto failedLook = [&](const fs::Look& look) {
    if (error) *error = look.Why();
    return false;
  };
  const fs::Look table = FileExistsNative(image.path);
  if (table.Failed()) return failedLook(table);
  const fs::Look own = HasJournal(image.path);
  if (own.Failed()) return failedLook(own);
  if (table.NotThere() && own.NotThere()) return true;  // gone: nothing to put back
  std::string why;
  if (table.There()) {
    if (!held.file.Open(image.path, StoreFile::Mode::ReadWrite, &why)) {
      if (error) *error = "无法写入表文件（" + why + "）：" + fs::ShownNativePath(image.path);
      return false;
    }
    if (!held.file.Lock(true)) {
      if (error) *error = "表文件正被其他程序使用：" + fs::ShownNativePath(image.path);
      return false;
    }
  }
  // A commit of the table cut short is settled first, so the table stands
  // at one of its commits before the change's own images go back.
  if (own.There() && !RecoverTable(image.path, nullptr, &why)) {
    if (error) *error = why + "：" + fs::ShownNativePath(image.path);
    return false;
  }
  if (!held.file.IsOpen()) {
    // The table's own journal settled, the table may be gone (a rewrite
    // that had not yet put it in place): only a look that says so lets
    // the roll-back pass over it.
    const fs::Look settled = FileExistsNative(image.path);
    if (settled.Failed()) return failedLook(settled);
    if (settled.NotThere()) return true;
    if (!held.file.Open(image.path, StoreFile::Mode::ReadWrite, &why)) {
      if (error) *error = "无法写入表文件（" + why + "）：" + fs::ShownNativePath(image.path);
      return false;
    }
  }
  unsigned char prelude[PreludeBytes];
  // A read the system refuses says nothing of the file: the roll-back
  // stops there and the journal stays, never passing over the table as
  // another one.
  const std::optional<std::size_t> got = held.file.ReadSomeAt(0, prelude, sizeof prelude);
  if (!got) {
    if (error) *error = "撤销修改时读取表文件失败（" + SystemErrorText() + "）：" + fs::ShownNativePath(image.path);
    return false;
  }
  const auto info = *got == sizeof prelude ? DecodePrelude(prelude, sizeof prelude) : std::nullopt;
  // A file of another stamp is not the table the change found (the change
  // never rewrites an enlisted table whole): it is left as it is.
  held.usable = info && info->tableStamp == image.tableStamp && info->recordBytes == image.diskRecordBytes;
  if (info) held.prelude = *info;
  return true;
}

bool PutOriginalsBack(HeldTable& held, const Entry& e, bool* acted, std::string* error) {
  if (!held.usable || e.diskRecordBytes != held.prelude.recordBytes) return true;
  // A size the disk refused to tell is no empty file: the roll-back stops
  // here and the journal stays for the next attempt.
  const fs::Reading<std::uint64_t> sizeRead = held.file.Size();
  if (sizeRead.Failed()) {
    if (error) *error = "撤销修改时读取表文件失败（" + sizeRead.Why() + "）";
    return false;
  }
  const std::uint64_t size = sizeRead.Value();
  std::vector<unsigned char> now(e.diskRecordBytes);
  for (const auto& [number, bytes] : e.records) {
    const std::uint64_t offset = held.prelude.headerBytes + (number - 1) * e.diskRecordBytes;
    if (number < 1 || offset + e.diskRecordBytes > size) continue;  // never in the file
    if (held.file.ReadAt(offset, now.data(), now.size()) && std::memcmp(now.data(), bytes, now.size()) == 0)
      continue;  // as it was
    if (!held.file.WriteAt(offset, bytes, e.diskRecordBytes)) {
      if (error) *error = "撤销修改时写入表文件失败（" + SystemErrorText() + "）";
      return false;
    }
    *acted = true;
  }
  return true;
}

bool PutTableBack(HeldTable& held, const ChangeTableImage& t, bool* acted, std::string* error) {
  if (!held.usable) return true;
  auto fail = [&](const std::filesystem::path& p) {
    if (error) *error = "撤销修改时写入文件失败（" + SystemErrorText() + "）：" + fs::ShownNativePath(p);
    return false;
  };
  // The records first (synced), then the slots, then the length: a stop at
  // any point leaves what the next roll-back writes again.
  if (!held.file.Sync()) return fail(t.path);
  std::vector<unsigned char> slots(t.slots.size());
  const bool sameSlots =
      held.file.ReadAt(SlotsOffset, slots.data(), slots.size()) && slots == t.slots;
  if (!sameSlots) {
    if (!held.file.WriteAt(SlotsOffset, t.slots.data(), t.slots.size()) || !held.file.Sync()) return fail(t.path);
    *acted = true;
  }
  const fs::Reading<std::uint64_t> size = held.file.Size();
  if (size.Failed()) return fail(t.path);
  if (size.Value() > t.edbLength) {
    if (!held.file.Truncate(t.edbLength) || !held.file.Sync()) return fail(t.path);
    *acted = true;
  }
  auto failedLook = [&](const fs::Look& look) {
    if (error) *error = look.Why();
    return false;
  };
  if (t.hasEdt) {
    const auto edt = CompanionPath(t.path, ".edt");
    const fs::Look memoLook = FileExistsNative(edt);
    if (memoLook.Failed()) return failedLook(memoLook);
    StoreFile memo;
    std::string why;
    if (memoLook.There()) {
      if (!memo.Open(edt, StoreFile::Mode::ReadWrite, &why)) return fail(edt);
      const fs::Reading<std::uint64_t> memoSize = memo.Size();
      if (memoSize.Failed()) return fail(edt);
      if (memoSize.Value() > t.edtLength) {
        if (!memo.Truncate(t.edtLength) || !memo.Sync()) return fail(edt);
        *acted = true;
      }
    }
  }
  // Indexes are derived: one that followed the change no longer matches
  // the records put back and is made anew when the table next opens.
  const unsigned char zero[IndexStateBytes] = {};
  for (const auto& index : t.indexes) {
    const fs::Look indexLook = FileExistsNative(index);
    if (indexLook.Failed()) return failedLook(indexLook);
    if (indexLook.NotThere()) continue;
    StoreFile file;
    std::string why;
    if (!file.Open(index, StoreFile::Mode::ReadWrite, &why)) return fail(index);
    const fs::Reading<std::uint64_t> indexSize = file.Size();
    if (indexSize.Failed()) return fail(index);
    if (indexSize.Value() < IndexStateOffset + IndexStateBytes) continue;
    if (!file.WriteAt(IndexStateOffset, zero, sizeof zero) || !file.Sync()) return fail(index);
  }
  return true;
}

// Appends to a journal found on disk (Done marks), after cutting off a
// torn tail once, so every mark is read back.
class JournalTail {
 public:
  JournalTail(StoreFile& file, const JournalContents& c) : m_file(file), m_stamp(c.stamp), m_end(c.end) {}
  bool Append(const std::vector<unsigned char>& body, std::string* error) {
    if (!m_cut) {
      const fs::Reading<std::uint64_t> size = m_file.Size();
      if (size.Failed() || (size.Value() > m_end && (!m_file.Truncate(m_end) || !m_file.Sync()))) return Fail(error);
      m_cut = true;
    }
    const auto framed = Frame(body, m_stamp, m_end);
    if (!m_file.WriteAt(m_end, framed.data(), framed.size()) || !m_file.Sync()) return Fail(error);
    m_end += framed.size();
    return true;
  }

 private:
  static bool Fail(std::string* error) {
    if (error) *error = "写入修改日志失败（" + SystemErrorText() + "）";
    return false;
  }
  StoreFile& m_file;
  std::uint64_t m_stamp;
  std::uint64_t m_end;
  bool m_cut = false;
};

std::vector<unsigned char> DoneBody(std::uint32_t ordinal) {
  Body b(KindDone);
  b.U32(ordinal);
  return std::move(b.Done());
}

constexpr int MaxSetAside = 100;

// The name of the `n`th journal set aside in a folder (from 1).
std::filesystem::path SetAsidePath(const std::filesystem::path& folder, int n) {
  return folder / (n == 1 ? std::string(RefusedName) : std::string(RefusedName) + std::to_string(n));
}

// Renames a journal that may not be applied aside, under the first free
// name, so it is kept for a look and never taken up again.
bool SetAside(const std::filesystem::path& folder, const std::filesystem::path& journal) {
  for (int n = 1; n <= MaxSetAside; ++n) {
    const auto aside = SetAsidePath(folder, n);
    // A name that cannot be looked at may be taken: no rename over it.
    const fs::Look taken = PathExistsNative(aside);
    if (taken.Failed()) return false;
    if (taken.There()) continue;
    return RenameOver(journal, aside) && SyncFolder(folder);
  }
  return false;
}

bool RemoveDiscarded(const std::vector<Entry>& entries, std::string* error) {
  for (const Entry& e : entries) {
    if (e.kind != KindDiscard) continue;
    if (!RemoveFile(e.from)) {
      if (error) *error = "无法删除文件（" + SystemErrorText() + "）：" + fs::ShownNativePath(e.from);
      return false;
    }
  }
  return true;
}

}  // namespace

std::filesystem::path ChangeJournalPath(const std::filesystem::path& folder) { return folder / ChangeJournalName; }

std::filesystem::path JournalFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(folder, ec);
  auto normal = (ec ? folder : abs).lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) normal = normal.parent_path();
  return normal;
}

std::optional<std::uint8_t> ExistingCompanions(const std::filesystem::path& file, std::string* error) {
  std::uint8_t existing = 0;
  for (const auto& [bit, path] : Companions(file)) {
    const fs::Look look = PathExistsNative(path);
    if (look.Failed()) {
      if (error) *error = look.Why();
      return std::nullopt;
    }
    if (look.There()) existing |= bit;
  }
  return existing;
}

bool UndoCreatedFile(const std::filesystem::path& file, std::uint8_t existing, bool* acted, std::string* error) {
  // With the work files a copy onto it leaves when it is cut short, and the
  // companions it had not before it was created.
  std::vector<std::filesystem::path> gone{file};
  for (const auto& [bit, path] : Companions(file))
    if ((existing & bit) == 0) gone.push_back(path);
  for (const auto& p : gone) {
    const fs::Look look = PathExistsNative(p);
    if (look.Failed()) {
      if (error) *error = "撤销修改时" + look.Why();
      return false;
    }
    const bool there = look.There();
    if (there && !RemoveFile(p)) {
      if (error) *error = "撤销修改时删除文件失败（" + SystemErrorText() + "）：" + fs::ShownNativePath(p);
      return false;
    }
    if (there && acted) *acted = true;
  }
  SyncFolder(file.parent_path());
  return true;
}

bool UndoRenamedFile(const std::filesystem::path& from, const std::filesystem::path& to, bool* acted,
                     std::string* error) {
  // A file or a whole folder. Done already when the old name is back (or
  // the rename never happened).
  const fs::Look back = PathExistsNative(from);
  const fs::Look moved = back.Failed() ? back : PathExistsNative(to);
  if (back.Failed() || moved.Failed()) {
    if (error) *error = "撤销修改时" + (back.Failed() ? back.Why() : moved.Why());
    return false;
  }
  if (back.There() || moved.NotThere()) return true;
  if (!RenameOver(to, from) || !SyncFolder(from.parent_path()) || !SyncFolder(to.parent_path())) {
    if (error) *error = "撤销修改时改回文件名失败（" + SystemErrorText() + "）：" + fs::ShownNativePath(from);
    return false;
  }
  if (acted) *acted = true;
  return true;
}

fs::Look HasSetAsideJournal(const std::filesystem::path& folder) {
  std::optional<fs::Look> failed;
  for (int n = 1; n <= MaxSetAside; ++n) {
    fs::Look look = PathExistsNative(SetAsidePath(folder, n));
    if (look.There()) return look;
    if (look.Failed() && !failed) failed = std::move(look);
  }
  return failed ? *failed : fs::Look::Nothing();
}

void SetChangeJournalOnDiskForBenchmarks(bool onDisk) { g_journalOnDisk = onDisk; }

bool ChangeJournalOnDisk() { return g_journalOnDisk; }

bool ChangeJournalWriter::Contains(const std::filesystem::path& file) const {
  std::string relative;
  return Relative(file, relative, nullptr);
}

bool ChangeJournalWriter::Relative(const std::filesystem::path& file, std::string& out, std::string* error) const {
  const auto relative = file.lexically_normal().lexically_relative(m_folder);
  bool inside = !relative.empty() && !file.empty() && file.is_absolute();
  for (const auto& part : relative) {
    const std::string name = part.native();
    if (name.empty() || name == "." || name == "..") inside = false;
  }
  if (!inside) {
    if (error) *error = "文件不在修改日志所在的目录中：" + fs::ShownNativePath(file);
    return false;
  }
  out = relative.generic_string();
  return true;
}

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
  fs::Reading<FileIdentity> identity = fs::Reading<FileIdentity>::Nothing();
  if (first) {
    const auto path = ChangeJournalPath(m_folder);
    std::string why;
    // The folder's identity, read before the journal is made: a read the
    // disk refuses leaves no journal behind.
    identity = PathIdentity(m_folder);
    if (!identity.There()) {
      if (error) *error = "无法建立修改日志（" + (identity.Failed() ? identity.Why() : SystemErrorText()) + "）";
      return false;
    }
    // Opened without cutting it, and locked before anything is written: a
    // journal another change holds is never touched.
    if (!m_file.Open(path, StoreFile::Mode::OpenOrCreate, &why)) {
      // A link standing at the journal's place (one that leads nowhere
      // included) stops every change here until it goes: said as what it
      // is, named, with the way forward.
      std::error_code ec;
      if (error)
        *error = fs::LeadsElsewhere(std::filesystem::symlink_status(path, ec))
                     ? "修改日志 " + fs::ShownNativePath(path) + " 是一个链接，程序不经链接读写（请把它移出程序目录）"
                     : "无法建立修改日志（" + why + "）";
      return false;
    }
    if (!m_file.Lock(true)) {
      m_file.Close();
      if (error) *error = "另一个保存正在进行，请稍后再试";
      return false;
    }
    const fs::Reading<std::uint64_t> size = m_file.Size();
    if (size.Failed()) {
      m_file.Close();
      if (error) *error = "无法查看修改日志（" + size.Why() + "）";
      return false;
    }
    if (size.Value() != 0) {
      // Left by a change that stopped after this one began: it is rolled
      // back when the folder is next opened, never overwritten.
      if (error) *error = "修改日志已存在，请重新打开后再保存";
      m_file.Close();
      return false;
    }
    m_stamp = NewStamp();
    out.assign(HeaderBytes, 0);
    std::memcpy(out.data(), Magic, 8);
    Put32(out.data() + 8, Version);
    Put64(out.data() + 16, m_stamp);
    Put32(out.data() + 28, Checksum32(out.data(), 28, 0));
    m_end = 0;
    // The folder the journal is written for, in the same write as the
    // header: a journal found elsewhere is not this folder's.
    Body folder(KindFolder);
    folder.Text(m_folder.native());
    folder.U64(identity.Value().first);
    folder.U64(identity.Value().second);
    const auto framed = Frame(folder.Done(), m_stamp, out.size());
    out.insert(out.end(), framed.begin(), framed.end());
    m_count = 1;
  }
  const auto framed = Frame(body, m_stamp, m_end + out.size());
  out.insert(out.end(), framed.begin(), framed.end());
  if (!m_file.WriteAt(m_end, out.data(), out.size())) return fail();
  m_end += out.size();
  ++m_count;
  m_unsynced = true;
  // The journal's own name must last too before anything it guards is written.
  m_folderUnsynced = m_folderUnsynced || first;
  return !sync || SyncBeforeWrite(error);
}

bool ChangeJournalWriter::AppendTable(std::uint32_t id, const ChangeTableImage& t, std::string* error) {
  YJ_INVARIANT(!m_committed, "nothing is journalled after the commit point");
  m_tables.insert(id);
  Body b(KindTable);
  std::string path;
  if (!Relative(t.path, path, error)) return false;
  b.U32(id);
  b.Text(path);
  b.U64(t.tableStamp);
  b.U32(t.diskRecordBytes);
  b.U64(t.edbLength);
  b.Bytes(t.slots.data(), t.slots.size());
  b.U8(t.hasEdt ? 1 : 0);
  b.U64(t.edtLength);
  b.U16(static_cast<std::uint16_t>(t.indexes.size()));
  for (const auto& index : t.indexes) {
    if (!Relative(index, path, error)) return false;
    b.Text(path);
  }
  return Append(b.Done(), false, error);
}

bool ChangeJournalWriter::AppendSlot(std::uint32_t id, int position, const unsigned char* slot, std::string* error) {
  YJ_INVARIANT(!m_committed, "nothing is journalled after the commit point");
  YJ_INVARIANT(m_tables.contains(id), "a table's header slots follow its image");
  Body b(KindSlot);
  b.U32(id);
  b.U8(static_cast<unsigned char>(position));
  b.Bytes(slot, SlotBytes);
  return Append(b.Done(), false, error);
}

bool ChangeJournalWriter::AppendOriginals(std::uint32_t id, std::uint32_t diskRecordBytes,
                                          const std::vector<std::pair<std::uint64_t, const unsigned char*>>& records,
                                          std::string* error) {
  YJ_INVARIANT(!m_committed, "nothing is journalled after the commit point");
  YJ_INVARIANT(m_tables.contains(id), "a table's original records follow its image");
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

bool ChangeJournalWriter::AppendCreated(const std::filesystem::path& file, std::uint8_t existing, std::string* error) {
  YJ_INVARIANT(!m_committed, "nothing is journalled after the commit point");
  Body b(KindCreated);
  std::string path;
  if (!Relative(file, path, error)) return false;
  b.Text(path);
  b.U8(existing);
  return Append(b.Done(), true, error);
}

bool ChangeJournalWriter::AppendRenamed(const std::filesystem::path& from, const std::filesystem::path& to,
                                        std::string* error) {
  YJ_INVARIANT(!m_committed, "nothing is journalled after the commit point");
  Body b(KindRenamed);
  std::string path;
  if (!Relative(from, path, error)) return false;
  b.Text(path);
  if (!Relative(to, path, error)) return false;
  b.Text(path);
  return Append(b.Done(), true, error);
}

bool ChangeJournalWriter::AppendDiscard(const std::filesystem::path& file, std::string* error) {
  YJ_INVARIANT(!m_committed, "nothing is journalled after the commit point");
  Body b(KindDiscard);
  std::string path;
  if (!Relative(file, path, error)) return false;
  b.Text(path);
  return Append(b.Done(), false, error);
}

bool ChangeJournalWriter::AppendCommitted(std::string* error, bool* synced) {
  YJ_INVARIANT(!m_committed, "a change has one commit point");
  YJ_INVARIANT(m_lastDone == 0, "a change rolled back is not committed");
  m_committed = Append(Body(KindCommitted).Done(), false, error);
  const bool durable = m_committed && SyncBeforeWrite(error);
  if (synced) *synced = durable;
  return m_committed;
}

bool ChangeJournalWriter::AppendDone(std::uint32_t ordinal, std::string* error) {
  if (!m_file.IsOpen()) return true;  // nothing journalled: nothing to mark
  YJ_INVARIANT(ordinal >= 1 && ordinal <= LastOrdinal(), "a step marked done was journalled");
  YJ_INVARIANT(m_lastDone == 0 || ordinal < m_lastDone, "roll-back steps are marked done newest first");
  m_lastDone = ordinal;
  return Append(DoneBody(ordinal), true, error);
}

std::filesystem::path ChangeJournalWriter::Path() const { return ChangeJournalPath(m_folder); }

bool ChangeJournalWriter::Remove(std::string* error, bool* gone) {
  if (gone) *gone = true;
  if (!m_file.IsOpen()) return true;
  const auto path = ChangeJournalPath(m_folder);
  // Removed while still locked, so no other program takes it up meanwhile.
  const bool removed = RemoveFile(path);
  if (gone) *gone = removed;
  if (!removed || !SyncFolder(m_folder)) {
    if (error) *error = (removed ? "写入目录失败（" : "无法删除修改日志（") + SystemErrorText() + "）";
    if (removed) m_file.Close();
    return false;
  }
  m_file.Close();
  return true;
}

bool ChangeJournalWriter::Dispose(std::string* error) {
  if (!m_file.IsOpen()) return true;
  const auto path = ChangeJournalPath(m_folder);
  if (RemoveFile(path)) {
    // Every step is marked done: a journal a power cut brings back finds
    // nothing to undo.
    m_file.Close();
    SyncFolder(m_folder);
    return true;
  }
  const std::string why = SystemErrorText();
  const unsigned char blank[8] = {};
  const bool inert = m_file.WriteAt(0, blank, sizeof blank) && m_file.Sync();
  m_file.Close();
  if (!inert && error) *error = "无法删除修改日志（" + why + "）";
  return inert;
}

JournalRecovery RollBackChangeJournal(const std::filesystem::path& where) {
  JournalRecovery out;
  auto fail = [&](std::string text) {
    out.ok = false;
    out.text = std::move(text);
    return out;
  };
  const auto folder = JournalFolder(where);
  const auto path = ChangeJournalPath(folder);
  const fs::Look stands = FileExistsNative(path);
  if (stands.Failed()) return fail("无法查看修改日志（" + SystemErrorText() + "）");
  if (stands.NotThere()) return out;
  StoreFile journal;
  std::string why;
  if (!journal.Open(path, StoreFile::Mode::ReadWrite, &why)) return fail("无法读取修改日志（" + why + "）");
  if (!journal.Lock(true)) return fail("另一个保存正在进行，请稍后再试");
  std::vector<unsigned char> bytes;
  bool unread = false;
  auto contents = ReadEntries(journal, bytes, &unread);
  // A read that fails is no torn header: the journal stays for the next
  // attempt, and nothing is touched.
  if (unread) return fail("无法读取修改日志（" + SystemErrorText() + "）");
  if (contents && !contents->entries.empty()) {
    const std::vector<Entry>& entries = contents->entries;
    const bool committed =
        std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.kind == KindCommitted; });
    std::set<std::uint32_t> done;
    for (const Entry& e : entries)
      if (e.kind == KindDone) done.insert(e.ordinal);
    // A journal belongs to the folder that holds it by what it names: nothing
    // is touched until every path has been found to lie inside the folder
    // and every table it puts back to be the one it found, wherever the
    // folder was copied or moved since.
    bool unsure = false;
    if (!ResolveAll(folder, *contents, &why, &unsure) ||
        (!committed && !TablesAreTheJournals(*contents, done, &why, &unsure))) {
      // A look or a read that failed judged nothing: the journal stays, the
      // start says why, and a start that can read takes it up again.
      if (unsure) return fail(why);
      if (!SetAside(folder, path)) return fail(why + "；无法把它改名搁置（" + SystemErrorText() + "）");
      out.refused = true;
      out.text = why;
      out.files = NamedFiles(entries);
      return out;
    }
    if (committed) {
      // Past the commit point: only the files the change discards go.
      if (!RemoveDiscarded(entries, &why)) return fail(why);
    } else {
      // A roll-back that marked steps done has undone a save, also when a
      // kill stopped it before it could say so and nothing is left to undo.
      out.undid = !done.empty();
      std::map<std::uint32_t, std::uint32_t> tableEntry;  // table id -> ordinal of its Table entry
      std::map<std::uint32_t, const ChangeTableImage*> tables;
      for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind == KindTable) {
          tables[entries[i].id] = &entries[i].table;
          tableEntry[entries[i].id] = i;
        }
      }
      std::map<std::uint32_t, HeldTable> held;
      auto inHand = [&](std::uint32_t id) -> HeldTable* {
        const auto image = tables.find(id);
        if (image == tables.end()) return nullptr;
        auto [it, fresh] = held.try_emplace(id);
        if (fresh && !TakeInHand(*image->second, it->second, &why)) return nullptr;
        return &it->second;
      };
      JournalTail tail(journal, *contents);
      for (std::uint32_t i = static_cast<std::uint32_t>(entries.size()); i-- > 0;) {
        const Entry& e = entries[i];
        if (done.contains(i)) continue;
        // A table put back by the program's own roll-back has its records
        // back too.
        if (e.kind == KindOriginals && tableEntry.contains(e.id) && done.contains(tableEntry[e.id])) continue;
        bool ok = true;
        switch (e.kind) {
          case KindOriginals:
            if (tables.contains(e.id)) {
              HeldTable* h = inHand(e.id);
              ok = h && PutOriginalsBack(*h, e, &out.undid, &why);
            }
            break;
          case KindTable: {
            HeldTable* h = inHand(e.id);
            ok = h && PutTableBack(*h, e.table, &out.undid, &why);
            if (h) h->file.Close();  // a file the change created may go next
            break;
          }
          case KindCreated:
            ok = UndoCreatedFile(e.from, e.existing, &out.undid, &why);
            break;
          case KindRenamed:
            ok = UndoRenamedFile(e.from, e.to, &out.undid, &why);
            break;
          default:
            continue;  // Folder, Done, Discard: nothing to undo
        }
        // The journal stays: the next attempt starts from this step.
        if (!ok) return fail(why);
        // Marked before the next (older) step begins, so a roll-back
        // started again never repeats it after that step.
        if (!tail.Append(DoneBody(i), &why)) return fail(why);
      }
    }
  }
  if (!DisposeJournal(path) || !SyncFolder(folder)) return fail("无法删除修改日志（" + SystemErrorText() + "）");
  return out;
}

}  // namespace yj::store::detail
