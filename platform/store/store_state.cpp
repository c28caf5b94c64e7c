// The shared state of an open table: opening and recovery, the record
// overlay, block reads, commits, whole-file rewrites and index upkeep.
#include "platform/store/store_state.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/store/store_journal.h"
#include "platform/text/gbk.h"
#include "platform/text/invariant.h"
#include "platform/text/number_text.h"
#include "platform/text/system_errors.h"

namespace yj::store::detail {
namespace {

constexpr std::size_t CacheBytes = 64u << 10;
constexpr std::size_t ScanBlockBytes = 1u << 20;
constexpr std::uint64_t LargeHeldBytes = 16u << 20;
// The held changes that make a commit on the way (LargeHeldBytes; smaller
// in tests).
std::uint64_t g_heldChangesLimit = LargeHeldBytes;
constexpr std::size_t FirstPendingBytes = 64u << 10;
// Gathering listed records, ones this close are read with one call.
constexpr std::uint64_t GatherGapBytes = 64u << 10;
// A commit writes runs of changed records this close together with one
// write (the unchanged records between them rewritten as they were read, and
// saved in the journal like the changed ones), in writes of at most
// MaxSpanBytes. The gap is kept small: every byte it bridges costs journal
// space and may dirty a page the sync must write, which costs more than the
// system call it saves.
constexpr std::uint64_t CoalesceGapBytes = 1u << 10;
constexpr std::uint64_t MaxSpanBytes = 1u << 20;
// Reading the originals before a commit, spans this close are read with one
// call of at most ReadWindowBytes (the bytes between are read and dropped).
constexpr std::uint64_t ReadGapBytes = 64u << 10;
constexpr std::uint64_t ReadWindowBytes = 1u << 20;
constexpr std::size_t MaxHeaderBytes = DescriptorsOffset + DescriptorBytes * MaxFieldCount + 64;

struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<TableState>> states;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

std::filesystem::path Normal(const std::filesystem::path& p) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(p, ec);
  return (ec ? p : abs).lexically_normal();
}

// The identity of the file at `p`, to find a table open under another name:
// NotThere where nothing stands; an open or an fstat the disk refuses is
// Failed, never a file no table holds.
fs::Reading<FileIdentity> IdentityOf(const std::filesystem::path& p) {
  StoreFile f;
  std::string why;
  {
    // A file not there is no failure: the reason noted before stays for
    // its caller's message.
    const KeptFailure kept;
    if (!f.Open(p, StoreFile::Mode::Read, &why)) {
      std::error_code ec;
      if (std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::not_found)
        return fs::Reading<FileIdentity>::Nothing();
    }
  }
  if (!f.IsOpen()) return fs::Reading<FileIdentity>::Refused("不能查看（" + why + "） " + fs::ShownNativePath(p));
  const fs::Reading<FileIdentity> identity = f.Identity();
  if (identity.Failed())
    return fs::Reading<FileIdentity>::Refused("不能查看（" + identity.Why() + "） " + fs::ShownNativePath(p));
  return identity;
}

using FoundState = fs::Reading<std::shared_ptr<TableState>>;

FoundState FindLocked(Registry& r, const std::filesystem::path& native) {
  std::erase_if(r.states, [](const std::weak_ptr<TableState>& w) { return w.expired(); });
  for (const auto& w : r.states) {
    if (auto s = w.lock(); s && s->NativePath() == native) return FoundState::Of(s);
  }
  // The same file under another name (a link, another spelling).
  const fs::Reading<FileIdentity> identity = IdentityOf(native);
  // With nothing open, no state can be this file whatever its identity.
  if (identity.Failed()) return r.states.empty() ? FoundState::Nothing() : FoundState::Refused(identity.Why());
  if (identity.NotThere()) return FoundState::Nothing();
  for (const auto& w : r.states) {
    if (auto s = w.lock(); s && s->Identity() == identity.Value()) return FoundState::Of(s);
  }
  return FoundState::Nothing();
}

std::string RecordText(std::uint64_t number) {
  return "第" + text::IntToText(static_cast<std::int64_t>(number)) + "条记录";
}

// A stretch of the file a commit rewrites with one write: records
// first..first+count-1, holding the changed records numbers[begin, end) and
// the unchanged ones between them; `at` is where its bytes start in the
// commit's buffer of originals.
struct CommitSpan {
  std::uint64_t first = 0;
  std::uint64_t count = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t at = 0;
};

// Cuts the sorted changed record numbers into spans: a run of changed
// records joins the span before it when fewer than CoalesceGapBytes of
// unchanged records lie between them and the span stays within
// MaxSpanBytes (a longer run is cut).
std::vector<CommitSpan> CommitSpans(const std::vector<std::uint64_t>& numbers, std::uint32_t disk) {
  const std::uint64_t gapRecords = CoalesceGapBytes / disk;
  const std::uint64_t mostRecords = std::max<std::uint64_t>(1, MaxSpanBytes / disk);
  std::vector<CommitSpan> spans;
  std::size_t at = 0;
  for (std::size_t i = 0; i < numbers.size();) {
    CommitSpan s;
    s.first = numbers[i];
    s.begin = i;
    std::size_t j = i + 1;
    while (j < numbers.size() && numbers[j] - numbers[j - 1] - 1 <= gapRecords && numbers[j] - s.first < mostRecords)
      ++j;
    s.end = j;
    s.count = numbers[j - 1] - s.first + 1;
    s.at = at;
    at += static_cast<std::size_t>(s.count * disk);
    spans.push_back(s);
    i = j;
  }
  return spans;
}

// Reads the spans' bytes as on disk into `into` (at each span's `at`), in
// reads of up to ReadWindowBytes that take in nearby spans together: the
// bytes between them are read and dropped, cheaper than a call each.
bool ReadSpans(const StoreFile& file, std::uint64_t headerBytes, const std::vector<CommitSpan>& spans,
               std::uint32_t disk, unsigned char* into) {
  std::vector<unsigned char> window;
  for (std::size_t k = 0; k < spans.size();) {
    const std::uint64_t first = spans[k].first;
    std::uint64_t last = first + spans[k].count - 1;
    std::size_t m = k + 1;
    while (m < spans.size() && (spans[m].first - last - 1) * disk <= ReadGapBytes &&
           (spans[m].first + spans[m].count - first) * disk <= ReadWindowBytes) {
      last = spans[m].first + spans[m].count - 1;
      ++m;
    }
    const std::uint64_t offset = headerBytes + (first - 1) * disk;
    if (m == k + 1) {
      if (!file.ReadAt(offset, into + spans[k].at, spans[k].count * disk)) return false;
    } else {
      window.resize(static_cast<std::size_t>((last - first + 1) * disk));
      if (!file.ReadAt(offset, window.data(), window.size())) return false;
      for (std::size_t x = k; x < m; ++x)
        std::memcpy(into + spans[x].at, window.data() + (spans[x].first - first) * disk, spans[x].count * disk);
    }
    k = m;
  }
  return true;
}

// Calls visit(b, e) for each run of consecutive numbers numbers[b, e) in a span.
template <typename Visit>
void ForRunsIn(const std::vector<std::uint64_t>& numbers, const CommitSpan& s, Visit visit) {
  for (std::size_t b = s.begin; b < s.end;) {
    std::size_t e = b + 1;
    while (e < s.end && numbers[e] == numbers[e - 1] + 1) ++e;
    visit(b, e);
    b = e;
  }
}

}  // namespace

// ---- opening ---------------------------------------------------------------

std::shared_ptr<TableState> TableState::Acquire(std::string_view programPath, const OpenOptions& options,
                                                std::string* error, bool* damage) {
  if (damage) *damage = false;
  const std::string shown = fs::ShownPath(programPath);
  const auto native = Normal(fs::NativePath(programPath));
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const FoundState found = FindLocked(r, native);
  // Whether the table is open under another name could not be told: the
  // open fails, never a second state on the same file.
  if (found.Failed()) {
    if (error) *error = found.Why();
    return nullptr;
  }
  if (found.There()) {
    const std::shared_ptr<TableState>& existing = found.Value();
    if (!options.readOnly && existing->m_readOnly) {
      if (error) *error = "表文件已以只读方式打开：" + shown;
      return nullptr;
    }
    if (existing->Enciphered()) {
      if (options.password.empty()) {
        if (error) *error = HeaderProblemText(HeaderProblem::NeedsPassword) + "：" + shown;
        return nullptr;
      }
      const auto key = DeriveTableKey(options.password, existing->m_header.salt);
      if (!key || !existing->m_key || !(*key == *existing->m_key)) {
        if (error) *error = HeaderProblemText(HeaderProblem::WrongPassword) + "：" + shown;
        return nullptr;
      }
    }
    for (const auto& name : options.indexFiles) {
      if (!existing->AttachIndex(name)) {
        if (error) *error = existing->m_error;
        return nullptr;
      }
    }
    return existing;
  }
  auto state = std::make_shared<TableState>();
  state->m_programPath = shown;
  if (!state->OpenFiles(native, options, std::nullopt, error, damage)) {
    // The half-opened state's clean-up (its destructor's commit and closes)
    // keeps the failure's own reason for the caller to say.
    const KeptFailure kept;
    state.reset();
    return nullptr;
  }
  for (const auto& name : options.indexFiles) {
    if (!state->AttachIndex(name)) {
      if (error) *error = state->m_error;
      return nullptr;
    }
  }
  r.states.push_back(state);
  return state;
}

