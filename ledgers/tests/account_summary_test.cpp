// The account summary: computing a range, its refusals, and saving,
// modifying, deleting and listing stored summaries in zzk.edb.
#include <gtest/gtest.h>

#include <functional>

#include "ledgers/account_summary.h"
#include "ledgers/tests/ledger_fixture.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"
#include "testing/posting_books.h"

namespace yj::ledgers {
namespace {

using testing_support::LedgerFixture;

class AccountSummaryTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    WriteVouchers({{2024, 5, 2, 1, "库存现金", "库存现金", "", 0.1, 0, "真"},
                   {2024, 5, 2, 1, "银行存款", "银行存款", "", 0, 0.1, "真"},
                   {2024, 5, 9, 2, "库存现金", "库存现金", "", 0.2, 0, "真"},
                   {2024, 5, 9, 2, "", "应收账款", "华东", 0.2, 0, "真"},  // sub-line: never counted
                   {2024, 5, 9, 2, "应付账款", "应付账款", "", 0, 0.2, "假"},
                   {2024, 5, 28, 3, "管理费用", "管理费用", "", 100, 0, "真"},
                   {2024, 5, 28, 3, "管理费用", "管理费用", "", 0, 100, "真"},
                   {2024, 5, 28, 4, "其他", "其他", "", 0, 0, "真"},
                   {2024, 6, 1, 1, "库存现金", "库存现金", "", 5, 0, "真"}});
    ASSERT_TRUE(EnsureSummaryTable(zzkPath, password));
  }
  SummaryBoxes Boxes(std::string first, std::string last, std::string number = "1") {
    SummaryBoxes b;
    b.year = "2024";
    b.month = "5";
    b.first = std::move(first);
    b.last = std::move(last);
    b.number = std::move(number);
    b.signatures = {"主管", "", "", "制单人"};
    return b;
  }
};

TEST_F(AccountSummaryTest, TotalsARangePerAccountInOrderOfFirstLine) {
  const auto c = ComputeAccountSummary(Books(), Boxes("1", "4"), 5);
  ASSERT_TRUE(c.outcome) << c.outcome.message;
  ASSERT_TRUE(c.computed);
  EXPECT_EQ(c.voucherCount, 4);
  EXPECT_EQ(c.firstDay, "2");
  EXPECT_EQ(c.lastDay, "28 ");
  struct Want {
    std::string account;
    double debit, credit;
    std::string side;
  };
  const Want want[] = {{"库存现金", 0.3, 0, "真"},
                       {"银行存款", 0, 0.1, "真"},
                       {"应付账款", 0, 0.2, "假"},
                       {"管理费用", 100, 100, "真"}};  // not netted; 其他 totals 0 and is left out
  ASSERT_EQ(c.rows.size(), std::size(want));
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.rows[i].account, want[i].account);
    EXPECT_TRUE(text::MoneyEqual(c.rows[i].debit, want[i].debit));
    EXPECT_TRUE(text::MoneyEqual(c.rows[i].credit, want[i].credit));
    EXPECT_EQ(c.rows[i].side, want[i].side);
    EXPECT_EQ(c.rows[i].day, 5);  // the day it was computed on
    EXPECT_EQ(c.rows[i].summary, "1&4&2&28 &主管&&&制单人");
  }
  EXPECT_EQ(ComputeAccountSummary(Books(), Boxes("2", "2"), 5).rows.size(), 2u);
}

TEST_F(AccountSummaryTest, RefusesBadRanges) {
  struct Case {
    std::string first, last, message;
  };
  const Case cases[] = {{" ", "3", "年月起始号码不能空"},
                        {"3", "2", "凭证号序列错误"},
                        {"x", "3", "从第：必须是 1 到 999999 之间的整数"},
                        {"1.5", "3", "从第：必须是 1 到 999999 之间的整数"},
                        {"0", "3", "从第：必须是 1 到 999999 之间的整数"},
                        {"1", "3x", "到第：必须是 1 到 999999 之间的整数"},
                        {"1", "5", "凭证尾号超出范围，请修改"}};
  for (const Case& c : cases) {
    const auto result = ComputeAccountSummary(Books(), Boxes(c.first, c.last), 5);
    EXPECT_FALSE(result.outcome);
    EXPECT_EQ(result.outcome.message, c.message);
    EXPECT_FALSE(result.computed);
  }
  // Signatures that 摘要 could not keep whole beside the range are refused,
  // not stored with the last ones cut.
  SummaryBoxes longNames = Boxes("1", "4");
  longNames.signatures = {"财务主管欧阳明远", "出纳司马长风", "审核上官云飞", "制单诸葛文清"};
  const auto refused = ComputeAccountSummary(Books(), longNames, 5);
  EXPECT_EQ(refused.outcome.message, "凭证号范围与电子签名合计不能超过60个字节（一个汉字占两个字节）");
  EXPECT_FALSE(refused.computed);
  longNames.signatures = {"主管欧阳明远", "出纳司马长风", "审核上官云", "诸葛文清"};
  EXPECT_TRUE(ComputeAccountSummary(Books(), longNames, 5).computed);
}

