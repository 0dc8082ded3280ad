#include "platform/sdl/presenter.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

using display::Matrix;
using display::Rect;

Presenter::Presenter(SDL_Renderer* renderer, const StageLayout& layout, Compositor* compositor, Uint32 targetFormat,
                     bool software)
    : sdl_(renderer), layout_(layout), compositor_(compositor), targetFormat_(targetFormat), software_(software) {}

Presenter::~Presenter() { release(); }

bool Presenter::ensureTarget() {
  int w = layout_.targetWidth(), h = layout_.targetHeight();
  // The window surface of the software renderer holds the frame already: a second copy of it,
  // the size of the window, would only be copied into it.
  if (software_ && layout_.box.w == w && layout_.box.h == h) {
    if (target_) SDL_DestroyTexture(target_), target_ = nullptr;
    const SDL_Point out{layout_.outW, layout_.outH};
    if (!direct_ || !SDL_RectEquals(&directBox_, &layout_.box) || out.x != directOut_.x || out.y != directOut_.y)
      whole_ = true;
    direct_ = true, directBox_ = layout_.box, directOut_ = out;
    targetW_ = w, targetH_ = h;
    return true;
  }
  if (target_ && w == targetW_ && h == targetH_) return true;
  if (target_) SDL_DestroyTexture(target_);
  direct_ = false;
  target_ = SDL_CreateTexture(sdl_, targetFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
  targetW_ = target_ ? w : 0, targetH_ = target_ ? h : 0;
  whole_ = true;
  return target_ != nullptr;
}

void Presenter::bindTarget() {
  if (!direct_) {
    SDL_SetRenderTarget(sdl_, target_);
    return;
  }
  // Target pixels are letterbox pixels: the viewport moves them there, and clip rectangles
  // follow the viewport.
  SDL_SetRenderTarget(sdl_, nullptr);
  SDL_RenderSetViewport(sdl_, &directBox_);
}

void Presenter::unbindTarget() {
  SDL_RenderSetClipRect(sdl_, nullptr);
  if (direct_) SDL_RenderSetViewport(sdl_, nullptr);
  SDL_SetRenderTarget(sdl_, nullptr);
}

bool Presenter::draw(std::vector<DrawItem>& items, std::uint64_t frame, size_t stretchBudget) {
  drawCalls_ = 0, drawnPixels_ = 0;
  frame_ = frame, stretchBudget_ = stretchBudget;
  Damage damage;
  bool whole = whole_;
  if (!whole) {
    damage = difference(drawn_, items);
    // SDL's software renderer draws a scaled or turned copy inside a clip rectangle a little
    // unlike the same copy drawn whole: without the compositor, which draws those copies itself,
    // a frame that changed is drawn whole, or its redrawn areas would show seams.
    whole = !damage.empty() && software_ && !compositor_;
  }
  if (whole) damage = Damage{}, damage.add({0, 0, targetW_, targetH_});
  whole_ = false;
  std::swap(drawn_, items);
  if (damage.empty()) return false;
  if (direct_ && whole) clearBars();
  bindTarget();
  redraw(damage);
  unbindTarget();
  if (direct_) {
    shown_.clear();
    if (!whole)
      for (const SDL_Rect& r : damage.rects()) shown_.push_back({directBox_.x + r.x, directBox_.y + r.y, r.w, r.h});
  } else {
    copyToWindow(damage, whole);
  }
  return true;
}

void Presenter::release() {
  if (target_) SDL_DestroyTexture(target_);
  target_ = nullptr, targetW_ = targetH_ = 0;
  direct_ = false;
  drawn_.clear();
  whole_ = true;
}

void Presenter::copyToWindow(const Damage& damage, bool whole) {
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  bool oneToOne = layout_.box.w == targetW_ && layout_.box.h == targetH_;
  setScaleMode(sdl_, target_, oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  shown_.clear();
  // A GPU's back buffer is undefined after a present, and a scaled copy spreads each pixel over its
  // neighbours: those copy the whole frame. A window surface keeps its pixels, so a frame that
  // changed a sparkle copies and shows the sparkle, not the whole window three times over.
  if (whole || !software_ || !oneToOne) {
    // A GPU is told to clear anyway, which spares it reading back the last frame.
    if (software_) clearBars();
    else SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255), SDL_RenderClear(sdl_);
    SDL_RenderCopy(sdl_, target_, nullptr, &layout_.box);
    return;
  }
  for (const SDL_Rect& r : damage.rects()) {
    // Widened to rows of whole 16 bytes, which SDL copies with SSE (others 8 bytes at a time);
    // the pixels beside the changed ones are in the window already.
    int x0 = r.x & ~3, x1 = std::min((r.x + r.w + 3) & ~3, targetW_);
    SDL_Rect src{x0, r.y, x1 - x0, r.h};
    SDL_Rect dst{layout_.box.x + x0, layout_.box.y + r.y, src.w, r.h};
    SDL_RenderCopy(sdl_, target_, &src, &dst);
    shown_.push_back(dst);
  }
}

void Presenter::clearBars() {
  if (layout_.box.x == 0 && layout_.box.y == 0 && layout_.box.w == layout_.outW && layout_.box.h == layout_.outH) return;
  SDL_SetRenderTarget(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
}

void Presenter::present() {
  SDL_Window* window = shown_.empty() ? nullptr : SDL_RenderGetWindow(sdl_);
  if (window) {
    SDL_RenderFlush(sdl_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // The areas were placed for a window of layout_.outW x layout_.outH. Once its size has changed they mean
    // nothing there: the whole window is shown, and drawn again for its new size.
    SDL_Surface* surface = w == layout_.outW && h == layout_.outH ? SDL_GetWindowSurface(window) : nullptr;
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

void Presenter::redraw(const Damage& damage) {
  for (const SDL_Rect& area : damage.rects()) {
    SDL_RenderSetClipRect(sdl_, &area);
    drawnPixels_ += area.w * area.h;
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
    if (compositor_) compositor_->flush();
  }
}

bool Presenter::hides(const DrawItem& item, const SDL_Rect& area) {
  auto inside = [&area](const SDL_Rect& r) {
    return r.x <= area.x && r.y <= area.y && r.x + r.w >= area.x + area.w && r.y + r.h >= area.y + area.h;
  };
  // What copy() draws as a plain copy without blending.
  return item.opaque && item.alpha == 255 && item.dst.w > 0 && inside(item.dst) && (item.clip.w < 0 || inside(item.clip));
}

bool Presenter::readPixels(std::vector<std::uint32_t>& argb, int& w, int& h) {
  if (!target_ && !direct_) return false;
  argb.assign(static_cast<size_t>(targetW_) * static_cast<size_t>(targetH_), 0);
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  // SDL reads a rectangle of the window, not of the viewport: the letterbox itself.
  SDL_SetRenderTarget(sdl_, target_);
  int rc = SDL_RenderReadPixels(sdl_, direct_ ? &directBox_ : nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), targetW_ * 4);
  SDL_SetRenderTarget(sdl_, previous);
  if (rc != 0) return false;
  w = targetW_, h = targetH_;
  return true;
}

void Presenter::fill(const DrawItem& item) {
  const std::uint32_t c = *item.fill;
  const auto a = static_cast<Uint8>(((c >> 24) * item.alpha + 127) / 255);
  const SDL_Color colour{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c), a};
  SDL_SetRenderDrawBlendMode(sdl_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, colour.r, colour.g, colour.b, colour.a);
  if (item.dst.w > 0) {
    SDL_RenderFillRect(sdl_, &item.dst);
    return;
  }
  // Turned: the box's four corners in target pixels, as two triangles.
  const Matrix m = Matrix{layout_.scale, 0, 0, layout_.scale, 0, 0} * item.m;
  const Rect& b = item.box;
  const float xs[4] = {b.x, b.right(), b.right(), b.x}, ys[4] = {b.y, b.y, b.bottom(), b.bottom()};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    display::Point p = m.apply(display::Point{xs[i], ys[i]});
    v[i] = {{p.x, p.y}, colour, {0, 0}};
  }
  const int corners[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(sdl_, nullptr, v, 4, corners, 6);
}

void Presenter::copy(const DrawItem& item, const SDL_Rect& clip) {
  SDL_Texture* tex = item.texture;
  ++drawCalls_;
  if (compositor_ && compositor_->queue(item, layout_.scale, clip)) return;
  // What SDL draws goes over the copies the compositor queued.
  if (compositor_) compositor_->flush();
  if (item.fill) {
    fill(item);
    return;
  }
  if (item.dst.w > 0) {
    bool sized = item.dst.w == item.texW && item.dst.h == item.texH;
    SDL_Texture* s = sized || !compositor_ ? nullptr : compositor_->stretched(item, clip, frame_, stretchBudget_);
    if (s) tex = s, sized = true;
    setScaleMode(sdl_, tex, sized ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureAlphaMod(tex, item.alpha);
    // An opaque picture at full alpha is a plain copy (much cheaper in the software renderer).
    SDL_SetTextureBlendMode(tex, item.opaque && item.alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(sdl_, tex, nullptr, &item.dst);
    return;
  }
  const Rect& local = item.box;
  Matrix m = Matrix{layout_.scale, 0, 0, layout_.scale, 0, 0} * item.m;
  float sx = std::sqrt(m.a * m.a + m.b * m.b);
  if (sx <= 0) return;
  float det = m.a * m.d - m.b * m.c;
  float sy = det / sx;
  if (sy == 0) return;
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

}  // namespace platform::sdl
