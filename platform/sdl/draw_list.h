#pragma once
// A frame as a list of texture copies, in drawing order, and the areas in which two such lists
// differ. The renderer collects the list from the display list each frame and draws again only
// the areas that changed since the frame it last drew: a pixel outside them is covered by the
// same copies, in the same order, with the same pixels, as before.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/clip.h"
#include "platform/sdl/compositor.h"
#include "platform/display/geometry.h"

namespace platform::sdl {

// Raster scales come in steps, so a tween of a clip's scale makes a few rasters, not one a frame.
float quantizeScale(float s);
// Whether a copy through m is turned: rotated (by a hundredth of a degree or more) or flipped.
bool turned(const display::Matrix& m);
// Red, green and blue replaced, alpha kept: once per tint, never per frame.
void recolor(std::vector<std::uint32_t>& pixels, display::Color tint);
// Sets a texture's scale mode, which is texture state, not draw state: the queued draws are
// flushed before it changes, so a texture drawn twice in a frame keeps the mode each draw asked for.
void setScaleMode(SDL_Renderer* renderer, SDL_Texture* texture, SDL_ScaleMode mode);

// No clip rectangle.
constexpr SDL_Rect kNoClip{0, 0, -1, -1};

struct DrawItem {
  const void* content = nullptr;  // the Picture, or the clip that holds a text, strokes or an image
  std::weak_ptr<const display::Clip> holder;  // tells a new clip at a freed clip's address apart
  std::uint64_t version = 0;  // the holder's content: a stroke buffer's generation, a loader's image
  std::uint32_t tint = 0;
  SDL_Texture* texture = nullptr;
  bool kept = false;  // a picture's or a text's texture, which lives until the renderer drops it
  const ResampleSource* pixels = nullptr;  // the texture's pixels, where kept for a turned copy
  int texW = 0, texH = 0;
  display::Rect box;  // where the texture goes, in local units
  display::Matrix m;  // local units to stage units
  Uint8 alpha = 255;
  bool opaque = false;      // every pixel at alpha 255
  std::optional<std::uint32_t> fill;  // a picture of one colour, drawn as a filled rectangle
  SDL_Rect clip = kNoClip;  // target pixels it is clipped to
  SDL_Rect dst{};           // where an axis-aligned copy goes (it depends on nothing else); empty when turned
  SDL_Rect bounds{};        // target pixels it may touch
  SDL_Rect changed{};       // pixels of it that changed this frame though it is the same copy (strokes)

  // The same copy with the same pixels, but for `changed`.
  bool sameAs(const DrawItem& o) const;
};

// Up to a few dozen rectangles of target pixels; overlapping or near ones merge. Falling confetti
// and twinkles are many small changes far apart: merged into a few rectangles they would redraw
// most of the stage under them.
class Damage {
 public:
  static constexpr size_t kMaxRects = 32;
  void add(SDL_Rect r);
  bool empty() const { return rects_.empty(); }
  const std::vector<SDL_Rect>& rects() const { return rects_; }

 private:
  std::vector<SDL_Rect> rects_;
};

// The areas where `next` draws differently from `previous`. Lists of one length are compared copy
// for copy: the changed parts of the copies that are the same, and the whole of both copies of
// every pair that differs. Otherwise, the changed parts of the most copies both lists draw in the
// same order, and the whole of every other copy.
Damage difference(const std::vector<DrawItem>& previous, const std::vector<DrawItem>& next);

}  // namespace platform::sdl
