// Index files: reading, checking, rebuilding, appending and looking up.
#include "platform/store/store_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/store/store_checksum.h"
#include "platform/store/store_format.h"
#include "platform/store/store_journal.h"
#include "platform/text/gbk.h"

namespace yj::store::detail {
namespace {

constexpr char IndexMagic[8] = {'Y', 'J', 'I', 'N', 'D', 'E', 'X', '\x1A'};
// The prelude holds the magic, the format version, the flags, the field's type code, its 16-bit
// position, the key width, the field name from byte 24, the nonce at byte 88 and, at byte 124, a
// checksum of the 124 bytes before it.
constexpr std::uint32_t IndexPreludeBytes = 128;
constexpr std::uint32_t IndexStateOffset = 128;
// Entries start right after the 64-byte state block; each is key, 8-byte record number and 4-byte
// checksum.
constexpr std::uint32_t IndexEntriesOffset = 192;
constexpr std::size_t MaxKeyBytes = MaxTextWidth;

// Seals entry `i` (key and record number already in place).
void SealEntry(unsigned char* e, std::size_t keyBytes, std::uint64_t i, std::uint64_t nonce) {
  // Seeding with the entry's position XOR the file nonce makes an entry copied to another
  // position, or left over from a file with another nonce, fail EntryIntact even when its key and
  // number are whole.
  Put32(e + keyBytes + 8, Checksum32(e, keyBytes + 8, i ^ nonce));
}

bool EntryIntact(const unsigned char* e, std::size_t keyBytes, std::uint64_t i, std::uint64_t nonce) {
  return Get32(e + keyBytes + 8) == Checksum32(e, keyBytes + 8, i ^ nonce);
}

}  // namespace

// Keys are kept at a fixed width: a shorter key is padded with zero bytes and a longer one is cut
// to keyBytes, so memcmp over keyBytes both orders and matches them.
void IndexEntries::Add(const std::string& key, std::uint64_t number) {
  const std::size_t at = keys.size();
  keys.resize(at + keyBytes, 0);
  std::memcpy(keys.data() + at, key.data(), std::min(key.size(), keyBytes));
  numbers.push_back(number);
}

bool IndexFile::Open(const std::filesystem::path& path, const std::optional<TableKey>& key, bool readOnly,
                     std::string* error, Salvage* salvage) {
  m_path = path;
  m_key = key;
  m_readOnly = readOnly;
  std::string why;
  if (!m_file.Open(path, readOnly ? StoreFile::Mode::Read : StoreFile::Mode::ReadWrite, &why)) {
    // Missing only when a look says so; otherwise the open's own reason.
    if (error) *error = FileExistsNative(path).NotThere() ? "索引文件不存在" : "无法打开索引文件（" + why + "）";
    return false;
  }
  // Zeroed so that fields beyond a short read come out 0 in the salvage report rather than as
  // leftover stack bytes.
  unsigned char p[IndexPreludeBytes] = {};
  // A read the system refuses says nothing of the file: its reason, never
  // "damaged" (a salvage would make the index anew over it).
  const std::optional<std::size_t> read = m_file.ReadSomeAt(0, p, sizeof p);
  if (!read) {
    if (error) *error = "无法读取索引文件（" + SystemErrorText() + "）";
    m_file.Close();
    return false;
  }
  const std::size_t got = *read;
  // The field name reads only under the key it was written with.
  auto readName = [&](bool enciphered) {
    std::string result;
    // A name is read only when how it was written matches whether a key was given, and only when
    // the read reached its bytes (and the nonce, for an enciphered one); otherwise the result is
    // empty.
    if (enciphered != m_key.has_value() || got < (m_key ? 96u : 88u)) return result;
    unsigned char name[MaxFieldNameBytes];
    std::memcpy(name, p + 24, sizeof name);
    if (m_key) ApplyKeystream(*m_key, Get64(p + 88), 24, name, sizeof name);
    std::size_t nameLen = 0;
    while (nameLen < MaxFieldNameBytes && name[nameLen] != 0) ++nameLen;
    // Every byte after the first zero must be zero too: a wrong key or damage gives back an empty
    // name rather than a garbled one.
    bool padded = true;
    for (std::size_t i = nameLen; i < MaxFieldNameBytes; ++i) padded = padded && name[i] == 0;
    if (padded) result.assign(reinterpret_cast<const char*>(name), nameLen);
    return result;
  };
  const bool magic = got >= 8 && std::memcmp(p, IndexMagic, 8) == 0;
  const std::uint32_t flags = Get32(p + 12);
  const int code = p[16];
  const std::uint32_t keyBytes = Get32(p + 20);
  // Any one of these rejects the prelude: a short read, wrong magic, a bad checksum, another
  // format version, unknown flag bits, a code that is no field type or is a memo type, or a key
  // width of 0 or above MaxKeyBytes.
  if (got != sizeof p || !magic || Get32(p + 124) != Checksum32(p, 124, 0) || Get32(p + 8) != FormatVersion ||
      (flags & ~FlagEnciphered) != 0 || !IsFieldTypeCode(code) || IsMemoType(static_cast<FieldType>(code)) ||
      keyBytes == 0 || keyBytes > MaxKeyBytes) {
    // The flags may be damaged, so the name is deciphered exactly when a key was given; position,
    // type and width are reported only when the read reached byte 24.
    if (salvage) {
      *salvage = Salvage{};
      salvage->readable = true;
      salvage->magic = magic;
      salvage->fieldName = readName(m_key.has_value());
      if (got >= 24) {
        salvage->fieldPosition = Get16(p + 18);
        salvage->typeCode = code;
        salvage->keyBytes = keyBytes;
      }
    }
    if (error) *error = magic ? "索引文件已损坏" : "索引文件已损坏或不是砚霁索引文件";
    m_file.Close();
    return false;
  }
  m_enciphered = (flags & FlagEnciphered) != 0;
  m_type = static_cast<FieldType>(code);
  m_keyBytes = keyBytes;
  m_fieldPosition = Get16(p + 18);
  m_nonce = Get64(p + 88);
  m_fieldName = readName(m_enciphered);
  const fs::Reading<std::uint64_t> size = m_file.Size();
  if (size.Failed()) {
    if (error) *error = "无法读取索引文件（" + size.Why() + "）";
    m_file.Close();
    return false;
  }
  m_fileSize = size.Value();
  unsigned char s[64];
  // A state block that cannot be read or fails its nonce-seeded checksum leaves m_stateValid
  // false; Open still succeeds, and Check then reports Stale.
  m_stateValid = m_file.ReadAt(IndexStateOffset, s, sizeof s) && Get32(s + 60) == Checksum32(s, 60, m_nonce);
  if (m_stateValid) {
    m_tableStamp = Get64(s);
    m_changeCounter = Get64(s + 8);
    m_sortedCount = Get64(s + 16);
    m_entryCount = Get64(s + 24);
  }
  return true;
}

// Sets up an index that has not been written yet; the file is closed and the state is marked
// invalid, so Check reports Stale until Rebuild writes it.
void IndexFile::Prepare(const std::filesystem::path& path, std::string fieldName, int fieldPosition,
                        FieldType type, std::size_t keyBytes, const std::optional<TableKey>& key, bool readOnly) {
  m_file.Close();
  m_path = path;
  m_fieldName = std::move(fieldName);
  m_fieldPosition = fieldPosition;
  m_type = type;
  m_keyBytes = keyBytes;
  m_key = key;
  m_readOnly = readOnly;
  m_enciphered = key.has_value();
  m_stateValid = false;
  m_entryCount = m_sortedCount = 0;
}

std::string IndexFile::Name() const { return text::LowerAscii(m_path.stem().string()); }

IndexFile::Fit IndexFile::Check(std::uint64_t tableStamp, std::uint64_t changeCounter, std::uint64_t recordCount,
                                FieldType type, std::size_t keyBytes) const {
  if (!m_file.IsOpen() || !m_stateValid || m_enciphered != m_key.has_value()) return Fit::Stale;
  if (m_type != type || m_keyBytes != keyBytes) return Fit::Stale;
  if (m_tableStamp != tableStamp || m_changeCounter != changeCounter) return Fit::Stale;
  if (m_sortedCount > m_entryCount || m_entryCount > recordCount) return Fit::Stale;
  const std::uint64_t need = IndexEntriesOffset + m_entryCount * EntryBytes();
  // The division bound keeps m_entryCount * EntryBytes() from wrapping: a huge count from a
  // damaged state could otherwise yield a small `need` that passes.
  if (m_entryCount > (m_fileSize / EntryBytes()) || need > m_fileSize) return Fit::Stale;
  // Fewer entries than records means records were added since the index was written, and those can
  // be appended; equal counts mean the index is complete.
  return m_entryCount == recordCount ? Fit::Current : Fit::Behind;
}

bool IndexFile::TailTooLong() const {
  const std::uint64_t tail = m_entryCount - m_sortedCount;
  // With 2000 entries sorted, a tail of 300 is not too long (300 is not above 500), while a tail
  // of 501 is; with 100 sorted, any tail above 256 is too long.
  return tail > 256 && tail > m_sortedCount / 4;
}

bool IndexFile::WriteState(std::string* error) {
  unsigned char s[64] = {};
  Put64(s, m_tableStamp);
  Put64(s + 8, m_changeCounter);
  Put64(s + 16, m_sortedCount);
  Put64(s + 24, m_entryCount);
  Put32(s + 60, Checksum32(s, 60, m_nonce));
  if (!m_file.WriteAt(IndexStateOffset, s, sizeof s)) {
    if (error) *error = "写入索引文件失败（" + SystemErrorText() + "）";
    return false;
  }
  m_stateValid = true;
  return true;
}

bool IndexFile::Rebuild(IndexEntries& entries, FieldType type, std::uint64_t tableStamp,
                        std::uint64_t changeCounter, std::string* error) {
  // A read-only index reports success without writing anything.
  if (m_readOnly) return true;
  m_type = type;
  m_keyBytes = entries.keyBytes;
  m_enciphered = m_key.has_value();
  const std::size_t n = entries.Size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  const unsigned char* keys = entries.keys.data();
  const std::size_t kb = m_keyBytes;
  // A stable sort, so entries with equal keys keep the order they were added in, which Lookup then
  // returns.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::memcmp(keys + a * kb, keys + b * kb, kb) < 0;
  });
  const std::size_t eb = EntryBytes();
  std::vector<unsigned char> out(IndexEntriesOffset + n * eb, 0);
  unsigned char* p = out.data();
  std::memcpy(p, IndexMagic, 8);
  Put32(p + 8, FormatVersion);
  Put32(p + 12, m_enciphered ? FlagEnciphered : 0);
  p[16] = static_cast<unsigned char>(type);
  Put16(p + 18, static_cast<std::uint16_t>(m_fieldPosition));
  Put32(p + 20, static_cast<std::uint32_t>(kb));
  std::memcpy(p + 24, m_fieldName.data(), std::min(m_fieldName.size(), MaxFieldNameBytes));
  // A fresh nonce for each rebuild: entries of an earlier file never pass EntryIntact under it,
  // and the new contents are not enciphered under the old keystream.
  m_nonce = NewFileNonce();
  Put64(p + 88, m_nonce);
  if (m_key) ApplyKeystream(*m_key, m_nonce, 24, p + 24, MaxFieldNameBytes);
  // The name is enciphered before the checksum is taken, so Open checks the prelude as stored,
  // before deciphering anything.
  Put32(p + 124, Checksum32(p, 124, 0));
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char* e = p + IndexEntriesOffset + i * eb;
    std::memcpy(e, keys + order[i] * kb, kb);
    Put64(e + kb, entries.numbers[order[i]]);
    // Sealed in plaintext at its sorted position i; the whole entry area is then enciphered by
    // file offset.
    SealEntry(e, kb, i, m_nonce);
  }
  if (m_key) ApplyKeystream(*m_key, m_nonce, IndexEntriesOffset, p + IndexEntriesOffset, n * eb);
  m_tableStamp = tableStamp;
  m_changeCounter = changeCounter;
  m_sortedCount = m_entryCount = n;
  // The state goes into the same image, in clear, so the new file is complete and current as soon
  // as it is renamed into place.
  unsigned char* s = p + IndexStateOffset;
  Put64(s, m_tableStamp);
  Put64(s + 8, m_changeCounter);
  Put64(s + 16, m_sortedCount);
  Put64(s + 24, m_entryCount);
  Put32(s + 60, Checksum32(s, 60, m_nonce));

  const auto temp = TempPath(m_path);
  StoreFile f;
  std::string why;
  // The whole file is written to a temporary path and synced before the rename, so a failed write
  // leaves the previous index untouched.
  if (!f.Open(temp, StoreFile::Mode::Create, &why) || !f.WriteAt(0, out.data(), out.size()) || !f.Sync()) {
    if (error) *error = "写入索引文件失败（" + (why.empty() ? SystemErrorText() : why) + "）";
    f.Close();
    RemoveFile(temp);
    return false;
  }
  f.Close();
  m_file.Close();
  if (!RenameOver(temp, m_path)) {
    if (error) *error = "写入索引文件失败（" + SystemErrorText() + "）";
    RemoveFile(temp);
    return false;
  }
  // No folder sync: should the rename be lost, the old file is out of date
  // by its state and is rebuilt when the table next opens.
  if (!m_file.Open(m_path, StoreFile::Mode::ReadWrite, &why)) {
    if (error) *error = "无法打开索引文件（" + why + "）";
    return false;
  }
  m_fileSize = out.size();
  m_stateValid = true;
  return true;
}

