// The manual download against the local server (good, wrong hash or size,
// missing, foreign content, cancelled) and the update request.
#include "maintenance/manual_download.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/cipher/sha256.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/ini/ini.h"
#include "platform/zip/tests/zip_test_support.h"
#include "platform/zip/zip.h"
#include "testing/local_http_server.h"
#include "testing/temp_program_folder.h"

namespace yj::maintenance {
namespace {

using zip::testing::File;

class ManualDownloadTest : public ::testing::Test {
 protected:
  yj::testing::TempProgramFolder m_folder;
  yj::testing::LocalHttpServer m_server;
  std::vector<std::string> m_statuses;
  std::optional<shell::Outcome> m_outcome;

  // Builds a zip from the entries inside the program folder, reads its bytes and deletes the file
  // again, so the archive exists only as the body the server sends. If the read fails the body is
  // empty and the failed EXPECT marks it.
  std::string Archive(const std::vector<zip::testing::RawEntry>& entries) {
    const std::string path = m_folder / "built.zip";
    EXPECT_TRUE(zip::testing::BuildArchive(path, entries));
    std::string bytes = fs::ReadFile(path).value_or("");
    fs::DeleteFile(path);
    return bytes;
  }
  // Size and hash are passed apart from the body so a case can state a wrong one of either; each
  // call replaces both server entries. stall goes into the archive's entry as given, and defaults
  // to -1.
  void Serve(const std::string& archive, std::int64_t size, const std::string& sha, std::int64_t stall = -1) {
    m_server.Set("/other/updatg/sms.manifest",
                 {200, "name=sms.zip\nsize=" + std::to_string(size) + "\nsha256=" + sha + "\n"});
    m_server.Set("/other/updatg/sms.zip", {200, archive, stall});
  }
  // Both callbacks capture this, so the events must not outlive the fixture; progress is left
  // unset, and a test wanting it adds its own.
  ManualDownload::Events Events() {
    ManualDownload::Events e;
    e.status = [this](std::string_view s) { m_statuses.emplace_back(s); };
    e.finished = [this](const shell::Outcome& o) { m_outcome = o; };
    return e;
  }
  // Runs one download to its end on a fresh ManualDownload, with the records cleared first so
  // several runs can share one test. WaitForMoreEvents blocks until an event comes, so a download
  // that never calls finished hangs the test instead of failing it.
  shell::Outcome Run() {
    ManualDownload download;
    m_outcome.reset();
    m_statuses.clear();
    EXPECT_TRUE(download.Start(m_server.BaseUrl(), Events()));
    while (!m_outcome) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *m_outcome;
  }
  std::string Manual() const { return m_folder / "软件说明\\砚霁软件说明书.chm"; }
};

// A good archive both installs the manual and stays at update\sms.zip byte for byte, and the
// statuses must come in exactly this order with none repeated.
TEST_F(ManualDownloadTest, AGoodArchiveIsCheckedAndInstalled) {
  const std::string archive = Archive({File("软件说明/砚霁软件说明书.chm", "manual")});
  Serve(archive, std::int64_t(archive.size()), cipher::Sha256Hex(archive));
  const shell::Outcome outcome = Run();
  ASSERT_TRUE(outcome.ok) << outcome.message;
  EXPECT_EQ(fs::ReadFile(Manual()), "manual");
  EXPECT_EQ(fs::ReadFile(m_folder / "update\\sms.zip"), archive);
  const std::vector<std::string> expected = {std::string(StatusDownloading), std::string(StatusWriting),
                                             std::string(StatusExtracting), std::string(StatusDone)};
  EXPECT_EQ(m_statuses, expected);
}

TEST_F(ManualDownloadTest, BadDownloadsInstallNothingAndLeaveNoPartialFile) {
  const std::string archive = Archive({File("软件说明/砚霁软件说明书.chm", "manual")});
  const std::string foreign = Archive({File("软件说明/a.chm", "x"), File("run.sh", "echo")});
  const std::string sha = cipher::Sha256Hex(archive);
  struct Case {
    const char* what;
    std::string body;
    std::int64_t size;
    std::string sha;
  };
  // A declared size one below the body means the server sends more than said, one above means
  // less. The last case has a true size and hash but holds another name and run.sh, so it is
  // refused on its content alone.
  const std::vector<Case> cases = {
      {"wrong hash", archive, std::int64_t(archive.size()), cipher::Sha256Hex("other")},
      {"larger than said", archive, std::int64_t(archive.size()) - 1, sha},
      {"smaller than said", archive, std::int64_t(archive.size()) + 1, sha},
      {"content besides the manual", foreign, std::int64_t(foreign.size()), cipher::Sha256Hex(foreign)},
  };
  // Every case runs in the same folder, so each check also shows the case before left nothing
  // behind that could hide the next one's result.
  for (const Case& c : cases) {
    Serve(c.body, c.size, c.sha);
    const shell::Outcome outcome = Run();
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_FALSE(fs::FileExists(Manual()).There()) << c.what;
    EXPECT_FALSE(fs::FileExists(m_folder / "update\\sms.zip.part").There()) << c.what;
    EXPECT_FALSE(fs::FileExists(m_folder / "update\\sms.zip").There()) << c.what;  // a refused archive is not kept
    EXPECT_FALSE(fs::Exists(m_folder / "update\\sms").There()) << c.what;
    EXPECT_FALSE(fs::FileExists(m_folder / "run.sh").There()) << c.what;
  }
  m_server.Set("/other/updatg/sms.manifest", {404, "none"});
  // The message is compared whole, so the reason must appear once and with nothing added.
  EXPECT_EQ(Run().message, "下载失败：服务器上没有这个文件");  // the reason said once, in Chinese
  // The manifest's name climbs out of the folder with ../, and the sha256 line has no trailing
  // newline.
  m_server.Set("/other/updatg/sms.manifest", {200, "name=../x\nsize=5\nsha256=" + sha});
  EXPECT_FALSE(Run().ok);
}

// The download folder a link to a folder beside the program folder: the
// download writes, unpacks and removes nothing there and says why; and the
// installation of an archive removes nothing there either.
TEST_F(ManualDownloadTest, ALinkForTheDownloadFolderLeadsNothingOutsideTheProgramFolder) {
  // The outside folder already holds sms\keep.txt, under the same name the download unpacks to
  // inside update, so any removal or unpacking through the link would show there.
  const std::string outside = fs::MakeTempFolder("yj-beside");
  ASSERT_TRUE(fs::CreateFolder(outside + "\\sms") && fs::WriteFile(outside + "\\sms\\keep.txt", "keep"));
  // update becomes a directory link to the outside folder before any download, so every path under
  // update resolves outside the program folder.
  std::filesystem::create_directory_symlink(fs::NativePath(outside), fs::NativePath(m_folder / "update"));
  const std::string archive = Archive({File("软件说明/砚霁软件说明书.chm", "manual")});
  Serve(archive, std::int64_t(archive.size()), cipher::Sha256Hex(archive));
  const shell::Outcome outcome = Run();
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.message.find("链接"), std::string::npos) << outcome.message;
  EXPECT_FALSE(fs::Exists(Manual()).There());
  // The installer is then called directly on a good archive in the program folder, which checks
  // its own link test apart from the download's.
  ASSERT_TRUE(fs::WriteFile(m_folder / "sms.zip", archive));
  const shell::Outcome installed = InstallManualArchive(m_folder / "sms.zip");
  EXPECT_FALSE(installed.ok);
  EXPECT_NE(installed.message.find("路径中有链接"), std::string::npos) << installed.message;
  std::vector<std::string> beside;
  // The outside folder must still hold exactly the two entries made above; the names are sorted
  // because the iterator gives no order.
  for (const auto& e : std::filesystem::recursive_directory_iterator(fs::NativePath(outside)))
    beside.push_back(e.path().lexically_relative(fs::NativePath(outside)).generic_string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"sms", "sms/keep.txt"}));
  EXPECT_EQ(fs::ReadFile(outside + "\\sms\\keep.txt"), "keep");
  std::error_code ec;
  // The error_code overload keeps a failed clean-up from throwing at the end of the test.
  std::filesystem::remove_all(fs::NativePath(outside), ec);
}

