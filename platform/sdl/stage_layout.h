#pragma once
// Where the stage lies in the window and at what scale it is drawn. The stage is 800 units high
// and as wide as the window's shape asks (display::Stage::widthFor: 1160 to 1867 units); it is
// drawn at one render scale into a target of width x 800 x scale pixels, copied to the window's
// letterbox, which the stage fills but on a window shaped beyond that range.
#include <SDL.h>

#include "platform/display/geometry.h"
#include "platform/display/stage.h"

namespace platform::sdl {

struct StageLayout {
  int outW = 1280, outH = 800;  // the window, in pixels
  float fixedScale = 0;         // a render scale asked for; 0 fits the window
  float scale = 1;              // target pixels per stage unit
  float width = display::Stage::kWidth;  // the stage's, in stage units
  SDL_Rect box{0, 0, 1280, 800};         // the letterbox, in window pixels

  // Lays the stage out for the window; returns whether the render scale changed.
  bool compute();
  // The stage unit at the target's left edge: the reference layout lies centred in it.
  float left() const { return (display::Stage::kWidth - width) / 2; }
  int targetWidth() const;
  int targetHeight() const;
  // Window pixels <-> stage units, through the letterbox.
  display::Point windowToStage(int px, int py) const;
  display::Rect stageToWindow(display::Rect r) const;
};

}  // namespace platform::sdl
