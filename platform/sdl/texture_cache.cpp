#include "platform/sdl/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/display/loader.h"
#include "platform/display/stroke_layer.h"
#include "platform/display/stroke_raster.h"
#include "platform/sdl/draw_list.h"

namespace platform::sdl {

using display::Color;
using display::Image;

namespace {

std::string textKey(const display::TextStyle& s, float scale, std::optional<Color> tint) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "|%g|%06x|%g|%06x|%d|%g|%ld|%x", static_cast<double>(s.size), s.color,
                static_cast<double>(s.outline), s.outlineColor, static_cast<int>(s.align),
                static_cast<double>(s.width), std::lround(static_cast<double>(scale) * 1024),
                tint ? *tint : 0x1000000u);
  return s.text + buf;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, ContentSdl& content, Compositor* compositor,
                           const StageLayout& layout, Uint32 targetFormat, std::unique_ptr<RasterPool> pool)
    : sdl_(renderer),
      content_(content),
      compositor_(compositor),
      layout_(layout),
      targetFormat_(targetFormat),
      pool_(std::move(pool)) {
  // Without an SDL renderer yet, the pictures made may serve either kind.
  pool_->setOneColour(compositor_ || !sdl_ ? oneColourSource() : nullptr);
  content_.setMadeAhead([this](const display::Picture& p) { return pool_->anyDone(p); });
}

TextureCache::~TextureCache() {
  // Once the pool is taken, the content asks the renderer that took it.
  if (pool_) content_.setMadeAhead(nullptr);
  pool_.reset();  // its workers finish the pictures under way first
  release();
}

std::unique_ptr<RasterPool> TextureCache::takePool() {
  content_.setMadeAhead(nullptr);
  return std::move(pool_);
}

void TextureCache::beginFrame() {
  giveBackScreenThatLeft();
  ++frame_;
  rasterizations_ = 0, strokeUploadPixels_ = 0;
}

void TextureCache::enterScreen(std::uint64_t screen) {
  screenChanged_ = screen != screen_;
  screen_ = screen;
  upgrades_.clear();
}

// The screen that left gives its textures back before the new screen uploads many, so the two
// never sit in memory together; the last frame's copies may point at them, so it is drawn whole.
// When the new screen's pictures were uploaded ahead, they go after the frame is presented.
bool TextureCache::screenEntered(size_t uploadBytes) {
  if (screenChanged_ && uploadBytes > aheadBudget() / 4) {
    evict(true);
    return true;
  }
  leftBehind_ = screenChanged_;
  return false;
}

void TextureCache::giveBackScreenThatLeft() {
  if (leftBehind_) evict(true);
  leftBehind_ = false;
}

void TextureCache::want(const display::Picture& pic, float rasterScale) {
  if (!madeAhead_.contains(RasterPool::keyOf(pic, rasterScale))) pool_->need(pic, rasterScale);
}

void TextureCache::sendUpgrades() {
  if (upgrades_.size() != sentUpgrades_.size() ||
      !std::equal(upgrades_.begin(), upgrades_.end(), sentUpgrades_.begin(), [](const auto& a, const auto& b) {
        return a.picture == b.picture && a.scale == b.scale;
      }))
    sendAhead();
}

void TextureCache::scaleChanged(float previous) {
  previousScale_ = previous;
  upcoming_.clear(), upcomingTexts_.clear();
}

SDL_Texture* TextureCache::makeTexture(const Image& img, std::optional<Color> tint, Uint32 format) {
  if (img.width <= 0 || img.height <= 0) return nullptr;
  // Into RGB888 the ARGB words go as they are: the alpha byte is the one RGB888 ignores.
  SDL_Texture* t = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  if (tint) {
    std::vector<std::uint32_t> px = img.pixels;
    recolor(px, *tint);
    SDL_UpdateTexture(t, nullptr, px.data(), img.width * 4);
  } else {
    SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
  }
  return t;
}

void TextureCache::keepPixels(CachedTexture& t, const Image& img, std::shared_ptr<const ResampleSource> oneColour,
                          std::optional<Color> tint, bool turned) {
  if (compositor_) keep(t, compositor_->keep(img, std::move(oneColour), tint, turned));
}

