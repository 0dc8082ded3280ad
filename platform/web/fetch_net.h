#pragma once
// The network in a web page: the browser's own fetch through emscripten_fetch. The browser calls
// back between frames; results wait in a queue and are handed to the game from poll(), so they
// arrive on the game's frame like the desktop's do.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/net.h"

namespace platform::web {

// A fetch in the browser's hands. It outlives the FetchNet when the game ends mid-fetch, or its
// handle when its owner goes: the browser still calls back, and the result is dropped.
struct FetchRequest;

class FetchNet : public Net {
 public:
  // Addresses must be https; a body past a fetch's maxBytes is aborted; a fetch gives up after
  // `timeoutMs`.
  explicit FetchNet(unsigned long timeoutMs = 20000);
  ~FetchNet() override;
  FetchNet(const FetchNet&) = delete;
  FetchNet& operator=(const FetchNet&) = delete;

  FetchHandle fetch(const std::string& url, std::size_t maxBytes, std::function<void(FetchResult)> done) override;
  void poll() override;
  bool busy() const override { return !inFlight_.empty() || !ready_.empty(); }

 private:
  friend struct FetchCallbacks;
  void finished(FetchRequest* request, FetchResult result);

  unsigned long timeoutMs_;
  std::deque<FetchRequest*> inFlight_;
  // Results wait here for poll(); one whose handle was dropped meanwhile is not delivered.
  std::deque<std::pair<std::shared_ptr<FetchCompletion>, FetchResult>> ready_;
};

}  // namespace platform::web
