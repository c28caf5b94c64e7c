// Encoding and checking of table headers, schemas, header slots, record seals
// and memo-file headers. Every length and offset read from a file is checked
// before it is used.
#include "platform/store/store_format.h"

#include <cmath>
#include <algorithm>
#include <limits>

#include "platform/store/store_checksum.h"
#include "platform/text/gbk.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "platform/store/store_record_hash.h"

namespace yj::store::detail {
namespace {

// Mixed into the table stamp to seed each slot's checksum, so a slot's checksum differs from one
// over the same bytes seeded with the bare stamp, as the descriptor checksum is.
constexpr std::uint64_t SlotSeedMix = 0x736C6F74ULL;  // "slot"

// Rounds up to a multiple of 64: 130 gives 192 and 128 stays 128. The result is cut to 32 bits.
std::uint32_t Align64(std::uint64_t n) { return static_cast<std::uint32_t>((n + 63) / 64 * 64); }

// The header length for a field count: the fixed part up to the descriptors, one descriptor per
// field, then 8 bytes for the descriptor checksum and its zero padding, rounded up to 64.
// BuildSchema stores this value and both decoders demand it, so changing it makes every existing
// table read as damaged.
std::uint32_t HeaderBytesFor(std::size_t fieldCount) {
  return Align64(DescriptorsOffset + DescriptorBytes * static_cast<std::uint64_t>(fieldCount) + 8);
}

// Used to demand that the unused bytes of a descriptor are zero; a length of 0 counts as all zero.
bool AllZero(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// Any other version number makes DecodePrelude give nothing and DecodeHeader report Version.
bool KnownTableVersion(std::uint32_t version) { return version == TableVersion1 || version == TableVersion2; }

// The format BuildSchema uses when asked for version 0; a plain global with no locking, changed
// only through SetNewTableVersionForTests.
std::uint32_t g_newTableVersion = TableVersion2;

}  // namespace

std::uint32_t NewTableVersion() { return g_newTableVersion; }
void SetNewTableVersionForTests(std::uint32_t version) { g_newTableVersion = version; }

// Gives the field's index, or -1. An exact match is tried first and cached; otherwise the name is
// looked up by its ASCII lower case, so "NAME" finds "Name". Case-insensitive answers are never
// cached.
int Schema::Find(std::string_view name) const {
  // Conditions read the same few fields by name, record after record, from
  // the same literals: a small cache per thread, keyed by schema and where
  // the name lies, holds the answers found by exact name. A hit is checked
  // against the field's own name (names are unique in a schema), so a
  // stale entry is never believed.
  struct Entry {
    const Schema* schema = nullptr;
    const char* data = nullptr;
    std::size_t size = 0;
    std::size_t index = 0;
  };
  // Eight entries per thread, shared by every schema that thread searches.
  thread_local Entry cache[8];
  // The entry is picked from the name's address and length: data at 0x1000 with size 4 gives
  // (0x400 ^ 4) & 7 = 4.
  Entry& entry = cache[((reinterpret_cast<std::uintptr_t>(name.data()) >> 2) ^ name.size()) & 7];
  // A hit needs this schema, the same pointer and length, and the cached index still naming this
  // name. Names are unique, so an entry left by an earlier schema at the same address still gives
  // this schema's right index.
  if (entry.schema == this && entry.data == name.data() && entry.size == name.size() &&
      entry.index < fields.size() && fields[entry.index].name == name)
    return static_cast<int>(entry.index);
  // An exact hit overwrites whatever the chosen entry held before.
  if (auto exact = byExactName.find(name); exact != byExactName.end()) {
    entry = Entry{this, name.data(), name.size(), static_cast<std::size_t>(exact->second)};
    return exact->second;
  }
  // The fallback path; it lowers the name on every call.
  auto it = byName.find(text::LowerAscii(name));
  return it == byName.end() ? -1 : it->second;
}

// Bytes a field takes in the record image. A Text field takes its declared width; ByteSet and Memo
// take a memo slot; a type code outside the enum gives 0.
std::uint32_t StorageBytes(FieldType type, std::uint32_t width) {
  switch (type) {
    case FieldType::Byte: return 1;
    case FieldType::Short: return 2;
    case FieldType::Int: return 4;
    case FieldType::Long: return 8;
    case FieldType::Single: return 4;
    case FieldType::Double: return 8;
    case FieldType::Bool: return 1;
    case FieldType::DateTime: return 8;
    case FieldType::Text: return width;
    case FieldType::ByteSet:
    case FieldType::Memo: return MemoSlotBytes;
  }
  return 0;
}

// Checks the field list and lays the fields out back to back in list order, giving each its offset
// and size, then the record and header lengths. It serves both new tables and DecodeHeader, which
// rebuilds the layout from stored names and types instead of trusting stored offsets.
std::optional<Schema> BuildSchema(const std::vector<FieldSpec>& fields, std::string* error, std::uint32_t version) {
  if (version == 0) version = NewTableVersion();
  // `error` may be null; the reason is then dropped.
  auto fail = [&](std::string text) -> std::optional<Schema> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  if (fields.empty()) return fail("表至少需要一个字段");
  if (fields.size() > static_cast<std::size_t>(MaxFieldCount)) return fail("字段太多（最多1024个）");
  Schema schema;
  schema.version = version;
  // Format 1: flag, fields, checksum (4). Format 2: flag, check (8), fields.
  const std::uint64_t trailer = version == TableVersion1 ? 4 : 0;
  // Format 1, fields Int then Text of width 10: Int at 1 to 4, Text at 5 to 14, offset ends at 15
  // and recordBytes is 19.
  std::uint64_t offset = version == TableVersion1 ? 1 : CheckOffset + CheckBytes;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldSpec& f = fields[i];
    if (f.name.empty()) return fail("字段名不能为空");
    if (f.name.size() > MaxFieldNameBytes) return fail("字段名太长（最多64字节）：" + f.name);
    if (f.name.find('\0') != std::string::npos) return fail("字段名含有零字节");
    if (!IsFieldTypeCode(static_cast<int>(f.type))) return fail("字段类型无效：" + f.name);
    std::uint32_t width = 0;
    if (f.type == FieldType::Text) {
      // Only Text keeps a width; every other type stores 0, which DecodeHeader also demands.
      if (f.width < 1 || f.width > MaxTextWidth) return fail("文本字段宽度必须在1到65535字节之间：" + f.name);
      width = f.width;
    }
    const std::string key = text::LowerAscii(f.name);
    // The duplicate test runs on the lowered name, so "Name" and "NAME" clash. byExactName can
    // therefore never meet a duplicate.
    if (!schema.byName.emplace(key, static_cast<int>(i)).second) return fail("字段名重复：" + f.name);
    schema.byExactName.emplace(f.name, static_cast<int>(i));
    StoredField sf;
    sf.name = f.name;
    sf.type = f.type;
    sf.width = width;
    sf.offset = static_cast<std::uint32_t>(offset);
    sf.size = StorageBytes(f.type, width);
    offset += sf.size;
    // Tested after each field, so the record length always fits in 32 bits when the loop ends.
    if (offset + trailer > MaxRecordBytes) return fail("记录太长（最多1MB）");
    if (IsMemoType(f.type)) schema.hasMemo = true;
    schema.fields.push_back(std::move(sf));
  }
  // The record length includes the trailer but not the tag that enciphered tables add on disk
  // (DiskRecordBytes).
  schema.recordBytes = static_cast<std::uint32_t>(offset + trailer);
  schema.headerBytes = HeaderBytesFor(fields.size());
  return schema;
}

// Turns a schema back into specs. Rebuilding from them with the same version gives the same
// layout, since only order, names, types and widths decide it.
std::vector<FieldSpec> SchemaSpecs(const Schema& schema) {
  std::vector<FieldSpec> fieldList;
  fieldList.reserve(schema.fields.size());
  for (const auto& f : schema.fields) fieldList.push_back({f.name, f.type, f.width});
  return fieldList;
}

// Counters sit in bytes 0 to 23; the rest up to byte 60 stays zero; bytes 60 to 63 hold a checksum
// over the first 60. Seeding by the table stamp makes a slot copied from another table fail.
void EncodeSlot(const HeaderSlot& slot, std::uint64_t tableStamp, unsigned char* out) {
  std::memset(out, 0, SlotBytes);
  Put64(out, slot.sequence);
  Put64(out + 8, slot.recordCount);
  Put64(out + 16, slot.changeCounter);
  Put32(out + 60, Checksum32(out, 60, tableStamp ^ SlotSeedMix));
}

// Nothing is returned when the checksum fails; the zero bytes are covered by the checksum but not
// read.
std::optional<HeaderSlot> DecodeSlot(const unsigned char* in, std::uint64_t tableStamp) {
  if (Get32(in + 60) != Checksum32(in, 60, tableStamp ^ SlotSeedMix)) return std::nullopt;
  HeaderSlot slot;
  slot.sequence = Get64(in);
  slot.recordCount = Get64(in + 8);
  slot.changeCounter = Get64(in + 16);
  return slot;
}

// Layout: a prelude whose first 124 bytes are checksummed (seed 0) into bytes 124 to 127, the two
// slots, then the descriptors and their checksum seeded with the table stamp. The given slot
// always goes first.
std::vector<unsigned char> EncodeHeader(const TableHeader& header, const HeaderSlot& slot, const TableKey* key) {
  const Schema& schema = header.schema;
  std::vector<unsigned char> out(schema.headerBytes, 0);
  unsigned char* p = out.data();
  std::memcpy(p, TableMagic, 8);
  Put32(p + 8, schema.version);
  Put32(p + 12, header.flags);
  Put32(p + 16, schema.headerBytes);
  Put32(p + 20, schema.recordBytes);
  Put32(p + 24, static_cast<std::uint32_t>(schema.fields.size()));
  Put32(p + 28, header.kdf);
  Put64(p + 32, header.tableStamp);
  Put64(p + 40, header.memoStamp);
  std::memcpy(p + 48, header.salt.data(), SaltBytes);
  std::memcpy(p + 64, header.verifier.data(), VerifierBytes);
  Put64(p + 80, header.nonce);
  Put32(p + 124, Checksum32(p, 124, 0));
  EncodeSlot(slot, header.tableStamp, p + SlotsOffset);
  // The other slot holds the state before the table was made (sequence 0,
  // no records), so that neither slot is ever all zero: an all-zero slot is
  // then always damage, never a slot not yet written.
  EncodeSlot(HeaderSlot{}, header.tableStamp, p + SlotsOffset + SlotBytes);
  // Each descriptor holds its name zero-padded from byte 0, the type code at 64, then width,
  // offset and size at 68, 72 and 76. The buffer starts zeroed, so padding and unused bytes stay
  // zero as DecodeHeader requires.
  unsigned char* d = p + DescriptorsOffset;
  for (const auto& f : schema.fields) {
    std::memcpy(d, f.name.data(), f.name.size());
    d[64] = static_cast<unsigned char>(f.type);
    Put32(d + 68, f.width);
    Put32(d + 72, f.offset);
    Put32(d + 76, f.size);
    d += DescriptorBytes;
  }
  const std::size_t descBytes = DescriptorBytes * schema.fields.size();
  // The checksum follows the last descriptor; the next 4 bytes stay zero.
  Put32(d, Checksum32(p + DescriptorsOffset, descBytes, header.tableStamp));
  // Only the descriptors and the 8 bytes after them are enciphered, with the keystream placed at
  // DescriptorsOffset. The prelude and slots stay readable without the key, and DecodeHeader
  // deciphers the same range at the same position.
  if (key && header.Enciphered()) {
    ApplyKeystream(*key, header.nonce, DescriptorsOffset, p + DescriptorsOffset, descBytes + 8);
  }
  return out;
}

// A lighter check of the prelude alone: magic, checksum, version, field count, the header length
// that count implies, and the record length range. It gives the record length on disk and reads
// neither the flags' other bits nor the descriptors.
std::optional<PreludeInfo> DecodePrelude(const unsigned char* p, std::size_t size) {
  if (size < PreludeBytes || std::memcmp(p, TableMagic, 8) != 0) return std::nullopt;
  if (Get32(p + 124) != Checksum32(p, 124, 0) || !KnownTableVersion(Get32(p + 8))) return std::nullopt;
  PreludeInfo info;
  info.headerBytes = Get32(p + 16);
  info.recordBytes = Get32(p + 20);
  info.tableStamp = Get64(p + 32);
  const std::uint32_t fieldCount = Get32(p + 24);
  if (fieldCount < 1 || fieldCount > static_cast<std::uint32_t>(MaxFieldCount)) return std::nullopt;
  if (info.headerBytes != HeaderBytesFor(fieldCount)) return std::nullopt;
  if (info.recordBytes < 6 || info.recordBytes > MaxRecordBytes) return std::nullopt;
  // Converted to the on-disk length, tag included when enciphered, so a caller can step through
  // records.
  info.recordBytes = DiskRecordBytes(info.recordBytes, (Get32(p + 12) & FlagEnciphered) != 0);
  return info;
}

// The checks run in a fixed order and the first that fails decides the problem. `out` may be
// partly filled when a problem is returned.
HeaderProblem DecodeHeader(std::string_view bytes, std::uint64_t fileSize, std::string_view password,
                           const std::optional<TableKey>& knownKey, DecodedHeader& out, std::string* detail) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // Fewer than 8 bytes counts as Foreign, not Truncated.
  if (bytes.size() < 8 || std::memcmp(p, TableMagic, 8) != 0) return HeaderProblem::Foreign;
  if (bytes.size() < PreludeBytes) return HeaderProblem::Truncated;
  if (Get32(p + 124) != Checksum32(p, 124, 0)) return HeaderProblem::Damaged;
  const std::uint32_t version = Get32(p + 8);
  if (!KnownTableVersion(version)) return HeaderProblem::Version;
  TableHeader& h = out.header;
  h.flags = Get32(p + 12);
  const std::uint32_t headerBytes = Get32(p + 16);
  const std::uint32_t recordBytes = Get32(p + 20);
  const std::uint32_t fieldCount = Get32(p + 24);
  h.kdf = Get32(p + 28);
  h.tableStamp = Get64(p + 32);
  h.memoStamp = Get64(p + 40);
  std::memcpy(h.salt.data(), p + 48, SaltBytes);
  std::memcpy(h.verifier.data(), p + 64, VerifierBytes);
  h.nonce = Get64(p + 80);
  // A flag bit other than the enciphered one is damage.
  if ((h.flags & ~FlagEnciphered) != 0) return HeaderProblem::Damaged;
  if (fieldCount < 1 || fieldCount > static_cast<std::uint32_t>(MaxFieldCount)) return HeaderProblem::Damaged;
  if (headerBytes != HeaderBytesFor(fieldCount)) return HeaderProblem::Damaged;
  if (recordBytes < 6 || recordBytes > MaxRecordBytes) return HeaderProblem::Damaged;
  // Reported only once the prelude's own fields are sane; the whole header must lie both in
  // `bytes` and in the file.
  if (bytes.size() < headerBytes || fileSize < headerBytes) return HeaderProblem::Truncated;

