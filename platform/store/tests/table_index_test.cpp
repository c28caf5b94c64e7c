// Index files: they follow every added record, follow changed keys, survive
// purges and rewrites, and an out-of-date or damaged index is made anew
// rather than trusted.
#include "platform/store/tests/store_test_support.h"

namespace yj::store::testing {
namespace {

class TableIndex : public StoreTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateTable(PathOf("khsz.edb"), {{"单位编号", FieldType::Int, 0},
                                                 {"单位名称", FieldType::Text, 20},
                                                 {"所属区域", FieldType::Text, 10}}));
    Table t;
    ASSERT_TRUE(t.Open(PathOf("khsz.edb")));
    ASSERT_TRUE(t.CreateIndex("dwbh.enx", "单位编号"));
    ASSERT_TRUE(t.CreateIndex(PathOf("dwmc.enx"), "单位名称"));
    ASSERT_TRUE(t.Close());
  }

  OpenOptions WithIndexes() const { return OpenOptions{"", {"dwbh.enx", "dwmc.enx"}, false}; }
};

TEST_F(TableIndex, FollowsEveryAddedRecord) {
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("khsz.edb"), WithIndexes()));
    for (int i = 0; i < 1500; ++i) {
      ASSERT_TRUE(t.AddRecord({800000 + i, "客户" + std::to_string(i), "东区"}));
    }
    EXPECT_EQ(t.FindByIndex("dwbh", 800777).record, 778);
    ASSERT_TRUE(t.Close());
  }
  // What the file says, read without the table's help: every record is in it.
  Table t;
  ASSERT_TRUE(t.Open(PathOf("khsz.edb"), WithIndexes()));
  EXPECT_EQ(t.FindByIndex("dwbh", 800000).record, 1);
  EXPECT_EQ(t.FindByIndex("dwbh", 801499).record, 1500);
  EXPECT_EQ(t.FindByIndex("dwbh.enx", "801000").record, 1001);  // a text key converts like a written value
  EXPECT_EQ(t.FindByIndex("dwmc", "客户42").record, 43);
  EXPECT_EQ(t.FindByIndex("dwmc", "客户").record, 0);
  EXPECT_EQ(t.FindByIndex("dwbh", 5).record, 0);
  EXPECT_EQ(t.FindByIndex("qy", "东区").record, 0);  // not attached
  EXPECT_NE(t.LastError().find("索引"), std::string::npos);
}

TEST_F(TableIndex, FollowsChangedKeysDeletionsAndPurges) {
  Table t;
  ASSERT_TRUE(t.Open(PathOf("khsz.edb"), WithIndexes()));
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(t.AddRecord({i, "名" + std::to_string(i)}));
  ASSERT_TRUE(t.GoTo(2));
  ASSERT_TRUE(t.Write("单位编号", 20));
  EXPECT_EQ(t.FindByIndex("dwbh", 2).record, 0);
  EXPECT_EQ(t.FindByIndex("dwbh", 20).record, 2);
  ASSERT_TRUE(t.DeleteWhere([](const RecordView& r) { return r.Int("单位编号") == 3; }));
  EXPECT_EQ(t.FindByIndex("dwbh", 3).record, 0);  // flagged records are passed over
  ASSERT_TRUE(t.Purge());
  EXPECT_EQ(t.FindByIndex("dwbh", 4).record, 3);
  EXPECT_EQ(t.FindByIndex("dwmc", "名5").record, 4);
  ASSERT_TRUE(t.RenameField("单位名称", "名称"));
  EXPECT_EQ(t.FindByIndex("dwmc", "名5").record, 4);
}

TEST_F(TableIndex, AnIndexLeftBehindIsBroughtUpToDate) {
  {
    Table t;  // opened without its indexes: they fall behind
    ASSERT_TRUE(t.Open(PathOf("khsz.edb")));
    ASSERT_TRUE(t.AddRecord({1, "甲"}));
    ASSERT_TRUE(t.AddRecord({2, "乙"}));
    ASSERT_TRUE(t.GoFirst());
    ASSERT_TRUE(t.Write("单位名称", "丙"));
  }
  Table t;
  ASSERT_TRUE(t.Open(PathOf("khsz.edb"), WithIndexes()));
  EXPECT_EQ(t.FindByIndex("dwmc", "丙").record, 1);
  EXPECT_EQ(t.FindByIndex("dwmc", "甲").record, 0);
  EXPECT_EQ(t.FindByIndex("dwbh", 2).record, 2);
}

