#include "platform/sdl/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::sdl {

float quantizeScale(float s) {
  if (!(s > 0) || !std::isfinite(s)) return 0;
  float step = s < 2 ? 1.0f / 16 : 0.25f;
  float q = std::ceil(s / step - 0.001f) * step;
  return std::clamp(q, 1.0f / 16, 8.0f);
}

bool turned(const display::Matrix& m) {
  return std::fabs(std::atan2(m.b, m.a)) >= 0.01f * 3.14159265358979f / 180.0f || m.a * m.d - m.b * m.c < 0;
}

void recolor(std::vector<std::uint32_t>& pixels, display::Color tint) {
  for (std::uint32_t& p : pixels) p = (p & 0xff000000u) | (tint & 0xffffff);
}

void setScaleMode(SDL_Renderer* renderer, SDL_Texture* texture, SDL_ScaleMode mode) {
  SDL_ScaleMode current;
  if (SDL_GetTextureScaleMode(texture, &current) == 0 && current == mode) return;
  SDL_RenderFlush(renderer);
  SDL_SetTextureScaleMode(texture, mode);
}

namespace {
// Middles of unequal lists up to this many pairs of copies are matched copy to copy; longer ones
// are drawn whole rather than spend the frame on matching.
constexpr size_t kMaxMatched = 128 * 128;
bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool sameMatrix(const display::Matrix& a, const display::Matrix& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
// Equal when both share one control block, which works even after the clip has expired.
bool sameHolder(const std::weak_ptr<const display::Clip>& a, const std::weak_ptr<const display::Clip>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}
long area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}
}  // namespace

bool DrawItem::sameAs(const DrawItem& o) const {
  // The matrix counts only where dst is empty; aligned copies landing on the same dst match
  // whatever their matrices.
  return content == o.content && texture == o.texture && version == o.version && tint == o.tint && alpha == o.alpha && texW == o.texW &&
         texH == o.texH && box.x == o.box.x && box.y == o.box.y && box.w == o.box.w && box.h == o.box.h &&
         sameRect(dst, o.dst) && (dst.w > 0 || sameMatrix(m, o.m)) && sameRect(clip, o.clip) &&
         sameRect(bounds, o.bounds) && sameHolder(holder, o.holder);
}

void Damage::add(SDL_Rect r) {
  // Lets callers pass an unset `changed` without checking it.
  if (r.w <= 0 || r.h <= 0) return;
  // Merge while the union costs little more to draw than the two apart.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      SDL_Rect u = unite(rects_[i], r);
      // Two 10x10 squares 5 apart unite to 250, within 200 * 5 / 4, and merge; 6 apart gives 260
      // and they stay separate. The scan then restarts, as the grown r may reach rectangles
      // already passed.
      if (area(u) <= (area(rects_[i]) + area(r)) * 5 / 4) {
        r = u;
        rects_.erase(rects_.begin() + static_cast<long>(i));
        merged = true;
        break;
      }
    }
  }
  rects_.push_back(r);
  if (rects_.size() <= kMaxRects) return;
  // Too many: merge the pair whose union adds the least area.
  size_t bi = 0, bj = 1;
  // Pairs left here failed the merge test, so extra is positive and -1 means none seen yet.
  long best = -1;
  for (size_t i = 0; i < rects_.size(); ++i)
    for (size_t j = i + 1; j < rects_.size(); ++j) {
      long extra = area(unite(rects_[i], rects_[j])) - area(rects_[i]) - area(rects_[j]);
      if (best < 0 || extra < best) best = extra, bi = i, bj = j;
    }
  SDL_Rect u = unite(rects_[bi], rects_[bj]);
  // bj is the larger index, so erasing it first keeps bi valid.
  rects_.erase(rects_.begin() + static_cast<long>(bj));
  rects_.erase(rects_.begin() + static_cast<long>(bi));
  // 31 rectangles remain, so this call cannot exceed the limit again.
  add(u);
}

Damage difference(const std::vector<DrawItem>& previous, const std::vector<DrawItem>& next) {
  Damage d;
  size_t n = previous.size(), k = next.size(), shorter = std::min(n, k);
  if (n == k) {
    // Copy for copy: a pixel outside every changed pair is drawn by the same copies as before.
    for (size_t i = 0; i < n; ++i) {
      if (next[i].sameAs(previous[i])) {
        d.add(next[i].changed);
      } else {
        d.add(previous[i].bounds);
        d.add(next[i].bounds);
      }
    }
    return d;
  }
  size_t head = 0;
  while (head < shorter && next[head].sameAs(previous[head])) d.add(next[head++].changed);
  size_t tail = 0;
  while (tail < shorter - head && next[k - 1 - tail].sameAs(previous[n - 1 - tail])) d.add(next[k - 1 - tail++].changed);
  // Between those, the most copies both lists draw in the same order are kept: a twinkle that
  // appears while the logo turns leaves the copies between the two undrawn. A pixel outside every
  // copy left over is drawn by the same copies, in the same order, in both frames.
  const size_t pn = n - tail - head, nk = k - tail - head;
  if (pn * nk > kMaxMatched) {
    for (size_t i = head; i < n - tail; ++i) d.add(previous[i].bounds);
    for (size_t i = head; i < k - tail; ++i) d.add(next[i].bounds);
    return d;
  }
  // kept[i][j]: how many can be kept of previous[head + i..] and next[head + j..].
  std::vector<std::uint16_t> kept((pn + 1) * (nk + 1), 0);
  auto at = [&](size_t i, size_t j) -> std::uint16_t& { return kept[i * (nk + 1) + j]; };
  for (size_t i = pn; i-- > 0;)
    for (size_t j = nk; j-- > 0;)
      at(i, j) = next[head + j].sameAs(previous[head + i]) ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                                           : std::max(at(i + 1, j), at(i, j + 1));
  size_t i = 0, j = 0;
  while (i < pn || j < nk) {
    if (i < pn && j < nk && next[head + j].sameAs(previous[head + i])) {
      d.add(next[head + j++].changed), ++i;
    } else if (j == nk || (i < pn && at(i + 1, j) >= at(i, j + 1))) {
      d.add(previous[head + i++].bounds);
    } else {
      d.add(next[head + j++].bounds);
    }
  }
  return d;
}

}  // namespace platform::sdl
