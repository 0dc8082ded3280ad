#pragma once
// Guidance that needs no reading. After a few seconds without a touch a pointing hand shows the
// next thing to do; each tool used and each category visited carries a tick; a press on a Next
// that is not offered answers with a small shake and a soft "not yet", and the hand points at what
// is missing.
#include <string>
#include <vector>

#include "platform/display/clip.h"
#include "platform/display/stage.h"
#include "platform/timer.h"

class Level_1;

class Guide {
 public:
  static constexpr double kIdleMs = 5000;  // without a touch for this long, the hand shows
  static constexpr double kShakeStepMs = 40;

  Guide(Level_1& level, display::Stage& stage, platform::Timer& timer);
  ~Guide();
  Guide(const Guide&) = delete;
  Guide& operator=(const Guide&) = delete;

  // A stage was entered: the ticks and Next's look follow the flags, the wait starts again.
  void stageEntered();
  // The clip the hand would point at now, or null when there is nothing to show.
  display::Clip* target() const;
  bool handShown() const;

 private:
  void touched();
  void refresh();
  void wait();
  void showHand();
  display::Point aim(const display::Clip& at) const;
  void hideHand();
  void notYet();
  void shake(size_t step);
  void tick(const std::string& button, bool on);
  bool covered() const;

  Level_1& level_;
  display::Stage& stage_;
  platform::Timer& timer_;
  platform::Timer::Id idle_ = 0;
  platform::Timer::Id shake_ = 0;
  float nextX_ = 0;              // where Next stands when it is not shaking
  bool nextOfferedAtPress_ = false;
};
