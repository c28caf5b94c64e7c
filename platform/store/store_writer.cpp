// The new-table writer: buffered sealed records, memo values, header last,
// and installation under a replace journal.
#include "platform/store/store_writer.h"

#include <cstring>

#include "platform/store/store_journal.h"

namespace yj::store::detail {
namespace {

constexpr std::size_t BufferBytes = 1u << 20;

}  // namespace

std::optional<CipherParams> CipherForPassword(std::string_view password) {
  CipherParams c;
  if (password.empty()) return c;
  FillRandom(c.salt.data(), c.salt.size());
  c.key = DeriveTableKey(password, c.salt);
  if (!c.key) return std::nullopt;
  c.verifier = MakeVerifier(*c.key);
  return c;
}

TableWriter::~TableWriter() {
  if (m_started && !m_finished) Abandon();
}

bool TableWriter::Begin(const std::filesystem::path& target, const Schema& schema, const CipherParams& cipher,
                        std::string* error) {
  m_target = target;
  m_edbTemp = TempPath(target);
  m_edtTemp = TempPath(CompanionPath(target, ".edt"));
  m_header = TableHeader{};
  m_header.schema = schema;
  m_header.tableStamp = RandomU64();
  m_header.nonce = NewFileNonce();
  m_header.memoStamp = schema.hasMemo ? RandomU64() : 0;
  m_key = cipher.key;
  if (cipher.key) {
    m_header.flags = FlagEnciphered;
    m_header.kdf = KdfArgon2Blake2;
    m_header.salt = cipher.salt;
    m_header.verifier = cipher.verifier;
  }
  std::string why;
  for (const auto& installed : {target, CompanionPath(target, ".edt")}) {
    if (TargetRefusedThroughLink(installed)) {
      if (error) *error = "无法建立表文件（" + SystemErrorText() + "）";
      return false;
    }
  }
  if (!m_edb.Open(m_edbTemp, StoreFile::Mode::Create, &why)) {
    if (error) *error = "无法建立表文件（" + why + "）";
    return false;
  }
  m_started = true;
  if (schema.hasMemo && !m_memo.Create(m_edtTemp, m_header.memoStamp, m_key, error)) {
    Abandon();
    return false;
  }
  return true;
}

unsigned char* TableWriter::NewRecord() {
  const std::uint32_t rb = m_header.schema.recordBytes;
  if (m_buffer.size() + rb > BufferBytes && m_buffered > 0) FlushRecords();
  const std::size_t at = m_buffer.size();
  m_buffer.resize(at + rb);
  FillEmptyRecord(m_header.schema, m_buffer.data() + at);
  ++m_buffered;
  ++m_count;
  return m_buffer.data() + at;
}

bool TableWriter::AddImage(const unsigned char* image) {
  unsigned char* p = NewRecord();
  std::memcpy(p, image, m_header.schema.recordBytes);
  return m_error.empty();
}

std::optional<std::uint64_t> TableWriter::AppendMemo(std::string_view bytes) {
  const auto offset = m_memo.AppendMemo(bytes);
  if (!offset && m_error.empty()) m_error = m_memo.LastError();
  return offset;
}

bool TableWriter::FlushRecords() {
  if (m_buffered == 0 || !m_error.empty()) {
    m_buffer.clear();
    m_buffered = 0;
    return m_error.empty();
  }
  RecordCoder coder(m_header.schema, m_key ? &*m_key : nullptr);
  const std::uint32_t disk = coder.DiskBytes();
  m_out.resize(m_buffered * disk);
  coder.Encode(m_buffer.data(), m_buffered, m_written + 1, m_out.data());
  const std::uint64_t offset = m_header.schema.headerBytes + m_written * disk;
  if (!m_edb.WriteAt(offset, m_out.data(), m_out.size())) m_error = "写入表文件失败（" + SystemErrorText() + "）";
  m_written += m_buffered;
  m_buffer.clear();
  m_buffered = 0;
  return m_error.empty();
}

bool TableWriter::Finish(std::string* error) {
  FlushRecords();
  if (m_error.empty() && m_header.schema.hasMemo) {
    std::string why;
    if (!m_memo.Flush(true, &why)) m_error = why;
  }
  if (m_error.empty()) {
    HeaderSlot slot;
    slot.sequence = 1;
    slot.recordCount = m_count;
    const auto header = EncodeHeader(m_header, slot, m_key ? &*m_key : nullptr);
    if (!m_edb.WriteAt(0, header.data(), header.size()) || !m_edb.Sync())
      m_error = "写入表文件失败（" + SystemErrorText() + "）";
  }
  if (!m_error.empty()) {
    if (error) *error = m_error;
    Abandon();
    return false;
  }
  m_edb.Close();
  m_memo.Close();
  return true;
}

bool TableWriter::Install(std::string* error) {
  std::vector<ReplaceStep> steps;
  const std::string edbName = m_target.filename().string();
  const std::filesystem::path edt = CompanionPath(m_target, ".edt");
  if (m_header.schema.hasMemo) {
    steps.push_back({ReplaceStep::Kind::Rename, m_edtTemp.filename().string(), edt.filename().string()});
  }
  steps.push_back({ReplaceStep::Kind::Rename, m_edbTemp.filename().string(), edbName});
  if (!m_header.schema.hasMemo) {
    // A memo file the new table no longer has goes with the old one; one
    // that cannot be looked at might stay beside the new table: no install.
    const fs::Look memo = FileExistsNative(edt);
    if (memo.Failed()) {
      if (error) *error = memo.Why();
      Abandon();
      m_finished = true;
      return false;
    }
    if (memo.There()) steps.push_back({ReplaceStep::Kind::Delete, edt.filename().string(), {}});
  }
  if (!ReplaceFiles(m_target, steps, error)) {
    // Without a journal that names the renames nothing was renamed: the
    // temporary files go. With one, the next open finishes the renames.
    // (A journal is read only when there is one: the failed open of a
    // missing one would take the place of the disk's reason.)
    // A journal that cannot be looked at or read may name them: they stay,
    // for the next open to settle.
    const fs::Look journal = HasJournal(m_target);
    const auto namesNone = [this] {
      const fs::Reading<std::vector<std::string>> named = JournalFileNames(m_target);
      return named.There() && named.Value().empty();
    };
    if (journal.NotThere() || (journal.There() && namesNone())) Abandon();
    m_finished = true;
    return false;
  }
  m_finished = true;
  return true;
}

void TableWriter::Abandon() {
  m_edb.Close();
  m_memo.Close();
  RemoveFile(m_edbTemp);
  RemoveFile(m_edtTemp);
  m_finished = true;
}

}  // namespace yj::store::detail
