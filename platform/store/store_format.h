// Inside the store: the on-disk layout of table files (`.edb`), memo files
// (`.edt`) and their headers, and the schema of a table. docs/store-format.md
// describes the same layout in prose; the two must agree.
//
// .edb:  prelude (128 bytes, clear) | header slot A (64) | header slot B (64) |
//        field descriptors (96 each) + descriptor checksum (8), enciphered
//        when the table has a password | padding to a multiple of 64 |
//        records (record bytes each, plus the tag when enciphered).
// record, format 2: flags (1 byte, bit 0 = deleted) | check (8 bytes) |
//        field values at their offsets. The check is computed over the
//        record's bytes as stored (the ciphertext of an enciphered table,
//        under a secret derived from the table key, and stored enciphered),
//        with the record number and tag, so a scan checks a record without
//        deciphering it and a torn, stale or misplaced record never reads
//        as valid.
// record, format 1 (tables written before; kept until rewritten whole):
//        flags | field values | checksum (4 bytes, XXH64 of the plaintext
//        before it, seeded with the record number and tag).
//        In an enciphered table each record on disk is preceded by a
//        12-byte tag, fresh at every write, under which (as the ChaCha20
//        nonce) the record is enciphered: no keystream is ever used twice,
//        not even when a record is rewritten in place.
// slot:  sequence, record count, change counter, checksum. The valid slot
//        with the higher sequence is the header in force; writers update the
//        other slot, so a torn slot write leaves the previous one. A new
//        table's slot B holds sequence 0 (no records), so no slot is ever
//        all zero: a zeroed slot is damaged. When the records it counts
//        are not all in the file, the file was cut short and does not open.
// .edt:  header (64 bytes, clear) | values, each: length (4) | checksum (4,
//        seeded with its offset and the file stamp) | bytes; enciphered after
//        the header. Values are only ever appended; a record refers to one by
//        offset and length.
//
// All integers little-endian; doubles IEEE-754 binary64; "no date" is a NaN.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/field.h"
#include "platform/store/store_cipher.h"

namespace yj::store::detail {

inline constexpr char TableMagic[8] = {'Y', 'J', 'T', 'A', 'B', 'L', 'E', '\x1A'};
inline constexpr char MemoMagic[8] = {'Y', 'J', 'M', 'E', 'M', 'O', '\x1A', '\0'};
// Version of the memo, index and journal formats.
inline constexpr std::uint32_t FormatVersion = 1;
// Versions of the table format (in the `.edb` prelude). New tables, and
// tables rewritten whole, are written in NewTableVersion(); a table keeps
// its version when records are added or changed in place.
inline constexpr std::uint32_t TableVersion1 = 1;
inline constexpr std::uint32_t TableVersion2 = 2;
std::uint32_t NewTableVersion();
// For tests of older tables only: the version new tables are written in.
void SetNewTableVersionForTests(std::uint32_t version);
// Format 2: where the record check lies.
inline constexpr std::uint32_t CheckOffset = 1;
inline constexpr std::uint32_t CheckBytes = 8;

inline constexpr std::uint32_t PreludeBytes = 128;
inline constexpr std::uint32_t SlotBytes = 64;
inline constexpr std::uint32_t SlotsOffset = 128;
inline constexpr std::uint32_t DescriptorsOffset = 256;
inline constexpr std::uint32_t DescriptorBytes = 96;
inline constexpr std::uint32_t MaxRecordBytes = 1u << 20;
inline constexpr std::uint32_t MemoHeaderBytes = 64;
inline constexpr std::uint32_t MemoSlotBytes = 12;  // offset (8) + length (4)
inline constexpr std::uint32_t MemoValueHeaderBytes = 8;
inline constexpr std::uint32_t MaxMemoBytes = 256u << 20;
inline constexpr std::uint32_t RecordFlagDeleted = 1;

inline constexpr std::uint32_t FlagEnciphered = 1;

static_assert(sizeof(double) == 8);

// ---- little-endian access --------------------------------------------------
// On a little-endian machine one move each (a value stored byte by byte and
// then loaded whole stalls the load).
inline void Put16(unsigned char* p, std::uint16_t v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
inline void Put32(unsigned char* p, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 4);
  } else {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
  }
}
inline void Put64(unsigned char* p, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 8);
  } else {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
  }
}
inline std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t Get32(const unsigned char* p) {
  std::uint32_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 4);
  } else {
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}
inline std::uint64_t Get64(const unsigned char* p) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 8);
  } else {
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}
inline void PutDouble(unsigned char* p, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);
  Put64(p, bits);
}
inline double GetDouble(const unsigned char* p) {
  const std::uint64_t bits = Get64(p);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}
