// The memo file: header, appended values, checked reads.
#include "platform/store/store_memo.h"

#include <cstring>

#include "platform/store/store_checksum.h"
#include "platform/store/store_format.h"

namespace yj::store::detail {
namespace {

// AppendMemo writes the values held in memory once they reach this size (4 MiB, 4194304 bytes),
// without a sync, so a long run of appends does not keep every value in memory.
constexpr std::size_t AutoFlushBytes = 4u << 20;

// Computed over the plain bytes on both sides: AppendMemo seals them before any keystream, and
// ReadMemo deciphers before checking, so the check does not depend on the cipher.
std::uint32_t ValueChecksum(const unsigned char* data, std::size_t size, std::uint64_t offset,
                            std::uint64_t stamp) {
  return MemoValueChecksum(data, size, offset, stamp);
}

}  // namespace

bool MemoFile::Open(const std::filesystem::path& path, std::uint64_t expectedStamp,
                    const std::optional<TableKey>& key, bool readOnly, std::string* error) {
  // Closing first means any failure below leaves the object closed, and the damage flag describes
  // only this open.
  Close();
  m_openDamage = false;
  std::string why;
  if (!m_file.Open(path, readOnly ? StoreFile::Mode::Read : StoreFile::Mode::ReadWrite, &why)) {
    // Missing only when a look says so; otherwise the open's own reason. The
    // caller names the table's path: the memo file is the .edt beside it.
    if (error)
      *error = FileExistsNative(path).NotThere() ? std::string(MemoMissingText) : "无法打开备注文件（" + why + "）";
    return false;
  }
  unsigned char h[MemoHeaderBytes];
  const auto size = m_file.Size();
  // A read the system refuses says nothing of the file: its reason, never
  // "damaged".
  const auto got = size.There() ? m_file.ReadSomeAt(0, h, sizeof h) : std::nullopt;
  if (!got) {
    if (error) *error = "无法读取备注文件（" + SystemErrorText() + "）";
    Close();
    return false;
  }
  // A file shorter than the header cannot be read partly: it counts as damage, as a header that
  // does not decode does.
  const auto header = *got == sizeof h ? DecodeMemoHeader(h, sizeof h) : std::nullopt;
  if (!header) {
    if (error) *error = "备注文件(.edt)已损坏或不是砚霁备注文件";
    m_openDamage = true;
    Close();
    return false;
  }
  // Besides the stamp, the header's enciphered flag must agree with whether a key was given, so a
  // keyed table never reads plain values or the reverse.
  if (header->stamp != expectedStamp || ((header->flags & FlagEnciphered) != 0) != key.has_value()) {
    if (error) *error = "备注文件(.edt)与表文件不配套";
    m_openDamage = true;
    Close();
    return false;
  }
  m_stamp = header->stamp;
  m_nonce = header->nonce;
  m_key = key;
  m_readOnly = readOnly;
  // Appends go after the file's current size, not after the header alone.
  m_fileEnd = size.Value();
  return true;
}

bool MemoFile::Create(const std::filesystem::path& path, std::uint64_t stamp, const std::optional<TableKey>& key,
                      std::string* error) {
  Close();
  std::string why;
  if (!m_file.Open(path, StoreFile::Mode::Create, &why)) {
    if (error) *error = "无法建立备注文件（" + why + "）";
    return false;
  }
  MemoHeader header;
  header.flags = key ? FlagEnciphered : 0;
  header.stamp = stamp;
  header.nonce = NewFileNonce();
  unsigned char h[MemoHeaderBytes];
  EncodeMemoHeader(header, h);
  if (!m_file.WriteAt(0, h, sizeof h)) {
    if (error) *error = "写入备注文件失败（" + SystemErrorText() + "）";
    Close();
    return false;
  }
  m_stamp = stamp;
  m_nonce = header.nonce;
  m_key = key;
  m_readOnly = false;
  m_fileEnd = MemoHeaderBytes;
  return true;
}

void MemoFile::Close() {
  m_file.Close();
  m_pending.clear();
  m_fileEnd = 0;
}

std::optional<std::string> MemoFile::ReadMemo(std::uint64_t offset, std::uint32_t length) const {
  m_lastReadRefused = false;
  // The readable end counts the values still held in memory, which lie just past the bytes on
  // disk.
  const std::uint64_t end = m_fileEnd + m_pending.size();
  // The order avoids overflow: offset > end is tested before end - offset. Example: end 1000,
  // offset 990, length 4 leaves 10 bytes, fewer than the value header plus 4, so the read is
  // refused.
  if (offset < MemoHeaderBytes || length > MaxMemoBytes || offset > end ||
      end - offset < MemoValueHeaderBytes + static_cast<std::uint64_t>(length)) {
    m_lastError = "备注值的位置超出备注文件";
    return std::nullopt;
  }
  const std::size_t total = MemoValueHeaderBytes + length;
  std::string buf(total, '\0');
  auto* b = reinterpret_cast<unsigned char*>(buf.data());
  // Each append starts at the end of what is held and Flush writes all of it, so a value starting
  // at or after m_fileEnd lies wholly in memory, held in plain bytes that need no deciphering.
  if (offset >= m_fileEnd) {
    std::memcpy(b, m_pending.data() + (offset - m_fileEnd), total);
  } else {
    // A value that starts on disk must also end there.
    if (offset + total > m_fileEnd) {
      m_lastError = "备注值的位置超出备注文件";
      return std::nullopt;
    }
    if (!m_file.ReadAt(offset, b, total)) {
      m_lastError = std::string(MemoReadFailedText) + "（" + SystemErrorText() + "）";
      m_lastReadRefused = true;
      return std::nullopt;
    }
    if (m_key) ApplyKeystream(*m_key, m_nonce, offset, b, total);
  }
  if (Get32(b) != length || Get32(b + 4) != ValueChecksum(b + 8, length, offset, m_stamp)) {
    m_lastError = "备注值已损坏";
    return std::nullopt;
  }
  // The length and checksum words are dropped; only the value's bytes are returned.
  buf.erase(0, MemoValueHeaderBytes);
  return buf;
}

std::optional<std::uint64_t> MemoFile::AppendMemo(std::string_view bytes) {
  if (!m_file.IsOpen() || m_readOnly) {
    m_lastError = "备注文件不能写入";
    return std::nullopt;
  }
  if (!m_file.WriteRefusal().empty()) {  // reached through a link: no value is held for it
    m_lastError = "写入备注文件失败（" + m_file.WriteRefusal() + "）";
    return std::nullopt;
  }
  if (bytes.size() > MaxMemoBytes) {
    m_lastError = "备注值太长";
    return std::nullopt;
  }
  // The offset the value will have once Flush writes it; the record stores this offset.
  const std::uint64_t offset = m_fileEnd + m_pending.size();
  const std::size_t at = m_pending.size();
  m_pending.resize(at + MemoValueHeaderBytes + bytes.size());
  unsigned char* p = m_pending.data() + at;
  std::memcpy(p + 8, bytes.data(), bytes.size());
  Put32(p, static_cast<std::uint32_t>(bytes.size()));
  Put32(p + 4, ValueChecksum(p + 8, bytes.size(), offset, m_stamp));
  if (m_pending.size() >= AutoFlushBytes) {
    std::string error;
    if (!Flush(false, &error)) {
      m_lastError = error;
      return std::nullopt;
    }
  }
  return offset;
}

bool MemoFile::Flush(bool sync, std::string* error) {
  if (!m_pending.empty()) {
    // The keystream is positioned by file offset, and the second call turns the buffer back into
    // plain bytes, because ReadMemo copies held values without deciphering them. When the write
    // fails, everything stays held, so a later Flush tries again at the same offset.
    if (m_key) ApplyKeystream(*m_key, m_nonce, m_fileEnd, m_pending.data(), m_pending.size());
    const bool ok = m_file.WriteAt(m_fileEnd, m_pending.data(), m_pending.size());
    if (m_key) ApplyKeystream(*m_key, m_nonce, m_fileEnd, m_pending.data(), m_pending.size());
    if (!ok) {
      if (error) *error = "写入备注文件失败（" + SystemErrorText() + "）";
      return false;
    }
    m_fileEnd += m_pending.size();
    m_pending.clear();
    m_unsynced = true;
  }
  // A sync is made only when a write since the last sync needs one.
  if (sync && m_unsynced) {
    if (!m_file.Sync()) {
      if (error) *error = "写入备注文件失败（" + SystemErrorText() + "）";
      return false;
    }
    m_unsynced = false;
  }
  return true;
}

bool MemoFile::TruncateTo(std::uint64_t size, std::string* error) {
  // Held values are dropped even when the truncation fails; m_fileEnd moves only on success.
  m_pending.clear();
  if (!m_file.Truncate(size) || !m_file.Sync()) {
    if (error) *error = "写入备注文件失败（" + SystemErrorText() + "）";
    return false;
  }
  m_fileEnd = size;
  m_unsynced = false;
  return true;
}

}  // namespace yj::store::detail