fs::Reading<std::shared_ptr<TableState>> TableState::FindOpen(const std::filesystem::path& native) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return FindLocked(r, Normal(native));
}

bool TableState::OpenFiles(const std::filesystem::path& native, const OpenOptions& options,
                           const std::optional<TableKey>& knownKey, std::string* error, bool* damage) {
  const std::string& shown = m_programPath;
  auto fail = [&](std::string text) {
    if (error) *error = text + "：" + shown;
    m_edb.Close();
    m_memo.reset();
    return false;
  };
  auto failDamaged = [&](std::string text) {
    if (damage) *damage = true;
    return fail(std::move(text));
  };
  m_native = native;
  m_readOnly = options.readOnly;
  std::string why;
  // A journal left by a stop in the middle of a write is settled first,
  // under an exclusive lock.
  // A look that fails is said as such, never as a table that is not there
  // nor as one without a journal to settle.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const fs::Look journal = HasJournal(native);
    if (journal.Failed()) return fail(journal.Why());
    if (journal.There()) {
      if (JournalsLeftAlone()) return fail(PendingChangeText);
      StoreFile lockFile;
      const fs::Look table = FileExistsNative(native);
      if (table.Failed()) return fail(table.Why());
      if (table.There()) {
        if (!lockFile.Open(native, StoreFile::Mode::ReadWrite, &why))
          return fail("表文件需要恢复，但无法写入（" + why + "）");
        if (!lockFile.Lock(true)) return fail("表文件正被其他程序使用");
      }
      if (!RecoverTable(native, nullptr, &why)) return fail("表文件需要恢复，但恢复失败（" + why + "）");
    }
    const fs::Look table = FileExistsNative(native);
    if (table.Failed()) return fail(table.Why());
    if (table.NotThere()) return fail("表文件不存在");
    if (!m_edb.Open(native, m_readOnly ? StoreFile::Mode::Read : StoreFile::Mode::ReadWrite, &why))
      return fail("无法打开表文件（" + why + "）");
    if (!m_edb.Lock(!m_readOnly)) return fail("表文件正被其他程序使用");
    // A journal that stays after its settling (its removal refused, so it
    // was overwritten) holds no work: the open goes on beside it.
    const fs::Look late = HasJournalWithWork(native);
    if (late.Failed()) return fail(late.Why());
    if (late.NotThere()) break;
    m_edb.Close();  // another program left a journal just now: settle it
    if (JournalsLeftAlone()) return fail(PendingChangeText);
    // Still there after its recovery: its removal was refused, whose reason
    // the recovery kept.
    if (attempt == 1) return fail("表文件需要恢复，但恢复失败（日志文件未能删除：" + SystemErrorText() + "）");
  }
  const fs::Reading<std::uint64_t> sizeRead = m_edb.Size();
  if (sizeRead.Failed()) return fail("无法读取表文件（" + sizeRead.Why() + "）");
  const std::uint64_t size = sizeRead.Value();
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, MaxHeaderBytes)), '\0');
  if (!m_edb.ReadAt(0, bytes.data(), bytes.size())) return fail("无法读取表文件（" + SystemErrorText() + "）");
  DecodedHeader decoded;
  std::string detail;
  const HeaderProblem problem = DecodeHeader(bytes, size, options.password, knownKey, decoded, &detail);
  if (problem != HeaderProblem::None) {
    std::string text = HeaderProblemText(problem);
    if (!detail.empty()) text += "（" + detail + "）";
    const bool content = problem == HeaderProblem::Foreign || problem == HeaderProblem::Version ||
                         problem == HeaderProblem::Damaged || problem == HeaderProblem::Truncated;
    return content ? failDamaged(text) : fail(text);
  }
  m_header = std::move(decoded.header);
  m_key = decoded.key;
  m_slot = decoded.slot;
  m_activeSlot = decoded.activeSlot;
  m_committed = m_slot.recordCount;
  if (bool slotsDamaged = false; !SettleSlots(decoded, size, &why, &slotsDamaged))
    return slotsDamaged ? failDamaged(why) : fail(why);
  if (m_header.schema.hasMemo) {
    m_memo = std::make_unique<MemoFile>();
    if (!m_memo->Open(CompanionPath(native, ".edt"), m_header.memoStamp, m_key, m_readOnly, &why))
      return m_memo->OpenFoundDamage() ? failDamaged(why) : fail(why);
  }
  const fs::Reading<FileIdentity> identity = m_edb.Identity();
  if (identity.Failed()) return fail("无法读取表文件（" + identity.Why() + "）");
  m_identity = identity.Value();
  m_broken = false;
  m_brokenWhy.clear();
  InvalidateCache();
  return true;
}

std::uint64_t TableState::WholeRecordsFrom(std::uint64_t first, std::uint64_t last) const {
  RecordCoder coder(m_header.schema, m_key ? &*m_key : nullptr);
  const std::uint32_t disk = coder.DiskBytes();
  const std::uint64_t per = std::max<std::uint64_t>(1, ScanBlockBytes / disk);
  std::vector<unsigned char> block;
  std::vector<const unsigned char*> images;
  std::uint64_t whole = 0;
  for (std::uint64_t number = first; number <= last;) {
    const std::uint64_t n = std::min(per, last - number + 1);
    block.resize(static_cast<std::size_t>(n * disk));
    images.resize(static_cast<std::size_t>(n));
    if (!m_edb.ReadAt(m_header.schema.headerBytes + (number - 1) * disk, block.data(), block.size())) return whole;
    coder.Decode(block.data(), n, number, images.data());
    for (std::uint64_t i = 0; i < n; ++i, ++whole) {
      if (!images[i]) return whole;
    }
    number += n;
  }
  return whole;
}

bool TableState::ZeroBytes(std::uint64_t from, std::uint64_t to) const {
  std::vector<unsigned char> block(static_cast<std::size_t>(std::min<std::uint64_t>(to - from, 1 << 16)));
  for (std::uint64_t at = from; at < to;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(to - at, block.size()));
    if (!m_edb.ReadAt(at, block.data(), n)) return false;
    if (std::any_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n),
                    [](unsigned char b) { return b != 0; }))
      return false;
    at += n;
  }
  return true;
}

bool TableState::SettleSlots(const DecodedHeader& decoded, std::uint64_t fileSize, std::string* error, bool* damaged) {
  const std::uint32_t disk = RecordCoder(m_header.schema, m_key ? &*m_key : nullptr).DiskBytes();
  const std::uint64_t onDisk = (fileSize - m_header.schema.headerBytes) / disk;
  auto endOf = [&](std::uint64_t count) { return m_header.schema.headerBytes + count * disk; };
  if (decoded.otherSlotDamaged && fileSize > endOf(m_committed)) {
    // One slot is damaged (from outside, or its write cut short; zeroed
    // too) and may be the newer one: the bytes past the count of the other
    // may be records it counted, whole, damaged or zeroed. Take them when
    // the damaged slot still says so (the next sequence, a count whose
    // records are all whole); let the bytes go when they are zero and
    // shorter than a record (no slot ever counted them). Anything else
    // refuses the file, unchanged: reading it with fewer records, or a
    // writer cutting them off, would lose committed records for good. A
    // whole record of zero bytes is refused too: a commit syncs its records
    // before it writes its slot, so a slot damaged by its own write has
    // whole records before it, and zeros there are a record wiped out.
    const auto noRecordFrom = [&](std::uint64_t end) { return fileSize - end < disk && ZeroBytes(end, fileSize); };
    const HeaderSlot& d = decoded.damagedSlot;
    const bool claims = d.sequence == m_slot.sequence + 1 && d.recordCount > m_committed && d.recordCount <= onDisk &&
                        WholeRecordsFrom(m_committed + 1, d.recordCount) == d.recordCount - m_committed &&
                        noRecordFrom(endOf(d.recordCount));
    if (claims) {
      HeaderSlot repaired;
      repaired.sequence = m_slot.sequence + 1;
      repaired.recordCount = d.recordCount;
      // A change counter neither slot had: every index is checked anew.
      repaired.changeCounter = std::max(m_slot.changeCounter, d.changeCounter) + 2;
      const int target = 1 - m_activeSlot;
      if (!m_readOnly) {
        unsigned char bytes[SlotBytes];
        EncodeSlot(repaired, m_header.tableStamp, bytes);
        if (!m_edb.WriteAt(SlotsOffset + target * SlotBytes, bytes, SlotBytes) || !m_edb.Sync()) {
          if (error) *error = "表文件头已损坏，修复时写入失败（" + SystemErrorText() + "）";
          return false;
        }
      }
      m_slot = repaired;
      m_activeSlot = target;
      m_committed = repaired.recordCount;
    } else if (!noRecordFrom(endOf(m_committed))) {
      if (error) *error = "表文件头已损坏，无法确定已保存的记录数（请用备份恢复）";
      if (damaged) *damaged = true;
      return false;
    }
  }
  // Bytes past the counted records belong to no commit (one cut short left
  // them, or they are zero): a writer drops them, so they can never be
  // taken for records.
  if (!m_readOnly && fileSize > endOf(m_committed) && (!m_edb.Truncate(endOf(m_committed)) || !m_edb.Sync())) {
    if (error) *error = "写入表文件失败（" + SystemErrorText() + "）";
    return false;
  }
  return true;
}

TableState::~TableState() {
  Commit();
  m_indexes.clear();
  m_memo.reset();
  m_edb.Close();
}

