#include "platform/sdl/rotated_copy.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// Whether every pixel of `clip` shows the same colour: a plain rectangle copied unscaled onto
// whole pixels, and `clip` inside it. Each such pixel samples one source pixel centre alone.
bool flat(const ResampleSource& src, const display::Matrix& m, const SDL_Rect& clip) {
  if (!src.solid || m.a != 1 || m.d != 1 || m.b != 0 || m.c != 0 || m.tx != std::floor(m.tx) || m.ty != std::floor(m.ty))
    return false;
  return clip.x >= m.tx && clip.y >= m.ty && clip.x + clip.w <= m.tx + static_cast<float>(src.width) &&
         clip.y + clip.h <= m.ty + static_cast<float>(src.height);
}

}  // namespace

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
  // A faded plain rectangle (a flash over the screen) is one colour everywhere: the band is
  // written once, with what resampling would give, and copied band after band.
  const bool same = flat(src, toTarget, clip);
  for (int y = 0; y < clip.h; y += rows) {
    SDL_Rect part{0, 0, clip.w, std::min(rows, clip.h - y)};
    if (!same || y == 0) {
      void* pixels = nullptr;
      int pitch = 0;
      // Locking waits for the copies of the band still queued.
      if (SDL_LockTexture(band_, &part, &pixels, &pitch) != 0) return false;
      auto* out = static_cast<std::uint32_t*>(pixels);
      bool ok = true;
      if (same) {
        std::uint32_t p = (static_cast<std::uint32_t>(alpha) << 24) | src.rgb;
        for (int row = 0; row < part.h; ++row) std::fill_n(out + static_cast<size_t>(row) * (pitch / 4), part.w, p);
      } else {
        ok = resampleAffine(src, toTarget, {clip.x, clip.y + y, part.w, part.h}, alpha, out, pitch / 4);
      }
      SDL_UnlockTexture(band_);
      if (!ok) return false;
    }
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
