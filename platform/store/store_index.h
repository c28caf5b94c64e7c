// Inside the store: index files (`.enx`). An index file orders the records of
// one table by one field (not memo or byte set) so a key is found without a
// scan.
//
// Layout: prelude (128 bytes: magic, version, flags, field type, field
// position, key bytes, field name (enciphered with the table), nonce,
// checksum) | state (64 bytes, clear: table stamp,
// change counter, sorted count, entry count, checksum) | entries (key bytes,
// record number u64, checksum u32 seeded with the entry's position), enciphered
// with the table's key when the table has a password. A lookup that meets an
// entry failing its checksum reports the index unusable. The first `sorted count` entries are ordered by (key, record
// number); entries after them belong to records added since, in the order
// they were added. There is one entry per record, flagged records included.
//
// An index is derived data: when its state does not match the table (another
// table file, records changed in place, a torn write), the table rebuilds it
// whole from the records; when it only lacks records added since, the table
// appends them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/field.h"
#include "platform/store/store_cipher.h"
#include "platform/store/store_file_io.h"

namespace yj::store::detail {

// Keys and record numbers gathered for an index, in record order.
struct IndexEntries {
  std::size_t keyBytes = 0;
  std::vector<unsigned char> keys;  // keyBytes per entry
  std::vector<std::uint64_t> numbers;
  void Add(const std::string& key, std::uint64_t number);
  std::size_t Size() const { return numbers.size(); }
};

class IndexFile {
 public:
  enum class Fit { Current, Behind, Stale };

  // What could still be read of an index file whose prelude is damaged or
  // cut short, to tell which field it indexed.
  struct Salvage {
    bool readable = false;   // the file exists and could be read
    bool magic = false;      // it starts as an index file does
    std::string fieldName;   // "" when it cannot be read
    int fieldPosition = 0;   // 0 when the file is too short to hold it
    int typeCode = 0;
    std::uint32_t keyBytes = 0;
  };

  // Opens an existing index file and reads its field; fails on a missing,
  // foreign or damaged file. On a damaged one (or any that does not check
  // out), `salvage` gets what could be read.
  bool Open(const std::filesystem::path& path, const std::optional<TableKey>& key, bool readOnly,
            std::string* error, Salvage* salvage = nullptr);
  // Makes a new index file for a field (nothing is written until Rebuild).
  void Prepare(const std::filesystem::path& path, std::string fieldName, int fieldPosition, FieldType type,
               std::size_t keyBytes, const std::optional<TableKey>& key, bool readOnly);
  void Close() { m_file.Close(); }
  // The table's key changed (its password was set): the next Rebuild uses it.
  void SetKey(const std::optional<TableKey>& key) { m_key = key; }

  const std::filesystem::path& Path() const { return m_path; }
  // Lower-case file name without extension ("dwbh").
  std::string Name() const;
  // The field's name ("" when it cannot be deciphered: the table's password
  // changed since) and 1-based position when the index was made.
  const std::string& FieldName() const { return m_fieldName; }
  int FieldPosition() const { return m_fieldPosition; }
  void SetField(std::string name, int position) {
    m_fieldName = std::move(name);
    m_fieldPosition = position;
  }
  FieldType Type() const { return m_type; }
  std::size_t KeyBytes() const { return m_keyBytes; }
  std::uint64_t EntryCount() const { return m_entryCount; }

  // How the index stands against the table.
  Fit Check(std::uint64_t tableStamp, std::uint64_t changeCounter, std::uint64_t recordCount, FieldType type,
            std::size_t keyBytes) const;
  // Writes a new file with all entries (sorted here), renamed over the old.
  bool Rebuild(IndexEntries& entries, FieldType type, std::uint64_t tableStamp, std::uint64_t changeCounter,
               std::string* error);
  // Appends entries of added records, then updates the state.
  bool Append(const IndexEntries& entries, std::uint64_t tableStamp, std::uint64_t changeCounter,
              std::string* error);
  // Records only in the state (nothing appended).
  bool UpdateState(std::uint64_t tableStamp, std::uint64_t changeCounter, std::string* error);
  // True when so many entries are unsorted that a rebuild pays off.
  bool TailTooLong() const;
  // Record numbers whose key equals `key`, sorted part first; nullopt when the
  // file cannot be read.
  std::optional<std::vector<std::uint64_t>> Lookup(const std::string& key) const;

 private:
  bool WriteState(std::string* error);
  std::size_t EntryBytes() const { return m_keyBytes + 12; }

  std::filesystem::path m_path;
  StoreFile m_file;
  std::optional<TableKey> m_key;
  bool m_readOnly = false;
  bool m_enciphered = false;
  std::string m_fieldName;
  int m_fieldPosition = 0;
  FieldType m_type = FieldType::Text;
  std::size_t m_keyBytes = 0;
  std::uint64_t m_nonce = 0;
  bool m_stateValid = false;
  std::uint64_t m_tableStamp = 0;
  std::uint64_t m_changeCounter = 0;
  std::uint64_t m_sortedCount = 0;
  std::uint64_t m_entryCount = 0;
  std::uint64_t m_fileSize = 0;
};

}  // namespace yj::store::detail
