// Files and folders on disk, through a temporary program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/fs/other_entries.h"
#include "platform/text/gbk.h"
#include "testing/temp_program_folder.h"

namespace yj::fs {
namespace {

using Names = std::vector<std::string>;

class FileTest : public ::testing::Test {
 protected:
  // Names of everything in a native folder, hidden temporaries included.
  static Names OnDisk(const std::string& folder) {
    Names names;
    for (const auto& e : std::filesystem::directory_iterator(NativePath(folder))) {
      names.push_back(ProgramPath(e.path().filename()).text);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Writes a file, creating its folders first.
  static bool Put(const std::string& path, std::string_view bytes) {
    return CreateFolder(ParentFolder(path)) && WriteFile(path, bytes);
  }
  testing::TempProgramFolder m_prog;
};

// Each file change names its own failure, or none when it works: never the
// reason an earlier, unrelated failure left on the thread, which would make
// a later message name a disk or a file that has nothing to do with it.
TEST_F(FileTest, AFileChangeNamesItsOwnFailureNeverAnEarlierOne) {
  ASSERT_TRUE(Put(m_prog / "src\\a.txt", "a"));
  const auto earlierFailure = [this] {
    ASSERT_FALSE(RenameFile(m_prog / "missing.txt", m_prog / "elsewhere.txt"));
    ASSERT_EQ(LastFileError(), "文件或目录不存在");
  };
  struct Change {
    const char* what;
    std::function<bool()> run;
    const char* reason;  // "" when it works
  };
  const Change changes[] = {
      {"a write", [this] { return WriteFile(m_prog / "w.txt", "w"); }, ""},
      {"an append", [this] { return AppendFile(m_prog / "w.txt", "+"); }, ""},
      {"a copy", [this] { return CopyFile(m_prog / "src\\a.txt", m_prog / "c.txt"); }, ""},
      {"a rename", [this] { return RenameFile(m_prog / "c.txt", m_prog / "d.txt"); }, ""},
      {"a deletion", [this] { return DeleteFile(m_prog / "d.txt"); }, ""},
      {"a folder made", [this] { return CreateFolder(m_prog / "made"); }, ""},
      {"a folder removed", [this] { return DeleteFolder(m_prog / "made"); }, ""},
      {"a folder copied", [this] { return CopyFolderTree(m_prog / "src", m_prog / "copy"); }, ""},
      {"a write the disk refuses",
       [this] {
         detail::FailOnceForTesting(detail::FileOp::Write, 1);
         const bool ok = WriteFile(m_prog / "w.txt", "x");
         detail::FailOnceForTesting(detail::FileOp::Write, 0);
         return ok;
       },
       "磁盘读写错误"},
      {"a folder deleted as a file", [this] { return DeleteFile(m_prog / "src"); }, "这是一个目录"},
      {"a file removed as a folder", [this] { return DeleteFolder(m_prog / "src\\a.txt"); }, "路径中有一段不是目录"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    earlierFailure();
    EXPECT_EQ(c.run(), std::string_view(c.reason).empty());
    EXPECT_EQ(LastFileError(), c.reason);
  }
  // A failure's reason waits for its message across a clean-up that works.
  ASSERT_FALSE(RenameFile(m_prog / "missing.txt", m_prog / "elsewhere.txt"));
  ASSERT_TRUE(DeleteFolder(m_prog / "copy"));
  EXPECT_EQ(LastFileError(), "文件或目录不存在");
}

TEST_F(FileTest, WriteReadReplaceWithNativeNames) {
  const std::string folder = m_prog / "软件说明\\誠";  // 誠 ends in byte 5C
  ASSERT_TRUE(CreateFolder(folder));
  // On disk the names are UTF-8, shown as such in a file manager.
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(
      text::GbkToUtf8(m_prog.Path()) + "/" + text::GbkToUtf8("软件说明") + "/" + text::GbkToUtf8("誠"))));
  const std::string file = JoinPath(folder, "凭证.edb");
  ASSERT_TRUE(WriteFile(file, std::string("old\0data", 8)));
  ASSERT_TRUE(WriteFile(file, "new"));
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_EQ(FileSize(file).Value(), 3);
  EXPECT_EQ(OnDisk(folder), Names{"凭证.edb"});  // no temporary file left behind
  EXPECT_TRUE(AppendFile(file, "+more"));
  EXPECT_EQ(ReadFile(file), "new+more");
  EXPECT_TRUE(FileExists(file).There());
  EXPECT_FALSE(FolderExists(file).There());
  EXPECT_TRUE(FolderExists(folder).There());
  EXPECT_TRUE(Exists(folder).There());
}

TEST_F(FileTest, FailuresAreResults) {
  EXPECT_FALSE(ReadFile(m_prog / "missing").has_value());
  EXPECT_FALSE(ReadFile(m_prog.Path()).has_value());  // a folder is no file
  EXPECT_TRUE(FileSize(m_prog / "missing").NotThere());
  EXPECT_TRUE(FileSize(m_prog.Path()).NotThere());  // a folder has no file's size
  EXPECT_FALSE(WriteFile(m_prog / "no\\such\\folder.txt", "x"));
  ASSERT_TRUE(CreateFolder(m_prog / "taken"));
  EXPECT_FALSE(WriteFile(m_prog / "taken", "x"));  // a folder stands there
  EXPECT_TRUE(FolderExists(m_prog / "taken").There());
  EXPECT_EQ(OnDisk(m_prog.Path()), Names{"taken"});  // the temporary files are gone
  EXPECT_FALSE(CopyFile(m_prog / "missing", m_prog / "copy"));
  EXPECT_FALSE(Exists(m_prog / "copy").There());
}

TEST_F(FileTest, CopyRenameDelete) {
  const std::string a = m_prog / "a.txt", b = m_prog / "b.txt";
  ASSERT_TRUE(WriteFile(a, "alpha"));
  ASSERT_TRUE(WriteFile(b, "beta-old"));
  EXPECT_TRUE(CopyFile(a, b));  // replaces
  EXPECT_EQ(ReadFile(b), "alpha");
  EXPECT_TRUE(CopyFile(a, a));  // onto itself keeps the content
  EXPECT_EQ(ReadFile(a), "alpha");
  ASSERT_TRUE(WriteFile(b, "beta"));
  EXPECT_TRUE(RenameFile(b, a));  // replaces
  EXPECT_EQ(ReadFile(a), "beta");
  EXPECT_FALSE(Exists(b).There());
  EXPECT_FALSE(RenameFile(b, a));
  EXPECT_TRUE(DeleteFile(a));
  EXPECT_FALSE(Exists(a).There());
  EXPECT_TRUE(DeleteFile(a));  // gone already
  ASSERT_TRUE(CreateFolder(m_prog / "dir"));
  EXPECT_FALSE(DeleteFile(m_prog / "dir"));
  EXPECT_TRUE(FolderExists(m_prog / "dir").There());
}

TEST_F(FileTest, CreateAndDeleteFolders) {
  ASSERT_TRUE(CreateFolder(m_prog / "x\\y/z"));
  ASSERT_TRUE(CreateFolder(m_prog / "x\\y/z"));  // already there
  ASSERT_TRUE(WriteFile(m_prog / "x\\y\\f.txt", "f"));
  ASSERT_TRUE(WriteFile(m_prog / "file", "f"));
  EXPECT_FALSE(CreateFolder(m_prog / "file"));
  EXPECT_FALSE(LastFolderError().empty());
  // A failure says its reason; a success clears it.
  EXPECT_FALSE(CreateFolder(m_prog / std::string(300, 'a')));
  EXPECT_EQ(LastFolderError(), "文件名太长");
  ASSERT_TRUE(CreateFolder(m_prog / "x"));
  EXPECT_EQ(LastFolderError(), "");
  EXPECT_FALSE(DeleteFolder(m_prog / "file"));  // a file is no folder
  EXPECT_TRUE(FileExists(m_prog / "file").There());
  EXPECT_TRUE(DeleteFolder(m_prog / "x"));
  EXPECT_FALSE(Exists(m_prog / "x").There());
  EXPECT_TRUE(DeleteFolder(m_prog / "x"));
}

// Inside the program folder nothing is deleted or renamed through a link:
// a folder of the program folder that is a link to a folder beside it
// leads no deletion or rename there; a link at the last step is acted upon
// itself, and a path outside the program folder is not judged.
TEST_F(FileTest, NothingIsDeletedOrRenamedThroughALinkInTheProgramFolder) {
  const std::string outside = MakeTempFolder("yj-beside");
  ASSERT_TRUE(Put(outside + "\\bf\\x", "x") && Put(outside + "\\f.txt", "f") && Put(outside + "\\g.txt", "g"));
  std::filesystem::create_directory_symlink(NativePath(outside), NativePath(m_prog / "zdbf"));
  const std::string owned = m_prog / "own.txt";
  ASSERT_TRUE(WriteFile(owned, "own"));
  struct Case {
    std::string_view what;
    std::function<bool()> act;
  };
  for (const Case& c : {Case{"a folder", [&] { return DeleteFolder(m_prog / "zdbf\\bf"); }},
                        Case{"a file", [&] { return DeleteFile(m_prog / "zdbf\\f.txt"); }},
                        Case{"a missing file", [&] { return DeleteFile(m_prog / "zdbf\\none.txt"); }},
                        Case{"a rename from", [&] { return RenameFile(m_prog / "zdbf\\f.txt", m_prog / "f.txt"); }},
                        Case{"a rename to", [&] { return RenameFile(owned, m_prog / "zdbf\\g.txt"); }}}) {
    EXPECT_FALSE(c.act()) << c.what;
    EXPECT_NE(LastFileError().find("路径中有链接"), std::string::npos) << c.what;
  }
  EXPECT_EQ(ReadFile(outside + "\\bf\\x"), "x");
  EXPECT_EQ(ReadFile(outside + "\\f.txt"), "f");
  EXPECT_EQ(ReadFile(outside + "\\g.txt"), "g");
  EXPECT_EQ(ReadFile(owned), "own");
  // The link itself is removed, never what it points to; DeleteFolder
  // refuses it as no folder.
  EXPECT_FALSE(DeleteFolder(m_prog / "zdbf"));
  EXPECT_TRUE(DeleteFile(m_prog / "zdbf"));
  EXPECT_EQ(ReadFile(outside + "\\f.txt"), "f");
  // Outside the program folder, the same calls act as ever.
  EXPECT_TRUE(DeleteFolder(outside + "\\bf"));
  EXPECT_FALSE(Exists(outside + "\\bf").There());
  EXPECT_TRUE(DeleteFolder(outside));
}

// Nor is anything written through a link there: a folder of the program
// folder that is a link to a folder beside it takes no write, copy, append
// or new folder; a file there that is a link takes no append (it would
// write into what it points to), and a whole-file write or copy replaces
// the link itself. Outside the program folder the same calls act as ever.
TEST_F(FileTest, NothingIsWrittenThroughALinkInTheProgramFolder) {
  const std::string outside = MakeTempFolder("yj-beside");
  ASSERT_TRUE(Put(outside + "\\f.txt", "f") && Put(outside + "\\sub\\g.txt", "g"));
  std::filesystem::create_directory_symlink(NativePath(outside), NativePath(m_prog / "hsk"));
  ASSERT_TRUE(Put(m_prog / "lsk\\src\\a.txt", "a"));
  std::filesystem::create_symlink(NativePath(outside + "\\f.txt"), NativePath(m_prog / "lsk\\log.txt"));
  std::filesystem::create_directory_symlink(NativePath(outside + "\\sub"), NativePath(m_prog / "lsk\\copy"));
  const std::string source = m_prog / "lsk\\src";
  struct Case {
    std::string_view what;
    std::function<bool()> act;
  };
  for (const Case& c :
       {Case{"a write", [&] { return WriteFile(m_prog / "hsk\\f.txt", "new"); }},
        Case{"a new file", [&] { return WriteFile(m_prog / "hsk\\n.txt", "new"); }},
        Case{"a copy", [&] { return CopyFile(source + "\\a.txt", m_prog / "hsk\\f.txt"); }},
        Case{"an append", [&] { return AppendFile(m_prog / "hsk\\f.txt", "+"); }},
        Case{"an append to a link", [&] { return AppendFile(m_prog / "lsk\\log.txt", "+"); }},
        Case{"a folder", [&] { return CreateFolder(m_prog / "hsk\\1001"); }},
        Case{"a tree copy", [&] { return CopyFolderTree(source, m_prog / "hsk\\bf"); }},
        Case{"a tree copy into a link", [&] { return CopyFolderTree(source, m_prog / "lsk\\copy"); }}}) {
    EXPECT_FALSE(c.act()) << c.what;
    EXPECT_EQ(LastFileError(), "路径中有链接，程序目录中的文件不经链接写入") << c.what;
  }
  EXPECT_EQ(LastFolderError(), "路径中有链接，程序目录中的文件不经链接写入");
  EXPECT_EQ(OnDisk(outside), (Names{"f.txt", "sub"}));
  EXPECT_EQ(OnDisk(outside + "\\sub"), (Names{"g.txt"}));
  EXPECT_EQ(ReadFile(outside + "\\f.txt"), "f");
  // A whole-file write replaces a link at the last step: the link goes, what
  // it pointed to stays.
  ASSERT_TRUE(WriteFile(m_prog / "lsk\\log.txt", "own"));
  EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(NativePath(m_prog / "lsk\\log.txt"))));
  EXPECT_EQ(ReadFile(outside + "\\f.txt"), "f");
  // Outside the program folder, the same calls act as ever.
  EXPECT_TRUE(AppendFile(outside + "\\f.txt", "+"));
  EXPECT_TRUE(CopyFolderTree(source, outside + "\\bf"));
  EXPECT_EQ(ReadFile(outside + "\\bf\\a.txt"), "a");
  EXPECT_TRUE(DeleteFolder(outside));
}

// The look the link rule takes on the way down is one the disk may refuse:
// a change below the program folder whose look was refused fails naming
// the disk, never goes on as if no link stood there, and changes nothing.
TEST_F(FileTest, AChangeWhoseLinkLookTheDiskRefusesFailsAndChangesNothing) {
  ASSERT_TRUE(Put(m_prog / "hsk\\1001\\a.txt", "a"));
  struct Case {
    std::string_view what;
    std::function<bool()> act;
  };
  for (const Case& c :
       {Case{"a write", [&] { return WriteFile(m_prog / "hsk\\1001\\a.txt", "new"); }},
        Case{"an append", [&] { return AppendFile(m_prog / "hsk\\1001\\a.txt", "+"); }},
        Case{"a new file", [&] { return WriteFile(m_prog / "hsk\\1001\\n.txt", "new"); }},
        Case{"a rename", [&] { return RenameFile(m_prog / "hsk\\1001\\a.txt", m_prog / "hsk\\b.txt"); }},
        Case{"a deletion", [&] { return DeleteFile(m_prog / "hsk\\1001\\a.txt"); }}}) {
    detail::FailOnceForTesting(detail::FileOp::Stat, 1);
    const bool done = c.act();
    detail::FailOnceForTesting(detail::FileOp::Stat, 0);
    EXPECT_FALSE(done) << c.what;
    EXPECT_EQ(LastFileError(), "磁盘读写错误") << c.what;
    EXPECT_EQ(OnDisk(m_prog / "hsk\\1001"), (Names{"a.txt"})) << c.what;
    EXPECT_EQ(ReadFile(m_prog / "hsk\\1001\\a.txt"), "a") << c.what;
  }
}

// A part a backup left in a folder the program does not own is removed only
// when it is a plain file: a link or a folder of that name stays.
TEST_F(FileTest, DeletePlainFileLeavesALinkAndAFolder) {
  ASSERT_TRUE(Put(m_prog / "b\\victim.txt", "victim") && Put(m_prog / "b\\folder.part\\x", "x"));
  ASSERT_TRUE(WriteFile(m_prog / "b\\plain.part", "part"));
  std::filesystem::create_symlink(NativePath(m_prog / "b\\victim.txt"), NativePath(m_prog / "b\\link.part"));
  for (std::string_view name : {"plain.part", "link.part", "folder.part", "none.part"})
    EXPECT_TRUE(DeletePlainFile(m_prog / ("b\\" + std::string(name)))) << name;
  EXPECT_FALSE(Exists(m_prog / "b\\plain.part").There());
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(NativePath(m_prog / "b\\link.part"))));
  EXPECT_EQ(ReadFile(m_prog / "b\\victim.txt"), "victim");
  EXPECT_EQ(ReadFile(m_prog / "b\\folder.part\\x"), "x");
}

