#pragma once
// The makeup canvas: makeup painted on the doll's face in 24 colours, the brush tip tinted.
#include "canvas/brush_canvas.h"

class MakeupCanvas : public BrushCanvas {
 public:
  MakeupCanvas(const display::ClipInit& init, platform::Device& device);
};
