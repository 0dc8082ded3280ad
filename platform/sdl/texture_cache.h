#pragma once
// The textures a frame copies, made on first use and kept: pictures per (picture, raster scale,
// tint), texts per (style, scale, tint), one texture per stroke layer and per loader. A tint
// replaces red, green and blue and keeps alpha, recoloured once on the CPU; all textures hold
// straight alpha. Stroke layers upload only their dirty rectangle.
//
// Memory: the textures stay within a budget that grows with the square of the render scale, the
// least recently used going first (evict); a new screen's first frame gives back what the screen
// that left drew (at once when it uploads much, else after its present). The plan of what comes
// next (prefetch) bounds what is made ahead and gives back what no longer comes.
//
// Making ahead: pictures are rasterized by a pool of workers; the new pictures of a frame side by
// side (the frame waits for all of them, or without workers makes what it can in a few
// milliseconds and leaves the rest to the frames after it), what the stage may show next while
// the game waits (uploaded a few at a time between frames by uploadAhead, so the frame that first
// shows them only copies them), and after a resize the pictures on show at the new scale while
// their old textures stand in.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/display/content.h"
#include "platform/display/stroke_raster.h"
#include "platform/display/upcoming.h"
#include "platform/sdl/compositor.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/raster_pool.h"
#include "platform/sdl/stage_layout.h"

namespace display {
class Loader;
class StrokeLayer;
}  // namespace display

namespace platform::sdl {

// A picture's or a text's texture.
struct CachedTexture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  float scale = 1;      // texture pixels per local unit
  display::Rect box;    // where the texture goes, in local units
  size_t bytes = 0;     // the texture's, and the kept pixels'
  std::shared_ptr<const ResampleSource> pixels;  // kept for the CPU compositor
  bool opaque = false;  // every pixel at alpha 255: copied without blending when not faded
  // A picture of one colour and alpha everywhere (0xAARRGGBB, tinted): drawn as a filled
  // rectangle; its texture is one pixel, which only tells copies of it apart.
  std::optional<std::uint32_t> fill;
  // An opaque picture's texture in ARGB8888 where its own is in the target's format without
  // alpha, for its faded and turned copies; made on the first of them.
  SDL_Texture* withAlpha = nullptr;
  std::uint64_t lastUsed = 0;
  std::shared_ptr<const HitMask> hitMask;  // a picture's, for hit tests while the texture lives
  bool ahead = false;  // made ahead and not drawn yet
};

// A picture a frame shows that was not ready when collected: made (or found made) by
// makeWanted, which fills in `texture` (null when it does not draw this frame).
struct WantedPicture {
  const display::Picture* picture;
  float scale;          // the raster's
  std::uint32_t tint;   // 0xRRGGBB or kNoTint
  bool turned;          // drawn turned: its pixels are kept for the compositor
  CachedTexture* texture = nullptr;
};

// A stroke layer's texture after this frame's upload.
struct StrokeUpload {
  SDL_Texture* texture = nullptr;
  bool whole = false;   // every pixel uploaded (new, resized, or drawn again)
  display::PixelRect part;  // else the raster pixels uploaded, empty when none
};

class TextureCache {
 public:
  static constexpr std::uint32_t kNoTint = 0x1000000;

  // `compositor` (null without one) keeps pixels beside the textures; `targetFormat` is the
  // target's, which opaque pictures' textures share.
  TextureCache(SDL_Renderer* renderer, ContentSdl& content, Compositor* compositor, const StageLayout& layout,
               Uint32 targetFormat, std::unique_ptr<RasterPool> pool);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // --- a frame ---
  // Starts a frame: the screen that left gives its textures back if it has not yet.
  void beginFrame();
  // The stage shows `screen` (its screen count) this frame.
  void enterScreen(std::uint64_t screen);
  std::uint64_t frame() const { return frame_; }
  // The picture's texture at a clip scale: made from an image made ahead, or (after a resize) the
  // texture of the previous render scale while the workers make the new one. Null with `pending`
  // when the frame must wait for the picture (then `want` it), null alone when it does not draw.
  // With `turned`, the texture's pixels are kept for the compositor (read back if they were not).
  CachedTexture* picture(const display::Picture& pic, float clipScale, std::optional<display::Color> tint, bool turned,
                         bool& pending);
  // Asks the workers for a picture the frame waits for, unless it was made already.
  void want(const display::Picture& pic, float rasterScale);
  // The new screen's first frame, which uploads `uploadBytes` of pictures: when that is much, the
  // screen that left gives its textures back now, before the uploads, and the frame is drawn
  // whole (true); otherwise after the frame is presented.
  bool screenEntered(size_t uploadBytes);
  // Makes the frame's wanted pictures, on the workers and this thread together.
  void makeWanted(std::vector<WantedPicture>& wanted);
  // Sends the workers the pictures drawn at the previous render scale this frame, when they
  // changed.
  void sendUpgrades();
  CachedTexture* text(const display::TextStyle& style, float rasterScale, std::optional<display::Color> tint,
                      bool turned);
  // The layer's raster brought to the render scale and uploaded where it changed; no texture when
  // it is empty.
  StrokeUpload strokes(display::StrokeLayer& layer, float clipScale);
  SDL_Texture* loadedImage(display::Loader& loader, std::optional<display::Color> tint);
  // The texture a copy of t at `alpha`, turned or not, draws from: an opaque picture's own for a
  // plain copy, otherwise one with alpha (SDL rounds a blend from pixels without alpha otherwise).
  SDL_Texture* textureFor(CachedTexture& t, Uint8 alpha, bool turned);
  // Gives back what the budget has no room for (or, after a new screen's first frame, what the
  // screen that left drew); what this frame drew always stays.
  void endFrame() { evict(false); }
  // A new screen's first frame that had nothing to upload leaves the textures of the screen that
  // left to be given back here, after its present (or else at the next frame).
  void giveBackScreenThatLeft();

