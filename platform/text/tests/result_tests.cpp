// The value-or-reason answer: what an ok and a failed result say, and that a
// failed result's value cannot be read.
#include "platform/text/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace yj {
namespace {

TEST(ResultTest, AnOkResultGivesItsValueAndAFailedOneItsReason) {
  Result<std::vector<std::string>> read = Result<std::vector<std::string>>::Ok({"现金", "银行存款"});
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(static_cast<bool>(read));
  EXPECT_EQ(read.error(), "");
  EXPECT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[1], "银行存款");
  read.value().push_back("应收账款");
  EXPECT_EQ(read.value().size(), 3u);
  EXPECT_TRUE(read.status().ok);

  const Result<int> failed = Result<int>::Failed("无法打开pz.edb：文件不存在");
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(static_cast<bool>(failed));
  EXPECT_EQ(failed.error(), "无法打开pz.edb：文件不存在");
  const Status said = failed.status();
  EXPECT_FALSE(said.ok);
  EXPECT_EQ(said.error, "无法打开pz.edb：文件不存在");

  const Result<int> fromStatus = Result<int>::Failed(Status::Failed("磁盘空间不足"));
  EXPECT_FALSE(fromStatus.ok());
  EXPECT_EQ(fromStatus.error(), "磁盘空间不足");
}

// A value that can only move (an open table, a file handle) moves in and out.
TEST(ResultTest, AMoveOnlyValueMovesOutOfTheResult) {
  Result<std::unique_ptr<int>> made = Result<std::unique_ptr<int>>::Ok(std::make_unique<int>(7));
  std::unique_ptr<int> taken = std::move(made).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 7);
  Result<std::unique_ptr<int>> again = Result<std::unique_ptr<int>>::Ok(std::make_unique<int>(8));
  std::unique_ptr<int> viaStar = *std::move(again);
  EXPECT_EQ(*viaStar, 8);
}

// Reading the value of a failed result is a fault of the program: it stops
// there, whatever accessor is used.
TEST(ResultTest, ReadingAFailedResultsValueStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Result<std::string> failed = Result<std::string>::Failed("读取失败");
  EXPECT_DEATH((void)failed.value(), "");
  EXPECT_DEATH((void)*failed, "");
  EXPECT_DEATH((void)failed->size(), "");
#ifndef NDEBUG
  EXPECT_DEATH((void)failed.value(), "the value of a failed result is never read");
  // Only a failed status makes a failed result.
  EXPECT_DEATH((void)Result<int>::Failed(Status::Ok()), "a result is made failed only from a failed status");
#endif
}

}  // namespace
}  // namespace yj
