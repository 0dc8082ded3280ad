#pragma once
// The level-selection screen: its art, and a home button that leads back to the title by touch
// (a tablet's browser has no back key to leave it with).
#include "platform/display/clip.h"

class LevelSelection : public display::Clip {
 public:
  explicit LevelSelection(const display::ClipInit& init);
};