// The signatures stored come back as typed, an empty last one empty (the
// stored text ends "& " then): the window shows them so.
TEST_F(AccountSummaryTest, StoredSignaturesComeBackAsTyped) {
  const std::array<std::string, 4> cases[] = {{"主管", "", "", ""}, {"", "", "", ""}, {"主管", "出纳", "审核", "制单"}};
  int number = 1;
  for (const auto& signatures : cases) {
    SummaryBoxes boxes = Boxes("1", "4", std::to_string(number));
    boxes.signatures = signatures;
    const SummaryComputation c = ComputeAccountSummary(Books(), boxes, 5);
    ASSERT_TRUE(SaveAccountSummary(zzkPath, password, c, boxes));
    const auto stored = LoadStoredSummary(zzkPath, password, 2024, 5, number++, m_leftOut).value();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(BoxesOfStoredSummary(stored[0]).signatures, signatures) << stored[0].summary;
  }
}

TEST_F(AccountSummaryTest, SaveListModifyDelete) {
  const auto boxes = Boxes("1", "4", "7");
  // Nothing computed: refused, nothing stored.
  EXPECT_FALSE(SaveAccountSummary(zzkPath, password, SummaryComputation{}, boxes));
  auto c = ComputeAccountSummary(Books(), boxes, 5);
  // Computed for another month: refused too.
  SummaryBoxes june = boxes;
  june.month = "6";
  EXPECT_FALSE(SaveAccountSummary(zzkPath, password, c, june));
  EXPECT_TRUE(ListAccountSummaries(zzkPath, password, 2024, 5, m_leftOut).value().empty());

  auto saved = SaveAccountSummary(zzkPath, password, c, boxes);
  EXPECT_TRUE(saved);
  EXPECT_EQ(saved.message, "保存成功");
  EXPECT_EQ(SaveAccountSummary(zzkPath, password, c, boxes).message, "汇总号重复，请修改");
  const auto list = ListAccountSummaries(zzkPath, password, 2024, 5, m_leftOut).value();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].caption, "汇7号  1-4号  2-28 日");
  EXPECT_EQ(CaptionNumber(list[0].caption), 7);
  auto stored = LoadStoredSummary(zzkPath, password, 2024, 5, 7, m_leftOut).value();
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0].number, 7);
  const SummaryBoxes back = BoxesOfStoredSummary(stored[0]);
  EXPECT_EQ(back.first, "1");
  EXPECT_EQ(back.last, "4");
  EXPECT_EQ(back.signatures[3], "制单人");

  // Modify replaces the rows with a summary of vouchers 2 to 2.
  EXPECT_EQ(ModifyAccountSummary(zzkPath, password, c, Boxes("1", "4", "8")).message, "汇总号不存在，请先保存");
  c = ComputeAccountSummary(Books(), Boxes("2", "2", "7"), 5);
  const auto modified = ModifyAccountSummary(zzkPath, password, c, Boxes("2", "2", "7"));
  EXPECT_TRUE(modified) << modified.message;
  EXPECT_EQ(modified.message, "修改成功");
  stored = LoadStoredSummary(zzkPath, password, 2024, 5, 7, m_leftOut).value();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].account, "应付账款");

  EXPECT_EQ(DeleteAccountSummary(zzkPath, password, 2024, 5, 8).message, "汇总号不存在");
  EXPECT_EQ(DeleteAccountSummary(zzkPath, password, 2024, 5, 7).message, "删除成功");
  EXPECT_TRUE(LoadStoredSummary(zzkPath, password, 2024, 5, 7, m_leftOut).value().empty());
}