CipherParams TableState::Cipher() const {
  CipherParams c;
  c.key = m_key;
  if (m_key) {
    c.salt = m_header.salt;
    c.verifier = m_header.verifier;
  }
  return c;
}

namespace {

// Reads that answer for themselves, whose values no caller gets: those of
// an index brought up to date (it is derived from the records: a read the
// disk refuses leaves it to be rebuilt, at the next open at the latest) and
// those of a whole-file rewrite (one refused fails the rewrite, which leaves
// the files as before and drops what was held). Such a refusal does not
// fail the table.
class OwnReads {
 public:
  explicit OwnReads(std::string& failure) : m_failure(failure), m_before(failure) {}
  ~OwnReads() { m_failure = m_before; }
  OwnReads(const OwnReads&) = delete;
  OwnReads& operator=(const OwnReads&) = delete;

 private:
  std::string& m_failure;
  std::string m_before;
};

}  // namespace

// ---- records -----------------------------------------------------------------

bool TableState::LoadCache(std::uint64_t number) const {
  RecordCoder coder(m_header.schema, m_key ? &*m_key : nullptr);
  const std::uint32_t disk = coder.DiskBytes();
  const std::uint64_t per = std::max<std::uint64_t>(1, CacheBytes / disk);
  const std::uint64_t count = std::min(per, m_committed - number + 1);
  m_cache.resize(count * disk);
  m_cacheImages.resize(count);
  const std::uint64_t offset = m_header.schema.headerBytes + (number - 1) * disk;
  if (!m_edb.ReadAt(offset, m_cache.data(), m_cache.size())) {
    m_cacheCount = 0;
    m_error = "读取表文件失败（" + SystemErrorText() + "）：" + m_programPath;
    return RefusedRead();
  }
  coder.Decode(m_cache.data(), count, number, m_cacheImages.data());
  m_cacheFirst = number;
  m_cacheCount = count;
  return true;
}

const unsigned char* TableState::Image(std::uint64_t number) const {
  const std::uint32_t rb = m_header.schema.recordBytes;
  if (m_broken || FailedByRead() || number < 1 || number > Count()) return nullptr;
  if (number > m_committed) return m_pending.data() + (number - m_committed - 1) * rb;
  if (!m_dirty.empty()) {
    auto it = m_dirty.find(number);
    if (it != m_dirty.end()) return it->second.data();
  }
  if (number < m_cacheFirst || number >= m_cacheFirst + m_cacheCount) {
    if (!LoadCache(number)) return nullptr;
  }
  const unsigned char* image = m_cacheImages[number - m_cacheFirst];
  if (!image) m_error = RecordText(number) + "已损坏：" + m_programPath;
  return image;
}

unsigned char* TableState::MutableImage(std::uint64_t number) {
  const std::uint32_t rb = m_header.schema.recordBytes;
  if (m_readOnly || m_broken) {
    m_error = RefusedWriteText("表文件以只读方式打开，不能写入", "不能写入");
    return nullptr;
  }
  if (FailedByRead() || RefusedThroughLink()) return nullptr;
  if (number < 1 || number > Count()) {
    m_error = "没有当前记录";
    return nullptr;
  }
  if (number > m_committed) return m_pending.data() + (number - m_committed - 1) * rb;
  auto it = m_dirty.find(number);
  if (it != m_dirty.end()) return it->second.data();
  const unsigned char* image = Image(number);
  if (!image) {
    // A read that failed keeps its own reason: it is no damaged record.
    if (number >= m_cacheFirst && number < m_cacheFirst + m_cacheCount)
      m_error = RecordText(number) + "已损坏，不能修改：" + m_programPath;
    return nullptr;
  }
  auto& copy = m_dirty[number];
  copy.assign(image, image + rb);
  return copy.data();
}

unsigned char* TableState::AppendBlank() {
  if (m_readOnly || m_broken) {
    m_error = RefusedWriteText("表文件以只读方式打开，不能写入", "不能写入");
    return nullptr;
  }
  if (FailedByRead() || RefusedThroughLink()) return nullptr;
  const std::uint32_t rb = m_header.schema.recordBytes;
  const std::size_t at = m_pending.size();
  if (at + rb > m_pending.capacity()) ReservePending(at + rb);
  m_pending.resize(at + rb);
  FillEmptyRecord(m_header.schema, m_pending.data() + at);
  ++m_pendingCount;
  return m_pending.data() + at;
}

void TableState::ReservePending(std::size_t needed) {
  // A first small step for tables that take a few records; then straight
  // to what a commit of held changes starts at, so a long run of additions
  // neither copies the records it holds nor touches fresh memory twice.
  // Past that (a caller that does not commit as it goes) by doubling.
  const std::size_t rb = m_header.schema.recordBytes;
  const std::size_t capacity = m_pending.capacity();
  std::size_t want = 2 * capacity;
  if (capacity < FirstPendingBytes) {
    want = FirstPendingBytes;
  } else if (capacity < LargeHeldBytes + rb) {
    want = LargeHeldBytes + rb;
  }
  m_pending.reserve(std::max(want, needed));
}

bool TableState::DropLastAppended() {
  if (m_pendingCount == 0) return false;
  m_pending.resize(m_pending.size() - m_header.schema.recordBytes);
  --m_pendingCount;
  return true;
}

bool TableState::StoreImage(std::uint64_t number, const unsigned char* image) {
  const std::uint32_t rb = m_header.schema.recordBytes;
  if (m_readOnly || m_broken) {
    m_error = RefusedWriteText("表文件以只读方式打开，不能写入", "不能写入");
    return false;
  }
  if (FailedByRead() || RefusedThroughLink()) return false;
  if (number < 1 || number > Count()) return false;
  unsigned char* target = number > m_committed ? m_pending.data() + (number - m_committed - 1) * rb
                                               : (m_dirty[number].resize(rb), m_dirty[number].data());
  if (target != image) std::memmove(target, image, rb);
  return true;
}

MemoSink* TableState::Sink() { return m_memo.get(); }

std::optional<std::string> TableState::ReadMemo(std::uint64_t offset, std::uint32_t length) const {
  if (!m_memo) return std::nullopt;
  if (FailedByRead()) {
    ++m_memoFailures;
    return std::nullopt;
  }
  auto value = m_memo->ReadMemo(offset, length);
  if (!value) {
    m_error = m_memo->LastError() + "：" + m_programPath;
    ++m_memoFailures;
    if (m_memo->LastReadRefused()) RefusedRead();
  }
  return value;
}

bool TableState::RefusedRead() const {
  if (m_readFailure.empty()) m_readFailure = m_error;
  return false;
}

bool TableState::FailedByRead() const {
  if (m_readFailure.empty()) return false;
  m_error = m_readFailure;
  return true;
}

// One block of records read from disk and decoded.
struct ScanSlot {
  std::vector<unsigned char> bytes;
  std::vector<const unsigned char*> images;
  std::vector<std::uint64_t> done;   // blocks deciphered, records decoded by blocks
  std::vector<unsigned char> flags;  // read ahead
  std::vector<double> numbers;       // read ahead
  bool read = false;
  std::string why;  // when not read: the reason, noted on the thread that read
  bool byBlocks = false;
};

namespace {

// Scans of at least this many bytes of records are read, checked and
// deciphered (as far as the visit needs) on worker threads, a block each at
// a time, and visited in order on the calling thread.
constexpr std::uint64_t ParallelScanBytes = 8u << 20;
constexpr unsigned MaxScanWorkers = 6;
// Records ahead of the one visited whose bytes are fetched into the cache.
constexpr std::size_t PrefetchRecords = 64;

constexpr std::uint64_t NoBlock = UINT64_MAX;

// Waits until `at` says `block` (true) or the scan stops (false): a short
// spin first, since the other side is usually about to get there and a
// sleep and a wake cost more than the wait.
bool WaitForBlock(std::atomic<std::uint64_t>& at, std::uint64_t block, const std::atomic<bool>& stop) {
  for (int spin = 0; spin < 4000; ++spin) {
    if (at.load(std::memory_order_acquire) == block) return true;
    if (stop.load(std::memory_order_relaxed)) return false;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  for (;;) {
    const std::uint64_t seen = at.load(std::memory_order_acquire);
    if (seen == block) return true;
    if (stop.load()) return false;
    at.wait(seen);
  }
}

// Block buffers kept between scans: fresh memory is faulted in page by
// page, which costs more than the scan of a small table.
class SlotPool {
 public:
  std::unique_ptr<ScanSlot> Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free.empty()) return std::make_unique<ScanSlot>();
    auto slot = std::move(m_free.back());
    m_free.pop_back();
    return slot;
  }
  void Give(std::unique_ptr<ScanSlot> slot) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free.size() < MostKept) m_free.push_back(std::move(slot));
  }

 private:
  static constexpr std::size_t MostKept = 2 * MaxScanWorkers + 2;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<ScanSlot>> m_free;
};

SlotPool& Slots() {
  static SlotPool pool;
  return pool;
}

// Slots taken from the pool for one scan, given back however it ends.
class SlotRing {
 public:
  explicit SlotRing(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) m_slots.push_back(Slots().Take());
  }
  ~SlotRing() {
    for (auto& slot : m_slots) Slots().Give(std::move(slot));
  }
  ScanSlot& operator[](std::size_t i) { return *m_slots[i]; }
  std::size_t Size() const { return m_slots.size(); }

 private:
  std::vector<std::unique_ptr<ScanSlot>> m_slots;
};

}  // namespace

