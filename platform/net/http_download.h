// HTTP downloads into a file: the manual archive and its manifest.
//
// A download runs asynchronously on the user-interface thread's event loop
// (the network work itself happens inside the toolkit); every callback
// arrives on the user-interface thread, so a window may touch its controls
// from them. Nothing blocks and no thread is ever killed.
//
// Safety: only https addresses are fetched, except http to a loopback host
// (the tests' local server); redirects are not followed to another scheme.
// The body is written to the target file as it arrives and the download
// stops, as a failure, as soon as it passes its byte cap. A failed or
// cancelled download removes what it wrote. A download that answers with an
// HTTP status other than 200 fails.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/status.h"

namespace yj::net {

// Ok for an https address, or an http address whose host is loopback
// (localhost, 127.x.x.x, ::1); otherwise failed with the reason (GBK).
Status IsAllowedAddress(std::string_view url);

enum class DownloadStatus { Done, Failed, Cancelled, TooLarge };

// How a download ended: ok exactly when `status` is Done; otherwise `error`
// (GBK, in Chinese) is the reason alone ("连接超时"), the caller says what
// failed. A struct and not a Result: a failed download still says how it
// ended (cancelled, too large, failed), which the caller words differently.
struct [[nodiscard]] DownloadResult : Status {
  DownloadStatus status = DownloadStatus::Failed;
  std::int64_t bytes = 0;  // bytes written
};

struct DownloadCallbacks {
  // received bytes of total (-1 when the server does not say)
  std::function<void(std::int64_t received, std::int64_t total)> progress;
  std::function<void(const DownloadResult&)> finished;  // exactly once per Start
};

class HttpDownload {
 public:
  HttpDownload();
  ~HttpDownload();  // cancels a running download (finished is not called then)
  HttpDownload(const HttpDownload&) = delete;
  HttpDownload& operator=(const HttpDownload&) = delete;

  // Starts fetching `url` into the program text path `targetPath` (replaced;
  // its folder must exist), stopping past `maxBytes`. Failed (and nothing
  // started, no callback), with the reason, when a download runs already,
  // the address is refused or the file cannot be written.
  Status Start(std::string_view url, std::string_view targetPath, std::int64_t maxBytes, DownloadCallbacks callbacks);
  // Stops a running download: the partial file is removed and finished
  // reports Cancelled. Nothing happens when none runs.
  void Cancel();
  bool Running() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::net
