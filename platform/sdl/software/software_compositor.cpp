#include "platform/sdl/software/software_compositor.h"

#include <cmath>
#include <limits>

#include "platform/sdl/draw_list.h"

namespace platform::sdl {

using display::Image;
using display::Matrix;

SoftwareCompositor::SoftwareCompositor(SDL_Renderer* renderer, int helpers)
    : sdl_(renderer), rotated_(renderer, helpers) {}

SoftwareCompositor::~SoftwareCompositor() { release(); }

KeptPixels SoftwareCompositor::keep(const Image& image, std::shared_ptr<const ResampleSource> oneColour,
                                    std::optional<display::Color> tint, bool turned) {
  // A picture of one colour keeps its alpha for faded copies too; a tint makes one colour.
  std::shared_ptr<const ResampleSource> kept;
  if (tint) {
    Image tinted = image;
    recolor(tinted.pixels, *tint);
    kept = std::make_shared<ResampleSource>(ResampleSource::from(std::move(tinted)));
  } else if (oneColour) {
    kept = std::move(oneColour);
  } else if (turned) {
    kept = std::make_shared<ResampleSource>(ResampleSource::from(image));
  } else {
    return {};
  }
  const size_t bytes = kept->bytes();
  return {std::move(kept), bytes};
}

KeptPixels SoftwareCompositor::readBack(SDL_Texture* texture, int w, int h) {
  SDL_Texture* scratch = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!scratch) return {};
  Image img;
  img.width = w, img.height = h;
  img.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, scratch);
  SDL_RenderSetClipRect(sdl_, nullptr);
  // A plain copy at its own size, so the target holds exactly the texture's pixels.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(texture, 255);
  setScaleMode(sdl_, texture, SDL_ScaleModeNearest);
  bool ok = SDL_RenderCopy(sdl_, texture, nullptr, nullptr) == 0 &&
            SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, img.pixels.data(), w * 4) == 0;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(sdl_, previous);
  SDL_DestroyTexture(scratch);
  if (!ok) return {};
  auto kept = std::make_shared<const ResampleSource>(ResampleSource::from(std::move(img)));
  const size_t bytes = kept->bytes();
  return {std::move(kept), bytes};
}

bool SoftwareCompositor::queue(const DrawItem& item, float scale, const SDL_Rect& clip) {
  if (!item.pixels) return false;
  // Faded copies of one colour go through the band too: SDL's faded copy is slow in software.
  const bool oneColourFade = item.alpha < 255 && !item.pixels->alpha.empty();
  if (item.dst.w > 0 && !oneColourFade) return false;
  const display::Rect& local = item.box;
  Matrix m = Matrix{scale, 0, 0, scale, 0, 0} * item.m;
  float sx = std::sqrt(m.a * m.a + m.b * m.b);
  if (sx <= 0 || m.a * m.d - m.b * m.c == 0) return true;
  // Texture pixels -> target pixels (onto the snapped rectangle when not turned).
  Matrix toTarget = item.dst.w > 0 ? Matrix{static_cast<float>(item.dst.w) / item.texW, 0, 0,
                                            static_cast<float>(item.dst.h) / item.texH,
                                            static_cast<float>(item.dst.x), static_cast<float>(item.dst.y)}
                                   : m * Matrix{local.w / item.texW, 0, 0, local.h / item.texH, local.x, local.y};
  SDL_Rect area;
  if (SDL_IntersectRect(&clip, &item.bounds, &area)) rotated_.add(*item.pixels, toTarget, area, item.alpha);
  return true;
}

void SoftwareCompositor::flush() { rotated_.flush(); }

// The software renderer stretches a scaled copy into a fresh surface every time, then blends that.
// A copy that is not clipped stretches the whole texture to its size alone, so the stretch made
// once, the same way, and kept while that size is drawn gives the same pixels, copied unscaled.
// A clipped copy SDL stretches afresh from the clip's corner, a little unlike the whole copy
// there: it is drawn from the whole stretch (made at once), so that the areas of a frame redrawn
// match the rest. A whole copy's size is kept from its second copy on (a scale tween draws each
// size once).
SDL_Texture* SoftwareCompositor::stretched(const DrawItem& item, const SDL_Rect& clip, std::uint64_t frame,
                                           size_t budget) {
  const SDL_Rect& d = item.dst;
  if (!item.kept) return nullptr;
  bool cut = d.x < clip.x || d.y < clip.y || d.x + d.w > clip.x + clip.w || d.y + d.h > clip.y + clip.h;
  auto [it, fresh] = stretched_.try_emplace({item.texture, d.w, d.h});
  Stretched& s = it->second;
  s.lastUsed = frame;
  if (s.texture || (fresh && !cut)) return s.texture;
  size_t bytes = static_cast<size_t>(d.w) * static_cast<size_t>(d.h) * 4;
  // Past the budget, the stretches this frame has not drawn make room first.
  if (stretchedBytes_ + bytes > budget) dropStretched(nullptr, false, frame);
  if (stretchedBytes_ + bytes > budget) return nullptr;
  // In the texture's own format: an opaque picture's stretch is copied as rows too.
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(item.texture, &format, nullptr, nullptr, nullptr);
  s.texture = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, d.w, d.h);
  if (!s.texture) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, s.texture);
  SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(item.texture, 255);
  setScaleMode(sdl_, item.texture, SDL_ScaleModeLinear);
  SDL_RenderCopy(sdl_, item.texture, nullptr, nullptr);
  SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(sdl_, previous);
  SDL_RenderSetClipRect(sdl_, &clip);
  s.bytes = bytes;
  stretchedBytes_ += bytes;
  return s.texture;
}

void SoftwareCompositor::forget(SDL_Texture* texture) { dropStretched(texture, false); }

void SoftwareCompositor::dropUnused(std::uint64_t frame, std::uint64_t age) { dropStretched(nullptr, false, frame, age); }

void SoftwareCompositor::release() {
  dropStretched(nullptr, true);
  rotated_.release();
}

void SoftwareCompositor::dropStretched(SDL_Texture* of, bool all, std::uint64_t frame, std::uint64_t age) {
  // Ordered by texture first: one texture's copies are one run of the map.
  constexpr int kLeast = std::numeric_limits<int>::min();
  auto it = of ? stretched_.lower_bound({of, kLeast, kLeast}) : stretched_.begin();
  while (it != stretched_.end() && (!of || std::get<0>(it->first) == of)) {
    Stretched& s = it->second;
    if (!of && !all && frame - s.lastUsed <= age) {
      ++it;
      continue;
    }
    if (s.texture) SDL_DestroyTexture(s.texture);
    stretchedBytes_ -= s.bytes;
    it = stretched_.erase(it);
  }
}

}  // namespace platform::sdl
