// Inside platform/zip only: the ZIP container written entry by entry, for
// archives whose data arrive already deflated (zip_deflate_pool.h).
//
// What the file holds, in order: per entry a local header, then its data;
// then the central directory, and the end record (with the ZIP64 end record
// and its locator before it when the count of entries, an offset or a size
// needs more than the classic fields hold). Every local header is complete:
// its CRC and compressed size are written into it once the entry's data are
// out (in the output buffer while the header is still there, else at its
// place in the file), so no data descriptors follow the data and readers that
// stream through the local headers read the archive as well as those that
// start from the central directory.
//
// Each entry is recorded like libzip recorded it before: made on Unix, names
// UTF-8 with the UTF-8 flag (bit 11), a folder "name/" stored with Unix mode
// 040777, a file 0100666, deflated unless it is empty (then stored), the
// modification time as a DOS date and time of the local zone. Per entry only
// its name, sizes, CRC, offset and time are kept until the central
// directory is written.
//
// Writes are buffered (256 KiB) and handed to the system as the buffer fills;
// on Linux the system is asked to start writing each full buffer to the disk
// at once, so the final flush (Finish) has little left to wait for. A failed
// write leaves the writer failed: every later call returns false and Error()
// says why, in Chinese.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace yj::zip::detail {

class ArchiveWriter {
 public:
  // The entry's data, as the caller hands it over.
  enum class Data { Folder, Stored, Deflated };

  ArchiveWriter() = default;
  ~ArchiveWriter();
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // Creates (or truncates) `file`, making room for the records of
  // `entries` entries. False with Error() when it cannot.
  bool Open(const std::filesystem::path& file, std::size_t entries = 0);

  // Starts an entry named `utf8Name` (folders end with '/'). `size` is the
  // length of the original data (0 for folders); it decides whether the
  // local header needs the ZIP64 sizes. The name must stay alive until
  // Finish: the writer keeps a view of it for the central directory.
  bool BeginEntry(std::string_view utf8Name, std::time_t mtime, Data data, std::uint64_t size);
  // Appends data of the current entry as they go into the archive (deflated
  // data for a deflated entry).
  bool Write(const void* bytes, std::size_t length);
  // Ends the current entry: `crc` is the CRC-32 of its original data, which
  // must have been `size` bytes long.
  bool EndEntry(std::uint32_t crc);

  // Writes the central directory and the end records, flushes everything to
  // the disk and closes the file. False with Error() on any failure.
  bool Finish();

  const std::string& Error() const { return m_error; }

  // Entries whose original size reaches this get ZIP64 sizes in their local
  // header: deflated data can grow a little beyond the original length (by
  // at most 5 bytes in 16 KiB, and 5 bytes per flushed block), and must still
  // fit when the classic 32-bit field would not hold them.
  static constexpr std::uint64_t Zip64SizeFrom = 0xFF000000u;
  // The output buffer: the archive goes to the system in pieces of this size.
  static constexpr std::size_t BufferBytes = 256 * 1024;

 private:
  struct Record {
    std::string_view name;
    std::uint64_t offset = 0;      // of the local header
    std::uint64_t compressed = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::uint16_t method = 0;      // 0 stored, 8 deflated
    std::uint16_t dosTime = 0, dosDate = 0;
    bool folder = false;
    bool zip64Local = false;       // the local header carries ZIP64 sizes
  };

  bool Put(const void* bytes, std::size_t length);
  bool Flush();
  // Writes `length` bytes at `offset` of the archive, whether they are still
  // in the buffer or already in the file.
  bool Patch(std::uint64_t offset, const void* bytes, std::size_t length);
  bool Fail(std::string why);
  bool FailSystem(int error);
  void CloseFile();

  int m_fd = -1;
  std::vector<unsigned char> m_buffer;
  std::uint64_t m_flushed = 0;  // bytes of the archive already handed to the system
  std::uint64_t m_synced = 0;   // bytes asked to go to the disk
  std::vector<Record> m_records;
  bool m_inEntry = false;
  std::uint64_t m_dataStart = 0;
  std::uint64_t m_written = 0;  // bytes of the archive so far (flushed + buffered)
  bool m_failed = false;
  std::string m_error;
};

}  // namespace yj::zip::detail
