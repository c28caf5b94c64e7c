// The write path of the voucher window: checks and their messages, the
// tables a save, modification and deletion change, apportioned lines, and
// a failure at every write step putting every table back byte for byte.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "accounts/account_tables.h"
#include "platform/fs/kill_point.h"
#include "platform/store/read_faults.h"
#include "shell/books/save_recovery.h"
#include "testing/damaged_records.h"
#include "vouchers/tests/voucher_fixture.h"
#include "vouchers/voucher_posting.h"
#include "vouchers/voucher_save.h"

namespace yj::vouchers {
namespace {

class VoucherSaveTest : public VoucherFixture {
 protected:
  void SetUp() override {
    VoucherFixture::SetUp();
    ASSERT_TRUE(fs::CreateFolder(m_ftk));
    ASSERT_TRUE(fs::CreateFolder(m_program / "lsk"));
    AddLines({Line(2024, 3, 1, 1, "现金", 10, 0), Line(2024, 3, 1, 2, "银行存款", 0, 10),
              Line(2024, 3, 2, 1, "现金", 20, 0), Line(2024, 3, 2, 2, "银行存款", 0, 20),
              Line(2023, 3, 9, 1, "现金", 1, 0)});
    // 管理费用 is a multi-column account with two columns and one apportioned voucher 2.
    ASSERT_TRUE(store::CreateTable(m_unit + "\\管理费用fzpz.edb", accounts::ApportionedLineFields({"工资", "房租"}),
                                   Password()));
    AddSide("管理费用fzpz.edb", m_unit, {2024, 3, 1, 2, "旧", 20, 0, 0, 1, "真", 5, 15});
    m_state.books.unit = {m_unit, m_material.DatabasePassword(), "", "张三"};
    m_state.scratchFolder = m_ftk;
    m_state.year = &m_year;
    m_state.month = &m_month;
    Reload();
  }
  void Reload() {
    m_year = LoadYear(m_state.books, 2024);
    ASSERT_TRUE(m_year.ok()) << m_year.error();
    m_month = LoadMonth(m_state.books, 2024, 3);
  }
  void AddSide(const std::string& name, const std::string& folder, std::vector<store::Value> values) {
    const std::string path = folder + "\\" + name;
    if (!fs::FileExists(path).There()) {
      ASSERT_TRUE(store::CreateTable(path, accounts::ApportionedLineFields({"工资", "房租"}), Password()));
    }
    store::Table t;
    ASSERT_TRUE(t.Open(path, Password()));
    ASSERT_TRUE(t.AddRecord(values));
    ASSERT_TRUE(t.Close());
  }
  std::vector<std::vector<double>> SideRows() {
    std::vector<std::vector<double>> rows;
    store::Table t;
    EXPECT_TRUE(t.Open(m_unit + "\\管理费用fzpz.edb", Password())) << t.LastError();
    EXPECT_TRUE(t.Scan([&](const store::RecordView& r) {
      if (!r.IsDeleted()) rows.push_back({r.Number(4), r.Number(9), r.Number(11), r.Number(12)});
      return true;
    }));
    return rows;
  }
  static VoucherLine Typed(std::string account, double debit, double credit, int row) {
    VoucherLine l = Line(0, 0, 0, row, std::move(account), debit, credit);
    l.maker.clear();
    return l;
  }
  VoucherHeader Header(std::string number) {
    return VoucherHeader{"2024", "3", "15", std::move(number), "2", "王主管", "李出纳", "赵审核", "张三"};
  }
  // A line of 30 on 管理费用's columns and its bank line, as typed.
  static std::vector<VoucherLine> SpreadLines() {
    VoucherLine spread = Typed("管理费用", 30, 0, 1);
    spread.color = "真假";
    return {spread, Typed("银行存款", 0, 30, 2)};
  }
  // Voucher 2 as the window loads it, its first line on 管理费用's columns.
  LoadedVoucher LoadedSpreadVoucher() {
    LoadedVoucher loaded{2, LoadVoucherLines(m_state.books, 2, m_leftOut).value()};
    loaded.lines[0].color = "真假";
    loaded.lines[0].account = "管理费用";
    return loaded;
  }
  static std::vector<std::string> Texts(const WriteResult& r) {
    std::vector<std::string> out;
    for (const auto& m : r.messages) out.push_back(m.message);
    return out;
  }
  std::vector<int> PzNumbers() {
    std::vector<int> out;
    for (const auto& l : Lines())
      if (l.year == 2024) out.push_back(l.number);
    return out;
  }

  std::string m_ftk = m_program / "ftk";
  Result<YearIndex> m_year = Result<YearIndex>::Failed("not read yet");
  Result<MonthList> m_month = Result<MonthList>::Failed("not read yet");
  VoucherWindowState m_state;
  std::string m_leftOut;  // what LoadVoucherLines read the view without
};

TEST_F(VoucherSaveTest, SavesANewVoucherIntoPzAndBothCopies) {
  EXPECT_EQ(m_month->numbers, (std::vector<int>{1, 2}));
  const WriteResult r =
      SaveNewVoucher(m_state, Header("3"), {Typed("现金", 0.1 + 0.2, 0, 1), Typed("银行存款", 0, 0.3, 2)});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"保存成功"}));
  const auto lines = Lines();
  const VoucherLine& a = lines[5];
  EXPECT_EQ(a.number, 3);
  EXPECT_EQ(a.row, 1);
  EXPECT_DOUBLE_EQ(a.day, 15);
  EXPECT_EQ(a.attachments, 2);
  EXPECT_EQ(a.supervisor, "王主管");
  EXPECT_EQ(a.maker, "张三");
  EXPECT_DOUBLE_EQ(a.debit, 0.3);
  EXPECT_EQ(lines[6].row, 2);
  EXPECT_EQ(m_month->numbers, (std::vector<int>{1, 2, 3}));
  // The working copies hold it too: a fresh month view lists it.
  EXPECT_EQ(LoadMonth(m_state.books, 2024, 3)->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(LoadVoucherLines(m_state.books, 3, m_leftOut)->size(), 2u);
}

