#pragma once
// Draws a display::Stage with an SDL_Renderer: the host's one object for drawing, which owns the
// units that do it. The stage's layout in the window (stage_layout.h); the frame's copies
// collected from the stage (frame_collector.h) with the textures they copy, made, kept within a
// budget and made ahead of need (texture_cache.h); and the frame compared with the last one,
// drawn where it changed and shown (presenter.h). With SDL's software renderer, where the build
// has it, the CPU compositor (compositor.h) draws turned, faded and scaled copies that SDL draws
// slowly.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/geometry.h"
#include "platform/display/stage.h"
#include "platform/display/upcoming.h"
#include "platform/sdl/compositor.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/frame_collector.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/raster_pool.h"
#include "platform/sdl/stage_layout.h"
#include "platform/sdl/texture_cache.h"

namespace platform::sdl {

class Renderer {
 public:
  // With no workers every picture is made on the drawing thread when a frame needs it, and
  // nothing is made ahead.
  Renderer(SDL_Renderer* renderer, ContentSdl& content, int workers = 0);
  // With the workers of a renderer made before: those of one made without an SDL renderer, which
  // only sends what comes next to its workers (prefetch) while the SDL renderer is chosen, and
  // hands them over with what they made and are making (takePool).
  Renderer(SDL_Renderer* renderer, ContentSdl& content, std::unique_ptr<RasterPool> pool);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The window's size in pixels; the render scale follows it unless fixed with setRenderScale.
  void setOutputSize(int w, int h);
  int outputWidth() const { return layout_.outW; }
  int outputHeight() const { return layout_.outH; }
  // Stage pixels per stage unit; 0 (the default) fits the window.
  void setRenderScale(float scale);
  float renderScale() const { return layout_.scale; }
  // The stage's background colour (0xRRGGBB), white by default.
  void setBackground(display::Color color) { presenter_.setBackground(color); }

  // Brings the target up to date with the stage and copies it to the window (the caller then
  // presents); returns false, drawing nothing, when the frame is as it was last drawn. The
  // software renderer copies only the areas that changed, as the window keeps its pixels.
  bool draw(display::Stage& stage);
  // Shows what the last draw copied to the window: with the software renderer only the areas
  // that changed go to the screen, not the whole window, each clipped to the window's surface.
  // A window whose size is no longer the one the frame was laid out for is shown whole, and the
  // next draw draws it whole.
  void present();
  // The next draw draws the whole frame and copies it to the window (the window lost its pixels).
  void invalidate() { presenter_.invalidate(); }

  // What the stage may draw next, nearest first: pictures made ahead on the workers at this
  // render scale, within a bound of memory, and uploaded by uploadAhead or when a frame first
  // draws them; texts made by uploadAhead. Replaces the last call's; textures made ahead of what
  // no longer comes are given back.
  // Returns whether the plan changed what is to be made or kept (not only its order).
  bool prefetch(const display::Upcoming& upcoming);
  // Uploads the images made ahead and makes the texts, nearest first, for about `ms` (and at
  // least one): the frame that first draws them then only copies them. Called between frames,
  // after a present; returns whether time ran out with work left. Without workers the pictures
  // are made here too, a band at a time, unless `make` is false (the moments after a touch,
  // when a band that parses a complex picture would hold up the answer).
  bool uploadAhead(double ms, bool make = true);
  // Pictures and texts still to make or upload, for a frame or ahead of one: none once the game
  // has made all it plans to.
  size_t toMake() const { return cache_.toMake(); }
  // Whether a frame waits for every picture it shows (the default). Without workers, one that does
  // not makes what it needs for a few milliseconds and leaves out the rest, which the frames
  // after it draw as they are made (by uploadAhead, between frames): a tap that brings a new
  // screen shows it at once, never a frozen frame.
  void setWaitForPictures(bool wait) { cache_.setWaitForPictures(wait); }
  // A new screen's first frame that had nothing to upload leaves the textures of the screen that
  // left to be given back here, after its present (or else at the next draw).
  void giveBackScreenThatLeft() { cache_.giveBackScreenThatLeft(); }
  // The SDL event a worker posts when it made a picture that is on show at an old scale: the host
  // wakes for it and draws, and the frame changes to the new raster.
  static Uint32 wakeEvent();

  // The stage's width for this window, in stage units; draw gives it to the stage.
  float stageWidth() const { return layout_.width; }
  // Window pixels <-> stage units, through the letterbox.
  display::Point windowToStage(int px, int py) const { return layout_.windowToStage(px, py); }
  display::Rect stageToWindow(display::Rect r) const { return layout_.stageToWindow(r); }
  // The letterbox: where the stage lies in the window, in window pixels.
  SDL_Rect stageRect() const { return layout_.box; }

  // The last stage frame (not the window), 0xAARRGGBB, w x h = stage width x 800 x render scale.
  bool readPixels(std::vector<std::uint32_t>& argb, int& w, int& h) { return presenter_.readPixels(argb, w, h); }

  // Drops every texture (after SDL_RENDER_DEVICE_RESET, or to free memory); they are made again
  // on use, stroke layers uploading in full, and the next frame is drawn whole.
  void releaseTextures();

  struct Stats {
    int drawCalls = 0;        // texture copies in the last frame
    int drawnPixels = 0;      // target pixels drawn again in the last frame
    int rasterizations = 0;   // pictures and texts rasterized for the last frame (not ahead)
    int strokeUploadPixels = 0;  // stroke pixels uploaded in the last frame
    size_t textureBytes = 0;  // held by cached textures
  };
  const Stats& stats() const;
  // Upper bound of the memory of cached picture and text textures at render scale 1; it grows with
  // the square of the render scale, as the textures do. Least recently used go first.
  void setTextureBudget(size_t bytesAtScale1) { cache_.setTextureBudget(bytesAtScale1); }
  size_t textureBudget() const { return cache_.textureBudget(); }
  // Upper bound of the images made ahead and not drawn yet, at render scale 1; it grows as
  // scale^1.5 (aheadBudget), slower than the textures. The backgrounds are drawn for the widest
  // screen (1868 units), so the next screen's background with its palette takes a third more
  // than at 1280.
  static constexpr size_t kAheadBytes = TextureCache::kAheadBytes;
  size_t aheadBudget() const { return cache_.aheadBudget(); }
  // The bound of one plan: what the next touch may show, and this much more at render scale 1
  // (growing with the square of the scale), within aheadBudget and within the room the screen
  // budget (TextureCache::kScreenBytes) leaves beside the textures on show.
  static constexpr size_t kAheadMoreBytes = TextureCache::kAheadMoreBytes;
  size_t aheadBound(const display::Upcoming& upcoming) const { return cache_.aheadBound(upcoming); }
  // The workers' pool (tests look at what it made and holds).
  const RasterPool& pool() const { return cache_.pool(); }
  // Gives up the workers, for the renderer that follows this one; only destruction may follow.
  std::unique_ptr<RasterPool> takePool() { return cache_.takePool(); }

 private:
  void computeLayout();

  SDL_Renderer* sdl_;
  bool software_;  // SDL's software renderer
  Uint32 targetFormat_;
  StageLayout layout_;
  std::unique_ptr<Compositor> compositor_;  // for the software renderer, where the build has one
  TextureCache cache_;
  FrameCollector collector_;
  Presenter presenter_;
  mutable Stats stats_;
};

}  // namespace platform::sdl
