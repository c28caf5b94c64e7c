// Test support: a tiny HTTP/1.1 server on 127.0.0.1 (a free port), serving
// fixed answers by path on the test's own event loop. A route can stall
// after part of its body, so a test can cancel a download that is surely
// still running, without any timing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace yj::testing {

struct HttpRoute {
  int status = 200;
  std::string body;
  // Bytes of the body sent before the answer stalls for good; -1 sends all.
  std::int64_t stallAfter = -1;
  // Content-Length announced; -1 announces the body's true size.
  std::int64_t announcedLength = -1;
};

class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // "http://127.0.0.1:<port>" without a trailing slash.
  std::string BaseUrl() const;
  // Paths begin with "/"; an unknown path answers 404.
  void Set(const std::string& path, HttpRoute route);
  int RequestCount(const std::string& path) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::testing
