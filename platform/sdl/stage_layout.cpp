/*
 * Fits the stage into the window: compute() derives the width, letterbox and render scale that the
 * other methods read, so it must run again after outW, outH or fixedScale changes.
 */
#include "platform/sdl/stage_layout.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

bool StageLayout::compute() {
  // The stage's width follows the window's shape (1160 to 1867 units), so within that range the
  // stage fills the window; beyond it, bars.
  width = display::Stage::widthFor(static_cast<float>(outW), static_cast<float>(outH));
  float fit = std::min(static_cast<float>(outW) / width, static_cast<float>(outH) / display::Stage::kHeight);
  // At least one pixel a side, since windowToStage() divides by the box's size.
  int bw = std::max(1, static_cast<int>(std::lround(width * fit)));
  int bh = std::max(1, static_cast<int>(std::lround(display::Stage::kHeight * fit)));
  box = {(outW - bw) / 2, (outH - bh) / 2, bw, bh};
  // A fitted scale is clamped but the box is not: at a fit of 0.1 the target is 200 pixels high,
  // the box 80.
  float next = fixedScale > 0 ? fixedScale : std::clamp(fit, 0.25f, 4.0f);
  bool changed = next != scale;
  scale = next;
  return changed;
}

int StageLayout::targetWidth() const { return std::max(1, static_cast<int>(std::lround(width * scale))); }

int StageLayout::targetHeight() const {
  return std::max(1, static_cast<int>(std::lround(display::Stage::kHeight * scale)));
}

display::Point StageLayout::windowToStage(int px, int py) const {
  // The half aims at the pixel's centre; a point on the bars lands outside the stage's range.
  return {(static_cast<float>(px) + 0.5f - box.x) * width / box.w + left(),
          (static_cast<float>(py) + 0.5f - box.y) * display::Stage::kHeight / box.h};
}

display::Rect StageLayout::stageToWindow(display::Rect r) const {
  float sx = box.w / width, sy = box.h / display::Stage::kHeight;
  return {box.x + (r.x - left()) * sx, box.y + r.y * sy, r.w * sx, r.h * sy};
}

}  // namespace platform::sdl