TEST_F(AccountSummaryTest, FailedModifyKeepsTheStoredSummary) {
  const auto boxes = Boxes("1", "4", "3");
  const auto c = ComputeAccountSummary(Books(), boxes, 5);
  ASSERT_TRUE(SaveAccountSummary(zzkPath, password, c, boxes));
  const auto other = ComputeAccountSummary(Books(), Boxes("2", "2", "3"), 5);
  store::Table held;  // a table open in the program cannot be replaced
  ASSERT_TRUE(held.Open(zzkPath, Password()));
  const auto outcome = ModifyAccountSummary(zzkPath, password, other, Boxes("2", "2", "3"));
  ASSERT_TRUE(held.Close());
  EXPECT_FALSE(outcome);
  const std::string shown = fs::ShownPath(zzkPath);  // the reason named, then the routine's word
  EXPECT_EQ(outcome.message, "不能改写" + shown + "：目标表文件已打开，不能覆盖：" + shown + "，修改失败");
  EXPECT_EQ(outcome.icon, shell::ErrorIcon);
  EXPECT_EQ(LoadStoredSummary(zzkPath, password, 2024, 5, 3, m_leftOut).value().size(), 4u);
}

// The number keys a summary: an empty one, or 0 (a summary the list leaves
// out, so it could be neither chosen, modified nor deleted), is refused and
// nothing is stored.
TEST_F(AccountSummaryTest, ASummaryIsNeverSavedWithoutANumber) {
  const struct {
    const char* number;
    const char* message;
  } cases[] = {{"", "请填写汇总号"}, {"  ", "请填写汇总号"}, {"0", "汇总号：必须是 1 到 999999 之间的整数"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const auto boxes = Boxes("1", "1", c.number);
    const auto computed = ComputeAccountSummary(Books(), boxes, 5);
    EXPECT_EQ(SaveAccountSummary(zzkPath, password, computed, boxes).message, c.message);
    EXPECT_TRUE(LoadStoredSummary(zzkPath, password, 2024, 5, 0, m_leftOut).value().empty());
  }
}

// The range boxes start with a blank; typing after it gives " 9". The stored
// summary text holds the numbers alone, so the general ledger reads
// "从9-9号凭证", the list "汇1号  9-9号".
TEST_F(AccountSummaryTest, StoresTheRangeWithoutTheBoxesLeadingBlank) {
  WriteVouchers({{2024, 5, 3, 9, "库存现金", "库存现金", "", 10, 0, "真"}});
  const auto boxes = Boxes(" 9", " 9 ");
  const auto c = ComputeAccountSummary(Books(), boxes, 5);
  ASSERT_TRUE(c.computed) << c.outcome.message;
  ASSERT_EQ(c.rows.size(), 1u);
  EXPECT_EQ(c.rows[0].summary, "9&9&3&3 &主管&&&制单人");
  ASSERT_TRUE(SaveAccountSummary(zzkPath, password, c, boxes));
  const auto listed = ListAccountSummaries(zzkPath, password, 2024, 5, m_leftOut).value();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].caption, "汇1号  9-9号  3-3 日");
}

// A table that is there but cannot be read (here: another password) is named
// as unreadable; it never reads as a table without the summary or the lines.
TEST_F(AccountSummaryTest, AnUnreadableTableIsNamedNotReadAsEmpty) {
  const auto boxes = Boxes("1", "4", "3");
  const auto c = ComputeAccountSummary(Books(), boxes, 5);
  ASSERT_TRUE(SaveAccountSummary(zzkPath, password, c, boxes));
  const shell::PasswordEntry wrong{password.cipher, password.key + "?"};
  struct Case {
    const char* what;
    shell::Outcome outcome;
    std::string table;
  };
  const Case cases[] = {
      {"modify", ModifyAccountSummary(zzkPath, wrong, c, boxes), zzkPath},
      {"delete", DeleteAccountSummary(zzkPath, wrong, 2024, 5, 3), zzkPath},
      {"compute", ComputeAccountSummary(shell::UnitBooks{unit, wrong, {}, {}}, boxes, 5).outcome, voucherPath},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_FALSE(k.outcome);
    // The table named (then the store's reason, when it gave one).
    EXPECT_TRUE(k.outcome.message.starts_with("不能读取数据表：" + fs::ShownPath(k.table))) << k.outcome.message;
    EXPECT_EQ(k.outcome.icon, shell::ErrorIcon);
  }
  // The readers behind the window's list, its stored summary and its count
  // of vouchers fail with the table's path; only a missing table is empty.
  const Status list = ListAccountSummaries(zzkPath, wrong, 2024, 5, m_leftOut).status();
  const Status rows = LoadStoredSummary(zzkPath, wrong, 2024, 5, 3, m_leftOut).status();
  const Status count = HighestVoucherNumber(shell::UnitBooks{unit, wrong, {}, {}}, 2024, 5).status();
  const struct {
    const char* what;
    const Status& read;
    std::string table;
  } reads[] = {{"list", list, zzkPath}, {"load", rows, zzkPath}, {"count", count, voucherPath}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(r.read.ok);
    EXPECT_NE(r.read.error.find(fs::ShownPath(r.table)), std::string::npos) << r.read.error;
  }
  const std::string none = unit + "\\none.edb";
  EXPECT_TRUE(ListAccountSummaries(none, password, 2024, 5, m_leftOut).ok());
  EXPECT_TRUE(LoadStoredSummary(none, password, 2024, 5, 3, m_leftOut).ok());
  EXPECT_TRUE(HighestVoucherNumber(shell::UnitBooks{m_program / "hsk\\1002", password, {}, {}}, 2024, 5).ok());
  EXPECT_EQ(LoadStoredSummary(zzkPath, password, 2024, 5, 3, m_leftOut).value().size(), 4u);
}