TEST_F(TableIndex, DamagedIndexesAreRebuiltMissingOnesFailTheOpen) {
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("khsz.edb"), WithIndexes()));
    for (int i = 1; i <= 50; ++i) ASSERT_TRUE(t.AddRecord({i, "名" + std::to_string(i)}));
  }
  std::string raw = ReadRaw("dwbh.enx");
  for (std::size_t i = 192; i < raw.size(); ++i) raw[i] = static_cast<char>(raw[i] ^ 0x5A);  // entries
  WriteRaw("dwbh.enx", raw);
  Table t;
  ASSERT_TRUE(t.Open(PathOf("khsz.edb"), WithIndexes()));
  EXPECT_EQ(t.FindByIndex("dwbh", 17).record, 17);  // wrong entries are caught and the index is made anew
  EXPECT_EQ(t.FindByIndex("dwbh", 33).record, 33);
  EXPECT_TRUE(t.Close());

  std::string state = ReadRaw("dwbh.enx");
  state[130] ^= 1;  // the state checksum fails: rebuilt on opening
  WriteRaw("dwbh.enx", state);
  ASSERT_TRUE(t.Open(PathOf("khsz.edb"), WithIndexes()));
  EXPECT_EQ(t.FindByIndex("dwbh", 50).record, 50);
  EXPECT_TRUE(t.Close());

  WriteRaw("dwbh.enx", "not an index");
  EXPECT_FALSE(t.Open(PathOf("khsz.edb"), WithIndexes()));
  EXPECT_NE(t.LastError().find("索引文件"), std::string::npos);
  std::filesystem::remove(NativeOf("dwbh.enx"));
  EXPECT_FALSE(t.Open(PathOf("khsz.edb"), WithIndexes()));
  EXPECT_NE(t.LastError().find("索引文件不存在"), std::string::npos);
  // The repair makes it anew.
  ASSERT_TRUE(t.Open(PathOf("khsz.edb")));
  ASSERT_TRUE(t.CreateIndex("dwbh.enx", "单位编号"));
  ASSERT_TRUE(t.RebuildIndexes());
  EXPECT_EQ(t.FindByIndex("dwbh", 9).record, 9);
}

TEST_F(TableIndex, AnIndexWithADamagedOrCutPreludeIsMadeAnew) {
  for (const char* password : {"", "索引密码"}) {
    ASSERT_TRUE(CreateTable(PathOf("p.edb"), {{"编号", FieldType::Int, 0}, {"名称", FieldType::Text, 12}}, password));
    {
      Table t;
      ASSERT_TRUE(t.Open(PathOf("p.edb"), password));
      ASSERT_TRUE(t.CreateIndex("bh.enx", "编号"));
      ASSERT_TRUE(t.CreateIndex("mc.enx", "名称"));
      for (int i = 1; i <= 20; ++i) ASSERT_TRUE(t.AddRecord({i, "名" + std::to_string(i)}));
    }
    const OpenOptions options{password, {"bh.enx", "mc.enx"}, false};
    const std::string good = ReadRaw("bh.enx");
    std::vector<std::string> damaged;
    for (std::size_t i = 0; i < 128; ++i) {
      std::string b = good;
      b[i] = static_cast<char>(b[i] ^ 0x04);
      damaged.push_back(b);
    }
    for (std::size_t n : {24u, 100u, 127u, 150u, 200u}) damaged.push_back(good.substr(0, n));
    for (std::size_t k = 0; k < damaged.size(); ++k) {
      WriteRaw("bh.enx", damaged[k]);
      Table t;
      ASSERT_TRUE(t.Open(PathOf("p.edb"), options)) << password << " case " << k << ": " << t.LastError();
      EXPECT_EQ(t.FindByIndex("bh", 13).record, 13) << k;
      EXPECT_EQ(t.FindByIndex("mc", "名7").record, 7) << k;
      // It follows added records again (each added one is flagged after).
      ASSERT_TRUE(t.AddRecord({21, "名21"}));
      EXPECT_EQ(t.FindByIndex("bh", 21).record, t.RecordCount()) << k;
      ASSERT_TRUE(t.MarkDeleted());
    }
    // Too little left to tell its field, or not an index at all: the open
    // fails and the file is left as it is.
    for (const std::string& bytes : {good.substr(0, 10), std::string(), std::string(300, 'x')}) {
      WriteRaw("bh.enx", bytes);
      Table t;
      EXPECT_FALSE(t.Open(PathOf("p.edb"), options));
      EXPECT_NE(t.LastError().find("索引文件"), std::string::npos);
      EXPECT_TRUE(ReadRaw("bh.enx") == bytes);
    }
  }
}

}  // namespace
}  // namespace yj::store::testing