  // A known key is used in place of the password, and the verifier is checked either way, so a
  // stale key gives WrongPassword.
  if (h.Enciphered()) {
    if (h.kdf != KdfArgon2Blake2) return HeaderProblem::Damaged;
    if (knownKey) {
      out.key = knownKey;
      if (!VerifierMatches(*out.key, h.verifier)) return HeaderProblem::WrongPassword;
    } else {
      // An empty password means none was given.
      if (password.empty()) return HeaderProblem::NeedsPassword;
      out.key = DeriveTableKey(password, h.salt);
      if (!out.key) return HeaderProblem::CipherFailed;
      if (!VerifierMatches(*out.key, h.verifier)) return HeaderProblem::WrongPassword;
    }
  } else if (h.kdf != KdfNone) {
    return HeaderProblem::Damaged;
  }

  const std::size_t descBytes = static_cast<std::size_t>(DescriptorBytes) * fieldCount;
  // Copied so that deciphering never touches the caller's bytes.
  std::vector<unsigned char> desc(p + DescriptorsOffset, p + DescriptorsOffset + descBytes + 8);
  if (h.Enciphered()) ApplyKeystream(*out.key, h.nonce, DescriptorsOffset, desc.data(), desc.size());
  if (Get32(desc.data() + descBytes) != Checksum32(desc.data(), descBytes, h.tableStamp)) {
    if (detail) *detail = "字段说明校验不符";
    return HeaderProblem::Damaged;
  }
  std::vector<FieldSpec> fieldList;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> placed;
  for (std::uint32_t i = 0; i < fieldCount; ++i) {
    const unsigned char* d = desc.data() + static_cast<std::size_t>(i) * DescriptorBytes;
    std::size_t nameLen = 0;
    while (nameLen < MaxFieldNameBytes && d[nameLen] != 0) ++nameLen;
    if (!AllZero(d + nameLen, MaxFieldNameBytes - nameLen) || !AllZero(d + 65, 3) || !AllZero(d + 80, 16))
      return HeaderProblem::Damaged;
    const int code = d[64];
    if (!IsFieldTypeCode(code)) return HeaderProblem::Damaged;
    FieldSpec described;
    described.name.assign(reinterpret_cast<const char*>(d), nameLen);
    described.type = static_cast<FieldType>(code);
    described.width = Get32(d + 68);
    // Matches BuildSchema, which gives every non-text field width 0.
    if (described.type != FieldType::Text && described.width != 0) return HeaderProblem::Damaged;
    placed.emplace_back(Get32(d + 72), Get32(d + 76));
    fieldList.push_back(std::move(described));
  }
  std::string why;
  // Rebuilding with the stored version checks the names (empty, too long, duplicate in any case,
  // zero byte) and widths, and recomputes the layout. The stored offsets, sizes and lengths must
  // then equal the computed ones.
  auto schema = BuildSchema(fieldList, &why, version);
  if (!schema) {
    if (detail) *detail = why;
    return HeaderProblem::Damaged;
  }
  for (std::size_t i = 0; i < fieldList.size(); ++i) {
    if (schema->fields[i].offset != placed[i].first || schema->fields[i].size != placed[i].second)
      return HeaderProblem::Damaged;
  }
  if (schema->recordBytes != recordBytes || schema->headerBytes != headerBytes) return HeaderProblem::Damaged;
  // The memo stamp is nonzero exactly when some field is of a memo type.
  if (schema->hasMemo != (h.memoStamp != 0)) return HeaderProblem::Damaged;
  h.schema = std::move(*schema);