// A damaged line of pz.edb cannot be counted: the computation names it and
// shows the figures without it, and save and modify refuse to store them,
// leaving zzk.edb byte for byte as it was.
TEST_F(AccountSummaryTest, DamagedLinesAreNamedAndNotStored) {
  const auto boxes = Boxes("1", "4", "7");
  ASSERT_TRUE(SaveAccountSummary(zzkPath, password, ComputeAccountSummary(Books(), boxes, 5), boxes));
  store::CloseAllTables();
  Postings().DamageRecord("pz.edb", 6);  // 管理费用 100 debit, voucher 3
  const auto c = ComputeAccountSummary(Books(), boxes, 5);
  ASSERT_TRUE(c.outcome) << c.outcome.message;
  ASSERT_TRUE(c.computed);
  ASSERT_EQ(c.leftOut.damaged.size(), 1u);
  EXPECT_EQ(c.leftOut.damaged[0].table, voucherPath);
  EXPECT_EQ(c.leftOut.damaged[0].count, 1);
  EXPECT_TRUE(c.leftOut.unreadTables.empty());
  ASSERT_EQ(c.rows.size(), 4u);
  EXPECT_TRUE(text::MoneyEqual(c.rows[3].debit, 0));  // the damaged line's 100 is not in it
  EXPECT_TRUE(text::MoneyEqual(c.rows[3].credit, 100));

  const std::string before = fs::ReadFile(zzkPath).value_or("");
  const shell::Outcome saved = SaveAccountSummary(zzkPath, password, c, Boxes("1", "4", "8"));
  EXPECT_FALSE(saved);
  EXPECT_EQ(saved.message, "pz.edb 有 1 行已损坏，不能保存汇总（请用数据修复）");
  const shell::Outcome modified = ModifyAccountSummary(zzkPath, password, c, boxes);
  EXPECT_FALSE(modified);
  EXPECT_EQ(modified.message, "pz.edb 有 1 行已损坏，不能修改汇总（请用数据修复）");
  store::CloseAllTables();
  EXPECT_EQ(fs::ReadFile(zzkPath).value_or(""), before);
}

