// Downloads against the local server: a whole body, a failing status, a body
// past its cap, a cancel while the body stalls, and refused addresses.
#include "platform/net/http_download.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "platform/fs/fs.h"
#include "testing/local_http_server.h"
#include "testing/temp_program_folder.h"

namespace yj::net {
namespace {

// Each test gets a fresh folder, local server and downloader. m_result is set only by the finished
// callback, so its presence means the download has ended.
class HttpDownloadTest : public ::testing::Test {
 protected:
  yj::testing::TempProgramFolder m_folder;
  yj::testing::LocalHttpServer m_server;
  HttpDownload m_download;
  std::optional<DownloadResult> m_result;
  std::int64_t m_received = 0;

  // m_result is reset so that Wait blocks until this Start's finished call, not an earlier one.
  Status Start(const std::string& path, std::int64_t cap) {
    m_result.reset();
    DownloadCallbacks callbacks;
    callbacks.progress = [this](std::int64_t received, std::int64_t) { m_received = received; };
    callbacks.finished = [this](const DownloadResult& r) { m_result = r; };
    return m_download.Start(m_server.BaseUrl() + path, m_folder / "got.bin", cap, callbacks);
  }
  // Serves the event loop until the download has finished.
  void Wait() {
    while (!m_result) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
};

TEST_F(HttpDownloadTest, BodiesStatusesAndCaps) {
  const std::string body(100000, 'a');
  m_server.Set("/good", {200, body});
  m_server.Set("/big", {200, body});
  // The cap equals the body length, so the body just fits: only a total above maxBytes is refused.
  ASSERT_TRUE(Start("/good", 100000));
  EXPECT_TRUE(m_download.Running());
  // The refused second Start leaves the first download running.
  const Status second = Start("/good", 100000);
  EXPECT_FALSE(second);  // one at a time
  EXPECT_EQ(second.error, "下载正在进行");
  Wait();
  EXPECT_EQ(m_result->status, DownloadStatus::Done) << m_result->error;
  EXPECT_TRUE(m_result->ok);
  EXPECT_EQ(m_result->bytes, std::int64_t(body.size()));
  EXPECT_EQ(fs::ReadFile(m_folder / "got.bin"), body);

  // The path is not registered with the server, so the download fails, and the file the previous
  // test step wrote is removed.
  ASSERT_TRUE(Start("/missing", 1000));
  Wait();
  EXPECT_EQ(m_result->status, DownloadStatus::Failed);
  EXPECT_FALSE(m_result->ok);
  EXPECT_FALSE(fs::FileExists(m_folder / "got.bin").There());

  // A cap one byte below the body size gives TooLarge with bytes reported as 0 and the file
  // removed.
  ASSERT_TRUE(Start("/big", 99999));
  Wait();
  EXPECT_EQ(m_result->status, DownloadStatus::TooLarge);
  EXPECT_FALSE(m_result->ok);
  EXPECT_EQ(m_result->bytes, 0);
  EXPECT_FALSE(fs::FileExists(m_folder / "got.bin").There());
}

TEST_F(HttpDownloadTest, CancelWhileTheBodyStallsRemovesThePartialFile) {
  m_server.Set("/stall", {200, std::string(5000, 'b'), 1000});
  ASSERT_TRUE(Start("/stall", 10000));
  while (m_received < 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_TRUE(fs::FileExists(m_folder / "got.bin").There());
  // Cancel calls finished synchronously, so m_result is checked without serving the event loop.
  m_download.Cancel();
  ASSERT_TRUE(m_result);
  EXPECT_EQ(m_result->status, DownloadStatus::Cancelled);
  EXPECT_FALSE(m_result->ok);
  EXPECT_FALSE(fs::FileExists(m_folder / "got.bin").There());
  EXPECT_FALSE(m_download.Running());
}

TEST_F(HttpDownloadTest, FailuresGiveTheReasonAloneInChinese) {
  // The inner server is destroyed at the end of its block, leaving a loopback address on which the
  // connection is expected to be refused.
  std::string closed;  // the address of a server that has gone
  {
    yj::testing::LocalHttpServer gone;
    closed = gone.BaseUrl();
  }
  m_result.reset();
  DownloadCallbacks callbacks;
  callbacks.finished = [this](const DownloadResult& r) { m_result = r; };
  ASSERT_TRUE(m_download.Start(closed + "/x", m_folder / "got.bin", 1000, callbacks));
  Wait();
  EXPECT_EQ(m_result->status, DownloadStatus::Failed);
  EXPECT_EQ(m_result->error, "无法连接服务器（连接被拒绝）");

  ASSERT_TRUE(Start("/missing", 1000));
  Wait();
  EXPECT_EQ(m_result->status, DownloadStatus::Failed);
  // The first byte being 0x80 or above shows the reason starts with a GBK double-byte character
  // rather than Qt's English text.
  EXPECT_EQ(m_result->error.find("下载失败"), std::string::npos) << m_result->error;  // the caller says that
  EXPECT_GE(static_cast<unsigned char>(m_result->error[0]), 0x80u) << m_result->error;
}

TEST(HttpAddresses, OnlyHttpsOrLoopbackWithTheReasonOfARefusal) {
  struct Case {
    const char* url;
    const char* refusal;  // nullptr: allowed
  };
  const Case cases[] = {
      {"https://example.invalid/a", nullptr},
      {"http://127.0.0.1:8080/a", nullptr},
      {"http://localhost/a", nullptr},
      {"http://example.invalid/a", "只允许 https 下载地址：http://example.invalid/a"},
      {"ftp://127.0.0.1/a", "只允许 https 下载地址：ftp://127.0.0.1/a"},
      {"file:///etc/passwd", "下载地址无效：file:///etc/passwd"},
      {"not a url", "下载地址无效：not a url"},
  };
  // A null refusal means the address is allowed and the error must then be empty.
  for (const Case& c : cases) {
    const Status allowed = IsAllowedAddress(c.url);
    EXPECT_EQ(allowed.ok, c.refusal == nullptr) << c.url;
    EXPECT_EQ(allowed.error, c.refusal ? c.refusal : "") << c.url;
  }
}

// A refused address fails Start directly. finished is never called, so m_result stays empty.
TEST_F(HttpDownloadTest, ARefusedAddressStartsNothingAndSaysWhy) {
  DownloadCallbacks callbacks;
  callbacks.finished = [this](const DownloadResult& r) { m_result = r; };
  const Status started = m_download.Start("http://example.invalid/a", m_folder / "got.bin", 1000, callbacks);
  EXPECT_FALSE(started);
  EXPECT_EQ(started.error, "只允许 https 下载地址：http://example.invalid/a");
  EXPECT_FALSE(m_download.Running());
  EXPECT_FALSE(m_result);
}

}  // namespace
}  // namespace yj::net