  // The slot in force: the valid one with the higher sequence. Its records
  // were written and synced before it, so when they are not all in the file
  // the file was cut short: that is an error, never a reason to fall back to
  // the older slot and lose records silently.
  bool found = false;
  bool damaged = false;
  // Both slots are examined. A damaged slot's raw counters are kept for the caller; when both are
  // damaged, the header is Damaged.
  for (int s = 0; s < 2; ++s) {
    const unsigned char* at = p + SlotsOffset + s * SlotBytes;
    const auto slot = DecodeSlot(at, h.tableStamp);
    if (!slot) {
      // All zero bytes are no exception: a table is made with both slots
      // written, so a zeroed slot is damage like any other and may have
      // been the newer one. (A table made before both were written, and
      // never changed since, has a second slot of zero bytes beside a first
      // of sequence 1; it opens all the same, as long as nothing but less
      // than a record of zero bytes lies past that slot's count.)
      out.damagedSlot = HeaderSlot{Get64(at), Get64(at + 8), Get64(at + 16)};
      damaged = true;
      continue;
    }
    // The comparison is strict, so when both sequences are equal the first slot stays in force.
    if (!found || slot->sequence > out.slot.sequence) {
      out.slot = *slot;
      out.activeSlot = s;
      found = true;
    }
  }
  if (!found) return HeaderProblem::Damaged;
  out.otherSlotDamaged = damaged;
  // fileSize is at least headerBytes here, so the subtraction never wraps. With a 256-byte header,
  // 20-byte disk records and a 300-byte file, at most 2 records fit and a count of 3 is Truncated.
  // Bytes past the last whole record are allowed.
  if (out.slot.recordCount > (fileSize - headerBytes) / DiskRecordBytes(recordBytes, h.Enciphered()))
    return HeaderProblem::Truncated;
  return HeaderProblem::None;
}

