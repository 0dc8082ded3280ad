#pragma once
// Copies of pictures that are turned, flipped or skewed, for the software renderer, whose own
// rotated copy turns the whole picture into a new surface on every call. This resamples only the
// target pixels inside the clip rectangle, a band of rows at a time into one small streaming
// texture (the band stays in the cache while it is written and blended), and blends each band
// with a plain copy.
#include <SDL.h>

#include <cstddef>

#include "platform/display/geometry.h"
#include "platform/sdl/resample.h"

namespace platform::sdl {

class RotatedCopy {
 public:
  explicit RotatedCopy(SDL_Renderer* renderer) : sdl_(renderer) {}
  ~RotatedCopy() { release(); }
  RotatedCopy(const RotatedCopy&) = delete;
  RotatedCopy& operator=(const RotatedCopy&) = delete;

  // Blends `src` through `toTarget` (source pixels -> target pixels) at `alpha` into the current
  // render target, inside `clip` only. False if nothing could be drawn.
  bool draw(const ResampleSource& src, const display::Matrix& toTarget, SDL_Rect clip, Uint8 alpha);
  // The band texture's memory.
  size_t bytes() const { return static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4; }
  void release();

  static constexpr int kBandPixels = 16 * 1024;

 private:
  SDL_Renderer* sdl_;
  SDL_Texture* band_ = nullptr;
  int w_ = 0, h_ = 0;
};

}  // namespace platform::sdl
