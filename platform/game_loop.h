#pragma once
// The game's clock, one step at a time: timelines tick at 60 a second while a clip plays, due
// timers fire, and the network is polled while a fetch is in flight. Between those nothing can
// change but input, so the loop says when it next has work and the host sleeps until then (or
// until an event). A host calls advance() once per frame: the desktop from its own loop, a web
// page from the browser's frame callback.
#include <limits>

#include "platform/display/stage.h"
#include "platform/net.h"
#include "platform/timer.h"

namespace platform {

class GameLoop {
 public:
  static constexpr double kTickMs = 1000.0 / 60.0;
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  GameLoop(display::Stage& stage, Timer& timer, Net& net) : stage_(stage), timer_(timer), net_(net) {}

  // Moves the clock to nowMs (milliseconds, never going back): the timeline ticks that are due,
  // at most a few after a long stall, then the due timers and the network's completions.
  void advance(double nowMs);
  // Runs the due ticks that were known to move only playheads, so that input handled before the
  // next advance() finds every timeline where the clock says.
  void catchUp(double nowMs);
  // When the loop next has work: the next tick that changes something while a clip plays (ticks
  // that would only move playheads are slept through), the next timer, a tick on while a fetch
  // is in flight; kNever when only input can change anything.
  double nextWakeMs() const;
  // Ticks run so far.
  long ticks() const { return ticks_; }

 private:
  display::Stage& stage_;
  Timer& timer_;
  Net& net_;
  double now_ = 0;
  double ticked_ = 0;  // the time of the last tick, or when the timelines last started moving
  bool animating_ = false;
  int quiet_ = 0;  // the ticks after the last one that change nothing drawn
  // A bound on the ticks slept through at once (ten seconds), so a wake catches up in a moment.
  static constexpr int kMaxQuietTicks = 600;
  // Runs due ticks, at most `most`.
  void runTicks(int most);
  long ticks_ = 0;
};

}  // namespace platform