// A voucher's lines come from the month view itself, in 行次 order. With the
// view unreadable (reads failing after the open, or a damaged file), asking
// for voucher 2 answers no line and says why: never the lines of voucher 1
// that an earlier load left behind.
TEST_F(VoucherSaveTest, AnUnreadableMonthViewAnswersNoLinesAndSaysWhy) {
  const auto first = LoadVoucherLines(m_state.books, 1, m_leftOut);
  ASSERT_TRUE(first) << first.error();
  ASSERT_EQ(first->size(), 2u);
  EXPECT_EQ(first->at(0).number, 1);
  EXPECT_EQ(first->at(0).row, 1);
  EXPECT_EQ(first->at(1).row, 2);
  const std::string view = m_state.books.MonthViewPath();
  {
    store::Table held;
    ASSERT_TRUE(held.Open(view, Password()));
    store::FailReadsForTesting(view);
    const auto read = LoadVoucherLines(m_state.books, 2, m_leftOut);
    store::FailReadsForTesting("");
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.error().find("dypzxsk.edb"), std::string::npos) << read.error();
  }
  ASSERT_TRUE(fs::WriteFile(view, std::string(600, '\x5A')));
  const auto read = LoadVoucherLines(m_state.books, 2, m_leftOut);
  EXPECT_FALSE(read.ok());
  EXPECT_NE(read.error().find("dypzxsk.edb"), std::string::npos) << read.error();
}

TEST_F(VoucherSaveTest, ChecksRefuseWithTheSystemsMessagesAndWriteNothing) {
  const std::string before = Bytes();
  const std::vector<VoucherLine> lines{Typed("现金", 1, 0, 1), Typed("银行存款", 0, 1, 2)};
  struct Case {
    VoucherHeader header;
    std::string message;
  } cases[] = {
      {{"", "3", "1", "3", "", "", "", "", ""}, "请填写时间"},
      {{"2024", "3", "1", "0", "", "", "", "", "张三"}, "请填写凭证号码"},
      {{"2024", "3", "1", "abc", "", "", "", "", "张三"}, "请填写凭证号码"},
      {{"2024", "3", "1", "-5", "", "", "", "", "张三"}, "请填写凭证号码"},
      // Whole and within the number box's range: never stored as 12, nor a
      // number the box refuses.
      {{"2024", "3", "1", "12.7", "", "", "", "", "张三"}, "凭证号：必须是 1 到 999999 之间的整数"},
      {{"2024", "3", "1", "99999999999", "", "", "", "", "张三"}, "凭证号：必须是 1 到 999999 之间的整数"},
      {{"2024", "3", "1", "2147483648", "", "", "", "", "张三"}, "凭证号：必须是 1 到 999999 之间的整数"},
      {{"2024", "3", "1", "1000000", "", "", "", "", "张三"}, "凭证号：必须是 1 到 999999 之间的整数"},
      {{"2024", "3", "1", "1e3", "", "", "", "", "张三"}, "凭证号：必须是 1 到 999999 之间的整数"},
      {{"2024", "3", "1", "3", "", "", "", "", "李四"}, "不能修改他人制作的凭证"},
      {{"2024", "2", "1", "3", "", "", "", "", "张三"}, std::string(MonthMismatchText)},
      {{"2025", "3", "1", "3", "", "", "", "", "张三"}, std::string(MonthMismatchText)},
      {{"2024", "3", "1", "2", "", "", "", "", "张三"}, "编号重复，请修改"},
      // The day lies within the month: no 3月45日, 2月30日 or a day in letters.
      {{"2024", "3", "45", "3", "", "", "", "", "张三"}, "日：必须是 1 到 31 之间的整数"},
      {{"2024", "3", "0", "3", "", "", "", "", "张三"}, "日：必须是 1 到 31 之间的整数"},
      {{"2024", "3", "x", "3", "", "", "", "", "张三"}, "日：必须是 1 到 31 之间的整数"},
      {{"2024", "3", "", "3", "", "", "", "", "张三"}, "日：不能为空"},
      {{"2024", "3.0", "1", "3", "", "", "", "", "张三"}, "请填写时间"},
  };
  for (const auto& c : cases) {
    const WriteResult r = SaveNewVoucher(m_state, c.header, lines);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Texts(r), (std::vector<std::string>{c.message})) << c.message;
  }
  // Unbalanced by a cent: one box, the difference to the cent.
  WriteResult r = SaveNewVoucher(m_state, Header("3"), {Typed("现金", 100.01, 0, 1), Typed("银行存款", 0, 100, 2)});
  EXPECT_EQ(r.difference, "0.01");
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"借贷相差0.01,已复制到剪贴板"}));
  // Lines without any amount are no voucher.
  r = SaveNewVoucher(m_state, Header("3"), {Typed("现金", 0, 0, 1)});
  EXPECT_EQ(Texts(r), (std::vector<std::string>{std::string(NoAmountVoucherText)}));
  r = SaveNewVoucher(m_state, Header("3"), {Typed("现金", 0.001, 0, 1), Typed("银行存款", 0, 0.004, 2)});
  EXPECT_EQ(Texts(r), (std::vector<std::string>{std::string(NoAmountVoucherText)}));
  // Beyond the exact range: refused by line, never "保存成功".
  r = SaveNewVoucher(m_state, Header("3"), {Typed("现金", 1e20, 0, 1), Typed("银行存款", 0, 2e20, 2)});
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"第1行：金额超出范围（绝对值最大 999,999,999,999.99），不能保存"}));
  r = SaveNewVoucher(m_state, Header("3"),
                     {Typed("现金", 900000000000000, 0, 1), Typed("银行存款", 0, 900000000000001, 2)});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.difference.empty());
  r = SaveNewVoucher(m_state, Header("3"),
                     {Typed("现金", 999999999999.99, 0, 1), Typed("现金", 999999999999.99, 0, 2),
                      Typed("银行存款", 0, 999999999999.99, 3), Typed("银行存款", 0, 999999999999.99, 4)});
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"借贷合计：金额超出范围（绝对值最大 999,999,999,999.99），不能保存"}));
  // A head carries its sub-lines' sum: the sum written is checked, on the
  // head's line.
  VoucherLine head = Typed("应收账款", 0, 0, 1);
  head.color = "真";
  r = SaveNewVoucher(m_state, Header("3"),
                     {head, Typed("", 999999999999.99, 0, 2), Typed("", 0.01, 0, 3),
                      Typed("银行存款", 0, 999999999999.99, 4), Typed("银行存款", 0, 0.01, 5)});
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"第1行：金额超出范围（绝对值最大 999,999,999,999.99），不能保存"}));
  // No lines: nothing written, nothing said.
  r = SaveNewVoucher(m_state, Header("3"), {});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(Bytes(), before);
}

