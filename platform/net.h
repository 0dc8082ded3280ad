#pragma once
// Fetching bytes from an address; completion is delivered on the game thread. Every fetch is
// tied to the handle it returns: dropping the handle cancels the fetch, so a completion never
// runs for an owner that has gone.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct FetchResult {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string error;  // why it failed, for the log
};

// The completion of one fetch, shared between the network (which runs it once) and the handle
// (which can cancel it). Cancelling lets go of the callback and whatever it holds.
class FetchCompletion {
 public:
  explicit FetchCompletion(std::function<void(FetchResult)> done) : done_(std::move(done)) {}
  bool pending() const { return static_cast<bool>(done_); }
  void cancel() { done_ = nullptr; }
  // Runs the callback unless the fetch was cancelled or has completed already.
  void complete(FetchResult result) {
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::move(result));
  }

 private:
  std::function<void(FetchResult)> done_;
};

// Owns a fetch under way: destroying it (or reset()) cancels the fetch. Move-only.
class FetchHandle {
 public:
  FetchHandle() = default;
  explicit FetchHandle(std::shared_ptr<FetchCompletion> c) : c_(std::move(c)) {}
  FetchHandle(FetchHandle&& o) noexcept : c_(std::move(o.c_)) {}
  FetchHandle& operator=(FetchHandle&& o) noexcept {
    if (this != &o) reset(), c_ = std::move(o.c_);
    return *this;
  }
  FetchHandle(const FetchHandle&) = delete;
  FetchHandle& operator=(const FetchHandle&) = delete;
  ~FetchHandle() { reset(); }

  bool pending() const { return c_ && c_->pending(); }
  void reset() {
    if (c_) c_->cancel();
    c_.reset();
  }

 private:
  std::shared_ptr<FetchCompletion> c_;
};

class Net {
 public:
  virtual ~Net() = default;
  // Starts fetching at most maxBytes from url and returns at once; `done` runs later, once, from
  // poll() on the game thread, unless the handle has been dropped by then. A body longer than
  // maxBytes fails the fetch.
  [[nodiscard]] virtual FetchHandle fetch(const std::string& url, std::size_t maxBytes,
                                          std::function<void(FetchResult)> done) = 0;
  // Called once per frame by the game loop.
  virtual void poll() = 0;
  // Whether a fetch is in flight: the game loop then polls every frame, and otherwise sleeps.
  virtual bool busy() const { return false; }
};

}  // namespace platform