void TextureCache::keep(CachedTexture& t, KeptPixels kept) {
  t.bytes += kept.bytes;
  bytes_ += kept.bytes;
  t.pixels = std::move(kept.source);
}

CachedTexture TextureCache::textureOf(const display::Picture& pic, const Raster& r, float rs, std::optional<Color> tint,
                                  bool turned) {
  CachedTexture t;
  if (!r.image) return t;
  const Image& img = *r.image;
  t.texture = makeTexture(img, tint, r.opaque ? targetFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888});
  t.w = img.width, t.h = img.height;
  t.scale = rs;
  t.opaque = r.opaque;
  t.hitMask = r.hitMask;
  content_.keepHitMask(pic, r.hitMask);
  t.box = {0, 0, static_cast<float>(r.width) / rs, static_cast<float>(r.height) / rs};
  t.bytes = static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4;
  bytes_ += t.bytes;
  if (r.uniform) {
    std::vector<std::uint32_t> px = img.pixels;
    if (tint) recolor(px, *tint);
    t.fill = px.front();
    uniform_.insert(&pic);
  } else {
    keepPixels(t, img, r.oneColour, tint, turned);
  }
  return t;
}

SDL_Texture* TextureCache::textureFor(CachedTexture& t, Uint8 alpha, bool turned) {
  if (!t.texture || !t.opaque || targetFormat_ == SDL_PIXELFORMAT_ARGB8888 || (alpha == 255 && !turned))
    return t.texture;
  if (t.withAlpha) return t.withAlpha;
  // Copied through a target: the alpha byte set, every pixel as the picture was made.
  t.withAlpha = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, t.w, t.h);
  if (!t.withAlpha) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, t.withAlpha);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(t.texture, 255);
  setScaleMode(sdl_, t.texture, SDL_ScaleModeNearest);
  SDL_RenderCopy(sdl_, t.texture, nullptr, nullptr);
  SDL_SetRenderTarget(sdl_, previous);
  SDL_SetTextureBlendMode(t.withAlpha, SDL_BLENDMODE_BLEND);
  size_t bytes = static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4;
  t.bytes += bytes, bytes_ += bytes;
  return t.withAlpha;
}

CachedTexture* TextureCache::picture(const display::Picture& pic, float q, std::optional<Color> tint, bool turned,
                                     bool& pending) {
  float rs = layout_.scale * q;
  if (!(rs > 0)) return nullptr;
  std::uint32_t tintKey = tint ? (*tint & 0xffffff) : kNoTint;
  PictureKey key{&pic, std::lround(static_cast<double>(rs) * 1024), tintKey};
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    bool done = false;
    Raster r = pool_->takeIfDone(pic, rs, done);
    if (done && screenChanged_) {
      // Uploaded after the screen that left gave its textures back.
      madeAhead_[RasterPool::keyOf(pic, rs)] = std::move(r);
      pending = true;
      return nullptr;
    }
    if (!done) {
      auto old = previousScale_ > 0 && pool_->threaded()
                     ? pictures_.find({&pic, std::lround(static_cast<double>(previousScale_ * q) * 1024), tintKey})
                     : pictures_.end();
      if (old != pictures_.end() && old->second.texture) {
        upgrades_.push_back({&pic, rs});
        old->second.lastUsed = frame_;
        return &old->second;
      }
      pending = true;
      return nullptr;
    }
    it = pictures_.emplace(key, textureOf(pic, r, rs, tint, turned)).first;
  } else {
    reuse(it->second, turned);
  }
  it->second.lastUsed = frame_;
  return it->second.texture ? &it->second : nullptr;
}

void TextureCache::reuse(CachedTexture& t, bool turned) {
  t.ahead = false;
  // First drawn straight (or uploaded ahead): the texture's own pixels serve, read back.
  if (turned && t.texture && !t.pixels && !t.fill) keep(t, compositor_->readBack(t.texture, t.w, t.h));
}

