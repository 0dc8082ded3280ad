#pragma once
// Draws a display::Stage with an SDL_Renderer. The stage is 800 units high and as wide as the
// window's shape asks (display::Stage::widthFor: 1160 to 1867 units); it is drawn at one render
// scale into a target texture of width x 800 x scale and copied once to the window, which it
// fills, with black bars only on a window shaped beyond that range. The target keeps the last
// frame: each draw collects the frame's texture copies, compares them with the last frame's and
// draws again only the areas that changed; when none did, nothing is drawn at all. Pictures, texts and loader images become textures on first use, cached per
// (picture, scale, tint); a tint replaces red, green and blue and keeps alpha, recoloured once on
// the CPU. Stroke layers upload only their dirty rectangle. All textures hold straight alpha.
// Pictures are rasterized by a pool of workers: the new pictures of a frame side by side (the
// frame waits for all of them), what the stage may show next while the game waits (uploaded a
// few at a time between frames, so the frame that first shows them only copies them), and after
// a resize the pictures on show at the new scale while their old textures are drawn scaled.
// With the software renderer, pictures and texts drawn turned (rotated or flipped) keep their
// pixels beside the texture and are drawn by RotatedCopy, not by SDL's rotated copy; so are faded
// copies of pictures of one colour, which keep only their alpha.
#include <SDL.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/display/clip.h"
#include "platform/display/geometry.h"
#include "platform/display/stage.h"
#include "platform/display/upcoming.h"
#include "platform/sdl/compositor.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/raster_pool.h"

namespace platform::sdl {

// The parts of `rects` inside a surface of w x h, empty ones left out: the window system refuses
// a rectangle that reaches past the surface (X ends the program for it).
std::vector<SDL_Rect> clipToSurface(const std::vector<SDL_Rect>& rects, int w, int h);

class Renderer final : display::ContentVisitor {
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
  int outputWidth() const { return outW_; }
  int outputHeight() const { return outH_; }
  // Stage pixels per stage unit; 0 (the default) fits the window.
  void setRenderScale(float scale);
  float renderScale() const { return scale_; }
  // The stage's background colour (0xRRGGBB), white by default.
  void setBackground(display::Color color) { background_ = color, whole_ = true; }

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
  void invalidate() { whole_ = true; }

  // What the stage may draw next, nearest first: pictures made ahead on the workers at this
  // render scale, within a bound of memory, and uploaded by uploadAhead or when a frame first
  // draws them; texts made by uploadAhead. Replaces the last call's; textures made ahead of what
  // no longer comes are given back.
  void prefetch(const display::Upcoming& upcoming);
  // Uploads the images made ahead and makes the texts, nearest first, for about `ms` (and at
  // least one): the frame that first draws them then only copies them. Called between frames,
  // after a present; returns whether time ran out with work left. Without workers the pictures
  // are made here too, a band at a time, unless `make` is false (the moments after a touch,
  // when a band that parses a complex picture would hold up the answer).
  bool uploadAhead(double ms, bool make = true);
  // Whether a frame waits for every picture it shows (the default). Without workers, one that does
  // not makes what it needs for a few milliseconds and leaves out the rest, which the frames
  // after it draw as they are made (by uploadAhead, between frames): a tap that brings a new
  // screen shows it at once, never a frozen frame.
  void setWaitForPictures(bool wait) { waitForPictures_ = wait; }
  // A new screen's first frame that had nothing to upload leaves the textures of the screen that
  // left to be given back here, after its present (or else at the next draw).
  void giveBackScreenThatLeft();
  // The SDL event a worker posts when it made a picture that is on show at an old scale: the host
  // wakes for it and draws, and the frame changes to the new raster.
  static Uint32 wakeEvent();

  // The stage's width for this window, in stage units; draw gives it to the stage.
  float stageWidth() const { return width_; }
  // Window pixels <-> stage units, through the letterbox.
  display::Point windowToStage(int px, int py) const;
  display::Rect stageToWindow(display::Rect r) const;
  // The letterbox: where the stage lies in the window, in window pixels.
  SDL_Rect stageRect() const { return box_; }

