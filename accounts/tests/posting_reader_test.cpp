// The posting reader: which postings of pz.edb it visits, what it reads of
// them, and that a merge over its reader threads sees them in record order.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "accounts/posting_reader.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/session/password_material.h"
#include "testing/posting_books.h"
#include "testing/temp_program_folder.h"

namespace yj::accounts {
namespace {

constexpr double Open = std::numeric_limits<double>::infinity();

// A unit folder under the database password whose pz.edb each test writes.
class PostingReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::CreateFolder(m_unit)); }
  std::string Password() const { return shell::DecipherPassword(m_material.DatabasePassword()); }
  yj::testing::PostingBooks Books() const { return {m_unit, Password()}; }
  store::Table OpenVouchers() const {
    store::Table t;
    EXPECT_TRUE(t.Open(Books().VoucherPath(), Password())) << t.LastError();
    return t;
  }
  // The postings of the period, gathered per slot and merged in order.
  std::vector<Posting> Visit(const PostingPeriod& period, PostingTexts texts = PostingTexts::Figures) const {
    std::vector<Posting> all;
    store::Table t = OpenVouchers();
    EXPECT_TRUE(ReducePostings(
        t, period, all, [](std::vector<Posting>& part, const Posting& p) { part.push_back(p); },
        [](std::vector<Posting>& into, const std::vector<Posting>& part) {
          into.insert(into.end(), part.begin(), part.end());
        },
        texts));
    return all;
  }
  static std::vector<int> Numbers(const std::vector<Posting>& postings) {
    std::vector<int> numbers;
    for (const Posting& p : postings) numbers.push_back(p.number);
    return numbers;
  }

  yj::testing::TempProgramFolder m_program;
  std::string m_unit = m_program / "hsk\\1001";
  shell::PasswordMaterial m_material = shell::BuildPasswordMaterial();
};

TEST_F(PostingReaderTest, VisitsTheLivePostingsOfThePeriod) {
  // 号 names each line; record 6 is flagged, record 7 damaged.
  Books().WritePostings({{2024, 1, 3, 1, "库存现金", "库存现金", "", 0.1, 0, "真"},
                         {2024, 5, 9, 2, "应收账款", "应收账款", "华东", 0.2, 0, "真"},
                         {2024, 5.00000001, 9, 3, "", "应收账款", "华东", 0, 0.3, "假 "},
                         {2024, 12, 31, 4, "实收资本", "实收资本", "", 0, 9, "假"},
                         {2023, 5, 9, 5, "库存现金", "库存现金", "", 1, 0, "真"},
                         {2024, 5, 9, 6, "库存现金", "库存现金", "", 2, 0, "真"},
                         {2024, 5, 9, 7, "库存现金", "库存现金", "", 3, 0, "真"}},
                        {6});
  store::CloseAllTables();
  Books().DamageRecord("pz.edb", 7);

  struct Case {
    const char* name;
    PostingPeriod period;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"the whole year", {2024}, {1, 2, 3, 4}},
      {"one month, 月 within the tolerance", {2024, 5, 5}, {2, 3}},
      {"months up to 5", {2024, -Open, 5}, {1, 2, 3}},
      {"months from 6", {2024, 6, Open}, {4}},
      {"another year", {2023}, {5}},
      {"a year without lines", {2025}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Numbers(Visit(c.period)), c.numbers);
    // The damaged record is counted whatever the period: its 年 and 月
    // cannot be read. The flagged one is not.
    store::Table t = OpenVouchers();
    struct Count {
      int n = 0;
    } visited;
    const PostingsRead read = ReducePostings(
        t, c.period, visited, [](Count& part, const Posting&) { ++part.n; },
        [](Count& all, const Count& part) { all.n += part.n; });
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.damagedRecords, 1);
    EXPECT_EQ(visited.n, static_cast<int>(c.numbers.size()));
  }
}

