// The ZIP container written entry by entry. See zip_writer.h.
#include "platform/zip/zip_writer.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/text/system_errors.h"

namespace yj::zip::detail {

namespace {

// Record signatures from the published ZIP format, written little-endian by Bytes::U32, so each
// record begins with the bytes 'P' 'K'.
constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t Zip64ExtraId = 0x0001;

constexpr std::uint16_t MadeByUnix = 3 << 8 | 63;  // Unix, APPNOTE 6.3, as libzip writes it
// Version needed to extract: 2.0 for classic headers, 4.5 whenever any ZIP64 field appears in the
// header.
constexpr std::uint16_t NeedsClassic = 20;
constexpr std::uint16_t NeedsZip64 = 45;
constexpr std::uint16_t Utf8NameFlag = 1 << 11;
constexpr std::uint16_t MethodStored = 0;
constexpr std::uint16_t MethodDeflated = 8;
// The Unix mode sits in the high 16 bits of the external attributes, which is where readers look
// when the made-by host is Unix.
constexpr std::uint32_t FolderAttributes = 0040777u << 16;
constexpr std::uint32_t FileAttributes = 0100666u << 16;
constexpr std::uint32_t Max32 = 0xFFFFFFFFu;
constexpr std::uint16_t Max16 = 0xFFFF;

// Little-endian fields appended to a header being built.
class Bytes {
 public:
  Bytes& U16(std::uint16_t v) {
    m_b.push_back(static_cast<unsigned char>(v));
    m_b.push_back(static_cast<unsigned char>(v >> 8));
    return *this;
  }
  Bytes& U32(std::uint32_t v) { return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16)); }
  Bytes& U64(std::uint64_t v) { return U32(static_cast<std::uint32_t>(v)).U32(static_cast<std::uint32_t>(v >> 32)); }
  Bytes& Raw(std::string_view s) {
    m_b.insert(m_b.end(), s.begin(), s.end());
    return *this;
  }
  const unsigned char* data() const { return m_b.data(); }
  std::size_t size() const { return m_b.size(); }

 private:
  std::vector<unsigned char> m_b;
};

