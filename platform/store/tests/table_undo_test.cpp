// Undo marks: a later failure puts every marked table back byte for byte
// (table, memo and index files), newest mark first; marks cost nothing for
// added records; whole-file rewrites wait until the marks are released.
#include "platform/store/undo_mark.h"

#include "platform/store/tests/store_test_support.h"

namespace yj::store::testing {
namespace {

class TableUndo : public StoreTest {
 protected:
  // Two tables with memo and index; `pz` enciphered.
  void SetUp() override {
    for (const auto& [name, password] : {std::pair{"fz.edb", ""}, std::pair{"pz.edb", "undo-pw"}}) {
      ASSERT_TRUE(CreateTable(PathOf(name), SimpleFields(), password));
      Table t;
      ASSERT_TRUE(t.Open(PathOf(name), password));
      ASSERT_TRUE(t.CreateIndex("idx_" + std::string(name, 2) + ".enx", "编号"));
      for (int i = 1; i <= 30; ++i) ASSERT_TRUE(t.AddRecord({i, "名" + std::to_string(i), i * 0.1, 45000 + i, "备注" + std::to_string(i)}));
      ASSERT_TRUE(t.Close());
    }
  }

  OpenOptions Options(const std::string& name) const {
    return {name == "pz.edb" ? "undo-pw" : "", {"idx_" + name.substr(0, 2) + ".enx"}, false};
  }

  std::vector<std::string> Files() const {
    return {ReadRaw("fz.edb"), ReadRaw("fz.edt"), ReadRaw("idx_fz.enx"),
            ReadRaw("pz.edb"), ReadRaw("pz.edt"), ReadRaw("idx_pz.enx")};
  }

