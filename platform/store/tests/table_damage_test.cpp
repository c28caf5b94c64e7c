// Damaged, truncated and foreign files fail to open with an error text and
// never crash the reader; a damaged record or memo value reads as empty with
// an error and is never rewritten into garbage; inputs that once troubled the
// fuzzer are replayed.
#include <array>
#include <filesystem>

#include <sstream>
#include "platform/store/fuzz/fuzz_table_bytes.h"
#include "platform/store/part_scan.h"
#include "platform/store/store_checksum.h"
#include "platform/store/table_tool.h"
#include "platform/store/tests/store_test_support.h"
#include "platform/text/gbk.h"

namespace yj::store::testing {
namespace {

class TableDamage : public StoreTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateTable(PathOf("d.edb"), SimpleFields()));
    Table t;
    ASSERT_TRUE(t.Open(PathOf("d.edb")));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(t.AddRecord({i, "名" + std::to_string(i), i * 1.5, Value(), "备注" + std::to_string(i)}));
    ASSERT_TRUE(t.Close());
    m_good = ReadRaw("d.edb");
    m_goodMemo = ReadRaw("d.edt");
  }

  // Header bytes and record size as the format places them.
  std::uint32_t HeaderBytes() const { return Le32(m_good, 16); }
  std::uint32_t RecordBytes() const { return Le32(m_good, 20); }
  static std::uint32_t Le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
  }

  std::string OpenError() {
    Table t;
    EXPECT_FALSE(t.Open(PathOf("d.edb")));
    return t.LastError();
  }

  std::string m_good;
  std::string m_goodMemo;
};

TEST_F(TableDamage, BadFilesFailToOpenWithAClearError) {
  struct Case {
    std::string what;
    std::string bytes;
    std::string error;
  };
  const std::string good = m_good;
  auto flip = [&](std::size_t at) {
    std::string b = good;
    b[at] = static_cast<char>(b[at] ^ 0x01);
    return b;
  };
  std::string bothSlots = good;
  for (std::size_t i = 128; i < 256; ++i) bothSlots[i] = 0;
  std::string newer = good;
  newer[8] = 3;  // a later format version, with its prelude checksum made right
  const std::uint32_t sum = detail::Checksum32(newer.data(), 124, 0);
  for (int i = 0; i < 4; ++i) newer[124 + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
  const Case cases[] = {
      {"empty", "", "不是砚霁表文件"},
      {"foreign", "PK\x03\x04 this is a zip file, not a table", "不是砚霁表文件"},
      {"text", std::string(5000, 'a'), "不是砚霁表文件"},
      {"cut in the prelude", good.substr(0, 100), "不完整"},
      {"cut in the descriptors", good.substr(0, 300), "不完整"},
      {"cut in the last record", good.substr(0, good.size() - RecordBytes() / 2), "不完整"},
      {"prelude byte", flip(20), "已损坏"},
      {"descriptor byte", flip(256 + 5), "已损坏"},
      {"both slots", bothSlots, "已损坏"},
      {"version", newer, "版本不受支持"},
  };
  for (const auto& c : cases) {
    WriteRaw("d.edb", c.bytes);
    const std::string error = OpenError();
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("d.edb"), std::string::npos) << c.what;
  }
  std::filesystem::remove(NativeOf("d.edb"));
  EXPECT_NE(OpenError().find("表文件不存在"), std::string::npos);
}

