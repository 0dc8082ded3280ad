#pragma once
// The doll lives. On every stage she breathes and sways a little, her hair swinging about her head.
// Painting never chases a moving target: she stands still while a brush is aimed at her, holds
// still under a painting finger, so the stroke lands where the finger is, and rests a moment after
// it, so the next stroke meets the last.
// At each pick she smiles and gives a small bounce; on the final stage she dances.
//
// She moves by whole stage units only, and only when that moves her, so the renderer copies her
// pictures unscaled and redraws her box a few times a second. Her paint, masks and worn things
// move with her: each layer of her on the play screen and each part of a canvas that lies on her
// gets the same offset (the hair and what sits in it, the hair's own).
#include <functional>
#include <map>
#include <memory>

#include "platform/display/clip.h"
#include "platform/display/stage.h"
#include "platform/timer.h"

class Level_1;

class DollLife {
 public:
  static constexpr double kStepMs = 125;                // idle: a step a few times a second
  static constexpr double kQuickStepMs = 1000.0 / 30;   // a bounce or the dance
  static constexpr double kEaseInMs = 1500;             // the motion grows from rest over this long
  static constexpr double kRestAfterPaintMs = 1000;     // still a moment after a stroke, for the next
  static constexpr double kBounceMs = 420;
  static constexpr double kSmileMs = 1500;
  static constexpr double kDanceMs = 4800;

  // `painting`: whether a finger is painting on her now; `aiming`: whether a brush is in hand.
  DollLife(Level_1& level, display::Stage& stage, platform::Timer& timer, std::function<bool()> painting,
           std::function<bool()> aiming);
  ~DollLife();
  DollLife(const DollLife&) = delete;
  DollLife& operator=(const DollLife&) = delete;

  // Something was picked for her (a colour, a texture, a hairstyle, an item).
  void picked();
  // A stage was entered: the final stage starts the dance and keeps her smiling.
  void stageEntered();

  bool smiling() const { return smiling_; }
  bool dancing() const;
  // How far she and her hair stand off their places in the art now, in stage units.
  display::Point body() const { return body_; }
  display::Point hair() const { return hair_; }
  // Her idle motion's own clock: it stands while she holds still.
  double motionMs() const { return t_; }

 private:
  struct Moved {
    std::weak_ptr<display::Clip> clip;
    float baseX = 0, baseY = 0;  // where the art or the game put it
    float setX = 0, setY = 0;    // where the motion put it last
  };

  void advance();
  void step();
  bool holding() const;
  bool covered() const;
  display::Point bodyAt(double t) const;
  double bounceAt(double t) const;
  void apply();
  void place(display::Clip* c, display::Point d);
  void cheer(double smileMs);
  void smile(bool on, int eyes);
  void endSmile();

  Level_1& level_;
  display::Stage& stage_;
  platform::Timer& timer_;
  std::function<bool()> painting_, aiming_;
  platform::Timer::Id step_ = 0, smileEnd_ = 0;
  double last_ = 0;   // the timer's time at the last step
  double rest_ = 0;   // the timer's time until which she rests after painting
  double t_ = 0;      // motion time: of the idle motion and the dance
  double bounceClock_ = 0;  // the bounce's own time, which runs also while a brush is aimed
  double bounce_ = -1, dance_ = -1;  // when the last bounce and the dance began on their clocks, or -1
  bool smiling_ = false;
  display::Point body_, hair_;
  std::map<const display::Clip*, Moved> moved_;
};
