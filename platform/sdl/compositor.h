#pragma once
// The CPU compositor: with SDL's software renderer, the copies that SDL draws slowly on the CPU
// (turned copies, faded copies of pictures of one colour, scaled copies) are drawn by the game's
// own code, from pixels kept beside the textures. It is built where DRESSUP_SOFTWARE_COMPOSITOR is
// on (the desktop; its code is in platform/sdl/software/) and made only for the software renderer.
// Without it the renderer draws every copy with SDL's own: the same frames, slower on the CPU.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/display/content.h"

namespace platform::sdl {

struct DrawItem;
struct ResampleSource;  // pixels kept for the compositor (software/resample.h)

// Pixels a texture keeps for the compositor, and their memory.
struct KeptPixels {
  std::shared_ptr<const ResampleSource> source;
  size_t bytes = 0;
};

// What gives a raster of one colour its kept source (null when it has more colours): the raster
// pool's workers call it as they finish a picture.
using OneColourSource = std::shared_ptr<const ResampleSource> (*)(const display::Image& image);

class Compositor {
 public:
  virtual ~Compositor() = default;

  // What a texture made from `image`, tinted with `tint`, keeps for the compositor: its pixels when
  // tinted (a tint makes one colour), of one colour (`oneColour`, the source its raster came with)
  // or to be drawn turned; nothing otherwise.
  virtual KeptPixels keep(const display::Image& image, std::shared_ptr<const ResampleSource> oneColour,
                          std::optional<display::Color> tint, bool turned) = 0;
  // A texture's own pixels, read back through a target of its size, for a turned copy: a copy in
  // memory, far cheaper than rasterizing the picture again. Nothing if that fails.
  virtual KeptPixels readBack(SDL_Texture* texture, int w, int h) = 0;

  // Takes the item's copy into `clip` (target pixels, the stage drawn at `scale`) when the
  // compositor draws it: turned, or a faded copy of one colour, with kept pixels. The copy is
  // queued until flush; false when SDL is to draw it.
  virtual bool queue(const DrawItem& item, float scale, const SDL_Rect& clip) = 0;
  // Draws the queued copies; called before anything else is drawn over them.
  virtual void flush() = 0;
  // The item's texture stretched to its copy's size, for a scaled copy, made within `budget` bytes
  // of stretches; null where SDL's own scaled copy is drawn.
  virtual SDL_Texture* stretched(const DrawItem& item, const SDL_Rect& clip, std::uint64_t frame, size_t budget) = 0;

  // Forgets what it made of a texture that is destroyed.
  virtual void forget(SDL_Texture* texture) = 0;
  // Gives back what it made and has not used for more than `age` frames.
  virtual void dropUnused(std::uint64_t frame, std::uint64_t age) = 0;
  // Gives back everything it made.
  virtual void release() = 0;
  // The memory of what it holds.
  virtual size_t bytes() const = 0;
};

// The compositor for a renderer that draws on the CPU; null where the build has none.
std::unique_ptr<Compositor> makeSoftwareCompositor(SDL_Renderer* renderer, int helpers);
// What the raster pool gives rasters of one colour; null where the build has no compositor.
OneColourSource oneColourSource();

}  // namespace platform::sdl
