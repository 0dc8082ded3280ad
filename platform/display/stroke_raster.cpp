#include "platform/display/stroke_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/display/stage.h"
#include "platform/display/stroke_layer.h"

namespace display {

PixelRect PixelRect::united(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  int l = std::min(x, o.x), t = std::min(y, o.y);
  return {l, t, std::max(x + w, o.x + o.w) - l, std::max(y + h, o.y + o.h) - t};
}

PixelRect PixelRect::intersected(const PixelRect& o) const {
  int l = std::max(x, o.x), t = std::max(y, o.y);
  int r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
  if (r <= l || b <= t) return {};
  return {l, t, r - l, b - t};
}

namespace {

// The buffer's ceiling: the whole stage at the largest render scale fits. A larger area is drawn
// at a lower raster scale instead (a layer scaled to nearly nothing sees the stage as a huge area
// of its own units; drawn that small, a coarser buffer looks the same).
constexpr double kMaxSide = 8192;
constexpr double kMaxPixels = 4096.0 * 4096.0;
// Buffer origins stay where float pixel arithmetic is still exact to a pixel.
constexpr double kMaxOrigin = 1 << 24;

// A float converted to int only after a check: NaN and values outside [lo, hi] become the bound.
int clampToInt(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;
  if (!(v <= hi)) return hi;
  return static_cast<int>(v);
}

// 64-bit mixing for the mask's signature.
struct Hasher {
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  void add(std::uint64_t v) {
    v += 0x9e3779b97f4a7c15ull + h;
    v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ull;
    v = (v ^ (v >> 27)) * 0x94d049bb133111ebull;
    h = v ^ (v >> 31);
  }
  // Values are quantized so that float noise from inverting a parent's matrix changes nothing.
  void add(float v, float quantum) { add(static_cast<std::uint64_t>(std::llround(static_cast<double>(v) / quantum))); }
  void add(const void* p) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
};

// Visits the pictures of a mask subtree with their matrices to the layer. The mask clip's own
// visibility and alpha do not count (art places masks with alpha 0); hidden descendants do not
// take part.
template <typename F>
void forEachMaskNode(const Clip& c, const Matrix& toLayer, bool isRoot, F&& f) {
  if (!isRoot && !c.visible) return;
  f(c, toLayer);
  for (const auto& ch : c.children()) forEachMaskNode(*ch, toLayer * ch->localMatrix(), false, f);
}

std::uint8_t sampleAlpha(const Image& img, float x, float y) {
  // Bilinear, with x, y in pixel-centre coordinates.
  float fx = std::floor(x), fy = std::floor(y);
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  float a00 = img.alphaAt(x0, y0), a10 = img.alphaAt(x0 + 1, y0);
  float a01 = img.alphaAt(x0, y0 + 1), a11 = img.alphaAt(x0 + 1, y0 + 1);
  float top = a00 + (a10 - a00) * tx, bottom = a01 + (a11 - a01) * tx;
  return static_cast<std::uint8_t>(std::clamp(top + (bottom - top) * ty + 0.5f, 0.0f, 255.0f));
}

// A run the brush covers fully, inside a mask: the brush colour at the mask's coverage, opaque
// before it. Pixels the mask hides keep what they had, as on the edge. Every pixel is written,
// chosen with masks rather than branches, through pointers that share nothing, so that the loop
// vectorizes.
void fillMasked(const std::uint8_t* __restrict cov, std::uint8_t* __restrict alpha, std::uint32_t* __restrict row, int n,
                std::uint32_t crgb) {
  for (int x = 0; x < n; ++x) {
    const std::uint32_t c = cov[x], shown = 0u - static_cast<std::uint32_t>(c != 0);
    alpha[x] = static_cast<std::uint8_t>(alpha[x] | shown);
    row[x] = (row[x] & ~shown) | (((c << 24) | crgb) & shown);
  }
}

}  // namespace

StrokeRaster::StrokeRaster(StrokeLayer& layer) : layer_(layer) {}

Rect StrokeRaster::area() const {
  if (scale_ <= 0) return {};
  return {static_cast<float>(originX_) / scale_, static_cast<float>(originY_) / scale_,
          static_cast<float>(out_.width) / scale_, static_cast<float>(out_.height) / scale_};
}

PixelRect StrokeRaster::takeDirty() {
  PixelRect d = dirty_;
  dirty_ = {};
  return d;
}

std::uint64_t StrokeRaster::computeSignature(float scale, Rect& areaOut) const {
  Hasher h;
  h.add(scale, 1.0f / 4096);
  // A layer with nothing painted holds no buffer: the first segment draws it whole.
  if (layer_.segments_ == 0) {
    areaOut = {};
    return h.h | 1;
  }
  Matrix toLayer = layer_.concatenatedMatrix().inverted();
  const Clip* mask = layer_.mask();
  if (!mask) {
    // The visible stage, as wide as the screen.
    const float side = Clip::sideShift();
    areaOut = toLayer.apply(Rect{-side, 0, Stage::kWidth + 2 * side, Stage::kHeight});
    h.add(areaOut.x, 1.0f / 64), h.add(areaOut.y, 1.0f / 64);
    h.add(areaOut.w, 1.0f / 64), h.add(areaOut.h, 1.0f / 64);
    return h.h | 1;  // never 0, which means "not drawn yet"
  }
  h.add(std::uint64_t{0x6d61736b});
  Rect bounds;
  forEachMaskNode(*mask, toLayer * mask->concatenatedMatrix(), true, [&](const Clip& c, const Matrix& m) {
    h.add(&c);
    h.add(static_cast<std::uint64_t>(c.currentFrame()));
    if (auto* pic = dynamic_cast<const PictureClip*>(&c)) {
      h.add(&pic->picture());
      h.add(m.a, 1.0f / 4096), h.add(m.b, 1.0f / 4096), h.add(m.c, 1.0f / 4096), h.add(m.d, 1.0f / 4096);
      h.add(m.tx, 1.0f / 64), h.add(m.ty, 1.0f / 64);
      bounds = bounds.united(m.apply(pic->contentBounds()));
    }
  });
  areaOut = bounds;
  return h.h | 1;
}

void StrokeRaster::update(float scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return;
  Rect area;
  std::uint64_t sig = computeSignature(scale, area);
  if (valid_ && sig == signature_ && scale == requestedScale_) {
    if (layer_.segments_ < drawnSegments_) renderAll();
    size_t total = layer_.segments_;
    if (drawnSegments_ == total || out_.width == 0 || out_.height == 0) {
      drawnSegments_ = total;
      return;
    }
    // Walk the runs from the first segment not drawn yet.
    const auto& starts = layer_.runOfSegmentStart_;
    size_t r = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), drawnSegments_) - starts.begin()) - 1;
    for (size_t i = drawnSegments_; i < total;) {
      const StrokeLayer::Run& run = layer_.runs_[r];
      size_t runEnd = starts[r] + run.pointCount - 1;
      float radius = run.style.width * 0.5f;
      for (; i < total && i < runEnd; ++i) {
        size_t p = run.firstPoint + (i - starts[r]);
        drawCapsule(layer_.points_[p], layer_.points_[p + 1], radius, run.style.color);
      }
      ++r;
    }
    drawnSegments_ = total;
    return;
  }

  requestedScale_ = scale;
  signature_ = sig;
  valid_ = true;
  PixelRect buffer = fitBuffer(area, scale);
  originX_ = buffer.x, originY_ = buffer.y;
  out_.width = buffer.w, out_.height = buffer.h;
  size_t n = static_cast<size_t>(out_.width) * static_cast<size_t>(out_.height);
  // New vectors, not assign: a buffer that shrinks gives its memory back.
  out_.pixels = std::vector<std::uint32_t>(n, 0);
  rasterizeCoverage();
  alpha_ = std::vector<std::uint8_t>(coverage_.empty() ? 0 : n, 0);
  renderAll();
  ++generation_;
}

