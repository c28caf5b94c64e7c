// The archive container as the writer lays it out: every local header carries
// the CRC and sizes the central directory holds, also where it was cut by a
// flush of the output buffer; more entries than the classic end record can
// count get the ZIP64 end record; a write the disk refuses fails with the
// system's reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/text/system_errors.h"
#include "platform/zip/tests/zip_test_support.h"
#include "platform/zip/zip.h"
#include "platform/zip/zip_writer.h"
#include "testing/temp_program_folder.h"

namespace yj::zip {
namespace {

using detail::ArchiveWriter;
using testing::Read16;
using testing::Read32;

std::uint32_t Crc(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string Bytes(std::size_t size, std::uint32_t seed) {
  std::string b(size, '\0');
  for (char& c : b) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return b;
}

// Runs unzip's own test over the archive where unzip is installed.
void ExpectUnzipPasses(const std::string& archive) {
  if (std::system("unzip -v >/dev/null 2>&1") != 0) return;
  const std::string test = "unzip -tqq '" + fs::NativePath(archive).string() + "' >/dev/null";
  EXPECT_EQ(std::system(test.c_str()), 0);
}

class ZipWriter : public ::testing::Test {
 protected:
  yj::testing::TempProgramFolder m_program;
  std::string m_archive = m_program / "main.yj";
};

TEST_F(ZipWriter, LocalHeadersHoldTheCentralCrcAndSizesAlsoWhereAFlushCutThem) {
  // Each case puts the local header of an entry at this distance from a
  // flush of the output buffer, so its CRC (bytes 14-17) and compressed size
  // (18-21) are patched in the file, in the buffer, or split between both.
  const std::vector<int> distances = {-40, -22, -20, -18, -16, -15, -14, -12, -8, 0, 5};
  constexpr std::uint64_t Flush = ArchiveWriter::BufferBytes;
  struct Entry {
    std::string name, data;
  };
  std::vector<Entry> entries;
  std::uint64_t position = 0;
  for (std::size_t k = 0; k < distances.size(); ++k) {
    const std::string filler = "filler" + std::to_string(k);
    const std::uint64_t target = (k + 1) * Flush + distances[k];
    const std::uint64_t fillerData = target - position - (30 + filler.size());
    entries.push_back({filler, Bytes(fillerData, static_cast<std::uint32_t>(k))});
    entries.push_back({"entry" + std::to_string(k), Bytes(100 + k, static_cast<std::uint32_t>(k + 50))});
    position = target + 30 + entries.back().name.size() + entries.back().data.size();
  }
  ArchiveWriter writer;
  ASSERT_TRUE(writer.Open(fs::NativePath(m_archive)));
  for (const Entry& e : entries) {
    ASSERT_TRUE(writer.BeginEntry(e.name, 1700000000, ArchiveWriter::Data::Stored, e.data.size()));
    ASSERT_TRUE(writer.Write(e.data.data(), e.data.size()));
    ASSERT_TRUE(writer.EndEntry(Crc(e.data)));
  }
  ASSERT_TRUE(writer.Finish()) << writer.Error();

  const std::string b = fs::ReadFile(m_archive).value_or("");
  const std::size_t end = b.size() - 22;
  ASSERT_EQ(Read32(b, end), 0x06054b50u);
  ASSERT_EQ(Read16(b, end + 10), entries.size());
  std::size_t at = Read32(b, end + 16);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    SCOPED_TRACE(entries[k].name);
    ASSERT_EQ(Read32(b, at), 0x02014b50u);
    const std::uint32_t local = Read32(b, at + 42);
    ASSERT_EQ(Read32(b, local), 0x04034b50u);
    EXPECT_EQ(Read32(b, local + 14), Crc(entries[k].data));
    EXPECT_EQ(Read32(b, local + 14), Read32(b, at + 16));  // CRC
    EXPECT_EQ(Read32(b, local + 18), Read32(b, at + 20));  // compressed size
    EXPECT_EQ(Read32(b, local + 22), Read32(b, at + 24));  // size
    EXPECT_EQ(Read32(b, local + 18), entries[k].data.size());
    if (k % 2 == 1) {
      EXPECT_EQ(local % Flush, (distances[k / 2] + Flush) % Flush);
    }
    at += 46 + Read16(b, at + 28) + Read16(b, at + 30) + Read16(b, at + 32);
  }

  // The program's own extraction checks every CRC and length.
  ASSERT_TRUE(ExtractArchive(m_archive, m_program / "back").ok);
  for (const Entry& e : entries)
    EXPECT_EQ(fs::ReadFile(m_program / ("back\\" + e.name)), std::optional<std::string>(e.data)) << e.name;
  ExpectUnzipPasses(m_archive);
}

TEST_F(ZipWriter, MoreEntriesThanTheClassicEndRecordCountsAreAllRead) {
  constexpr std::size_t Count = 66000;  // beyond the 65,535 of the classic end record
  std::vector<std::string> names;
  names.reserve(Count + 1);
  names.push_back("many/");
  for (std::size_t i = 0; i < Count; ++i) names.push_back("many/" + std::to_string(100000 + i));
  ArchiveWriter writer;
  ASSERT_TRUE(writer.Open(fs::NativePath(m_archive)));
  const std::string one = "x";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool folder = i == 0;
    ASSERT_TRUE(writer.BeginEntry(names[i], 1700000000, folder ? ArchiveWriter::Data::Folder : ArchiveWriter::Data::Stored,
                                  folder ? 0 : 1));
    if (!folder) {
      ASSERT_TRUE(writer.Write(one.data(), 1));
    }
    ASSERT_TRUE(writer.EndEntry(folder ? 0 : Crc(one)));
  }
  ASSERT_TRUE(writer.Finish()) << writer.Error();

  const auto read = testing::ArchiveNames(m_archive);
  ASSERT_EQ(read.size(), names.size());
  EXPECT_EQ(read.front().raw, "many/");
  EXPECT_EQ(read.back().raw, names.back());
  ExpectUnzipPasses(m_archive);
}

TEST_F(ZipWriter, AWriteTheDiskRefusesFailsWithTheSystemsReason) {
#ifdef __linux__
  ArchiveWriter writer;
  ASSERT_TRUE(writer.Open("/dev/full"));
  const std::string data = Bytes(ArchiveWriter::BufferBytes + 1, 3);
  ASSERT_TRUE(writer.BeginEntry("big.bin", 1700000000, ArchiveWriter::Data::Stored, data.size()));
  EXPECT_FALSE(writer.Write(data.data(), data.size()));
  EXPECT_EQ(writer.Error(), text::SystemErrorText(ENOSPC));
  EXPECT_FALSE(writer.EndEntry(Crc(data)));
  EXPECT_FALSE(writer.Finish());
  EXPECT_EQ(writer.Error(), text::SystemErrorText(ENOSPC));
#else
  GTEST_SKIP() << "needs /dev/full";
#endif
}

}  // namespace
}  // namespace yj::zip