bool TableState::Scan(std::uint64_t first, std::uint64_t last,
                      const std::function<bool(std::uint64_t, const unsigned char*)>& visit) const {
  return ScanLazy(first, last, ScanNeeds{},
                  [&](std::uint64_t number, const unsigned char* image, LazyRecord*) { return visit(number, image); });
}

bool TableState::ScanLazy(std::uint64_t first, std::uint64_t last, const ScanNeeds& needs,
                          const LazyVisit& visit) const {
  // A visit that commits changes to this table makes the rest of the scan
  // start again after it (a loop, not a recursion: a visit may commit at
  // every record).
  for (;;) {
    std::uint64_t resumeAt = 0;
    const bool ok = ScanOnce(first, last, needs, visit, resumeAt);
    if (resumeAt == 0) return ok;
    first = resumeAt;
  }
}

bool TableState::ScanParts(const PartHooks& parts) const {
  std::uint64_t resumeAt = 0;
  // Records come deciphered in part; reads through their lazy records
  // decipher the rest on the reader threads.
  return ScanOnce(1, Count(), ScanNeeds{false, -1, false, true}, {}, resumeAt, &parts);
}

// One pass of a scan over the records first..lastOnDisk on disk: what the
// threads that read blocks and the thread that visits them share.
struct TableState::ScanPass {
  ScanPass(const TableState& table, std::uint64_t firstRecord, std::uint64_t lastRecord, const ScanNeeds& scanNeeds,
           const LazyVisit& scanVisit, const PartHooks* partHooks, std::uint64_t& resume)
      : needs(scanNeeds),
        visit(scanVisit),
        parts(partHooks),
        resumeAt(resume),
        key(table.m_key ? &*table.m_key : nullptr),
        coder(table.m_header.schema, key),
        rb(table.m_header.schema.recordBytes),
        disk(coder.DiskBytes()),
        byBlocks(coder.ByBlocks() && !needs.whole),
        fieldBlocks(needs.field >= 0 ? coder.BlocksOf(table.m_header.schema.fields[needs.field].offset,
                                                      table.m_header.schema.fields[needs.field].size)
                                     : 0),
        numberField(needs.number && needs.field >= 0 && !IsMemoType(table.m_header.schema.fields[needs.field].type)
                        ? &table.m_header.schema.fields[needs.field]
                        : nullptr),
        changes(table.m_fileChanges),
        prefetchBytes(std::min<std::uint32_t>(rb, 512)),
        first(firstRecord),
        lastOnDisk(lastRecord),
        per(std::max<std::uint64_t>(1, ScanBlockBytes / disk)),
        blocks((lastOnDisk - first + 1 + per - 1) / per) {}

  const ScanNeeds& needs;
  const LazyVisit& visit;
  const PartHooks* parts;
  std::uint64_t& resumeAt;
  const TableKey* key;
  RecordCoder coder;  // the visiting thread's
  const std::uint32_t rb;
  const std::uint32_t disk;
  const bool byBlocks;
  const std::uint64_t fieldBlocks;
  // Blocks the visits read through their lazy records: later blocks of
  // records decipher them ahead.
  std::uint64_t learned = 0;
  const StoredField* numberField;
  const std::uint64_t changes;  // the file's changes when the pass began
  const std::uint32_t prefetchBytes;
  const std::uint64_t first;
  const std::uint64_t lastOnDisk;
  const std::uint64_t per;  // records in a block
  const std::uint64_t blocks;
};

// The blocks of a parallel scan handed between the workers and the
// visiting thread: each block is read and decoded by one worker into the
// slot `block % slots`; the visiting thread visits the blocks in order and
// frees each slot for the block `slots` further on.
struct TableState::BlockHandoff {
  explicit BlockHandoff(std::size_t n) : slots(n), ring(n), freeFor(n), holds(n) {
    for (std::size_t i = 0; i < slots; ++i) {
      freeFor[i].store(i);
      holds[i].store(NoBlock);
    }
  }
  const std::size_t slots;
  SlotRing ring;
  // Per slot: the block it is free to take next, and the block it holds
  // decoded. One thread waits on each at a time, so a change wakes one.
  std::vector<std::atomic<std::uint64_t>> freeFor;
  std::vector<std::atomic<std::uint64_t>> holds;
  std::atomic<std::uint64_t> next{0};  // the next block a worker takes
  std::atomic<bool> stop{false};
};

bool TableState::ScanOnce(std::uint64_t first, std::uint64_t last, const ScanNeeds& needs, const LazyVisit& visit,
                          std::uint64_t& resumeAt, const PartHooks* parts) const {
  static_assert(ScanPartSlots >= 2 * MaxScanWorkers, "a part slot for every block in flight");
  if (m_broken || FailedByRead()) return false;
  first = std::max<std::uint64_t>(first, 1);
  last = std::min(last, Count());
  if (first > last) return true;
  const std::uint64_t committed = m_committed;
  const std::uint64_t lastOnDisk = std::min(last, committed);
  if (first <= lastOnDisk) {
    ScanPass pass(*this, first, lastOnDisk, needs, visit, parts, resumeAt);
    BlocksEnd end = ScanBlocksInParallel(pass);
    if (end == BlocksEnd::NotStarted) end = ScanBlocksInTurn(pass);
    if (end == BlocksEnd::ReadFailed) {
      m_error = "读取表文件失败（" + SystemErrorText() + "）：" + m_programPath;
      return RefusedRead();
    }
    if (end == BlocksEnd::Stopped) return true;
  }
  return VisitHeldRecords(first, last, committed, visit, parts, resumeAt);
}

TableState::BlocksEnd TableState::ScanBlocksInParallel(ScanPass& pass) const {
  const unsigned hardware = std::thread::hardware_concurrency();
  const std::uint64_t records = pass.lastOnDisk - pass.first + 1;
  const unsigned workers =
      records * pass.disk < ParallelScanBytes || hardware < 2 ? 0 : std::min<unsigned>(MaxScanWorkers, hardware);
  if (workers == 0) return BlocksEnd::NotStarted;
  // Records are visited in the same order, with the same images, as by one
  // thread, and a visit that stops or a block that cannot be read ends the
  // scan at the same record.
  BlockHandoff handoff(2 * workers);
  std::vector<std::thread> threads;
  // However the visits end (a visit that throws included), the workers
  // are told to stop and joined.
  struct Joiner {
    std::vector<std::thread>& threads;
    BlockHandoff& handoff;
    ~Joiner() {
      handoff.stop.store(true);
      for (auto& f : handoff.freeFor) {
        f.store(NoBlock);
        f.notify_all();
      }
      for (auto& t : threads) t.join();
    }
  } joiner{threads, handoff};
  threads.reserve(workers);
  for (unsigned w = 0; w < workers; ++w) {
    try {
      threads.emplace_back([&] { DecodeBlocksOnWorker(pass, handoff); });
    } catch (const std::system_error&) {
      break;  // as many as the system gives
    }
  }
  if (threads.empty()) return BlocksEnd::NotStarted;
  return VisitBlocksInOrder(pass, handoff);
}

void TableState::DecodeBlocksOnWorker(ScanPass& pass, BlockHandoff& handoff) const {
  RecordCoder coder(m_header.schema, pass.key);
  const std::size_t slots = handoff.slots;
  for (;;) {
    const std::uint64_t b = handoff.next.fetch_add(1);
    if (b >= pass.blocks || !WaitForBlock(handoff.freeFor[b % slots], b, handoff.stop)) return;
    const std::uint64_t number = pass.first + b * pass.per;
    try {
      DecodeBlock(pass, coder, handoff.ring[b % slots], number, std::min(pass.per, pass.lastOnDisk - number + 1),
                  b % slots);
    } catch (...) {
      handoff.ring[b % slots].read = false;  // out of memory: the block fails as unread
      handoff.ring[b % slots].why = text::SystemErrorText(ENOMEM);
    }
    handoff.holds[b % slots].store(b, std::memory_order_release);
    handoff.holds[b % slots].notify_one();
  }
}

TableState::BlocksEnd TableState::VisitBlocksInOrder(ScanPass& pass, BlockHandoff& handoff) const {
  const std::size_t slots = handoff.slots;
  for (std::uint64_t b = 0; b < pass.blocks; ++b) {
    ScanSlot& slot = handoff.ring[b % slots];
    WaitForBlock(handoff.holds[b % slots], b, handoff.stop);
    if (!slot.read) {
      // The worker noted the reason on its own thread: it is noted on this
      // one too, so the scan's failure says it, never an older failure's.
      NoteFailure(slot.why);
      return BlocksEnd::ReadFailed;
    }
    if (!VisitBlock(pass, slot, pass.first + b * pass.per, b % slots)) return BlocksEnd::Stopped;
    handoff.freeFor[b % slots].store(b + slots, std::memory_order_release);
    handoff.freeFor[b % slots].notify_one();
  }
  return BlocksEnd::AllVisited;
}

TableState::BlocksEnd TableState::ScanBlocksInTurn(ScanPass& pass) const {
  SlotRing ring(1);
  for (std::uint64_t number = pass.first; number <= pass.lastOnDisk;) {
    const std::uint64_t n = std::min(pass.per, pass.lastOnDisk - number + 1);
    DecodeBlock(pass, pass.coder, ring[0], number, n, 0);
    if (!ring[0].read) return BlocksEnd::ReadFailed;
    if (!VisitBlock(pass, ring[0], number, 0)) return BlocksEnd::Stopped;
    number += n;
  }
  return BlocksEnd::AllVisited;
}