// A # line and a CRLF ending are accepted, and the upper-case hash is read back in lower case.
// Each failing case spoils one field; the last is one byte over ManifestMaxBytes and all comment
// characters, so only its size can refuse it.
TEST(ManualManifest, ReadsItsThreeValuesOrSaysWhatIsWrong) {
  const std::string sha(64, 'A');
  struct Case {
    std::string text;
    std::string error;  // empty: read
  };
  const std::vector<Case> cases = {
      {"# manual\nname=sms.zip\r\nsize=5000\nsha256=" + sha + "\n", ""},
      {"name=sms.zip\nsize 5000\nsha256=" + sha, "说明书清单格式不正确"},
      {"name=../sms.zip\nsize=5000\nsha256=" + sha, "说明书清单中的文件名不正确"},
      {"name=sms.zip\nsha256=" + sha, "说明书清单中的大小不正确"},
      {"name=sms.zip\nsize=-1\nsha256=" + sha, "说明书清单中的大小不正确"},
      {"name=sms.zip\nsize=" + std::to_string(ManualMaxBytes + 1) + "\nsha256=" + sha, "说明书清单中的大小不正确"},
      {"name=sms.zip\nsize=5000\nsha256=" + sha.substr(1), "说明书清单中的校验值不正确"},
      {std::string(std::size_t(ManifestMaxBytes) + 1, '#'), "说明书清单过大"},
  };
  for (const Case& c : cases) {
    // Only the first 40 bytes are traced, which keeps the oversized case from flooding the output.
    SCOPED_TRACE(c.text.substr(0, 40));
    const ManifestRead read = ParseManualManifest(c.text);
    EXPECT_EQ(read.ok(), c.error.empty());
    EXPECT_EQ(read.error(), c.error);
    if (!read) continue;
    EXPECT_EQ(read->name, "sms.zip");
    EXPECT_EQ(read->size, 5000);
    EXPECT_EQ(read->sha256, std::string(64, 'a'));  // lower case
  }
}

