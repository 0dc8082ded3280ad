#pragma once
// A network the test answers by hand: fetches wait until answer() completes the oldest one still
// wanted. It records every address asked for.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/net.h"

namespace platform {

class RecordingNet : public Net {
 public:
  FetchHandle fetch(const std::string& url, std::size_t, std::function<void(FetchResult)> done) override {
    requested.push_back(url);
    auto c = std::make_shared<FetchCompletion>(std::move(done));
    pending_.push_back(c);
    return FetchHandle(c);
  }
  void poll() override {}
  // Completes the oldest fetch whose handle is still held; false if there is none.
  bool answer(FetchResult r) {
    while (!pending_.empty()) {
      auto c = std::move(pending_.front());
      pending_.pop_front();
      if (!c->pending()) continue;
      c->complete(std::move(r));
      return true;
    }
    return false;
  }
  std::vector<std::string> requested;

 private:
  std::deque<std::shared_ptr<FetchCompletion>> pending_;
};

}  // namespace platform