void TableState::DecodeBlock(ScanPass& pass, RecordCoder& coder, ScanSlot& slot, std::uint64_t number, std::uint64_t n,
                             std::size_t slotIndex) const {
  slot.bytes.resize(static_cast<std::size_t>(n * pass.disk));
  slot.images.resize(static_cast<std::size_t>(n));
  slot.byBlocks = pass.byBlocks;
  slot.read =
      m_edb.ReadAt(m_header.schema.headerBytes + (number - 1) * pass.disk, slot.bytes.data(), slot.bytes.size());
  if (!slot.read) {
    slot.why = SystemErrorText();
    return;
  }
  if (pass.byBlocks) {
    slot.done.resize(static_cast<std::size_t>(n));
    const std::uint64_t want = pass.fieldBlocks | __atomic_load_n(&pass.learned, __ATOMIC_RELAXED);
    coder.DecodeBlocks(slot.bytes.data(), n, number, want, slot.images.data(), slot.done.data());
  } else {
    coder.Decode(slot.bytes.data(), n, number, slot.images.data());
  }
  // What the visit would fetch from every record, gathered while the
  // records are in this thread's cache.
  if (!pass.needs.whole) {
    slot.flags.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < n; ++i) slot.flags[i] = slot.images[i] ? slot.images[i][0] : 0;
  }
  if (pass.numberField) {
    slot.numbers.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < n; ++i)
      slot.numbers[i] = slot.images[i] ? FixedNumber(*pass.numberField, slot.images[i]) : 0;
  }
  if (pass.parts) HandBlockToPart(pass, coder, slot, number, slotIndex);
}

void TableState::HandBlockToPart(ScanPass& pass, RecordCoder& coder, ScanSlot& slot, std::uint64_t number,
                                 std::size_t slotIndex) const {
  // The part's reads decipher what else they need on this thread, with
  // this thread's coder.
  LazyBlocks lazy{pass.byBlocks ? &coder : nullptr,
                  slot.bytes.data(),
                  slot.images.size(),
                  slot.images.data(),
                  slot.done.data(),
                  &pass.learned,
                  nullptr,
                  nullptr};
  const std::size_t n = slot.images.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char* image = slot.images[i];
    LazyRecord record{&lazy, i};
    LazyRecord* lazyRecord = image && pass.byBlocks ? &record : nullptr;
    if (!m_dirty.empty()) {
      auto it = m_dirty.find(number + i);
      if (it != m_dirty.end()) {
        image = it->second.data();
        lazyRecord = nullptr;
      }
    }
    pass.parts->read(slotIndex, number + i, image, lazyRecord);
  }
}

bool TableState::VisitBlock(ScanPass& pass, ScanSlot& slot, std::uint64_t number, std::size_t slotIndex) const {
  if (pass.parts) return pass.parts->merge(slotIndex);
  LazyBlocks lazy{slot.byBlocks ? &pass.coder : nullptr,
                  slot.bytes.data(),
                  slot.images.size(),
                  slot.images.data(),
                  slot.done.data(),
                  &pass.learned,
                  pass.needs.whole ? nullptr : slot.flags.data(),
                  pass.numberField ? slot.numbers.data() : nullptr};
  // The block was decoded on another core: the records ahead are fetched
  // into this core's cache while the visit works.
  const std::uint32_t disk = pass.disk;
  const std::uint32_t prefetchBytes = pass.prefetchBytes;
  const unsigned char* ahead = slot.bytes.data() + (disk - pass.rb);
  const std::size_t count = slot.images.size();
  const bool fetch = pass.needs.whole || pass.needs.views || !pass.numberField;
  for (std::size_t i = 0; i < count; ++i, ++number) {
    if (fetch && i + PrefetchRecords < count) {
      const unsigned char* next = ahead + (i + PrefetchRecords) * disk;
      for (std::uint32_t at = 0; at < prefetchBytes; at += 64) __builtin_prefetch(next + at);
    }
    const unsigned char* image = slot.images[i];
    LazyRecord record{&lazy, i};
    LazyRecord* lazyRecord = image ? &record : nullptr;
    if (!m_dirty.empty()) {
      auto it = m_dirty.find(number);
      if (it != m_dirty.end()) {
        image = it->second.data();
        lazyRecord = nullptr;
      }
    }
    if (!pass.visit(number, image, lazyRecord)) return false;
    if (m_fileChanges != pass.changes) {
      // The visit committed changes to this table: the records after it
      // are read anew.
      pass.resumeAt = number + 1;
      return false;
    }
  }
  return true;
}

bool TableState::VisitHeldRecords(std::uint64_t first, std::uint64_t last, std::uint64_t committed,
                                  const LazyVisit& visit, const PartHooks* parts, std::uint64_t& resumeAt) const {
  const std::uint32_t rb = m_header.schema.recordBytes;
  if (parts) {
    const std::uint64_t from = std::max(first, committed + 1);
    if (from > last) return true;
    for (std::uint64_t number = from; number <= last; ++number)
      parts->read(0, number, m_pending.data() + (number - committed - 1) * rb, nullptr);
    parts->merge(0);
    return true;
  }
  const std::uint64_t changes = m_fileChanges;
  for (std::uint64_t number = std::max(first, committed + 1); number <= last; ++number) {
    if (!visit(number, m_pending.data() + (number - committed - 1) * rb, nullptr)) return true;
    if (m_fileChanges != changes) {
      // The visit committed changes to this table: the held records went
      // to the file and their buffer now holds others. The records after
      // it are read anew.
      resumeAt = number + 1;
      return true;
    }
  }
  return true;
}

bool TableState::Gather(const std::vector<std::uint64_t>& numbers,
                        const std::function<bool(std::size_t, const unsigned char*)>& visit) const {
  if (m_broken || FailedByRead()) return false;
  const std::uint32_t rb = m_header.schema.recordBytes;
  RecordCoder coder(m_header.schema, m_key ? &*m_key : nullptr);
  const std::uint32_t disk = coder.DiskBytes();
  const std::uint64_t per = std::max<std::uint64_t>(1, ScanBlockBytes / disk);
  const std::uint64_t gapRecords = GatherGapBytes / disk;
  std::vector<unsigned char> block;
  std::vector<const unsigned char*> images;
  for (std::size_t i = 0; i < numbers.size();) {
    const std::uint64_t first = numbers[i];
    if (first < 1 || first > Count() || (i > 0 && first <= numbers[i - 1])) {
      m_error = "没有当前记录";
      return false;
    }
    auto changed = m_dirty.empty() ? m_dirty.end() : m_dirty.find(first);
    if (first > m_committed || changed != m_dirty.end()) {
      if (!visit(i, first > m_committed ? m_pending.data() + (first - m_committed - 1) * rb : changed->second.data()))
        return true;
      ++i;
      continue;
    }
    // A block from `first` to the last listed record on disk within reach.
    const std::uint64_t limit = std::min(m_committed, first + per - 1);
    std::size_t j = i + 1;
    while (j < numbers.size() && numbers[j] > numbers[j - 1] && numbers[j] <= limit &&
           numbers[j] - numbers[j - 1] - 1 <= gapRecords)
      ++j;
    const std::uint64_t n = numbers[j - 1] - first + 1;
    block.resize(static_cast<std::size_t>(n * disk));
    if (!m_edb.ReadAt(m_header.schema.headerBytes + (first - 1) * disk, block.data(), block.size())) {
      m_error = "读取表文件失败（" + SystemErrorText() + "）：" + m_programPath;
      return RefusedRead();
    }
    images.resize(j - i);
    for (std::size_t b = i; b < j;) {
      std::size_t e = b + 1;
      while (e < j && numbers[e] == numbers[e - 1] + 1) ++e;
      coder.Decode(block.data() + (numbers[b] - first) * disk, e - b, numbers[b], images.data() + (b - i));
      b = e;
    }
    for (std::size_t k = i; k < j; ++k) {
      const unsigned char* image = images[k - i];
      if (!m_dirty.empty()) {
        auto it = m_dirty.find(numbers[k]);
        if (it != m_dirty.end()) image = it->second.data();
      }
      if (!visit(k, image)) return true;
    }
    i = j;
  }
  return true;
}

// ---- commit --------------------------------------------------------------------

std::uint64_t TableState::HeldBytes() const {
  return m_dirty.size() * static_cast<std::uint64_t>(m_header.schema.recordBytes) + m_pending.size() +
         (m_memo ? m_memo->PendingBytes() : 0);
}

bool TableState::CommitIfLarge() { return HeldBytes() < g_heldChangesLimit || CommitOnTheWay(); }

void SetHeldChangesLimitForTesting(std::uint64_t bytes) { g_heldChangesLimit = bytes > 0 ? bytes : LargeHeldBytes; }

void TableState::RollBackAfterFailedCommit() {
  std::string why;
  if (!RecoverTable(m_native, nullptr, &why, JournalSettling::UndoCommit)) MarkBroken(why);
  InvalidateCache();
}

void TableState::MarkBroken(std::string why) {
  m_broken = true;
  if (m_brokenWhy.empty()) m_brokenWhy = why.empty() ? SystemErrorText() : std::move(why);
}