// None gives "", and a value outside the enum reads as damage.
std::string HeaderProblemText(HeaderProblem problem) {
  switch (problem) {
    case HeaderProblem::None: return "";
    case HeaderProblem::Foreign: return "不是砚霁表文件";
    case HeaderProblem::Version: return "表文件版本不受支持";
    case HeaderProblem::Damaged: return "表文件已损坏";
    case HeaderProblem::Truncated: return "表文件不完整（已被截断）";
    case HeaderProblem::NeedsPassword: return "表文件有密码，需要提供密码";
    case HeaderProblem::WrongPassword: return "密码错误";
    case HeaderProblem::CipherFailed: return "无法计算表文件的密钥";
  }
  return "表文件已损坏";
}

// A blank record image: all zero, with each DateTime set to NaN for no date. The flag byte and the
// check or seal stay zero until the record is encoded.
void FillEmptyRecord(const Schema& schema, unsigned char* image) {
  std::memset(image, 0, schema.recordBytes);
  const double noDate = std::numeric_limits<double>::quiet_NaN();
  for (const auto& f : schema.fields) {
    if (f.type == FieldType::DateTime) PutDouble(image + f.offset, noDate);
  }
}

namespace {

// Binds a format 1 seal to the record's number and tag. A record copied to another number, or
// given another tag, then fails RecordIntact; in the clear the tag is zero and only the number
// counts.
std::uint64_t SealSeed(std::uint64_t recordNumber, const RecordTag& tag) {
  return recordNumber ^ (tag.nonce * 0x9E3779B97F4A7C15ULL) ^ (static_cast<std::uint64_t>(tag.counter) << 32);
}

// Most records per reserved tag run and per keystream call, which bounds m_stream to that many
// records' blocks.
constexpr std::size_t CoderChunkRecords = 4096;

// XORs in place, 8 bytes at a time through memcpy so neither pointer needs alignment, then the
// tail byte by byte.
void XorBytes(unsigned char* data, const unsigned char* stream, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, data + i, 8);
    std::memcpy(&b, stream + i, 8);
    a ^= b;
    std::memcpy(data + i, &a, 8);
  }
  for (; i < size; ++i) data[i] ^= stream[i];
}