PixelRect StrokeRaster::fitBuffer(Rect area, float scale) {
  scale_ = scale;
  double l = area.x, t = area.y, r = area.right(), b = area.bottom();
  if (area.empty() || !std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b)) return {};
  double w = (r - l) * scale, h = (b - t) * scale;
  // Rounding out to whole pixels adds up to two on a side, so the largest fit f solves
  // (w f + 2)(h f + 2) = kMaxPixels and w f + 2 = kMaxSide.
  double sum = w + h, product = w * h;
  double pixelsFit = (std::sqrt(sum * sum + product * (kMaxPixels - 4)) - sum) / product;
  double fit = std::min({1.0, (kMaxSide - 2) / w, (kMaxSide - 2) / h, pixelsFit});
  scale_ = static_cast<float>(scale * fit);
  double s = scale_;
  double x0 = std::floor(l * s), y0 = std::floor(t * s), x1 = std::ceil(r * s), y1 = std::ceil(b * s);
  if (!(s > 0) || !(std::fabs(x0) <= kMaxOrigin && std::fabs(y0) <= kMaxOrigin)) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), clampToInt(x1 - x0, 0, static_cast<int>(kMaxSide)),
          clampToInt(y1 - y0, 0, static_cast<int>(kMaxSide))};
}

void StrokeRaster::segmentsCleared() {
  std::fill(out_.pixels.begin(), out_.pixels.end(), 0u);
  std::fill(alpha_.begin(), alpha_.end(), std::uint8_t{0});
  drawnSegments_ = 0;
  dirty_ = {0, 0, out_.width, out_.height};
}