inline void PutFloat(unsigned char* p, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  Put32(p, bits);
}
inline float GetFloat(const unsigned char* p) {
  const std::uint32_t bits = Get32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// ---- schema ----------------------------------------------------------------
struct StoredField {
  std::string name;
  FieldType type = FieldType::Text;
  std::uint32_t width = 0;   // text width; 0 for other types
  std::uint32_t offset = 0;  // in the record
  std::uint32_t size = 0;    // bytes in the record
};

// Lets a map keyed by std::string be searched with a string_view.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Schema {
  std::vector<StoredField> fields;
  std::uint32_t version = TableVersion2;  // the table format the layout follows
  std::uint32_t recordBytes = 0;
  std::uint32_t headerBytes = 0;
  bool hasMemo = false;
  // Name as stored -> 0-based index (the common case, no allocation), and
  // lower-cased (ASCII) name -> 0-based index.
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> byExactName;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> byName;

  // 0-based index of a field, -1 when missing.
  int Find(std::string_view name) const;
  // 0-based index from a 1-based position, -1 when out of range.
  int FromPosition(int position) const {
    return position >= 1 && position <= static_cast<int>(fields.size()) ? position - 1 : -1;
  }
};

// Bytes a value of the type takes in a record (text: its width).
std::uint32_t StorageBytes(FieldType type, std::uint32_t width);
// Builds and checks a schema (names, types, widths, counts) laid out as the
// table format `version` places fields (0: NewTableVersion()); nullopt with
// the reason in `error`.
std::optional<Schema> BuildSchema(const std::vector<FieldSpec>& fields, std::string* error,
                                  std::uint32_t version = 0);
std::vector<FieldSpec> SchemaSpecs(const Schema& schema);

// ---- header ----------------------------------------------------------------
struct TableHeader {
  std::uint32_t flags = 0;
  std::uint32_t kdf = KdfNone;
  std::uint64_t tableStamp = 0;
  std::uint64_t memoStamp = 0;  // 0 when the table has no memo fields
  std::uint64_t nonce = 0;
  Salt salt{};
  Verifier verifier{};
  Schema schema;

  bool Enciphered() const { return (flags & FlagEnciphered) != 0; }
};

struct HeaderSlot {
  std::uint64_t sequence = 0;
  std::uint64_t recordCount = 0;
  std::uint64_t changeCounter = 0;
};

// The first schema.headerBytes bytes of a table file, with slot A holding
// `slot` and slot B the state before it (sequence 0, no records); enciphered where the format says when `key` is
// given.
std::vector<unsigned char> EncodeHeader(const TableHeader& header, const HeaderSlot& slot, const TableKey* key);
void EncodeSlot(const HeaderSlot& slot, std::uint64_t tableStamp, unsigned char* out);
std::optional<HeaderSlot> DecodeSlot(const unsigned char* in, std::uint64_t tableStamp);

// What went wrong when a header was read.
enum class HeaderProblem { None, Foreign, Version, Damaged, Truncated, NeedsPassword, WrongPassword, CipherFailed };

struct DecodedHeader {
  TableHeader header;
  std::optional<TableKey> key;
  HeaderSlot slot;
  int activeSlot = 0;  // 0 = A, 1 = B
  // The other slot failed its checksum; its fields as they read all the same
  // (they may be damaged too), for the opener to tell whether it was the
  // newer one.
  bool otherSlotDamaged = false;
  HeaderSlot damagedSlot;
};

