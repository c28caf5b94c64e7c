// HTTP downloads over Qt Network. See http_download.h.
#include "platform/net/http_download.h"

#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"

namespace yj::net {

namespace {

// Only the name localhost is matched as text, case-insensitively. Any other host passes only when
// it parses as an IP address literal that Qt classifies as loopback. No name lookup is made, so a
// name that merely resolves to a loopback address is not accepted.
bool IsLoopbackHost(const QString& host) {
  if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(host) && address.isLoopback();
}

// The reason of a failed request in the program's language; Qt's own texts
// are English ("Connection refused").
std::string NetworkErrorText(QNetworkReply::NetworkError error) {
  // Several Qt codes share one reason. Any code not listed falls to the default text, which
  // carries the enum's integer value so the error can still be told apart.
  switch (error) {
    case QNetworkReply::ConnectionRefusedError: return "无法连接服务器（连接被拒绝）";
    case QNetworkReply::RemoteHostClosedError: return "服务器断开了连接";
    case QNetworkReply::HostNotFoundError: return "找不到服务器";
    case QNetworkReply::TimeoutError: return "连接超时";
    case QNetworkReply::OperationCanceledError: return "下载已取消";
    case QNetworkReply::SslHandshakeFailedError: return "安全连接失败，服务器的证书不可信";
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return "网络不通";
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return "服务器转向了不允许的地址";
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return "代理服务器出错";
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::AuthenticationRequiredError: return "服务器拒绝访问";
    case QNetworkReply::ContentNotFoundError: return "服务器上没有这个文件";
    case QNetworkReply::ServiceUnavailableError: return "服务器暂时不能服务";
    case QNetworkReply::InternalServerError: return "服务器内部出错";
    default: return "网络错误 " + std::to_string(int(error));
  }
}

}  // namespace

Status IsAllowedAddress(std::string_view url) {
  const QUrl parsed(QString::fromLatin1(url.data(), qsizetype(url.size())), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.host().isEmpty()) return Status::Failed("下载地址无效：" + std::string(url));
  const QString scheme = parsed.scheme().toLower();
  if (scheme == QStringLiteral("https")) return Status::Ok();
  if (scheme == QStringLiteral("http") && IsLoopbackHost(parsed.host())) return Status::Ok();
  return Status::Failed("只允许 https 下载地址：" + std::string(url));
}

// State of one download. The reply is held in a QPointer so it reads as null once Qt deletes the
// reply. `written` counts the bytes accepted into the file and is checked against maxBytes before
// each write.
struct HttpDownload::Impl {
  QNetworkAccessManager* manager = nullptr;
  QPointer<QNetworkReply> reply;
  std::unique_ptr<QFile> file;
  std::string targetPath;
  std::int64_t maxBytes = 0;
  std::int64_t written = 0;
  DownloadCallbacks callbacks;
  bool running = false;

  // The manager is created lazily by Start and reused by later downloads on the same object.
  ~Impl() { delete manager; }

  // Finish is the one exit of every download. The running flag makes any second call a no-op, so
  // finished fires at most once per Start, even when Cancel follows completion.
  void Finish(DownloadStatus status, std::string error) {
    if (!running) return;
    running = false;
    if (reply) {
      QNetworkReply* r = reply.data();
      reply = nullptr;
      // Signals are disconnected before abort so the finished signal that abort raises cannot
      // re-enter Done. deleteLater is used because Finish may be running inside one of this
      // reply's own signal handlers.
      r->disconnect();
      r->abort();
      r->deleteLater();
    }
    if (file) {
      file->close();
      file.reset();
    }
    // Every ending except Done removes the target file, including TooLarge and a Failed after a
    // partial write.
    if (status != DownloadStatus::Done) fs::DeleteFile(targetPath);
    const bool done = status == DownloadStatus::Done;
    // Bytes are reported only for Done; every other status reports 0 even when bytes were written.
    DownloadResult result{{done, std::move(error)}, status, done ? written : 0};
    // The callback is copied before it is called, because a finished callback may call Start
    // again, which replaces `callbacks` while the callback is still running.
    auto finished = callbacks.finished;
    if (finished) finished(result);
  }

