// Navigation, conditions and totals, computed replacements, deletion and
// purge, clear, copies and sorts into new files, appends by field name,
// renaming a field, whole-file copies, and tables shared between openers.
#include <algorithm>

#include "platform/store/tests/store_test_support.h"
#include "platform/text/number_rules.h"

namespace yj::store::testing {
namespace {

// Each test starts with pz.edb created fresh and m_table left open on it, holding six records in
// the order of `rows`; record numbers below follow that order.
class TableOps : public StoreTest {
 protected:
  void SetUp() override {
    // Field positions are 1-based in this order, so 总账科目 is field 4, which is what the rename test
    // checks through FieldPosition.
    ASSERT_TRUE(CreateTable(PathOf("pz.edb"), {{"年", FieldType::Int, 0},
                                               {"月", FieldType::Int, 0},
                                               {"号", FieldType::Int, 0},
                                               {"总账科目", FieldType::Text, 20},
                                               {"借方金额", FieldType::Double, 0},
                                               {"摘要", FieldType::Memo, 0}}));
    ASSERT_TRUE(m_table.Open(PathOf("pz.edb")));
    struct Row {
      int year, month, number;
      std::string account;
      double debit;
    };
    // These rows fix the totals the tests expect: 现金 is records 1, 3, 5 and 6, with debits 100 +
    // 30 + 0.1 + 0.2 = 130.3. All six debits add to 250.8. The 2023 row is record 6 and carries
    // the largest 号, 9.
    const Row rows[] = {{2024, 1, 1, "现金", 100},     {2024, 1, 1, "银行存款", 50.5}, {2024, 1, 2, "现金", 30},
                        {2024, 2, 1, "应收账款", 70}, {2024, 2, 2, "现金", 0.1},      {2023, 12, 9, "现金", 0.2}};
    for (const auto& r : rows) {
      // Each memo is 摘要 plus the account, so a memo read after a rewrite shows which source row it
      // came from.
      ASSERT_TRUE(m_table.AddRecord({r.year, r.month, r.number, r.account, r.debit, "摘要" + r.account}));
    }
  }

  // The predicate captures the name by value, so it stays valid after the caller's string is gone.
  static RecordTest Account(const std::string& name) {
    return [name](const RecordView& r) { return r.Text("总账科目") == name; };
  }

  // The walk moves the table's current record and leaves it past the last one.
  std::vector<std::string> Accounts(Table& t) {
    std::vector<std::string> out;
    for (t.GoFirst(); !t.AtEnd(); t.GoNext()) out.push_back(t.Text("总账科目"));
    return out;
  }