// Writes the low `bytes` bytes of `v` into a fixed array, used for the fields EndEntry patches
// after the header is already out.
void LittleEndian(unsigned char* at, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The time as MS-DOS stores it, in the local zone; times before 1980 (the
// format's first year) become its first moment.
void DosTime(std::time_t t, std::uint16_t& dosTime, std::uint16_t& dosDate) {
  std::tm tm{};
#ifdef _WIN32
  const bool ok = localtime_s(&tm, &t) == 0;
#else
  const bool ok = localtime_r(&t, &tm) != nullptr;
#endif
  if (!ok || tm.tm_year < 80) {
    dosTime = 0;
    dosDate = (1 << 5) | 1;  // 1980-01-01
    return;
  }
  // DOS time keeps seconds at two-second resolution, e.g. 59 seconds is stored as 29.
  dosTime = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  // The year field has 7 bits counted from tm_year 80, so later years are clamped to 80 + 127
  // rather than wrapping into the month bits.
  dosDate = static_cast<std::uint16_t>((std::min(tm.tm_year, 80 + 127) - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

#ifdef _WIN32
int OpenFile(const std::filesystem::path& p) {
  return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
long long WriteSome(int fd, const unsigned char* b, std::size_t n) {
  // _write takes an unsigned count, so one call is capped at 1 GiB; Flush loops over the partial
  // counts.
  return _write(fd, b, static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30)));
}
// Windows has no positional write: it seeks to `offset`, writes, then seeks back to `end` so that
// later appends continue at the end of the file.
long long WriteSomeAt(int fd, std::uint64_t offset, const unsigned char* b, std::size_t n, std::uint64_t end) {
  if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
  const long long r = WriteSome(fd, b, n);
  if (_lseeki64(fd, static_cast<__int64>(end), SEEK_SET) < 0) return -1;
  return r;
}
bool SyncFile(int fd) { return _commit(fd) == 0; }
void StartWriteBack(int, std::uint64_t, std::uint64_t) {}
int CloseFd(int fd) { return _close(fd); }
#else
int OpenFile(const std::filesystem::path& p) {
  // O_NOFOLLOW makes the open fail when the final component is a symbolic link, instead of writing
  // through it.
  return ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
}
long long WriteSome(int fd, const unsigned char* b, std::size_t n) { return ::write(fd, b, n); }
long long WriteSomeAt(int fd, std::uint64_t offset, const unsigned char* b, std::size_t n, std::uint64_t) {
  return ::pwrite(fd, b, n, static_cast<off_t>(offset));
}
bool SyncFile(int fd) { return ::fsync(fd) == 0; }
void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t length) {
#ifdef __linux__
  // Only a hint: the flush at the end is what makes the archive durable.
  ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
  (void)fd, (void)offset, (void)length;
#endif
}
int CloseFd(int fd) { return ::close(fd); }
#endif

}  // namespace

// Closes without flushing the buffer, so an archive that was never finished keeps only the bytes
// already handed to the system.
ArchiveWriter::~ArchiveWriter() { CloseFile(); }

void ArchiveWriter::CloseFile() {
  if (m_fd >= 0) CloseFd(m_fd);
  m_fd = -1;
}

// Only the first error is kept; later failures that follow from it leave Error() unchanged.
bool ArchiveWriter::Fail(std::string why) {
  if (!m_failed) m_error = std::move(why);
  m_failed = true;
  return false;
}

bool ArchiveWriter::FailSystem(int error) { return Fail(text::SystemErrorText(error)); }

bool ArchiveWriter::Open(const std::filesystem::path& file, std::size_t entries) {
  m_fd = OpenFile(file);
  if (m_fd < 0) return FailSystem(errno);
  m_buffer.reserve(BufferBytes);
  m_records.reserve(entries);
  return true;
}

// Writes out the whole buffer, retrying after EINTR; a write that returns 0 is reported as ENOSPC.
// Once at least BufferBytes have been handed over since the last hint, the range since m_synced is
// hinted for write-back.
bool ArchiveWriter::Flush() {
  std::size_t done = 0;
  while (done < m_buffer.size()) {
    const long long n = WriteSome(m_fd, m_buffer.data() + done, m_buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FailSystem(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  m_flushed += m_buffer.size();
  m_buffer.clear();
  if (m_flushed - m_synced >= BufferBytes) {
    StartWriteBack(m_fd, m_synced, m_flushed - m_synced);
    m_synced = m_flushed;
  }
  return true;
}

// The buffer is flushed only when it is full and more bytes need room, so it never grows beyond
// BufferBytes, and the bytes put last stay in memory where Patch can still reach them. Invariant:
// m_written == m_flushed + m_buffer.size().
bool ArchiveWriter::Put(const void* bytes, std::size_t length) {
  if (m_failed) return false;
  const auto* b = static_cast<const unsigned char*>(bytes);
  while (length > 0) {
    if (m_buffer.size() == BufferBytes && !Flush()) return false;
    const std::size_t n = std::min(length, BufferBytes - m_buffer.size());
    m_buffer.insert(m_buffer.end(), b, b + n);
    b += n;
    length -= n;
    m_written += n;
  }
  return true;
}

// Splits the patch at m_flushed. With m_flushed 1000, offset 998 and length 4, two bytes go to the
// file at 998 and two to m_buffer[0..1].
bool ArchiveWriter::Patch(std::uint64_t offset, const void* bytes, std::size_t length) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  // The part already in the file.
  while (length > 0 && offset < m_flushed) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, m_flushed - offset));
    const long long w = WriteSomeAt(m_fd, offset, b, n, m_flushed);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return FailSystem(w < 0 ? errno : ENOSPC);
    offset += static_cast<std::uint64_t>(w);
    b += w;
    length -= static_cast<std::size_t>(w);
  }
  // The part still in the buffer.
  if (length > 0) std::memcpy(m_buffer.data() + (offset - m_flushed), b, length);
  return true;
}

bool ArchiveWriter::BeginEntry(std::string_view utf8Name, std::time_t mtime, Data data, std::uint64_t size) {
  if (m_failed) return false;
  // The local and central headers store the name length in 16 bits.
  if (utf8Name.size() > Max16) return Fail("文件名太长");
  Record r;
  r.name = utf8Name;
  r.offset = m_written;
  r.size = data == Data::Folder ? 0 : size;
  r.method = data == Data::Deflated ? MethodDeflated : MethodStored;
  r.folder = data == Data::Folder;
  // Decided from the original size before any data exist, because the local header must reserve
  // the 8-byte sizes now and cannot grow later.
  r.zip64Local = r.size >= Zip64SizeFrom;
  DosTime(mtime, r.dosTime, r.dosDate);

  // In a classic header the CRC and compressed size start as 0 and are patched by EndEntry. A
  // ZIP64 header puts Max32 in both 32-bit size fields and keeps the real sizes in the extra
  // field.
  Bytes h;
  h.U32(LocalSignature)
      .U16(r.zip64Local ? NeedsZip64 : NeedsClassic)
      .U16(Utf8NameFlag)
      .U16(r.method)
      .U16(r.dosTime)
      .U16(r.dosDate)
      .U32(0)  // CRC: written at the end of the entry
      .U32(r.zip64Local ? Max32 : 0)  // compressed size: likewise
      .U32(r.zip64Local ? Max32 : static_cast<std::uint32_t>(r.size))
      .U16(static_cast<std::uint16_t>(utf8Name.size()))
      .U16(r.zip64Local ? 20 : 0)
      .Raw(utf8Name);
  // Extra field data of 16 bytes (original size, then a compressed-size slot for EndEntry), 20
  // bytes with its id and length.
  if (r.zip64Local) h.U16(Zip64ExtraId).U16(16).U64(r.size).U64(0);
  // The record is pushed before the header is written, so EndEntry's m_records.back() is this
  // entry even if Put fails.
  m_records.push_back(r);
  m_inEntry = true;
  if (!Put(h.data(), h.size())) return false;
  m_dataStart = m_written;
  return true;
}

bool ArchiveWriter::Write(const void* bytes, std::size_t length) { return Put(bytes, length); }

bool ArchiveWriter::EndEntry(std::uint32_t crc) {
  if (m_failed) return false;
  assert(m_inEntry);
  Record& r = m_records.back();
  m_inEntry = false;
  r.crc = crc;
  // Everything written since the header is the entry's data: the deflated bytes, or the raw bytes
  // for a stored entry.
  r.compressed = m_written - m_dataStart;
  if (!r.zip64Local && r.compressed >= Max32) return Fail("文件太大，无法压缩");
  unsigned char field[8];
  LittleEndian(field, crc, 4);
  // The CRC field follows signature, version, flags, method, time and date, 4+2+2+2+2+2 = 14 bytes
  // into the local header.
  if (!Patch(r.offset + 14, field, 4)) return false;
  if (r.zip64Local) {
    LittleEndian(field, r.compressed, 8);
    // The ZIP64 compressed size comes after the 30 fixed bytes, the name, the 4-byte extra header
    // and the 8-byte original size. For a 5-byte name that is offset + 47.
    return Patch(r.offset + 30 + r.name.size() + 4 + 8, field, 8);
  }
  LittleEndian(field, r.compressed, 4);
  // The classic compressed size follows the 4-byte CRC at 14, so it sits at 18.
  return Patch(r.offset + 18, field, 4);
}

bool ArchiveWriter::Finish() {
  if (m_failed) return false;
  const std::uint64_t directoryStart = m_written;
  for (const Record& r : m_records) {
    // An entry with ZIP64 local sizes always gets ZIP64 sizes here too, so its local and central
    // headers agree.
    const bool bigSize = r.zip64Local || r.size >= Max32;
    const bool bigCompressed = r.zip64Local || r.compressed >= Max32;
    const bool bigOffset = r.offset >= Max32;
    // Eight bytes per field that overflows. A ZIP64 local entry whose header lies beyond 4 GiB
    // needs 24 bytes, and the extra length field below then reads 28. The fields go in the order
    // size, compressed size, offset.
    const std::uint16_t extra = static_cast<std::uint16_t>((bigSize + bigCompressed + bigOffset) * 8);
    Bytes h;
    h.U32(CentralSignature)
        .U16(MadeByUnix)
        .U16(extra > 0 || r.zip64Local ? NeedsZip64 : NeedsClassic)
        .U16(Utf8NameFlag)
        .U16(r.method)
        .U16(r.dosTime)
        .U16(r.dosDate)
        .U32(r.crc)
        .U32(bigCompressed ? Max32 : static_cast<std::uint32_t>(r.compressed))
        .U32(bigSize ? Max32 : static_cast<std::uint32_t>(r.size))
        .U16(static_cast<std::uint16_t>(r.name.size()))
        .U16(extra > 0 ? static_cast<std::uint16_t>(extra + 4) : 0)
        .U16(0)  // comment
        .U16(0)  // disk
        .U16(0)  // internal attributes
        .U32(r.folder ? FolderAttributes : FileAttributes)
        .U32(bigOffset ? Max32 : static_cast<std::uint32_t>(r.offset))
        .Raw(r.name);
    if (extra > 0) {
      h.U16(Zip64ExtraId).U16(extra);
      if (bigSize) h.U64(r.size);
      if (bigCompressed) h.U64(r.compressed);
      if (bigOffset) h.U64(r.offset);
    }
    if (!Put(h.data(), h.size())) return false;
  }
  const std::uint64_t count = m_records.size();
  const std::uint64_t directoryBytes = m_written - directoryStart;
  // 0xFFFF entries, or a directory start or length at or above Max32, cannot be stated in the
  // classic end record, so the ZIP64 end record and its locator go first.
  if (count >= Max16 || directoryStart >= Max32 || directoryBytes >= Max32) {
    const std::uint64_t zip64End = m_written;
    Bytes z;
    // The 44 counts the bytes after the signature and this 8-byte length, of a 56-byte record.
    z.U32(Zip64EndSignature)
        .U64(44)  // the size of the rest of this record
        .U16(MadeByUnix)
        .U16(NeedsZip64)
        .U32(0)
        .U32(0)
        .U64(count)
        .U64(count)
        .U64(directoryBytes)
        .U64(directoryStart);
    // Locator: disk 0, the file offset of the ZIP64 end record, one disk in total.
    z.U32(Zip64LocatorSignature).U32(0).U64(zip64End).U32(1);
    if (!Put(z.data(), z.size())) return false;
  }
  Bytes e;
  // Values that overflow are clamped to their maximum, which tells readers to take the ZIP64 end
  // record instead.
  e.U32(EndSignature)
      .U16(0)
      .U16(0)
      .U16(static_cast<std::uint16_t>(std::min<std::uint64_t>(count, Max16)))
      .U16(static_cast<std::uint16_t>(std::min<std::uint64_t>(count, Max16)))
      .U32(static_cast<std::uint32_t>(std::min<std::uint64_t>(directoryBytes, Max32)))
      .U32(static_cast<std::uint32_t>(std::min<std::uint64_t>(directoryStart, Max32)))
      .U16(0);  // comment
  // The final Flush writes out the buffer even when it is not full; SyncFile then waits until the
  // data are on the disk.
  if (!Put(e.data(), e.size()) || !Flush()) return false;
  if (!SyncFile(m_fd)) return FailSystem(errno);
  // m_fd is cleared before closing, so the destructor does not close the descriptor a second time,
  // even when close reports an error.
  const int fd = m_fd;
  m_fd = -1;
  if (CloseFd(fd) != 0) return FailSystem(errno);
  return true;
}

}  // namespace yj::zip::detail