TEST_F(FileTest, ListWithWildcards) {
  for (const char* name : {"b.edb", "A.EDB", "c.txt", "誠.edb", "凭证.Edb", "ab.edb.bak"}) {
    ASSERT_TRUE(WriteFile(m_prog / name, "x"));
  }
  ASSERT_TRUE(CreateFolder(m_prog / "sub.edb"));
  ASSERT_TRUE(CreateFolder(m_prog / "凭证"));
  EXPECT_EQ(ListFiles(m_prog.Path(), "*.edb").Names(), (Names{"A.EDB", "b.edb", "凭证.Edb", "誠.edb"}));
  EXPECT_EQ(ListFiles(m_prog.Path(), "?.edb").Names(), (Names{"A.EDB", "b.edb", "誠.edb"}));  // ? is one character
  EXPECT_EQ(ListFiles(m_prog.Path(), "??.EDB").Names(), (Names{"凭证.Edb"}));
  EXPECT_EQ(ListFiles(m_prog.Path(), "a*").Names(), (Names{"A.EDB", "ab.edb.bak"}));
  EXPECT_EQ(ListFiles(m_prog.Path(), "*").Names(),
            (Names{"A.EDB", "ab.edb.bak", "b.edb", "c.txt", "凭证.Edb", "誠.edb"}));
  EXPECT_EQ(ListFiles(m_prog.Path(), "*.e*b*").Names(), (Names{"A.EDB", "ab.edb.bak", "b.edb", "凭证.Edb", "誠.edb"}));
  EXPECT_EQ(ListFolders(m_prog.Path()).Names(), (Names{"sub.edb", "凭证"}));
  EXPECT_TRUE(ListFiles(m_prog / "missing").Names().empty());
}