void TextureCache::makeWanted(std::vector<WantedPicture>& wanted) {
  // Without workers, a frame that may show its pictures late makes what it needs for a few
  // milliseconds and draws without the rest, which come on the frames that follow. Only what it
  // needs: the work ahead waits for the time between frames, which a touch keeps quiet.
  // What earlier frames needed and this one does not is no longer made for a frame.
  const bool late = !waitForPictures_ && !pool_->threaded();
  if (late) {
    std::vector<RasterPool::Key> now;
    for (const WantedPicture& w : wanted) now.push_back(RasterPool::keyOf(*w.picture, w.scale));
    pool_->neededNow(now);
  }
  if (late && !wanted.empty()) pool_->step(kLateMakeMs, false);
  // A picture drawn in two tints is made once.
  std::map<RasterPool::Key, Raster> made = std::move(madeAhead_);
  madeAhead_.clear();
  for (WantedPicture& w : wanted) {
    w.texture = nullptr;
    std::optional<Color> tint;
    if (w.tint != kNoTint) tint = w.tint;
    PictureKey key{w.picture, std::lround(static_cast<double>(w.scale) * 1024), w.tint};
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
      auto [m, fresh] = made.try_emplace(RasterPool::keyOf(*w.picture, w.scale));
      if (fresh) {
        bool done = true;
        m->second = late ? pool_->takeIfDone(*w.picture, w.scale, done) : pool_->take(*w.picture, w.scale);
        if (!done) {
          made.erase(m);
          continue;
        }
        ++rasterizations_;
      }
      it = pictures_.emplace(key, textureOf(*w.picture, m->second, w.scale, tint, w.turned)).first;
    }
    it->second.lastUsed = frame_;
    if (it->second.texture) w.texture = &it->second;
  }
}

bool TextureCache::prefetch(const display::Upcoming& upcoming) {
  auto keys = [this] {
    std::vector<RasterPool::Key> k;
    for (const RasterPool::Job& j : upcoming_) k.push_back(RasterPool::keyOf(*j.picture, j.scale));
    std::sort(k.begin(), k.end());
    return k;
  };
  const std::vector<RasterPool::Key> before = keys();
  bool gaveBack = false;
  upcoming_.clear();
  // Textures uploaded ahead and pictures still to make share one bound, nearest first: textures of
  // what no longer comes, or lies further than the bound reaches, are given back, and only the
  // pictures within it are sent to the workers. A far texture thus never holds the room a nearer
  // picture needs, and a picture made and uploaded keeps the place it had, so nothing is made
  // twice while what comes next stays the same.
  // A texture counts as the raster it was made from, the pixels it keeps aside, so that a picture
  // within the bound before its upload stays within it after. One that is not on show but comes
  // again (a palette closed, the blink's lids) is kept as made ahead, so that the next screen's
  // first frame does not give back what its plan would make again.
  std::set<const CachedTexture*> kept;
  const size_t budget = aheadBound(upcoming);
  size_t bytes = 0;
  for (const display::UpcomingPicture& u : upcoming.pictures) {
    float rs = layout_.scale * quantizeScale(u.scale);
    long scaleKey = std::lround(static_cast<double>(rs) * 1024);
    // Made already, in some tints: each that is not on show counts.
    auto it = pictures_.lower_bound({u.picture, scaleKey, 0});
    if (it != pictures_.end() && it->first.picture == u.picture && it->first.scale == scaleKey) {
      for (; it != pictures_.end() && it->first.picture == u.picture && it->first.scale == scaleKey; ++it) {
        CachedTexture& t = it->second;
        if (t.texture && (t.ahead || t.lastUsed != frame_) &&
            (bytes += static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4) <= budget) {
          t.ahead = true;
          kept.insert(&t);
        }
      }
      continue;
    }
    const size_t b = plannedBytes(*u.picture, rs);
    if (b > 0 && (bytes += b) <= budget) upcoming_.push_back({u.picture, rs});
  }
  // Texts are made on this thread, between frames; those made of what no longer comes go.
  upcomingTexts_.clear();
  for (const display::UpcomingText& u : upcoming.texts) {
    float rs = layout_.scale * quantizeScale(u.scale);
    std::string key = textKey(*u.style, rs, std::nullopt);
    auto it = texts_.find(key);
    if (it == texts_.end()) upcomingTexts_.push_back({*u.style, rs});
    else kept.insert(&it->second);
  }
  std::reverse(upcomingTexts_.begin(), upcomingTexts_.end());  // the nearest at the back, taken first
  // A picture off the stage since before the last plan, which this plan does not bring back
  // either, goes too: what a screen showed a while ago (the last category's dresses, the old
  // render scale's textures) does not sit in memory up to the budget. Texts are small and stay.
  auto giveBack = [this, &kept, &gaveBack](auto& map, bool idleToo) {
    for (auto it = map.begin(); it != map.end();) {
      const CachedTexture& t = it->second;
      bool idle = idleToo && !t.ahead && t.lastUsed < plannedFrame_ && t.lastUsed != frame_;
      if ((t.ahead || idle) && !kept.contains(&t)) {
        drop(it->second);
        it = map.erase(it);
        gaveBack = true;
      } else {
        ++it;
      }
    }
  };
  giveBack(pictures_, true);
  giveBack(texts_, false);
  plannedFrame_ = frame_;
  sendAhead();
  return gaveBack || !upcomingTexts_.empty() || keys() != before;
}