  // The last stage frame (not the window), 0xAARRGGBB, w x h = stage width x 800 x render scale.
  bool readPixels(std::vector<std::uint32_t>& argb, int& w, int& h);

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
  const Stats& stats() const {
    stats_.textureBytes = textureBytes_ + (compositor_ ? compositor_->bytes() : 0);
    return stats_;
  }
  // Upper bound of the memory of cached picture and text textures at render scale 1; it grows with
  // the square of the render scale, as the textures do. Least recently used go first.
  void setTextureBudget(size_t bytesAtScale1) { budget_ = bytesAtScale1; }
  size_t textureBudget() const;
  // Upper bound of the images made ahead and not drawn yet, at render scale 1; it grows as
  // scale^1.5 (aheadBudget), slower than the textures. The backgrounds are drawn for the widest
  // screen (1868 units), so the next screen's background with its palette takes a third more
  // than at 1280.
  static constexpr size_t kAheadBytes = size_t{32} << 20;
  size_t aheadBudget() const;
  // The bound of one plan: what the next touch may show, and this much more at render scale 1
  // (growing with the square of the scale), within aheadBudget.
  static constexpr size_t kAheadMoreBytes = size_t{4} << 20;
  size_t aheadBound(const display::Upcoming& upcoming) const;
  // The workers' pool (tests look at what it made and holds).
  const RasterPool& pool() const { return *pool_; }
  // Gives up the workers, for the renderer that follows this one; only destruction may follow.
  std::unique_ptr<RasterPool> takePool();

 private:
  struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    float scale = 1;      // texture pixels per local unit
    display::Rect box;    // where the texture goes, in local units
    size_t bytes = 0;  // the texture's, and the kept pixels'
    std::shared_ptr<const ResampleSource> pixels;  // kept for turned copies (software renderer)
    bool opaque = false;  // every pixel at alpha 255: copied without blending when not faded
    // An opaque picture's texture in ARGB8888 where its own is in the target's format without
    // alpha, for its faded and turned copies; made on the first of them.
    SDL_Texture* withAlpha = nullptr;
    std::uint64_t lastUsed = 0;
    std::shared_ptr<const HitMask> hitMask;  // a picture's, for hit tests while the texture lives
    bool ahead = false;  // made ahead and not drawn yet
  };
  struct StrokeTex {
    std::weak_ptr<display::Clip> owner;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t generation = ~0ull;
    std::uint64_t lastUsed = 0;
  };
  struct LoaderTex {
    std::weak_ptr<display::Clip> owner;
    const display::Image* image = nullptr;
    std::optional<display::Color> tint;
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
  };

  void computeLayout();
  // The stage unit at the target's left edge.
  float left() const;
  bool ensureTarget();
  void collect(display::Clip& c, const display::Matrix& parent, float alpha, std::optional<display::Color> tint,
               SDL_Rect clip);
  // The copy of the clip being collected, its matrix, alpha, tint and clip set: each kind of
  // content fills in its texture.
  void picture(display::PictureClip& clip) override;
  void text(display::TextClip& clip) override;
  void strokes(display::StrokeLayer& clip) override;
  void loadedImage(display::Loader& clip) override;
  DrawItem* visited_ = nullptr;
  // Where a copy lands in the target; false if it would touch no pixel of it.
  bool place(DrawItem& item) const;
  // Adds a copy of a texture (or of a picture still being made) to the frame, unless it would
  // touch no pixel of the target; returns whether it did.
  bool add(DrawItem item, bool pending = false);
  // The picture's texture at a clip scale: made from an image made ahead, or (after a resize) the
  // texture of the previous render scale while the workers make the new one. Null with `pending`
  // when the frame must wait for the picture, null alone when it does not draw. With `turned`,
  // the texture's pixels are kept for a turned copy (rasterized again if they were not); pictures
  // of one colour keep theirs anyway, for faded copies (software renderer only).
  Tex* pictureTexture(const display::Picture& pic, float clipScale, std::optional<display::Color> tint, bool turned,
                      bool& pending);
  Tex textureOf(const display::Picture& pic, const Raster& raster, float rasterScale, std::optional<display::Color> tint,
                bool turned);
  // Makes the frame's pending pictures (on the workers and this thread together) and fills in
  // their copies; those that do not draw leave the frame.
  void resolvePending();
  // Tells the pool what to make ahead: first the pictures drawn at an old scale, then prefetch's.
  void sendAhead();
  Tex* textTexture(const display::TextStyle& style, float rasterScale, std::optional<display::Color> tint, bool turned);
  Tex textOf(const display::TextStyle& style, float rasterScale, std::optional<display::Color> tint, bool turned);
  // Keeps a raster (tinted) as the texture's pixels, where they serve: when turned, tinted or of
  // one colour (`oneColour`, its source, null when it has more).
  void keepPixels(Tex& t, const display::Image& img, std::shared_ptr<const ResampleSource> oneColour,
                  std::optional<display::Color> tint, bool turned);
  void keep(Tex& t, KeptPixels kept);
  // Keeps the texture's own pixels (tinted already), read back, for turned copies.
  void keepReadBack(Tex& t);
  void collectStrokes(display::StrokeLayer& layer, const display::Matrix& m, Uint8 alpha, SDL_Rect clip);
  void collectLoader(display::Loader& loader, const display::Matrix& m, Uint8 alpha, std::optional<display::Color> tint,
                     SDL_Rect clip);
  SDL_Texture* makeTexture(const display::Image& img, std::optional<display::Color> tint,
                           Uint32 format = SDL_PIXELFORMAT_ARGB8888);
  // The texture a copy of t at `alpha`, turned or not, draws from: an opaque picture's own for a
  // plain copy, otherwise one with alpha (SDL rounds a blend from pixels without alpha otherwise).
  SDL_Texture* textureFor(Tex& t, Uint8 alpha, bool turned);
  // Where an axis-aligned copy of a texture goes, in target pixels; empty if it covers no pixel.
  SDL_Rect snapped(const display::Rect& local, const display::Matrix& m, int texW, int texH) const;
  // The target pixels a local rectangle may touch when drawn through m.
  SDL_Rect pixelBounds(const display::Rect& local, const display::Matrix& m) const;
  void redraw(const Damage& damage);
  // Whether an item's copy covers all of `area` with opaque pixels, so nothing under it shows.
  static bool hides(const DrawItem& item, const SDL_Rect& area);
  // Copies the target to the window: the changed areas, or all of it with the letterbox bars.
  void copyToWindow(const Damage& damage, bool whole);
  // Draws an item inside `clip` (target pixels), which the caller has set as the clip rectangle;
  // a copy RotatedCopy draws is queued there, and anything else drawn first draws the queue.
  void copy(const DrawItem& item, const SDL_Rect& clip);
  void evict(bool screenChanged);
  // Destroys a texture and its kept pixels; the entry stays.
  void drop(Tex& t);

