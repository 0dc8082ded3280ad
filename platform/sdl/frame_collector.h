#pragma once
// Walks the stage into the frame's list of texture copies (draw_list.h), in drawing order: each
// visible clip's own content, by its kind (display::ContentVisitor), then its children, with the
// alpha, tint and mask clip it passes on. A copy that would touch no pixel of the target is left
// out. Pictures not made yet are wanted from the texture cache and filled in by finish().
#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/display/clip.h"
#include "platform/display/stage.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/stage_layout.h"
#include "platform/sdl/texture_cache.h"

namespace platform::sdl {

class FrameCollector final : display::ContentVisitor {
 public:
  // With `keepForTurned`, pictures and texts drawn turned keep their pixels for the CPU compositor.
  FrameCollector(const StageLayout& layout, TextureCache& cache, bool keepForTurned)
      : layout_(layout), cache_(cache), keepForTurned_(keepForTurned) {}

  // Collects the stage's copies; the pictures the frame waits for are left to finish().
  void collect(display::Stage& stage);
  // The bytes of the pictures the frame waits for.
  size_t wantedBytes() const;
  // Has the cache make the wanted pictures and fills in their copies; those that do not draw leave
  // the frame.
  void finish();
  // The frame's copies, in drawing order.
  std::vector<DrawItem>& items() { return items_; }

  // Where a copy lands in the target; false if it would touch no pixel of it.
  bool place(DrawItem& item) const;
  // Where an axis-aligned copy of a texture goes, in target pixels; empty if it covers no pixel.
  SDL_Rect snapped(const display::Rect& local, const display::Matrix& m, int texW, int texH) const;
  // The target pixels a local rectangle may touch when drawn through m.
  SDL_Rect pixelBounds(const display::Rect& local, const display::Matrix& m) const;

 private:
  void collect(display::Clip& c, const display::Matrix& parent, float alpha, std::optional<display::Color> tint,
               SDL_Rect clip);
  // The copy of the clip being visited comes with its matrix, alpha, tint and clip set: each kind
  // of content fills in its texture.
  void picture(display::PictureClip& clip) override;
  void text(display::TextClip& clip) override;
  void strokes(display::StrokeLayer& clip) override;
  void loadedImage(display::Loader& clip) override;
  // Adds a copy of a texture (or of a picture still being made) to the frame, unless it would
  // touch no pixel of the target; returns whether it did.
  bool add(DrawItem item, bool pending = false);
  std::optional<display::Color> tintOf(const DrawItem& item) const;

  const StageLayout& layout_;
  TextureCache& cache_;
  bool keepForTurned_;
  std::vector<DrawItem> items_;
  DrawItem* visited_ = nullptr;
  std::vector<WantedPicture> wanted_;
  std::vector<size_t> wantedItems_;  // each wanted picture's copy, by index in items_
};

}  // namespace platform::sdl