bool TextureCache::uploadAhead(double ms, bool make) {
  const Uint64 start = SDL_GetPerformanceCounter();
  const double ticks = ms * static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
  auto timeLeft = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) < ticks; };
  auto made = [this](CachedTexture& t) {
    t.lastUsed = frame_;
    t.ahead = t.texture != nullptr;
  };
  RasterPool::Job job;
  Raster r;
  bool took = false;
  while (timeLeft()) {
    if (!pool_->takeNearestAhead(job, r)) {
      // Without workers the pictures are made here, a band at a time, in the time left.
      double left = ms - static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000 /
                             static_cast<double>(SDL_GetPerformanceFrequency());
      if (!make || pool_->threaded() || !pool_->step(left)) break;
      continue;
    }
    took = true;
    auto [it, fresh] = pictures_.try_emplace({job.picture, std::lround(static_cast<double>(job.scale) * 1024), kNoTint});
    if (!fresh) continue;
    it->second = textureOf(*job.picture, r, job.scale, std::nullopt, false);
    made(it->second);
  }
  while (timeLeft() && !upcomingTexts_.empty()) {
    auto [it, fresh] = texts_.try_emplace(textKey(upcomingTexts_.back().style, upcomingTexts_.back().scale, std::nullopt));
    if (fresh) it->second = textOf(upcomingTexts_.back().style, upcomingTexts_.back().scale, std::nullopt, false), made(it->second);
    upcomingTexts_.pop_back();
  }
  bool more = !timeLeft();
  if (!took) return more;
  // What is uploaded is no longer made ahead.
  auto uploaded = [this](const RasterPool::Job& j) {
    return pictures_.contains({j.picture, std::lround(static_cast<double>(j.scale) * 1024), kNoTint});
  };
  std::erase_if(upgrades_, uploaded);
  std::erase_if(upcoming_, uploaded);
  sendAhead();
  return more;
}

void TextureCache::sendAhead() {
  sentUpgrades_ = upgrades_;
  // What is sent fits beside the textures kept ahead (prefetch bounded the two together), so the
  // workers may hold all of it.
  size_t bytes = 0;
  for (const auto* list : {&upgrades_, &upcoming_})
    for (const RasterPool::Job& j : *list) bytes += RasterPool::bytesOf(j);
  pool_->ahead(upgrades_, upcoming_, bytes);
}

CachedTexture* TextureCache::text(const display::TextStyle& style, float rs, std::optional<Color> tint, bool turned) {
  if (!(rs > 0) || style.text.empty()) return nullptr;
  std::string key = textKey(style, rs, tint);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    ++rasterizations_;
    it = texts_.emplace(std::move(key), textOf(style, rs, tint, turned)).first;
  } else {
    reuse(it->second, turned);
  }
  it->second.lastUsed = frame_;
  return it->second.texture ? &it->second : nullptr;
}

CachedTexture TextureCache::textOf(const display::TextStyle& style, float rs, std::optional<Color> tint, bool turned) {
  CachedTexture t;
  ContentSdl::TextImage ti = content_.renderText(style, rs);
  if (!ti.image) return t;
  t.w = ti.image->width, t.h = ti.image->height;
  t.scale = rs;
  t.box = ti.box;
  t.bytes = static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4;
  bytes_ += t.bytes;
  keepPixels(t, *ti.image, compositor_ ? oneColourSource()(*ti.image) : nullptr, tint, turned);
  t.texture = makeTexture(*ti.image, tint);
  return t;
}