// A tag on disk is the nonce in bytes 0 to 7 and the counter in bytes 8 to 11.
RecordTag ReadTag(const unsigned char* disk) { return RecordTag{Get64(disk), Get32(disk + 8)}; }

}  // namespace

// Format 1: the last 4 bytes hold the checksum of all those before; imageBytes must be at least 4.
void SealRecord(unsigned char* image, std::uint32_t imageBytes, std::uint64_t recordNumber, const RecordTag& tag) {
  Put32(image + imageBytes - 4, Checksum32(image, imageBytes - 4, SealSeed(recordNumber, tag)));
}

bool RecordIntact(const unsigned char* image, std::uint32_t imageBytes, std::uint64_t recordNumber,
                  const RecordTag& tag) {
  return Get32(image + imageBytes - 4) == Checksum32(image, imageBytes - 4, SealSeed(recordNumber, tag));
}

// A record owns keystream blocks counter × blocks onward, so no two counters share one. 100-byte
// records take 2 blocks, and counter 5 uses blocks 10 and 11. Applying it twice gives the bytes
// back.
void XorRecordKeystream(const TableKey& key, const RecordTag& tag, unsigned char* body, std::uint32_t imageBytes) {
  const std::uint32_t blocks = (imageBytes + 63) / 64;
  std::vector<unsigned char> stream(static_cast<std::size_t>(blocks) * 64);
  Keystream(key, tag.nonce, static_cast<std::uint64_t>(tag.counter) * blocks, blocks, stream.data());
  XorBytes(body, stream.data(), imageBytes);
}

namespace {

// The check secret of the last table key a thread used: coders are made for
// every block a scan or a navigation reads, the secret takes three keyed
// hashes.
const CheckSecret& SecretFor(const TableKey& key) {
  // Cached per thread; the reference is good only until this thread asks for another key, so the
  // coder keeps its own copy.
  thread_local TableKey last{};
  thread_local CheckSecret secret{};
  thread_local bool filled = false;
  if (!filled || !(last == key)) {
    secret = DeriveCheckSecret(key);
    last = key;
    filled = true;
  }
  return secret;
}

// Records of a run handled together by the block-wise decoding.
constexpr std::size_t BlockChunkRecords = 256;

}  // namespace

// Only the key's pointer is kept, so the key must outlive the coder. A null key means a table in
// the clear.
RecordCoder::RecordCoder(const Schema& schema, const TableKey* key)
    : m_imageBytes(schema.recordBytes),
      m_version(schema.version),
      m_diskBytes(DiskRecordBytes(schema.recordBytes, key != nullptr)),
      m_blocks((schema.recordBytes + 63) / 64),
      m_key(key) {
  // Block-wise decoding is for format 2 enciphered records of at most 64 blocks, since a record's
  // blocks are tracked as bits of one 64-bit mask.
  if (m_key && m_version == TableVersion2) {
    m_secret = SecretFor(*m_key);
    m_byBlocks = m_blocks <= 64;
  }
  // One bit per 64-byte block: 3 blocks give 0b111, 64 or more give every bit.
  m_allBlocks = m_blocks >= 64 ? ~0ULL : (1ULL << m_blocks) - 1;
}

