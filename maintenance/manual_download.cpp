// The manual download and the update hand-over. See manual_download.h.
#include "maintenance/manual_download.h"

#include <cstdlib>

#include "maintenance/archive_contents.h"
#include "platform/cipher/sha256.h"
#include "platform/fs/contained_path.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/fs/owned_folders.h"
#include "platform/ini/ini.h"
#include "platform/net/http_download.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/zip/zip.h"

namespace yj::maintenance {

namespace {

constexpr std::string_view ManualFolder = "软件说明";

// An unset variable gives "", which each caller takes as "use the default".
std::string Setting(std::string_view variable) {
  const char* value = std::getenv(std::string(variable).c_str());
  return value ? std::string(value) : std::string();
}

// Allows 1 to 64 ASCII letters, digits, '.', '-' and '_', except "." and "..". The manifest's name
// is appended to the server path, and this keeps it to one plain segment.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string UpdateFolder() { return fs::InProgramFolder(fs::DownloadFolderName); }
std::string ManifestPart() { return fs::InProgramFolder("update\\sms.manifest.part"); }
std::string ArchivePart() { return fs::InProgramFolder("update\\sms.zip.part"); }
std::string ArchivePath() { return fs::InProgramFolder("update\\sms.zip"); }

}  // namespace

// Trailing slashes are stripped, so a setting ending in "//" still joins cleanly with
// "/other/...".
std::string UpdateServerAddress() {
  std::string server = Setting(UpdateServerVariable);
  if (server.empty()) server = std::string(DefaultUpdateServer);
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server;
}

// Reads key=value lines and skips blank and '#' lines; unknown keys are ignored and a repeated key
// keeps its last value. A line without '=' refuses the whole manifest.
ManifestRead ParseManualManifest(std::string_view content) {
  auto refuse = [](std::string reason) { return ManifestRead::Failed(std::move(reason)); };
  if (std::int64_t(content.size()) > ManifestMaxBytes) return refuse("说明书清单过大");
  ManualManifest m;
  bool haveSize = false;
  for (std::string line : text::SplitText(content, "\n")) {
    line = text::Trim(line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return refuse("说明书清单格式不正确");
    const std::string key = text::Trim(line.substr(0, eq)), value = text::Trim(line.substr(eq + 1));
    if (key == "name") m.name = value;
    else if (key == "sha256") m.sha256 = value;
    else if (key == "size") {
      // At most 12 digits, so std::stoll cannot overflow; "size=0" passes here but is refused
      // below.
      if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string::npos)
        return refuse("说明书清单中的大小不正确");
      m.size = std::stoll(value);
      haveSize = true;
    }
  }
  if (!IsPlainFileName(m.name)) return refuse("说明书清单中的文件名不正确");
  if (!haveSize || m.size <= 0 || m.size > ManualMaxBytes) return refuse("说明书清单中的大小不正确");
  if (!cipher::IsSha256Hex(m.sha256)) return refuse("说明书清单中的校验值不正确");
  // Folds the digest to lower case, since ArchiveArrived compares digests as exact strings.
  for (char& c : m.sha256) {
    if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
  }
  return ManifestRead::Ok(std::move(m));
}

shell::Outcome InstallManualArchive(std::string_view archivePath) {
  // Unpacked into update\sms, which is removed first and again on every failure through `fail`.
  const std::string staging = fs::JoinPath(UpdateFolder(), "sms");
  auto fail = [&](const std::string& why) {
    fs::DeleteFolder(staging);
    return shell::Outcome::Failure("说明书没有安装：" + why, shell::ErrorIcon);
  };
  // A staging folder left from an earlier run is removed first; if that fails, nothing is
  // unpacked.
  if (!fs::DeleteFolder(staging) || !fs::CreateFolder(staging))
    return fail("不能建立目录 " + fs::ShownPath(staging) + "（" + fs::LastFileError() + "）");
  // The bounds of a restore (archive_contents.h), checked before anything
  // is written: no flood of entries or bytes, no file that inflates beyond
  // any real one, room on the disk, and nothing but the manual's folder.
  zip::ExtractLimits limits = ArchiveExtractLimits(0);
  limits.refuseEntry = [](std::string_view relativePath, bool) {
    // The top segment of each entry's path. An entry with no backslash is its whole name, so a
    // loose top-level file is refused unless it bears the folder's own name.
    const std::string_view top = relativePath.substr(0, relativePath.find('\\'));
    return top == ManualFolder ? std::string() : "压缩文件中有说明书以外的内容";
  };
  const zip::ZipResult extracted = zip::ExtractArchive(archivePath, staging, {}, limits);
  if (!extracted.ok) return fail(extracted.error);
  const fs::Listing folderListing = fs::ListFolders(staging);
  const fs::Listing fileListing = fs::ListFiles(staging);
  if (folderListing.Failed()) return fail(folderListing.Why());
  if (fileListing.Failed()) return fail(fileListing.Why());
  const std::vector<std::string>& folders = folderListing.Names();
  // Checked again after unpacking: exactly one folder, 软件说明, and no loose files. This catches a
  // top-level file named like the folder and an archive with nothing in it.
  if (!fileListing.Names().empty() || folders.size() != 1 || folders[0] != ManualFolder)
    return fail("压缩文件中有说明书以外的内容");
  if (!fs::CopyFolderTree(fs::JoinPath(staging, ManualFolder), fs::InProgramFolder(ManualFolder)))
    return fail("不能写入目录 " + fs::ShownPath(fs::InProgramFolder(ManualFolder)));
  fs::DeleteFolder(staging);
  return shell::Outcome::Success(std::string(StatusDone));
}

ManualDownload::ManualDownload() : m_http(std::make_unique<net::HttpDownload>()) {}

// The events are cleared first, so a finish reached while cancelling reports to no one. The part
// files are deleted only when a download was still running, because Finish already removed them
// otherwise.
ManualDownload::~ManualDownload() {
  m_events = {};
  if (m_running) m_http->Cancel();
  m_http.reset();
  if (m_running) {
    fs::DeleteFile(ManifestPart());
    fs::DeleteFile(ArchivePart());
  }
}

bool ManualDownload::Running() const { return m_running; }

// Every ending goes through here: the part files are removed, and progress jumps to 100 before
// `finished` reports the outcome.
void ManualDownload::Finish(const shell::Outcome& outcome) {
  m_running = false;
  fs::DeleteFile(ManifestPart());
  fs::DeleteFile(ArchivePart());
  if (m_events.progress) m_events.progress(100);
  if (m_events.finished) m_events.finished(outcome);
}

void ManualDownload::Fail(const std::string& why) {
  Finish(shell::Outcome::Failure("下载失败：" + why, shell::ErrorIcon));
}

void ManualDownload::Failed(const net::DownloadResult& result) {
  // A cancel gets its own message, without the "下载失败：" prefix.
  if (result.status == net::DownloadStatus::Cancelled)
    Finish(shell::Outcome::Failure("下载已取消", shell::ErrorIcon));
  else
    Fail(result.error);
}

// Returns false only when a download is already running. Otherwise it returns true even when it
// fails at once, and that failure arrives through events.finished.
bool ManualDownload::Start(std::string_view server, Events events) {
  if (m_running) return false;
  m_events = std::move(events);
  m_server = std::string(server);
  // Set before the checks, so that Fail, through Finish, clears it again.
  m_running = true;
  if (!fs::CreateFolder(UpdateFolder())) {
    Fail("不能建立目录 " + fs::ShownPath(UpdateFolder()));
    return true;
  }
  // The download is written, unpacked and removed there: a link standing
  // for the folder would lead all that outside the program folder.
  const fs::Contained reached = fs::PathInsideProgramFolder(fs::DownloadFolderName);
  if (reached.Failed()) {
    Fail(reached.Why());
    return true;
  }
  if (!reached.Inside()) {
    Fail("目录 " + fs::ShownPath(UpdateFolder()) + " 是一个链接，程序不经链接写入或删除");
    return true;
  }
  if (m_events.status) m_events.status(StatusDownloading);
  net::DownloadCallbacks callbacks;
  callbacks.finished = [this](const net::DownloadResult& result) {
    if (result.status != net::DownloadStatus::Done) return Failed(result);
    ManifestArrived();
  };
  // The manifest download is capped at ManifestMaxBytes; the archive's cap comes from the
  // manifest's size.
  const Status started =
      m_http->Start(m_server + "/other/updatg/sms.manifest", ManifestPart(), ManifestMaxBytes, std::move(callbacks));
  if (!started) Fail(started.error);
  return true;
}

void ManualDownload::ManifestArrived() {
  const std::optional<std::string> content = fs::ReadFile(ManifestPart());
  // The manifest part is deleted as soon as it is read, whether or not it parses.
  fs::DeleteFile(ManifestPart());
  const ManifestRead read = content ? ParseManualManifest(*content) : ManifestRead::Failed("不能读取说明书清单");
  if (!read) return Fail(read.error());
  m_manifest = *read;
  net::DownloadCallbacks callbacks;
  callbacks.progress = [this](std::int64_t received, std::int64_t) {
    // Scaled to 0..99, so 100 only comes from Finish. For example, 1,000,000 of 2,000,000 bytes
    // gives 99,000,000 / 2,000,000 = 49. The max with 1 keeps a zero size from dividing.
    if (m_events.progress) m_events.progress(int(received * 99 / std::max<std::int64_t>(1, m_manifest.size)));
  };
  callbacks.finished = [this](const net::DownloadResult& result) {
    if (result.status != net::DownloadStatus::Done) return Failed(result);
    ArchiveArrived();
  };
  const Status started =
      m_http->Start(m_server + "/other/updatg/" + m_manifest.name, ArchivePart(), m_manifest.size, std::move(callbacks));
  if (!started) Fail(started.error);
}

void ManualDownload::ArchiveArrived() {
  if (m_events.status) m_events.status(StatusWriting);
  const std::optional<std::string> bytes = fs::ReadFile(ArchivePart());
  if (!bytes) return Fail("不能读取下载的文件");
  // Size and SHA-256 must both match the manifest before anything is unpacked.
  if (std::int64_t(bytes->size()) != m_manifest.size) return Fail("下载的文件大小不对");
  if (cipher::Sha256Hex(*bytes) != m_manifest.sha256) return Fail("下载的文件校验不符");
  if (m_events.status) m_events.status(StatusExtracting);
  // Installed from the part file: update\sms.zip only ever holds an archive
  // that was installed, and a refused one leaves no file behind.
  const shell::Outcome installed = InstallManualArchive(ArchivePart());
  if (!installed.ok) return Finish(installed);
  // The old sms.zip is replaced by the part file. If the rename fails, the part is deleted, so
  // update\sms.zip then holds nothing.
  fs::DeleteFile(ArchivePath());
  if (!fs::RenameFile(ArchivePart(), ArchivePath())) fs::DeleteFile(ArchivePart());
  if (m_events.status) m_events.status(StatusDone);
  Finish(installed);
}

void ManualDownload::Cancel() {
  if (m_running) m_http->Cancel();
}

shell::Outcome RequestOnlineUpdate(std::string_view title, std::string_view version, const ProgramStarter& start) {
  const std::string folder = fs::InProgramFolder("updata");
  if (!fs::CreateFolder(folder))
    return shell::Outcome::Failure("不能建立目录（" + fs::LastFolderError() + "） " + fs::ShownPath(folder),
                                   shell::ErrorIcon);
  fs::DeleteFile(fs::JoinPath(folder, "updata.edb"));
  const std::string request = fs::InProgramFolder("updata.ini");
  const bool written = ini::WriteIniString(request, "更新", "名称", title) &&
                       ini::WriteIniString(request, "更新", "更新地址", UpdateServerAddress() + "/other/updata/yanji.zip") &&
                       ini::WriteIniString(request, "更新", "当前版本", version);
  if (!written)
    return shell::Outcome::Failure("不能写入升级请求（" + ini::LastIniWriteError() + "） " + fs::ShownPath(request),
                                   shell::ErrorIcon);
  // The updater path comes from the environment first; otherwise it is the updater beside the
  // program.
  std::string updater = Setting(UpdaterVariable);
  if (updater.empty()) {
#ifdef _WIN32
    updater = fs::InProgramFolder("在线升级.exe");
#else
    updater = fs::InProgramFolder("在线升级");
#endif
  }
  const fs::Look look = fs::FileExists(updater);
  // A file that cannot be looked at is reported as an error; one that is simply absent gets a
  // warning.
  if (look.Failed()) return shell::Outcome::Failure("升级程序不能启动：" + look.Why(), shell::ErrorIcon);
  if (look.NotThere()) return shell::Outcome::Failure("找不到升级程序 " + fs::ShownPath(updater), shell::WarningIcon);
  if (!start(updater, {request}))
    return shell::Outcome::Failure("升级程序不能启动 " + fs::ShownPath(updater), shell::ErrorIcon);
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