bool IndexFile::Append(const IndexEntries& entries, std::uint64_t tableStamp, std::uint64_t changeCounter,
                       std::string* error) {
  if (m_readOnly) return true;
  const std::size_t eb = EntryBytes();
  const std::size_t n = entries.Size();
  std::vector<unsigned char> out(n * eb, 0);
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(out.data() + i * eb, entries.keys.data() + i * m_keyBytes, m_keyBytes);
    Put64(out.data() + i * eb + m_keyBytes, entries.numbers[i]);
    // Appended entries are sealed at their final positions and stay unsorted; m_sortedCount is
    // left as it is, and Lookup scans them linearly.
    SealEntry(out.data() + i * eb, m_keyBytes, m_entryCount + i, m_nonce);
  }
  const std::uint64_t offset = IndexEntriesOffset + m_entryCount * eb;
  // The keystream is applied by file offset, so entries appended later decipher alone, just as
  // Lookup deciphers single entries.
  if (m_key) ApplyKeystream(*m_key, m_nonce, offset, out.data(), out.size());
  // With no entries nothing is written, but the state still moves to the new stamp and counter.
  if (n > 0 && !m_file.WriteAt(offset, out.data(), out.size())) {
    if (error) *error = "写入索引文件失败（" + SystemErrorText() + "）";
    return false;
  }
  m_entryCount += n;
  m_fileSize = std::max<std::uint64_t>(m_fileSize, offset + out.size());
  m_tableStamp = tableStamp;
  m_changeCounter = changeCounter;
  // The state is written only after the entries, so the state on disk never counts entries that
  // were not written.
  return WriteState(error);
}