std::string TableState::RefusedWriteText(std::string_view readOnly, std::string_view broken) const {
  if (m_readOnly || !m_broken) return std::string(readOnly) + "：" + m_programPath;
  return "表文件处于错误状态（" + m_brokenWhy + "），" + std::string(broken) + "：" + m_programPath;
}

// What one commit works from: the changed records in number order, cut into
// the spans written with one write each, their bytes as on disk (what the
// journal saves), and what the index files must take in.
struct TableState::CommitPlan {
  explicit CommitPlan(const TableState& table)
      : coder(table.m_header.schema, table.m_key ? &*table.m_key : nullptr), disk(coder.DiskBytes()) {}

  RecordCoder coder;
  const std::uint32_t disk;
  std::vector<std::uint64_t> numbers;
  std::vector<CommitSpan> spans;
  // The spans' bytes as on disk, back to back.
  std::vector<unsigned char> originals;
  // A change set holding the table syncs for the commit.
  bool deferSyncs = false;
  bool journaled = false;
  // Per index: keys of the added records, and whether a change in place
  // moved an indexed key (then it is rebuilt).
  std::vector<IndexEntries> added;
  std::vector<bool> rebuild;
};

bool TableState::Commit() { return CommitAs(true); }

bool TableState::CommitOnTheWay() { return CommitAs(false); }

bool TableState::CommitAs(bool asked) {
  if (!m_readFailure.empty()) {
    // What is held may rest on a value the disk did not give.
    if (!m_readOnly) DropHeldChanges();
    m_error = m_readFailure;
    return false;
  }
  if (m_readOnly) return true;
  const bool memoPending = m_memo && m_memo->HasPending();
  const bool nothingHeld = m_dirty.empty() && m_pendingCount == 0 && !memoPending;
  if (m_broken && !(nothingHeld && !m_beforeCommitsOnTheWay)) {
    m_error = RefusedWriteText("", "请重新打开");
    return false;
  }
  if (nothingHeld) {
    if (asked) KeepCommitsOnTheWay();
    return true;
  }
  if (!asked && !m_beforeCommitsOnTheWay) {
    auto mark = std::make_unique<UndoRecord>();
    if (!MarkAsItStands(*mark)) {
      DropHeldChanges();
      return false;
    }
    m_beforeCommitsOnTheWay = std::move(mark);
    m_stampBeforeCommitsOnTheWay = m_header.tableStamp;
  }
  if (CommitHeld()) {
    if (asked) KeepCommitsOnTheWay();
    return true;
  }
  // The failed commit put back what it began; the changes it held go too,
  // with the commits made on the way before it, so that no later commit (a
  // flush, a close, a Table going out of scope once the disk works again)
  // stores what the caller was told failed.
  DropHeldChanges();
  return false;
}

void TableState::DropHeldChanges() {
  m_dirty.clear();
  m_pending.clear();
  m_pendingCount = 0;
  if (m_memo) m_memo->DiscardPendingAfter(0);
  InvalidateCache();
  PutBackCommitsOnTheWay();
}

void TableState::KeepCommitsOnTheWay() {
  if (!m_beforeCommitsOnTheWay) return;
  DropMark(m_beforeCommitsOnTheWay.get());
  m_beforeCommitsOnTheWay.reset();
}

void TableState::PutBackCommitsOnTheWay() {
  if (!m_beforeCommitsOnTheWay) return;
  const std::unique_ptr<UndoRecord> mark = std::move(m_beforeCommitsOnTheWay);
  if (std::find(m_marks.begin(), m_marks.end(), mark.get()) == m_marks.end()) return;
  const std::string failure = m_error;
  if (!RestoreMark(*mark)) {
    // The commits on the way stay on disk: the table refuses further
    // writes until it is opened again, and says why.
    m_error = (failure.empty() ? "" : failure + "；") + m_error;
    MarkBroken(m_error);
  }
  DropMark(mark.get());
}

bool TableState::CommitHeld() {
  CommitPlan plan(*this);
  if (!LetChangeSetsJournal(plan)) return false;
  if (!WriteMemoValues(plan)) return false;
  PlanChangedRecords(plan);
  if (!plan.numbers.empty()) {
    if (!JournalChangedRecords(plan)) return false;
    if (!WriteChangedRecords(plan)) return false;
  }
  if (!WriteAddedRecords(plan)) return false;
  if (!SyncRecords(plan)) return false;
  if (!WriteNextHeaderSlot(plan)) return false;
  RemoveCommitJournal(plan);
  NoteIndexChanges(plan);
  TakeInHeldChanges();
  UpdateIndexes(plan);
  return true;
}

bool TableState::FailCommitWrite(bool journaled) {
  m_error = "写入表文件失败（" + SystemErrorText() + "）：" + m_programPath;
  if (journaled) RollBackAfterFailedCommit();
  return false;
}

bool TableState::LetChangeSetsJournal(CommitPlan& plan) {
  // A change set holding the table has its journal on disk first. Its
  // journal puts the table back whatever part of this commit reached the
  // disk, so the commit's syncs wait for the change set's commit.
  std::string why;
  // The slot the commit ends with is journalled first, so a recovery knows
  // each header this change gave the table from any other copy of it.
  const std::optional<HeaderSlot> next = NextHeaderSlot(!m_dirty.empty());
  unsigned char slotBytes[SlotBytes];
  if (next) EncodeSlot(*next, m_header.tableStamp, slotBytes);
  for (UndoRecord* mark : m_marks) {
    mark->committedSince = true;
    if (mark->beforeWrite && !mark->beforeWrite(1 - m_activeSlot, next ? slotBytes : nullptr, &why)) {
      m_error = why + "：" + m_programPath;
      return false;
    }
    plan.deferSyncs = plan.deferSyncs || mark->beforeWrite;
  }
  return true;
}

bool TableState::WriteMemoValues(const CommitPlan& plan) {
  // Memo values first, so no record on disk points past them.
  std::string why;
  if (m_memo && !m_memo->Flush(!plan.deferSyncs, &why)) {
    m_error = why + "：" + m_programPath;
    return false;
  }
  return true;
}

void TableState::PlanChangedRecords(CommitPlan& plan) const {
  plan.numbers.reserve(m_dirty.size());
  for (const auto& entry : m_dirty) plan.numbers.push_back(entry.first);
  std::sort(plan.numbers.begin(), plan.numbers.end());
  plan.spans = CommitSpans(plan.numbers, plan.disk);
  plan.originals.resize(plan.spans.empty() ? 0 : plan.spans.back().at + plan.spans.back().count * plan.disk);
}

bool TableState::JournalChangedRecords(CommitPlan& plan) {
  const std::uint32_t disk = plan.disk;
  if (!ReadSpans(m_edb, m_header.schema.headerBytes, plan.spans, disk, plan.originals.data()))
    return FailCommitWrite(false);
  unsigned char slots[2 * SlotBytes];
  if (!m_edb.ReadAt(SlotsOffset, slots, sizeof slots)) return FailCommitWrite(false);
  if (!m_marks.empty()) {
    // Undo marks keep the bytes of the changed records as they stand.
    std::vector<const unsigned char*> at(plan.numbers.size());
    for (const CommitSpan& s : plan.spans) {
      for (std::size_t i = s.begin; i < s.end; ++i)
        at[i] = plan.originals.data() + s.at + (plan.numbers[i] - s.first) * disk;
    }
    if (!SaveOriginals(plan.numbers, at, disk)) return false;
  }
  std::vector<std::pair<std::uint64_t, const unsigned char*>> saved;
  saved.reserve(plan.originals.size() / disk);
  for (const CommitSpan& s : plan.spans) {
    for (std::uint64_t r = 0; r < s.count; ++r)
      saved.emplace_back(s.first + r, plan.originals.data() + s.at + r * disk);
  }
  std::string why;
  if (!WriteRollbackJournal(JournalPath(m_native), m_header.tableStamp, disk, slots, saved, &why)) {
    m_error = why + "：" + m_programPath;
    return false;
  }
  plan.journaled = true;
  return true;
}

bool TableState::WriteChangedRecords(CommitPlan& plan) {
  const std::uint32_t rb = m_header.schema.recordBytes;
  const std::uint32_t disk = plan.disk;
  const std::vector<std::uint64_t>& numbers = plan.numbers;
  std::vector<unsigned char> images;
  std::vector<unsigned char> out;
  for (const CommitSpan& s : plan.spans) {
    // The records between the runs go back as they were read.
    out.assign(plan.originals.begin() + static_cast<std::ptrdiff_t>(s.at),
               plan.originals.begin() + static_cast<std::ptrdiff_t>(s.at + s.count * disk));
    ForRunsIn(numbers, s, [&](std::size_t b, std::size_t e) {
      images.resize((e - b) * rb);
      for (std::size_t i = b; i < e; ++i) std::memcpy(images.data() + (i - b) * rb, m_dirty[numbers[i]].data(), rb);
      plan.coder.Encode(images.data(), e - b, numbers[b], out.data() + (numbers[b] - s.first) * disk);
    });
    if (!m_edb.WriteAt(m_header.schema.headerBytes + (s.first - 1) * disk, out.data(), out.size()))
      return FailCommitWrite(true);
  }
  return true;
}

