#pragma once
// The walk over a destination area that every resampling kernel shares: which pixels of each row
// the picture reaches, where all four taps lie inside it, and the one-pixel mix, fade and blend.
// A kernel passes in what it does several pixels at a time. Each kernel's file is compiled for its
// own instruction set, so nothing here may be code the linker could share between them: it all
// has internal linkage, calls no library template or inline member (std::min, a vector's data()),
// and reads the source through plain pointers.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/sdl/software/resample_kernels.h"

namespace platform::sdl {
namespace {

template <class T>
T lesser(T a, T b) { return b < a ? b : a; }
template <class T>
T greater(T a, T b) { return a < b ? b : a; }
template <class T>
T clamped(T v, T lo, T hi) { return v < lo ? lo : hi < v ? hi : v; }

constexpr int kFrac = 16;  // fixed-point bits of source coordinates

// Eight 16-bit lanes: the four channels of two neighbouring pixels. GCC's and clang's vector
// extensions, so that the compiler emits SIMD where the target has it and plain code elsewhere.
typedef std::uint16_t Lanes __attribute__((vector_size(16)));
typedef std::uint8_t Bytes __attribute__((vector_size(8)));

inline Lanes widen(const std::uint32_t* pair) {
  Bytes b;
  std::memcpy(&b, pair, sizeof b);
  return __builtin_convertvector(b, Lanes);
}

// The bilinear mix of a 2 x 2 block of pixels (`top` and `bottom` each hold two neighbours), the
// weights fx and fy out of 256.
inline std::uint32_t bilinear(const std::uint32_t* top, const std::uint32_t* bottom, std::uint16_t fx, std::uint16_t fy) {
  // Each product stays within 16 bits: 255 * 256.
  Lanes column = (widen(top) * static_cast<std::uint16_t>(256 - fy) + widen(bottom) * fy) >> 8;
  Lanes weights = {static_cast<std::uint16_t>(256 - fx), static_cast<std::uint16_t>(256 - fx),
                   static_cast<std::uint16_t>(256 - fx), static_cast<std::uint16_t>(256 - fx), fx, fx, fx, fx};
  Lanes both = column * weights;
  Lanes mixed = (both + __builtin_shufflevector(both, both, 4, 5, 6, 7, 0, 1, 2, 3)) >> 8;
  Bytes b = __builtin_convertvector(mixed, Bytes);
  std::uint32_t p;
  std::memcpy(&p, &b, sizeof p);
  return p;
}

// The x range [from, to) of a row where lo < f0 + k * x < hi.
void narrow(double f0, double k, double lo, double hi, double& from, double& to) {
  if (k == 0) {
    if (!(f0 > lo && f0 < hi)) to = from;
    return;
  }
  double a = (lo - f0) / k, b = (hi - f0) / k;
  if (a > b) {
    double t = a;
    a = b, b = t;
  }
  from = greater(from, a), to = lesser(to, b);
}

// The k in [k0, k1) where lo <= base + step * k < hi: k0 and k1 narrowed, in whole numbers.
void within(std::int64_t base, std::int64_t step, std::int64_t lo, std::int64_t hi, std::int64_t& k0, std::int64_t& k1) {
  auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
  if (step == 0) {
    if (base < lo || base >= hi) k1 = k0;
    return;
  }
  if (step > 0) {
    k0 = greater(k0, -floorDiv(base - lo, step));
    k1 = lesser(k1, -floorDiv(base - hi, step));
  } else {
    k0 = greater(k0, floorDiv(base - hi, -step) + 1);
    k1 = lesser(k1, floorDiv(base - lo, -step) + 1);
  }
}

// A straight-alpha pixel blended over another, rounded as SDL's software blend rounds on this
// target: its MMX blitter where the compiler has MMX, its plain one elsewhere.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
#if defined(__MMX__)
  typedef std::uint16_t Quad __attribute__((vector_size(8)));
  typedef std::uint8_t Quad8 __attribute__((vector_size(4)));
  Quad8 sb, db;
  std::memcpy(&sb, &s, 4), std::memcpy(&db, &d, 4);
  const auto a16 = static_cast<std::uint16_t>(a), rest = static_cast<std::uint16_t>(255 - a);
  Quad mixed = ((__builtin_convertvector(sb, Quad) * Quad{a16, a16, a16, 255}) >> 8) +
               ((__builtin_convertvector(db, Quad) * rest) >> 8);
  Quad8 b = __builtin_convertvector(mixed, Quad8);
  std::uint32_t p;
  std::memcpy(&p, &b, 4);
  return p;
#else
  std::uint32_t s1 = s & 0xff00ff, d1 = d & 0xff00ff;
  d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
  std::uint32_t g = ((d & 0xff00) + (((s & 0xff00) - (d & 0xff00)) * a >> 8)) & 0xff00;
  return d1 | g | ((a + ((d >> 24) * (a ^ 0xff) >> 8)) << 24);
#endif
}

// Calls sample(sx, sy, fx, fy) for every destination pixel of `area` whose bilinear taps (sx, sy)
// to (sx + 1, sy + 1), weights fx and fy out of 256, may reach into `used` (inside a w x h
// source), and writes what it returns (blended over the pixel with Blend); other pixels are
// transparent (left as they are with Blend). Where all four taps lie inside the source, it calls
// inside(...) instead, which gives the same as sample without looking at the edges: most of a
// row, in a loop with no branches. Before that loop, wide(dst, n, u, v, du, dv) may do the first
// pixels of such a run several at a time; it returns how many it did.
template <bool Blend, class Wide, class Inside, class Sample>
bool eachPixel(int w, int h, display::PixelRect used, const display::Matrix& toDest, display::PixelRect area,
               std::uint32_t* out, int pitch, Wide wide, Inside inside, Sample sample) {
  double det = static_cast<double>(toDest.a) * toDest.d - static_cast<double>(toDest.b) * toDest.c;
  if (area.w <= 0 || area.h <= 0 || w <= 0 || h <= 0 || det == 0 || !__builtin_isfinite(det)) return false;
  // The inverse map, destination pixel -> source sample position (pixel centres at whole numbers).
  double ia = toDest.d / det, ib = -toDest.b / det, ic = -toDest.c / det, id = toDest.a / det;
  double itx = -(ia * toDest.tx + ic * toDest.ty), ity = -(ib * toDest.tx + id * toDest.ty);
  const double one = 1 << kFrac;
  const std::int64_t du = std::llround(ia * one), dv = std::llround(ib * one);
  for (int row = 0; row < area.h; ++row) {
    double cx = area.x + 0.5, cy = area.y + row + 0.5;
    double u0 = ia * cx + ic * cy + itx - 0.5, v0 = ib * cx + id * cy + ity - 0.5;
    // Only where some tap lies inside the picture.
    double from = 0, to = area.w;
    narrow(u0, ia, -1, w, from, to);
    narrow(v0, ib, -1, h, from, to);
    int x0 = static_cast<int>(clamped(std::floor(from), 0.0, static_cast<double>(area.w)));
    int x1 = greater(x0, static_cast<int>(lesser(static_cast<double>(area.w), std::ceil(to))));
    // The steps count from the row's column 0, not from the area's edge: a pixel gets the same
    // sample whatever area it is drawn in, and with or without `used`.
    const int column = area.x + x0;
    std::int64_t u = std::llround((u0 - ia * area.x) * one) + du * column, v = std::llround((v0 - ib * area.x) * one) + dv * column;
    // And only near the used part (a pixel wider, for the rounding of the steps).
    double ufrom = x0, uto = x1;
    narrow(u0, ia, used.x - 2, used.x + used.w + 1, ufrom, uto);
    narrow(v0, ib, used.y - 2, used.y + used.h + 1, ufrom, uto);
    const int skip = clamped(static_cast<int>(std::floor(ufrom)), x0, x1) - x0;
    u += du * skip, v += dv * skip, x0 += skip;
    x1 = clamped(static_cast<int>(std::ceil(uto)), x0, x1);
    // Writes through it touch nothing the samples read, so their inputs can stay in registers.
    std::uint32_t* __restrict dst = out + static_cast<size_t>(row) * static_cast<size_t>(pitch);
    if (!Blend) {
      for (int x = 0; x < x0; ++x) dst[x] = 0;
      for (int x = x1; x < area.w; ++x) dst[x] = 0;
    }
    if (x1 == x0) continue;
    // Where 0 <= sx <= w - 2 and 0 <= sy <= h - 2, from the same whole-number steps as below.
    std::int64_t k0 = 0, k1 = x1 - x0;
    within(u, du, 0, static_cast<std::int64_t>(w - 1) << kFrac, k0, k1);
    within(v, dv, 0, static_cast<std::int64_t>(h - 1) << kFrac, k0, k1);
    const int i0 = x0 + static_cast<int>(clamped<std::int64_t>(k0, 0, x1 - x0));
    const int i1 = greater(i0, x0 + static_cast<int>(clamped<std::int64_t>(k1, 0, x1 - x0)));
    auto edge = [&](int begin, int end) {
      for (int x = begin; x < end; ++x, u += du, v += dv) {
        int sx = static_cast<int>(u >> kFrac), sy = static_cast<int>(v >> kFrac);
        auto fx = static_cast<std::uint16_t>((u >> (kFrac - 8)) & 0xff), fy = static_cast<std::uint16_t>((v >> (kFrac - 8)) & 0xff);
        bool reaches = sx >= -1 && sy >= -1 && sx < w && sy < h;
        if (Blend) {
          if (reaches) dst[x] = over(sample(sx, sy, fx, fy), dst[x]);
        } else {
          dst[x] = reaches ? sample(sx, sy, fx, fy) : 0;
        }
      }
    };
    edge(x0, i0);
    const int done = wide(dst + i0, i1 - i0, u, v, du, dv);
    u += du * done, v += dv * done;
    for (int x = i0 + done; x < i1; ++x, u += du, v += dv) {
      std::uint32_t p = inside(static_cast<int>(u >> kFrac), static_cast<int>(v >> kFrac),
                               static_cast<std::uint16_t>((u >> (kFrac - 8)) & 0xff),
                               static_cast<std::uint16_t>((v >> (kFrac - 8)) & 0xff));
      dst[x] = Blend ? over(p, dst[x]) : p;
    }
    edge(i1, x1);
  }
  return true;
}

// What a kernel does several pixels at a time: nothing.
struct OneAtATime {
  int operator()(std::uint32_t*, int, std::int64_t, std::int64_t, std::int64_t, std::int64_t) const { return 0; }
};

// resampleAffine (Blend false) or resampleBlend. Runs of pixels whose taps lie inside the picture
// go through wideArgb(px, w, h, alpha, dst, n, u, v, du, dv) for a picture of many colours and
// wideAlpha(al, w, h, rgb, alpha, dst, n, u, v, du, dv) for one of one colour, which do the first
// pixels of the run several at a time and return how many they did.
template <bool Blend, class WideArgb, class WideAlpha>
bool resampleRows(const KernelSource& src, const display::Matrix& toDest, display::PixelRect area, std::uint8_t alpha,
                  std::uint32_t* out, int pitch, WideArgb wideArgb, WideAlpha wideAlpha) {
  const int w = src.width, h = src.height;
  const display::PixelRect used = src.used;
  std::uint32_t fade[256];
  for (std::uint32_t a = 0; a < 256; ++a) fade[a] = ((a * alpha + 127) / 255) << 24;
  if (src.alpha) {
    const std::uint8_t* al = src.alpha;
    const std::uint32_t rgb = src.rgb;
    auto tap = [&](int x, int y) -> std::uint32_t {
      return x >= 0 && y >= 0 && x < w && y < h ? al[static_cast<size_t>(y) * w + x] : 0;
    };
    auto mix = [&](std::uint32_t a00, std::uint32_t a10, std::uint32_t a01, std::uint32_t a11, std::uint32_t fx,
                   std::uint32_t fy) {
      std::uint32_t top = a00 * (256 - fx) + a10 * fx, bottom = a01 * (256 - fx) + a11 * fx;
      return fade[(top * (256 - fy) + bottom * fy) >> 16] | rgb;
    };
    auto inside = [&](int sx, int sy, std::uint32_t fx, std::uint32_t fy) {
      const std::uint8_t* s = al + static_cast<size_t>(sy) * w + sx;
      return mix(s[0], s[1], s[w], s[w + 1], fx, fy);
    };
    auto sample = [&](int sx, int sy, std::uint32_t fx, std::uint32_t fy) {
      return mix(tap(sx, sy), tap(sx + 1, sy), tap(sx, sy + 1), tap(sx + 1, sy + 1), fx, fy);
    };
    auto wide = [&](std::uint32_t* dst, int n, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
      return wideAlpha(al, w, h, rgb, alpha, dst, n, u, v, du, dv);
    };
    return eachPixel<Blend>(w, h, used, toDest, area, out, pitch, wide, inside, sample);
  }
  const std::uint32_t* px = src.argb;
  // A tap outside the picture is transparent, coloured as the nearest edge pixel so that the
  // edge does not darken as it fades.
  auto tap = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) return px[static_cast<size_t>(y) * w + x];
    return px[static_cast<size_t>(clamped(y, 0, h - 1)) * w + clamped(x, 0, w - 1)] & 0x00ffffffu;
  };
  auto faded = [alpha, &fade](std::uint32_t p) { return alpha == 255 ? p : (p & 0x00ffffffu) | fade[p >> 24]; };
  auto inside = [&](int sx, int sy, std::uint16_t fx, std::uint16_t fy) {
    const std::uint32_t* s = px + static_cast<size_t>(sy) * w + sx;
    // Four taps alike (a flat fill, or nothing at all) mix to themselves: most pixels of cartoon art.
    const std::uint32_t p = s[0];
    if (s[1] == p && s[w] == p && s[w + 1] == p) return faded(p);
    return faded(bilinear(s, s + w, fx, fy));
  };
  auto sample = [&](int sx, int sy, std::uint16_t fx, std::uint16_t fy) {
    std::uint32_t top[2] = {tap(sx, sy), tap(sx + 1, sy)}, bottom[2] = {tap(sx, sy + 1), tap(sx + 1, sy + 1)};
    return faded(bilinear(top, bottom, fx, fy));
  };
  auto wide = [&](std::uint32_t* dst, int n, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
    return wideArgb(px, w, h, alpha, dst, n, u, v, du, dv);
  };
  return eachPixel<Blend>(w, h, used, toDest, area, out, pitch, wide, inside, sample);
}

// A kernel's entry: resampleRows with its own wide steps, for blending or writing.
template <class WideArgb, class WideAlpha>
bool resampleKernel(const KernelSource& src, const display::Matrix& toDest, display::PixelRect area,
                    std::uint8_t alpha, std::uint32_t* out, int pitch, bool blend, WideArgb wideArgb,
                    WideAlpha wideAlpha) {
  return blend ? resampleRows<true>(src, toDest, area, alpha, out, pitch, wideArgb, wideAlpha)
               : resampleRows<false>(src, toDest, area, alpha, out, pitch, wideArgb, wideAlpha);
}

}  // namespace
}  // namespace platform::sdl
