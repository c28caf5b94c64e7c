// What the program owns in its program folder: every spelling of a path
// into an owned folder or file is recognised, a user's folder beside them
// is not, and the start-up sweep's folders are the owned ones on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/resolved_path.h"
#include "testing/temp_program_folder.h"

namespace yj::fs {
namespace {

TEST(OwnedFolders, EverySpellingOfAnOwnedPlaceIsOwnedAndAUsersFolderIsNot) {
  testing::TempProgramFolder prog;
  const std::string program = FileName(prog.Path());
  struct Case {
    std::string path;
    std::string owned;  // empty: not owned
  };
  const Case cases[] = {
      {"hsk/1001/wl.edb", "hsk"},
      {"hsk\\1001\\pz.edb", "hsk"},
      {"./gzk//x.pdf", "gzk"},
      {"bk/../gzk/x.pdf", "gzk"},
      {"../" + program + "/gzk/x.pdf", "gzk"},
      {prog.Path() + "//cdk", "cdk"},
      {"ftk", "ftk"},
      {"FTK/main.yj", "ftk"},
      {"qlk.old/x", "qlk.old"},
      {"update\\sms\\x.csv", "update"},
      {"lsk/x.csv", "lsk"},
      {"grf/利润表.egd", "grf"},
      {"软件说明/x.pdf", "软件说明"},
      {"cdk.ini", "cdk.ini"},
      {"CHANGE.ECS", "change.ecs"},
      {"yanji", "yanji"},
      {"yanji-table.exe", "yanji-table.exe"},
      {"bk/x.pdf", ""},
      {"hsk1/x.pdf", ""},
      {"ftk.txt", ""},
      {"cdk.ini.txt", ""},
      {"x.csv", ""},
      {prog.Path(), ""},
      {"/tmp/elsewhere/x.pdf", ""},
  };
  // The place's name; "" where the path lands in none.
  const auto place = [](std::string_view path) {
    const Reading<std::string> owned = OwnedPlaceOf(path);
    return owned.There() ? owned.Value() : owned.Failed() ? "failed: " + owned.Why() : std::string();
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place(c.path), c.owned) << c.path;
    EXPECT_EQ(OwnedTargetRefusal(c.path).empty(), c.owned.empty()) << c.path;
  }
  // A link into an owned folder lands there.
  ASSERT_TRUE(CreateFolder(prog / "gzk"));
  std::error_code ec;
  std::filesystem::create_directory_symlink(NativePath(prog / "gzk"), NativePath(prog / "mine"), ec);
  ASSERT_FALSE(ec);
  EXPECT_EQ(place("mine/x.pdf"), "gzk");
  EXPECT_NE(OwnedTargetRefusal("mine/x.pdf").find(ShownPath(prog / "gzk")), std::string::npos);
  // A link whose target is not there yet lands where a write through it
  // would create that target, also over a chain of links.
  ASSERT_TRUE(CreateFolder(prog / "cdk"));
  std::filesystem::create_symlink(NativePath(prog / "cdk\\notyet.pdf"), NativePath(prog / "dl2"), ec);
  ASSERT_FALSE(ec);
  std::filesystem::create_symlink("dl2", NativePath(prog / "dl3"), ec);
  ASSERT_FALSE(ec);
  EXPECT_EQ(place("dl2"), "cdk");
  EXPECT_EQ(place("dl3"), "cdk");
  std::filesystem::create_symlink(NativePath(prog / "mine2\\notyet.pdf"), NativePath(prog / "dl4"), ec);
  EXPECT_EQ(place("dl4"), "");
}

TEST(OwnedFolders, TheSweptFoldersAreTheOwnedOnesStandingAsFolders) {
  testing::TempProgramFolder prog;
  for (const char* folder : {"hsk\\1001", "ftk", "qlk.old", "mine"}) ASSERT_TRUE(CreateFolder(prog / folder));
  std::error_code ec;
  std::filesystem::create_directory_symlink(NativePath(prog / "mine"), NativePath(prog / "lsk"), ec);
  ASSERT_FALSE(ec);
  const Listing owned = OwnedFoldersOnDisk();
  EXPECT_FALSE(owned.Failed()) << owned.Why();
  EXPECT_EQ(owned.Names(), (std::vector<std::string>{prog / "hsk", prog / "ftk", prog / "qlk.old"}));
  // A look the disk refuses fails the whole, never a folder left out as if
  // it were not there.
  detail::FailOnceForTesting(detail::FileOp::Stat, 1);
  const Listing refused = OwnedFoldersOnDisk();
  detail::FailOnceForTesting(detail::FileOp::Stat, 0);
  EXPECT_TRUE(refused.Failed());
  EXPECT_NE(refused.Why().find("不能查看（磁盘读写错误）"), std::string::npos) << refused.Why();
  EXPECT_TRUE(refused.Names().empty());
}

}  // namespace
}  // namespace yj::fs