TEST_F(ManualDownloadTest, CancelStopsTheDownloadAndRemovesPartialFiles) {
  const std::string archive = Archive({File("软件说明/砚霁软件说明书.chm", std::string(20000, 'm'))});
  // The 20000-byte manual and the stall of 100 keep the download running long enough for the loop
  // below to see it under way.
  Serve(archive, std::int64_t(archive.size()), cipher::Sha256Hex(archive), 100);
  ManualDownload download;
  // Starts below zero so the loop waits until a progress of 0 or more has been reported.
  int lastPercent = -2;
  ManualDownload::Events events = Events();
  events.progress = [&](int p) { lastPercent = p; };
  ASSERT_TRUE(download.Start(m_server.BaseUrl(), events));
  // A second Start while the first is still running returns false and does not disturb it.
  EXPECT_FALSE(download.Start(m_server.BaseUrl(), events));  // one at a time
  while (!fs::FileExists(m_folder / "update\\sms.zip.part").There() || lastPercent < 0)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  download.Cancel();
  // No events are pumped after Cancel, so finished must already have been called before Cancel
  // returned.
  ASSERT_TRUE(m_outcome);
  EXPECT_FALSE(m_outcome->ok);
  EXPECT_FALSE(download.Running());
  EXPECT_FALSE(fs::FileExists(m_folder / "update\\sms.zip.part").There());
  EXPECT_FALSE(fs::FileExists(Manual()).There());
}

TEST_F(ManualDownloadTest, TheUpdateRequestIsWrittenAndAMissingUpdaterIsSaid) {
  ::setenv("YANJI_UPDATER", (m_folder.Path() + "/none").c_str(), 1);
  ASSERT_TRUE(fs::CreateFolder(m_folder / "updata"));
  ASSERT_TRUE(fs::WriteFile(m_folder / "updata\\updata.edb", "old"));
  bool started = false;
  // The last argument stands in for starting a program: it receives the program and its arguments
  // and returns whether the start worked.
  const shell::Outcome outcome = RequestOnlineUpdate("砚霁财务管理系统", "8.63.0.0", [&](auto, const auto&) {
    started = true;
    return true;
  });
  ::unsetenv("YANJI_UPDATER");
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(started);
  EXPECT_NE(outcome.message.find("找不到升级程序"), std::string::npos);
  EXPECT_FALSE(fs::FileExists(m_folder / "updata\\updata.edb").There());
  const std::string ini = m_folder / "updata.ini";
  EXPECT_EQ(ini::ReadIniString(ini, "更新", "名称", ""), "砚霁财务管理系统");
  EXPECT_EQ(ini::ReadIniString(ini, "更新", "当前版本", ""), "8.63.0.0");
  EXPECT_NE(ini::ReadIniString(ini, "更新", "更新地址", "").find("/other/updata/"), std::string::npos);
}

