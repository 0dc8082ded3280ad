#pragma once
// The CPU compositor of SDL's software renderer (see compositor.h): turned copies and faded copies
// of one colour resampled by RotatedCopy from the pixels kept beside the textures, and scaled
// copies drawn from stretches made once and kept while their size is drawn.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>

#include "platform/sdl/compositor.h"
#include "platform/sdl/software/resample.h"
#include "platform/sdl/software/rotated_copy.h"

namespace platform::sdl {

class SoftwareCompositor final : public Compositor {
 public:
  // `helpers`: threads that resample turned copies beside the drawing thread.
  SoftwareCompositor(SDL_Renderer* renderer, int helpers);
  ~SoftwareCompositor() override;

  KeptPixels keep(const display::Image& image, std::shared_ptr<const ResampleSource> oneColour,
                  std::optional<display::Color> tint, bool turned) override;
  KeptPixels readBack(SDL_Texture* texture, int w, int h) override;
  bool queue(const DrawItem& item, float scale, const SDL_Rect& clip) override;
  void flush() override;
  SDL_Texture* stretched(const DrawItem& item, const SDL_Rect& clip, std::uint64_t frame, size_t budget) override;
  void forget(SDL_Texture* texture) override;
  void dropUnused(std::uint64_t frame, std::uint64_t age) override;
  void release() override;
  size_t bytes() const override { return stretchedBytes_ + rotated_.bytes(); }

 private:
  // Destroys the stretches of one texture (`of`), or those unused for more than `age` frames, or
  // all.
  void dropStretched(SDL_Texture* of, bool all, std::uint64_t frame = 0, std::uint64_t age = 0);

  SDL_Renderer* sdl_;
  RotatedCopy rotated_;
  struct Stretched {
    SDL_Texture* texture = nullptr;  // null until the size is copied a second time
    size_t bytes = 0;
    std::uint64_t lastUsed = 0;
  };
  std::map<std::tuple<SDL_Texture*, int, int>, Stretched> stretched_;  // by texture and size
  size_t stretchedBytes_ = 0;
};

}  // namespace platform::sdl
