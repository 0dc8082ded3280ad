/*
 * Pointer moves during a stroke start one sound channel and keep pushing back a 120 ms timer;
 * release, stillness, a move without a stroke and destruction all end in stop().
 */
#include "play/brush_sound.h"

#include "app/config.h"
#include "app/main_clip.h"

using display::EventType;

BrushSound::BrushSound(display::Clip& screen, platform::Timer& timer, std::function<bool()> stroking)
    : timer_(timer), stroking_(std::move(stroking)) {
  // The canvases' own handlers run first, so a move that paints has started the stroke by now.
  screen.addEventListener(EventType::Move, "brush_sound", [this](display::PointerEvent& e) { moved(e); });
  for (EventType t : {EventType::Release, EventType::ReleaseOutside})
    screen.addEventListener(t, "brush_sound", [this](display::PointerEvent&) { stop(); });
}

BrushSound::~BrushSound() { stop(); }

void BrushSound::moved(display::PointerEvent& e) {
  bool moving = e.stagePos.x != last_.x || e.stagePos.y != last_.y;
  last_ = e.stagePos;
  if (!e.buttonDown || !stroking_()) return stop();
  // An event at an unchanged position leaves the timer alone, so the stillness countdown still
  // runs from the last real movement.
  if (!moving) return;
  if (!channel_)
    if (Main* main = Main::getInstance()) channel_ = main->playEffect(Config::SFX_BRUSH, -1);
  if (still_) timer_.cancel(still_);
  still_ = timer_.schedule(kStillMs, [this] {
    // This timer has already fired, so its id is cleared before stop() could cancel it.
    still_ = 0;
    stop();
  });
}

void BrushSound::stop() {
  if (still_) timer_.cancel(still_);
  still_ = 0;
  if (channel_) channel_->stop();
  channel_ = nullptr;
}
