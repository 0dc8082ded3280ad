#pragma once
// The intro animation; at its frame 340 the main timeline plays on.
#include "platform/display/clip.h"

class Intro_1 : public display::Clip {
 public:
  static constexpr int kLastFrame = 340;
  explicit Intro_1(const display::ClipInit& init);
};