// The lines of a voucher another module posted (自动生成 on its first line
// naming an account) are refused as a new voucher: the document's amounts
// would stand in the books twice.
TEST_F(VoucherSaveTest, TheLinesOfASystemMadeVoucherAreNeverSavedAsANewOne) {
  const std::string before = Bytes();
  std::vector<VoucherLine> lines{Typed("现金", 300, 0, 1), Typed("应收账款", 0, 300, 2)};
  for (VoucherLine& l : lines) {
    l.autoMade = true;
    l.sourceNumber = "SK240301t1";
  }
  EXPECT_EQ(Texts(SaveNewVoucher(m_state, Header("20"), lines)),
            (std::vector<std::string>{std::string(SystemMadeText)}));
  EXPECT_EQ(Bytes(), before);
}

TEST_F(VoucherSaveTest, HeadsCarryTheirSubLinesAndAreLeftOutOfTheTotals) {
  VoucherLine head = Typed("应收账款", 0, 0, 1);
  head.color = "真";
  VoucherLine a = Typed("", 100, 0, 2), b = Typed("", 50, 0, 3);
  a.postingAccount = b.postingAccount = "应收账款";
  a.autoMade = b.autoMade = true;
  ASSERT_TRUE(SaveNewVoucher(m_state, Header("3"), {head, a, b, Typed("主营业务收入", 0, 150, 4)}).ok);
  const auto lines = Lines();
  EXPECT_DOUBLE_EQ(lines[5].debit, 150);
  EXPECT_FALSE(lines[5].autoMade);
  EXPECT_TRUE(lines[6].autoMade);
}

TEST_F(VoucherSaveTest, MultiColumnLinesNeedAMatchingApportionment) {
  VoucherLine spread = Typed("管理费用", 30, 0, 1);
  spread.color = "真假";
  const std::vector<VoucherLine> lines{spread, Typed("银行存款", 0, 30, 2)};
  EXPECT_EQ(Texts(SaveNewVoucher(m_state, Header("3"), lines)),
            (std::vector<std::string>{"发现多栏科目没有分摊，请分摊以后再保存1"}));
  // A scratch table that does not open is named, not read as one without the row.
  const std::string scratch = m_ftk + "\\管理费用lspz.edb";
  ASSERT_TRUE(fs::WriteFile(scratch, "not a table"));
  const WriteResult unread = SaveNewVoucher(m_state, Header("3"), lines);
  ASSERT_EQ(unread.messages.size(), 1u);
  EXPECT_NE(unread.messages[0].message.find(fs::ShownPath(scratch)), std::string::npos) << unread.messages[0].message;
  ASSERT_TRUE(fs::DeleteFile(scratch));
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "新", 30, 0, 0, 7, "真", 10, 20});
  EXPECT_EQ(Texts(SaveNewVoucher(m_state, Header("3"), lines)),
            (std::vector<std::string>{"发现多栏科目没有分摊，请分摊以后再保存2"}));
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "新", 30, 0, 0, 1, "真", 10, 19.99});
  EXPECT_EQ(Texts(SaveNewVoucher(m_state, Header("3"), lines)), (std::vector<std::string>{std::string(SpreadMismatchText)}));
  ASSERT_TRUE(fs::DeleteFile(m_ftk + "\\管理费用lspz.edb"));
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "新", 30, 0, 0, 1, "真", 10.1, 19.9});

  const WriteResult r = SaveNewVoucher(m_state, Header("3"), lines);
  ASSERT_TRUE(r.ok) << Texts(r)[0];
  EXPECT_EQ(SideRows(), (std::vector<std::vector<double>>{{2, 1, 5, 15}, {3, 1, 10.1, 19.9}}));
  EXPECT_TRUE(fs::FolderExists(m_ftk).There());
  EXPECT_TRUE(fs::ListFiles(m_ftk).Names().empty());
}

// A line apportioned while the header still showed another month and number
// is found by its 行次 and posted under the keys the voucher is saved with.
TEST_F(VoucherSaveTest, AnApportionmentMadeBeforeAHeaderCorrectionIsPosted) {
  VoucherLine spread = Typed("管理费用", 30, 0, 1);
  spread.color = "真假";
  AddSide("管理费用lspz.edb", m_ftk, {2024, 2, 28, 9, "新", 30, 0, 0, 1, "真", 10, 20});
  const WriteResult r = SaveNewVoucher(m_state, Header("3"), {spread, Typed("银行存款", 0, 30, 2)});
  ASSERT_TRUE(r.ok) << Texts(r)[0];
  EXPECT_EQ(SideRows(), (std::vector<std::vector<double>>{{2, 1, 5, 15}, {3, 1, 10, 20}}));
  store::Table t;
  ASSERT_TRUE(t.Open(m_unit + "\\管理费用fzpz.edb", Password()));
  ASSERT_TRUE(t.GoLast());
  EXPECT_EQ(t.Int("月"), 3);
  EXPECT_EQ(t.Int("日"), 15);
}

