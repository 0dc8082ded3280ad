#pragma once
// A network that is never reachable: every fetch fails on the next poll. Tests may answer fetches.
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net.h"

namespace platform {

class RecordingNet : public Net {
 public:
  void fetch(const std::string& url, std::function<void(FetchResult)> done) override {
    requested.push_back(url);
    pendingFetches.emplace_back(url, std::move(done));
  }
  void poll() override {}
  // Completes the oldest pending fetch with the given result.
  bool answer(FetchResult r) {
    if (pendingFetches.empty()) return false;
    auto done = std::move(pendingFetches.front().second);
    pendingFetches.pop_front();
    done(std::move(r));
    return true;
  }
  std::vector<std::string> requested;
  std::deque<std::pair<std::string, std::function<void(FetchResult)>>> pendingFetches;
};

}  // namespace platform