// The mask of blocks covering bytes [offset, offset + size) of the image: offset 60 and size 10
// touch blocks 0 and 1, giving 0b11. A range reaching past block 63 gives every block, and size 0
// gives none.
std::uint64_t RecordCoder::BlocksOf(std::uint32_t offset, std::uint32_t size) const {
  if (size == 0) return 0;
  const std::uint32_t first = offset / 64;
  const std::uint32_t last = (offset + size - 1) / 64;
  if (last >= 64) return m_allBlocks;
  const std::uint64_t upTo = last == 63 ? ~0ULL : (1ULL << (last + 1)) - 1;
  return upTo & ~((1ULL << first) - 1);
}

// Format 2. In the clear: XXH3 of the field bytes, then of that hash with
// the flag byte, seeded with the record number. Enciphered: XXH3 under the
// table's check secret of the stored field bytes, then of that hash with
// the tag, the stored flag byte and the record number under the same
// secret. The bytes of the check itself are left out of both.
std::uint64_t RecordCoder::Check(const unsigned char* stored, std::uint64_t number, const RecordTag& tag) const {
  const std::size_t fieldBytes = m_imageBytes - (CheckOffset + CheckBytes);
  const unsigned char* fields = stored + CheckOffset + CheckBytes;
  if (!m_key) {
    unsigned char last[16];
    Put64(last, RecordHash(fields, fieldBytes));
    Put64(last + 8, stored[0]);
    return XXH3_64bits_withSeed(last, sizeof last, number);
  }
  unsigned char last[32];
  Put64(last, RecordHashKeyed(fields, fieldBytes, m_secret.data(), m_secret.size()));
  Put64(last + 8, tag.nonce);
  Put64(last + 16, static_cast<std::uint64_t>(tag.counter) | static_cast<std::uint64_t>(stored[0]) << 32);
  Put64(last + 24, number);
  return XXH3_64bits_withSecret(last, sizeof last, m_secret.data(), m_secret.size());
}

// Images to disk form. In the clear, disk records match the images and the work may be done in
// place. Enciphered, each record becomes a tag and an enciphered body. Fresh tags are reserved for
// every chunk, so no keystream is reused across writes.
void RecordCoder::Encode(const unsigned char* images, std::size_t count, std::uint64_t firstNumber,
                         unsigned char* disk) {
  const std::uint32_t rb = m_imageBytes;
  if (!m_key) {
    if (disk != images) std::memcpy(disk, images, count * rb);
    for (std::size_t i = 0; i < count; ++i) {
      unsigned char* d = disk + i * rb;
      if (m_version == TableVersion1) {
        SealRecord(d, rb, firstNumber + i, RecordTag{});
      } else {
        Put64(d + CheckOffset, Check(d, firstNumber + i, RecordTag{}));
      }
    }
    return;
  }
  const std::size_t streamBytes = static_cast<std::size_t>(m_blocks) * 64;
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(CoderChunkRecords, count - done);
    // The chunk's tags share one nonce with counters following on from `first`, matching the run
    // Decode looks for.
    const RecordTag first = ReserveRecordTags(static_cast<std::uint32_t>(n));
    m_stream.resize(n * streamBytes);
    Keystream(*m_key, first.nonce, static_cast<std::uint64_t>(first.counter) * m_blocks, n * m_blocks,
              m_stream.data());
    for (std::size_t i = 0; i < n; ++i) {
      unsigned char* d = disk + (done + i) * m_diskBytes;
      const RecordTag tag{first.nonce, static_cast<std::uint32_t>(first.counter + i)};
      Put64(d, tag.nonce);
      Put32(d + 8, tag.counter);
      unsigned char* body = d + RecordTagBytes;
      const unsigned char* stream = m_stream.data() + i * streamBytes;
      std::memcpy(body, images + (done + i) * rb, rb);
      // Format 1 seals the plain bytes and then enciphers, so reading must decipher before
      // checking.
      if (m_version == TableVersion1) {
        SealRecord(body, rb, firstNumber + done + i, tag);
        XorBytes(body, stream, rb);
      } else {
        // Format 2 enciphers first; the check then overwrites the check bytes and is enciphered
        // with the keystream at its place.
        XorBytes(body, stream, rb);
        // The check, over the stored bytes, goes in enciphered too.
        Put64(body + CheckOffset, Check(body, firstNumber + done + i, tag));
        XorBytes(body + CheckOffset, stream + CheckOffset, CheckBytes);
      }
    }
    done += n;
  }
}

