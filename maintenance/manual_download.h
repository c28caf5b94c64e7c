// The manual download and the update hand-over.
//
// Update server: the setting YANJI_UPDATE_URL (an https address; http only
// to a loopback host), by default https://update.yanji.invalid, which
// resolves nowhere until a real server is set. The manual lies under
// "/other/updatg/", the update request names an archive under
// "/other/updata/" (docs/data-layout.md).
//
// The manual download fetches the manifest "/other/updatg/sms.manifest"
// (at most 4 KB; lines name=<file>, size=<bytes>, sha256=<hex>), then the
// archive it names into update\sms.zip.part, stopping past the manifest's
// size. Only when size and SHA-256 match is it extracted beside the data,
// and installed only when every entry is a regular file or folder under
// 软件说明/; only an installed archive replaces update\sms.zip. Anything
// refused leaves no file behind.
// Nothing downloaded is ever run.
//
// The update hand-over writes updata.ini [更新] 名称, 更新地址, 当前版本 and
// starts the updater (the setting YANJI_UPDATER, by default 在线升级 in the
// program folder) with the path of updata.ini, without waiting. Starting a
// program is the window system's service (platform/win/detached_process.h):
// the caller hands it in, so these rules link no window code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/outcome.h"

namespace yj::net {
class HttpDownload;
struct DownloadResult;
}

namespace yj::maintenance {

inline constexpr std::string_view UpdateServerVariable = "YANJI_UPDATE_URL";
inline constexpr std::string_view DefaultUpdateServer = "https://update.yanji.invalid";
inline constexpr std::string_view UpdaterVariable = "YANJI_UPDATER";
inline constexpr std::int64_t ManifestMaxBytes = 4096;
inline constexpr std::int64_t ManualMaxBytes = std::int64_t(512) << 20;

std::string UpdateServerAddress();  // without a trailing "/"

struct ManualManifest {
  std::string name;
  std::int64_t size = 0;
  std::string sha256;  // lower case
};
// The manifest as read: ok with its values, or failed saying what is wrong
// with it ("说明书清单格式不正确" ...).
using ManifestRead = Result<ManualManifest>;
ManifestRead ParseManualManifest(std::string_view text);

// Installs the manual archive: "下载完成！", or why nothing was installed.
shell::Outcome InstallManualArchive(std::string_view archivePath);

// The status texts of the download window.
inline constexpr std::string_view StatusWaiting = "等待下载。。。。。。";
inline constexpr std::string_view StatusDownloading = "正在下载。。。。。。";
inline constexpr std::string_view StatusWriting = "正在写入文件到指定位置......";
inline constexpr std::string_view StatusExtracting = "正在解压文件。。。。。。";
inline constexpr std::string_view StatusDone = "下载完成！";

class ManualDownload {
 public:
  struct Events {
    std::function<void(std::string_view status)> status;
    std::function<void(int percent)> progress;  // -1 when unknown
    std::function<void(const shell::Outcome&)> finished;  // once per Start
  };
  ManualDownload();
  ~ManualDownload();  // cancels a running download; no event after that
  // Starts from `server` (UpdateServerAddress()); false when one runs.
  bool Start(std::string_view server, Events events);
  // Stops it; partial files are removed and finished reports the cancel.
  void Cancel();
  bool Running() const;

 private:
  // Ends the run: removes the partial files and reports `outcome`.
  void Finish(const shell::Outcome& outcome);
  void Fail(const std::string& why);  // "下载失败：" + why
  void Failed(const net::DownloadResult& result);
  void ManifestArrived();
  void ArchiveArrived();

  std::unique_ptr<net::HttpDownload> m_http;
  Events m_events;
  std::string m_server;
  ManualManifest m_manifest;
  bool m_running = false;
};

// Starts `program` with `pathArguments` (program text paths) without
// waiting; false when it could not be started. The windows side passes
// win::StartDetachedProgram.
using ProgramStarter = std::function<bool(std::string_view program, const std::vector<std::string>& pathArguments)>;

// The update hand-over, starting the updater through `start`; the failure
// says what is missing.
shell::Outcome RequestOnlineUpdate(std::string_view title, std::string_view version, const ProgramStarter& start);

}  // namespace yj::maintenance
