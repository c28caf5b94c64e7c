// Inside the store: writes a complete new table (its `.edb` and, with memo
// fields, its `.edt`) under temporary names, for every routine that makes a
// table file whole (create, copy, sort, purge, clear, rename a field, set a
// password), and installs it over the target under a replace journal.
//
// Invariants: the new files get fresh stamps and nonces; records are sealed
// with their checksums as they are written; Finish syncs both files before
// Install may rename them; nothing at the target changes before Install.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/store_codec.h"
#include "platform/store/store_file_io.h"
#include "platform/store/store_format.h"
#include "platform/store/store_memo.h"

namespace yj::store::detail {

// How a new table is enciphered: not at all, or under `key` with its salt
// and verifier.
struct CipherParams {
  std::optional<TableKey> key;
  Salt salt{};
  Verifier verifier{};
};
// Fresh parameters for a password (none for an empty password); nullopt when
// the key cannot be derived.
std::optional<CipherParams> CipherForPassword(std::string_view password);

class TableWriter : public MemoSink {
 public:
  ~TableWriter();
  // Starts new files for `target` (the `.edb` path) with this schema.
  bool Begin(const std::filesystem::path& target, const Schema& schema, const CipherParams& cipher,
             std::string* error);
  // An empty record appended to the new table; valid until the next call.
  unsigned char* NewRecord();
  bool AddImage(const unsigned char* image);
  std::optional<std::uint64_t> AppendMemo(std::string_view bytes) override;
  std::string LastAppendError() const override { return m_error; }
  // Writes the rest and syncs.
  bool Finish(std::string* error);
  // Renames the new files over the target's and deletes a memo file the new
  // table does not need; then the writer is done.
  bool Install(std::string* error);
  // Deletes the temporary files.
  void Abandon();

  const Schema& GetSchema() const { return m_header.schema; }
  const TableHeader& Header() const { return m_header; }
  std::uint64_t Count() const { return m_count; }
  const std::string& Error() const { return m_error; }

 private:
  bool FlushRecords();

  std::filesystem::path m_target;
  std::filesystem::path m_edbTemp;
  std::filesystem::path m_edtTemp;
  TableHeader m_header;
  std::optional<TableKey> m_key;
  StoreFile m_edb;
  MemoFile m_memo;
  std::vector<unsigned char> m_buffer;
  std::vector<unsigned char> m_out;  // the buffer as written to disk
  std::uint64_t m_buffered = 0;
  std::uint64_t m_written = 0;
  std::uint64_t m_count = 0;
  bool m_started = false;
  bool m_finished = false;
  std::string m_error;
};

}  // namespace yj::store::detail