TEST_F(VoucherSaveTest, ModificationReplacesTheVoucherAndItsSideRows) {
  LoadedVoucher loaded{2, LoadVoucherLines(m_state.books, 2, m_leftOut).value()};
  ASSERT_EQ(loaded.lines.size(), 2u);
  loaded.lines[0].color = "真假";  // voucher 2 used 管理费用's columns
  loaded.lines[0].account = "管理费用";

  // Another operator's voucher, and a system-made one, are refused.
  VoucherHeader other = Header("2");
  other.maker = "李四";
  EXPECT_EQ(Texts(ModifyVoucher(m_state, other, {}, loaded)), (std::vector<std::string>{"不能修改他人制作的凭证"}));
  LoadedVoucher made = loaded;
  made.lines[0].autoMade = true;
  EXPECT_EQ(Texts(ModifyVoucher(m_state, Header("2"), {}, made)),
            (std::vector<std::string>{"该凭证为系统自动生成，不能修改"}));
  // Keeping its number is no clash; taking another's is.
  EXPECT_EQ(Texts(ModifyVoucher(m_state, Header("1"), {Typed("现金", 1, 0, 1), Typed("银行存款", 0, 1, 2)}, loaded)),
            (std::vector<std::string>{"编号重复，请修改"}));
  // 2.7 is no voucher number: refused, not taken as 2.
  EXPECT_EQ(Texts(ModifyVoucher(m_state, Header("2.7"), {Typed("现金", 1, 0, 1), Typed("银行存款", 0, 1, 2)}, loaded)),
            (std::vector<std::string>{"凭证号：必须是 1 到 999999 之间的整数"}));
  const WriteResult r =
      ModifyVoucher(m_state, Header("2"), {Typed("现金", 25, 0, 1), Typed("银行存款", 0, 25, 2)}, loaded);
  ASSERT_TRUE(r.ok) << Texts(r)[0];
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"修改成功"}));
  EXPECT_EQ(PzNumbers(), (std::vector<int>{1, 1, 2, 2}));
  EXPECT_DOUBLE_EQ(Lines()[3].debit, 25);
  EXPECT_TRUE(SideRows().empty());  // the old voucher's side rows went
  EXPECT_EQ(LoadVoucherLines(m_state.books, 2, m_leftOut)->at(0).debit, 25);
}

TEST_F(VoucherSaveTest, DeletionRemovesTheVoucherEverywhere) {
  LoadedVoucher loaded{2, LoadVoucherLines(m_state.books, 2, m_leftOut).value()};
  loaded.lines[0].color = "真假";
  loaded.lines[0].account = "管理费用";
  LoadedVoucher foreign = loaded;
  foreign.lines[0].maker = "李四";
  EXPECT_EQ(CheckVoucherDeletion(m_state, foreign).message, "凭证删除权属于填制人");
  LoadedVoucher made = loaded;
  made.lines[0].autoMade = true;
  EXPECT_EQ(CheckVoucherDeletion(m_state, made).message, "该凭证为系统自动生成，不能删除");
  // A number box that names another voucher than the loaded one deletes
  // neither of them.
  EXPECT_EQ(Texts(DeleteVoucher(m_state, Header("1"), loaded)), (std::vector<std::string>{std::string(NumberMismatchText)}));
  EXPECT_EQ(PzNumbers(), (std::vector<int>{1, 1, 2, 2}));

  const WriteResult r = DeleteVoucher(m_state, Header("2"), loaded);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"删除成功！"}));
  EXPECT_EQ(PzNumbers(), (std::vector<int>{1, 1}));
  EXPECT_TRUE(SideRows().empty());
  EXPECT_EQ(m_month->numbers, (std::vector<int>{1}));
  // The highest number is free again.
  EXPECT_TRUE(SaveNewVoucher(m_state, Header("2"), {Typed("现金", 1, 0, 1), Typed("银行存款", 0, 1, 2)}).ok);
}

TEST_F(VoucherSaveTest, StaleRecordNumbersFallBackToASearch) {
  // Another writer purges pz.edb after the window read the year: the noted
  // record numbers now point at other lines.
  store::Table t;
  ASSERT_TRUE(t.Open(VoucherPath(), Password()));
  ASSERT_TRUE(t.GoTo(1) && t.MarkDeleted());
  ASSERT_TRUE(t.Close());
  ASSERT_TRUE(CompactVoucherTable(VoucherPath(), Password(), true));
  LoadedVoucher loaded{2, LoadVoucherLines(m_state.books, 2, m_leftOut).value()};
  ASSERT_TRUE(DeleteVoucher(m_state, Header("2"), loaded).ok);
  EXPECT_EQ(PzNumbers(), (std::vector<int>{1}));
}

TEST_F(VoucherSaveTest, ASideTableThatDoesNotOpenFailsTheDeletion) {
  LoadedVoucher loaded{2, LoadVoucherLines(m_state.books, 2, m_leftOut).value()};
  loaded.lines[0].color = "真假";
  loaded.lines[0].account = "管理费用";
  ASSERT_TRUE(fs::WriteFile(m_unit + "\\管理费用fzpz.edb", "not a table"));
  const std::string before = Bytes();
  const WriteResult r = DeleteVoucher(m_state, Header("2"), loaded);
  ASSERT_EQ(Texts(r).size(), 1u);
  EXPECT_EQ(Texts(r)[0].rfind("删除失败", 0), 0u) << Texts(r)[0];  // with the side table's reason
  EXPECT_EQ(Bytes(), before);
}

// A damaged line of pz.edb cannot be read: the index and the year copy (and
// so the month view) leave it out, and the year says how many it left out.
TEST_F(VoucherSaveTest, TheYearCopyCountsTheDamagedLinesItLeftOut) {
  EXPECT_EQ(m_year->damagedRecords, 0);
  EXPECT_EQ(DamagedLinesLeftOut(m_state.books, *m_year), "");
  store::CloseAllTables();
  yj::testing::PostingBooks(m_unit, Password()).DamageRecord("pz.edb", 3);  // voucher 2's 现金 line
  m_year = LoadYear(m_state.books, 2024);
  ASSERT_TRUE(m_year.ok()) << m_year.error();
  EXPECT_EQ(m_year->damagedRecords, 1);
  EXPECT_EQ(m_year->records.at({3, 2}), std::vector<std::int64_t>{4});
  EXPECT_EQ(DamagedLinesLeftOut(m_state.books, *m_year), "pz.edb 有 1 行已损坏，未列入凭证（请用数据修复）");
  store::Table copy;
  ASSERT_TRUE(copy.Open(m_state.books.YearCopyPath(), Password())) << copy.LastError();
  EXPECT_EQ(copy.RecordCount(), 3);
}

