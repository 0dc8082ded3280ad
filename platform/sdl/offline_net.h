#pragma once
// A network that is never reachable: every fetch fails on the next poll.
#include <deque>
#include <functional>
#include <string>

#include "platform/net.h"

namespace platform::sdl {

class OfflineNet : public Net {
 public:
  void fetch(const std::string& url, std::function<void(FetchResult)> done) override {
    pending_.push_back({url, std::move(done)});
  }
  void poll() override {
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) p.second(FetchResult{false, {}, "no network for " + p.first});
  }
  bool busy() const override { return !pending_.empty(); }

 private:
  std::deque<std::pair<std::string, std::function<void(FetchResult)>>> pending_;
};

}  // namespace platform::sdl