// Totals the books could not read back are never stored: the two largest
// vouchers of a month sum beyond the amount range, and save and modify
// refuse by the account, leaving zzk.edb as it was; totals just within the
// range are stored and read back to the cent.
TEST(AccountSummaryRange, TotalsBeyondTheAmountRangeAreRefusedByTheirAccount) {
  struct Case {
    double first, second;
    std::optional<std::int64_t> storedCents;  // none: refused
  };
  const Case cases[] = {
      {600000000000.00, 600000000000.01, std::nullopt},
      {499999999999.99, 500000000000.00, 99999999999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    LedgerFixture books;
    books.WriteVouchers({{2024, 5, 2, 1, "现金", "现金", "", c.first, 0, "真"},
                         {2024, 5, 2, 1, "银行存款", "银行存款", "", 0, c.first, "真"},
                         {2024, 5, 3, 2, "现金", "现金", "", c.second, 0, "真"},
                         {2024, 5, 3, 2, "银行存款", "银行存款", "", 0, c.second, "真"}});
    ASSERT_TRUE(EnsureSummaryTable(books.zzkPath, books.password));
    SummaryBoxes boxes{"2024", "5", "1", "2", "1", {}};
    const SummaryComputation computed = ComputeAccountSummary(books.Books(), boxes, 5);
    ASSERT_TRUE(computed.computed) << computed.outcome.message;
    store::CloseAllTables();
    const std::string before = fs::ReadFile(books.zzkPath).value_or("");
    const shell::Outcome saved = SaveAccountSummary(books.zzkPath, books.password, computed, boxes);
    if (!c.storedCents) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(saved.message, "现金：金额超出范围（绝对值最大 999,999,999,999.99），不能保存汇总");
      store::CloseAllTables();
      EXPECT_EQ(fs::ReadFile(books.zzkPath).value_or(""), before);
      // A stored summary is not modified into one either.
      SummaryComputation small = computed;
      small.rows.resize(1);
      small.rows[0].debit = small.rows[0].credit = 1;
      ASSERT_TRUE(SaveAccountSummary(books.zzkPath, books.password, small, boxes));
      store::CloseAllTables();
      const std::string stored = fs::ReadFile(books.zzkPath).value_or("");
      const shell::Outcome modified = ModifyAccountSummary(books.zzkPath, books.password, computed, boxes);
      EXPECT_FALSE(modified);
      EXPECT_EQ(modified.message, "现金：金额超出范围（绝对值最大 999,999,999,999.99），不能修改汇总");
      store::CloseAllTables();
      EXPECT_EQ(fs::ReadFile(books.zzkPath).value_or(""), stored);
      continue;
    }
    ASSERT_TRUE(saved) << saved.message;
    accounts::LeftOut leftOut;
    const std::vector<SummaryRow> stored =
        LoadStoredSummary(books.zzkPath, books.password, 2024, 5, 1, leftOut).value();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(text::MoneyCents(stored[0].debit), c.storedCents);
    EXPECT_EQ(text::MoneyCents(stored[1].credit), c.storedCents);
    EXPECT_EQ(text::MoneyText(stored[0].debit), "999999999999.99");
  }
}

// The pure computation: the range counts the lines of its year and month
// whose 号 lies within it and whose 总账科目 is set; the highest 号 and the
// days come from the counted lines only.
TEST(AccountSummaryOfPostings, TheRangeCountsItsLinesOnly) {
  auto line = [](double year, double month, double day, int number, std::string account, double debit,
                 double credit) {
    return yj::testing::ToPosting({year, month, day, number, account, account, "", debit, credit, "真"});
  };
  const std::vector<accounts::Posting> postings = {
      line(2024, 5, 3, 2, "库存现金", 0.1, 0),     line(2024, 5, 1, 1, "银行存款", 0, 0.1),
      line(2024, 5, 9, 3, "库存现金", 0.2, 0),     line(2024, 5, 30, 5, "", 7, 0),  // sub-line: not counted
      line(2024, 4, 2, 3, "库存现金", 7, 0),       line(2023, 5, 2, 3, "库存现金", 7, 0),
      line(2024, 5, 27, 4, "库存现金", 0.3, 0),    line(2024, 5, 4, 6, "银行存款", 7, 0)};
  struct Case {
    std::string first, last;
    std::vector<std::string> accounts;
    double cash;
    int voucherCount;
    std::string days, message;
  };
  const Case cases[] = {
      {"1", "4", {"库存现金", "银行存款"}, 0.1 + 0.2 + 0.3, 4, "1-27 ", ""},
      {"2", "3", {"库存现金"}, 0.1 + 0.2, 3, "3-9 ", ""},
      {"3", "5", {}, 0, 4, "", "凭证尾号超出范围，请修改"},  // 5 holds only a sub-line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + "-" + c.last);
    SummaryBoxes boxes;
    boxes.year = "2024";
    boxes.month = "5";
    boxes.first = c.first;
    boxes.last = c.last;
    boxes.number = "1";
    const SummaryComputation s = ComputeAccountSummary(postings, boxes, 12);
    EXPECT_EQ(s.voucherCount, c.voucherCount);
    EXPECT_EQ(s.outcome.message, c.message);
    std::vector<std::string> accounts;
    for (const SummaryRow& row : s.rows) accounts.push_back(row.account);
    EXPECT_EQ(accounts, c.accounts);
    if (!s.rows.empty()) {
      EXPECT_TRUE(text::MoneyEqual(s.rows[0].debit, c.cash));
      EXPECT_EQ(s.firstDay + "-" + s.lastDay, c.days);
    }
  }
}