bool TableState::WriteAddedRecords(CommitPlan& plan) {
  if (m_pendingCount == 0) return true;
  const std::uint32_t rb = m_header.schema.recordBytes;
  const std::uint32_t disk = plan.disk;
  // Without a password the added records are sealed where they lie and
  // written at once; with one they are enciphered into a small buffer and
  // written a block at a time.
  const std::uint64_t per = m_key ? std::max<std::uint64_t>(1, ScanBlockBytes / disk) : m_pendingCount;
  std::vector<unsigned char> enciphered(m_key ? static_cast<std::size_t>(std::min(per, m_pendingCount) * disk) : 0);
  for (std::uint64_t done = 0; done < m_pendingCount;) {
    const std::uint64_t n = std::min(per, m_pendingCount - done);
    unsigned char* images = m_pending.data() + done * rb;
    unsigned char* out = m_key ? enciphered.data() : images;
    plan.coder.Encode(images, n, m_committed + 1 + done, out);
    if (!m_edb.WriteAt(m_header.schema.headerBytes + (m_committed + done) * disk, out, n * disk))
      return FailCommitWrite(plan.journaled);
    done += n;
  }
  return true;
}

bool TableState::SyncRecords(const CommitPlan& plan) {
  if ((plan.journaled || m_pendingCount > 0) && !plan.deferSyncs && !m_edb.Sync())
    return FailCommitWrite(plan.journaled);
  return true;
}

std::optional<HeaderSlot> TableState::NextHeaderSlot(bool changedInPlace) const {
  HeaderSlot next;
  next.sequence = m_slot.sequence + 1;
  next.recordCount = m_committed + m_pendingCount;
  next.changeCounter = m_slot.changeCounter + (changedInPlace ? 1 : 0);
  if (next.recordCount == m_slot.recordCount && next.changeCounter == m_slot.changeCounter) return std::nullopt;
  return next;
}

bool TableState::WriteNextHeaderSlot(const CommitPlan& plan) {
  YJ_INVARIANT(m_committed == m_slot.recordCount, "the committed records are those the slot in force counts");
  YJ_INVARIANT(m_pending.size() == m_pendingCount * m_header.schema.recordBytes,
               "the held records are the ones counted as added");
  const int target = 1 - m_activeSlot;
  if (const std::optional<HeaderSlot> planned = NextHeaderSlot(!plan.numbers.empty())) {
    const HeaderSlot& next = *planned;
    // A slot never counts a record the file does not hold whole: the
    // records were written before it.
    YJ_INVARIANT(
        [&] {
          const fs::Reading<std::uint64_t> held = m_edb.Size();
          return held.Failed() || held.Value() >= m_header.schema.headerBytes + next.recordCount * plan.disk;
        }(),
        "the file holds every record the next header slot counts");
    unsigned char slotBytes[SlotBytes];
    EncodeSlot(next, m_header.tableStamp, slotBytes);
    // Without a rollback journal (records only added) the slot the commit
    // overwrites is kept here: a slot written but not synced is put back,
    // so a commit that answers a failure is not found done at the next
    // open.
    unsigned char oldSlot[SlotBytes];
    const std::uint64_t at = SlotsOffset + target * SlotBytes;
    if (!plan.journaled && !m_edb.ReadAt(at, oldSlot, SlotBytes)) return FailCommitWrite(false);
    if (!m_edb.WriteAt(at, slotBytes, SlotBytes) || (!plan.deferSyncs && !m_edb.Sync())) {
      bool putBack = plan.journaled;
      {
        const KeptFailure failure;
        putBack = putBack || (m_edb.WriteAt(at, oldSlot, SlotBytes) && m_edb.Sync());
      }
      FailCommitWrite(plan.journaled);
      // A slot that cannot be put back counts the records as written: the
      // table is left for the next open to read as it stands.
      if (!putBack) MarkBroken(m_error);
      return false;
    }
    m_slot = next;
    m_activeSlot = target;
  }
  m_syncOwed = m_syncOwed || plan.deferSyncs;
  return true;
}

void TableState::RemoveCommitJournal(const CommitPlan& plan) {
  if (!plan.journaled) return;
  // The commit is done: its header slot is written. The journal goes (or is
  // overwritten when the disk refuses its removal); one that stays all the
  // same, or comes back after a power cut, finds that slot at the next open
  // and is deleted without undoing the commit (RecoverTable).
  if (DisposeJournal(JournalPath(m_native))) SyncFolder(m_native.parent_path());
}

void TableState::NoteIndexChanges(CommitPlan& plan) {
  const Schema& schema = m_header.schema;
  const std::uint32_t rb = schema.recordBytes;
  const std::uint32_t disk = plan.disk;
  const std::vector<std::uint64_t>& numbers = plan.numbers;
  plan.added.resize(m_indexes.size());
  plan.rebuild.assign(m_indexes.size(), false);
  if (m_indexes.empty()) return;
  // The records as they were, deciphered (nullptr: damaged, so the key may
  // have changed).
  std::vector<const unsigned char*> before(numbers.size());
  for (const CommitSpan& s : plan.spans) {
    ForRunsIn(numbers, s, [&](std::size_t b, std::size_t e) {
      plan.coder.Decode(plan.originals.data() + s.at + (numbers[b] - s.first) * disk, e - b, numbers[b],
                        before.data() + b);
    });
  }
  for (std::size_t x = 0; x < m_indexes.size(); ++x) {
    const StoredField& f = schema.fields[m_indexes[x]->field];
    for (std::size_t i = 0; i < numbers.size() && !plan.rebuild[x]; ++i) {
      if (!before[i] || FixedKey(f, before[i]) != FixedKey(f, m_dirty[numbers[i]].data())) plan.rebuild[x] = true;
    }
    plan.added[x].keyBytes = FixedKeyBytes(f);
    for (std::uint64_t i = 0; i < m_pendingCount && !plan.rebuild[x]; ++i)
      plan.added[x].Add(FixedKey(f, m_pending.data() + i * rb), m_committed + i + 1);
  }
}

void TableState::TakeInHeldChanges() {
  m_committed += m_pendingCount;
  m_pending.clear();
  m_pendingCount = 0;
  m_dirty.clear();
  InvalidateCache();
}

void TableState::UpdateIndexes(const CommitPlan& plan) {
  std::string why;
  for (std::size_t x = 0; x < m_indexes.size(); ++x) {
    AttachedIndex& index = *m_indexes[x];
    if (!index.usable || plan.rebuild[x]) {
      RebuildIndex(index);
      continue;
    }
    if (!index.file.Append(plan.added[x], m_header.tableStamp, m_slot.changeCounter, &why)) {
      index.usable = false;
      m_error = why;
      continue;
    }
    if (index.file.TailTooLong()) RebuildIndex(index);
  }
}

bool TableState::SyncDeferred() {
  if (!m_syncOwed) return true;
  std::string why;
  if (!m_edb.Sync() || (m_memo && !m_memo->Flush(true, &why))) {
    m_error = "写入表文件失败（" + SystemErrorText() + "）：" + m_programPath;
    return false;
  }
  m_syncOwed = false;
  return true;
}

bool TableState::RefusedThroughLink() const {
  const std::string& refusal = m_edb.WriteRefusal().empty() && m_memo ? m_memo->WriteRefusal() : m_edb.WriteRefusal();
  if (refusal.empty()) return false;
  m_error = "不能写入表文件（" + refusal + "）：" + m_programPath;
  return true;
}

// ---- rewrites ------------------------------------------------------------------

bool TableState::Rewrite(const Schema& schema, const CipherParams& cipher,
                         const std::function<bool(TableWriter&)>& fill) {
  if (m_readOnly || m_broken) {
    m_error = RefusedWriteText("表文件以只读方式打开，不能写入", "不能写入");
    return false;
  }
  if (FailedByRead() || RefusedThroughLink()) return false;
  if (m_marks.size() > (m_beforeCommitsOnTheWay ? 1u : 0u)) {
    // A mark could not put a rewritten file back. Refused before anything
    // is tried, the held changes stay for a rewrite once it is released.
    m_error = "表文件有未释放的撤销点，不能整表重写：" + m_programPath;
    return false;
  }
  bool replaced = false;
  {
    const OwnReads reads(m_readFailure);
    replaced = ReplaceFilesWith(schema, cipher, fill);
  }
  if (replaced) {
    // A rewrite is a commit the caller asked for: it took up the commits
    // made on the way.
    KeepCommitsOnTheWay();
    return true;
  }
  // The rewrite took what was held into its new files: a failed one drops
  // it, as a failed commit does, with the commits made on the way, which
  // are put back while the table is still the file they were made on (a
  // replace its journal carries out is kept: the old file is gone).
  if (m_beforeCommitsOnTheWay && (m_broken || m_header.tableStamp != m_stampBeforeCommitsOnTheWay))
    KeepCommitsOnTheWay();
  DropHeldChanges();
  return false;
}

bool TableState::ReplaceFilesWith(const Schema& schema, const CipherParams& cipher,
                                  const std::function<bool(TableWriter&)>& fill) {
  std::string why;
  TableWriter writer;
  if (!writer.Begin(m_native, schema, cipher, &why)) {
    m_error = why + "：" + m_programPath;
    return false;
  }
  if (!fill(writer)) {
    writer.Abandon();
    if (m_error.empty()) m_error = writer.Error();
    return false;
  }
  if (!writer.Finish(&why)) {
    m_error = why + "：" + m_programPath;
    return false;
  }
  if (!writer.Install(&why)) {
    m_error = why + "：" + m_programPath;
    // The renames finish on reopening; a journal that cannot be looked at
    // may stand, and the reopen looks again.
    if (!HasJournal(m_native).NotThere()) Reopen(m_key);
    return false;
  }
  // The new files are in place: the rewrite is kept, and said done even
  // when the disk refuses the open of them (tried twice): the table then
  // holds nothing and refuses every read and write until it is opened again.
  if (!Reopen(cipher.key)) (void)Reopen(cipher.key);
  return true;
}

