#pragma once
// The hair canvas: the doll's hair in one of 15 hairstyles (set from outside, by frame), dyed with
// the brush in 24 colours and three brush sizes.
#include <array>

#include "canvas/brush_canvas.h"

class HairCanvas : public BrushCanvas {
 public:
  static constexpr int kHairstyles = 15;
  static constexpr std::array<float, 3> kSizes = {10, 25, 60};  // marime1 .. marime3
  static constexpr std::array<const char*, 4> kHairClips = {"peruca", "masca", "lumini", "hit_area"};
  HairCanvas(const display::ClipInit& init, platform::Device& device);

 protected:
  void hideOwnControls() override;
  void wireOwnControls() override;
  bool ownPaletteControl(const std::string& control) const override;
};
