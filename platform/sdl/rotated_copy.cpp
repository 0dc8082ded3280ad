#include "platform/sdl/rotated_copy.h"

#include <algorithm>

namespace platform::sdl {

bool RotatedCopy::draw(const ResampleSource& src, const display::Matrix& toTarget, SDL_Rect clip, Uint8 alpha) {
  if (clip.w <= 0 || clip.h <= 0) return false;
  // The band only ever widens (to the widest clip), so copies of different widths in one frame
  // do not make it again and again.
  if (!band_ || w_ < clip.w) {
    int w = std::max(clip.w, w_);
    release();
    w_ = w, h_ = std::max(1, kBandPixels / w);
    band_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w_, h_);
    if (!band_) return w_ = h_ = 0, false;
    SDL_SetTextureBlendMode(band_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(band_, SDL_ScaleModeNearest);
  }
  int rows = std::min(h_, clip.h);
  for (int y = 0; y < clip.h; y += rows) {
    SDL_Rect part{0, 0, clip.w, std::min(rows, clip.h - y)};
    void* pixels = nullptr;
    int pitch = 0;
    // Locking waits for the copies of the band still queued.
    if (SDL_LockTexture(band_, &part, &pixels, &pitch) != 0) return false;
    bool ok = resampleAffine(src, toTarget, {clip.x, clip.y + y, part.w, part.h}, alpha, static_cast<std::uint32_t*>(pixels),
                             pitch / 4);
    SDL_UnlockTexture(band_);
    if (!ok) return false;
    SDL_Rect dst{clip.x, clip.y + y, part.w, part.h};
    SDL_RenderCopy(sdl_, band_, &part, &dst);
  }
  return true;
}

void RotatedCopy::release() {
  if (band_) SDL_DestroyTexture(band_);
  band_ = nullptr, w_ = h_ = 0;
}

}  // namespace platform::sdl