// Deciphers in place. images[i] points at record i's plain body, or is null where its seal or
// check fails; in the clear nothing is changed.
void RecordCoder::Decode(unsigned char* disk, std::size_t count, std::uint64_t firstNumber,
                         const unsigned char** images) {
  const std::uint32_t rb = m_imageBytes;
  if (!m_key) {
    for (std::size_t i = 0; i < count; ++i) {
      unsigned char* d = disk + i * rb;
      const bool intact = m_version == TableVersion1 ? RecordIntact(d, rb, firstNumber + i, RecordTag{})
                                                     : Get64(d + CheckOffset) == Check(d, firstNumber + i, RecordTag{});
      images[i] = intact ? d : nullptr;
    }
    return;
  }
  const std::size_t streamBytes = static_cast<std::size_t>(m_blocks) * 64;
  // Any break in nonce or counter, such as a record rewritten later, ends the run and starts a new
  // keystream call.
  for (std::size_t i = 0; i < count;) {
    // A run of records whose tags follow each other under one nonce.
    const RecordTag first = ReadTag(disk + i * m_diskBytes);
    std::size_t j = i + 1;
    while (j < count && j - i < CoderChunkRecords) {
      const RecordTag t = ReadTag(disk + j * m_diskBytes);
      if (t.nonce != first.nonce || t.counter != first.counter + (j - i)) break;
      ++j;
    }
    const std::size_t n = j - i;
    m_stream.resize(n * streamBytes);
    Keystream(*m_key, first.nonce, static_cast<std::uint64_t>(first.counter) * m_blocks, n * m_blocks,
              m_stream.data());
    for (std::size_t k = 0; k < n; ++k) {
      unsigned char* d = disk + (i + k) * m_diskBytes;
      unsigned char* body = d + RecordTagBytes;
      const RecordTag tag = ReadTag(d);
      if (m_version == TableVersion1) {
        XorBytes(body, m_stream.data() + k * streamBytes, rb);
        images[i + k] = RecordIntact(body, rb, firstNumber + i + k, tag) ? body : nullptr;
      } else {
        // Computed before deciphering, since the check covers the stored bytes; the check bytes
        // are then deciphered with the body and compared.
        const std::uint64_t expected = Check(body, firstNumber + i + k, tag);
        XorBytes(body, m_stream.data() + k * streamBytes, rb);
        images[i + k] = Get64(body + CheckOffset) == expected ? body : nullptr;
      }
    }
    i = j;
  }
}

// Deciphers, for each record from `from` up to `count`, only the wanted blocks not yet marked in
// done. Records already found damaged are skipped, and blocks of many records are gathered into
// one keystream call.
void RecordCoder::DecipherBlocks(unsigned char* disk, std::size_t from, std::size_t count, std::uint64_t want,
                                 const unsigned char* const* images, std::uint64_t* done) {
  const std::uint32_t rb = m_imageBytes;
  std::size_t wanted = 0;
  for (std::uint64_t w = want; w; w &= w - 1) ++wanted;
  // Room for 256 records' worth of wanted blocks, and at least 256 blocks when none are wanted.
  const std::size_t most = BlockChunkRecords * std::max<std::size_t>(wanted, 1);
  m_nonces.resize(most);
  m_blockNumbers.resize(most);
  m_targets.resize(most);
  m_stream.resize(most * 64);
  std::size_t n = 0;
  auto flush = [&] {
    KeystreamBlocks(*m_key, m_nonces.data(), m_blockNumbers.data(), n, m_stream.data());
    for (std::size_t k = 0; k < n; ++k) {
      unsigned char* target = m_targets[k];
      // The block's place in the record body is recovered from its address; the last block may be
      // short. With 100-byte bodies, block 1 starts at 64 and only 36 bytes are XORed.
      const std::size_t at = static_cast<std::size_t>(target - disk) % m_diskBytes - RecordTagBytes;
      XorBytes(target, m_stream.data() + k * 64, std::min<std::size_t>(64, rb - at));
    }
    n = 0;
  };
  for (std::size_t i = from; i < count; ++i) {
    if (images && !images[i]) continue;
    const std::uint64_t missing = want & ~done[i];
    if (!missing) continue;
    unsigned char* d = disk + i * m_diskBytes;
    const RecordTag tag = ReadTag(d);
    const std::uint64_t base = static_cast<std::uint64_t>(tag.counter) * m_blocks;
    for (std::uint64_t w = missing; w; w &= w - 1) {
      // The lowest set bit (a GCC and Clang builtin); w &= w - 1 then clears it.
      const int b = __builtin_ctzll(w);
      m_nonces[n] = tag.nonce;
      m_blockNumbers[n] = base + static_cast<std::uint64_t>(b);
      m_targets[n] = d + RecordTagBytes + static_cast<std::size_t>(b) * 64;
      if (++n == most) flush();
    }
    done[i] |= missing;
  }
  if (n > 0) flush();
}