// A damaged line of pz.edb may carry the number a save takes or be a line of
// the voucher a modification or deletion replaces (its 年, 月 and 号 cannot
// be read): every write is refused with the table named, deletion before its
// question, and nothing is written.
TEST_F(VoucherSaveTest, ADamagedVoucherLineRefusesEveryWrite) {
  LoadedVoucher loaded{2, LoadVoucherLines(m_state.books, 2, m_leftOut).value()};
  store::CloseAllTables();
  yj::testing::PostingBooks(m_unit, Password()).DamageRecord("pz.edb", 3);  // voucher 2's 现金 line
  Reload();
  const std::string pzBefore = Bytes();
  const std::vector<VoucherLine> lines{Typed("现金", 25, 0, 1), Typed("银行存款", 0, 25, 2)};
  EXPECT_EQ(CheckVoucherDeletion(m_state, loaded).message, "pz.edb 有 1 行已损坏，不能删除（请用数据修复）");
  struct Case {
    std::function<WriteResult()> write;
    std::string message;
  } cases[] = {
      {[&] { return SaveNewVoucher(m_state, Header("3"), lines); }, "pz.edb 有 1 行已损坏，不能保存（请用数据修复）"},
      {[&] { return ModifyVoucher(m_state, Header("2"), lines, loaded); },
       "pz.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {[&] { return DeleteVoucher(m_state, Header("2"), loaded); }, "pz.edb 有 1 行已损坏，不能删除（请用数据修复）"},
  };
  for (const Case& c : cases) {
    const WriteResult r = c.write();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Texts(r), (std::vector<std::string>{c.message}));
    store::CloseAllTables();
    EXPECT_EQ(Bytes(), pzBefore) << c.message;
  }
}

// A damaged side row may be one of the voucher's: the write that flags the
// voucher's side rows is refused with the table named, and the change set
// puts back what was written before it.
TEST_F(VoucherSaveTest, ADamagedSideRowRefusesTheWritesThatFlagTheVouchersRows) {
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "新", 30, 0, 0, 1, "真", 10, 20});
  VoucherLine spread = Typed("管理费用", 30, 0, 1);
  spread.color = "真假";
  LoadedVoucher loaded{2, LoadVoucherLines(m_state.books, 2, m_leftOut).value()};
  loaded.lines[0].color = "真假";
  loaded.lines[0].account = "管理费用";
  const std::string sidePath = m_unit + "\\管理费用fzpz.edb";
  store::CloseAllTables();
  yj::testing::PostingBooks(m_unit, Password()).DamageRecord("管理费用fzpz.edb", 1);
  const std::string pzBefore = Bytes(), sideBefore = fs::ReadFile(sidePath).value_or("");
  struct Case {
    std::function<WriteResult()> write;
    std::string message;
  } cases[] = {
      {[&] {
         return SaveNewVoucher(m_state, Header("3"), {spread, Typed("银行存款", 0, 30, 2)});
       },
       "管理费用fzpz.edb 有 1 行已损坏，不能保存（请用数据修复）"},
      {[&] {
         return ModifyVoucher(m_state, Header("2"), {Typed("现金", 25, 0, 1), Typed("银行存款", 0, 25, 2)}, loaded);
       },
       "管理费用fzpz.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {[&] { return DeleteVoucher(m_state, Header("2"), loaded); },
       "管理费用fzpz.edb 有 1 行已损坏，不能删除（请用数据修复）"},
  };
  for (const Case& c : cases) {
    const WriteResult r = c.write();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Texts(r), (std::vector<std::string>{c.message}));
    EXPECT_TRUE(r.rebuildCopies);
    store::CloseAllTables();
    EXPECT_EQ(Bytes(), pzBefore) << c.message;
    EXPECT_EQ(fs::ReadFile(sidePath).value_or(""), sideBefore) << c.message;
    Reload();
  }
}

// The row of a line's apportionment under the voucher's keys may be a
// damaged scratch row: the row of its 行次 alone (made under other keys) is
// not taken in its place, and the save is refused with the scratch named.
TEST_F(VoucherSaveTest, ADamagedScratchRowIsNotReplacedByAnotherOfItsLine) {
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "新", 30, 0, 0, 1, "真", 10, 20});
  AddSide("管理费用lspz.edb", m_ftk, {2024, 2, 28, 9, "旧", 30, 0, 0, 1, "真", 15, 15});
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_ftk + "\\管理费用lspz.edb", 1, true);
  const std::string pzBefore = Bytes();
  VoucherLine spread = Typed("管理费用", 30, 0, 1);
  spread.color = "真假";
  const WriteResult r = SaveNewVoucher(m_state, Header("3"), {spread, Typed("银行存款", 0, 30, 2)});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"管理费用lspz.edb 有 1 行已损坏，不能保存（请用数据修复）"}));
  EXPECT_EQ(Bytes(), pzBefore);
  EXPECT_EQ(SideRows(), (std::vector<std::vector<double>>{{2, 1, 5, 15}}));
}

// The working copies hold what pz.edb holds; a damaged line of one is said
// beside the list it is missing from, and no write is made on the month
// (a number among its lines may be taken, or an old line of the voucher
// stay). The copies are made again after the refusal, and the write goes.
TEST_F(VoucherSaveTest, DamagedWorkingCopiesAreSaidAndTakeNoWrite) {
  const std::vector<VoucherLine> lines{Typed("现金", 25, 0, 1), Typed("银行存款", 0, 25, 2)};
  // The month view: voucher 2 shows without its damaged line, and its
  // modification is refused where it would flag the view's old lines.
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_state.books.MonthViewPath(), 3, true);  // voucher 2's first line
  std::string leftOut;
  LoadedVoucher loaded{2, LoadVoucherLines(m_state.books, 2, leftOut).value()};
  EXPECT_EQ(loaded.lines.size(), 1u);
  EXPECT_EQ(leftOut, "dypzxsk.edb 有 1 行已损坏，未列出（请用数据修复）");
  const std::string pzBefore = Bytes();
  WriteResult r = ModifyVoucher(m_state, Header("2"), lines, loaded);
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"dypzxsk.edb 有 1 行已损坏，不能修改（请用数据修复）"}));
  EXPECT_TRUE(r.rebuildCopies);
  store::CloseAllTables();
  EXPECT_EQ(Bytes(), pzBefore);

  // The year copy: the month made from it says what it left out, and a
  // save on the month is refused.
  Reload();
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_state.books.YearCopyPath(), 1, true);
  m_month = LoadMonth(m_state.books, 2024, 3);
  ASSERT_TRUE(m_month.ok()) << m_month.error();
  EXPECT_EQ(DamagedRecordsLeftOut(*m_month), "dnpzxsk.edb 有 1 行已损坏，未列出（请用数据修复）");
  r = SaveNewVoucher(m_state, Header("3"), lines);
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"dnpzxsk.edb 有 1 行已损坏，不能保存（请用数据修复）"}));
  EXPECT_TRUE(r.rebuildCopies);
  store::CloseAllTables();
  EXPECT_EQ(Bytes(), pzBefore);

  Reload();
  EXPECT_EQ(DamagedRecordsLeftOut(*m_month), "");
  EXPECT_TRUE(SaveNewVoucher(m_state, Header("3"), lines).ok);
}

