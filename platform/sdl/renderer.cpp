#include "platform/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "platform/display/loader.h"
#include "platform/display/stroke_layer.h"
#include "platform/display/stroke_raster.h"

namespace platform::sdl {

using display::Clip;
using display::Color;
using display::Image;
using display::Matrix;
using display::Point;
using display::Rect;

namespace {

// Raster scales come in steps, so a tween of a clip's scale makes a few rasters, not one a frame.
float quantizeScale(float s) {
  if (!(s > 0) || !std::isfinite(s)) return 0;
  float step = s < 2 ? 1.0f / 16 : 0.25f;
  float q = std::ceil(s / step - 0.001f) * step;
  return std::clamp(q, 1.0f / 16, 8.0f);
}

// A texture's scale mode is texture state, not draw state: flush the queued draws before changing
// it, so a texture drawn twice in a frame keeps the mode each draw asked for.
void setScaleMode(SDL_Renderer* r, SDL_Texture* t, SDL_ScaleMode mode) {
  SDL_ScaleMode current;
  if (SDL_GetTextureScaleMode(t, &current) == 0 && current == mode) return;
  SDL_RenderFlush(r);
  SDL_SetTextureScaleMode(t, mode);
}

// Whether a copy through m is turned: rotated (by a hundredth of a degree or more) or flipped.
bool turned(const Matrix& m) {
  return std::fabs(std::atan2(m.b, m.a)) >= 0.01f * 3.14159265358979f / 180.0f || m.a * m.d - m.b * m.c < 0;
}

// Red, green and blue replaced, alpha kept: once per tint, never per frame.
void recolor(std::vector<std::uint32_t>& px, Color tint) {
  for (std::uint32_t& p : px) p = (p & 0xff000000u) | (tint & 0xffffff);
}

bool isSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

Uint8 alphaByte(float a) { return static_cast<Uint8>(std::clamp(std::lround(a * 255.0f), 0l, 255l)); }

std::string textKey(const display::TextStyle& s, float scale, std::optional<Color> tint) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "|%g|%06x|%g|%06x|%d|%g|%ld|%x", static_cast<double>(s.size), s.color,
                static_cast<double>(s.outline), s.outlineColor, static_cast<int>(s.align),
                static_cast<double>(s.width), std::lround(static_cast<double>(scale) * 1024),
                tint ? *tint : 0x1000000u);
  return s.text + buf;
}

}  // namespace

Uint32 Renderer::wakeEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

Renderer::Renderer(SDL_Renderer* renderer, ContentSdl& content, int workers)
    : Renderer(renderer, content, std::make_unique<RasterPool>(content, workers, [] {
        // One wake uploads every image done by then: a burst of small pictures wakes the loop
        // once, not once each.
        SDL_Event e{};
        e.type = wakeEvent();
        if (e.type != static_cast<Uint32>(-1) && !SDL_HasEvent(e.type)) SDL_PushEvent(&e);
      })) {}

Renderer::Renderer(SDL_Renderer* renderer, ContentSdl& content, std::unique_ptr<RasterPool> pool)
    : sdl_(renderer),
      content_(content),
      software_(isSoftware(renderer)),
      // Threads that resample turned copies, as many as the machine gives the raster pool: a
      // frame that turns a stage-sized picture has them resample it beside this one. They never
      // change a pixel, so they serve with no raster workers too.
      rotated_(renderer, software_ ? RasterPool::defaultWorkers() : 0),
      pool_(std::move(pool)) {
  // Without an SDL renderer yet, the pictures made may serve either kind.
  pool_->setOneColour(software_ || !sdl_);
  int w = 0, h = 0;
  if (sdl_ && SDL_GetRendererOutputSize(sdl_, &w, &h) == 0 && w > 0 && h > 0) outW_ = w, outH_ = h;
  // The software renderer copies the target into the window's surface: in the surface's own
  // format that is a copy of rows, where from ARGB each pixel would be converted, and so is
  // drawing an opaque picture into the target. RGB888 is ARGB8888 without alpha: SDL blends into
  // it with the same code and rounding, and the window shows no alpha.
  SDL_Window* window = software_ ? SDL_RenderGetWindow(sdl_) : nullptr;
  if (window && SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888) targetFormat_ = SDL_PIXELFORMAT_RGB888;
  computeLayout();
  content_.setMadeAhead([this](const display::Picture& p) { return pool_->anyDone(p); });
}

std::unique_ptr<RasterPool> Renderer::takePool() {
  content_.setMadeAhead(nullptr);
  return std::move(pool_);
}

Renderer::~Renderer() {
  // Once the pool is taken, the content asks the renderer that took it.
  if (pool_) content_.setMadeAhead(nullptr);
  pool_.reset();  // its workers finish the pictures under way first
  releaseTextures();
  if (target_) SDL_DestroyTexture(target_);
}

void Renderer::setOutputSize(int w, int h) {
  outW_ = std::max(w, 1), outH_ = std::max(h, 1);
  computeLayout();
}

void Renderer::setRenderScale(float scale) {
  fixedScale_ = scale > 0 ? scale : 0;
  computeLayout();
}

