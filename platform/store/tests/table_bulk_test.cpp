// Bulk work, in the clear and enciphered: a commit of changes spread with
// every small gap and in runs longer than one write (the records between and
// around them must come through untouched), additions that outgrow the held
// buffer's first steps, and a sort whose records take several passes over
// the table, with added and changed records not yet written.
#include <algorithm>
#include <array>

#include "platform/store/part_scan.h"
#include "platform/store/tests/store_test_support.h"

namespace yj::store::testing {
namespace {

class TableBulk : public StoreTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Password() const { return GetParam(); }

  bool Create(const std::string& name, const std::vector<FieldSpec>& fields) {
    if (!CreateTable(PathOf(name), fields)) return false;
    if (Password().empty()) return true;
    Table t;
    return t.Open(PathOf(name)) && t.SetPassword(Password());
  }
};

// Changes records at gaps 0..20 apart and in one run of 40,000 (over 1 MiB
// of records), then checks every record after reopening.
TEST_P(TableBulk, ScatteredAndLongChangesCommitExactly) {
  ASSERT_TRUE(Create("t.edb", {{"编号", FieldType::Int, 0}, {"版本", FieldType::Int, 0}, {"名称", FieldType::Text, 16}}));
  constexpr int Count = 60000;
  std::vector<int> version(Count + 1, 0);
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("t.edb"), Password()));
    for (int i = 1; i <= Count; ++i) ASSERT_TRUE(t.AddRecord({i, 0, "名" + std::to_string(i)}));
    ASSERT_TRUE(t.Flush());
    // Gaps of 0, 1, 2, ... 20 unchanged records, repeated.
    for (int at = 1, gap = 0; at <= 15000; at += gap + 1, gap = (gap + 1) % 21) version[at] = 1;
    for (int at = 18000; at < 58000; ++at) version[at] = 2;  // one long run
    version[Count] = 3;
    ASSERT_TRUE(t.ReplaceWhere([&](const RecordView& r) { return version[r.Int("编号")] != 0; },
                               [&](const RecordView& r, RecordEdit& e) {
                                 e.Set("版本", version[r.Int("编号")]);
                                 e.Set("名称", "改" + std::to_string(r.Int("编号")));
                               }));
    ASSERT_TRUE(t.Close());
  }
  EXPECT_FALSE(std::filesystem::exists(NativeOf("t.ejn")));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("t.edb"), Password()));
  ASSERT_EQ(t.RecordCount(), Count);
  int wrong = 0;
  for (t.GoFirst(); !t.AtEnd(); t.GoNext()) {
    const int n = static_cast<int>(t.RecordNumber());
    const std::string name = (version[n] ? "改" : "名") + std::to_string(n);
    if (t.Int("编号") != n || t.Int("版本") != version[n] || t.Text("名称") != name) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << t.LastError();
}

// A table larger than 32 MiB sorted in several passes; the last records
// added and some changes are still held in memory when it is sorted.
TEST_P(TableBulk, SortsATableLargerThanOnePassWithHeldChanges) {
  ASSERT_TRUE(
      Create("w.edb", {{"键", FieldType::Int, 0}, {"序", FieldType::Int, 0}, {"宽", FieldType::Text, 65535}}));
  constexpr int Count = 1100;  // about 70 MiB of records
  Table t;
  ASSERT_TRUE(t.Open(PathOf("w.edb"), Password()));
  auto keyOf = [](int n) { return (n * 37) % 50; };  // many equal keys: the sort must be stable
  for (int n = 1; n <= Count; ++n) {
    ASSERT_TRUE(t.AddRecord({keyOf(n), n, std::string(65535, static_cast<char>('a' + n % 26))}));
    if (n == 1050) {
      ASSERT_TRUE(t.Flush());
    }
  }
  const std::vector<int> changed = {3, 77, 139, 500, 501, 777, 1001, 1049};  // in place, not yet written
  for (int n : changed) {
    ASSERT_TRUE(t.GoTo(n));
    ASSERT_TRUE(t.Write("键", 49 - keyOf(n)));
  }
  ASSERT_TRUE(t.GoTo(5));
  ASSERT_TRUE(t.MarkDeleted());
  ASSERT_TRUE(t.SortTo(PathOf("s.edb"), "键", SortOrder::Descending));

  std::vector<std::pair<int, int>> expected;  // (key, number) in the order wanted
  for (int n = 1; n <= Count; ++n) {
    if (n == 5) continue;
    const bool isChanged = std::find(changed.begin(), changed.end(), n) != changed.end();
    expected.emplace_back(isChanged ? 49 - keyOf(n) : keyOf(n), n);
  }
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  Table s;
  ASSERT_TRUE(s.Open(PathOf("s.edb"), Password()));
  ASSERT_EQ(s.RecordCount(), static_cast<std::int64_t>(expected.size()));
  EXPECT_EQ(s.HasPassword(), !Password().empty());
  int wrong = 0;
  for (const auto& [key, n] : expected) {
    const std::string wide = s.Text("宽");
    if (s.Int("键") != key || s.Int("序") != n || wide.size() != 65535 || wide[0] != 'a' + n % 26) ++wrong;
    s.GoNext();
  }
  EXPECT_EQ(wrong, 0) << s.LastError();
}