// The lists of the voucher window read past damaged records and say how
// many they left out; an account's kind, which decides its line, is not
// taken as "none" when the account may be the damaged record.
TEST_F(VoucherSaveTest, TheWindowsListsSayTheDamagedRecordsTheyLeftOut) {
  const VoucherBooks& books = m_state.books;
  ASSERT_TRUE(store::CreateTable(books.unit.TablePath(accounts::DetailAccountTableName),
                                 accounts::DetailAccountFields(), Password()));
  ASSERT_TRUE(store::CreateTable(books.unit.TablePath(accounts::GeneralAccountTableName),
                                 accounts::GeneralAccountFields(), Password()));
  {
    store::Table details, chart;
    ASSERT_TRUE(details.Open(books.unit.TablePath(accounts::DetailAccountTableName), Password()));
    ASSERT_TRUE(details.AddRecord({"", "", "银行存款", "工商银行", store::Value(), "真"}));
    ASSERT_TRUE(details.AddRecord({"", "", "银行存款", "农业银行", store::Value(), "真"}));
    ASSERT_TRUE(chart.Open(books.unit.TablePath(accounts::GeneralAccountTableName), Password()));
    ASSERT_TRUE(chart.AddRecord({"现金", "真", "", store::Value(), "", 2}));
    ASSERT_TRUE(chart.AddRecord({"管理费用", "真", "", store::Value(), "", 3}));
  }
  AddSide("管理费用fzpz.edb", m_unit, {2024, 3, 1, 2, "旧", 20, 0, 0, 2, "真", 1, 19});
  store::CloseAllTables();
  const yj::testing::PostingBooks unit(m_unit, Password());
  unit.DamageRecord(accounts::DetailAccountTableName, 2);
  unit.DamageRecord(accounts::GeneralAccountTableName, 2);
  unit.DamageRecord("管理费用fzpz.edb", 2);

  const auto details = ReadDetailChoices(books, "银行存款");
  ASSERT_TRUE(details.ok()) << details.error();
  EXPECT_EQ(details->details.size(), 1u);
  EXPECT_EQ(details->leftOut, "slkm.edb 有 1 行已损坏，未列出（请用数据修复）");

  std::string leftOut;
  const std::string scratch = m_ftk + "\\管理费用lspz.edb";
  ASSERT_TRUE(PrepareApportionmentScratch(books, "管理费用", scratch, true, 2024, 3, 2, leftOut));
  EXPECT_EQ(leftOut, "管理费用fzpz.edb 有 1 行已损坏，未列出（请用数据修复）");

  const auto cash = ReadGeneralAccountKind(books, "现金");  // found before the damaged record
  ASSERT_TRUE(cash.ok()) << cash.error();
  EXPECT_EQ(*cash, accounts::AccountKind::ThreeColumn);
  for (const char* account : {"管理费用", "应收账款"}) {
    const auto kind = ReadGeneralAccountKind(books, account);
    EXPECT_FALSE(kind.ok()) << account;
    if (!kind) {
      EXPECT_EQ(kind.error(), "zzkm.edb 有 1 行已损坏，不能选用科目（请用数据修复）");
    }
  }
}

// pz.edb did not open when the window read the year (damaged, or held by
// another program): the month is not one without vouchers. No write is made
// on it even once pz.edb opens again, so voucher 1 is never written twice.
TEST_F(VoucherSaveTest, AYearThatWasNotReadTakesNoWrite) {
  const std::string kept = Bytes();
  ASSERT_TRUE(fs::WriteFile(VoucherPath(), "not a table"));
  m_year = LoadYear(m_state.books, 2024);
  const Status read = m_year.status();
  EXPECT_FALSE(read.ok);
  EXPECT_NE(read.error.find(fs::ShownPath(VoucherPath())), std::string::npos) << read.error;
  m_month = LoadMonth(m_state.books, 2024, 3);
  ASSERT_TRUE(fs::WriteFile(VoucherPath(), kept));

  const std::vector<VoucherLine> lines{Typed("现金", 1, 0, 1), Typed("银行存款", 0, 1, 2)};
  const WriteResult saved = SaveNewVoucher(m_state, Header("1"), lines);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(Texts(saved), (std::vector<std::string>{read.error}));
  EXPECT_EQ(saved.messages[0].icon, shell::ErrorIcon);
  LoadedVoucher loaded{1, lines};
  for (auto& l : loaded.lines) l.maker = "张三";
  EXPECT_EQ(Texts(ModifyVoucher(m_state, Header("1"), lines, loaded)), (std::vector<std::string>{read.error}));
  EXPECT_EQ(Texts(DeleteVoucher(m_state, Header("1"), loaded)), (std::vector<std::string>{read.error}));
  EXPECT_EQ(Bytes(), kept);

  // Read again, the month offers its real numbers and takes the save.
  Reload();
  EXPECT_EQ(m_month->numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(Texts(SaveNewVoucher(m_state, Header("1"), lines)), (std::vector<std::string>{"编号重复，请修改"}));
}

TEST_F(VoucherSaveTest, AFailureAtAnyWriteStepLeavesEveryTableAsItWas) {
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 2, "新", 30, 0, 0, 1, "真", 10, 20});
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "新", 30, 0, 0, 1, "真", 10, 20});
  const std::vector<VoucherLine> lines = SpreadLines();
  const LoadedVoucher loaded = LoadedSpreadVoucher();

  const std::string sidePath = m_unit + "\\管理费用fzpz.edb";
  const std::string pzBefore = Bytes();
  const std::string sideBefore = fs::ReadFile(sidePath).value_or("");
  for (const char* step : {"side:管理费用", "pz", "month", "year"}) {
    for (int write = 0; write < 3; ++write) {
      SetVoucherWriteFault([&](std::string_view s) { return s == step; });
      WriteResult r = write == 0   ? SaveNewVoucher(m_state, Header("3"), lines)
                      : write == 1 ? ModifyVoucher(m_state, Header("2"), lines, loaded)
                                   : DeleteVoucher(m_state, Header("2"), loaded);
      SetVoucherWriteFault({});
      EXPECT_FALSE(r.ok) << step << " " << write;
      EXPECT_TRUE(r.rebuildCopies);
      EXPECT_EQ(Texts(r).back(), write == 0 ? "保存失败" : write == 1 ? "修改失败" : "删除失败！");
      EXPECT_EQ(Bytes(), pzBefore) << step << " " << write;
      EXPECT_EQ(fs::ReadFile(sidePath).value_or(""), sideBefore) << step << " " << write;
      Reload();
      EXPECT_EQ(m_month->numbers, (std::vector<int>{1, 2})) << step << " " << write;
      EXPECT_TRUE(fs::FileExists(m_ftk + "\\管理费用lspz.edb").There());  // the scratch stays for another try
    }
  }
}