// A request the disk refuses to write names the disk's failure, and the
// updater is not started on it.
TEST_F(ManualDownloadTest, AnUpdateRequestTheDiskRefusesNamesTheDisk) {
  bool started = false;
  // Refuses the first write call; the call with 0 below turns the refusal off again.
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Write, 1);
  const shell::Outcome outcome = RequestOnlineUpdate("砚霁财务管理系统", "8.63.0.0", [&](auto, const auto&) {
    started = true;
    return true;
  });
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Write, 0);
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(started);
  // rfind at position 0 equal to 0 is a starts-with test: the message must begin with the
  // request-write text.
  EXPECT_EQ(outcome.message.rfind("不能写入升级请求（", 0), 0u) << outcome.message;
  EXPECT_NE(outcome.message.find("磁盘读写错误"), std::string::npos) << outcome.message;
}

// The updater is started with the path of the request it reads; an updater
// that cannot be started is said, never taken for a started one.
TEST_F(ManualDownloadTest, TheUpdaterIsStartedWithTheRequestAndAFailedStartIsSaid) {
  const std::string updater = m_folder / "updater";
  // The updater file exists, so the lookup succeeds and only the callback's return decides whether
  // the start is taken as done.
  ASSERT_TRUE(fs::WriteFile(updater, "#!/bin/sh\n"));
  ::setenv("YANJI_UPDATER", updater.c_str(), 1);
  for (const bool starts : {true, false}) {
    std::string program;
    std::vector<std::string> paths;
    const shell::Outcome outcome =
        RequestOnlineUpdate("砚霁财务管理系统", "8.63.0.0", [&](std::string_view p, const std::vector<std::string>& a) {
          program = std::string(p);
          paths = a;
          return starts;
        });
    EXPECT_EQ(program, updater);
    // The updater gets exactly one argument, the path of updata.ini.
    EXPECT_EQ(paths, std::vector<std::string>{m_folder / "updata.ini"});
    EXPECT_EQ(outcome.ok, starts);
    if (!starts) {
      EXPECT_NE(outcome.message.find("升级程序不能启动"), std::string::npos);
    }
  }
  ::unsetenv("YANJI_UPDATER");
}

}  // namespace
}  // namespace yj::maintenance

namespace yj::maintenance {
namespace {

// The manual's archive keeps to the bounds of a restore: a file that
// inflates a thousandfold is refused before anything is written.
TEST(ManualArchive, AnArchiveBeyondTheRestoreBoundsInstallsNothing) {
  yj::testing::TempProgramFolder folder;
  const std::string source = folder / "src";
  ASSERT_TRUE(fs::CreateFolder(source + "\\软件说明"));
  // std::size_t{8} << 20 is 8 MiB of zero bytes, which compresses to very little.
  ASSERT_TRUE(fs::WriteFile(source + "\\软件说明\\砚霁软件说明书.chm", std::string(std::size_t{8} << 20, '\0')));
  const std::string archive = folder / "bomb.zip";
  ASSERT_TRUE(zip::CompressFolder(source, archive).ok);
  const shell::Outcome outcome = InstallManualArchive(archive);
  EXPECT_FALSE(outcome.ok);
  // Neither the manual folder nor the update\sms unpack folder may exist afterwards.
  EXPECT_FALSE(fs::Exists(folder / "软件说明").There());
  EXPECT_FALSE(fs::Exists(folder / "update\\sms").There());
}

}  // namespace
}  // namespace yj::maintenance