bool IndexFile::UpdateState(std::uint64_t tableStamp, std::uint64_t changeCounter, std::string* error) {
  if (m_readOnly) return true;
  m_tableStamp = tableStamp;
  m_changeCounter = changeCounter;
  return WriteState(error);
}

std::optional<std::vector<std::uint64_t>> IndexFile::Lookup(const std::string& keyText) const {
  const std::size_t eb = EntryBytes();
  std::string key = keyText;
  // The search key is padded or cut to the key width exactly as Add does it.
  key.resize(m_keyBytes, '\0');
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  std::vector<unsigned char> e(eb);
  auto readEntry = [&](std::uint64_t i) {
    const std::uint64_t offset = IndexEntriesOffset + i * eb;
    if (!m_file.ReadAt(offset, e.data(), eb)) return false;
    if (m_key) ApplyKeystream(*m_key, m_nonce, offset, e.data(), eb);
    return EntryIntact(e.data(), m_keyBytes, i, m_nonce);
  };
  std::vector<std::uint64_t> found;
  std::uint64_t lo = 0;
  std::uint64_t hi = m_sortedCount;
  // This is a lower-bound search over the sorted part: for sorted keys A B B C and key B, it reads
  // mid 2 (hi=2), mid 1 (hi=1) and mid 0 (lo=1), stopping at index 1.
  while (lo < hi) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    // Any failed read or failed entry check makes the whole lookup nullopt, so a partial list is
    // never taken for a complete one.
    if (!readEntry(mid)) return std::nullopt;
    if (std::memcmp(e.data(), k, m_keyBytes) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // Equal keys lie together after the lower bound, so the run ends at the first key that differs.
  for (std::uint64_t i = lo; i < m_sortedCount; ++i) {
    if (!readEntry(i)) return std::nullopt;
    if (std::memcmp(e.data(), k, m_keyBytes) != 0) break;
    found.push_back(Get64(e.data() + m_keyBytes));
  }
  const std::uint64_t tail = m_entryCount - m_sortedCount;
  if (tail > 0) {
    const std::uint64_t offset = IndexEntriesOffset + m_sortedCount * eb;
    // The unsorted tail is read and deciphered in one piece, and every entry in it is checked,
    // since any of them may match.
    std::vector<unsigned char> t(tail * eb);
    if (!m_file.ReadAt(offset, t.data(), t.size())) return std::nullopt;
    if (m_key) ApplyKeystream(*m_key, m_nonce, offset, t.data(), t.size());
    for (std::uint64_t i = 0; i < tail; ++i) {
      const unsigned char* e = t.data() + i * eb;
      if (!EntryIntact(e, m_keyBytes, m_sortedCount + i, m_nonce)) return std::nullopt;
      if (std::memcmp(e, k, m_keyBytes) == 0) found.push_back(Get64(e + m_keyBytes));
    }
  }
  return found;
}

}  // namespace yj::store::detail
