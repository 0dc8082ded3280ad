#pragma once
// One-shot timers driven by the game loop's clock: the loop tells the time, due timers fire on the
// game thread, in the order they are due.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <utility>

namespace platform {

class Timer {
 public:
  using Id = std::uint64_t;
  // Calls `action` once, `delayMs` after now.
  Id schedule(double delayMs, std::function<void()> action);
  void cancel(Id id);
  // Moves the clock to nowMs and fires every timer that is due by then.
  void advanceTo(double nowMs);
  double now() const { return now_; }
  // When the next timer is due; infinity when none is pending.
  double nextDue() const;
  size_t pending() const { return timers_.size(); }

 private:
  double now_ = 0;
  Id next_ = 1;
  std::multimap<std::pair<double, Id>, std::function<void()>> timers_;
};

}  // namespace platform
