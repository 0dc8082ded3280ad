#pragma once
// The network on libcurl's multi interface: fetches run inside poll(), which the game loop calls
// once a frame, so there are no threads of our own and completions arrive on the game thread.
// HTTPS only, for the first request and every redirect; certificate and host always checked.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/net.h"

namespace platform::curl {

struct Timeouts {
  long connectMs = 10000;
  long totalMs = 20000;
  long lowSpeedSeconds = 10;  // abort when slower than lowSpeedBytes a second for this long
  long lowSpeedBytes = 100;
};

class CurlNet : public Net {
 public:
  // caFile names the certificate authorities to trust; empty means the system's bundle.
  explicit CurlNet(std::string caFile = {}, Timeouts timeouts = {});
  ~CurlNet() override;  // drops every fetch still in flight without completing it
  CurlNet(const CurlNet&) = delete;
  CurlNet& operator=(const CurlNet&) = delete;

  FetchHandle fetch(const std::string& url, std::size_t maxBytes, std::function<void(FetchResult)> done) override;
  void poll() override;
  bool busy() const override { return inFlight() > 0; }
  // Transfers still open (cancelled ones go on the next poll).
  std::size_t inFlight() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::curl