// A listing the disk refuses is no empty folder: it fails with the reason a
// failed look gives, and lists nothing; a folder that is not there (or a
// file where it was meant) lists nothing and is no failure.
TEST_F(FileTest, AListingTheDiskRefusesFailsNamingTheFolder) {
  ASSERT_TRUE(Put(m_prog / "d\\a.edb", "a") && CreateFolder(m_prog / "d\\sub"));
  std::filesystem::create_symlink(NativePath(m_prog / "d\\gone"), NativePath(m_prog / "d\\dangling"));
  const std::string folder = m_prog / "d";
  struct Case {
    const char* what;
    std::function<Listing()> list;
    Names names;
  };
  const Case cases[] = {
      {"files", [&] { return ListFiles(folder, "*.edb"); }, Names{"a.edb"}},
      {"folders", [&] { return ListFolders(folder); }, Names{"sub"}},
      {"other entries", [&] { return ListOtherEntries(folder); }, Names{"dangling"}},
  };
  for (const Case& c : cases) {
    const Listing whole = c.list();
    EXPECT_FALSE(whole.Failed()) << c.what << ": " << whole.Why();
    EXPECT_EQ(whole.Names(), c.names) << c.what;
    detail::FailOnceForTesting(detail::FileOp::Stat, 1);
    const Listing refused = c.list();
    detail::FailOnceForTesting(detail::FileOp::Stat, 0);
    EXPECT_TRUE(refused.Failed()) << c.what;
    EXPECT_EQ(refused.Why(), "不能查看（磁盘读写错误） " + ShownPath(folder)) << c.what;
    EXPECT_TRUE(refused.Names().empty()) << c.what;
  }
  for (const std::string& none : {m_prog / "missing", m_prog / "d\\a.edb"}) {
    const Listing nothing = ListFiles(none);
    EXPECT_FALSE(nothing.Failed()) << none;
    EXPECT_TRUE(nothing.Names().empty()) << none;
  }
  // A folder behind a loop of links cannot be looked into, as a look says.
  std::filesystem::create_symlink(NativePath(m_prog / "loop"), NativePath(m_prog / "loop"));
  EXPECT_TRUE(ListFolders(m_prog / "loop").Failed());
  EXPECT_TRUE(Exists(m_prog / "loop").Failed());
}

