#pragma once
// The level-selection screen: its art only.
#include "platform/display/clip.h"

class LevelSelection : public display::Clip {
 public:
  explicit LevelSelection(const display::ClipInit& init) : Clip(init) {}
};