// Additions past the held buffer's first step and past the size that
// starts a commit, ending on records still held when the table is read.
TEST_P(TableBulk, ManyAdditionsReadBackInOrder) {
  ASSERT_TRUE(Create("a.edb", {{"编号", FieldType::Int, 0}, {"名称", FieldType::Text, 200}}));
  constexpr int Count = 100000;  // about 20 MiB: one commit on the way
  Table t;
  ASSERT_TRUE(t.Open(PathOf("a.edb"), Password()));
  for (int i = 1; i <= Count; ++i) ASSERT_TRUE(t.AddRecord({i, "名" + std::to_string(i)}));
  int wrong = 0;
  for (t.GoFirst(); !t.AtEnd(); t.GoNext()) {
    if (t.Int("编号") != t.RecordNumber() || t.Text("名称") != "名" + std::to_string(t.RecordNumber())) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  ASSERT_TRUE(t.Close());
  Table again;
  ASSERT_TRUE(again.Open(PathOf("a.edb"), Password()));
  EXPECT_EQ(again.RecordCount(), Count);
  EXPECT_EQ(again.Count({}).count, Count);
}

// A scan of a table large enough to be read on several threads visits every
// record in order with the same images as one thread would: changed records
// held in memory, a damaged record, added records after the counted ones,
// and a visit that stops early. Sums come out as one pass in record order
// adds them, to the last bit.
TEST_P(TableBulk, LargeScansVisitEveryRecordInOrder) {
  ASSERT_TRUE(Create("l.edb", {{"编号", FieldType::Int, 0},
                               {"名称", FieldType::Text, 1000},
                               {"金额", FieldType::Double, 0},
                               {"备注", FieldType::Memo, 0}}));
  constexpr int Count = 30000;  // about 30 MiB of records
  auto amount = [](int i) { return i % 3 == 0 ? 0.1 : i % 3 == 1 ? 0.2 : 1e-3 * i; };
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("l.edb"), Password()));
    for (int i = 1; i <= Count; ++i)
      ASSERT_TRUE(t.AddRecord({i, "名" + std::to_string(i), amount(i), i % 1000 == 0 ? "备" : ""}));
    ASSERT_TRUE(t.Close());
  }
  // Damage one byte of record 20,000 in its last field but one.
  std::string raw = ReadRaw("l.edb");
  const std::uint32_t hb = static_cast<unsigned char>(raw[16]) | static_cast<unsigned char>(raw[17]) << 8;
  const std::size_t disk = (raw.size() - hb) / Count;
  raw[hb + 19999 * disk + disk - 20] ^= 0x01;
  WriteRaw("l.edb", raw);

  Table t;
  ASSERT_TRUE(t.Open(PathOf("l.edb"), Password()));
  ASSERT_TRUE(t.GoTo(12345));
  ASSERT_TRUE(t.Write("名称", "改过"));
  ASSERT_TRUE(t.AddRecord({Count + 1, "新加", 0.7}));
  std::int64_t expected = 1;
  int wrong = 0;
  int damaged = 0;
  double sum = 0;
  ASSERT_TRUE(t.Scan([&](const RecordView& r) {
    wrong += r.RecordNumber() != expected++;
    if (r.IsDamaged()) {
      damaged += r.RecordNumber() == 20000;
      return true;
    }
    const std::string want = r.RecordNumber() == 12345   ? "改过"
                             : r.RecordNumber() > Count ? "新加"
                                                        : "名" + std::to_string(r.RecordNumber());
    wrong += r.Int(1) != r.RecordNumber() || r.Text(2) != want;
    sum += r.Number(3);
    return true;
  }));
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(damaged, 1);
  EXPECT_EQ(expected, Count + 2);
  EXPECT_EQ(t.Sum("金额", {}).sum, sum);  // the same additions in the same order

  // In parts: each slot gathers its block on a reader thread, merged in
  // order on this one, the same records with the same images as above.
  {
    struct Seen {
      std::vector<std::int64_t> numbers;
      std::string texts;
    };
    std::array<Seen, ScanPartSlots> parts;
    Seen all;
    int mixed = 0;
    ASSERT_TRUE(ScanInParts(
        t,
        [&](std::size_t slot, const RecordView& r) {
          parts[slot].numbers.push_back(r.IsDamaged() ? -r.RecordNumber() : r.RecordNumber());
          if (r.RecordNumber() == 12345 || r.RecordNumber() > Count) parts[slot].texts += r.Text(2) + ";";
        },
        [&](std::size_t slot) {
          mixed += slot >= ScanPartSlots;
          all.numbers.insert(all.numbers.end(), parts[slot].numbers.begin(), parts[slot].numbers.end());
          all.texts += parts[slot].texts;
          parts[slot] = {};
          return true;
        }));
    EXPECT_EQ(mixed, 0);
    std::vector<std::int64_t> want;
    for (std::int64_t i = 1; i <= Count + 1; ++i) want.push_back(i == 20000 ? -i : i);
    EXPECT_EQ(all.numbers, want);
    EXPECT_EQ(all.texts, "改过;新加;");
    int merges = 0;
    ASSERT_TRUE(
        ScanInParts(t, [](std::size_t, const RecordView&) {}, [&](std::size_t) { return ++merges < 2; }));
    EXPECT_EQ(merges, 2);  // a merge that returns false stops the scan
  }
  double where = 0;
  for (int i = 1; i <= Count; ++i)
    if (i % 3 == 0 && i != 20000) where += amount(i);
  EXPECT_EQ(t.Sum("金额", [](const RecordView& r) { return r.Int("编号") % 3 == 0; }).sum, where);
  EXPECT_EQ(t.FindFirst([](const RecordView& r) { return r.Int(1) % 7000 == 0; }).record, 7000);
  EXPECT_EQ(t.FindFirst([](const RecordView& r) { return r.Text(2) == "改过"; }).record, 12345);
  EXPECT_EQ(t.FindFirst([](const RecordView& r) { return r.Int(1) == 20000 || r.Int(1) == 20001; }).record, 20001);
  EXPECT_EQ(t.Count({}).count, Count);  // the damaged record is passed over, the added one counted
  int visited = 0;
  ASSERT_TRUE(t.Scan([&](const RecordView&) { return ++visited < 3; }));
  EXPECT_EQ(visited, 3);

  // A visit that changes a later record and commits sees the change when
  // the scan gets there (the blocks read ahead are read anew).
  Table u;
  ASSERT_TRUE(u.Open(PathOf("l.edb"), Password()));
  std::string seen;
  ASSERT_TRUE(t.Scan([&](const RecordView& r) {
    if (r.RecordNumber() == 100) {
      EXPECT_TRUE(u.GoTo(5000) && u.Write("名称", "途中改") && u.Flush());
    }
    if (r.RecordNumber() == 5000) seen = r.Text("名称");
    return true;
  }));
  EXPECT_EQ(seen, "途中改");
}