// A tree copy and its verification list every folder of the tree: a
// listing refused at any of them fails the whole, never a copy or a check
// that passed over the files it did not see.
TEST_F(FileTest, TreeCopiesAndTheirChecksFailOnARefusedListing) {
  const std::string source = m_prog / "ys", copy = m_prog / "copy";
  ASSERT_TRUE(Put(source + "\\a.edb", "a") && Put(source + "\\誠\\b.edb", "b") && Put(source + "\\誠\\c\\d.edb", "d"));
  const std::uint64_t before = detail::FileOpsForTesting(detail::FileOp::Stat);
  ASSERT_TRUE(CopyFolderTree(source, copy));
  const std::uint64_t copyLooks = detail::FileOpsForTesting(detail::FileOp::Stat) - before;
  ASSERT_TRUE(FolderCopyVerified(source, copy));
  const std::uint64_t checkLooks = detail::FileOpsForTesting(detail::FileOp::Stat) - before - copyLooks;
  EXPECT_GE(copyLooks, 3u);  // one listing a folder
  EXPECT_GE(checkLooks, 3u);
  for (std::uint64_t n = 1; n <= copyLooks; ++n) {
    ASSERT_TRUE(DeleteFolder(copy));
    detail::FailOnceForTesting(detail::FileOp::Stat, static_cast<std::int64_t>(n));
    EXPECT_FALSE(CopyFolderTree(source, copy)) << "look " << n;
    detail::FailOnceForTesting(detail::FileOp::Stat, 0);
    EXPECT_EQ(LastFileError(), "磁盘读写错误") << "look " << n;
  }
  ASSERT_TRUE(CopyFolderTree(source, copy));
  for (std::uint64_t n = 1; n <= checkLooks; ++n) {
    detail::FailOnceForTesting(detail::FileOp::Stat, static_cast<std::int64_t>(n));
    EXPECT_FALSE(FolderCopyVerified(source, copy)) << "look " << n;
    detail::FailOnceForTesting(detail::FileOp::Stat, 0);
  }
  EXPECT_TRUE(FolderCopyVerified(source, copy));
}