  // --- what comes next ---
  // Returns whether the plan changed what is to be made or kept (not only its order).
  bool prefetch(const display::Upcoming& upcoming);
  bool uploadAhead(double ms, bool make);
  void setWaitForPictures(bool wait) { waitForPictures_ = wait; }
  // Pictures and texts still to make or upload, for a frame or ahead of one.
  size_t toMake() const { return pool_->pictures() + upcomingTexts_.size(); }
  // The render scale changed from `previous`: its textures stand in while the new ones are made,
  // and the plan of what comes next is made again.
  void scaleChanged(float previous);

  // --- memory ---
  void setTextureBudget(size_t bytesAtScale1) { budget_ = bytesAtScale1; }
  size_t textureBudget() const;
  static constexpr size_t kAheadBytes = size_t{32} << 20;
  size_t aheadBudget() const;
  static constexpr size_t kAheadMoreBytes = size_t{4} << 20;
  // What a screen's textures on show and those made ahead of it share at render scale 1, growing
  // with the square of the scale.
  static constexpr size_t kScreenBytes = size_t{40} << 20;
  // The textures the last frame drew.
  size_t bytesOnShow() const;
  size_t aheadBound(const display::Upcoming& upcoming) const;
  // The bytes a picture's texture will take at a raster scale: its raster's, or a pixel's for a
  // picture seen to be of one colour.
  size_t plannedBytes(const display::Picture& pic, float rasterScale) const;
  // Held by the textures, their kept pixels and what the compositor made.
  size_t bytes() const { return bytes_ + (compositor_ ? compositor_->bytes() : 0); }
  // Destroys every texture; they are made again on use, stroke layers uploading in full.
  void release();

  const RasterPool& pool() const { return *pool_; }
  std::unique_ptr<RasterPool> takePool();
  // Pictures and texts rasterized, and stroke pixels uploaded, for this frame.
  int rasterizations() const { return rasterizations_; }
  int strokeUploadPixels() const { return strokeUploadPixels_; }

 private:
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

  CachedTexture textureOf(const display::Picture& pic, const Raster& raster, float rasterScale,
                          std::optional<display::Color> tint, bool turned);
  CachedTexture textOf(const display::TextStyle& style, float rasterScale, std::optional<display::Color> tint,
                       bool turned);
  SDL_Texture* makeTexture(const display::Image& img, std::optional<display::Color> tint,
                           Uint32 format = SDL_PIXELFORMAT_ARGB8888);
  // Keeps a raster (tinted) as the texture's pixels where the compositor draws from them: when
  // turned, tinted or of one colour (`oneColour`, its source, null when it has more).
  void keepPixels(CachedTexture& t, const display::Image& img, std::shared_ptr<const ResampleSource> oneColour,
                  std::optional<display::Color> tint, bool turned);
  void keep(CachedTexture& t, KeptPixels kept);
  // A texture found made, drawn this frame: no longer ahead, and with `turned` its own pixels read
  // back for the compositor if it kept none.
  void reuse(CachedTexture& t, bool turned);
  // Tells the pool what to make ahead: first the pictures drawn at an old scale, then prefetch's.
  void sendAhead();
  void evict(bool screenChanged);
  // Destroys a texture and its kept pixels; the entry stays.
  void drop(CachedTexture& t);

  SDL_Renderer* sdl_;
  ContentSdl& content_;
  Compositor* compositor_;
  const StageLayout& layout_;
  Uint32 targetFormat_;
  std::uint64_t frame_ = 0;
  std::uint64_t screen_ = 0;    // the stage's screen count when last drawn
  bool screenChanged_ = false;  // this frame is a new screen's first
  bool leftBehind_ = false;     // the last frame was a new screen's, and the old textures stay
  size_t budget_ = size_t{64} << 20;
  size_t bytes_ = 0;  // held by the cached textures and their kept pixels
  int rasterizations_ = 0, strokeUploadPixels_ = 0;
  std::map<PictureKey, CachedTexture> pictures_;
  std::set<const display::Picture*> uniform_;  // pictures made once and found of one colour
  std::map<std::string, CachedTexture> texts_;  // key: the text's style, raster scale and tint
  std::map<const display::Clip*, StrokeTex> strokes_;
  std::map<const display::Clip*, LoaderTex> loaders_;
  std::unique_ptr<RasterPool> pool_;
  bool waitForPictures_ = true;
  // What a frame that does not wait spends making the pictures it needs.
  static constexpr double kLateMakeMs = 8;
  std::map<RasterPool::Key, Raster> madeAhead_;  // taken from the pool, uploaded by makeWanted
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
