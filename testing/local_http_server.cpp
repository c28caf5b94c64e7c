// The tests' local HTTP server. See local_http_server.h.
#include "testing/local_http_server.h"

#include <QtCore/QObject>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace yj::testing {

// Routes and request counts are kept by path. Everything runs on the event loop that owns the
// server, so they are not locked.
struct LocalHttpServer::Impl {
  QTcpServer server;
  std::map<std::string, HttpRoute> routes;
  std::map<std::string, int> counts;

  // Each connection has its own buffer, which the read handler shares. A request may arrive over
  // several reads, so the handler waits until the blank line ending the headers is buffered.
  void Serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      // The path is the second word of the request line, e.g. "GET /a.zip HTTP/1.1" gives
      // "/a.zip". A line with fewer words counts as "/".
      const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
      const std::string path = first.size() >= 2 ? first[1].toStdString() : "/";
      // Whatever follows the headers, such as a request body, is dropped with the buffer.
      buffer->clear();
      // Counted before the route is looked up, so requests for unknown paths are counted too.
      ++counts[path];
      HttpRoute route;
      auto it = routes.find(path);
      if (it != routes.end()) route = it->second;
      else route = HttpRoute{404, "not found"};
      // An announced length larger than the body lets a test present a download as unfinished.
      const std::int64_t length =
          route.announcedLength >= 0 ? route.announcedLength : static_cast<std::int64_t>(route.body.size());
      QByteArray answer = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\nContent-Length: " +
                          QByteArray::number(static_cast<qlonglong>(length)) +
                          "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
      const bool stall = route.stallAfter >= 0;
      // Example: a 1000-byte body with stallAfter 100 sends the header and 100 bytes, and the
      // socket stays open, so the client keeps waiting. A stallAfter past the body's end sends the
      // whole body but still never closes.
      const std::size_t sent = stall ? static_cast<std::size_t>(route.stallAfter) : route.body.size();
      answer.append(route.body.data(), static_cast<qsizetype>(std::min(sent, route.body.size())));
      socket->write(answer);
      socket->flush();
      if (!stall) socket->disconnectFromHost();
    });
    // The socket is freed only once the peer or the server has closed it.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
};

LocalHttpServer::LocalHttpServer() : m_impl(std::make_unique<Impl>()) {
  // Port 0 lets the system choose a free port, which BaseUrl reads back.
  m_impl->server.listen(QHostAddress::LocalHost, 0);
  Impl* impl = m_impl.get();
  // The handler captures the raw Impl pointer. That is sound because the server, the connection's
  // context, lives inside Impl and dies with it.
  QObject::connect(&impl->server, &QTcpServer::newConnection, &impl->server, [impl] {
    while (QTcpSocket* socket = impl->server.nextPendingConnection()) impl->Serve(socket);
  });
}

LocalHttpServer::~LocalHttpServer() = default;

std::string LocalHttpServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(m_impl->server.serverPort());
}

// Setting a path again replaces its route from the next request on.
void LocalHttpServer::Set(const std::string& path, HttpRoute route) { m_impl->routes[path] = std::move(route); }

// find rather than operator[], so asking about a path never requested adds no entry and gives 0.
int LocalHttpServer::RequestCount(const std::string& path) const {
  auto it = m_impl->counts.find(path);
  return it == m_impl->counts.end() ? 0 : it->second;
}

}  // namespace yj::testing