TEST_F(TableDamage, TheLiveScanPassesOverFlaggedAndDamagedRecords) {
  // Record 2 damaged on disk, record 3 flagged; in the clear and enciphered
  // (whose scan reads the flag bytes ahead of the records).
  for (const std::string password : {"", "口令"}) {
    SCOPED_TRACE("password \"" + password + "\"");
    ASSERT_TRUE(CreateTable(PathOf("s.edb"), SimpleFields(), password));
    {
      Table t;
      ASSERT_TRUE(t.Open(PathOf("s.edb"), password));
      for (int i = 1; i <= 4; ++i) ASSERT_TRUE(t.AddRecord({i, "名" + std::to_string(i), 0.1 * i, Value(), "备注"}));
      ASSERT_TRUE(t.GoTo(3));
      ASSERT_TRUE(t.MarkDeleted());
      ASSERT_TRUE(t.Close());
    }
    std::string bytes = ReadRaw("s.edb");
    // An enciphered record carries more bytes than its fields: take the
    // stride from the file.
    const std::size_t first = Le32(bytes, 16), stride = (bytes.size() - first) / 4;
    bytes[first + stride + 7] ^= 0x20;
    WriteRaw("s.edb", bytes);

    Table t;
    ASSERT_TRUE(t.Open(PathOf("s.edb"), password));
    std::vector<std::int64_t> live, all;
    std::vector<std::string> names;
    EXPECT_TRUE(t.ScanLive([&](const RecordView& r) {
      live.push_back(r.RecordNumber());
      names.push_back(r.Text("名称"));
      return true;
    }));
    EXPECT_EQ(live, (std::vector<std::int64_t>{1, 4}));
    EXPECT_EQ(names, (std::vector<std::string>{"名1", "名4"}));
    EXPECT_TRUE(t.Scan([&](const RecordView& r) { return all.push_back(r.RecordNumber()), true; }));
    EXPECT_EQ(all, (std::vector<std::int64_t>{1, 2, 3, 4}));

    // The counting forms visit the same records and count the damaged one,
    // so that a reader says it; the one in parts on its reader threads.
    live.clear();
    const LiveScanned counted =
        t.ScanLiveCounted([&](const RecordView& r) { return live.push_back(r.RecordNumber()), true; });
    EXPECT_TRUE(counted.ok) << counted.error;
    EXPECT_EQ(counted.damagedRecords, 1);
    EXPECT_EQ(live, (std::vector<std::int64_t>{1, 4}));
    std::array<std::vector<std::int64_t>, ScanPartSlots> parts;
    live.clear();
    const LiveScanned inParts = ScanLiveInParts(
        t, [&](std::size_t slot, const RecordView& r) { parts[slot].push_back(r.RecordNumber()); },
        [&](std::size_t slot) {
          live.insert(live.end(), parts[slot].begin(), parts[slot].end());
          parts[slot].clear();
          return true;
        });
    EXPECT_TRUE(inParts.ok) << inParts.error;
    EXPECT_EQ(inParts.damagedRecords, 1);
    EXPECT_EQ(live, (std::vector<std::int64_t>{1, 4}));

    // Every condition routine and copy says how many damaged records it
    // passed over (as far as it went), so that a "none" that may hang on
    // one is never taken as certain.
    auto named = [](std::string name) { return [name](const RecordView& r) { return r.Text("名称") == name; }; };
    const Found beyond = t.FindFirst(named("名2"));
    EXPECT_TRUE(beyond.ok && beyond.record == 0 && beyond.damagedRecords == 1 && !beyond.Certain());
    const Found after = t.FindFirst(named("名4"));
    EXPECT_TRUE(after.ok && after.record == 4 && after.damagedRecords == 1 && after.Certain());
    const Found before = t.FindFirst(named("名1"));
    EXPECT_TRUE(before.ok && before.record == 1 && before.damagedRecords == 0 && before.Certain());
    const Counted count = t.Count();
    EXPECT_TRUE(count.ok && count.count == 2 && count.damagedRecords == 1);
    const Summed sum = t.Sum("金额");
    EXPECT_TRUE(sum.ok && sum.damagedRecords == 1);
    const Largest largest = t.Max("编号");
    EXPECT_TRUE(largest.ok && largest.value == 4.0 && largest.damagedRecords == 1);
    const Copied copied = t.CopyTo(PathOf("c.edb"));
    EXPECT_TRUE(copied.ok && copied.damagedRecords == 1) << copied.error;
    const Copied sorted = t.SortTo(PathOf("o.edb"), "名称");
    EXPECT_TRUE(sorted.ok && sorted.damagedRecords == 1) << sorted.error;
    {
      Table target;
      ASSERT_TRUE(target.Open(PathOf("c.edb"), password));
      EXPECT_EQ(target.RecordCount(), 2);
      const Copied appended = target.AppendFrom(t);
      EXPECT_TRUE(appended.ok && appended.damagedRecords == 1) << appended.error;
      EXPECT_EQ(target.RecordCount(), 4);
      EXPECT_TRUE(target.Close());
    }

    // A change by condition cannot test the damaged record, so it changes
    // nothing and says why, with the table named.
    EXPECT_FALSE(t.DeleteWhere(named("名4")));
    EXPECT_NE(t.LastError().find("s.edb 有 1 行已损坏，不能按条件删除（请用数据修复）"), std::string::npos)
        << t.LastError();
    EXPECT_NE(t.LastError().find("s.edb"), std::string::npos);
    EXPECT_FALSE(t.ReplaceWhere(named("名1"), "名称", Value("改")));
    EXPECT_NE(t.LastError().find("不能按条件修改"), std::string::npos) << t.LastError();
    const Counted unchanged =
        t.Count([](const RecordView& r) { return r.Text("名称") == "名1" || r.Text("名称") == "名4"; });
    EXPECT_TRUE(unchanged.ok && unchanged.count == 2);

    // A visit that stops ends the scan; a closed table is an error.
    live.clear();
    EXPECT_TRUE(t.ScanLive([&](const RecordView& r) { return live.push_back(r.RecordNumber()), false; }));
    EXPECT_EQ(live, (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(t.Close());
    EXPECT_FALSE(t.ScanLive([](const RecordView&) { return true; }));
    EXPECT_FALSE(t.ScanLiveCounted([](const RecordView&) { return true; }).ok);
  }
}

TEST_F(TableDamage, MemoFileMustBeTheTablesOwn) {
  std::filesystem::remove(NativeOf("d.edt"));
  EXPECT_NE(OpenError().find("备注文件(.edt)不存在"), std::string::npos);
  ASSERT_TRUE(CreateTable(PathOf("other.edb"), SimpleFields()));
  std::filesystem::copy_file(NativeOf("other.edt"), NativeOf("d.edt"));
  EXPECT_NE(OpenError().find("不配套"), std::string::npos);
  WriteRaw("d.edt", "garbage");
  EXPECT_NE(OpenError().find("备注文件(.edt)已损坏"), std::string::npos);
}

TEST_F(TableDamage, ADamagedRecordReadsEmptyAndIsNeverRewritten) {
  std::string bytes = m_good;
  bytes[HeaderBytes() + RecordBytes() + 7] ^= 0x20;  // inside record 2
  WriteRaw("d.edb", bytes);
  Table t;
  ASSERT_TRUE(t.Open(PathOf("d.edb")));
  ASSERT_EQ(t.RecordCount(), 3);
  ASSERT_TRUE(t.GoTo(2));
  EXPECT_EQ(t.Text("名称"), "");
  EXPECT_NE(t.LastError().find("第2条记录已损坏"), std::string::npos);
  EXPECT_FALSE(t.Write("名称", "覆盖"));
  EXPECT_EQ(t.Count().count, 2);  // conditions pass over it
  int damaged = 0;
  EXPECT_TRUE(t.Scan([&](const RecordView& r) {
    damaged += r.IsDamaged();
    return true;
  }));
  EXPECT_EQ(damaged, 1);
  EXPECT_FALSE(t.Purge());  // a rewrite would lose its bytes
  EXPECT_NE(t.LastError().find("已损坏"), std::string::npos);
  ASSERT_TRUE(t.CopyTo(PathOf("rescued.edb")));  // copies leave it out
  Table r;
  ASSERT_TRUE(r.Open(PathOf("rescued.edb")));
  EXPECT_EQ(r.RecordCount(), 2);
  EXPECT_TRUE(t.Close());
  EXPECT_EQ(ReadRaw("d.edb"), bytes);
}

TEST_F(TableDamage, ADamagedMemoValueReadsEmpty) {
  std::string memo = m_goodMemo;
  memo[memo.size() - 2] ^= 0x01;  // inside the last value
  WriteRaw("d.edt", memo);
  Table t;
  ASSERT_TRUE(t.Open(PathOf("d.edb")));
  ASSERT_TRUE(t.GoTo(3));
  EXPECT_EQ(t.Text("备注"), "");
  EXPECT_NE(t.LastError().find("备注值已损坏"), std::string::npos);
  ASSERT_TRUE(t.GoTo(2));
  EXPECT_EQ(t.Text("备注"), "备注2");
}

TEST_F(TableDamage, ADamagedHeaderSlotNeverDropsACommit) {
  // One record, a commit, two more, a commit: the slot in force counts 3,
  // the other 1.
  ASSERT_TRUE(CreateTable(PathOf("s.edb"), SimpleFields()));
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("s.edb")));
    ASSERT_TRUE(t.AddRecord({1, "一"}));
    ASSERT_TRUE(t.Flush());
    ASSERT_TRUE(t.AddRecord({2, "二"}));
    ASSERT_TRUE(t.AddRecord({3, "三"}));
    ASSERT_TRUE(t.Close());
  }
  const std::string good = ReadRaw("s.edb");
  const std::uint32_t hb = Le32(good, 16);
  const std::uint32_t rb = Le32(good, 20);
  // Which slot is in force: the one with the higher sequence.
  const std::size_t current = Le32(good, 128) > Le32(good, 192) ? 128 : 192;
  auto flipped = [&](std::size_t at) {
    std::string b = good;
    b[at] = static_cast<char>(b[at] ^ 0x01);
    return b;
  };
  auto names = [&](Table& t) {
    std::string all;
    for (std::int64_t n = 1; n <= t.RecordCount(); ++n) all += (t.GoTo(n), t.Text("名称"));
    return all;
  };

  // Padding of the slot in force: the commit it counts is provably whole.
  WriteRaw("s.edb", flipped(current + 40));
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("s.edb"), OpenOptions{"", {}, true}));  // read-only: nothing written
    EXPECT_EQ(names(t), "一二三");
  }
  EXPECT_TRUE(ReadRaw("s.edb") == flipped(current + 40));
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("s.edb"))) << t.LastError();
    EXPECT_EQ(names(t), "一二三");
    ASSERT_TRUE(t.AddRecord({4, "四"}));
    ASSERT_TRUE(t.Close());
    ASSERT_TRUE(t.Open(PathOf("s.edb")));
    EXPECT_EQ(names(t), "一二三四");
  }

  // Its sequence or count damaged, or its records not all whole: which
  // records were committed cannot be told, so the file is refused, unchanged.
  std::string cutRecord = flipped(current + 40);
  cutRecord[hb + 2 * rb + 3] ^= 0x01;  // record 3
  for (const auto& bytes : {flipped(current), flipped(current + 8), cutRecord}) {
    WriteRaw("s.edb", bytes);
    Table t;
    EXPECT_FALSE(t.Open(PathOf("s.edb")));
    EXPECT_NE(t.LastError().find("无法确定已保存的记录数"), std::string::npos) << t.LastError();
    EXPECT_TRUE(ReadRaw("s.edb") == bytes);
  }

  // The older slot damaged: the slot in force is the newest and opens as is.
  WriteRaw("s.edb", flipped((current == 128 ? 192 : 128) + 40));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("s.edb")));
  EXPECT_EQ(names(t), "一二三");
}