bool TableState::Reopen(const std::optional<TableKey>& key) {
  m_edb.Close();
  m_memo.reset();
  m_dirty.clear();
  m_pending.clear();
  m_pendingCount = 0;
  InvalidateCache();
  OpenOptions options;
  options.readOnly = m_readOnly;
  std::string why;
  if (!OpenFiles(m_native, options, key, &why)) {
    m_error = why;
    MarkBroken(why);
    return false;
  }
  for (auto& index : m_indexes) {
    index->file.SetKey(m_key);
    const int field = m_header.schema.Find(index->file.FieldName());
    if (field < 0 || IsMemoType(m_header.schema.fields[field].type)) {
      index->usable = false;
      continue;
    }
    index->field = field;
    index->file.SetField(m_header.schema.fields[field].name, field + 1);
    RebuildIndex(*index);
  }
  return true;
}

// ---- indexes -------------------------------------------------------------------

std::filesystem::path TableState::ResolveIndexPath(const std::string& name) const {
  std::filesystem::path p;
  if (name.find('\\') != std::string::npos || name.find('/') != std::string::npos) {
    p = Normal(fs::NativePath(name));
  } else {
    p = m_native.parent_path() / fs::NativePath(name);
  }
  if (!p.has_extension()) p.replace_extension(".enx");
  return p;
}

bool TableState::RebuildIndex(AttachedIndex& index) {
  const OwnReads reads(m_readFailure);
  index.usable = false;
  for (UndoRecord* mark : m_marks) {
    for (auto& head : mark->indexes) head.rebuilt = head.rebuilt || head.path == index.file.Path();
  }
  if (m_readOnly) return false;
  const StoredField& f = m_header.schema.fields[index.field];
  IndexEntries entries;
  entries.keyBytes = FixedKeyBytes(f);
  const std::string zero(entries.keyBytes, '\0');
  const bool read = Scan(1, Count(), [&](std::uint64_t number, const unsigned char* image) {
    entries.Add(image ? FixedKey(f, image) : zero, number);
    return true;
  });
  std::string why;
  if (!read || !index.file.Rebuild(entries, f.type, m_header.tableStamp, m_slot.changeCounter, &why)) {
    if (!why.empty()) m_error = why;
    return false;
  }
  index.usable = true;
  return true;
}

bool TableState::BringIndexUpToDate(AttachedIndex& index) {
  const OwnReads reads(m_readFailure);
  const StoredField& f = m_header.schema.fields[index.field];
  const auto fit = index.file.Check(m_header.tableStamp, m_slot.changeCounter, m_committed, f.type, FixedKeyBytes(f));
  if (fit == IndexFile::Fit::Current) {
    index.usable = true;
    return true;
  }
  if (m_readOnly) {
    index.usable = false;  // lookups scan instead
    return true;
  }
  if (fit == IndexFile::Fit::Behind) {
    IndexEntries entries;
    entries.keyBytes = FixedKeyBytes(f);
    const std::string zero(entries.keyBytes, '\0');
    const bool read =
        Scan(index.file.EntryCount() + 1, m_committed, [&](std::uint64_t number, const unsigned char* image) {
          entries.Add(image ? FixedKey(f, image) : zero, number);
          return true;
        });
    std::string why;
    if (read && index.file.Append(entries, m_header.tableStamp, m_slot.changeCounter, &why)) {
      index.usable = true;
      if (index.file.TailTooLong()) RebuildIndex(index);
      return true;
    }
  }
  RebuildIndex(index);
  return true;
}

bool TableState::AttachIndex(const std::string& name) {
  const auto path = ResolveIndexPath(name);
  for (const auto& index : m_indexes) {
    if (index->file.Path() == path) return true;
  }
  auto index = std::make_unique<AttachedIndex>();
  std::string why;
  IndexFile::Salvage salvage;
  if (!index->file.Open(path, m_key, m_readOnly, &why, &salvage)) {
    // A damaged index is made anew when it still tells its field: by name
    // (a field name of this table does not turn up in a foreign file by
    // chance), or by position, type and key size in a file that starts as an
    // index does. Anything else is not taken for an index and never
    // overwritten.
    const Schema& schema = m_header.schema;
    int field = salvage.fieldName.empty() ? -1 : schema.Find(salvage.fieldName);
    const int byPosition = schema.FromPosition(salvage.fieldPosition);
    if (field < 0 && salvage.magic && byPosition >= 0 &&
        static_cast<int>(schema.fields[byPosition].type) == salvage.typeCode &&
        FixedKeyBytes(schema.fields[byPosition]) == salvage.keyBytes) {
      field = byPosition;
    }
    if (!salvage.readable || field < 0 || IsMemoType(schema.fields[field].type)) {
      m_error = why + "：" + name;
      return false;
    }
    const StoredField& f = schema.fields[field];
    index->file.Prepare(path, f.name, field + 1, f.type, FixedKeyBytes(f), m_key, m_readOnly);
    index->field = field;
    if (!Commit()) return false;
    RebuildIndex(*index);  // read-only: stays unusable, lookups scan
    m_indexes.push_back(std::move(index));
    return true;
  }
  // By name; by position when the name cannot be read (the table's password
  // changed since the index was made) and the type agrees.
  const Schema& schema = m_header.schema;
  index->field = index->file.FieldName().empty() ? -1 : schema.Find(index->file.FieldName());
  const int byPosition = schema.FromPosition(index->file.FieldPosition());
  if (index->field < 0 && index->file.FieldName().empty() && byPosition >= 0 &&
      schema.fields[byPosition].type == index->file.Type()) {
    index->field = byPosition;
  }
  if (index->field < 0 || IsMemoType(schema.fields[index->field].type)) {
    m_error = "索引文件的字段不在表中：" + name;
    return false;
  }
  index->file.SetField(schema.fields[index->field].name, index->field + 1);
  if (!Commit()) return false;
  BringIndexUpToDate(*index);
  m_indexes.push_back(std::move(index));
  return true;
}

bool TableState::CreateIndex(const std::string& name, std::string_view fieldName) {
  if (m_readOnly || m_broken) {
    m_error = RefusedWriteText("表文件以只读方式打开，不能建立索引", "不能建立索引");
    return false;
  }
  if (RefusedThroughLink()) return false;
  const int field = m_header.schema.Find(fieldName);
  if (field < 0) {
    m_error = "字段不存在：" + std::string(fieldName);
    return false;
  }
  const StoredField& f = m_header.schema.fields[field];
  if (IsMemoType(f.type)) {
    m_error = "备注型和字节集字段不能建立索引：" + f.name;
    return false;
  }
  const auto path = ResolveIndexPath(name);
  std::erase_if(m_indexes, [&](const std::unique_ptr<AttachedIndex>& i) { return i->file.Path() == path; });
  auto index = std::make_unique<AttachedIndex>();
  index->file.Prepare(path, f.name, field + 1, f.type, FixedKeyBytes(f), m_key, m_readOnly);
  index->field = field;
  if (!Commit()) return false;
  if (!RebuildIndex(*index)) {
    if (m_error.empty()) m_error = "建立索引文件失败：" + name;
    return false;
  }
  m_indexes.push_back(std::move(index));
  return true;
}

bool TableState::RebuildIndexes() {
  if (!Commit()) return false;
  bool ok = true;
  for (auto& index : m_indexes) ok = RebuildIndex(*index) && ok;
  return ok;
}

std::vector<std::string> TableState::IndexNamesOnField(int field) const {
  std::vector<std::string> names;
  for (const auto& index : m_indexes) {
    if (index->field == field) names.push_back(fs::ShownNativePath(index->file.Path()));
  }
  return names;
}

namespace {

// The name an attached index answers to, from "dwbh", "dwbh.enx" or a path:
// its file name without extension, in lower case (IndexFile::Name).
std::string IndexNameOf(std::string_view indexName) {
  return text::LowerAscii(std::filesystem::path(fs::NativePath(indexName)).stem().string());
}

}  // namespace

std::string TableState::IndexedFieldName(std::string_view indexName) const {
  const std::string wanted = IndexNameOf(indexName);
  for (const auto& index : m_indexes) {
    if (index->file.Name() == wanted) return m_header.schema.fields[index->field].name;
  }
  return "";
}

std::optional<std::vector<std::uint64_t>> TableState::IndexLookup(std::string_view indexName, const Value& key,
                                                                  int* fieldIndex, bool* committed) {
  const std::string wanted = IndexNameOf(indexName);
  for (auto& index : m_indexes) {
    if (index->file.Name() != wanted) continue;
    if (fieldIndex) *fieldIndex = index->field;
    if (!CommitOnTheWay()) {
      if (committed) *committed = false;
      return std::nullopt;
    }
    if (!index->usable) return std::nullopt;
    auto found = index->file.Lookup(KeyForValue(m_header.schema.fields[index->field], key));
    if (!found) RebuildIndex(*index);  // an entry failed its checksum: the caller scans
    return found;
  }
  if (fieldIndex) *fieldIndex = -1;
  return std::nullopt;
}

}  // namespace yj::store::detail