  // The cap is checked before writing. With maxBytes 99999 and a 100000-byte body, the chunk that
  // would carry `written` past 99999 ends the download as TooLarge, and none of that chunk is
  // written.
  void ReadAvailable() {
    if (!running || !reply) return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty()) return;
    if (written + chunk.size() > maxBytes) {
      Finish(DownloadStatus::TooLarge, "下载的文件超过了允许的大小");
      return;
    }
    // A short write counts as a failure, just like an error.
    if (file->write(chunk) != chunk.size()) {
      Finish(DownloadStatus::Failed, "无法写入文件：" + fs::ShownPath(targetPath));
      return;
    }
    written += chunk.size();
    // `received` is the running total after this write, so it equals the file's length so far.
    if (callbacks.progress) callbacks.progress(written, reply ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() : -1);
  }

  // Runs on the reply's finished signal. Data not yet read is taken first. That read can itself
  // end the download, hence the second check.
  void Done() {
    if (!running || !reply) return;
    ReadAvailable();
    if (!running || !reply) return;
    // Qt reports HTTP error statuses such as 404 as network errors too, so those get the error
    // texts before the status code is looked at.
    if (reply->error() != QNetworkReply::NoError) {
      Finish(DownloadStatus::Failed, NetworkErrorText(reply->error()));
      return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any status other than 200 fails, including other 2xx codes.
    if (status != 200) {
      Finish(DownloadStatus::Failed, "服务器回答 " + std::to_string(status));
      return;
    }
    if (!file->flush()) {
      Finish(DownloadStatus::Failed, "无法写入文件：" + fs::ShownPath(targetPath));
      return;
    }
    Finish(DownloadStatus::Done, {});
  }
};

HttpDownload::HttpDownload() : m_impl(std::make_unique<Impl>()) {}

// The callbacks are cleared first so no finished call reaches an owner that is being destroyed.
// The partial file is still removed.
HttpDownload::~HttpDownload() {
  if (m_impl->running) {
    m_impl->callbacks = {};
    m_impl->Finish(DownloadStatus::Cancelled, {});
  }
}

bool HttpDownload::Running() const { return m_impl->running; }

Status HttpDownload::Start(std::string_view url, std::string_view targetPath, std::int64_t maxBytes,
                           DownloadCallbacks callbacks) {
  Impl& d = *m_impl;
  // Every refusal returns before `running` is set, so a refused Start leaves a running download
  // untouched and calls no callback.
  if (d.running) return Status::Failed("下载正在进行");
  Status allowed = IsAllowedAddress(url);
  if (!allowed) return allowed;
  d.targetPath = std::string(targetPath);
  d.file = std::make_unique<QFile>(fs::NativePath(targetPath));
  // Truncate starts the target empty. When opening fails, no request is sent.
  if (!d.file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    d.file.reset();
    return Status::Failed("无法写入文件：" + fs::ShownPath(d.targetPath));
  }
  if (!d.manager) d.manager = new QNetworkAccessManager();
  d.maxBytes = maxBytes;
  d.written = 0;
  d.callbacks = std::move(callbacks);
  d.running = true;
  // The URL is parsed again here in Qt's default tolerant mode, after IsAllowedAddress accepted
  // the strict parse.
  QNetworkRequest request(QUrl(QString::fromLatin1(url.data(), qsizetype(url.size()))));
  // Redirects stay on https (Qt's default policy refuses https -> http).
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = d.manager->get(request);
  d.reply = reply;
  // The lambdas capture Impl, which lives as long as HttpDownload. Finish disconnects the reply
  // before releasing it, and the reply is each connection's context object.
  Impl* impl = &d;
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [impl] { impl->ReadAvailable(); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [impl] { impl->Done(); });
  return Status::Ok();
}

// Goes through Finish, so nothing happens when no download runs. Otherwise finished is called
// synchronously, before Cancel returns.
void HttpDownload::Cancel() { m_impl->Finish(DownloadStatus::Cancelled, "下载已取消"); }

}  // namespace yj::net