  // Adds, rewrites in place (memo included), flags and replaces, then commits.
  static void Change(Table& t, int seed) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(t.AddRecord({100 * seed + i, "新", 1.5, 45100, "新备注"}));
    ASSERT_TRUE(t.GoTo(3));
    ASSERT_TRUE(t.Write("备注", "改过的备注"));
    ASSERT_TRUE(t.GoTo(17));
    ASSERT_TRUE(t.MarkDeleted());
    ASSERT_TRUE(t.ReplaceWhere([&](const RecordView& r) { return r.Int("编号") % (seed + 3) == 0; }, "金额", 9.75));
    ASSERT_TRUE(t.Flush());
  }
};

TEST_F(TableUndo, ALaterFailurePutsEveryTableBackByteForByte) {
  const auto before = Files();
  Table fz, pz;
  ASSERT_TRUE(fz.Open(PathOf("fz.edb"), Options("fz.edb")));
  ASSERT_TRUE(pz.Open(PathOf("pz.edb"), Options("pz.edb")));
  UndoMark fzMark, pzMark, pzSecond;
  ASSERT_TRUE(fzMark.Take(fz));
  Change(fz, 1);
  ASSERT_TRUE(pzMark.Take(pz));
  Change(pz, 2);
  const auto between = Files();
  ASSERT_TRUE(pzSecond.Take(pz));  // a second mark on the same table
  Change(pz, 3);
  // Held changes, not yet written, go too.
  ASSERT_TRUE(pz.AddRecord({999}));
  ASSERT_TRUE(Files() != before);

  // The later step "fails": newest first.
  ASSERT_TRUE(pzSecond.Restore()) << pzSecond.LastError();
  EXPECT_TRUE(ReadRaw("pz.edb") == between[3]);
  EXPECT_TRUE(ReadRaw("pz.edt") == between[4]);
  EXPECT_TRUE(ReadRaw("idx_pz.enx") == between[5]);
  ASSERT_TRUE(pzMark.Restore()) << pzMark.LastError();
  ASSERT_TRUE(fzMark.Restore()) << fzMark.LastError();
  EXPECT_FALSE(fzMark.IsHeld());
  const auto after = Files();
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(after[i] == before[i]) << "file " << i;

  // The open tables read the restored records and go on working.
  EXPECT_EQ(pz.RecordCount(), 30);
  ASSERT_TRUE(pz.GoTo(3));
  EXPECT_EQ(pz.Text("备注"), "备注3");
  ASSERT_TRUE(pz.GoTo(17));
  EXPECT_FALSE(pz.IsDeleted());
  EXPECT_EQ(pz.FindByIndex("idx_pz", 30).record, 30);
  EXPECT_EQ(pz.FindByIndex("idx_pz", 300).record, 0);
  ASSERT_TRUE(pz.AddRecord({31, "再加", 0.2, 45031, "再加备注"}));
  ASSERT_TRUE(pz.Close());
  Table again;
  ASSERT_TRUE(again.Open(PathOf("pz.edb"), Options("pz.edb")));
  EXPECT_EQ(again.RecordCount(), 31);
  EXPECT_EQ(again.FindByIndex("idx_pz", 31).record, 31);
}

TEST_F(TableUndo, RestoringAnOlderMarkDropsTheNewerOnesAndAReleasedMarkKeepsTheChanges) {
  const auto before = Files();
  Table pz;
  ASSERT_TRUE(pz.Open(PathOf("pz.edb"), Options("pz.edb")));
  UndoMark older, newer;
  ASSERT_TRUE(older.Take(pz));
  Change(pz, 1);
  ASSERT_TRUE(newer.Take(pz));
  Change(pz, 2);
  ASSERT_TRUE(older.Restore());
  EXPECT_FALSE(newer.IsHeld());
  EXPECT_FALSE(newer.Restore());
  EXPECT_TRUE(Files() == before);

  UndoMark kept;
  ASSERT_TRUE(kept.Take(pz));
  Change(pz, 4);
  const auto changed = Files();
  kept.Release();
  EXPECT_FALSE(kept.Restore());
  EXPECT_TRUE(Files() == changed);
}

TEST_F(TableUndo, AMarkHoldsOnlyRecordsChangedInPlaceAndOutlivesItsTable) {
  const auto before = Files();
  UndoMark mark;
  {
    Table pz;
    ASSERT_TRUE(pz.Open(PathOf("pz.edb"), Options("pz.edb")));
    ASSERT_TRUE(mark.Take(pz));
    for (int i = 0; i < 5000; ++i) ASSERT_TRUE(pz.AddRecord({1000 + i, "批量", 1.0, 45000, "批量备注"}));
    ASSERT_TRUE(pz.Flush());
    EXPECT_EQ(mark.HeldBytes(), 0u);
    ASSERT_TRUE(pz.GoTo(2));
    ASSERT_TRUE(pz.Write("名称", "改"));
    ASSERT_TRUE(pz.GoTo(4000));  // added after the mark: nothing to keep
    ASSERT_TRUE(pz.Write("名称", "改"));
    ASSERT_TRUE(pz.Close());
    EXPECT_GT(mark.HeldBytes(), 0u);
    EXPECT_LT(mark.HeldBytes(), 1024u);
  }
  // The table stays open for the mark: it cannot be deleted under it.
  EXPECT_FALSE(DeleteTableFiles(PathOf("pz.edb")));
  ASSERT_TRUE(mark.Restore());
  const auto after = Files();
  // The index was rebuilt on the way (its tail grew long), so it is rebuilt
  // again from the restored records rather than put back byte for byte.
  for (std::size_t i : {0, 1, 2, 3, 4}) EXPECT_TRUE(after[i] == before[i]) << "file " << i;
  Table pz;
  ASSERT_TRUE(pz.Open(PathOf("pz.edb"), Options("pz.edb")));
  EXPECT_EQ(pz.RecordCount(), 30);
  EXPECT_EQ(pz.FindByIndex("idx_pz", 1000).record, 0);
  EXPECT_EQ(pz.FindByIndex("idx_pz", 30).record, 30);
}

TEST_F(TableUndo, WholeFileRewritesWaitForTheMarksAndMisuseFails) {
  Table fz;
  UndoMark mark;
  EXPECT_FALSE(mark.Take(fz));  // not open
  Table reader;
  ASSERT_TRUE(reader.Open(PathOf("fz.edb"), OpenOptions{"", {}, true}));
  EXPECT_FALSE(mark.Take(reader));
  ASSERT_TRUE(reader.Close());

  ASSERT_TRUE(fz.Open(PathOf("fz.edb"), Options("fz.edb")));
  ASSERT_TRUE(mark.Take(fz));
  ASSERT_TRUE(fz.GoTo(1));
  ASSERT_TRUE(fz.MarkDeleted());
  EXPECT_FALSE(fz.Purge());
  EXPECT_NE(fz.LastError().find("撤销点"), std::string::npos) << fz.LastError();
  EXPECT_FALSE(fz.Clear());
  EXPECT_FALSE(fz.SetPassword("x"));
  EXPECT_EQ(fz.RecordCount(), 30);
  mark.Release();
  EXPECT_TRUE(fz.Purge());
  EXPECT_EQ(fz.RecordCount(), 29);
}

}  // namespace
}  // namespace yj::store::testing