// A table created and filled in one commit: its older slot counts no
// records. With the newer slot damaged, the records past that count may all
// be committed ones, whole or damaged; anything but zero bytes there refuses
// the open, naming the file and the backup, with the file unchanged. Only
// zero bytes (space no record was ever written into) leave the older count
// in force.
TEST_F(TableDamage, ADamagedNewerSlotNeverLetsTheRecordsPastTheOlderCountGo) {
  const std::vector<FieldSpec> fields = {
      {"编号", FieldType::Int, 0}, {"名称", FieldType::Text, 40}, {"数量", FieldType::Int, 0}};
  ASSERT_TRUE(CreateTable(PathOf("s.edb"), fields));
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("s.edb")));
    for (int i = 1; i <= 6; ++i) ASSERT_TRUE(t.AddRecord({i, "名" + std::to_string(i), i * 10}));
    ASSERT_TRUE(t.GoTo(5));
    ASSERT_TRUE(t.MarkDeleted());
    ASSERT_TRUE(t.Close());
  }
  const std::string good = ReadRaw("s.edb");
  ASSERT_EQ(good.size(), 918u);
  const std::size_t hb = Le32(good, 16), rb = (good.size() - hb) / 6;
  const std::size_t newer = Le32(good, 128) > Le32(good, 192) ? 128 : 192;
  auto damaged = [&](std::initializer_list<std::size_t> at) {
    std::string b = good;
    for (std::size_t i : at) b[i] = static_cast<char>(b[i] ^ 0xFF);
    return b;
  };
  auto record = [&](int n, std::size_t byte) { return hb + (n - 1) * rb + byte; };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case refused[] = {
      {"count byte and record 1", damaged({newer + 14, record(1, 20)})},
      {"sequence and record 1", damaged({newer, record(1, 20)})},
      {"checksum and record 1's check", damaged({newer + 60, record(1, 3)})},
      {"count byte and every record",
       damaged({newer + 14, record(1, 20), record(2, 20), record(3, 20), record(4, 20), record(5, 20), record(6, 20)})},
      {"count byte, records cut to half of one", damaged({newer + 14}).substr(0, hb + rb / 2)},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    WriteRaw("s.edb", c.bytes);
    for (const bool readOnly : {true, false}) {
      Table t;
      EXPECT_FALSE(t.Open(PathOf("s.edb"), OpenOptions{"", {}, readOnly})) << t.RecordCount();
      EXPECT_NE(t.LastError().find("无法确定已保存的记录数"), std::string::npos) << t.LastError();
      EXPECT_NE(t.LastError().find("备份"), std::string::npos) << t.LastError();
      EXPECT_NE(t.LastError().find("s.edb"), std::string::npos) << t.LastError();
      // A writer that adds a record never gets to cut the file.
      if (t.IsOpen() && !readOnly) {
        EXPECT_TRUE(t.AddRecord({7, "名7", 70}));
        EXPECT_TRUE(t.Close());
      }
    }
    EXPECT_TRUE(ReadRaw("s.edb") == c.bytes) << ReadRaw("s.edb").size();
    std::ostringstream out, err;
    EXPECT_EQ(RunTableTool({"info", NativeOf("s.edb").string()}, out, err), 1) << out.str();
  }

  // Whole records of zero bytes past the older count may be records wiped
  // out (a commit's records are on the disk before its slot is written):
  // refused as well.
  std::string zeros = good.substr(0, hb) + std::string(rb * 6, '\0');
  zeros[newer + 14] ^= 0xFF;
  WriteRaw("s.edb", zeros);
  {
    Table t;
    EXPECT_FALSE(t.Open(PathOf("s.edb")));
    EXPECT_NE(t.LastError().find("无法确定已保存的记录数"), std::string::npos) << t.LastError();
    EXPECT_TRUE(ReadRaw("s.edb") == zeros);
  }

  // Zero bytes shorter than a record were never one: the table opens with
  // the older count, and a writer's next commit goes on from it.
  zeros.resize(hb + rb / 2);
  WriteRaw("s.edb", zeros);
  Table t;
  ASSERT_TRUE(t.Open(PathOf("s.edb"))) << t.LastError();
  EXPECT_EQ(t.RecordCount(), 0);
  ASSERT_TRUE(t.AddRecord({7, "名7", 70}));
  ASSERT_TRUE(t.Close());
  ASSERT_TRUE(t.Open(PathOf("s.edb")));
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.Text("名称"), "名7");
}

