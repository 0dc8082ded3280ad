#pragma once
// The soft brush sound of a stroke: it loops while the finger moves on a canvas and stops when the
// finger stops moving or lifts.
#include <functional>
#include <memory>

#include "platform/display/clip.h"
#include "platform/sound.h"
#include "platform/timer.h"

class BrushSound {
 public:
  static constexpr double kStillMs = 120;  // a finger that has not moved for this long is still

  // Listens to the pointer on `screen`; `stroking` tells whether a canvas is painting.
  BrushSound(display::Clip& screen, platform::Timer& timer, std::function<bool()> stroking);
  ~BrushSound();
  BrushSound(const BrushSound&) = delete;
  BrushSound& operator=(const BrushSound&) = delete;

  void stop();
  bool sounding() const { return channel_ != nullptr; }

 private:
  void moved(display::PointerEvent& e);

  platform::Timer& timer_;
  std::function<bool()> stroking_;
  std::shared_ptr<platform::SoundChannel> channel_;
  platform::Timer::Id still_ = 0;
  display::Point last_{-1e9f, -1e9f};
};