TEST_F(FileTest, CopyFolderTreeCopiesEverythingAndReplaces) {
  const std::string from = m_prog / "ys", to = m_prog / "backup\\ys";
  ASSERT_TRUE(Put(from + "\\a.edb", "a-new"));
  ASSERT_TRUE(Put(from + "\\" + "誠\\b.edb", "b"));
  ASSERT_TRUE(Put(from + "\\" + "誠\\深\\c.edb", "c"));
  ASSERT_TRUE(Put(from + "\\.git\\x", "hidden"));
  ASSERT_TRUE(Put(from + "\\.dotfile", "d"));
  ASSERT_TRUE(Put(to + "\\a.edb", "a-old"));
  ASSERT_TRUE(Put(to + "\\keep.txt", "k"));
  EXPECT_TRUE(CopyFolderTree(from, to));
  EXPECT_EQ(ReadFile(to + "\\a.edb"), "a-new");
  EXPECT_EQ(ReadFile(to + "\\" + "誠\\b.edb"), "b");
  EXPECT_EQ(ReadFile(to + "\\" + "誠\\深\\c.edb"), "c");
  EXPECT_EQ(ReadFile(to + "\\.dotfile"), "d");
  EXPECT_EQ(ReadFile(to + "\\keep.txt"), "k");
  EXPECT_FALSE(Exists(to + "\\.git").There());
  EXPECT_FALSE(CopyFolderTree(m_prog / "missing", to));
}