// A header slot of zero bytes is damage like any other (a table is made with
// both slots written): when it was the newer one, the records only it
// counted are never read away or cut off, and with the older one zeroed the
// newer is in force. A table made before both slots were written, its second
// slot zero bytes, still opens and takes records.
TEST_F(TableDamage, AZeroedHeaderSlotIsDamageAndNeverDropsACommit) {
  const std::vector<FieldSpec> fields = {{"编号", FieldType::Int, 0}, {"名称", FieldType::Text, 20}};
  struct Shape {
    const char* name;
    std::vector<int> commits;   // records added by each commit after the table is made
    bool writtenWhole = false;  // made with its records (a copy's target)
  };
  // Built in "<name>.edb"; its bytes returned.
  auto build = [&](const Shape& shape) {
    const std::string file = std::string(shape.name) + ".edb";
    Table t;
    if (shape.writtenWhole) {
      EXPECT_TRUE(CreateTable(PathOf("source.edb"), fields));
      EXPECT_TRUE(t.Open(PathOf("source.edb")));
      for (int i = 1; i <= 4; ++i) EXPECT_TRUE(t.AddRecord({i, "名" + std::to_string(i)}));
      EXPECT_TRUE(t.CopyTo(PathOf(file)).ok);
      EXPECT_TRUE(t.Close());
      return ReadRaw(file);
    }
    EXPECT_TRUE(CreateTable(PathOf(file), fields));
    EXPECT_TRUE(t.Open(PathOf(file)));
    int n = 0;
    for (const int added : shape.commits) {
      for (int i = 0; i < added; ++i, ++n) EXPECT_TRUE(t.AddRecord({n + 1, "名" + std::to_string(n + 1)}));
      EXPECT_TRUE(t.Flush());
    }
    EXPECT_TRUE(t.Close());
    return ReadRaw(file);
  };
  const Shape oneCommit{"one", {6}}, threeCommits{"three", {3, 2, 1}}, whole{"whole", {}, true}, empty{"empty", {}};
  enum class Slot { Newer, Older };
  enum class Damage { Zeroed, Garbled };
  struct Case {
    const Shape* shape;
    Slot slot;
    Damage damage;
    bool lastRecordZeroed;
    int records;  // -1: refused
  };
  const Case cases[] = {
      {&oneCommit, Slot::Newer, Damage::Zeroed, false, -1},    {&oneCommit, Slot::Older, Damage::Zeroed, false, 6},
      {&threeCommits, Slot::Newer, Damage::Zeroed, false, -1}, {&threeCommits, Slot::Older, Damage::Zeroed, false, 6},
      {&threeCommits, Slot::Newer, Damage::Zeroed, true, -1},  {&threeCommits, Slot::Newer, Damage::Garbled, true, -1},
      {&whole, Slot::Newer, Damage::Zeroed, false, -1},        {&whole, Slot::Older, Damage::Zeroed, false, 4},
      {&empty, Slot::Newer, Damage::Zeroed, false, 0},         {&empty, Slot::Older, Damage::Zeroed, false, 0},
  };
  for (const Case& c : cases) {
    const std::string file = std::string(c.shape->name) + ".edb";
    SCOPED_TRACE(file + (c.slot == Slot::Newer ? ", newer slot " : ", older slot ") +
                 (c.damage == Damage::Zeroed ? "zeroed" : "garbled") +
                 (c.lastRecordZeroed ? ", last record zeroed" : ""));
    const std::string good = build(*c.shape);
    const std::size_t newer = Le32(good, 128) > Le32(good, 192) ? 128 : 192;
    const std::size_t slot = c.slot == Slot::Newer ? newer : 320 - newer;
    std::string bytes = good;
    if (c.damage == Damage::Zeroed) {
      bytes.replace(slot, 64, 64, '\0');
    } else {
      bytes[slot + 60] ^= 0x5A;  // its checksum
    }
    if (c.lastRecordZeroed) {
      const std::size_t rb = Le32(good, 20);
      bytes.replace(good.size() - rb, rb, rb, '\0');
    }
    WriteRaw(file, bytes);
    std::ostringstream out, err;
    const int toolExit = RunTableTool({"info", NativeOf(file).string()}, out, err);
    if (c.records < 0) {
      EXPECT_EQ(toolExit, 1) << out.str();
      EXPECT_NE(err.str().find(text::GbkToUtf8("无法确定已保存的记录数")), std::string::npos) << err.str();
      for (const bool readOnly : {true, false}) {
        Table t;
        EXPECT_FALSE(t.Open(PathOf(file), OpenOptions{"", {}, readOnly})) << t.RecordCount();
        EXPECT_NE(t.LastError().find("无法确定已保存的记录数"), std::string::npos) << t.LastError();
      }
      EXPECT_TRUE(ReadRaw(file) == bytes);
      continue;
    }
    EXPECT_EQ(toolExit, 0) << err.str();
    Table t;
    ASSERT_TRUE(t.Open(PathOf(file))) << t.LastError();
    EXPECT_EQ(t.RecordCount(), c.records);
    ASSERT_TRUE(t.AddRecord({99, "加"}));
    ASSERT_TRUE(t.Close());
    ASSERT_TRUE(t.Open(PathOf(file))) << t.LastError();
    EXPECT_EQ(t.RecordCount(), c.records + 1);
    EXPECT_TRUE(t.GoTo(c.records + 1) && t.Text("名称") == "加");
    ASSERT_TRUE(t.Close());
  }

  // Made before both slots were written: slot B zero bytes beside slot A of
  // sequence 1. It opens, and its first commit goes on from slot A.
  std::string before = build(empty);
  before.replace(192, 64, 64, '\0');
  WriteRaw("empty.edb", before);
  Table t;
  ASSERT_TRUE(t.Open(PathOf("empty.edb"))) << t.LastError();
  EXPECT_EQ(t.RecordCount(), 0);
  ASSERT_TRUE(t.AddRecord({1, "一"}));
  ASSERT_TRUE(t.Close());
  ASSERT_TRUE(t.Open(PathOf("empty.edb"))) << t.LastError();
  EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(TableDamage, ADamagedMemoValueStopsEveryScanWithNothingWritten) {
  std::string memo = m_goodMemo;
  memo[memo.size() - 2] ^= 0x01;  // inside the value of record 3
  WriteRaw("d.edt", memo);
  auto damagedRecord3 = [](const std::string& error) {
    return error.find("第3条记录") != std::string::npos && error.find("备注值已损坏") != std::string::npos;
  };
  Table t;
  ASSERT_TRUE(t.Open(PathOf("d.edb")));
  const RecordTest readsMemo = [](const RecordView& r) { return r.Text("备注").size() < 100; };

  int seen = 0;
  EXPECT_FALSE(t.Scan([&](const RecordView& r) { return ++seen, r.Text("备注"), true; }));
  EXPECT_EQ(seen, 3);
  EXPECT_TRUE(damagedRecord3(t.LastError())) << t.LastError();
  EXPECT_FALSE(t.Count(readsMemo).ok);
  EXPECT_TRUE(damagedRecord3(t.LastError()));
  EXPECT_EQ(t.FindFirst([](const RecordView& r) { return r.Text("备注").empty(); }).record, 0);
  EXPECT_FALSE(t.Sum("金额", readsMemo).ok);
  EXPECT_FALSE(t.Max("金额", readsMemo).ok);

  // A replacement computed from the memo stops, and no record changes (not
  // even those before the damaged one).
  EXPECT_FALSE(t.ReplaceWhere({}, [](const RecordView& r, RecordEdit& e) { e.Set("备注", r.Text("备注") + "+x"); }));
  EXPECT_TRUE(damagedRecord3(t.LastError()));
  EXPECT_FALSE(t.DeleteWhere(readsMemo));
  Table copy;
  ASSERT_TRUE(CreateTable(PathOf("c.edb"), SimpleFields()));
  ASSERT_TRUE(copy.Open(PathOf("c.edb")));
  EXPECT_FALSE(copy.AppendFrom(t));
  EXPECT_EQ(copy.RecordCount(), 0);
  ASSERT_TRUE(copy.Close());
  ASSERT_TRUE(t.Close());
  EXPECT_TRUE(ReadRaw("d.edb") == m_good);
  EXPECT_TRUE(ReadRaw("d.edt") == memo);

  // Tests that do not read the memo still work.
  ASSERT_TRUE(t.Open(PathOf("d.edb")));
  EXPECT_EQ(t.Count([](const RecordView& r) { return r.Int("编号") > 1; }).count, 2);
  ASSERT_TRUE(t.Close());

  std::ostringstream out, err;
  EXPECT_EQ(RunTableTool({"dump", NativeOf("d.edb").string()}, out, err), 1);
  EXPECT_NE(err.str().find("\xe7\xac\xac" "3"), std::string::npos);  // names record 3 (UTF-8 output)
}

// A date field of a foreign or damaged table may hold any double; one beyond
// the years 1 to 9999 reads as no date, as text and as a value.
TEST_F(TableDamage, ADateFieldHoldingAHugeValueReadsAsNoDate) {
  Table t;
  ASSERT_TRUE(t.Open(PathOf("d.edb")));
  for (const double serial : {1e300, -1e300, 9.3e18, 3e6}) {
    ASSERT_TRUE(t.AddRecord({9, "远", 0.0, Value::Date(serial), ""}));
    EXPECT_EQ(t.Text("日期"), "") << serial;
    EXPECT_EQ(t.Get("日期").AsText(), "") << serial;
  }
  ASSERT_TRUE(t.AddRecord({10, "近", 0.0, Value::Date(45296.5), ""}));
  EXPECT_EQ(t.Text("日期"), "2024-01-05 12:00:00");
}

TEST_F(TableDamage, BytesBeyondTheCountedRecordsAreIgnored) {
  WriteRaw("d.edb", m_good + std::string(RecordBytes() + 13, '\x5a'));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("d.edb")));
  EXPECT_EQ(t.RecordCount(), 3);
  ASSERT_TRUE(t.AddRecord({4, "名4"}));
  ASSERT_TRUE(t.Close());
  ASSERT_TRUE(t.Open(PathOf("d.edb")));
  ASSERT_TRUE(t.GoTo(4));
  EXPECT_EQ(t.Text("名称"), "名4");
}

