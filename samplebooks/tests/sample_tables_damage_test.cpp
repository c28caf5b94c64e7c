// Every table of the program folder yanji-seed lays out, damaged every way
// the damage check tries (testing/table_damage.h): the open refuses, or
// gives every record as it was or said damaged, never fewer records; a
// writer after it loses nothing that was readable.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "samplebooks/tests/seeded_folder.h"
#include "testing/table_damage.h"

namespace yj::maintenance {
namespace {

using testing::SeededFolderTest;

class SampleTablesDamageTest : public SeededFolderTest {};

// The tables under `folder`, program paths, the scratch folder left out.
void CollectTables(const std::string& folder, std::vector<std::string>& tables) {
  for (const std::string& name : fs::ListFiles(folder, "*.edb").Names()) tables.push_back(fs::JoinPath(folder, name));
  for (const std::string& name : fs::ListFolders(folder).Names()) {
    if (name != "damage") CollectTables(fs::JoinPath(folder, name), tables);
  }
}

TEST_F(SampleTablesDamageTest, NoSampleTableReadsAsFewerRecordsOrLosesReadableOnesWhenDamaged) {
  std::vector<std::string> tables;
  CollectTables(m_folder.Path(), tables);
  ASSERT_GE(tables.size(), 30u);
  ASSERT_TRUE(fs::CreateFolder(Path("damage")));
  int variants = 0, refused = 0, said = 0, skipped = 0;
  for (const std::string& table : tables) {
    yj::testing::TableDamageCheck check;
    check.table = table;
    check.password = DbText();
    check.scratch = Path("damage");
    check.sectorPairs = 6;
    const yj::testing::TableDamageOutcome out = yj::testing::DamageTableEveryWay(check);
    EXPECT_EQ(out.error, "") << table;
    for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
    variants += out.variants;
    refused += out.refused;
    said += out.saidDamaged;
    skipped += out.skipped;
  }
  std::cout << tables.size() << " sample tables, " << variants << " damaged variants: " << refused << " refused, "
            << said << " said damaged records; " << skipped
            << " pairs of sectors left out (YANJI_TABLE_DAMAGE_FULL=1 tries them)\n";
}

}  // namespace
}  // namespace yj::maintenance