TEST_F(FileTest, CopyFolderTreeReportsAFileItCouldNotCopy) {
  const std::string from = m_prog / "src", to = m_prog / "dst";
  ASSERT_TRUE(Put(from + "\\a.edb", "a"));
  ASSERT_TRUE(Put(from + "\\sub\\b.edb", "b"));
  ASSERT_TRUE(Put(from + "\\sub\\c.edb", "c"));
  ASSERT_TRUE(CreateFolder(to + "\\sub\\b.edb"));  // a folder where a file must go
  EXPECT_FALSE(CopyFolderTree(from, to));
  // The rest is still copied, and the source is untouched.
  EXPECT_EQ(ReadFile(to + "\\a.edb"), "a");
  EXPECT_EQ(ReadFile(to + "\\sub\\c.edb"), "c");
  EXPECT_EQ(ReadFile(from + "\\sub\\b.edb"), "b");
}

TEST_F(FileTest, CopyFolderTreeIntoItsOwnSubFolder) {
  const std::string from = m_prog / "ys";
  ASSERT_TRUE(Put(from + "\\a.edb", "a"));
  ASSERT_TRUE(Put(from + "\\sub\\b.edb", "b"));
  EXPECT_TRUE(CopyFolderTree(from, from + "\\copy"));
  EXPECT_EQ(ReadFile(from + "\\copy\\sub\\b.edb"), "b");
  EXPECT_FALSE(Exists(from + "\\copy\\copy").There());
}

