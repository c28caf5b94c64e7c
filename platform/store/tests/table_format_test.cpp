// The table formats, in the clear and enciphered: tables of format 1 open,
// change in place in format 1 and are converted when rewritten whole, with
// the same contents; format 2 records checked on their stored bytes are
// found damaged wherever a byte changed (a field the scan does not read
// included) and when moved to another record number; the keystream of
// scattered blocks is ChaCha20's.
#include <cstring>

#include "platform/store/store_cipher.h"
#include "platform/store/store_format.h"
#include "platform/store/tests/store_test_support.h"

namespace yj::store::testing {
namespace {

TEST(StoreKeystream, ScatteredBlocksAreTheStreamAtThosePlaces) {
  detail::TableKey key;
  for (std::size_t i = 0; i < key.bytes.size(); ++i) key.bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  // 19 blocks: two full sets of lanes and a part, across two nonces and
  // counters with their high words set.
  std::vector<std::uint64_t> nonces;
  std::vector<std::uint64_t> blocks;
  for (std::uint64_t i = 0; i < 19; ++i) {
    nonces.push_back(i % 3 == 0 ? 0x8123456789ABCDEFULL : 0x0000000100000002ULL);
    blocks.push_back(i * 7 + (i % 5 == 0 ? 0x100000000ULL : 0));
  }
  // Every build of the scattered keystream this processor runs.
  ASSERT_GE(detail::KeystreamKernelCount(), 1u);
  for (std::size_t kernel = 0; kernel <= detail::KeystreamKernelCount(); ++kernel) {
    std::vector<unsigned char> got(blocks.size() * 64);
    if (kernel == detail::KeystreamKernelCount()) {
      detail::KeystreamBlocks(key, nonces.data(), blocks.data(), blocks.size(), got.data());
    } else {
      detail::KeystreamBlocksWithKernel(kernel, key, nonces.data(), blocks.data(), blocks.size(), got.data());
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      unsigned char want[64];
      detail::Keystream(key, nonces[i], blocks[i], 1, want);
      EXPECT_EQ(std::memcmp(got.data() + i * 64, want, 64), 0) << "kernel " << kernel << ", block " << i;
    }
  }
}

class TableFormat : public StoreTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Password() const { return GetParam(); }

  // 编号 int, 名称 text(100), 金额 double, 备注 memo: in format 2 the
  // record is 133 bytes, three 64-byte blocks; 金额 and 备注 lie in the
  // second.
  static std::vector<FieldSpec> Fields() {
    return {{"编号", FieldType::Int, 0},
            {"名称", FieldType::Text, 100},
            {"金额", FieldType::Double, 0},
            {"备注", FieldType::Memo, 0}};
  }

  // A table of `count` records in format `version`.
  void Make(const std::string& name, int count, std::uint32_t version) {
    detail::SetNewTableVersionForTests(version);
    const bool made = CreateTable(PathOf(name), Fields(), Password());
    detail::SetNewTableVersionForTests(detail::TableVersion2);
    ASSERT_TRUE(made);
    Table t;
    ASSERT_TRUE(t.Open(PathOf(name), Password()));
    for (int i = 1; i <= count; ++i)
      ASSERT_TRUE(t.AddRecord({i, "名" + std::to_string(i), i * 0.1, i % 3 == 0 ? "备注" + std::to_string(i) : ""}));
    ASSERT_TRUE(t.Close());
    ASSERT_EQ(VersionOf(name), version);
  }

  std::uint32_t VersionOf(const std::string& name) const {
    const std::string raw = ReadRaw(name);
    return raw.size() < 12 ? 0 : detail::Get32(reinterpret_cast<const unsigned char*>(raw.data()) + 8);
  }

  // Every record as text: flag, then the fields.
  static std::vector<std::string> Contents(const Table& t) {
    std::vector<std::string> rows;
    EXPECT_TRUE(t.Scan([&](const RecordView& r) {
      std::string row = r.IsDamaged() ? "!" : r.IsDeleted() ? "*" : " ";
      for (int f = 1; f <= r.FieldCount(); ++f) row += "|" + r.Text(f);
      rows.push_back(row);
      return true;
    }));
    return rows;
  }