// Reads and checks the header of a table file whose first bytes are `bytes`
// (at least the whole header when the file holds it) and whose size is
// `fileSize`. `knownKey` (for a table already open) spares the key derivation.
HeaderProblem DecodeHeader(std::string_view bytes, std::uint64_t fileSize, std::string_view password,
                           const std::optional<TableKey>& knownKey, DecodedHeader& out, std::string* detail);
// Reads the prelude only: header bytes, bytes of a record on disk and table
// stamp (for journal recovery, which needs no password).
struct PreludeInfo {
  std::uint32_t headerBytes = 0;
  std::uint32_t recordBytes = 0;  // on disk
  std::uint64_t tableStamp = 0;
};
std::optional<PreludeInfo> DecodePrelude(const unsigned char* bytes, std::size_t size);

std::string HeaderProblemText(HeaderProblem problem);

// ---- records ---------------------------------------------------------------
inline constexpr std::uint32_t RecordTagBytes = 12;  // nonce (8) + counter (4)
// Bytes of a record on disk: its image, after its tag when enciphered.
inline std::uint32_t DiskRecordBytes(std::uint32_t imageBytes, bool enciphered) {
  return imageBytes + (enciphered ? RecordTagBytes : 0);
}

// An empty record: every value empty (0, "", 假, no date, no memo).
void FillEmptyRecord(const Schema& schema, unsigned char* image);
void SealRecord(unsigned char* image, std::uint32_t imageBytes, std::uint64_t recordNumber, const RecordTag& tag);
bool RecordIntact(const unsigned char* image, std::uint32_t imageBytes, std::uint64_t recordNumber,
                  const RecordTag& tag);
// XORs the keystream of one record's tag onto its image bytes.
void XorRecordKeystream(const TableKey& key, const RecordTag& tag, unsigned char* body, std::uint32_t imageBytes);

// Turns record images into the bytes on disk and back, for runs of records
// with consecutive numbers. Records written together get consecutive tags, so
// a run of them is enciphered and deciphered with one keystream.
//
// Format 2 enciphered records can also be decoded block by block: their
// checks are computed on the stored bytes, so DecodeBlocks checks a record
// and deciphers only block 0 (flag and check) and the blocks asked for; the
// rest are deciphered in place when read (DecipherMore).
class RecordCoder {
 public:
  RecordCoder(const Schema& schema, const TableKey* key);
  std::uint32_t DiskBytes() const { return m_diskBytes; }
  // `images` holds `count` images back to back (numbers from `firstNumber`);
  // `disk` receives count * DiskBytes() bytes. The two may be the same
  // buffer for a table without a password (the images are sealed in place),
  // and must not overlap otherwise.
  void Encode(const unsigned char* images, std::size_t count, std::uint64_t firstNumber, unsigned char* disk);
  // Deciphers `count` records read from disk in place and checks their seals:
  // images[i] points into `disk`, or is nullptr for a damaged record.
  void Decode(unsigned char* disk, std::size_t count, std::uint64_t firstNumber, const unsigned char** images);

  // Whether records can be deciphered block by block (format 2, enciphered,
  // records of at most 64 blocks).
  bool ByBlocks() const { return m_byBlocks; }
  // The 64-byte blocks of an image: all of them, and those holding a range.
  std::uint64_t AllBlocks() const { return m_allBlocks; }
  std::uint64_t BlocksOf(std::uint32_t offset, std::uint32_t size) const;
  // As Decode, deciphering only block 0 and the blocks `want` of each intact
  // record; done[i] gets the blocks deciphered (ByBlocks() only).
  void DecodeBlocks(unsigned char* disk, std::size_t count, std::uint64_t firstNumber, std::uint64_t want,
                    const unsigned char** images, std::uint64_t* done);
  // Deciphers the blocks `want` not yet deciphered of the records from..count-1
  // decoded by DecodeBlocks (damaged ones, images[i] nullptr, left alone).
  void DecipherMore(unsigned char* disk, std::size_t from, std::size_t count, std::uint64_t want,
                    const unsigned char* const* images, std::uint64_t* done);
  // Makes the check of one record on disk right for its bytes and number,
  // keeping its tag (for the fuzz target, which repairs checksums).
  void Reseal(unsigned char* disk, std::uint64_t number);