// What a reading left out: each unread table once, each table's damaged
// records once (a table read twice is not counted twice), and the text the
// windows show for them.
TEST(LeftOutTest, NamesEachTableOnceAndSaysTheDamagedLines) {
  LeftOut leftOut;
  EXPECT_TRUE(leftOut.Empty());
  leftOut.AddDamaged("D:\\hsk\\1001\\pz.edb", 0);
  EXPECT_TRUE(leftOut.Empty());
  leftOut.AddDamaged("D:\\hsk\\1001\\pz.edb", 2);
  LeftOut later;
  later.unreadTables.push_back("D:\\hsk\\1001\\mxbb.edb");
  later.AddDamaged("D:\\hsk\\1001\\pz.edb", 2);
  later.AddDamaged("D:\\hsk\\1001\\bb.edb", 1);
  leftOut.Append(later);
  leftOut.Append(later);
  EXPECT_EQ(leftOut.unreadTables, std::vector<std::string>{"D:\\hsk\\1001\\mxbb.edb"});
  ASSERT_EQ(leftOut.damaged.size(), 2u);
  EXPECT_EQ(leftOut.damaged[0].count, 2);
  EXPECT_EQ(DamagedRecordsText(leftOut.damaged[0]), "pz.edb 有 2 行已损坏，未计入（请用数据修复）");
  EXPECT_EQ(DamagedRecordsText(leftOut, "不能结转"),
            "pz.edb 有 2 行已损坏，不能结转（请用数据修复）\nbb.edb 有 1 行已损坏，不能结转（请用数据修复）");
}

TEST_F(PostingReaderTest, ReadsEveryFieldOfAPosting) {
  yj::testing::PostingLine head{2024, 5, 9, 2, "应收账款", "应收账款", "华东公司", 0.1 + 0.2, 0, "真 "};
  head.row = 3;
  head.kind = "真";
  head.autoMade = true;
  yj::testing::PostingLine plain{2024, 5, 9, 2, "应付账款", "应付账款", "", 0, 7.25, "假"};
  plain.kind = "真假";
  plain.summary = "支付华东公司五月份货款及运杂费";
  Books().WritePostings({head, plain});
  // 摘要 is read only when asked for.
  EXPECT_EQ(Visit({2024})[1].summary, "");
  EXPECT_EQ(Visit({2024}, PostingTexts::WithSummary)[1].summary, "支付华东公司五月份货款及运杂费");

  const std::vector<Posting> postings = Visit({2024});
  ASSERT_EQ(postings.size(), 2u);
  const Posting& p = postings[0];
  EXPECT_TRUE(text::SameNumber(p.day, 9));
  EXPECT_EQ(p.row, 3);
  EXPECT_EQ(p.account, "应收账款");
  EXPECT_EQ(p.postingAccount, "应收账款");
  EXPECT_EQ(p.detail, "华东公司");
  EXPECT_EQ(p.debitCents, 30);  // 0.1 + 0.2 as stored, in whole cents
  EXPECT_EQ(p.creditCents, 0);
  EXPECT_EQ(p.direction, "真 ");  // as stored; the side rule trims it
  EXPECT_EQ(p.flags, PostingHeadLine | PostingAutoMade);
  EXPECT_EQ(postings[1].flags, unsigned{PostingMultiColumnLine});
  EXPECT_EQ(postings[1].creditCents, 725);
}