  // Where record `number` starts in the file, and its bytes on disk.
  std::size_t RecordAt(const std::string& raw, int number) const {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const std::size_t disk = detail::Get32(p + 20) + (Password().empty() ? 0 : detail::RecordTagBytes);
    return detail::Get32(p + 16) + static_cast<std::size_t>(number - 1) * disk;
  }
  std::size_t DiskBytes(const std::string& raw) const {
    return detail::Get32(reinterpret_cast<const unsigned char*>(raw.data()) + 20) +
           (Password().empty() ? 0 : detail::RecordTagBytes);
  }
  std::size_t TagBytes() const { return Password().empty() ? 0 : detail::RecordTagBytes; }
};

TEST_P(TableFormat, OlderTablesChangeInPlaceAndConvertWhenRewrittenWhole) {
  Make("old.edb", 40, detail::TableVersion1);
  std::vector<std::string> expected;
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("old.edb"), Password()));
    EXPECT_EQ(t.Count({}).count, 40);
    EXPECT_DOUBLE_EQ(t.Sum("金额", {}).sum, 82.0);
    EXPECT_EQ(t.FindFirst([](const RecordView& r) { return r.Text("备注") == "备注30"; }).record, 30);
    // Changes in place and additions keep the table's format.
    ASSERT_TRUE(t.GoTo(5));
    ASSERT_TRUE(t.Write("名称", "改五"));
    ASSERT_TRUE(t.Write("备注", "新备注"));
    ASSERT_TRUE(t.ReplaceWhere([](const RecordView& r) { return r.Int("编号") % 10 == 0; }, "金额", 0.3));
    ASSERT_TRUE(t.AddRecord({41, "四十一", 4.1, "末"}));
    ASSERT_TRUE(t.DeleteWhere([](const RecordView& r) { return r.Int("编号") == 7; }));
    ASSERT_TRUE(t.Close());
    EXPECT_EQ(VersionOf("old.edb"), detail::TableVersion1);
    ASSERT_TRUE(t.Open(PathOf("old.edb"), Password()));
    expected = Contents(t);
    ASSERT_EQ(expected.size(), 41u);
    EXPECT_EQ(expected[4], " |5|改五|0.5|新备注");
    EXPECT_EQ(expected[6].substr(0, 2), "*|");
    EXPECT_EQ(expected[39], " |40|名40|0.3|");
    // Copies and sorts are new tables: the current format.
    ASSERT_TRUE(t.CopyTo(PathOf("copy.edb")));
    ASSERT_TRUE(t.SortTo(PathOf("sorted.edb"), "编号"));
  }
  for (const std::string name : {"copy.edb", "sorted.edb"}) {
    EXPECT_EQ(VersionOf(name), detail::TableVersion2) << name;
    Table c;
    ASSERT_TRUE(c.Open(PathOf(name), Password()));
    std::vector<std::string> live;
    for (const auto& row : expected)
      if (row[0] == ' ') live.push_back(row);
    EXPECT_EQ(Contents(c), live) << name;
  }
  // Each whole rewrite converts, with the same records.
  ASSERT_TRUE(CopyTableFiles(PathOf("old.edb"), PathOf("purged.edb")));
  ASSERT_TRUE(CopyTableFiles(PathOf("old.edb"), PathOf("renamed.edb")));
  ASSERT_TRUE(CopyTableFiles(PathOf("old.edb"), PathOf("cleared.edb")));
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("purged.edb"), Password()));
    EXPECT_EQ(VersionOf("purged.edb"), detail::TableVersion1);
    ASSERT_TRUE(t.Purge());
    EXPECT_EQ(VersionOf("purged.edb"), detail::TableVersion2);
    std::vector<std::string> live;
    for (const auto& row : expected)
      if (row[0] == ' ') live.push_back(row);
    EXPECT_EQ(Contents(t), live);
    // Changes in place to the converted table.
    ASSERT_TRUE(t.GoTo(1));
    ASSERT_TRUE(t.Write("金额", 9.5));
    ASSERT_TRUE(t.Close());
    ASSERT_TRUE(t.Open(PathOf("purged.edb"), Password()));
    EXPECT_DOUBLE_EQ(t.Number("金额"), 9.5);
  }
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("renamed.edb"), Password()));
    ASSERT_TRUE(t.RenameField("名称", "品名"));
    EXPECT_EQ(VersionOf("renamed.edb"), detail::TableVersion2);
    EXPECT_EQ(Contents(t), expected);
    EXPECT_EQ(t.Text("品名"), "名1");
    ASSERT_TRUE(t.SetPassword(Password().empty() ? "换" : ""));
    EXPECT_EQ(Contents(t), expected);
  }
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("cleared.edb"), Password()));
    ASSERT_TRUE(t.Clear());
    EXPECT_EQ(VersionOf("cleared.edb"), detail::TableVersion2);
    EXPECT_EQ(t.RecordCount(), 0);
  }
}