  Table m_table;
};

TEST_F(TableOps, NavigatesRecordsFromFirstToPastTheLast) {
  Table& t = m_table;
  EXPECT_EQ(t.RecordCount(), 6);
  EXPECT_TRUE(t.GoFirst());
  EXPECT_EQ(t.RecordNumber(), 1);
  // From the last record, GoNext fails but still moves to the place past the end, numbered
  // RecordCount() + 1, here 7.
  EXPECT_TRUE(t.GoTo(6));
  EXPECT_FALSE(t.GoNext());
  EXPECT_TRUE(t.AtEnd());
  EXPECT_EQ(t.RecordNumber(), 7);
  // Past the end no record is current: a read gives empty text and a write is refused.
  EXPECT_EQ(t.Text("总账科目"), "");
  EXPECT_FALSE(t.Write("年", 1));
  // Numbers outside 1..6 are refused without moving the position, which stays at 7.
  EXPECT_FALSE(t.GoTo(0));
  EXPECT_FALSE(t.GoTo(7));
  EXPECT_EQ(t.RecordNumber(), 7);
  EXPECT_TRUE(t.GoLast());
  EXPECT_EQ(t.RecordNumber(), 6);
  int walked = 0;
  for (t.GoFirst(); !t.AtEnd(); t.GoNext()) ++walked;
  EXPECT_EQ(walked, 6);

  ASSERT_TRUE(CreateTable(PathOf("empty.edb"), {{"a", FieldType::Int, 0}}));
  Table e;
  ASSERT_TRUE(e.Open(PathOf("empty.edb")));
  EXPECT_FALSE(e.GoFirst());
  EXPECT_TRUE(e.AtEnd());
  // An empty table is past its end at once, so its record number is 0 + 1.
  EXPECT_EQ(e.RecordNumber(), 1);
}

TEST_F(TableOps, FindsCountsSumsAndMaximisesWithoutMovingTheCurrentRecord) {
  Table& t = m_table;
  ASSERT_TRUE(t.GoTo(3));
  EXPECT_EQ(t.FindFirst(Account("现金")).record, 1);
  // The second argument is the record the search starts from: from 2, the next 现金 is record 3.
  EXPECT_EQ(t.FindFirst(Account("现金"), 2).record, 3);
  EXPECT_EQ(t.FindFirst(Account("无此科目")).record, 0);
  EXPECT_EQ(t.Count(Account("现金")).count, 4);
  EXPECT_EQ(t.Count().count, 6);
  EXPECT_TRUE(text::MoneyEqual(t.Sum("借方金额", Account("现金")).sum, 130.3));
  EXPECT_TRUE(text::MoneyEqual(t.Sum("借方金额").sum, 250.8));
  const auto janFeb = [](const RecordView& r) { return r.Int("年") == 2024; };
  // Among the five 2024 rows the largest 号 is 2; the 9 belongs only to the 2023 row.
  EXPECT_EQ(t.Max("号", janFeb).value, 2);
  EXPECT_EQ(t.Max("号").value, 9);
  // With no matching record, Max returns an empty value, not zero.
  EXPECT_FALSE(t.Max("号", Account("无此科目")).value.has_value());
  // The finds, counts and totals above read records without moving the current one from record 3.
  EXPECT_EQ(t.RecordNumber(), 3);
}

TEST_F(TableOps, ReplacesFieldsOverMatchingRecordsWithComputedValues) {
  Table& t = m_table;
  // The computed form gets each matching record and an edit to fill; both fields are set in one
  // pass over the four 现金 rows.
  ASSERT_TRUE(t.ReplaceWhere(Account("现金"), [](const RecordView& r, RecordEdit& edit) {
    edit.Set("借方金额", r.Number("借方金额") * 2);
    edit.Set("摘要", r.Text("摘要") + "改");
  }));
  ASSERT_TRUE(t.ReplaceWhere(Account("银行存款"), "总账科目", "银行"));
  // Doubling gives 130.3 × 2 = 260.6. After the reopen, record 3's debit of 30 reads 60.
  EXPECT_TRUE(text::MoneyEqual(t.Sum("借方金额", Account("现金")).sum, 260.6));
  ASSERT_TRUE(t.Close());
  ASSERT_TRUE(t.Open(PathOf("pz.edb")));
  EXPECT_EQ(t.Count(Account("银行")).count, 1);
  ASSERT_TRUE(t.GoTo(3));
  EXPECT_EQ(t.Text("摘要"), "摘要现金改");
  EXPECT_DOUBLE_EQ(t.Number("借方金额"), 60);
}

TEST_F(TableOps, DeletedRecordsStayVisibleUntilThePurge) {
  Table& t = m_table;
  // Flagging keeps every record in place, so RecordCount stays 6.
  ASSERT_TRUE(t.DeleteWhere(Account("现金")));
  EXPECT_EQ(t.RecordCount(), 6);
  ASSERT_TRUE(t.GoFirst());
  EXPECT_TRUE(t.IsDeleted());
  EXPECT_EQ(t.Text("总账科目"), "现金");  // flagged, still readable
  // Only records 2 and 4 are unflagged, so the count is 2.
  EXPECT_EQ(t.Count().count, 2);                 // conditions pass over flagged records
  EXPECT_EQ(t.FindFirst(Account("现金")).record, 0);

  ASSERT_TRUE(t.GoTo(2));
  ASSERT_TRUE(t.MarkDeleted());
  // Record 6 is flagged yet matches, so the condition of UndeleteWhere is tested on flagged
  // records too. With record 2 restored next, records 2, 4 and 6 are live, hence 3.
  ASSERT_TRUE(t.UndeleteWhere([](const RecordView& r) { return r.Int("号") == 9; }));
  ASSERT_TRUE(t.GoTo(2));
  ASSERT_TRUE(t.Undelete());
  EXPECT_EQ(t.Count().count, 3);

  ASSERT_TRUE(t.Purge());
  // The purge rewrites the file with the three live records and puts the current record back at 1.
  // The old record 6 becomes record 3.
  EXPECT_EQ(t.RecordNumber(), 1);
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(Accounts(t), (std::vector<std::string>{"银行存款", "应收账款", "现金"}));
  ASSERT_TRUE(t.GoTo(3));
  EXPECT_EQ(t.Text("摘要"), "摘要现金");  // memo values survive the rewrite
  ASSERT_TRUE(t.Close());
  ASSERT_TRUE(t.Open(PathOf("pz.edb")));
  EXPECT_EQ(Accounts(t), (std::vector<std::string>{"银行存款", "应收账款", "现金"}));
}

TEST_F(TableOps, WalkingWhileMarkingSeesFlagsAndNotAddedRecords) {
  // The walk of a summary: records 1..n, flagged ones passed over, each
  // account totalled once and its rows flagged; added rows lie beyond n.
  Table& t = m_table;
  // n is taken once, before the walk. Re-reading RecordCount() in the loop would bring the walk
  // onto the total rows it adds, and it would flag and re-add them.
  const std::int64_t n = t.RecordCount();
  std::vector<std::pair<std::string, double>> totals;
  // With n = 6: pass 1 totals 现金 (130.3), flags 1, 3, 5 and 6, and adds record 7. Pass 2 totals
  // 银行存款 (50.5) and adds 8. Pass 4 totals 应收账款 (70) and adds 9. Passes 3, 5 and 6 land on flagged
  // rows.
  for (std::int64_t i = 1; i <= n; ++i) {
    ASSERT_TRUE(t.GoTo(i));
    if (t.IsDeleted()) continue;
    const std::string account = t.Text("总账科目");
    const double sum = t.Sum("借方金额", Account(account)).sum;
    ASSERT_TRUE(t.DeleteWhere(Account(account)));
    ASSERT_TRUE(t.AddRecord({2024, 3, 1, account, sum}));
    totals.emplace_back(account, sum);
  }
  // Only records 7, 8 and 9 survive, in the order their accounts were first met.
  ASSERT_TRUE(t.Purge());
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(Accounts(t), (std::vector<std::string>{"现金", "银行存款", "应收账款"}));
  EXPECT_TRUE(text::MoneyEqual(totals[0].second, 130.3));
}

TEST_F(TableOps, ClearRemovesEveryRecord) {
  ASSERT_TRUE(m_table.Clear());
  EXPECT_EQ(m_table.RecordCount(), 0);
  EXPECT_TRUE(m_table.AtEnd());
  ASSERT_TRUE(m_table.AddRecord({2025, 1, 1, "新"}));
  ASSERT_TRUE(m_table.Close());
  // The reopened table is at record 1, so Text reads the new record without a GoTo.
  ASSERT_TRUE(m_table.Open(PathOf("pz.edb")));
  EXPECT_EQ(m_table.RecordCount(), 1);
  EXPECT_EQ(m_table.Text("总账科目"), "新");
}

TEST_F(TableOps, CopiesChosenFieldsOfPassingRecordsIntoANewFile) {
  // scratch.edb already exists with another field. CopyTo replaces it with a table of the listed
  // fields, in the listed order.
  ASSERT_TRUE(CreateTable(PathOf("scratch.edb"), {{"旧", FieldType::Int, 0}}));
  ASSERT_TRUE(m_table.GoTo(2));
  ASSERT_TRUE(m_table.MarkDeleted());  // flagged records are not copied
  // Record 2 is flagged and 2023 fails the condition, which leaves records 1, 3, 4 and 5.
  ASSERT_TRUE(m_table.CopyTo(PathOf("scratch.edb"), {"总账科目", "借方金额", "摘要", "年"},
                             [](const RecordView& r) { return r.Int("年") == 2024; }));
  Table c;
  ASSERT_TRUE(c.Open(PathOf("scratch.edb")));
  ASSERT_EQ(c.FieldCount(), 4);
  EXPECT_EQ(c.FieldName(1), "总账科目");
  EXPECT_EQ(c.FieldTypeAt(1), FieldType::Text);
  // Each copied field keeps its type and width from the source; 总账科目 stays text of width 20.
  EXPECT_EQ(c.FieldWidth(1), 20u);
  EXPECT_EQ(c.FieldTypeAt(3), FieldType::Memo);
  EXPECT_EQ(c.RecordCount(), 4);
  EXPECT_EQ(Accounts(c), (std::vector<std::string>{"现金", "现金", "应收账款", "现金"}));
  ASSERT_TRUE(c.GoTo(3));
  EXPECT_EQ(c.Text("摘要"), "摘要应收账款");
  EXPECT_EQ(c.Int("年"), 2024);

  // An open target is never replaced; an unknown field fails the copy.
  EXPECT_FALSE(m_table.CopyTo(PathOf("scratch.edb")));
  EXPECT_NE(m_table.LastError().find("已打开"), std::string::npos);
  EXPECT_TRUE(c.Close());
  // The unknown field fails the copy before scratch.edb is replaced, so the earlier four-record
  // copy remains.
  EXPECT_FALSE(m_table.CopyTo(PathOf("scratch.edb"), {"无此字段"}));
  ASSERT_TRUE(c.Open(PathOf("scratch.edb")));
  EXPECT_EQ(c.RecordCount(), 4);  // the old copy is untouched
}

TEST_F(TableOps, SortsStablyByGbkBytesIntoANewFile) {
  ASSERT_TRUE(CreateTable(PathOf("names.edb"), {{"名", FieldType::Text, 10}, {"序", FieldType::Int, 0}}));
  Table t;
  ASSERT_TRUE(t.Open(PathOf("names.edb")));
  // GBK order: "B" (0x42) < "a" (0x61) < "啊" (B0 A1) < "张" (D5 C5); "" first.
  const std::vector<std::string> names = {"张", "a", "啊", "B", "张", "", "a"};
  // 序 holds each name's place in the input, 1 to 7, so the stable order of equal names can be
  // checked.
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_TRUE(t.AddRecord({names[i], static_cast<int>(i + 1)}));
  ASSERT_TRUE(t.SortTo(PathOf("sorted.edb"), "名"));
  Table s;
  ASSERT_TRUE(s.Open(PathOf("sorted.edb")));
  std::vector<std::string> order;
  for (s.GoFirst(); !s.AtEnd(); s.GoNext()) order.push_back(s.Text("名") + "/" + s.Text("序"));
  // Equal keys keep their input order: the two "a" rows stay 2 then 7, and the two 张 rows stay 1
  // then 5.
  EXPECT_EQ(order, (std::vector<std::string>{"/6", "B/4", "a/2", "a/7", "啊/3", "张/1", "张/5"}));
  // sorted.edb is closed before it is sorted into again; an open target would be refused, as the
  // copy test shows.
  EXPECT_TRUE(s.Close());

  // With the condition, only the rows with odd 序 are written, in descending order: 7, 5, 3, 1.
  ASSERT_TRUE(t.SortTo(PathOf("sorted.edb"), "序", SortOrder::Descending,
                       [](const RecordView& r) { return r.Int("序") % 2 == 1; }));
  ASSERT_TRUE(s.Open(PathOf("sorted.edb")));
  order.clear();
  for (s.GoFirst(); !s.AtEnd(); s.GoNext()) order.push_back(s.Text("序"));
  EXPECT_EQ(order, (std::vector<std::string>{"7", "5", "3", "1"}));

  // Numbers sort by value, not by text.
  ASSERT_TRUE(m_table.SortTo(PathOf("by_amount.edb"), "借方金额"));
  Table a;
  ASSERT_TRUE(a.Open(PathOf("by_amount.edb")));
  std::vector<std::string> amounts;
  for (a.GoFirst(); !a.AtEnd(); a.GoNext()) amounts.push_back(a.Text("借方金额"));
  // By text, "100" would come before "30"; by value it comes last. Doubles read back as text
  // without a fixed decimal count.
  EXPECT_EQ(amounts, (std::vector<std::string>{"0.1", "0.2", "30", "50.5", "70", "100"}));
}

TEST_F(TableOps, AppendsAnotherTableMatchingFieldsByName) {
  // The target's fields differ from pz.edb's in type, width and name. Source fields with no match
  // here (年, 月, 号) are dropped.
  ASSERT_TRUE(CreateTable(PathOf("wl.edb"), {{"借方金额", FieldType::Text, 6},  // converted to text
                                             {"总账科目", FieldType::Text, 4},  // narrower: cut, as asked
                                             {"新栏", FieldType::Int, 0},       // no match: empty
                                             {"摘要", FieldType::Memo, 0}}));
  Table w;
  ASSERT_TRUE(w.Open(PathOf("wl.edb")));
  ASSERT_TRUE(w.AddRecord({"old"}));
  ASSERT_TRUE(w.AppendFrom(
      m_table, [](const RecordView& r) { return r.Int("月") == 2; }, TextFit::CutAtWidth));
  ASSERT_EQ(w.RecordCount(), 3);
  ASSERT_TRUE(w.GoTo(2));
  EXPECT_EQ(w.Text("借方金额"), "70");
  // CutAtWidth cuts 应收账款 to the four-wide field as 应收, instead of failing the append.
  EXPECT_EQ(w.Text("总账科目"), "应收");
  EXPECT_EQ(w.Int("新栏"), 0);
  EXPECT_EQ(w.Text("摘要"), "摘要应收账款");
  // Appending a table to itself takes the records present when it starts.
  ASSERT_TRUE(w.AppendFrom(w));
  EXPECT_EQ(w.RecordCount(), 6);
  ASSERT_TRUE(w.GoTo(6));
  EXPECT_EQ(w.Text("摘要"), "摘要现金");
}

TEST_F(TableOps, RenamesAFieldKeepingEveryValue) {
  ASSERT_TRUE(m_table.RenameField("总账科目", "核算科目"));
  // FieldPosition gives 0 for a name the table lacks, and the 1-based place otherwise.
  EXPECT_EQ(m_table.FieldPosition("总账科目"), 0);
  EXPECT_EQ(m_table.FieldPosition("核算科目"), 4);
  EXPECT_FALSE(m_table.RenameField("核算科目", "年"));  // would repeat a name
  EXPECT_FALSE(m_table.RenameField("无此字段", "x"));
  ASSERT_TRUE(m_table.Close());
  ASSERT_TRUE(m_table.Open(PathOf("pz.edb")));
  EXPECT_EQ(m_table.Count([](const RecordView& r) { return r.Text("核算科目") == "现金"; }).count, 4);
  ASSERT_TRUE(m_table.GoTo(4));
  EXPECT_EQ(m_table.Text("摘要"), "摘要应收账款");
}

TEST_F(TableOps, CreatesAnEmptyTableLikeAnother) {
  // The new table takes only the listed fields, in list order, with each source field's type and
  // width, and no records.
  ASSERT_TRUE(CreateTableLike(PathOf("zzk.edb"), m_table, {"年", "总账科目", "借方金额"}));
  Table z;
  ASSERT_TRUE(z.Open(PathOf("zzk.edb")));
  EXPECT_EQ(z.RecordCount(), 0);
  ASSERT_EQ(z.FieldCount(), 3);
  EXPECT_EQ(z.FieldName(2), "总账科目");
  EXPECT_EQ(z.FieldWidth(2), 20u);
  EXPECT_EQ(z.FieldTypeAt(3), FieldType::Double);
  // With no list, every field of the source is taken.
  ASSERT_TRUE(CreateTableLike(PathOf("pz2.edb"), m_table));
  Table p;
  ASSERT_TRUE(p.Open(PathOf("pz2.edb")));
  EXPECT_EQ(p.FieldCount(), 6);
  EXPECT_FALSE(CreateTableLike(PathOf("x.edb"), m_table, {"无此字段"}));
}

TEST_F(TableOps, CopiesATableWithItsMemoFileAndIndex) {
  ASSERT_TRUE(m_table.CreateIndex(PathOf("pz.enx"), "总账科目"));
  // Record 7 has not reached the file yet; the copy must write it first for the backup to hold 7
  // records.
  ASSERT_TRUE(m_table.AddRecord({2024, 4, 1, "未提交", 1}));  // held in memory: flushed by the copy
  ASSERT_TRUE(fs::CreateFolder(PathOf("lsk")));
  // The memo and index files are copied under the target's name, so the index is opened below as
  // pzbf.enx.
  ASSERT_TRUE(CopyTableFiles(PathOf("pz.edb"), PathOf("lsk\\pzbf.edb"))) << LastStoreError();
  EXPECT_TRUE(std::filesystem::exists(NativeOf("lsk/pzbf.edt")));
  EXPECT_TRUE(std::filesystem::exists(NativeOf("lsk/pzbf.enx")));
  Table b;
  ASSERT_TRUE(b.Open(PathOf("lsk\\pzbf.edb"), OpenOptions{"", {"pzbf.enx"}, false}));
  EXPECT_EQ(b.RecordCount(), 7);
  EXPECT_EQ(b.FindByIndex("pzbf", "应收账款").record, 4);
  ASSERT_TRUE(b.GoTo(4));
  EXPECT_EQ(b.Text("摘要"), "摘要应收账款");
  EXPECT_TRUE(b.Close());
  // Copying back replaces the changed table as it was.
  ASSERT_TRUE(m_table.ReplaceWhere({}, "总账科目", "改"));
  EXPECT_TRUE(m_table.Close());
  // Copying back restores the backup's contents, so no record reads 改.
  ASSERT_TRUE(CopyTableFiles(PathOf("lsk\\pzbf.edb"), PathOf("pz.edb")));
  ASSERT_TRUE(m_table.Open(PathOf("pz.edb")));
  EXPECT_EQ(m_table.Count(Account("改")).count, 0);
  EXPECT_FALSE(CopyTableFiles(PathOf("pz.edb"), PathOf("pz.edb")));
  EXPECT_FALSE(CopyTableFiles(PathOf("none.edb"), PathOf("x.edb")));
  // A target open in this program is not replaced; deletion likewise.
  EXPECT_FALSE(CopyTableFiles(PathOf("lsk\\pzbf.edb"), PathOf("pz.edb")));
  EXPECT_FALSE(DeleteTableFiles(PathOf("pz.edb")));
  EXPECT_TRUE(m_table.Close());
  // Deletion removes the memo file along with the table file.
  EXPECT_TRUE(DeleteTableFiles(PathOf("pz.edb")));
  EXPECT_FALSE(std::filesystem::exists(NativeOf("pz.edb")));
  EXPECT_FALSE(std::filesystem::exists(NativeOf("pz.edt")));
}

// A scratch copy skips the syncs and the replace journal only: its files
// are the durable copy's, byte for byte, it replaces an older copy (a memo
// file the source lacks included) and refuses what the durable copy
// refuses.
TEST_F(TableOps, AScratchCopyLeavesTheSameFilesAsADurableOne) {
  // This record and its memo are held unwritten; the byte comparisons below pass only if the copy
  // writes them out first.
  ASSERT_TRUE(m_table.AddRecord({2024, 4, 1, "未提交", 1, "尚在内存"}));  // flushed by the copy
  ASSERT_TRUE(CreateTable(PathOf("plain.edb"), {{"编号", FieldType::Int, 0}}));
  ASSERT_TRUE(fs::CreateFolder(PathOf("lsk")));
  for (const CopyDurability durability : {CopyDurability::Durable, CopyDurability::Scratch}) {
    const std::string copy = durability == CopyDurability::Durable ? "durable" : "scratch";
    SCOPED_TRACE(copy);
    // An older copy with a memo file stands at the target.
    ASSERT_TRUE(CreateTable(PathOf("lsk\\" + copy + ".edb"), SimpleFields()));
    ASSERT_TRUE(CopyTableFiles(PathOf("pz.edb"), PathOf("lsk\\" + copy + ".edb"), {}, durability))
        << LastStoreError();
    // pz.edb is read after the copy, so both sides show the flushed record.
    EXPECT_EQ(ReadRaw("lsk/" + copy + ".edb"), ReadRaw("pz.edb"));
    EXPECT_EQ(ReadRaw("lsk/" + copy + ".edt"), ReadRaw("pz.edt"));
    {
      Table t;
      ASSERT_TRUE(t.Open(PathOf("lsk\\" + copy + ".edb")));
      ASSERT_TRUE(t.GoTo(7));
      EXPECT_EQ(t.Text("摘要"), "尚在内存");
    }
    // plain.edb has no memo field. Copying it over the older copy must also remove that copy's
    // .edt file, or a stale memo file would stay beside the new table.
    ASSERT_TRUE(CopyTableFiles(PathOf("plain.edb"), PathOf("lsk\\" + copy + ".edb"), {}, durability));
    EXPECT_EQ(ReadRaw("lsk/" + copy + ".edb"), ReadRaw("plain.edb"));
    EXPECT_FALSE(std::filesystem::exists(NativeOf("lsk/" + copy + ".edt")));
    EXPECT_FALSE(CopyTableFiles(PathOf("pz.edb"), PathOf("pz.edb"), {}, durability));
    EXPECT_FALSE(CopyTableFiles(PathOf("none.edb"), PathOf("lsk\\" + copy + ".edb"), {}, durability));
    // pz.edb is open in m_table, so each copy onto it is refused whatever the durability.
    EXPECT_FALSE(CopyTableFiles(PathOf("plain.edb"), PathOf("pz.edb"), {}, durability));  // open here
  }
  // Nothing is left beside the copies: no temporary file, no journal.
  std::vector<std::string> names;
  // The .edt files were removed by the copies of plain.edb, so any other name left here would be a
  // leftover of the copy itself.
  for (const auto& entry : std::filesystem::directory_iterator(NativeOf("lsk")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"durable.edb", "scratch.edb"}));
}

TEST_F(TableOps, OpenersOfOneFileShareItsRecords) {
  Table second;
  ASSERT_TRUE(second.Open(PathOf("pz.edb")));
  ASSERT_TRUE(m_table.AddRecord({2025, 1, 1, "共享"}));
  // A record added through m_table counts for the second opener at once, without a close or a
  // flush.
  EXPECT_EQ(second.RecordCount(), 7);
  ASSERT_TRUE(second.GoTo(7));
  EXPECT_EQ(second.Text("总账科目"), "共享");
  ASSERT_TRUE(second.Write("总账科目", "第二"));
  ASSERT_TRUE(m_table.GoTo(7));
  EXPECT_EQ(m_table.Text("总账科目"), "第二");
  // Nothing is flagged, so the purge keeps all 7 records. m_table still reads the written value
  // through the rewritten file.
  ASSERT_TRUE(second.Purge());  // a rewrite by one opener is seen by the other
  EXPECT_EQ(m_table.RecordCount(), 7);
  ASSERT_TRUE(m_table.GoTo(7));
  EXPECT_EQ(m_table.Text("总账科目"), "第二");
  CloseAllTables();
  EXPECT_FALSE(m_table.IsOpen());
  EXPECT_FALSE(second.IsOpen());
  // CloseAllTables closes both openers, and a closed table reports no records.
  EXPECT_EQ(m_table.RecordCount(), 0);
}

// A visit that writes the held records to the file and then changes a later
// one sees the change when the scan gets there, as it does for records read
// from the file; a record added meanwhile takes nobody's place.
TEST_F(TableOps, AScanSeesChangesMadeAfterAVisitWroteTheHeldRecords) {
  Table second;
  ASSERT_TRUE(second.Open(PathOf("pz.edb")));
  std::vector<std::string> seen;
  ASSERT_TRUE(m_table.Scan([&](const RecordView& r) {
    if (r.RecordNumber() == 2) {
      // The flush writes the held records to the file, so the change and the addition below fall
      // on records the scan reads from disk.
      EXPECT_TRUE(second.Flush());
      EXPECT_TRUE(second.GoTo(4) && second.Write("总账科目", "途中改"));
      // The added record is 7. The scan covers the six present when it started, so the new record
      // is neither visited nor put in another's place.
      EXPECT_TRUE(second.AddRecord({2025, 1, 1, "新加"}));
    }
    seen.push_back(r.Text("总账科目"));
    return true;
  }));
  // Record 4 shows the value written during the visit to record 2, since the scan reads it after
  // the change.
  EXPECT_EQ(seen, (std::vector<std::string>{"现金", "银行存款", "现金", "途中改", "现金", "现金"}));
}

}  // namespace
}  // namespace yj::store::testing
