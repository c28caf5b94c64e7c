// Damaged records for the tests. See damaged_records.h.
#include "testing/damaged_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/fs/fs.h"

namespace yj::testing {

namespace {

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

void DamageRecordOnDisk(std::string_view path, int record, bool enciphered) {
  std::optional<std::string> bytes = fs::ReadFile(path);
  ASSERT_TRUE(bytes.has_value()) << path;
  ASSERT_GE(bytes->size(), 24u);
  // The header gives where the records start (16) and each record's size (20).
  const std::size_t onDisk = Get32(*bytes, 20) + (enciphered ? 12 : 0);
  const std::size_t last = Get32(*bytes, 16) + static_cast<std::size_t>(record) * onDisk - 1;
  ASSERT_LT(last, bytes->size()) << path << " has no record " << record;
  (*bytes)[last] = static_cast<char>((*bytes)[last] ^ 0x10);
  ASSERT_TRUE(fs::WriteFile(path, *bytes));
}

}  // namespace yj::testing