TEST_P(TableFormat, ChangedBytesAreFoundWhereverTheyLie) {
  Make("t.edb", 30, detail::TableVersion2);
  const std::string good = ReadRaw("t.edb");
  ASSERT_EQ(DiskBytes(good), 133 + TagBytes());
  struct Case {
    const char* what;
    std::size_t at;  // in the record on disk
  };
  const std::size_t tag = TagBytes();
  std::vector<Case> cases = {{"flag", tag + 0},        {"check", tag + 4},  {"编号", tag + 10},
                             {"名称", tag + 50},       {"金额", tag + 117}, {"备注", tag + 125},
                             {"last byte", tag + 132}};
  if (tag > 0) {
    cases.push_back({"tag nonce", 3});
    cases.push_back({"tag counter", 9});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    bad[RecordAt(bad, 12) + c.at] ^= 0x10;
    WriteRaw("t.edb", bad);
    Table t;
    ASSERT_TRUE(t.Open(PathOf("t.edb"), Password()));
    // Conditions and totals reading other fields pass over it all the same.
    EXPECT_EQ(t.Count([](const RecordView& r) { return r.Int("编号") > 0; }).count, 29);
    EXPECT_EQ(t.Count({}).count, 29);
    EXPECT_NEAR(t.Sum("金额", {}).sum, 46.5 - 1.2, 1e-9);
    EXPECT_EQ(t.FindFirst([](const RecordView& r) { return r.Int("编号") >= 12; }).record, 13);
    int damaged = 0;
    ASSERT_TRUE(t.Scan([&](const RecordView& r) {
      damaged += r.IsDamaged() ? static_cast<int>(r.RecordNumber()) : 0;
      return true;
    }));
    EXPECT_EQ(damaged, 12);
    ASSERT_TRUE(t.GoTo(12));
    EXPECT_EQ(t.Text("名称"), "");
    EXPECT_NE(t.LastError().find("第12条记录已损坏"), std::string::npos) << t.LastError();
    EXPECT_FALSE(t.Write("名称", "x"));
    EXPECT_FALSE(t.Purge());
    ASSERT_TRUE(t.Close());
  }
}

TEST_P(TableFormat, RecordsMovedToAnotherNumberAreCaught) {
  Make("t.edb", 10, detail::TableVersion2);
  std::string raw = ReadRaw("t.edb");
  const std::size_t disk = DiskBytes(raw);
  // Record 2 copied over record 4; records 6 and 7 swapped.
  raw.replace(RecordAt(raw, 4), disk, raw.substr(RecordAt(raw, 2), disk));
  const std::string six = raw.substr(RecordAt(raw, 6), disk);
  raw.replace(RecordAt(raw, 6), disk, raw.substr(RecordAt(raw, 7), disk));
  raw.replace(RecordAt(raw, 7), disk, six);
  WriteRaw("t.edb", raw);
  Table t;
  ASSERT_TRUE(t.Open(PathOf("t.edb"), Password()));
  std::vector<std::int64_t> damaged;
  ASSERT_TRUE(t.Scan([&](const RecordView& r) {
    if (r.IsDamaged()) damaged.push_back(r.RecordNumber());
    return true;
  }));
  EXPECT_EQ(damaged, (std::vector<std::int64_t>{4, 6, 7}));
  EXPECT_EQ(t.Count({}).count, 7);
}

INSTANTIATE_TEST_SUITE_P(ClearAndEnciphered, TableFormat, ::testing::Values("", "format-pw"),
                         [](const auto& info) { return std::string(info.param[0] ? "Enciphered" : "Clear"); });

}  // namespace
}  // namespace yj::store::testing
