// Per-account sums built in parts: however the postings are split between
// parts and merged in order, the accounts, their first sides and every sum
// are those of one pass in record order, to the last bit.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/posting_sums.h"

namespace yj::accounts {
namespace {

struct Row {
  std::string account, detail;
  double debit, credit;
  std::string side;
};

// Stored figures are compared as the doubles they are: a sum added up in
// another order (0.1 + 0.2 + 0.3 against 0.1 + (0.2 + 0.3)) differs in its
// last bit, and that is what a merge must never do.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

TEST(PostingSums, PartsMergedInOrderGiveOnePassToTheBit) {
  const std::vector<Row> rows = {
      {"现金", "", 0.1, 0, "真"},      {"应收账款", "华东", 0, 0.7, " 真"}, {"现金", "", 0.2, 0.1, "假"},
      {"应收账款", "华南", 0.3, 0, "真"}, {"现金", "", 0.3, 0.2, "真"},      {"应收账款", "华东", 0.1, 0.1, "假"},
      {"应收账款", "", 1e16, 0, "真"},   {"现金", "", 1, 0.3, ""},         {"应收账款", "", 1, 0, "真"},
  };
  PostingSums whole;
  for (const Row& r : rows) whole.Add(r.account, r.detail, r.debit, r.credit, r.side);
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
          part.Add(rows[i].account, rows[i].detail, rows[i].debit, rows[i].credit, rows[i].side);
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
        EXPECT_EQ(Bits(got.debit), Bits(want.debit)) << got.debit << " " << want.debit;
        EXPECT_EQ(Bits(got.credit), Bits(want.credit)) << got.credit << " " << want.credit;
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
      rows.push_back({"应收账款", "客户" + n, 1, 0, "真"});
      rows.push_back({"应收", "账款客户" + n, 0, 2, "假"});
      rows.push_back({"应收账款客户" + n, "", 0.5, 0.25, "真"});
    }
  // Blocks of 250 rows taken by two parts in turn, each merged as it ends.
  PostingSums total, parts[2];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    PostingSums& part = parts[(i / 250) % 2];
    part.Add(r.account, r.detail, r.debit, r.credit, r.side);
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
    EXPECT_EQ(Bits(a.debit), Bits(3.0));
    EXPECT_EQ(Bits(b.credit), Bits(6.0));
    EXPECT_EQ(Bits(c.debit), Bits(1.5));
    EXPECT_EQ(Bits(c.credit), Bits(0.75));
    EXPECT_EQ(b.side, "假");
  }
}

}  // namespace
}  // namespace yj::accounts