void Renderer::computeLayout() {
  // The stage's width follows the window's shape (1160 to 1867 units), so within that range the
  // stage fills the window; beyond it, bars.
  width_ = display::Stage::widthFor(static_cast<float>(outW_), static_cast<float>(outH_));
  float fit = std::min(static_cast<float>(outW_) / width_, static_cast<float>(outH_) / display::Stage::kHeight);
  int bw = std::max(1, static_cast<int>(std::lround(width_ * fit)));
  int bh = std::max(1, static_cast<int>(std::lround(display::Stage::kHeight * fit)));
  box_ = {(outW_ - bw) / 2, (outH_ - bh) / 2, bw, bh};
  float scale = fixedScale_ > 0 ? fixedScale_ : std::clamp(fit, 0.25f, 4.0f);
  if (scale != scale_) previousScale_ = scale_, upcoming_.clear(), upcomingTexts_.clear();
  scale_ = scale;
  whole_ = true;
}

float Renderer::left() const { return (display::Stage::kWidth - width_) / 2; }

Point Renderer::windowToStage(int px, int py) const {
  return {(static_cast<float>(px) + 0.5f - box_.x) * width_ / box_.w + left(),
          (static_cast<float>(py) + 0.5f - box_.y) * display::Stage::kHeight / box_.h};
}

Rect Renderer::stageToWindow(Rect r) const {
  float sx = box_.w / width_, sy = box_.h / display::Stage::kHeight;
  return {box_.x + (r.x - left()) * sx, box_.y + r.y * sy, r.w * sx, r.h * sy};
}

bool Renderer::ensureTarget() {
  int w = std::max(1, static_cast<int>(std::lround(width_ * scale_)));
  int h = std::max(1, static_cast<int>(std::lround(display::Stage::kHeight * scale_)));
  if (target_ && w == targetW_ && h == targetH_) return true;
  if (target_) SDL_DestroyTexture(target_);
  target_ = SDL_CreateTexture(sdl_, targetFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
  targetW_ = target_ ? w : 0, targetH_ = target_ ? h : 0;
  whole_ = true;
  return target_ != nullptr;
}

bool Renderer::draw(display::Stage& stage) {
  giveBackScreenThatLeft();
  ++frame_;
  stats_.drawCalls = 0, stats_.drawnPixels = 0, stats_.rasterizations = 0, stats_.strokeUploadPixels = 0;
  if (!ensureTarget()) return false;
  // The anchored controls follow the edges of the stage this window shows.
  if (stage.width() != width_) stage.setWidth(width_);
  bool screenChanged = stage.screen() != screen_;
  screen_ = stage.screen();
  items_.clear();
  upgrades_.clear();
  screenChanged_ = screenChanged;
  // The target's left edge is the stage's left(): the reference layout lies centred in it.
  collect(stage.top(), Matrix{1, 0, 0, 1, -left(), 0}, 1.0f, std::nullopt, kNoClip);
  // The screen that left gives its textures back before the new screen uploads many, so the two
  // never sit in memory together; the last frame's copies may point at them, so it is drawn whole.
  // When the new screen's pictures were uploaded ahead, they go after the frame is presented.
  size_t uploads = 0;
  for (const Pending& p : pending_) uploads += static_cast<size_t>(items_[p.item].texW) * items_[p.item].texH * 4;
  if (screenChanged && uploads > aheadBudget() / 4) evict(true), whole_ = true;
  else leftBehind_ = screenChanged;
  resolvePending();
  if (upgrades_.size() != sentUpgrades_.size() ||
      !std::equal(upgrades_.begin(), upgrades_.end(), sentUpgrades_.begin(), [](const auto& a, const auto& b) {
        return a.picture == b.picture && a.scale == b.scale;
      }))
    sendAhead();
  Damage damage;
  bool whole = whole_;
  if (whole) damage.add({0, 0, targetW_, targetH_});
  else damage = difference(drawn_, items_);
  whole_ = false;
  std::swap(drawn_, items_);
  if (damage.empty()) {
    evict(false);
    return false;
  }
  SDL_SetRenderTarget(sdl_, target_);
  redraw(damage);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderTarget(sdl_, nullptr);
  copyToWindow(damage, whole);
  evict(false);
  return true;
}

void Renderer::copyToWindow(const Damage& damage, bool whole) {
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  bool oneToOne = box_.w == targetW_ && box_.h == targetH_;
  setScaleMode(sdl_, target_, oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  shown_.clear();
  // A GPU's back buffer is undefined after a present, and a scaled copy spreads each pixel over its
  // neighbours: those copy the whole frame. A window surface keeps its pixels, so a frame that
  // changed a sparkle copies and shows the sparkle, not the whole window three times over.
  if (whole || !software_ || !oneToOne) {
    // The letterbox bars; without them the copy covers every pixel (a GPU is told to clear
    // anyway, which spares it reading back the last frame).
    if (!software_ || box_.x != 0 || box_.y != 0 || box_.w != outW_ || box_.h != outH_) {
      SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
      SDL_RenderClear(sdl_);
    }
    SDL_RenderCopy(sdl_, target_, nullptr, &box_);
    return;
  }
  for (const SDL_Rect& r : damage.rects()) {
    // Widened to rows of whole 16 bytes, which SDL copies with SSE (others 8 bytes at a time);
    // the pixels beside the changed ones are in the window already.
    int x0 = r.x & ~3, x1 = std::min((r.x + r.w + 3) & ~3, targetW_);
    SDL_Rect src{x0, r.y, x1 - x0, r.h};
    SDL_Rect dst{box_.x + x0, box_.y + r.y, src.w, r.h};
    SDL_RenderCopy(sdl_, target_, &src, &dst);
    shown_.push_back(dst);
  }
}

void Renderer::present() {
  SDL_Window* window = shown_.empty() ? nullptr : SDL_RenderGetWindow(sdl_);
  if (window) {
    SDL_RenderFlush(sdl_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // The areas were placed for a window of outW_ x outH_. Once its size has changed they mean
    // nothing there: the whole window is shown, and drawn again for its new size.
    SDL_Surface* surface = w == outW_ && h == outH_ ? SDL_GetWindowSurface(window) : nullptr;
    if (surface) {
      std::vector<SDL_Rect> inside = clipToSurface(shown_, surface->w, surface->h);
      if (inside.empty() ||
          SDL_UpdateWindowSurfaceRects(window, inside.data(), static_cast<int>(inside.size())) == 0)
        return;
    }
    whole_ = true;
  }
  SDL_RenderPresent(sdl_);
}

std::vector<SDL_Rect> clipToSurface(const std::vector<SDL_Rect>& rects, int w, int h) {
  std::vector<SDL_Rect> inside;
  const SDL_Rect surface{0, 0, w, h};
  for (const SDL_Rect& r : rects) {
    SDL_Rect part;
    if (SDL_IntersectRect(&r, &surface, &part)) inside.push_back(part);
  }
  return inside;
}

void Renderer::giveBackScreenThatLeft() {
  if (leftBehind_) evict(true);
  leftBehind_ = false;
}

void Renderer::redraw(const Damage& damage) {
  for (const SDL_Rect& area : damage.rects()) {
    SDL_RenderSetClipRect(sdl_, &area);
    stats_.drawnPixels += area.w * area.h;
    // Nothing under the top-most plain copy of opaque pixels over the whole area shows (a
    // full-screen backdrop): drawing starts there.
    auto under = std::find_if(drawn_.rbegin(), drawn_.rend(), [&](const DrawItem& item) { return hides(item, area); });
    if (under == drawn_.rend()) {
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl_, (background_ >> 16) & 0xff, (background_ >> 8) & 0xff, background_ & 0xff, 255);
      SDL_RenderFillRect(sdl_, &area);
    }
    for (auto it = under == drawn_.rend() ? drawn_.begin() : std::prev(under.base()); it != drawn_.end(); ++it) {
      const DrawItem& item = *it;
      SDL_Rect clip;
      if (!SDL_IntersectRect(&item.bounds, &area, &clip)) continue;
      if (item.clip.w >= 0 && !SDL_IntersectRect(&item.clip, &area, &clip)) continue;
      if (item.clip.w < 0) clip = area;
      SDL_RenderSetClipRect(sdl_, &clip);
      copy(item, clip);
    }
    drawTurned();
  }
}

void Renderer::drawTurned() {
  // The band texture and buffers count with the cached textures.
  size_t before = rotated_.bytes();
  rotated_.flush();
  stats_.textureBytes = stats_.textureBytes - before + rotated_.bytes();
}

bool Renderer::hides(const DrawItem& item, const SDL_Rect& area) {
  auto inside = [&area](const SDL_Rect& r) {
    return r.x <= area.x && r.y <= area.y && r.x + r.w >= area.x + area.w && r.y + r.h >= area.y + area.h;
  };
  // What copy() draws as a plain copy without blending.
  return item.opaque && item.alpha == 255 && item.dst.w > 0 && inside(item.dst) && (item.clip.w < 0 || inside(item.clip));
}

bool Renderer::readPixels(std::vector<std::uint32_t>& argb, int& w, int& h) {
  if (!target_) return false;
  argb.assign(static_cast<size_t>(targetW_) * static_cast<size_t>(targetH_), 0);
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, target_);
  int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), targetW_ * 4);
  SDL_SetRenderTarget(sdl_, previous);
  if (rc != 0) return false;
  w = targetW_, h = targetH_;
  return true;
}

