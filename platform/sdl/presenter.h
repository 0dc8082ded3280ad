#pragma once
// Brings the target, which keeps the last frame, up to date with a frame's copies and shows it in
// the window. Each frame's copies are compared with those the target shows (draw_list.h's
// difference) and only the areas that changed are drawn again; when none did, nothing is drawn
// at all (with the software renderer this needs the CPU compositor; without it a changed frame is
// drawn whole).
// With the software renderer, whose window surface keeps its pixels, a stage drawn at the
// letterbox's own size is drawn straight into the window's letterbox: the surface is the target,
// and only the changed areas are shown. Otherwise the target is a texture, copied to the
// letterbox (scaled where its size differs).
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/display/geometry.h"
#include "platform/sdl/compositor.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/stage_layout.h"

namespace platform::sdl {

// The parts of `rects` inside a surface of w x h, empty ones left out: the window system refuses
// a rectangle that reaches past the surface (X ends the program for it).
std::vector<SDL_Rect> clipToSurface(const std::vector<SDL_Rect>& rects, int w, int h);

class Presenter {
 public:
  // `targetFormat`: the target's pixel format; `compositor` (null without one) draws the copies
  // it takes; `software`: SDL draws on the CPU into a window surface that keeps its pixels.
  Presenter(SDL_Renderer* renderer, const StageLayout& layout, Compositor* compositor, Uint32 targetFormat,
            bool software);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Makes the target for the layout's size (or takes the window's letterbox as the target), if it
  // has not that size yet; false if it cannot.
  bool ensureTarget();
  // Whether the frame is drawn straight into the window's letterbox, without a target texture.
  bool drawsIntoWindow() const { return direct_; }
  // Draws again what differs from the target's frame, and copies it to the window; false, drawing
  // nothing, when nothing does. Takes the items (and gives back the last frame's in their place).
  // `frame` and `stretchBudget` go to the compositor's stretched copies.
  bool draw(std::vector<DrawItem>& items, std::uint64_t frame, size_t stretchBudget);
  // Shows what the last draw copied to the window: with the software renderer only the areas
  // that changed, each clipped to the window's surface. A window whose size is no longer the one
  // the frame was laid out for is shown whole, and the next draw draws it whole.
  void present();
  // The next draw draws the whole target and copies it to the window.
  void invalidate() { whole_ = true; }
  void setBackground(display::Color color) { background_ = color, whole_ = true; }
  // The target's pixels, 0xAARRGGBB.
  bool readPixels(std::vector<std::uint32_t>& argb, int& w, int& h);
  // Destroys the target; the next draw makes it again and draws it whole.
  void release();
  Uint32 targetFormat() const { return targetFormat_; }

  // Texture copies and target pixels drawn by the last draw.
  int drawCalls() const { return drawCalls_; }
  int drawnPixels() const { return drawnPixels_; }

  // Whether an item's copy covers all of `area` with opaque pixels, so nothing under it shows.
  static bool hides(const DrawItem& item, const SDL_Rect& area);

 private:
  void redraw(const Damage& damage);
  // Paints the window's letterbox bars black, where the letterbox leaves any.
  void clearBars();
  // Copies the target to the window: the changed areas, or all of it with the letterbox bars.
  void copyToWindow(const Damage& damage, bool whole);
  // Draws an item inside `clip` (target pixels), which the caller has set as the clip rectangle;
  // a copy the compositor takes is queued there, and anything SDL draws first draws the queue.
  void copy(const DrawItem& item, const SDL_Rect& clip);
  // Draws a copy of a picture of one colour as a filled rectangle (two triangles when turned).
  void fill(const DrawItem& item);

  SDL_Renderer* sdl_;
  const StageLayout& layout_;
  Compositor* compositor_;
  // The target's pixel format, which opaque pictures' textures share: RGB888 where the software
  // renderer draws into a window surface of that format, else ARGB8888.
  Uint32 targetFormat_;
  bool software_;
  // Points the renderer at the target: the texture, or the window's letterbox.
  void bindTarget();
  void unbindTarget();

  SDL_Texture* target_ = nullptr;  // null when drawing into the window
  bool direct_ = false;            // the window's letterbox is the target
  int targetW_ = 0, targetH_ = 0;
  SDL_Rect directBox_{0, 0, 0, 0};  // the letterbox drawn into, within a window of directOut_
  SDL_Point directOut_{0, 0};
  display::Color background_ = 0xffffff;
  std::vector<DrawItem> drawn_;      // the copies the target shows
  bool whole_ = true;                // the next draw draws the whole target
  std::vector<SDL_Rect> shown_;      // window areas the last draw copied; empty: all of it
  std::uint64_t frame_ = 0;
  size_t stretchBudget_ = 0;
  int drawCalls_ = 0, drawnPixels_ = 0;
};

}  // namespace platform::sdl