// A stored amount is read as whole cents the way RoundMoney rounds it (half
// away from zero on its decimal form); one beyond the amount range is never
// read as 0: the record is counted with the damaged records of the period and
// left out. (The store keeps no infinity or NaN: it writes them as 0.)
TEST_F(PostingReaderTest, AmountsAreReadAsWholeCents) {
  struct Case {
    double debit, credit;
    std::int64_t debitCents = 0, creditCents = 0;
    bool damaged = false;  // left out and counted
  };
  const Case cases[] = {
      {0.125, 0, 13, 0},
      {0, -0.125, 0, -13},
      {2.675, 1.005, 268, 101},
      {0.1 + 0.2, 0.004, 30, 0},
      {1e13, 0, 0, 0, true},
      {0, -1e13, 0, 0, true},
      {999999999999.995, 0, 0, 0, true},
  };
  std::vector<yj::testing::PostingLine> lines;
  int number = 0;
  for (const Case& c : cases) lines.push_back({2024, 5, 9, ++number, "库存现金", "库存现金", "", c.debit, c.credit, "真"});
  // The same bad amount in another period is no figure of this one.
  lines.push_back({2023, 5, 9, ++number, "库存现金", "库存现金", "", 1e13, 0, "真"});
  Books().WritePostings(lines);
  store::Table t = OpenVouchers();
  std::vector<Posting> postings;
  const PostingsRead read = ReducePostings(
      t, {2024}, postings, [](std::vector<Posting>& part, const Posting& p) { part.push_back(p); },
      [](std::vector<Posting>& into, const std::vector<Posting>& part) {
        into.insert(into.end(), part.begin(), part.end());
      });
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.damagedRecords, 3);
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(i + 1));
    if (c.damaged) continue;
    ASSERT_LT(next, postings.size());
    EXPECT_EQ(postings[next].number, static_cast<int>(i + 1));
    EXPECT_EQ(postings[next].debitCents, c.debitCents);
    EXPECT_EQ(postings[next].creditCents, c.creditCents);
    ++next;
  }
  EXPECT_EQ(next, postings.size());
}

TEST_F(PostingReaderTest, AMergeAcrossReaderThreadsKeepsRecordOrder) {
  // Enough lines for the scan to split them between its reader threads; a
  // new account first appears every 997 lines, so the first-appearance order
  // of the accounts is that of their first lines, block after block.
  constexpr int Lines = 60'000;
  std::vector<yj::testing::PostingLine> lines;
  lines.reserve(Lines);
  for (int i = 1; i <= Lines; ++i) {
    const std::string account = "科目" + std::to_string((i - 1) / 997 - (i % 3 == 0 && i > 997 ? 1 : 0));
    lines.push_back({i % 11 == 0 ? 2023.0 : 2024.0, 1.0 + i % 12, 1, i, account, account, "", 0.1, 0, "真"});
  }
  Books().WritePostings(lines, {17, 40'000});

  std::vector<int> numbers;
  std::vector<std::string> order;
  {
    store::Table t = OpenVouchers();
    ASSERT_TRUE(t.Scan([&](const store::RecordView& r) {
      const bool live = !r.IsDeleted() && text::SameNumber(r.Number("年"), 2024);
      if (live) numbers.push_back(static_cast<int>(r.Int("号")));
      if (live && (order.empty() || order.back() != r.Text("总账科目"))) {
        const std::string account = r.Text("总账科目");
        if (std::find(order.begin(), order.end(), account) == order.end()) order.push_back(account);
      }
      return true;
    }));
  }
  const std::vector<Posting> postings = Visit({2024});
  EXPECT_EQ(Numbers(postings), numbers);

  // First-appearance order through a reducer that keeps accounts only.
  struct Accounts {
    std::vector<std::string> order;
    void Add(const std::string& a) {
      if (std::find(order.begin(), order.end(), a) == order.end()) order.push_back(a);
    }
  };
  Accounts merged;
  std::mutex mutex;
  std::set<std::thread::id> readers;
  store::Table t = OpenVouchers();
  ASSERT_TRUE(ReducePostings(
      t, PostingPeriod{2024}, merged,
      [&](Accounts& part, const Posting& p) {
        part.Add(p.account);
        std::lock_guard<std::mutex> lock(mutex);
        readers.insert(std::this_thread::get_id());
      },
      [](Accounts& into, const Accounts& part) {
        for (const auto& a : part.order) into.Add(a);
      }));
  EXPECT_EQ(merged.order, order);
  if (std::thread::hardware_concurrency() >= 2) {
    EXPECT_GT(readers.size(), 1u) << "the lines were all read on one thread";
    EXPECT_EQ(readers.count(std::this_thread::get_id()), 0u);
  }
}

}  // namespace
}  // namespace yj::accounts