// --- the frame's copies ---

void Renderer::collect(Clip& c, const Matrix& parent, float alpha, std::optional<Color> tint, SDL_Rect clip) {
  if (!c.visible || c.isMask()) return;
  float a = alpha * c.alpha;
  Uint8 a8 = alphaByte(a);
  if (a8 == 0) return;
  Matrix m = parent * c.localMatrix();
  if (m.a * m.d - m.b * m.c == 0) return;  // scaled to nothing
  if (c.tint()) tint = c.tint();

  auto* strokes = dynamic_cast<display::StrokeLayer*>(&c);
  // A mask on anything but a stroke layer (which applies its mask itself) clips to the mask's box.
  if (c.mask() && !strokes) {
    Rect b = c.mask()->getBounds();
    b.x -= left();
    int x0 = static_cast<int>(std::floor(b.x * scale_)), y0 = static_cast<int>(std::floor(b.y * scale_));
    SDL_Rect r{x0, y0, static_cast<int>(std::ceil(b.right() * scale_)) - x0,
               static_cast<int>(std::ceil(b.bottom() * scale_)) - y0};
    if (r.w <= 0 || r.h <= 0) return;
    if (clip.w >= 0 && !SDL_IntersectRect(&clip, &r, &r)) return;
    clip = r;
  }

  DrawItem item;
  item.m = m, item.alpha = a8, item.clip = clip, item.tint = tint ? (*tint & 0xffffff) : kNoTint;
  bool turnedCopy = software_ && turned(m);  // a copy that RotatedCopy draws
  if (auto* pic = dynamic_cast<display::PictureClip*>(&c)) {
    const display::Picture& p = pic->picture();
    float q = quantizeScale(std::max(m.scaleX(), m.scaleY()));
    item.content = &p;
    bool pending = false;
    if (Tex* t = pictureTexture(p, q, tint, turnedCopy, pending)) {
      item.texture = textureFor(*t, a8, turned(m)), item.texW = t->w, item.texH = t->h;
      item.box = t->box, item.opaque = t->opaque;
      item.kept = true;
      item.pixels = t->pixels.get();
      add(std::move(item));
    } else if (pending) {
      // Its box is known from its size; a copy off the target needs no picture at all.
      float rs = scale_ * q;
      auto [w, h] = ContentSdl::rasterSize(p, rs);
      item.box = {0, 0, static_cast<float>(w) / rs, static_cast<float>(h) / rs};
      item.texW = w, item.texH = h;
      if (add(std::move(item), true)) {
        pending_.push_back({items_.size() - 1, &p, rs});
        if (!madeAhead_.contains(RasterPool::keyOf(p, rs))) pool_->need(p, rs);
      }
    }
  } else if (auto* text = dynamic_cast<display::TextClip*>(&c)) {
    float rs = scale_ * quantizeScale(std::max(m.scaleX(), m.scaleY()));
    if (Tex* t = textTexture(text->style(), rs, tint, turnedCopy)) {
      item.content = text, item.holder = text->weak_from_this();
      item.texture = t->texture, item.texW = t->w, item.texH = t->h, item.box = t->box, item.kept = true;
      item.pixels = t->pixels.get();
      add(std::move(item));
    }
  } else if (strokes) {
    collectStrokes(c, m, a8, clip);
  } else if (dynamic_cast<display::Loader*>(&c)) {
    collectLoader(c, m, a8, tint, clip);
  }
  for (const auto& ch : c.children()) collect(*ch, m, a, tint, clip);
}