 private:
  std::uint64_t Check(const unsigned char* stored, std::uint64_t number, const RecordTag& tag) const;
  void DecipherBlocks(unsigned char* disk, std::size_t from, std::size_t count, std::uint64_t want,
                      const unsigned char* const* images, std::uint64_t* done);

  std::uint32_t m_imageBytes;
  std::uint32_t m_version;
  std::uint32_t m_diskBytes;
  std::uint32_t m_blocks;  // keystream blocks per record
  bool m_byBlocks = false;
  std::uint64_t m_allBlocks = 0;
  const TableKey* m_key;
  CheckSecret m_secret{};
  std::vector<unsigned char> m_stream;
  std::vector<std::uint64_t> m_checks;
  std::vector<std::uint64_t> m_nonces;
  std::vector<std::uint64_t> m_blockNumbers;
  std::vector<unsigned char*> m_targets;
};

// The records of one block of a scan as its visits get them. Format 2
// enciphered records may be decoded block by block
// (RecordCoder::DecodeBlocks): a field read then deciphers the 64-byte
// blocks holding it, for this record and every later one of the block (the
// next ones read the same fields), and notes them in `learned` for the
// scan's readers to decipher ahead. The readers may also have read each
// record's flag byte and the field the scan needs, as a number, into small
// arrays, so a visit need not touch the record's bytes for them.
struct LazyBlocks {
  RecordCoder* coder = nullptr;  // nullptr: the records are deciphered whole
  unsigned char* disk = nullptr;
  std::size_t count = 0;
  const unsigned char* const* images = nullptr;
  std::uint64_t* done = nullptr;
  std::uint64_t* learned = nullptr;  // may be shared with other threads: atomic access
  const unsigned char* flags = nullptr;  // or nullptr
  const double* numbers = nullptr;       // or nullptr

  // The image of record `index` with the bytes [offset, offset + size)
  // deciphered.
  const unsigned char* Need(std::size_t index, std::uint32_t offset, std::uint32_t size);
};

// One intact record of such a block, as a record view holds it.
struct LazyRecord {
  LazyBlocks* blocks = nullptr;
  std::size_t index = 0;
  const unsigned char* Need(std::uint32_t offset, std::uint32_t size) const {
    return blocks->coder ? blocks->Need(index, offset, size) : blocks->images[index];
  }
  unsigned char Flags() const { return blocks->flags ? blocks->flags[index] : blocks->images[index][0]; }
  // The needed field as a number, when the readers read it ahead.
  const double* Number() const { return blocks->numbers ? blocks->numbers + index : nullptr; }
};

// ---- memo file header --------------------------------------------------------
struct MemoHeader {
  std::uint32_t flags = 0;
  std::uint64_t stamp = 0;
  std::uint64_t nonce = 0;
};
void EncodeMemoHeader(const MemoHeader& header, unsigned char* out);
// The checksum of a memo value's bytes stored at `offset` of a memo file.
std::uint32_t MemoValueChecksum(const unsigned char* data, std::size_t size, std::uint64_t offset,
                                std::uint64_t stamp);
// The checksum of the first 124 bytes of a table prelude, and of the field
// descriptors.
std::uint32_t PreludeChecksum(const unsigned char* prelude);
std::uint32_t DescriptorsChecksum(const unsigned char* descriptors, std::size_t size, std::uint64_t tableStamp);
std::optional<MemoHeader> DecodeMemoHeader(const unsigned char* in, std::size_t size);

}  // namespace yj::store::detail
