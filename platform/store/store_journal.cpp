// Journal files: layout, writing, and recovery.
//
// Layout: header (64 bytes): magic "YJJOURN\x1A", version, kind (1 rollback,
// 2 replace), table stamp, record bytes, body bytes, header checksum; then
// the body; then the body checksum (4 bytes). Rollback body: both header
// slots (128 bytes), then (record number u64, raw record bytes) per record.
// Replace body: per step: kind (1 byte), name lengths (2 bytes each) and the
// names (native file names in the table's folder).
#include "platform/store/store_journal.h"

#include <cstring>
#include <optional>

#include "platform/fs/native_path.h"
#include "platform/store/journal_steps.h"
#include "platform/store/store_checksum.h"
#include "platform/store/store_file_io.h"
#include "platform/store/store_format.h"

namespace yj::store::detail {
namespace {

constexpr char JournalMagic[8] = {'Y', 'J', 'J', 'O', 'U', 'R', 'N', '\x1A'};
constexpr std::uint32_t KindRollback = 1;
constexpr std::uint32_t KindReplace = 2;
constexpr std::uint32_t JournalHeaderBytes = 64;
constexpr std::uint64_t MaxJournalBody = 1ULL << 36;

std::vector<unsigned char> JournalHeader(std::uint32_t kind, std::uint64_t stamp, std::uint32_t recordBytes,
                                         std::uint64_t bodyBytes) {
  std::vector<unsigned char> h(JournalHeaderBytes, 0);
  std::memcpy(h.data(), JournalMagic, 8);
  Put32(h.data() + 8, FormatVersion);
  Put32(h.data() + 12, kind);
  Put64(h.data() + 16, stamp);
  Put32(h.data() + 24, recordBytes);
  Put64(h.data() + 32, bodyBytes);
  Put32(h.data() + 60, Checksum32(h.data(), 60, 0));
  return h;
}

bool WriteJournal(const std::filesystem::path& journal, const std::vector<unsigned char>& header,
                  const std::vector<unsigned char>& body, std::uint64_t stamp, std::string* error) {
  StoreFile f;
  if (!f.Open(journal, StoreFile::Mode::Create, error)) {
    if (error) *error = "无法建立日志文件：" + *error;
    return false;
  }
  unsigned char sum[4];
  Put32(sum, Checksum32(body.data(), body.size(), stamp));
  if (!f.WriteAt(0, header.data(), header.size()) || !f.WriteAt(header.size(), body.data(), body.size()) ||
      !f.WriteAt(header.size() + body.size(), sum, 4) || !f.Sync()) {
    if (error) *error = "写入日志文件失败：" + SystemErrorText();
    f.Close();
    RemoveFile(journal);
    return false;
  }
  f.Close();
  if (!SyncFolder(journal.parent_path())) {
    if (error) *error = "写入日志文件失败：" + SystemErrorText();
    RemoveFile(journal);
    return false;
  }
  return true;
}

struct ReadJournal {
  std::uint32_t kind = 0;
  std::uint64_t stamp = 0;
  std::uint32_t recordBytes = 0;
  std::vector<unsigned char> body;
};

// What a read of a journal found: one that checks out, none that does (not
// there, torn, foreign: never acted upon), or a read the disk refused
// (`unread`, its reason in `why`): the journal may be whole, and only a
// later read can say what it holds.
struct JournalFound {
  std::optional<ReadJournal> journal;
  bool unread = false;
  std::string why;
};

JournalFound Read(const std::filesystem::path& journal) {
  JournalFound found;
  const auto refused = [&](std::string why) {
    found.unread = true;
    found.why = std::move(why);
    return std::move(found);
  };
  StoreFile f;
  std::string why;
  if (!f.Open(journal, StoreFile::Mode::Read, &why)) {
    // Only a look that finds no file takes the journal for none.
    const fs::Look look = FileExistsNative(journal);
    if (look.NotThere()) return found;
    return refused(look.Failed() ? look.Why() : why);
  }
  // Whole (1), short (0: torn), or refused (-1).
  const auto read = [&f](std::uint64_t offset, unsigned char* data, std::size_t size) {
    const std::optional<std::size_t> got = f.ReadSomeAt(offset, data, size);
    return !got ? -1 : *got == size ? 1 : 0;
  };
  unsigned char h[JournalHeaderBytes];
  const int header = read(0, h, sizeof h);
  if (header < 0) return refused(SystemErrorText());
  if (header == 0 || std::memcmp(h, JournalMagic, 8) != 0) return found;
  if (Get32(h + 60) != Checksum32(h, 60, 0) || Get32(h + 8) != FormatVersion) return found;
  ReadJournal j;
  j.kind = Get32(h + 12);
  j.stamp = Get64(h + 16);
  j.recordBytes = Get32(h + 24);
  const std::uint64_t bodyBytes = Get64(h + 32);
  const fs::Reading<std::uint64_t> size = f.Size();
  if (size.Failed()) return refused(size.Why());
  if (bodyBytes > MaxJournalBody || size.Value() != JournalHeaderBytes + bodyBytes + 4) return found;
  j.body.resize(bodyBytes);
  unsigned char sum[4];
  const int body = read(JournalHeaderBytes, j.body.data(), j.body.size());
  const int tail = body > 0 ? read(JournalHeaderBytes + bodyBytes, sum, 4) : body;
  if (body < 0 || tail < 0) return refused(SystemErrorText());
  if (tail == 0 || Get32(sum) != Checksum32(j.body.data(), j.body.size(), j.stamp)) return found;
  found.journal = std::move(j);
  return found;
}

// `recovering`: steps may have been carried out before the program stopped,
// so a rename whose file is gone is taken as done. `made`, when given, is
// set once every step went through, whether or not the folder's sync after
// them did.
bool ApplySteps(const std::filesystem::path& folder, const std::vector<ReplaceStep>& steps, bool recovering,
                std::string* error, std::size_t* done = nullptr, bool* made = nullptr) {
  for (const auto& s : steps) {
    const auto from = folder / s.from;
    if (s.kind == ReplaceStep::Kind::Rename) {
      if (recovering) {
        // Only a look that finds the file gone takes its rename as done.
        const fs::Look look = FileExistsNative(from);
        if (look.Failed()) {
          if (error) *error = look.Why();
          return false;
        }
        if (look.NotThere()) continue;
      }
      if (!RenameOver(from, folder / s.to)) {
        if (error) *error = "替换表文件失败：" + SystemErrorText();
        return false;
      }
    } else if (!RemoveFile(from)) {
      if (error) *error = "删除旧文件失败：" + SystemErrorText();
      return false;
    }
    if (done) ++*done;
  }
  if (made) *made = true;
  if (!SyncFolder(folder)) {
    if (error) *error = "替换表文件失败：" + SystemErrorText();
    return false;
  }
  return true;
}

std::optional<std::vector<ReplaceStep>> DecodeSteps(const std::vector<unsigned char>& body) {
  std::vector<ReplaceStep> steps;
  std::size_t at = 0;
  auto name = [&](std::string& out) {
    if (at + 2 > body.size()) return false;
    const std::size_t n = Get16(body.data() + at);
    at += 2;
    if (n == 0 || at + n > body.size()) return false;
    out.assign(reinterpret_cast<const char*>(body.data() + at), n);
    at += n;
    // A name is one file of the table's folder: no separator, no NUL (the
    // system would read the name only up to it, "..\0x" as ".."), never the
    // folder itself or its parent.
    return out.find('/') == std::string::npos && out.find('\0') == std::string::npos && out != "." && out != "..";
  };
  while (at < body.size()) {
    ReplaceStep s;
    const unsigned char kind = body[at++];
    if (kind != 1 && kind != 2) return std::nullopt;
    s.kind = static_cast<ReplaceStep::Kind>(kind);
    if (!name(s.from)) return std::nullopt;
    if (s.kind == ReplaceStep::Kind::Rename && !name(s.to)) return std::nullopt;
    steps.push_back(std::move(s));
  }
  return steps;
}

// The highest sequence among the valid header slots of `slots` (both, as on disk).
std::optional<std::uint64_t> NewestSequence(const unsigned char* slots, std::uint64_t tableStamp) {
  std::optional<std::uint64_t> newest;
  for (int p = 0; p < 2; ++p) {
    const auto slot = DecodeSlot(slots + p * SlotBytes, tableStamp);
    if (slot && (!newest || slot->sequence > *newest)) newest = slot->sequence;
  }
  return newest;
}

// Whether the commit the rollback journal was written for got as far as its
// header slot: a valid slot newer than both the journal saved. A commit
// writes that slot (the next sequence) only once every record it changed is
// written, and it is the one write of the sequence, so the journal is a
// leftover of a finished commit (its removal failed, or a power cut brought
// it back) and must not undo it. A read of the slots the disk refused is no
// answer (nullopt): the journal stays until a read can tell.
std::optional<bool> CommitFinished(const StoreFile& f, const ReadJournal& j) {
  unsigned char now[2 * SlotBytes];
  const std::optional<std::size_t> got = f.ReadSomeAt(SlotsOffset, now, sizeof now);
  if (!got) return std::nullopt;
  if (*got != sizeof now) return false;
  const auto saved = NewestSequence(j.body.data(), j.stamp);
  const auto current = NewestSequence(now, j.stamp);
  return saved && current && *current > *saved;
}

bool Rollback(const std::filesystem::path& tablePath, const ReadJournal& j, JournalSettling settling, bool* acted,
              std::string* error) {
  StoreFile f;
  if (!f.Open(tablePath, StoreFile::Mode::ReadWrite, error)) {
    if (error) *error = "无法恢复表文件：" + *error;
    return false;
  }
  // A read the disk refused tells nothing of the table: the journal stays
  // for a later read, never taken for a stale one nor for an unfinished
  // commit's.
  const auto refusedRead = [&] {
    if (error) *error = "恢复表文件失败：读取表文件失败（" + SystemErrorText() + "）";
    return false;
  };
  unsigned char prelude[PreludeBytes];
  const std::optional<std::size_t> got = f.ReadSomeAt(0, prelude, sizeof prelude);
  if (!got) return refusedRead();
  const auto info = *got == sizeof prelude ? DecodePrelude(prelude, sizeof prelude) : std::nullopt;
  if (!info || info->tableStamp != j.stamp || info->recordBytes != j.recordBytes) return true;  // stale journal
  const std::size_t entry = 8 + static_cast<std::size_t>(j.recordBytes);
  if (j.body.size() < 2 * SlotBytes || (j.body.size() - 2 * SlotBytes) % entry != 0) return true;
  if (settling == JournalSettling::KeepFinishedCommit) {
    const std::optional<bool> finished = CommitFinished(f, j);
    if (!finished) return refusedRead();
    if (*finished) return true;
  }
  *acted = true;
  // Only records that were in the file are ever saved: an entry past its end
  // is not from this table and is left alone.
  const fs::Reading<std::uint64_t> size = f.Size();
  if (size.Failed()) {
    if (error) *error = "恢复表文件失败：" + size.Why();
    return false;
  }
  const std::uint64_t fileSize = size.Value();
  const std::uint64_t inFile =
      fileSize > info->headerBytes ? (fileSize - info->headerBytes) / j.recordBytes : 0;
  for (std::size_t at = 2 * SlotBytes; at < j.body.size(); at += entry) {
    const std::uint64_t number = Get64(j.body.data() + at);
    if (number < 1 || number > inFile) continue;
    const std::uint64_t offset = info->headerBytes + (number - 1) * j.recordBytes;
    if (!f.WriteAt(offset, j.body.data() + at + 8, j.recordBytes)) {
      if (error) *error = "恢复表文件失败：" + SystemErrorText();
      return false;
    }
  }
  if (!f.WriteAt(SlotsOffset, j.body.data(), 2 * SlotBytes) || !f.Sync()) {
    if (error) *error = "恢复表文件失败：" + SystemErrorText();
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path CompanionPath(const std::filesystem::path& tablePath, const char* extension) {
  std::filesystem::path p = tablePath;
  p.replace_extension(extension);
  return p;
}

std::filesystem::path JournalPath(const std::filesystem::path& tablePath) { return CompanionPath(tablePath, ".ejn"); }

std::filesystem::path TempPath(const std::filesystem::path& file) {
  std::filesystem::path p = file;
  p += ".new";
  return p;
}

bool WriteRollbackJournal(const std::filesystem::path& journal, std::uint64_t tableStamp,
                          std::uint32_t recordBytes, const unsigned char* slots,
                          const std::vector<std::pair<std::uint64_t, const unsigned char*>>& records,
                          std::string* error) {
  std::vector<unsigned char> body;
  body.reserve(2 * SlotBytes + records.size() * (8 + recordBytes));
  body.insert(body.end(), slots, slots + 2 * SlotBytes);
  for (const auto& [number, raw] : records) {
    unsigned char n[8];
    Put64(n, number);
    body.insert(body.end(), n, n + 8);
    body.insert(body.end(), raw, raw + recordBytes);
  }
  return WriteJournal(journal, JournalHeader(KindRollback, tableStamp, recordBytes, body.size()), body, tableStamp,
                      error);
}

bool ReplaceFiles(const std::filesystem::path& tablePath, const std::vector<ReplaceStep>& steps,
                  std::string* error) {
  std::vector<unsigned char> body;
  for (const auto& s : steps) {
    body.push_back(static_cast<unsigned char>(s.kind));
    for (const std::string* n : {&s.from, &s.to}) {
      if (n == &s.to && s.kind != ReplaceStep::Kind::Rename) break;
      unsigned char len[2];
      Put16(len, static_cast<std::uint16_t>(n->size()));
      body.insert(body.end(), len, len + 2);
      body.insert(body.end(), n->begin(), n->end());
    }
  }
  for (const auto& s : steps) {
    if (s.kind != ReplaceStep::Kind::Rename) continue;
    const fs::Look look = FileExistsNative(tablePath.parent_path() / s.from);
    if (!look.There()) {
      if (error) *error = look.Failed() ? look.Why() : "新表文件不见了，未能替换";
      return false;
    }
  }
  const auto journal = JournalPath(tablePath);
  if (!WriteJournal(journal, JournalHeader(KindReplace, 0, 0, body.size()), body, 0, error)) return false;
  std::size_t done = 0;
  if (!ApplySteps(tablePath.parent_path(), steps, false, error, &done)) {
    // Nothing renamed yet: the table stands as before, and the journal goes
    // so that no later open carries the replace out.
    if (done == 0 && DisposeJournal(journal)) return false;
    // Past the first rename the old files are gone for good (and a journal
    // that cannot be taken back would have the next open carry the replace
    // out): the replace is the commit, finished now (a disk that refused
    // one call takes the rest) or, refused again, by the next open from the
    // journal, which stays. Done either way: a failure said here would be
    // undone by no one.
    // Once every step is made, a folder sync the disk refused leaves the
    // journal nothing to carry out: it goes as after a replace confirmed,
    // so no journal stays beside a table whose replace was said done.
    const KeptFailure failure;
    bool made = false;
    if (!ApplySteps(tablePath.parent_path(), steps, true, nullptr, nullptr, &made) && !made) return true;
  }
  // Done: a journal that stays (both its removal and its overwrite refused)
  // only repeats these steps, which find them made.
  DisposeJournal(journal);
  return true;
}

bool DisposeJournal(const std::filesystem::path& journal) {
  // A disk that refused one call (the removal, or the look at the path's
  // links before it) takes the next: the journal goes rather than stay
  // overwritten beside the table.
  if (RemoveFile(journal) || RemoveFile(journal)) return true;
  const KeptFailure removal;  // what the caller says is why the removal failed
  StoreFile f;
  std::string ignored;
  const unsigned char blank[8] = {};
  return f.Open(journal, StoreFile::Mode::ReadWrite, &ignored) && f.WriteAt(0, blank, sizeof blank) && f.Sync();
}

fs::Look HasJournal(const std::filesystem::path& tablePath) { return FileExistsNative(JournalPath(tablePath)); }

fs::Look HasJournalWithWork(const std::filesystem::path& tablePath) {
  const auto journal = JournalPath(tablePath);
  const fs::Look look = FileExistsNative(journal);
  if (!look.There()) return look;
  const JournalFound found = Read(journal);
  if (found.unread) return fs::Look::Refused("无法读取日志文件（" + found.why + "）：" + fs::ShownNativePath(journal));
  return found.journal ? look : fs::Look::Nothing();
}

namespace {
thread_local bool journalsLeftAlone = false;
}  // namespace

JournalLeftAlone::JournalLeftAlone() : m_before(journalsLeftAlone) { journalsLeftAlone = true; }
JournalLeftAlone::~JournalLeftAlone() { journalsLeftAlone = m_before; }
bool JournalsLeftAlone() { return journalsLeftAlone; }

fs::Reading<std::vector<std::string>> JournalFileNames(const std::filesystem::path& tablePath) {
  using Names = fs::Reading<std::vector<std::string>>;
  std::vector<std::string> names;
  const JournalFound found = Read(JournalPath(tablePath));
  if (found.unread) return Names::Refused(found.why);
  const auto& j = found.journal;
  if (!j || j->kind != KindReplace) return Names::Of(std::move(names));
  const auto steps = DecodeSteps(j->body);
  if (!steps) return Names::Of(std::move(names));
  for (const auto& s : *steps) {
    names.push_back(s.from);
    if (s.kind == ReplaceStep::Kind::Rename) names.push_back(s.to);
  }
  return Names::Of(std::move(names));
}

}  // namespace yj::store::detail

namespace yj::store {

Result<JournalLook> LookAtJournal(std::string_view tablePath) {
  using namespace detail;
  const auto journal = JournalPath(fs::NativePath(tablePath));
  const fs::Look look = FileExistsNative(journal);
  if (look.Failed()) return Result<JournalLook>::Failed(look.Why());
  JournalLook seen;
  if (look.NotThere()) return Result<JournalLook>::Ok(seen);
  const JournalFound found = Read(journal);
  if (found.unread) return Result<JournalLook>::Failed("无法读取日志文件（" + found.why + "）");
  const auto& j = found.journal;
  if (!j || (j->kind != KindRollback && j->kind != KindReplace)) {
    seen.shape = JournalShape::CutShort;
  } else if (j->kind == KindRollback) {
    seen.shape = JournalShape::Rollback;
  } else if (const auto steps = DecodeSteps(j->body); !steps) {
    seen.shape = JournalShape::LeavesFolder;
  } else {
    seen.shape = JournalShape::Replace;
    for (const auto& s : *steps) {
      seen.names.push_back(s.from);
      if (s.kind == ReplaceStep::Kind::Rename) seen.names.push_back(s.to);
    }
  }
  return Result<JournalLook>::Ok(std::move(seen));
}

}  // namespace yj::store

namespace yj::store::detail {

bool RecoverTable(const std::filesystem::path& tablePath, bool* recovered, std::string* error,
                  JournalSettling settling) {
  if (recovered) *recovered = false;
  const auto journal = JournalPath(tablePath);
  const fs::Look look = FileExistsNative(journal);
  if (look.Failed()) {
    if (error) *error = look.Why();
    return false;
  }
  if (look.NotThere()) return true;
  const JournalFound found = Read(journal);
  // A journal the disk would not let be read is no torn one: it stays,
  // and the table with it, until a read can say what it holds.
  if (found.unread) {
    if (error) *error = "无法读取日志文件（" + found.why + "）：" + fs::ShownNativePath(journal);
    return false;
  }
  const auto& j = found.journal;
  if (j && j->kind == KindRollback) {
    bool acted = false;
    if (!Rollback(tablePath, *j, settling, &acted, error)) return false;
    if (recovered) *recovered = acted;
  } else if (j && j->kind == KindReplace) {
    const auto steps = DecodeSteps(j->body);
    if (steps) {
      if (!ApplySteps(tablePath.parent_path(), *steps, true, error)) return false;
      if (recovered) *recovered = true;
    }
  }
  if (!DisposeJournal(journal)) {
    if (error) *error = "无法删除日志文件：" + SystemErrorText();
    return false;
  }
  SyncFolder(journal.parent_path());
  return true;
}

}  // namespace yj::store::detail
