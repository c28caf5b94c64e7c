// Program text paths: splitting and joining GBK paths, native names.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/contained_path.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/fs/resolved_path.h"
#include "platform/text/gbk.h"

namespace yj::fs {
namespace {

// 誠 is D5 5C: its trail byte is the byte of '\'.
const std::string Cheng = "誠";

TEST(ProgramPaths, TrailBytesAreNeverSeparators) {
  ASSERT_EQ(Cheng, "\xD5\x5C");
  const std::string folder = "data\\" + Cheng;  // ends in byte 5C, but not in a separator
  EXPECT_EQ(FileName(folder), Cheng);
  EXPECT_EQ(ParentFolder(folder), "data");
  EXPECT_EQ(JoinPath(folder, "a.edb"), folder + "\\a.edb");
  EXPECT_EQ(JoinPath("data\\", "a.edb"), "data\\a.edb");
  EXPECT_EQ(JoinPath("data/", "a.edb"), "data/a.edb");
  EXPECT_EQ(JoinPath("", "a.edb"), "a.edb");
  EXPECT_EQ(FileName(folder + "\\" + Cheng + ".edb"), Cheng + ".edb");
  EXPECT_EQ(ToProgramSeparators("/x/" + Cheng + "/b"), "\\x\\" + Cheng + "\\b");
}

TEST(ProgramPaths, ShownPathsUseOneSeparator) {
  // A program folder joined with a program text path mixes both separators;
  // a message shows the path with the platform's own one, and the trail
  // byte of 誠 stays a character.
#ifdef _WIN32
  EXPECT_EQ(ShownPath("C:/yanji\\bk1/" + Cheng + "\\main.yj"), "C:\\yanji\\bk1\\" + Cheng + "\\main.yj");
#else
  EXPECT_EQ(ShownPath("/tmp/bk1\\" + Cheng + "\\main.yj"), "/tmp/bk1/" + Cheng + "/main.yj");
#endif
}

TEST(ProgramPaths, NamesAndExtensions) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {FileName("a\\b/c.edb"), "c.edb"},
      {FileName("c.edb"), "c.edb"},
      {FileName("a\\"), ""},
      {ParentFolder("a\\b/c.edb"), "a\\b"},
      {ParentFolder("c.edb"), ""},
      {ParentFolder("/tmp"), "/"},
      {Extension("a\\凭证.EDB"), ".EDB"},
      {Extension("a.b\\c"), ""},
      {Extension("a\\c.tar.gz"), ".gz"},
      {ReplaceExtension("a.b\\c.edb", ".enx"), "a.b\\c.enx"},
      {ReplaceExtension("a\\c", ".edb"), "a\\c.edb"},
      {ReplaceExtension(Cheng + ".edb", ""), Cheng},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A typed path is judged by the folder it lands in: relative to the program
// folder, every spelling of one folder resolves alike, also through a
// symbolic link.
TEST(ProgramPaths, ResolvedPathsNameTheFolderOnDisk) {
  const std::string previous = ProgramFolder();
  const std::string root = MakeTempFolder("resolve");
  const std::string program = ProgramPath(std::filesystem::weakly_canonical(NativePath(root))).text;
  SetProgramFolder(root);
  ASSERT_TRUE(CreateFolder(JoinPath(root, "gzk\\" + Cheng)));
  std::error_code ec;
  std::filesystem::create_directory_symlink(NativePath(JoinPath(root, "gzk")), NativePath(JoinPath(root, "link")), ec);
  ASSERT_FALSE(ec) << ec.message();
  const std::string gzk = program + "/gzk";
  const std::string cases[] = {
      "gzk",      "./gzk", "gzk/",   "gzk//",        "gzk\\.",       "gzk\\bk\\..",      ".\\gzk",
      "x/../gzk", "link",  "link/.", root + "\\gzk", root + "//gzk", root + "/x/../gzk", root + "\\link"};
  for (const std::string& typed : cases) EXPECT_EQ(ResolvedPath(typed).Value(), gzk) << typed;
  EXPECT_EQ(ResolvedPath("gzk\\" + Cheng + "\\bk").Value(), gzk + "/" + Cheng + "/bk");  // 5C stays in its name
  EXPECT_EQ(ResolvedPath("..").Value(), ParentFolder(program));
  EXPECT_EQ(ResolvedPath("link/bk").Value(), gzk + "/bk");  // not made yet: resolved all the same
  SetProgramFolder(previous);
  EXPECT_TRUE(DeleteFolder(root));
}

// A path read from a file the program acts on lies inside its folder only
// as plain steps down, none of them a link that stands on disk.
TEST(ProgramPaths, APathInsideAFolderTakesNoStepOutAndNoLink) {
  const std::string root = MakeTempFolder("inside");
  const std::string folder = JoinPath(root, "prog");
  ASSERT_TRUE(CreateFolder(JoinPath(folder, "hsk\\1001")));
  ASSERT_TRUE(CreateFolder(JoinPath(root, "beside")));
  std::error_code ec;
  std::filesystem::create_directory_symlink(NativePath(JoinPath(root, "beside")), NativePath(JoinPath(folder, "lnk")),
                                            ec);
  ASSERT_FALSE(ec) << ec.message();
  std::filesystem::create_symlink(NativePath(JoinPath(root, "beside\\f.txt")),
                                  NativePath(JoinPath(folder, "hsk\\f.edb")), ec);
  ASSERT_FALSE(ec) << ec.message();
  for (const std::string& inside : {std::string("hsk"), std::string("hsk\\1001\\pz.edb"), std::string("hsk/1001"),
                                    std::string("new\\sub\\x.edb"), "hsk\\" + Cheng + ".edb"})
    EXPECT_EQ(PathInsideFolder(folder, inside).Path(), JoinPath(folder, inside)) << inside;
  for (const std::string& outside :
       {std::string(), std::string(".."), std::string("..\\beside"), std::string("hsk\\..\\..\\beside"),
        std::string("."), std::string("hsk\\.\\pz.edb"), std::string("\\etc\\passwd"), std::string("/etc/passwd"),
        std::string("C:\\x"), std::string("hsk\\\\pz.edb"), std::string("hsk\\"), std::string("lnk"),
        std::string("lnk\\f.txt"), std::string("lnk\\new\\x"), std::string("hsk\\f.edb"), root + "\\beside"})
    EXPECT_TRUE(PathInsideFolder(folder, outside).Refused()) << outside;
  // A walk the disk refuses is a failed look naming the path: never a path
  // said outside or through a link.
  detail::FailOnceForTesting(detail::FileOp::Stat, 1);
  const Contained refused = PathInsideFolder(folder, "lnk");
  detail::FailOnceForTesting(detail::FileOp::Stat, 0);
  EXPECT_TRUE(refused.Failed());
  EXPECT_EQ(refused.Why(), "不能查看（磁盘读写错误） " + ShownPath(JoinPath(folder, "lnk")));
  EXPECT_EQ(refused.Path(), "");
  EXPECT_TRUE(DeleteFolder(root));
}

TEST(NativePaths, BothSeparatorsAndUtf8Names) {
  const std::string utf8Cheng = text::GbkToUtf8(Cheng);
  EXPECT_EQ(NativePath("/tmp/x\\hsk\\1001").native(), "/tmp/x/hsk/1001");
  EXPECT_EQ(NativePath("\\tmp\\" + Cheng + "\\b").native(), "/tmp/" + utf8Cheng + "/b");
  EXPECT_EQ(NativePath("a\\\\b//c\\").native(), "a/b/c");
  EXPECT_EQ(NativePath("软件说明").native(), text::GbkToUtf8("软件说明"));
  EXPECT_EQ(NativePath("\\").native(), "/");
  EXPECT_EQ(NativePath("").native(), "");
  EXPECT_EQ(ProgramPath(std::filesystem::path("/tmp/" + utf8Cheng + "/b")).text, "/tmp/" + Cheng + "/b");
}

// A native name with a character GBK cannot hold has no program text: the
// conversion names the character and gives no path (never one with '?',
// which would address another file); a listing leaves it out, and a message
// shows the character by its code.
TEST(NativePaths, ANameGbkCannotHoldHasNoProgramText) {
  const std::filesystem::path korean(
      "/tmp/a\xED\x95\x9C"
      "b.txt");  // a한b.txt
  const text::GbkConversion program = ProgramPath(korean);
  EXPECT_FALSE(program.Converted());
  EXPECT_EQ(program.missing, 0xD55C);
  EXPECT_EQ(program.text, "");
  EXPECT_EQ(ShownNativePath(korean), "/tmp/a<U+D55C>b.txt");
  const std::string folder = MakeTempFolder("yanji-names");
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(WriteFile(JoinPath(folder, "kept.txt"), "1"));
  {
    std::ofstream out(NativePath(folder) / std::filesystem::path(std::u8string(u8"a\uD55Cb.txt")));
    out << "2";
  }
  EXPECT_EQ(ListFiles(folder).Names(), (std::vector<std::string>{"kept.txt"}));
  EXPECT_TRUE(DeleteFolder(folder));
}

// Chinese names convert through the GBK and UTF-8 routines, whatever the C
// library's locale says: under "C" its own conversions throw.
TEST(NativePaths, ChineseNamesConvertWithoutTheLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const std::string updater = "\\tmp\\" + Cheng + "\\在线升级";
  const std::string utf8 = "/tmp/" + text::GbkToUtf8(Cheng) + "/" + text::GbkToUtf8("在线升级");
  EXPECT_EQ(NativePathUtf8(updater), utf8);
  EXPECT_EQ(ProgramPath(NativePath(updater)).text, "/tmp/" + Cheng + "/在线升级");
  std::setlocale(LC_ALL, previous.c_str());
}

TEST(ProgramFolder, IsTheExecutablesFolderUnlessSet) {
  const std::string exeFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().native();
  SetProgramFolder("/srv/yanji\\");
  EXPECT_EQ(ProgramFolder(), "/srv/yanji");
  EXPECT_EQ(InProgramFolder("hsk\\1001"), "/srv/yanji\\hsk\\1001");
  SetProgramFolder("");
  EXPECT_EQ(ProgramFolder(), exeFolder);
}

}  // namespace
}  // namespace yj::fs