TEST_F(VoucherSaveTest, RemovingALineReKeysTheScratchRowsBelow) {
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "a", 1, 0, 0, 1, "真", 1, 0});
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "b", 2, 0, 0, 2, "真", 2, 0});
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "c", 3, 0, 0, 3, "真", 3, 0});
  ASSERT_TRUE(RekeyScratchRows(m_ftk, 2, Password()));
  store::Table t;
  ASSERT_TRUE(t.Open(m_ftk + "\\管理费用lspz.edb", Password()));
  ASSERT_EQ(t.RecordCount(), 2);
  t.GoTo(2);
  EXPECT_EQ(t.Int(9), 2);
  EXPECT_EQ(t.Text(5), "c");
  ASSERT_TRUE(t.Close());

  // A damaged row may be any line's: nothing is renumbered, in no table,
  // and the line stays for the window to keep.
  AddSide("办公费lspz.edb", m_ftk, {2024, 3, 15, 3, "d", 3, 0, 0, 3, "真", 3, 0});
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "e", 4, 0, 0, 3, "真", 4, 0});
  yj::testing::DamageRecordOnDisk(m_ftk + "\\管理费用lspz.edb", 3, true);
  const std::string others = fs::ReadFile(m_ftk + "\\办公费lspz.edb").value_or("");
  const Status refused = RekeyScratchRows(m_ftk, 1, Password());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "管理费用lspz.edb 有 1 行已损坏，不能删除行（请用数据修复）");
  EXPECT_EQ(fs::ReadFile(m_ftk + "\\办公费lspz.edb").value_or(""), others);
  EXPECT_EQ(SignedSpreadCents("真", 30, 0), 3000);
  EXPECT_EQ(SignedSpreadCents("假", 30, 0), -3000);
}

// The detail list of a line: slkm.edb's details of the account, else
// dlkm.edb's columns; a chart table not made yet lists none and is no fault.
TEST_F(VoucherSaveTest, DetailChoicesComeFromTheDetailsThenTheColumns) {
  const VoucherBooks& books = m_state.books;
  const auto none = ReadDetailChoices(books, "银行存款");
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_TRUE(none->details.empty());
  ASSERT_TRUE(store::CreateTable(books.unit.TablePath(accounts::DetailAccountTableName),
                                 accounts::DetailAccountFields(), Password()));
  ASSERT_TRUE(store::CreateTable(books.unit.TablePath(accounts::ColumnAccountTableName),
                                 accounts::ColumnAccountFields(), Password()));
  {
    store::Table details, columns;
    ASSERT_TRUE(details.Open(books.unit.TablePath(accounts::DetailAccountTableName), Password()));
    ASSERT_TRUE(details.AddRecord({"", "", "银行存款", "工商银行", store::Value(), "真"}));
    ASSERT_TRUE(details.Close());
    ASSERT_TRUE(columns.Open(books.unit.TablePath(accounts::ColumnAccountTableName), Password()));
    ASSERT_TRUE(columns.AddRecord({"", "", "管理费用", "工资", "真"}));
    ASSERT_TRUE(columns.Close());
  }
  struct Case {
    const char* account;
    const char* first;
  };
  for (const Case c : {Case{"银行存款", "工商银行"}, Case{"管理费用", "工资"}}) {
    const auto read = ReadDetailChoices(books, c.account);
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read->details.size(), 1u) << c.account;
    EXPECT_EQ(read->details[0].name, c.first);
    EXPECT_TRUE(read->unread.empty());
  }
}

// A line is read by field name: a table whose fields stand in another order,
// or lacks one, still gives each field its own value.
TEST_F(VoucherSaveTest, ALineIsReadByFieldNameWhateverTheTablesOrder) {
  VoucherLine line = Line(2024, 3, 7, 2, "管理费用", 12.34, 0);
  line.summary = "房租";
  line.detail = "工资";
  line.direction = "真";
  line.balance = 99.5;
  line.sourceNumber = "XS-1";
  line.autoMade = true;
  std::vector<store::FieldSpec> fields = VoucherLineFields();
  std::vector<store::Value> values = VoucherLineValues(line);
  std::reverse(fields.begin(), fields.end());
  std::reverse(values.begin(), values.end());
  // Without 余额 (now the fifth field from the front).
  fields.erase(fields.begin() + 4);
  values.erase(values.begin() + 4);
  const std::string path = m_unit + "\\reordered.edb";
  ASSERT_TRUE(store::CreateTable(path, fields, Password()));
  store::Table t;
  ASSERT_TRUE(t.Open(path, Password()));
  ASSERT_TRUE(t.AddRecord(values));
  const VoucherLineReader reader(t);
  VoucherLine read;
  ASSERT_TRUE(t.ScanLive([&](const store::RecordView& r) {
    read = reader.Read(r);
    EXPECT_EQ(reader.Number(r), 7);
    return true;
  }));
  line.balance = 0;  // the field the table lacks reads as empty
  EXPECT_EQ(VoucherLineValues(read), VoucherLineValues(line));
}

