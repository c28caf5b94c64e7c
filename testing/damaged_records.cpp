// Damaged records for the tests. See damaged_records.h.
#include "testing/damaged_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/fs/fs.h"

namespace yj::testing {

namespace {

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

// Where record `record` starts in `bytes` and how many bytes it takes: the
// header gives where the records start (16) and each record's size (20).
std::pair<std::size_t, std::size_t> RecordSpan(const std::string& bytes, int record, bool enciphered) {
  const std::size_t onDisk = Get32(bytes, 20) + (enciphered ? 12 : 0);
  return {Get32(bytes, 16) + static_cast<std::size_t>(record - 1) * onDisk, onDisk};
}

}  // namespace

void DamageRecordOnDisk(std::string_view path, int record, bool enciphered) {
  std::optional<std::string> bytes = fs::ReadFile(path);
  ASSERT_TRUE(bytes.has_value()) << path;
  ASSERT_GE(bytes->size(), 24u);
  const auto [start, size] = RecordSpan(*bytes, record, enciphered);
  const std::size_t last = start + size - 1;
  ASSERT_LT(last, bytes->size()) << path << " has no record " << record;
  (*bytes)[last] = static_cast<char>((*bytes)[last] ^ 0x10);
  ASSERT_TRUE(fs::WriteFile(path, *bytes));
}

std::string RecordBytesOnDisk(std::string_view path, int record, bool enciphered) {
  const std::optional<std::string> bytes = fs::ReadFile(path);
  EXPECT_TRUE(bytes.has_value() && bytes->size() >= 24u) << path;
  if (!bytes || bytes->size() < 24u) return {};
  const auto [start, size] = RecordSpan(*bytes, record, enciphered);
  EXPECT_LE(start + size, bytes->size()) << path << " has no record " << record;
  if (start + size > bytes->size()) return {};
  return bytes->substr(start, size);
}

void DamageNewerHeaderSlot(std::string_view path) {
  std::optional<std::string> bytes = fs::ReadFile(path);
  ASSERT_TRUE(bytes.has_value()) << path;
  ASSERT_GE(bytes->size(), 256u) << path;
  // Slots at 128 and 192, each starting with its sequence; byte 14 is a
  // high byte of the count.
  const std::size_t newer = Get32(*bytes, 128) > Get32(*bytes, 192) ? 128 : 192;
  (*bytes)[newer + 14] = static_cast<char>((*bytes)[newer + 14] ^ 0xFF);
  ASSERT_TRUE(fs::WriteFile(path, *bytes));
}

}  // namespace yj::testing
