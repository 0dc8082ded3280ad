#include "platform/game_loop.h"

#include <algorithm>

namespace platform {

void GameLoop::advance(double nowMs) {
  now_ = std::max(now_, nowMs);
  // Timelines that were still start their tick phase now, so the first tick comes one tick
  // after they began to play, not as a burst catching up the time they stood.
  if (!animating_) ticked_ = now_;
  int caughtUp = 0;
  while (ticked_ + kTickMs <= now_ && caughtUp < 4) {
    stage_.tick();
    ticked_ += kTickMs, ++caughtUp, ++ticks_;
  }
  if (ticked_ + kTickMs <= now_) ticked_ = now_;
  timer_.advanceTo(now_);
  net_.poll();
  // Input, a timer or a fetch may have changed the display under a still pointer.
  stage_.refreshHover();
  animating_ = stage_.animating();
}

double GameLoop::nextWakeMs() const {
  double wake = timer_.nextDue();
  if (animating_) wake = std::min(wake, ticked_ + kTickMs);
  // A fetch in flight is polled a tick apart: its completion need not come sooner, and the
  // loop must not spin while it waits.
  if (net_.busy()) wake = std::min(wake, now_ + kTickMs);
  return wake;
}

}  // namespace platform