// Giving a line a multi-column account afresh takes that line's rows out of
// the account's apportionment scratch and no other; a scratch that does not
// open is said, not passed over.
TEST_F(VoucherSaveTest, ALineGivenAMultiColumnAccountStartsAFreshApportionment) {
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "a", 1, 0, 0, 1, "真", 1, 0});
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "b", 2, 0, 0, 2, "真", 2, 0});
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "c", 3, 0, 0, 2, "真", 3, 0});
  ASSERT_TRUE(ClearLineApportionment(m_state.books, m_ftk + "\\管理费用lspz.edb", 2));
  {
    store::Table t;
    ASSERT_TRUE(t.Open(m_ftk + "\\管理费用lspz.edb", Password()));
    ASSERT_EQ(t.RecordCount(), 1);
    ASSERT_TRUE(t.GoTo(1));
    EXPECT_EQ(t.Text("摘要"), "a");
  }
  EXPECT_TRUE(ClearLineApportionment(m_state.books, m_ftk + "\\销售费用lspz.edb", 1)) << "no scratch: nothing to clear";
  ASSERT_TRUE(fs::WriteFile(m_ftk + "\\销售费用lspz.edb", "not a table"));
  const Status broken = ClearLineApportionment(m_state.books, m_ftk + "\\销售费用lspz.edb", 1);
  EXPECT_FALSE(broken.ok);
  EXPECT_NE(broken.error.find("lspz.edb"), std::string::npos) << broken.error;
}

// The kind of a general account decides its line's colour: read from
// zzkm.edb by name, 0 (no kind) for an account not there, and a chart that
// does not open is said.
TEST_F(VoucherSaveTest, AnAccountsKindIsReadFromTheChart) {
  const VoucherBooks& books = m_state.books;
  const std::string chart = books.unit.TablePath(accounts::GeneralAccountTableName);
  ASSERT_TRUE(fs::DeleteFile(chart));  // the fixture's
  EXPECT_FALSE(ReadGeneralAccountKind(books, "管理费用").ok()) << "no chart yet";
  ASSERT_TRUE(store::CreateTable(chart, accounts::GeneralAccountFields(), Password()));
  {
    store::Table t;
    ASSERT_TRUE(t.Open(chart, Password()));
    ASSERT_TRUE(t.AddRecord({"现金", "真", "", store::Value(), "", 2}));
    ASSERT_TRUE(t.AddRecord({"管理费用", "真", "", store::Value(), "", 3}));
  }
  struct Case {
    const char* account;
    accounts::AccountKind kind;
  };
  for (const Case c : {Case{"管理费用", accounts::AccountKind::MultiColumn},
                       Case{"现金", accounts::AccountKind::ThreeColumn}, Case{"应收账款", accounts::AccountKindOf(0)}}) {
    const auto read = ReadGeneralAccountKind(books, c.account);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, c.kind) << c.account;
  }
}

// A stretch of reads the disk refuses, from each read of a save or a
// modification on (eight reads, or every read to the end), the
// apportioned line's row among them: a run said done stores every value
// of the row as the sound run does (never an empty 摘要 or a column of 0
// beside the voucher's 30), and a run said failed names the disk with
// voucher and side tables as before once the next start has run.
TEST_F(VoucherSaveTest, RefusedReadsOfTheSaveNeverStoreAValueTheDiskDidNotGive) {
  using fs::detail::FileOp;
  AddSide("管理费用lspz.edb", m_ftk, {2024, 3, 15, 3, "新", 30, 0, 0, 1, "真", 10, 20});
  const std::vector<VoucherLine> lines = SpreadLines();
  const LoadedVoucher loaded = LoadedSpreadVoucher();
  // The live records of the voucher table and of 管理费用's side table.
  const auto stored = [&] {
    std::string all;
    for (const std::string& path : {VoucherPath(), m_unit + "\\管理费用fzpz.edb"}) {
      store::Table t;
      if (!t.Open(path, Password())) return all + path + ": " + t.LastError();
      for (bool more = t.GoFirst(); more; more = t.GoNext()) {
        if (t.IsDeleted()) continue;
        for (int f = 1; f <= t.FieldCount(); ++f) all += t.Text(f) + "|";
        all += "\n";
      }
    }
    return all;
  };
  const std::string keep = m_program / "keep";
  ASSERT_TRUE(fs::CopyFolderTree(m_unit, keep + "\\unit") && fs::CopyFolderTree(m_ftk, keep + "\\ftk"));
  const auto putBack = [&] {
    store::CloseAllTables();
    ASSERT_TRUE(fs::DeleteFolder(m_unit) && fs::CopyFolderTree(keep + "\\unit", m_unit));
    ASSERT_TRUE(fs::DeleteFolder(m_ftk) && fs::CopyFolderTree(keep + "\\ftk", m_ftk));
    Reload();
  };
  const std::string before = stored();
  struct Case {
    const char* what;
    std::function<WriteResult()> write;
  };
  const Case cases[] = {
      {"保存", [&] { return SaveNewVoucher(m_state, Header("3"), lines); }},
      {"修改", [&] { return ModifyVoucher(m_state, Header("2"), lines, loaded); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t first = fs::detail::FileOpsForTesting(FileOp::Read);
    const WriteResult sound = c.write();
    const std::int64_t reads = static_cast<std::int64_t>(fs::detail::FileOpsForTesting(FileOp::Read) - first);
    ASSERT_TRUE(sound.ok) << Texts(sound)[0];
    const std::string after = stored();
    ASSERT_NE(after.find("|新|"), std::string::npos) << after;
    putBack();
    int failed = 0;
    for (std::int64_t at = 1; at <= reads; ++at) {
      // Every read to the end from every fifth read on (the single refusals
      // are the disk-failure sweeps' of the voucher window).
      std::vector<std::int64_t> stretches{8};
      if (at % 5 == 1) stretches.push_back(reads - at + 1);
      for (const std::int64_t stretch : stretches) {
        SCOPED_TRACE(std::to_string(stretch) + " reads refused from read " + std::to_string(at));
        fs::detail::FailStretchForTesting(FileOp::Read, at, stretch);
        const WriteResult r = c.write();
        fs::detail::FailStretchForTesting(FileOp::Read, 0, 0);
        store::CloseAllTables();
        // The next start.
        const shell::Outcome recovered = shell::RecoverInterruptedSaves({m_unit, m_ftk});
        ASSERT_TRUE(recovered.ok) << recovered.message;
        if (r.ok) {
          ASSERT_EQ(stored(), after);
        } else {
          ++failed;
          const std::vector<std::string> said = Texts(r);
          ASSERT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& m) {
            return m.find("磁盘读写错误") != std::string::npos;
          })) << said.front();
          ASSERT_EQ(stored(), before) << said.front();
        }
        putBack();
      }
    }
    EXPECT_GT(failed, 0);
  }
}

}  // namespace
}  // namespace yj::vouchers