// A damaged memo value met late in a large scan stops it at that record
// with the store's error: nothing after it is visited, totals give 0.
TEST_P(TableBulk, ADamagedMemoLateInALargeScanStopsItThere) {
  ASSERT_TRUE(Create("m.edb", {{"编号", FieldType::Int, 0}, {"名称", FieldType::Text, 1000}, {"备注", FieldType::Memo, 0}}));
  constexpr int Count = 20000;
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("m.edb"), Password()));
    for (int i = 1; i <= Count; ++i) ASSERT_TRUE(t.AddRecord({i, "名", i == 18000 ? "第一万八千条的备注" : ""}));
    ASSERT_TRUE(t.Close());
  }
  std::string memo = ReadRaw("m.edt");
  memo[memo.size() - 2] ^= 0x01;
  WriteRaw("m.edt", memo);
  Table t;
  ASSERT_TRUE(t.Open(PathOf("m.edb"), Password()));
  std::int64_t last = 0;
  EXPECT_FALSE(t.Scan([&](const RecordView& r) {
    last = r.RecordNumber();
    r.Text("备注");
    return true;
  }));
  EXPECT_EQ(last, 18000);
  EXPECT_NE(t.LastError().find("第18000条记录"), std::string::npos) << t.LastError();
  EXPECT_EQ(t.Count([](const RecordView& r) { return r.Text("备注").empty(); }).count, 0);
  EXPECT_EQ(t.FindFirst([](const RecordView& r) { return r.Int("编号") == 19000; }).record, 19000);
}

INSTANTIATE_TEST_SUITE_P(ClearAndEnciphered, TableBulk, ::testing::Values("", "bulk-pw"),
                         [](const auto& info) { return std::string(info.param[0] ? "Enciphered" : "Clear"); });

}  // namespace
}  // namespace yj::store::testing