SDL_Rect Renderer::pixelBounds(const Rect& local, const Matrix& m) const {
  // One pixel more on every side: edges are rounded and filtered.
  Rect b = (Matrix{scale_, 0, 0, scale_, 0, 0} * m).apply(local);
  int x0 = static_cast<int>(std::floor(b.x)) - 1, y0 = static_cast<int>(std::floor(b.y)) - 1;
  return {x0, y0, static_cast<int>(std::ceil(b.right())) + 1 - x0, static_cast<int>(std::ceil(b.bottom())) + 1 - y0};
}

SDL_Rect Renderer::snapped(const Rect& local, const Matrix& itemMatrix, int texW, int texH) const {
  Matrix m = Matrix{scale_, 0, 0, scale_, 0, 0} * itemMatrix;
  // Snapped to whole pixels, and exactly the texture's size when within a pixel of it.
  float sx = std::sqrt(m.a * m.a + m.b * m.b);
  if (!(sx > 0)) return {};
  float sy = (m.a * m.d - m.b * m.c) / sx;
  float x = m.tx + local.x * sx, y = m.ty + local.y * sy;
  int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
  int x1 = static_cast<int>(std::lround(x + local.w * sx)), y1 = static_cast<int>(std::lround(y + local.h * sy));
  if (x1 <= x0 || y1 <= y0) return {};
  SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
  if (std::abs(dst.w - texW) <= 1 && std::abs(dst.h - texH) <= 1) dst.w = texW, dst.h = texH;
  return dst;
}

bool Renderer::place(DrawItem& item) const {
  if (item.box.empty()) return false;
  SDL_Rect target{0, 0, targetW_, targetH_};
  item.dst = {};
  if (!turned(item.m)) {
    item.dst = snapped(item.box, item.m, item.texW, item.texH);
    if (item.dst.w <= 0) return false;
  }
  // An axis-aligned copy touches its snapped rectangle and no more.
  SDL_Rect b = item.dst.w > 0 ? item.dst : pixelBounds(item.box, item.m);
  if (!SDL_IntersectRect(&b, &target, &b)) return false;
  if (item.clip.w >= 0 && !SDL_IntersectRect(&b, &item.clip, &b)) return false;
  item.bounds = b;
  if (item.changed.w > 0 && !SDL_IntersectRect(&item.changed, &b, &item.changed)) item.changed = {};
  return true;
}

bool Renderer::add(DrawItem item, bool pending) {
  if ((!item.texture && !pending) || !place(item)) return false;
  items_.push_back(std::move(item));
  return true;
}

