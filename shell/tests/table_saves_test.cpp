// A save announced to the windows that follow the tables it wrote: a window
// works its figures out again once the save is over (never inside the
// announcing call, which runs in the middle of another window's save), once
// for several announcements, only for the tables it reads, and never after
// it closed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/message_loop.h"
#include "shell/session/table_saves.h"
#include "shell/windows/follow_table_saves.h"

namespace yj::shell {
namespace {

TEST(TableSavesTest, AFollowerWorksItsFiguresOutAgainOnceTheSaveIsOverAndOnlyWhileItStands) {
  const std::string wages = "gzk\\gzjl.edb", vouchers = "hsk\\1001\\pz.edb";
  int followed = 0;
  FollowTableSaves window([&] { return std::vector<std::string>{wages}; }, [&] { ++followed; });
  AnnounceTablesSaved({vouchers});
  win::PumpMessages();
  EXPECT_EQ(followed, 0);  // a table it does not read

  AnnounceTablesSaved({wages, vouchers});
  AnnounceTablesSaved({wages});
  EXPECT_EQ(followed, 0);  // not inside the save
  win::PumpMessages();
  EXPECT_EQ(followed, 1);
  AnnounceTablesSaved({wages});
  win::PumpMessages();
  EXPECT_EQ(followed, 2);

  int closedFollowed = 0;
  auto closed =
      std::make_unique<FollowTableSaves>([&] { return std::vector<std::string>{wages}; }, [&] { ++closedFollowed; });
  AnnounceTablesSaved({wages});
  closed.reset();  // its window closed before the work ran
  win::PumpMessages();
  EXPECT_EQ(closedFollowed, 0);
  EXPECT_EQ(followed, 3);
}

}  // namespace
}  // namespace yj::shell
