// Per-account sums built in parts: however the postings are split between
// parts and merged in order, the accounts, their first sides and every sum
// in cents are those of one pass in record order.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/posting_sums.h"

namespace yj::accounts {
namespace {

struct Row {
  std::string account, detail;
  std::int64_t debitCents, creditCents;
  std::string side;
};

TEST(PostingSums, PartsMergedInOrderGiveOnePass) {
  const std::vector<Row> rows = {
      {"现金", "", 10, 0, "真"},      {"应收账款", "华东", 0, 70, " 真"}, {"现金", "", 20, 10, "假"},
      {"应收账款", "华南", 30, 0, "真"}, {"现金", "", 30, 20, "真"},    {"应收账款", "华东", 10, 10, "假"},
      {"应收账款", "", 99999999999999, 0, "真"}, {"现金", "", 100, 30, ""}, {"应收账款", "", 100, 0, "真"},
  };
  PostingSums whole;
  for (const Row& r : rows) whole.Add(r.account, r.detail, r.debitCents, r.creditCents, r.side);
  ASSERT_EQ(whole.Sums().size(), 4u);
  EXPECT_EQ(whole.Sums()[0].account, "现金");
  EXPECT_EQ(whole.Sums()[0].side, "真");  // the first posting's, as given
  EXPECT_EQ(whole.Sums()[1].detail, "华东");
  EXPECT_EQ(whole.Sums()[1].side, " 真");
  EXPECT_EQ(whole.Sums()[3].account, "应收账款");
  EXPECT_EQ(whole.Sums()[3].detail, "");  // another account than (应收账款, 华东)
  for (std::size_t a = 0; a <= rows.size(); ++a) {
    for (std::size_t b = a; b <= rows.size(); ++b) {
      SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
      // Three blocks, the last taken by the first block's part again (as a
      // reader slot takes a later block), each merged after its block.
      PostingSums total, parts[2];
      auto block = [&](std::size_t from, std::size_t to, PostingSums& part) {
        for (std::size_t i = from; i < to; ++i)
          part.Add(rows[i].account, rows[i].detail, rows[i].debitCents, rows[i].creditCents, rows[i].side);
        total.Merge(part);
      };
      block(0, a, parts[0]);
      block(a, b, parts[1]);
      block(b, rows.size(), parts[0]);
      ASSERT_EQ(total.Sums().size(), whole.Sums().size());
      for (std::size_t i = 0; i < total.Sums().size(); ++i) {
        const PostingSums::Sum &got = total.Sums()[i], &want = whole.Sums()[i];
        EXPECT_EQ(got.account, want.account);
        EXPECT_EQ(got.detail, want.detail);
        EXPECT_EQ(got.side, want.side);
        EXPECT_EQ(got.debitCents, want.debitCents);
        EXPECT_EQ(got.creditCents, want.creditCents);
      }
    }
  }
}

// Many accounts, whose texts share their beginnings and differ where the
// account ends and the detail begins ("应收" + "账款华东" against "应收账款" +
// "华东"): each keeps its own sums and its place of first appearance, also
// across the index's growth and in a total merged from parts.
TEST(PostingSums, ManyAccountsKeepTheirOwnSumsAndOrder) {
  std::vector<Row> rows;
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 700; ++i) {
      const std::string n = std::to_string(i);
      rows.push_back({"应收账款", "客户" + n, 100, 0, "真"});
      rows.push_back({"应收", "账款客户" + n, 0, 200, "假"});
      rows.push_back({"应收账款客户" + n, "", 50, 25, "真"});
    }
  // Blocks of 250 rows taken by two parts in turn, each merged as it ends.
  PostingSums total, parts[2];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    PostingSums& part = parts[(i / 250) % 2];
    part.Add(r.account, r.detail, r.debitCents, r.creditCents, r.side);
    if (i % 250 == 249 || i + 1 == rows.size()) total.Merge(part);
  }
  const std::vector<PostingSums::Sum>& sums = total.Sums();
  ASSERT_EQ(sums.size(), 2100u);
  for (int i = 0; i < 700; ++i) {
    const std::string n = std::to_string(i);
    const PostingSums::Sum& a = sums[3 * i];
    const PostingSums::Sum& b = sums[3 * i + 1];
    const PostingSums::Sum& c = sums[3 * i + 2];
    EXPECT_EQ(a.account + "|" + a.detail, "应收账款|客户" + n);
    EXPECT_EQ(b.account + "|" + b.detail, "应收|账款客户" + n);
    EXPECT_EQ(c.account + "|" + c.detail, "应收账款客户" + n + "|");
    EXPECT_EQ(a.debitCents, 300);
    EXPECT_EQ(b.creditCents, 600);
    EXPECT_EQ(c.debitCents, 150);
    EXPECT_EQ(c.creditCents, 75);
    EXPECT_EQ(b.side, "假");
  }
}

}  // namespace
}  // namespace yj::accounts