void Renderer::copy(const DrawItem& item, const SDL_Rect& clip) {
  SDL_Texture* tex = item.texture;
  ++stats_.drawCalls;
  // Faded copies of one colour go through the band too: SDL's faded copy is slow in software.
  bool oneColourFade = item.alpha < 255 && item.pixels && !item.pixels->alpha.empty();
  if (item.dst.w > 0 && !oneColourFade) {
    drawTurned();
    bool sized = item.dst.w == item.texW && item.dst.h == item.texH;
    if (SDL_Texture* s = sized ? nullptr : stretched(item, clip)) tex = s, sized = true;
    setScaleMode(sdl_, tex, sized ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureAlphaMod(tex, item.alpha);
    // An opaque picture at full alpha is a plain copy (much cheaper in the software renderer).
    SDL_SetTextureBlendMode(tex, item.opaque && item.alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(sdl_, tex, nullptr, &item.dst);
    return;
  }
  const Rect& local = item.box;
  Matrix m = Matrix{scale_, 0, 0, scale_, 0, 0} * item.m;
  float sx = std::sqrt(m.a * m.a + m.b * m.b);
  if (sx <= 0) return;
  float det = m.a * m.d - m.b * m.c;
  float sy = det / sx;
  if (sy == 0) return;
  if (item.pixels) {
    // Texture pixels -> target pixels (onto the snapped rectangle when not turned).
    Matrix toTarget = item.dst.w > 0 ? Matrix{static_cast<float>(item.dst.w) / item.texW, 0, 0,
                                              static_cast<float>(item.dst.h) / item.texH,
                                              static_cast<float>(item.dst.x), static_cast<float>(item.dst.y)}
                                     : m * Matrix{local.w / item.texW, 0, 0, local.h / item.texH, local.x, local.y};
    SDL_Rect area;
    if (SDL_IntersectRect(&clip, &item.bounds, &area)) rotated_.add(*item.pixels, toTarget, area, item.alpha);
    return;
  }
  drawTurned();
  // Turned, with SDL's rotated copy (fast where the GPU does it).
  SDL_SetTextureAlphaMod(tex, item.alpha);
  float angle = std::atan2(m.b, m.a) * 180.0f / 3.14159265358979f;
  float x = local.x * sx, w = local.w * sx;
  float y = sy > 0 ? local.y * sy : (local.y + local.h) * sy;
  float h = local.h * std::fabs(sy);
  bool flip = sy < 0;
  // Rotated about the clip's origin, which lies at (-x, -y) from the box's corner before rotation.
  SDL_FRect dst{m.tx + x, m.ty + y, w, h};
  SDL_FPoint center{-x, -y};
  setScaleMode(sdl_, tex, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_RenderCopyExF(sdl_, tex, nullptr, &dst, angle, &center, flip ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

// The software renderer stretches a scaled copy into a fresh surface every time, then blends that.
// A copy that is not clipped stretches the whole texture to its size alone, so the stretch made
// once, the same way, and kept while that size is drawn gives the same pixels, copied unscaled.
// A clipped copy SDL stretches afresh from the clip's corner, a little unlike the whole copy
// there: it is drawn from the whole stretch (made at once), so that the areas of a frame redrawn
// match the rest. A whole copy's size is kept from its second copy on (a scale tween draws each
// size once), and the copies kept stay within a sixteenth of the texture budget.
SDL_Texture* Renderer::stretched(const DrawItem& item, const SDL_Rect& clip) {
  const SDL_Rect& d = item.dst;
  if (!software_ || !item.kept) return nullptr;
  bool cut = d.x < clip.x || d.y < clip.y || d.x + d.w > clip.x + clip.w || d.y + d.h > clip.y + clip.h;
  auto [it, fresh] = stretched_.try_emplace({item.texture, d.w, d.h});
  Stretched& s = it->second;
  s.lastUsed = frame_;
  if (s.texture || (fresh && !cut)) return s.texture;
  size_t bytes = static_cast<size_t>(d.w) * static_cast<size_t>(d.h) * 4;
  // Past the budget, the stretches this frame has not drawn make room first.
  if (stretchedBytes_ + bytes > textureBudget() / 16) dropStretched(nullptr, false);
  if (stretchedBytes_ + bytes > textureBudget() / 16) return nullptr;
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
  stats_.textureBytes += bytes, stretchedBytes_ += bytes;
  return s.texture;
}

void Renderer::dropStretched(SDL_Texture* of, bool all, std::uint64_t age) {
  // Ordered by texture first: one texture's copies are one run of the map.
  constexpr int kLeast = std::numeric_limits<int>::min();
  auto it = of ? stretched_.lower_bound({of, kLeast, kLeast}) : stretched_.begin();
  while (it != stretched_.end() && (!of || std::get<0>(it->first) == of)) {
    Stretched& s = it->second;
    if (!of && !all && frame_ - s.lastUsed <= age) {
      ++it;
      continue;
    }
    if (s.texture) SDL_DestroyTexture(s.texture);
    stats_.textureBytes -= s.bytes, stretchedBytes_ -= s.bytes;
    it = stretched_.erase(it);
  }
}

// --- textures ---

SDL_Texture* Renderer::makeTexture(const Image& img, std::optional<Color> tint, Uint32 format) {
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

void Renderer::keepPixels(Tex& t, const Image* img, std::shared_ptr<const ResampleSource> oneColour,
                          std::optional<Color> tint, bool turned) {
  if (!software_ || !img || img->width != t.w || img->height != t.h) return;
  // A picture of one colour keeps its alpha for faded copies too; a tint makes one colour.
  std::shared_ptr<const ResampleSource> kept;
  if (tint) {
    Image tinted = *img;
    recolor(tinted.pixels, *tint);
    kept = std::make_shared<ResampleSource>(ResampleSource::from(tinted));
  } else if (oneColour) {
    kept = std::move(oneColour);
  } else if (turned) {
    kept = std::make_shared<ResampleSource>(ResampleSource::from(*img));
  } else {
    return;
  }
  keep(t, std::move(kept));
}

void Renderer::keep(Tex& t, std::shared_ptr<const ResampleSource> kept) {
  t.bytes += kept->bytes();
  stats_.textureBytes += kept->bytes();
  t.pixels = std::move(kept);
}

void Renderer::keepReadBack(Tex& t) {
  if (std::shared_ptr<Image> img = readBack(t))
    keep(t, std::make_shared<const ResampleSource>(ResampleSource::from(std::move(*img))));
}

Renderer::Tex Renderer::textureOf(const display::Picture& pic, const Raster& r, float rs, std::optional<Color> tint,
                                  bool turned) {
  Tex t;
  if (!r.image) return t;
  const Image& img = *r.image;
  t.texture = makeTexture(img, tint, r.opaque ? targetFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888});
  t.w = img.width, t.h = img.height;
  t.scale = rs;
  t.opaque = r.opaque;
  t.hitMask = r.hitMask;
  content_.keepHitMask(pic, r.hitMask);
  t.box = {0, 0, static_cast<float>(img.width) / rs, static_cast<float>(img.height) / rs};
  t.bytes = static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4;
  stats_.textureBytes += t.bytes;
  keepPixels(t, &img, r.oneColour, tint, turned);
  return t;
}

SDL_Texture* Renderer::textureFor(Tex& t, Uint8 alpha, bool turned) {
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
  t.bytes += bytes, stats_.textureBytes += bytes;
  return t.withAlpha;
}

std::shared_ptr<Image> Renderer::readBack(const Tex& t) {
  SDL_Texture* scratch = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, t.w, t.h);
  if (!scratch) return nullptr;
  auto img = std::make_shared<Image>();
  img->width = t.w, img->height = t.h;
  img->pixels.resize(static_cast<size_t>(t.w) * static_cast<size_t>(t.h));
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, scratch);
  SDL_RenderSetClipRect(sdl_, nullptr);
  // A plain copy at its own size, so the target holds exactly the texture's pixels.
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(t.texture, 255);
  setScaleMode(sdl_, t.texture, SDL_ScaleModeNearest);
  bool ok = SDL_RenderCopy(sdl_, t.texture, nullptr, nullptr) == 0 &&
            SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, img->pixels.data(), t.w * 4) == 0;
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(sdl_, previous);
  SDL_DestroyTexture(scratch);
  return ok ? img : nullptr;
}

Renderer::Tex* Renderer::pictureTexture(const display::Picture& pic, float q, std::optional<Color> tint, bool turned,
                                        bool& pending) {
  float rs = scale_ * q;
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
    it->second.ahead = false;
    // First drawn straight (or uploaded ahead): the texture's own pixels serve, read back.
    if (turned && it->second.texture && !it->second.pixels) keepReadBack(it->second);
  }
  it->second.lastUsed = frame_;
  return it->second.texture ? &it->second : nullptr;
}

void Renderer::resolvePending() {
  // Without workers, a frame that may show its pictures late makes what it needs for a few
  // milliseconds and draws without the rest, which come on the frames that follow. Only what it
  // needs: the work ahead waits for the time between frames, which a touch keeps quiet.
  const bool late = !waitForPictures_ && !pool_->threaded() && !pending_.empty();
  if (late) pool_->step(kLateMakeMs, false);
  // A picture drawn in two tints is made once.
  std::map<RasterPool::Key, Raster> made = std::move(madeAhead_);
  madeAhead_.clear();
  for (const Pending& p : pending_) {
    DrawItem& item = items_[p.item];
    item.texture = nullptr;
    std::optional<Color> tint;
    if (item.tint != kNoTint) tint = item.tint;
    PictureKey key{p.picture, std::lround(static_cast<double>(p.scale) * 1024), item.tint};
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
      auto [m, fresh] = made.try_emplace(RasterPool::keyOf(*p.picture, p.scale));
      if (fresh) {
        bool done = true;
        m->second = late ? pool_->takeIfDone(*p.picture, p.scale, done) : pool_->take(*p.picture, p.scale);
        if (!done) {
          made.erase(m);
          continue;
        }
        ++stats_.rasterizations;
      }
      it = pictures_.emplace(key, textureOf(*p.picture, m->second, p.scale, tint, software_ && turned(item.m))).first;
    }
    it->second.lastUsed = frame_;
    const Tex& t = it->second;
    item.texture = textureFor(it->second, item.alpha, turned(item.m)), item.texW = t.w, item.texH = t.h;
    item.box = t.box, item.opaque = t.opaque;
    item.pixels = t.pixels.get();
    if (!t.texture || !place(item)) item.texture = nullptr;
  }
  pending_.clear();
  std::erase_if(items_, [](const DrawItem& d) { return !d.texture; });
}