TEST_F(FileTest, CopyFolderTreeReproducesATreeOverAnOlderOne) {
  const std::string source = m_prog / "ys";
  ASSERT_TRUE(Put(source + "\\cdk\\pswd.edb", "operators"));
  ASSERT_TRUE(Put(source + "\\hsk\\1001\\pz.edb", "vouchers"));
  ASSERT_TRUE(Put(source + "\\hsk\\1001\\zzkm.edb", "accounts"));
  ASSERT_TRUE(CreateFolder(source + "\\lsk"));
  ASSERT_TRUE(Put(source + "\\.hidden\\x.edb", "skipped"));
  ASSERT_TRUE(Put(source + "\\说明.txt", "说明"));
  // An older file in the target is replaced; others stay.
  ASSERT_TRUE(Put(m_prog / "hsk\\1001\\pz.edb", "old vouchers"));
  ASSERT_TRUE(Put(m_prog / "hsk\\1001\\own.edb", "own"));

  EXPECT_TRUE(CopyFolderTree(source, m_prog.Path()));

  EXPECT_EQ(ReadFile(m_prog / "cdk\\pswd.edb"), "operators");
  EXPECT_EQ(ReadFile(m_prog / "hsk\\1001\\pz.edb"), "vouchers");
  EXPECT_EQ(ReadFile(m_prog / "hsk\\1001\\zzkm.edb"), "accounts");
  EXPECT_EQ(ReadFile(m_prog / "hsk\\1001\\own.edb"), "own");
  EXPECT_EQ(ReadFile(m_prog / "说明.txt"), "说明");
  EXPECT_TRUE(FolderExists(m_prog / "lsk").There());
  EXPECT_FALSE(Exists(m_prog / ".hidden").There());
}

TEST_F(FileTest, CopyFolderTreeCreatesTheTargetOfAnEmptySource) {
  ASSERT_TRUE(CreateFolder(m_prog / "empty"));
  EXPECT_TRUE(CopyFolderTree(m_prog / "empty\\", m_prog / "bfk\\new"));
  EXPECT_TRUE(FolderExists(m_prog / "bfk\\new").There());
}

TEST_F(FileTest, FolderCopyVerifiedComparesEveryFileItCopies) {
  const std::string source = m_prog / "ys", copy = m_prog / "copy";
  ASSERT_TRUE(Put(source + "\\a.edb", "a"));
  ASSERT_TRUE(Put(source + "\\誠\\b.edb", "b"));
  ASSERT_TRUE(Put(source + "\\.git\\x", "not copied"));
  EXPECT_FALSE(FolderCopyVerified(source, copy));  // nothing copied yet
  ASSERT_TRUE(CopyFolderTree(source, copy));
  EXPECT_TRUE(FolderCopyVerified(source, copy));  // the hidden folder is not asked for
  ASSERT_TRUE(Put(copy + "\\extra.txt", "more in the copy is no fault"));
  EXPECT_TRUE(FolderCopyVerified(source, copy));

  struct Case {
    const char* what;
    std::string file;     // a file of the copy, relative
    const char* content;  // nullptr: the file is deleted
  };
  const Case cases[] = {
      {"a changed byte", "a.edb", "A"},
      {"a changed byte in a sub-folder", "誠\\b.edb", "B"},
      {"a missing file", "a.edb", nullptr},
      {"a missing file in a sub-folder", "誠\\b.edb", nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CopyFolderTree(source, copy));
    ASSERT_TRUE(FolderCopyVerified(source, copy)) << c.what;
    const std::string file = copy + "\\" + c.file;
    ASSERT_TRUE(c.content ? WriteFile(file, c.content) : DeleteFile(file)) << c.what;
    EXPECT_FALSE(FolderCopyVerified(source, copy)) << c.what;
  }
  EXPECT_FALSE(FolderCopyVerified(m_prog / "missing", copy));
}

TEST(TempFolders, FreshPrivateFolders) {
  const std::string a = MakeTempFolder("砚霁"), b = MakeTempFolder("砚霁");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_TRUE(FolderExists(a).There());
  EXPECT_NE(FileName(a).find("砚霁-"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(NativePath(a)).permissions() & std::filesystem::perms::others_all,
            std::filesystem::perms::none);
  EXPECT_TRUE(DeleteFolder(a));
  EXPECT_TRUE(DeleteFolder(b));
}

TEST(TempFolders, TempProgramFolderInstallsAndRemovesItself) {
  std::string path;
  {
    testing::TempProgramFolder prog;
    path = prog.Path();
    EXPECT_EQ(ProgramFolder(), path);
    EXPECT_EQ(InProgramFolder("hsk"), prog / "hsk");
    ASSERT_TRUE(WriteFile(prog / "x.txt", "x"));
  }
  EXPECT_FALSE(Exists(path).There());
}

}  // namespace
}  // namespace yj::fs
