#include "platform/game_loop.h"

#include <algorithm>

namespace platform {

void GameLoop::runTicks(int most) {
  for (int n = 0; ticked_ + kTickMs <= now_ && n < most; ++n) {
    stage_.tick();
    ticked_ += kTickMs, ++ticks_;
  }
}

void GameLoop::advance(double nowMs) {
  now_ = std::max(now_, nowMs);
  // Timelines that were still start their tick phase now, so the first tick comes one tick
  // after they began to play, not as a burst catching up the time they stood.
  if (!animating_) ticked_ = now_;
  // The quiet ticks slept through, and then the few a long stall may leave.
  runTicks(quiet_ + 4);
  if (ticked_ + kTickMs <= now_) ticked_ = now_;
  timer_.advanceTo(now_);
  net_.poll();
  // Input, a timer or a fetch may have changed the display under a still pointer.
  stage_.refreshHover();
  animating_ = stage_.animating();
  quiet_ = animating_ ? stage_.quietTicks(kMaxQuietTicks) : 0;
}

void GameLoop::catchUp(double nowMs) {
  if (!animating_ || quiet_ == 0) return;
  now_ = std::max(now_, nowMs);
  long before = ticks_;
  runTicks(quiet_);
  quiet_ -= static_cast<int>(ticks_ - before);
}

double GameLoop::nextWakeMs() const {
  double wake = timer_.nextDue();
  if (animating_) wake = std::min(wake, ticked_ + kTickMs * (quiet_ + 1));
  // A fetch in flight is polled a tick apart: its completion need not come sooner, and the
  // loop must not spin while it waits.
  if (net_.busy()) wake = std::min(wake, now_ + kTickMs);
  return wake;
}

}  // namespace platform