void Renderer::prefetch(const display::Upcoming& upcoming) {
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
  std::set<const Tex*> kept;
  const size_t budget = aheadBound(upcoming);
  size_t bytes = 0;
  for (const display::UpcomingPicture& u : upcoming.pictures) {
    float rs = scale_ * quantizeScale(u.scale);
    long scaleKey = std::lround(static_cast<double>(rs) * 1024);
    // Made already, in some tints: each that is not on show counts.
    auto it = pictures_.lower_bound({u.picture, scaleKey, 0});
    if (it != pictures_.end() && it->first.picture == u.picture && it->first.scale == scaleKey) {
      for (; it != pictures_.end() && it->first.picture == u.picture && it->first.scale == scaleKey; ++it) {
        Tex& t = it->second;
        if (t.texture && (t.ahead || t.lastUsed != frame_) &&
            (bytes += static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4) <= budget) {
          t.ahead = true;
          kept.insert(&t);
        }
      }
      continue;
    }
    auto [w, h] = ContentSdl::rasterSize(*u.picture, rs);
    if (w > 0 && (bytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4) <= budget)
      upcoming_.push_back({u.picture, rs});
  }
  // Texts are made on this thread, between frames; those made of what no longer comes go.
  upcomingTexts_.clear();
  for (const display::UpcomingText& u : upcoming.texts) {
    float rs = scale_ * quantizeScale(u.scale);
    std::string key = textKey(*u.style, rs, std::nullopt);
    auto it = texts_.find(key);
    if (it == texts_.end()) upcomingTexts_.push_back({*u.style, rs});
    else kept.insert(&it->second);
  }
  std::reverse(upcomingTexts_.begin(), upcomingTexts_.end());  // the nearest at the back, taken first
  // A picture off the stage since before the last plan, which this plan does not bring back
  // either, goes too: what a screen showed a while ago (the last category's dresses, the old
  // render scale's textures) does not sit in memory up to the budget. Texts are small and stay.
  auto giveBack = [this, &kept](auto& map, bool idleToo) {
    for (auto it = map.begin(); it != map.end();) {
      const Tex& t = it->second;
      bool idle = idleToo && !t.ahead && t.lastUsed < plannedFrame_ && t.lastUsed != frame_;
      if ((t.ahead || idle) && !kept.contains(&t)) {
        drop(it->second);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  };
  giveBack(pictures_, true);
  giveBack(texts_, false);
  plannedFrame_ = frame_;
  sendAhead();
}

bool Renderer::uploadAhead(double ms, bool make) {
  const Uint64 start = SDL_GetPerformanceCounter();
  const double ticks = ms * static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
  auto timeLeft = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) < ticks; };
  auto made = [this](Tex& t) {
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

void Renderer::sendAhead() {
  sentUpgrades_ = upgrades_;
  // What is sent fits beside the textures kept ahead (prefetch bounded the two together), so the
  // workers may hold all of it.
  size_t bytes = 0;
  for (const auto* list : {&upgrades_, &upcoming_})
    for (const RasterPool::Job& j : *list) bytes += RasterPool::bytesOf(j);
  pool_->ahead(upgrades_, upcoming_, bytes);
}

Renderer::Tex* Renderer::textTexture(const display::TextStyle& style, float rs, std::optional<Color> tint, bool turned) {
  if (!(rs > 0) || style.text.empty()) return nullptr;
  std::string key = textKey(style, rs, tint);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    ++stats_.rasterizations;
    it = texts_.emplace(std::move(key), textOf(style, rs, tint, turned)).first;
  } else {
    it->second.ahead = false;
    if (turned && it->second.texture && !it->second.pixels) keepReadBack(it->second);
  }
  it->second.lastUsed = frame_;
  return it->second.texture ? &it->second : nullptr;
}

Renderer::Tex Renderer::textOf(const display::TextStyle& style, float rs, std::optional<Color> tint, bool turned) {
  Tex t;
  ContentSdl::TextImage ti = content_.renderText(style, rs);
  if (!ti.image) return t;
  t.w = ti.image->width, t.h = ti.image->height;
  t.scale = rs;
  t.box = ti.box;
  t.bytes = static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4;
  stats_.textureBytes += t.bytes;
  keepPixels(t, ti.image.get(), ResampleSource::ifOneColour(*ti.image), tint, turned);
  t.texture = makeTexture(*ti.image, tint);
  return t;
}

void Renderer::collectStrokes(Clip& c, const Matrix& m, Uint8 alpha, SDL_Rect clip) {
  auto& layer = static_cast<display::StrokeLayer&>(c);
  display::StrokeRaster& raster = layer.raster();
  raster.update(scale_ * quantizeScale(std::max(m.scaleX(), m.scaleY())));
  const Image& img = raster.image();
  if (img.width <= 0 || img.height <= 0) return;
  StrokeTex& st = strokes_[&c];
  if (st.owner.lock().get() != &c) {
    // A new layer (perhaps at the address of a freed one).
    if (st.texture) SDL_DestroyTexture(st.texture);
    st = StrokeTex{};
    st.owner = c.weak_from_this();
  }
  st.lastUsed = frame_;
  if (!st.texture || st.w != img.width || st.h != img.height) {
    if (st.texture) SDL_DestroyTexture(st.texture);
    // Static, not streaming: updates come from the raster's own buffer, and a streaming texture
    // would keep a third copy of the layer in SDL's GL renderers.
    st.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!st.texture) return;
    SDL_SetTextureBlendMode(st.texture, SDL_BLENDMODE_BLEND);
    st.w = img.width, st.h = img.height;
    st.generation = ~0ull;
  }
  DrawItem item;
  item.content = &c, item.holder = c.weak_from_this(), item.version = raster.generation();
  item.texture = st.texture, item.texW = st.w, item.texH = st.h, item.box = raster.area();
  item.m = m, item.alpha = alpha, item.clip = clip, item.tint = kNoTint;
  if (st.generation != raster.generation()) {
    raster.takeDirty();
    SDL_UpdateTexture(st.texture, nullptr, img.pixels.data(), img.width * 4);
    st.generation = raster.generation();
    stats_.strokeUploadPixels += img.width * img.height;
    item.changed = pixelBounds(item.box, m);
  } else {
    display::PixelRect d = raster.takeDirty().intersected({0, 0, img.width, img.height});
    if (!d.empty()) {
      // Only the dirty rectangle: the row pitch is the whole buffer's.
      SDL_Rect r{d.x, d.y, d.w, d.h};
      SDL_UpdateTexture(st.texture, &r, &img.pixels[static_cast<size_t>(d.y) * img.width + d.x], img.width * 4);
      stats_.strokeUploadPixels += d.w * d.h;
      float s = raster.scale();
      Rect area = raster.area();
      item.changed = pixelBounds({area.x + d.x / s, area.y + d.y / s, d.w / s, d.h / s}, m);
    }
  }
  add(std::move(item));
}