// Like Decode, but for enciphered format 2 records, deciphering only the wanted blocks. Block 0 is
// always added, since the flag byte and the check lie there and the check must be compared. Fields
// in other blocks stay enciphered until DecipherMore.
void RecordCoder::DecodeBlocks(unsigned char* disk, std::size_t count, std::uint64_t firstNumber, std::uint64_t want,
                               const unsigned char** images, std::uint64_t* done) {
  want = (want | 1) & m_allBlocks;
  for (std::size_t i = 0; i < count; i += BlockChunkRecords) {
    const std::size_t n = std::min(BlockChunkRecords, count - i);
    // The checks are computed on the stored bytes, before any is deciphered.
    m_checks.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      unsigned char* d = disk + (i + k) * m_diskBytes;
      m_checks[k] = Check(d + RecordTagBytes, firstNumber + i + k, ReadTag(d));
      done[i + k] = 0;
    }
    DecipherBlocks(disk, i, i + n, want, nullptr, done);
    for (std::size_t k = 0; k < n; ++k) {
      unsigned char* body = disk + (i + k) * m_diskBytes + RecordTagBytes;
      images[i + k] = Get64(body + CheckOffset) == m_checks[k] ? body : nullptr;
    }
  }
}

// For later requests: the mask is cut to blocks that exist, and records already found damaged are
// left alone.
void RecordCoder::DecipherMore(unsigned char* disk, std::size_t from, std::size_t count, std::uint64_t want,
                               const unsigned char* const* images, std::uint64_t* done) {
  DecipherBlocks(disk, from, count, want & m_allBlocks, images, done);
}

// Gives a record already in disk form the seal or check for a new number, keeping its tag. Format
// 1 enciphered deciphers, seals and enciphers again under the same tag; format 2 touches only the
// check bytes.
void RecordCoder::Reseal(unsigned char* disk, std::uint64_t number) {
  const std::uint32_t rb = m_imageBytes;
  const RecordTag tag = m_key ? ReadTag(disk) : RecordTag{};
  unsigned char* body = m_key ? disk + RecordTagBytes : disk;
  if (m_version == TableVersion1) {
    if (m_key) XorRecordKeystream(*m_key, tag, body, rb);
    SealRecord(body, rb, number, tag);
    if (m_key) XorRecordKeystream(*m_key, tag, body, rb);
    return;
  }
  if (!m_key) {
    Put64(body + CheckOffset, Check(body, number, tag));
    return;
  }
  unsigned char stream[64];
  // One block is enough: the check lies in block 0.
  Keystream(*m_key, tag.nonce, static_cast<std::uint64_t>(tag.counter) * m_blocks, 1, stream);
  Put64(body + CheckOffset, Check(body, number, tag));
  XorBytes(body + CheckOffset, stream + CheckOffset, CheckBytes);
}

// Without a coder the images are already plain. Otherwise the blocks holding the field are
// deciphered for this record and all after it, so later records' same field needs no further call.
// `learned` gathers, across threads, every block asked for.
const unsigned char* LazyBlocks::Need(std::size_t index, std::uint32_t offset, std::uint32_t size) {
  if (!coder) return images[index];
  const std::uint64_t want = coder->BlocksOf(offset, size);
  if ((done[index] & want) != want) {
    coder->DecipherMore(disk, index, count, want, images, done);
    if (learned) __atomic_fetch_or(learned, want, __ATOMIC_RELAXED);
  }
  return images[index];
}

// Seeded by the value's offset and the memo stamp, so a value moved to another place, or into
// another memo file, fails.
std::uint32_t MemoValueChecksum(const unsigned char* data, std::size_t size, std::uint64_t offset,
                                std::uint64_t stamp) {
  return Checksum32(data, size, offset ^ (stamp * 0x9E3779B97F4A7C15ULL));
}

// The same seed EncodeHeader and DecodeHeader use for the prelude.
std::uint32_t PreludeChecksum(const unsigned char* prelude) { return Checksum32(prelude, 124, 0); }

std::uint32_t DescriptorsChecksum(const unsigned char* descriptors, std::size_t size, std::uint64_t tableStamp) {
  return Checksum32(descriptors, size, tableStamp);
}

// Magic, version, flags, stamp and nonce, with the rest zero and a checksum of the first 60 bytes
// in bytes 60 to 63.
void EncodeMemoHeader(const MemoHeader& header, unsigned char* out) {
  std::memset(out, 0, MemoHeaderBytes);
  std::memcpy(out, MemoMagic, 8);
  Put32(out + 8, FormatVersion);
  Put32(out + 12, header.flags);
  Put64(out + 16, header.stamp);
  Put64(out + 24, header.nonce);
  Put32(out + 60, Checksum32(out, 60, 0));
}

// Refuses a wrong magic, checksum or version, an unknown flag bit, or a zero stamp; a zero memo
// stamp is what DecodeHeader takes for a table without memo fields.
std::optional<MemoHeader> DecodeMemoHeader(const unsigned char* in, std::size_t size) {
  if (size < MemoHeaderBytes || std::memcmp(in, MemoMagic, 8) != 0) return std::nullopt;
  if (Get32(in + 60) != Checksum32(in, 60, 0) || Get32(in + 8) != FormatVersion) return std::nullopt;
  MemoHeader h;
  h.flags = Get32(in + 12);
  h.stamp = Get64(in + 16);
  h.nonce = Get64(in + 24);
  if ((h.flags & ~FlagEnciphered) != 0 || h.stamp == 0) return std::nullopt;
  return h;
}

}  // namespace yj::store::detail
