/*
 * Turns the display tree into the frame's list of texture copies, in drawing order. A recursive
 * walk hands down the matrix, alpha, tint and clip rectangle, and each clip's content calls back
 * into the handler for its kind, which completes the item visited_ points to and passes it to
 * add(). Pictures whose raster is still to be made enter the list without a texture and are noted
 * in wanted_ and wantedItems_. finish() has the cache make them, places them again by their real
 * size and drops what has no texture, so it must run after the walk and before the list is drawn.
 */
#include "platform/sdl/frame_collector.h"

#include <algorithm>
#include <cmath>

#include "platform/display/loader.h"
#include "platform/display/stroke_layer.h"
#include "platform/display/stroke_raster.h"

namespace platform::sdl {

using display::Clip;
using display::Color;
using display::Matrix;
using display::Rect;

namespace {

Uint8 alphaByte(float a) { return static_cast<Uint8>(std::clamp(std::lround(a * 255.0f), 0l, 255l)); }

}  // namespace

void FrameCollector::collect(display::Stage& stage) {
  items_.clear();
  wanted_.clear(), wantedItems_.clear();
  // The target's left edge is the stage's left(): the reference layout lies centred in it.
  collect(stage.top(), Matrix{1, 0, 0, 1, -layout_.left(), 0}, 1.0f, std::nullopt, kNoClip);
}

// Alpha is multiplied down as a float and rounded only for the item: 0.5 inside 0.5 gives 0.25,
// byte 64. A clip's own tint replaces the inherited one. The clip's content is added before its
// children, so they draw over it.
void FrameCollector::collect(Clip& c, const Matrix& parent, float alpha, std::optional<Color> tint, SDL_Rect clip) {
  if (!c.visible || c.isMask()) return;
  float a = alpha * c.alpha;
  Uint8 a8 = alphaByte(a);
  // Leaves out the children too, as their alpha is a multiple of this one.
  if (a8 == 0) return;
  Matrix m = parent * c.localMatrix();
  if (m.a * m.d - m.b * m.c == 0) return;  // scaled to nothing
  if (c.tint()) tint = c.tint();

  // A mask on anything but a clip that masks its own pixels clips to the mask's box.
  if (c.mask() && !c.masksItself()) {
    const float scale = layout_.scale;
    Rect b = c.mask()->getBounds();
    b.x -= layout_.left();
    // Rounded outwards, so partly covered pixels stay in: at scale 1.5, edges at 10.2 and 20.2
    // become 15 and 31.
    int x0 = static_cast<int>(std::floor(b.x * scale)), y0 = static_cast<int>(std::floor(b.y * scale));
    SDL_Rect r{x0, y0, static_cast<int>(std::ceil(b.right() * scale)) - x0,
               static_cast<int>(std::ceil(b.bottom() * scale)) - y0};
    if (r.w <= 0 || r.h <= 0) return;
    // A negative width stands for no clip and must not be intersected. Nested masks narrow each
    // other, and where they don't overlap the whole subtree is left out.
    if (clip.w >= 0 && !SDL_IntersectRect(&clip, &r, &r)) return;
    clip = r;
  }

  DrawItem item;
  item.m = m, item.alpha = a8, item.clip = clip, item.tint = tint ? (*tint & 0xffffff) : TextureCache::kNoTint;
  // Valid only during visitContent: a handler may move the item away, and each child points
  // visited_ at its own. The children are therefore given the locals, not the item's fields.
  visited_ = &item;
  c.visitContent(*this);
  for (const auto& ch : c.children()) collect(*ch, m, a, tint, clip);
}

std::optional<Color> FrameCollector::tintOf(const DrawItem& item) const {
  if (item.tint == TextureCache::kNoTint) return std::nullopt;
  return item.tint;
}

void FrameCollector::picture(display::PictureClip& pic) {
  DrawItem& item = *visited_;
  const display::Picture& p = pic.picture();
  // The larger axis decides, so neither is short of pixels. Steps let nearby scales share a
  // raster: 1.3 and 1.31 both give 1.3125.
  float q = quantizeScale(std::max(item.m.scaleX(), item.m.scaleY()));
  item.content = &p;
  bool pending = false;
  const bool turnedCopy = turned(item.m);
  if (CachedTexture* t = cache_.picture(p, q, tintOf(item), keepForTurned_ && turnedCopy, pending)) {
    item.texture = cache_.textureFor(*t, item.alpha, turnedCopy), item.texW = t->w, item.texH = t->h;
    item.box = t->box, item.opaque = t->opaque, item.fill = t->fill;
    item.kept = true;
    item.pixels = t->pixels.get();
    add(std::move(item));
  } else if (pending) {
    // Its box is known from its size; a copy off the target needs no picture at all.
    float rs = layout_.scale * q;
    // Dividing by rs returns to local units: 300 pixels at 1.5 are 200 units. A size of 0 x 0
    // gives an empty box, which place() turns down, so nothing is requested.
    auto [w, h] = ContentSdl::rasterSize(p, rs);
    item.box = {0, 0, static_cast<float>(w) / rs, static_cast<float>(h) / rs};
    item.texW = w, item.texH = h;
    const std::uint32_t tint = item.tint;
    if (add(std::move(item), true)) {
      wanted_.push_back({&p, rs, tint, keepForTurned_ && turnedCopy});
      // An index, since items_ may reallocate as it grows. Entry n here belongs to entry n of
      // wanted_.
      wantedItems_.push_back(items_.size() - 1);
      cache_.want(p, rs);
    }
  }
}

void FrameCollector::text(display::TextClip& text) {
  DrawItem& item = *visited_;
  float rs = layout_.scale * quantizeScale(std::max(item.m.scaleX(), item.m.scaleY()));
  if (CachedTexture* t = cache_.text(text.style(), rs, tintOf(item), keepForTurned_ && turned(item.m))) {
    // The content is the clip itself, whose address can be reused after it is freed; the holder
    // tells the two apart in sameAs().
    item.content = &text, item.holder = text.weak_from_this();
    item.texture = t->texture, item.texW = t->w, item.texH = t->h, item.box = t->box, item.kept = true;
    item.pixels = t->pixels.get();
    add(std::move(item));
  }
}

void FrameCollector::strokes(display::StrokeLayer& layer) {
  DrawItem& item = *visited_;
  StrokeUpload up = cache_.strokes(layer, std::max(item.m.scaleX(), item.m.scaleY()));
  if (!up.texture) return;
  const display::StrokeRaster& raster = layer.raster();
  const display::Image& img = raster.image();
  item.content = &layer, item.holder = layer.weak_from_this(), item.version = raster.generation();
  item.texture = up.texture, item.texW = img.width, item.texH = img.height, item.box = raster.area();
  item.tint = TextureCache::kNoTint;  // strokes keep their own colours
  if (up.whole) {
    item.changed = pixelBounds(item.box, item.m);
  } else if (!up.part.empty()) {
    // From raster pixels to local units: x 30 at raster scale 1.5, in an area starting at 100, is
    // 120. add() then trims the result to the visible bounds.
    const display::PixelRect& d = up.part;
    float s = raster.scale();
    Rect area = raster.area();
    item.changed = pixelBounds({area.x + d.x / s, area.y + d.y / s, d.w / s, d.h / s}, item.m);
  }
  add(std::move(item));
}

void FrameCollector::loadedImage(display::Loader& loader) {
  DrawItem& item = *visited_;
  SDL_Texture* texture = cache_.loadedImage(loader, tintOf(item));
  if (!texture) return;
  const display::Image* img = loader.image();
  item.content = &loader, item.holder = loader.weak_from_this(), item.version = loader.shown();
  item.texture = texture, item.texW = img->width, item.texH = img->height;
  item.box = {0, 0, static_cast<float>(img->width), static_cast<float>(img->height)};
  add(std::move(item));
}

// Four bytes a pixel for the pictures still waiting, counted once per copy, so a picture wanted
// twice counts twice. Meaningful only before finish(), which empties the list.
size_t FrameCollector::wantedBytes() const {
  size_t bytes = 0;
  for (size_t i : wantedItems_) bytes += static_cast<size_t>(items_[i].texW) * items_[i].texH * 4;
  return bytes;
}

void FrameCollector::finish() {
  cache_.makeWanted(wanted_);
  for (size_t n = 0; n < wanted_.size(); ++n) {
    DrawItem& item = items_[wantedItems_[n]];
    item.texture = nullptr;
    CachedTexture* t = wanted_[n].texture;
    if (!t) continue;
    item.texture = cache_.textureFor(*t, item.alpha, turned(item.m)), item.texW = t->w, item.texH = t->h;
    item.box = t->box, item.opaque = t->opaque, item.fill = t->fill;
    item.pixels = t->pixels.get();
    // Placed again because the box and texture size were estimates until now. A null texture marks
    // the item for removal below.
    if (!t->texture || !place(item)) item.texture = nullptr;
  }
  wanted_.clear(), wantedItems_.clear();
  // Only after the loop, as removal shifts the indexes in wantedItems_. The remaining items keep
  // their drawing order.
  std::erase_if(items_, [](const DrawItem& d) { return !d.texture; });
}

// The upright box around the transformed rectangle, in target pixels: edges at 10.4 and 20.6 give
// 9 to 22.
SDL_Rect FrameCollector::pixelBounds(const Rect& local, const Matrix& m) const {
  // One pixel more on every side: edges are rounded and filtered.
  Rect b = (Matrix{layout_.scale, 0, 0, layout_.scale, 0, 0} * m).apply(local);
  int x0 = static_cast<int>(std::floor(b.x)) - 1, y0 = static_cast<int>(std::floor(b.y)) - 1;
  return {x0, y0, static_cast<int>(std::ceil(b.right())) + 1 - x0, static_cast<int>(std::ceil(b.bottom())) + 1 - y0};
}

// For copies that are not turned: sx and sy are then the plain axis scales. Opposite edges are
// rounded separately, so a copy may round to nothing, and the empty result tells place() to leave
// it out.
SDL_Rect FrameCollector::snapped(const Rect& local, const Matrix& itemMatrix, int texW, int texH) const {
  Matrix m = Matrix{layout_.scale, 0, 0, layout_.scale, 0, 0} * itemMatrix;
  // Snapped to whole pixels, and exactly the texture's size when within a pixel of it.
  float sx = std::sqrt(m.a * m.a + m.b * m.b);
  if (!(sx > 0)) return {};
  float sy = (m.a * m.d - m.b * m.c) / sx;
  float x = m.tx + local.x * sx, y = m.ty + local.y * sy;
  int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
  int x1 = static_cast<int>(std::lround(x + local.w * sx)), y1 = static_cast<int>(std::lround(y + local.h * sy));
  if (x1 <= x0 || y1 <= y0) return {};
  SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
  // Lets the texture be copied pixel for pixel instead of resampled: edges at 10.4 and 20.7 round
  // to a width of 11, but a texture 10 wide is drawn 10 wide.
  if (std::abs(dst.w - texW) <= 1 && std::abs(dst.h - texH) <= 1) dst.w = texW, dst.h = texH;
  return dst;
}

// Works out dst and bounds and trims changed to them; false when no pixel of the copy would show.
// Pictures that were pending come through twice.
bool FrameCollector::place(DrawItem& item) const {
  if (item.box.empty()) return false;
  SDL_Rect target{0, 0, layout_.targetWidth(), layout_.targetHeight()};
  item.dst = {};
  if (!turned(item.m)) {
    item.dst = snapped(item.box, item.m, item.texW, item.texH);
    // An empty dst means a turned copy further on, so one that rounds to nothing has to stop here.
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

// With pending set, an item may enter without a texture. The result tells picture() whether the
// copy reaches the target and its raster is worth requesting.
bool FrameCollector::add(DrawItem item, bool pending) {
  if ((!item.texture && !pending) || !place(item)) return false;
  items_.push_back(std::move(item));
  return true;
}

}  // namespace platform::sdl