void Renderer::collectLoader(Clip& c, const Matrix& m, Uint8 alpha, std::optional<Color> tint, SDL_Rect clip) {
  auto& loader = static_cast<display::Loader&>(c);
  const Image* img = loader.image();
  if (!img || img->width <= 0 || img->height <= 0) return;
  LoaderTex& lt = loaders_[&c];
  if (lt.owner.lock().get() != &c || lt.image != img || lt.tint != tint || !lt.texture) {
    if (lt.texture) SDL_DestroyTexture(lt.texture);
    lt = LoaderTex{};
    lt.owner = c.weak_from_this();
    lt.image = img;
    lt.tint = tint;
    lt.texture = makeTexture(*img, tint);
    ++stats_.rasterizations;
  }
  lt.lastUsed = frame_;
  DrawItem item;
  item.content = &c, item.holder = c.weak_from_this(), item.version = loader.shown();
  item.texture = lt.texture, item.texW = img->width, item.texH = img->height;
  item.box = {0, 0, static_cast<float>(img->width), static_cast<float>(img->height)};
  item.m = m, item.alpha = alpha, item.clip = clip, item.tint = tint ? (*tint & 0xffffff) : kNoTint;
  add(std::move(item));
}

// --- memory ---

// The images made ahead grow with the render scale, but slower than the textures on show: at a
// large scale the next screen's images and the textures of the one on show would add up.
size_t Renderer::aheadBudget() const {
  return static_cast<size_t>(static_cast<double>(kAheadBytes) * scale_ * std::sqrt(scale_));
}

