// Inside the store: the memo file `<name>.edt` of a table, holding the values
// of its memo and byte-set fields.
//
// Values are only ever appended (a rewritten value is a new value; the old one
// stays until the table is rewritten by a purge or another whole-file
// rewrite). New values are held in memory and written by Flush, which the
// table calls before it writes any record that refers to them, so a record on
// disk never points past the values on disk. Each value carries its length
// and a checksum seeded with its offset and the file stamp; a read checks the
// offset, the length and the checksum and fails rather than return other
// bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store_cipher.h"
#include "platform/store/store_codec.h"
#include "platform/store/store_file_io.h"

namespace yj::store::detail {

// How a memo read the system refused begins its reason (the system's
// reason follows in brackets): a refusal, never damage of the file.
inline constexpr std::string_view MemoReadFailedText = "读取备注文件失败";
// How an open begins its reason when the table's memo file is not there.
inline constexpr std::string_view MemoMissingText = "表的同名备注文件(.edt)不存在";

class MemoFile : public MemoSource, public MemoSink {
 public:
  // Opens the memo file of an open table; its stamp and cipher must match.
  bool Open(const std::filesystem::path& path, std::uint64_t expectedStamp, const std::optional<TableKey>& key,
            bool readOnly, std::string* error);
  // Whether the last Open failed on what the file holds (a header that does
  // not decode or match the table), not on the disk, a lock or a missing file.
  bool OpenFoundDamage() const { return m_openDamage; }
  // Creates (or truncates) a memo file with a fresh nonce.
  bool Create(const std::filesystem::path& path, std::uint64_t stamp, const std::optional<TableKey>& key,
              std::string* error);
  void Close();

  std::optional<std::string> ReadMemo(std::uint64_t offset, std::uint32_t length) const override;
  std::optional<std::uint64_t> AppendMemo(std::string_view bytes) override;
  std::string LastAppendError() const override { return m_lastError; }
  std::string LastReadError() const override { return m_lastError; }
  // Whether the last ReadMemo failed because the disk refused the read (not
  // on a damaged value).
  bool LastReadRefused() const { return m_lastReadRefused; }

  bool HasPending() const { return !m_pending.empty(); }
  // Why writes of the memo file are refused (StoreFile::WriteRefusal).
  const std::string& WriteRefusal() const { return m_file.WriteRefusal(); }
  std::size_t PendingBytes() const { return m_pending.size(); }
  // Writes the values held in memory; with `sync`, syncs what was written
  // since the last sync.
  bool Flush(bool sync, std::string* error);
  void DiscardPending() { m_pending.clear(); }
  // Drops the values held in memory past the first `bytes` (values appended
  // by work that failed before any record referred to them).
  void DiscardPendingAfter(std::size_t bytes) {
    if (bytes < m_pending.size()) m_pending.resize(bytes);
  }
  // Bytes on disk (values held in memory not counted).
  std::uint64_t FileEnd() const { return m_fileEnd; }
  // Cuts the file back to `size` bytes (an undo mark's length; values held
  // in memory are dropped) and syncs it.
  bool TruncateTo(std::uint64_t size, std::string* error);
  const std::string& LastError() const { return m_lastError; }

 private:
  StoreFile m_file;
  std::uint64_t m_stamp = 0;
  std::uint64_t m_nonce = 0;
  std::optional<TableKey> m_key;
  bool m_readOnly = false;
  bool m_openDamage = false;
  std::uint64_t m_fileEnd = 0;  // bytes on disk; pending values follow
  std::vector<unsigned char> m_pending;
  bool m_unsynced = false;  // values written since the last sync
  mutable std::string m_lastError;
  mutable bool m_lastReadRefused = false;
};

}  // namespace yj::store::detail
