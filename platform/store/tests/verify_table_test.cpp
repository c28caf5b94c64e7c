// VerifyTable reads a table through and through and names the first damage:
// a sound table passes (with and without a password), a wrong password, a
// flipped record byte or a flipped memo byte fails, naming the file.
#include "platform/store/verify_table.h"

#include <gtest/gtest.h>

#include "platform/fs/kill_point.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/store/tests/store_test_support.h"

namespace yj::store::testing {
namespace {

class VerifyTableTest : public StoreTest {
 protected:
  void Make(const std::string& password) {
    ASSERT_TRUE(CreateTable(PathOf("v.edb"), SimpleFields(), password));
    Table t;
    ASSERT_TRUE(t.Open(PathOf("v.edb"), password));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(t.AddRecord({i, "名", i * 1.5, Value(), "备注" + std::to_string(i)}));
    ASSERT_TRUE(t.Close());
  }
};

TEST_F(VerifyTableTest, SoundTablesPassAndDamageIsNamed) {
  Make("");
  EXPECT_TRUE(VerifyTable(PathOf("v.edb"), "").ok);
  Make("口令");
  EXPECT_TRUE(VerifyTable(PathOf("v.edb"), "口令").ok);
  EXPECT_FALSE(VerifyTable(PathOf("v.edb"), "别的").ok);

  const std::string edb = ReadRaw("v.edb");
  const std::string edt = ReadRaw("v.edt");
  std::string record = edb;
  record[record.size() - 3] ^= 0x10;  // inside the last record
  WriteRaw("v.edb", record);
  TableCheck check = VerifyTable(PathOf("v.edb"), "口令");
  EXPECT_FALSE(check.ok);
  EXPECT_NE(check.error.find("v.edb"), std::string::npos) << check.error;

  WriteRaw("v.edb", edb);
  std::string memo = edt;
  memo[memo.size() - 2] ^= 0x01;
  WriteRaw("v.edt", memo);
  check = VerifyTable(PathOf("v.edb"), "口令");
  EXPECT_FALSE(check.ok);
  EXPECT_NE(check.error.find("v.edb"), std::string::npos) << check.error;

  EXPECT_FALSE(VerifyTable(PathOf("none.edb"), "").ok);
}

// Damage and a call the disk refused are told apart: damaged headers,
// records and memo headers are damage; a look, an open or a read refused at
// any call of the check is said as refused, never as damage (a caller
// would take a sound table for a damaged one and act on it).
TEST_F(VerifyTableTest, ARefusedCallIsNeverSaidAsDamage) {
  Make("口令");
  const std::string edb = ReadRaw("v.edb"), edt = ReadRaw("v.edt");
  const auto damaged = [&](const char* file, std::size_t at) {
    std::string bytes = ReadRaw(file);
    bytes[at] ^= 0x5a;
    WriteRaw(file, bytes);
    const TableCheck check = VerifyTable(PathOf("v.edb"), "口令");
    WriteRaw("v.edb", edb);
    WriteRaw("v.edt", edt);
    return !check.ok && !check.readRefused;
  };
  EXPECT_TRUE(damaged("v.edb", 0));               // the header
  EXPECT_TRUE(damaged("v.edb", edb.size() - 3));  // a record
  EXPECT_TRUE(damaged("v.edt", 0));               // the memo header

  using fs::detail::FileOp;
  for (const FileOp op : {FileOp::Stat, FileOp::Open, FileOp::Read}) {
    const std::uint64_t before = fs::detail::FileOpsForTesting(op);
    ASSERT_TRUE(VerifyTable(PathOf("v.edb"), "口令").ok);
    const std::uint64_t calls = fs::detail::FileOpsForTesting(op) - before;
    for (std::uint64_t n = 1; n <= calls; ++n) {
      fs::detail::FailOnceForTesting(op, static_cast<std::int64_t>(n));
      const TableCheck check = VerifyTable(PathOf("v.edb"), "口令");
      fs::detail::FailOnceForTesting(op, 0);
      if (!check.ok) {
        EXPECT_TRUE(check.readRefused) << static_cast<int>(op) << " " << n << ": " << check.error;
      }
    }
  }
}

}  // namespace
}  // namespace yj::store::testing
