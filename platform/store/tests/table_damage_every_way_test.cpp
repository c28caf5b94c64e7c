// Tables of each shape the program writes, damaged every way the damage
// check tries (testing/table_damage.h): each header slot changed or zeroed,
// with each of the first records changed or the first or last zeroed,
// every sector of the first 8 KiB alone and in pairs. The
// open refuses, or gives every record as it was or said damaged; a writer
// after it loses nothing that was readable.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "platform/store/tests/store_test_support.h"
#include "testing/table_damage.h"

namespace yj::store::testing {
namespace {

class TableDamageEveryWay : public StoreTest {};

std::vector<FieldSpec> Fields(bool memo) {
  std::vector<FieldSpec> fields = {
      {"编号", FieldType::Int, 0}, {"名称", FieldType::Text, 40}, {"金额", FieldType::Double, 0}};
  if (memo) fields.push_back({"备注", FieldType::Memo, 0});
  return fields;
}

Value Name(int i) { return Value("名称" + std::to_string(i)); }

TEST_F(TableDamageEveryWay, NoDamageReadsAsFewerRecordsOrLosesReadableOnes) {
  struct Shape {
    const char* what;
    std::string password;
    bool memo;
    // Fills the table, opened for writing.
    std::function<void(Table&)> fill;
  };
  const auto oneCommit = [](Table& t) {
    for (int i = 1; i <= 150; ++i) ASSERT_TRUE(t.AddRecord({i, Name(i), i * 1.25, "备注" + std::to_string(i)}));
    ASSERT_TRUE(t.GoTo(5));
    ASSERT_TRUE(t.MarkDeleted());
  };
  const auto manyCommits = [](Table& t) {
    for (int i = 1; i <= 150; ++i) {
      ASSERT_TRUE(t.AddRecord({i, Name(i), i * 1.25, "备注" + std::to_string(i)}));
      if (i % 7 == 0) {
        ASSERT_TRUE(t.Flush());
      }
    }
    ASSERT_TRUE(t.GoTo(3));
    ASSERT_TRUE(t.Write("名称", "改过"));
    ASSERT_TRUE(t.Flush());
    ASSERT_TRUE(t.GoTo(5));
    ASSERT_TRUE(t.MarkDeleted());
  };
  // The older slot counts all records but the last.
  const auto lastCommitAddsOne = [&](Table& t) {
    manyCommits(t);
    ASSERT_TRUE(t.Flush());
    ASSERT_TRUE(t.AddRecord({151, Name(151), 1.5, "备注151"}));
  };
  const Shape shapes[] = {
      {"created and filled in one commit", "", false, oneCommit},
      {"filled over many commits", "", false, manyCommits},
      {"enciphered with a memo file, one commit", "口令", true, oneCommit},
      {"enciphered with a memo file, many commits", "口令", true, manyCommits},
      {"its last commit adding one record", "", false, lastCommitAddsOne},
      {"created and left empty", "", false, [](Table&) {}},
  };
  ASSERT_TRUE(fs::CreateFolder(PathOf("scratch")));
  int variants = 0, skipped = 0;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    ASSERT_TRUE(CreateTable(PathOf("t.edb"), Fields(shape.memo), shape.password));
    {
      Table t;
      ASSERT_TRUE(t.Open(PathOf("t.edb"), shape.password));
      shape.fill(t);
      ASSERT_TRUE(t.Close());
    }
    yj::testing::TableDamageCheck check;
    check.table = PathOf("t.edb");
    check.password = shape.password;
    check.scratch = PathOf("scratch");
    const yj::testing::TableDamageOutcome out = yj::testing::DamageTableEveryWay(check);
    ASSERT_EQ(out.error, "");
    EXPECT_GT(out.refused, 0);
    for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
    variants += out.variants;
    skipped += out.skipped;
  }
  std::cout << variants << " damaged variants tried, " << skipped
            << " pairs of sectors left out (YANJI_TABLE_DAMAGE_FULL=1 tries them)\n";
}

}  // namespace
}  // namespace yj::store::testing