TEST_F(TableDamage, EveryCutAndEveryFlippedHeaderByteIsSafe) {
  // Not a fuzzer, but every prefix of a real file and every single-bit
  // change of its header must open cleanly or fail with a text.
  for (std::size_t n = 0; n < m_good.size(); n += 7) {
    WriteRaw("d.edb", m_good.substr(0, n));
    Table t;
    if (!t.Open(PathOf("d.edb"))) {
      EXPECT_FALSE(t.LastError().empty());
    }
  }
  for (std::size_t i = 0; i < HeaderBytes(); ++i) {
    std::string b = m_good;
    b[i] = static_cast<char>(b[i] ^ 0x10);
    WriteRaw("d.edb", b);
    Table t;
    if (t.Open(PathOf("d.edb"))) {
      fuzzing::ReadEverything(t);
    } else {
      EXPECT_FALSE(t.LastError().empty()) << i;
    }
  }
}

TEST(StoreFuzzRegressions, KeptInputsRunCleanly) {
  // Inputs that once crashed the fuzzer (tests/data/fuzz) and the fuzzer's
  // seed tables (fuzz/corpus), each as it stands and with its checksums made
  // right.
  yj::testing::TempProgramFolder folder;
  const std::filesystem::path data(YANJI_TEST_DATA);
  const auto native = fs::NativePath(folder.Path());
  int replayed = 0;
  for (const auto& dir : {data / "fuzz", data / ".." / ".." / "fuzz" / "corpus"}) {
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string input((std::istreambuf_iterator<char>(in)), {});
      fuzzing::RunInput(input, native);
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 5);
}

}  // namespace
}  // namespace yj::store::testing