void StrokeRaster::renderAll() {
  std::fill(out_.pixels.begin(), out_.pixels.end(), 0u);
  std::fill(alpha_.begin(), alpha_.end(), std::uint8_t{0});
  ++fullRenders_;
  dirty_ = {0, 0, out_.width, out_.height};
  if (out_.width > 0 && out_.height > 0) {
    for (size_t r = 0; r < layer_.runs_.size(); ++r) {
      const StrokeLayer::Run& run = layer_.runs_[r];
      float radius = run.style.width * 0.5f;
      for (std::uint32_t k = 0; k + 1 < run.pointCount; ++k)
        drawCapsule(layer_.points_[run.firstPoint + k], layer_.points_[run.firstPoint + k + 1], radius, run.style.color);
    }
  }
  drawnSegments_ = layer_.segments_;
}

void StrokeRaster::rasterizeCoverage() {
  std::vector<std::uint8_t>().swap(coverage_);
  const Clip* mask = layer_.mask();
  if (!mask) return;
  int W = out_.width, H = out_.height;
  coverage_ = std::vector<std::uint8_t>(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
  if (W == 0 || H == 0) return;
  Matrix toLayer = layer_.concatenatedMatrix().inverted();
  // Layer units to buffer pixels.
  Matrix toPixels{scale_, 0, 0, scale_, -static_cast<float>(originX_), -static_cast<float>(originY_)};
  forEachMaskNode(*mask, toLayer * mask->concatenatedMatrix(), true, [&](const Clip& c, const Matrix& m) {
    auto* pic = dynamic_cast<const PictureClip*>(&c);
    if (!pic || pic->picture().width <= 0 || pic->picture().height <= 0) return;
    float ps = scale_ * std::max(m.scaleX(), m.scaleY());
    if (!(ps > 0)) return;
    std::shared_ptr<const Image> img = contentSource().rasterize(pic->picture(), ps);
    if (!img || img->width <= 0 || img->height <= 0) return;
    // Picture pixels to buffer pixels.
    Matrix fromImage{pic->picture().width / static_cast<float>(img->width), 0, 0,
                     pic->picture().height / static_cast<float>(img->height), 0, 0};
    Matrix q = toPixels * m * fromImage;
    Matrix inv = q.inverted();
    Rect box = q.apply(Rect{0, 0, static_cast<float>(img->width), static_cast<float>(img->height)});
    int bx0 = clampToInt(std::floor(box.x), 0, W), by0 = clampToInt(std::floor(box.y), 0, H);
    int bx1 = clampToInt(std::ceil(box.right()), 0, W), by1 = clampToInt(std::ceil(box.bottom()), 0, H);
    for (int y = by0; y < by1; ++y) {
      std::uint8_t* row = &coverage_[static_cast<size_t>(y) * W];
      for (int x = bx0; x < bx1; ++x) {
        Point s = inv.apply(Point{x + 0.5f, y + 0.5f});
        unsigned a = sampleAlpha(*img, s.x - 0.5f, s.y - 0.5f);
        if (a == 0) continue;
        unsigned cov = row[x];
        row[x] = static_cast<std::uint8_t>(a + (cov * (255 - a) + 127) / 255);
      }
    }
  });
}

void StrokeRaster::drawCapsule(Point a, Point b, float radius, Color color) {
  const int W = out_.width, H = out_.height;
  // To buffer pixels.
  float ax = a.x * scale_ - originX_, ay = a.y * scale_ - originY_;
  float bx = b.x * scale_ - originX_, by = b.y * scale_ - originY_;
  // Coverage falls from 1 to 0 over one pixel centred on the edge.
  float R = radius * scale_ + 0.5f;
  if (R <= 0.5f) return;
  int y0 = clampToInt(std::floor(std::min(ay, by) - R), 0, H);
  int y1 = clampToInt(std::ceil(std::max(ay, by) + R) + 1, 0, H);
  int xl = clampToInt(std::floor(std::min(ax, bx) - R), 0, W);
  int xr = clampToInt(std::ceil(std::max(ax, bx) + R) + 1, 0, W);
  if (y0 >= y1 || xl >= xr) return;

  float dx = bx - ax, dy = by - ay;
  float len2 = dx * dx + dy * dy;
  float len = std::sqrt(len2);
  float ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
  const bool masked = !coverage_.empty();
  const unsigned cr = (color >> 16) & 0xff, cg = (color >> 8) & 0xff, cb = color & 0xff;
  const std::uint32_t crgb = color & 0xffffff;
  int minX = W, maxX = -1, minY = H, maxY = -1;
  // Pixel centres at most this far from the segment are fully covered, with a margin far wider
  // than float error: they take the brush colour without the antialiasing formula.
  const float solidR = fastInterior_ ? R - 1 - 1.0f / 16 : 0;

  // The span of centres on the row y = py within distance r of the segment: the union of the two
  // end circles and the band between them (the shape is convex, so the union is one interval).
  // Empty when lo > hi.
  auto span = [&](float py, float r, float& lo, float& hi) {
    lo = 1e30f, hi = -1e30f;
    auto circle = [&](float cx, float cy) {
      float e = py - cy;
      if (std::fabs(e) >= r) return;
      float half = std::sqrt(r * r - e * e);
      lo = std::min(lo, cx - half), hi = std::max(hi, cx + half);
    };
    circle(ax, ay);
    circle(bx, by);
    if (len > 0) {
      // 0 <= (p - a).u <= len and |(p - a).n| <= r with n = (-uy, ux), on the line y = py.
      float bandLo = -1e30f, bandHi = 1e30f;
      auto slab = [&](float slope, float offset, float minV, float maxV) {
        // minV <= slope * x + offset <= maxV
        if (std::fabs(slope) < 1e-9f) {
          if (offset < minV || offset > maxV) bandLo = 1e30f, bandHi = -1e30f;
          return;
        }
        float s0 = (minV - offset) / slope, s1 = (maxV - offset) / slope;
        if (s0 > s1) std::swap(s0, s1);
        bandLo = std::max(bandLo, s0), bandHi = std::min(bandHi, s1);
      };
      slab(ux, -ax * ux + (py - ay) * uy, 0, len);
      slab(-uy, ax * uy + (py - ay) * ux, -r, r);
      if (bandLo <= bandHi) lo = std::min(lo, bandLo), hi = std::max(hi, bandHi);
    }
  };

  for (int y = y0; y < y1; ++y) {
    float py = y + 0.5f;
    float lo, hi;
    span(py, R, lo, hi);
    if (lo > hi) continue;
    int x0 = clampToInt(std::floor(lo - 0.5f), xl, xr);
    int x1 = clampToInt(std::ceil(hi - 0.5f) + 1, xl, xr);
    // The fully covered run [s0, s1) inside [x0, x1); empty when there is none.
    int s0 = x1, s1 = x1;
    if (solidR > 0) {
      float slo, shi;
      span(py, solidR, slo, shi);
      if (slo <= shi) {
        s0 = clampToInt(std::ceil(slo - 0.5f), x0, x1);
        s1 = clampToInt(std::floor(shi - 0.5f) + 1, s0, x1);
      }
    }
    std::uint32_t* row = &out_.pixels[static_cast<size_t>(y) * W];
    const std::uint8_t* covRow = masked ? &coverage_[static_cast<size_t>(y) * W] : nullptr;
    std::uint8_t* alphaRow = masked ? &alpha_[static_cast<size_t>(y) * W] : nullptr;
    auto mark = [&](int x) {
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    };
    auto edge = [&](int from, int to) {
      for (int x = from; x < to; ++x) {
        // Pixels the mask hides entirely are left alone: a change of the mask re-renders them.
        if (masked && covRow[x] == 0) continue;
        float px = x + 0.5f;
        float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
        float c = R - std::sqrt(ex * ex + ey * ey);
        if (c <= 0) continue;
        unsigned s = c >= 1 ? 255u : static_cast<unsigned>(c * 255 + 0.5f);
        if (s == 0) continue;
        std::uint32_t dst = row[x];
        unsigned da = masked ? alphaRow[x] : dst >> 24;
        unsigned outA;
        std::uint32_t rgb;
        if (s == 255 || da == 0) {
          outA = s;
          rgb = crgb;
        } else if ((dst & 0xffffff) == crgb) {
          // The same colour as below (the joint of a polyline): coverage is the union, not a sum.
          outA = std::max(s, da);
          rgb = crgb;
        } else {
          // Straight-alpha "over".
          unsigned dw = da * (255 - s);            // dst weight x 255
          unsigned a255 = s * 255 + dw;            // out alpha x 255
          outA = (a255 + 127) / 255;
          auto mix = [&](unsigned sc, unsigned dc) { return (sc * s * 255 + dc * dw + a255 / 2) / a255; };
          rgb = (mix(cr, (dst >> 16) & 0xff) << 16) | (mix(cg, (dst >> 8) & 0xff) << 8) | mix(cb, dst & 0xff);
        }
        unsigned shown = outA;
        if (masked) {
          alphaRow[x] = static_cast<std::uint8_t>(outA);
          shown = (outA * covRow[x] + 127) / 255;
        }
        row[x] = (static_cast<std::uint32_t>(shown) << 24) | rgb;
        mark(x);
      }
    };
    edge(x0, s0);
    if (s0 < s1) {
      // Full coverage: the brush colour, opaque before the mask, so the mask's coverage shows.
      if (!masked) {
        std::fill(row + s0, row + s1, 0xff000000u | crgb);
        mark(s0), mark(s1 - 1);
      } else {
        fillMasked(covRow + s0, alphaRow + s0, row + s0, s1 - s0, crgb);
        int first = s0, last = s1 - 1;
        while (first <= last && covRow[first] == 0) ++first;
        while (last >= first && covRow[last] == 0) --last;
        if (first <= last) mark(first), mark(last);
      }
    }
    edge(s1, x1);
  }
  if (maxX >= minX) dirty_ = dirty_.united({minX, minY, maxX - minX + 1, maxY - minY + 1});
}

}  // namespace display
