/*
 * Keeps pending timers sorted by due time, then id, so the front one fires next and ties fire in
 * scheduling order.
 */
#include "platform/timer.h"

#include <iterator>

namespace platform {

Timer::Id Timer::schedule(double delayMs, std::function<void()> action) {
  Id id = next_++;
  timers_.emplace(std::make_pair(now_ + delayMs, id), std::move(action));
  return id;
}

void Timer::cancel(Id id) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it)
    if (it->first.second == id) {
      timers_.erase(it);
      return;
    }
}

double Timer::nextDue() const {
  return timers_.empty() ? std::numeric_limits<double>::infinity() : timers_.begin()->first.first;
}

void Timer::advanceTo(double nowMs) {
  while (!timers_.empty() && timers_.begin()->first.first <= nowMs) {
    auto it = timers_.begin();
    // An action due at 50 that schedules 100 ms more gets 150, even when nowMs is 400.
    now_ = it->first.first;
    auto action = std::move(it->second);
    // Erased before the call, since the action may itself schedule or cancel timers.
    timers_.erase(it);
    action();
  }
  if (nowMs > now_) now_ = nowMs;
}

}  // namespace platform