StrokeUpload TextureCache::strokes(display::StrokeLayer& layer, float clipScale) {
  display::StrokeRaster& raster = layer.raster();
  raster.update(layout_.scale * quantizeScale(clipScale));
  const Image& img = raster.image();
  if (img.width <= 0 || img.height <= 0) return {};
  const display::Clip* c = &layer;
  StrokeTex& st = strokes_[c];
  if (st.owner.lock().get() != c) {
    // A new layer (perhaps at the address of a freed one).
    if (st.texture) SDL_DestroyTexture(st.texture);
    st = StrokeTex{};
    st.owner = layer.weak_from_this();
  }
  st.lastUsed = frame_;
  if (!st.texture || st.w != img.width || st.h != img.height) {
    if (st.texture) SDL_DestroyTexture(st.texture);
    // Static, not streaming: updates come from the raster's own buffer, and a streaming texture
    // would keep a third copy of the layer in SDL's GL renderers.
    st.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!st.texture) return {};
    SDL_SetTextureBlendMode(st.texture, SDL_BLENDMODE_BLEND);
    st.w = img.width, st.h = img.height;
    st.generation = ~0ull;
  }
  StrokeUpload up;
  up.texture = st.texture;
  if (st.generation != raster.generation()) {
    raster.takeDirty();
    SDL_UpdateTexture(st.texture, nullptr, img.pixels.data(), img.width * 4);
    st.generation = raster.generation();
    strokeUploadPixels_ += img.width * img.height;
    up.whole = true;
  } else {
    display::PixelRect d = raster.takeDirty().intersected({0, 0, img.width, img.height});
    if (!d.empty()) {
      // Only the dirty rectangle: the row pitch is the whole buffer's.
      SDL_Rect r{d.x, d.y, d.w, d.h};
      SDL_UpdateTexture(st.texture, &r, &img.pixels[static_cast<size_t>(d.y) * img.width + d.x], img.width * 4);
      strokeUploadPixels_ += d.w * d.h;
      up.part = d;
    }
  }
  return up;
}

SDL_Texture* TextureCache::loadedImage(display::Loader& loader, std::optional<Color> tint) {
  const Image* img = loader.image();
  if (!img || img->width <= 0 || img->height <= 0) return nullptr;
  const display::Clip* c = &loader;
  LoaderTex& lt = loaders_[c];
  if (lt.owner.lock().get() != c || lt.image != img || lt.tint != tint || !lt.texture) {
    if (lt.texture) SDL_DestroyTexture(lt.texture);
    lt = LoaderTex{};
    lt.owner = loader.weak_from_this();
    lt.image = img;
    lt.tint = tint;
    lt.texture = makeTexture(*img, tint);
    ++rasterizations_;
  }
  lt.lastUsed = frame_;
  return lt.texture;
}

// --- memory ---

// The images made ahead grow with the render scale, but slower than the textures on show: at a
// large scale the next screen's images and the textures of the one on show would add up.
size_t TextureCache::aheadBudget() const {
  return static_cast<size_t>(static_cast<double>(kAheadBytes) * layout_.scale * std::sqrt(layout_.scale));
}

// The bound holds what the next touch may show (the parts the game named, the next screen), and a
// little more (the next frames of the timelines on show, hidden clips), within the ceiling of
// aheadBudget: a screen whose next touch shows little holds little ahead. What is on show and
// what is made ahead share the screen budget besides: a screen that shows much leaves less room
// ahead, since the two are held together at the moment the next screen comes.
size_t TextureCache::aheadBound(const display::Upcoming& upcoming) const {
  // Without workers, what was not made ahead is made after the touch, on the thread that draws:
  // the whole share is kept.
  if (!pool_->threaded()) return aheadBudget();
  size_t next = 0;
  for (const display::UpcomingPicture& u : upcoming.pictures) {
    if (u.steps > display::kNextTouchSteps) break;
    float rs = layout_.scale * quantizeScale(u.scale);
    long scaleKey = std::lround(static_cast<double>(rs) * 1024);
    auto it = pictures_.lower_bound({u.picture, scaleKey, 0});
    bool made = it != pictures_.end() && it->first.picture == u.picture && it->first.scale == scaleKey && it->second.texture;
    if (made && it->second.lastUsed == frame_ && !it->second.ahead) continue;  // on show
    next += plannedBytes(*u.picture, rs);
  }
  const size_t more = static_cast<size_t>(static_cast<double>(kAheadMoreBytes) * layout_.scale * layout_.scale);
  const size_t screen = static_cast<size_t>(static_cast<double>(kScreenBytes) * layout_.scale * layout_.scale);
  const size_t shown = bytesOnShow();
  return std::min({aheadBudget(), next + more, screen > shown ? screen - shown : 0});
}