// The bound holds what the next touch may show (the parts the game named, the next screen), and a
// little more (the next frames of the timelines on show, hidden clips), within the ceiling of
// aheadBudget: a screen whose next touch shows little holds little ahead.
size_t Renderer::aheadBound(const display::Upcoming& upcoming) const {
  // Without workers, what was not made ahead is made after the touch, on the thread that draws:
  // the whole share is kept.
  if (!pool_->threaded()) return aheadBudget();
  size_t next = 0;
  for (const display::UpcomingPicture& u : upcoming.pictures) {
    if (u.steps > display::kNextTouchSteps) break;
    float rs = scale_ * quantizeScale(u.scale);
    long scaleKey = std::lround(static_cast<double>(rs) * 1024);
    auto it = pictures_.lower_bound({u.picture, scaleKey, 0});
    bool made = it != pictures_.end() && it->first.picture == u.picture && it->first.scale == scaleKey && it->second.texture;
    if (made && it->second.lastUsed == frame_ && !it->second.ahead) continue;  // on show
    auto [w, h] = ContentSdl::rasterSize(*u.picture, rs);
    next += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  }
  const size_t more = static_cast<size_t>(static_cast<double>(kAheadMoreBytes) * scale_ * scale_);
  return std::min(aheadBudget(), next + more);
}

size_t Renderer::textureBudget() const {
  return static_cast<size_t>(static_cast<double>(budget_) * scale_ * scale_);
}

// After the first frame of a new screen, every picture and text that frame did not draw belonged
// to the screen that left (or to another render scale) and is given back; otherwise the least
// recently used go when the budget is passed. What this frame drew always stays.
void Renderer::evict(bool screenChanged) {
  auto stale = [this, screenChanged](std::uint64_t lastUsed, std::uint64_t age) {
    return lastUsed != frame_ && (screenChanged || frame_ - lastUsed > age);
  };
  if (screenChanged || frame_ % 60 == 0) {
    // A stretch lasts while its size comes back (a bob between two sizes), as strokes do.
    dropStretched(nullptr, false, screenChanged ? 0 : 600);
    for (auto it = strokes_.begin(); it != strokes_.end();) {
      if (it->second.owner.expired() || stale(it->second.lastUsed, 600)) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = strokes_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = loaders_.begin(); it != loaders_.end();) {
      if (it->second.owner.expired() || stale(it->second.lastUsed, 600)) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = loaders_.erase(it);
      } else {
        ++it;
      }
    }
  }
  size_t budget = screenChanged ? 0 : textureBudget();
  if (stats_.textureBytes <= budget) return;
  std::vector<std::pair<std::uint64_t, Tex*>> all;
  for (auto& [k, t] : pictures_) all.emplace_back(t.lastUsed, &t);
  for (auto& [k, t] : texts_) all.emplace_back(t.lastUsed, &t);
  std::sort(all.begin(), all.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (auto& [used, t] : all) {
    if (stats_.textureBytes <= budget || used == frame_) break;
    // Uploaded for what comes next, within the bound of what is made ahead: prefetch gives
    // them back when they no longer come.
    if (screenChanged && t->ahead) continue;
    drop(*t);
  }
  for (auto it = pictures_.begin(); it != pictures_.end();) it = it->second.texture || it->second.lastUsed == frame_ ? std::next(it) : pictures_.erase(it);
  for (auto it = texts_.begin(); it != texts_.end();) it = it->second.texture || it->second.lastUsed == frame_ ? std::next(it) : texts_.erase(it);
}

void Renderer::drop(Tex& t) {
  if (t.texture) dropStretched(t.texture, false), SDL_DestroyTexture(t.texture);
  if (t.withAlpha) dropStretched(t.withAlpha, false), SDL_DestroyTexture(t.withAlpha);
  t.withAlpha = nullptr;
  stats_.textureBytes -= t.bytes;
  t.texture = nullptr;
  t.pixels.reset();
  t.bytes = 0;
  t.ahead = false;
}

void Renderer::releaseTextures() {
  dropStretched(nullptr, true);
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
  rotated_.release();
  stats_.textureBytes = 0;
  if (target_) SDL_DestroyTexture(target_);
  target_ = nullptr, targetW_ = targetH_ = 0;
  drawn_.clear();
  whole_ = true;
}


}  // namespace platform::sdl