  SDL_Renderer* sdl_;
  ContentSdl& content_;
  bool software_ = false;  // SDL's software renderer, whose own rotated copies are slow
  std::unique_ptr<Compositor> compositor_;  // for the software renderer, where the build has one
  int outW_ = 1280, outH_ = 800;
  float fixedScale_ = 0;
  float scale_ = 1;
  SDL_Rect box_{0, 0, 1280, 800};
  float width_ = display::Stage::kWidth;  // the stage's, in stage units
  SDL_Texture* target_ = nullptr;
  // The target's pixel format, which opaque pictures' textures share: RGB888 where the software
  // renderer draws into a window surface of that format, else ARGB8888.
  Uint32 targetFormat_ = SDL_PIXELFORMAT_ARGB8888;
  int targetW_ = 0, targetH_ = 0;
  display::Color background_ = 0xffffff;
  std::vector<DrawItem> items_, drawn_;  // this frame's copies, and those the target shows
  bool whole_ = true;                    // the next draw draws the whole target
  std::vector<SDL_Rect> shown_;          // window areas the last draw copied; empty: all of it
  std::uint64_t frame_ = 0;
  size_t budget_ = size_t{64} << 20;
  std::uint64_t screen_ = 0;  // the stage's screen count when last drawn
  struct PictureKey {
    const display::Picture* picture;
    long scale;           // raster scale x 1024
    std::uint32_t tint;   // 0xRRGGBB, or kNoTint
    bool operator<(const PictureKey& o) const {
      if (picture != o.picture) return picture < o.picture;
      if (scale != o.scale) return scale < o.scale;
      return tint < o.tint;
    }
  };
  static constexpr std::uint32_t kNoTint = 0x1000000;
  std::map<PictureKey, Tex> pictures_;
  std::map<std::string, Tex> texts_;  // key: the text's style, raster scale and tint
  std::map<const display::Clip*, StrokeTex> strokes_;
  std::map<const display::Clip*, LoaderTex> loaders_;
  mutable Stats stats_;
  size_t textureBytes_ = 0;  // held by the cached textures and their kept pixels
  std::unique_ptr<RasterPool> pool_;
  struct Pending {
    size_t item;  // index in items_
    const display::Picture* picture;
    float scale;
  };
  std::vector<Pending> pending_;
  bool waitForPictures_ = true;
  // What a frame that does not wait spends making the pictures it needs.
  static constexpr double kLateMakeMs = 8;
  bool screenChanged_ = false;  // this frame is a new screen's first
  std::map<RasterPool::Key, Raster> madeAhead_;  // taken from the pool, uploaded by resolvePending
  bool leftBehind_ = false;       // the last frame was a new screen's, and the old textures stay
  float previousScale_ = 0;  // the render scale before the last change, whose textures stand in
  std::vector<RasterPool::Job> upgrades_, sentUpgrades_;  // drawn at the previous scale this frame, and last sent
  std::vector<RasterPool::Job> upcoming_;
  std::uint64_t plannedFrame_ = 0;  // the frame the last prefetch followed
  struct UpcomingText {
    display::TextStyle style;
    float scale;
  };
  std::vector<UpcomingText> upcomingTexts_;  // to make ahead, the nearest last
};

}  // namespace platform::sdl