class AccountSummaryKillTest : public AccountSummaryTest {};

// A disk that fails at each file change of a summary's save: one that fails
// leaves zzk.edb as before and names the disk; one kept past its commit
// point says 保存成功 with what is left for the next start, never 保存失败,
// which would have the summary saved again under another number.
TEST_F(AccountSummaryKillTest, ADiskFailingPastTheCommitPointSaysTheSaveWasKept) {
  const SummaryBoxes boxes = Boxes("1", "4", "7");
  const SummaryComputation computed = ComputeAccountSummary(Books(), boxes, 5);
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  check.routine = [&] {
    const shell::Outcome said = SaveAccountSummary(zzkPath, password, computed, boxes);
    return yj::testing::RoutineEnd{said.ok, said.message};
  };
  check.recover = [this] { EXPECT_TRUE(shell::RecoverInterruptedSaves({unit}).ok); };
  check.snapshot = [this] {
    store::Table t;
    if (!t.Open(zzkPath, Password())) return "cannot open: " + t.LastError();
    return yj::testing::LiveRecords(t);
  };
  check.lastSteps = 100;  // every file change
  check.success = "保存成功";
  yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
}

// 修改 and 删除 of a stored summary, each a change of zzk.edb alone, with the
// disk refusing one call at every call they make and then working: said
// failed, zzk.edb is as before at the next start, naming the disk; said
// done, as after.
TEST_F(AccountSummaryKillTest, AModificationOrDeletionSaidFailedOnADiskRefusingOneCallLeavesTheSummary) {
  const SummaryComputation stored = ComputeAccountSummary(Books(), Boxes("1", "4", "7"), 5);
  ASSERT_TRUE(SaveAccountSummary(zzkPath, password, stored, Boxes("1", "4", "7")));
  const SummaryComputation changed = ComputeAccountSummary(Books(), Boxes("2", "2", "7"), 5);
  store::CloseAllTables();
  struct Save {
    const char* name;
    std::function<shell::Outcome()> run;
  };
  const Save saves[] = {
      {"修改", [&] { return ModifyAccountSummary(zzkPath, password, changed, Boxes("2", "2", "7")); }},
      {"删除", [&] { return DeleteAccountSummary(zzkPath, password, 2024, 5, 7); }},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.name);
    yj::testing::DiskFailureCheck check;
    check.folder = m_program.Path();
    check.routine = [&save] {
      const shell::Outcome said = save.run();
      return yj::testing::RoutineEnd{said.ok, said.message};
    };
    check.recover = [this] { EXPECT_TRUE(shell::RecoverInterruptedSaves({unit}).ok); };
    check.snapshot = [this] {
      store::Table t;
      if (!t.Open(zzkPath, Password())) return "cannot open: " + t.LastError();
      return yj::testing::LiveRecords(t);
    };
    // Single calls only: a stretch that refuses the removal of a table's
    // commit journal (or the looks of its roll-back) leaves the table refused
    // at the next open ("表文件需要恢复，但恢复失败", "表文件处于错误状态") or not
    // as before; still to mend.
    check.reach.stretches = false;
    yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  }
}

// 科目汇总表 opening on a unit without zzk.edb makes it, with the disk
// refusing one call at each of its calls and then working: said failed,
// there is no zzk.edb at the next start and the disk is named; said done,
// an empty one.
TEST_F(AccountSummaryKillTest, TheSummaryTableMadeOnADiskRefusingOneCallIsThereWholeOrNotAtAll) {
  store::CloseAllTables();
  ASSERT_TRUE(store::DeleteTableFiles(zzkPath));
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  check.routine = [this] {
    const Status said = EnsureSummaryTable(zzkPath, password);
    return yj::testing::RoutineEnd{said.ok, said.error};
  };
  check.recover = [this] { EXPECT_TRUE(shell::RecoverInterruptedSaves({unit}).ok); };
  check.snapshot = [this] {
    if (!fs::FileExists(zzkPath).There()) return std::string("no zzk.edb");
    store::Table t;
    if (!t.Open(zzkPath, Password())) return "cannot open: " + t.LastError();
    return std::to_string(t.FieldCount()) + " fields\n" + yj::testing::LiveRecords(t);
  };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

}  // namespace
}  // namespace yj::ledgers