size_t TextureCache::bytesOnShow() const {
  size_t bytes = 0;
  auto add = [&bytes, this](const auto& textures) {
    for (const auto& [k, t] : textures)
      if (t.texture && t.lastUsed == frame_ && !t.ahead) bytes += t.bytes;
  };
  add(pictures_), add(texts_);
  return bytes;
}

size_t TextureCache::plannedBytes(const display::Picture& pic, float rs) const {
  if (uniform_.contains(&pic)) return 4;
  auto [w, h] = ContentSdl::rasterSize(pic, rs);
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

size_t TextureCache::textureBudget() const {
  return static_cast<size_t>(static_cast<double>(budget_) * layout_.scale * layout_.scale);
}

// After the first frame of a new screen, every picture and text that frame did not draw belonged
// to the screen that left (or to another render scale) and is given back; otherwise the least
// recently used go when the budget is passed. What this frame drew always stays.
void TextureCache::evict(bool screenChanged) {
  // Stroke and loader textures go with their clip, or once unused for a while (or since the screen
  // changed).
  auto dropStale = [this, screenChanged](auto& textures) {
    for (auto it = textures.begin(); it != textures.end();) {
      const auto& t = it->second;
      if (t.owner.expired() || (t.lastUsed != frame_ && (screenChanged || frame_ - t.lastUsed > 600))) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  };
  if (screenChanged || frame_ % 60 == 0) {
    // A stretch lasts while its size comes back (a bob between two sizes), as strokes do.
    if (compositor_) compositor_->dropUnused(frame_, screenChanged ? 0 : 600);
    dropStale(strokes_);
    dropStale(loaders_);
  }
  size_t budget = screenChanged ? 0 : textureBudget();
  // What the compositor made (its stretches, its band) counts with the textures.
  if (bytes() <= budget) return;
  std::vector<std::pair<std::uint64_t, CachedTexture*>> all;
  for (auto& [k, t] : pictures_) all.emplace_back(t.lastUsed, &t);
  for (auto& [k, t] : texts_) all.emplace_back(t.lastUsed, &t);
  std::sort(all.begin(), all.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (auto& [used, t] : all) {
    if (bytes() <= budget || used == frame_) break;
    // Uploaded for what comes next, within the bound of what is made ahead: prefetch gives
    // them back when they no longer come.
    if (screenChanged && t->ahead) continue;
    drop(*t);
  }
  for (auto it = pictures_.begin(); it != pictures_.end();) it = it->second.texture || it->second.lastUsed == frame_ ? std::next(it) : pictures_.erase(it);
  for (auto it = texts_.begin(); it != texts_.end();) it = it->second.texture || it->second.lastUsed == frame_ ? std::next(it) : texts_.erase(it);
}

void TextureCache::drop(CachedTexture& t) {
  for (SDL_Texture* texture : {t.texture, t.withAlpha}) {
    if (!texture) continue;
    if (compositor_) compositor_->forget(texture);
    SDL_DestroyTexture(texture);
  }
  t.withAlpha = nullptr;
  bytes_ -= t.bytes;
  t.texture = nullptr;
  t.pixels.reset();
  t.bytes = 0;
  t.ahead = false;
}

void TextureCache::release() {
  if (compositor_) compositor_->release();
  for (auto& [k, t] : pictures_) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.withAlpha) SDL_DestroyTexture(t.withAlpha);
  }
  for (auto& [k, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : strokes_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : loaders_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  pictures_.clear(), texts_.clear(), strokes_.clear(), loaders_.clear();
  bytes_ = 0;
}

}  // namespace platform::sdl
