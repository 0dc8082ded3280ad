#include "platform/sdl/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) && defined(__MMX__)
#include <emmintrin.h>
#define DRESSUP_WIDE_RESAMPLE 1
#endif
#if DRESSUP_WIDE_RESAMPLE && defined(__x86_64__)
#include <immintrin.h>
// Eight pixels at a time where the processor has AVX2, chosen when running: the build itself
// targets every x86-64.
#define DRESSUP_AVX2 __attribute__((target("avx2")))
#endif

namespace platform::sdl {

namespace {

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
  if (a > b) std::swap(a, b);
  from = std::max(from, a), to = std::min(to, b);
}

// The k in [k0, k1) where lo <= base + step * k < hi: k0 and k1 narrowed, in whole numbers.
void within(std::int64_t base, std::int64_t step, std::int64_t lo, std::int64_t hi, std::int64_t& k0, std::int64_t& k1) {
  auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
  if (step == 0) {
    if (base < lo || base >= hi) k1 = k0;
    return;
  }
  if (step > 0) {
    k0 = std::max(k0, -floorDiv(base - lo, step));
    k1 = std::min(k1, -floorDiv(base - hi, step));
  } else {
    k0 = std::max(k0, floorDiv(base - hi, -step) + 1);
    k1 = std::min(k1, floorDiv(base - lo, -step) + 1);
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
  if (area.empty() || w <= 0 || h <= 0 || det == 0 || !std::isfinite(det)) return false;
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
    int x0 = static_cast<int>(std::clamp(std::floor(from), 0.0, static_cast<double>(area.w)));
    int x1 = std::max(x0, static_cast<int>(std::min(static_cast<double>(area.w), std::ceil(to))));
    // The steps count from the row's column 0, not from the area's edge: a pixel gets the same
    // sample whatever area it is drawn in, and with or without `used`.
    const int column = area.x + x0;
    std::int64_t u = std::llround((u0 - ia * area.x) * one) + du * column, v = std::llround((v0 - ib * area.x) * one) + dv * column;
    // And only near the used part (a pixel wider, for the rounding of the steps).
    double ufrom = x0, uto = x1;
    narrow(u0, ia, used.x - 2, used.x + used.w + 1, ufrom, uto);
    narrow(v0, ib, used.y - 2, used.y + used.h + 1, ufrom, uto);
    const int skip = std::clamp(static_cast<int>(std::floor(ufrom)), x0, x1) - x0;
    u += du * skip, v += dv * skip, x0 += skip;
    x1 = std::clamp(static_cast<int>(std::ceil(uto)), x0, x1);
    // Writes through it touch nothing the samples read, so their inputs can stay in registers.
    std::uint32_t* __restrict dst = out + static_cast<size_t>(row) * static_cast<size_t>(pitch);
    if (!Blend) {
      std::fill(dst, dst + x0, 0u);
      std::fill(dst + x1, dst + area.w, 0u);
    }
    if (x1 == x0) continue;
    // Where 0 <= sx <= w - 2 and 0 <= sy <= h - 2, from the same whole-number steps as below.
    std::int64_t k0 = 0, k1 = x1 - x0;
    within(u, du, 0, static_cast<std::int64_t>(w - 1) << kFrac, k0, k1);
    within(v, dv, 0, static_cast<std::int64_t>(h - 1) << kFrac, k0, k1);
    const int i0 = x0 + static_cast<int>(std::clamp<std::int64_t>(k0, 0, x1 - x0));
    const int i1 = std::max(i0, x0 + static_cast<int>(std::clamp<std::int64_t>(k1, 0, x1 - x0)));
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

#if DRESSUP_WIDE_RESAMPLE
// A run of pixels whose taps all lie inside an argb picture, four at a time: the same bilinear
// mix, fade and blend as one pixel at a time, bit for bit, with selects where that one branches.
// Four alike taps need no shortcut here: the mix of four equal pixels is that pixel.
template <bool Blend>
int wideArgb(const std::uint32_t* px, int w, std::uint8_t alpha, std::uint32_t* __restrict dst, int n,
             std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256), opaque = _mm_set1_epi32(255);
  const __m128i fade = _mm_set1_epi32(alpha), colour = _mm_set1_epi32(0x00ffffff);
  // Two pixels' mixes in 16-bit lanes, from the taps of pixels k and k + 1.
  auto mixPair = [&](const std::uint32_t* s0, const std::uint32_t* s1, std::int64_t uk, std::int64_t vk) {
    auto weight = [](std::int64_t a, std::int64_t b) {
      auto fa = static_cast<short>((a >> (kFrac - 8)) & 0xff), fb = static_cast<short>((b >> (kFrac - 8)) & 0xff);
      return _mm_set_epi16(fb, fb, fb, fb, fa, fa, fa, fa);
    };
    const __m128i fx = weight(uk, uk + du), fy = weight(vk, vk + dv);
    // 32-bit lanes {left 0, right 0, left 1, right 1} -> {left 0, left 1, right 0, right 1}.
    auto lefts = [](const std::uint32_t* a, const std::uint32_t* b) {
      return _mm_shuffle_epi32(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b))),
                               _MM_SHUFFLE(3, 1, 2, 0));
    };
    const __m128i top = lefts(s0, s1), bottom = lefts(s0 + w, s1 + w);
    auto column = [&](__m128i t, __m128i b) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t, _mm_sub_epi16(full, fy)), _mm_mullo_epi16(b, fy)), 8);
    };
    const __m128i left = column(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
    const __m128i right = column(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(full, fx)), _mm_mullo_epi16(right, fx)), 8);
  };
  auto at = [&](std::int64_t uk, std::int64_t vk) {
    return px + static_cast<size_t>(vk >> kFrac) * static_cast<size_t>(w) + static_cast<size_t>(uk >> kFrac);
  };
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const std::int64_t u0 = u + du * x, v0 = v + dv * x, u2 = u0 + 2 * du, v2 = v0 + 2 * dv;
    __m128i p = _mm_packus_epi16(mixPair(at(u0, v0), at(u0 + du, v0 + dv), u0, v0),
                                 mixPair(at(u2, v2), at(u2 + du, v2 + dv), u2, v2));
    if (alpha != 255) {
      // (a * alpha + 127) / 255, the division as a multiply: exact below 65536.
      __m128i a = _mm_add_epi32(_mm_mullo_epi16(_mm_srli_epi32(p, 24), fade), _mm_set1_epi32(127));
      a = _mm_srli_epi16(_mm_mulhi_epu16(a, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
      p = _mm_or_si128(_mm_and_si128(p, colour), _mm_slli_epi32(a, 24));
    }
    if (Blend) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
      // As over(): colour channels by a, alpha by 255, what was there by 255 - a, each >> 8.
      auto overPair = [&](__m128i s16, __m128i d16) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
        const __m128i sa = _mm_or_si128(_mm_and_si128(a, _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1)),
                                        _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, sa), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(255), a)), 8));
      };
      const __m128i mixed = _mm_packus_epi16(overPair(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(d, zero)),
                                             overPair(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(d, zero)));
      const __m128i sa = _mm_srli_epi32(p, 24);
      const __m128i none = _mm_cmpeq_epi32(sa, zero), whole = _mm_cmpeq_epi32(sa, opaque);
      p = _mm_or_si128(_mm_or_si128(_mm_and_si128(none, d), _mm_and_si128(whole, p)),
                       _mm_andnot_si128(_mm_or_si128(none, whole), mixed));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), p);
  }
  return x;
}
#endif

#ifdef DRESSUP_AVX2
// Eight pixels' source positions, 16-bit fractions, in 32-bit lanes: exact while they lie inside
// the picture, which a run's do (and pictures are far narrower than 32768 pixels).
struct Positions {
  __m256i u, v, du, dv;  // du and dv: eight steps
};

// 0, 1, ... 7: each lane's pixel in a block of eight.
DRESSUP_AVX2 inline __m256i lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

// base + k * step for k = 0 .. 7.
DRESSUP_AVX2 inline __m256i stepped(std::int64_t base, std::int64_t step) {
  return _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(base)),
                          _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(step)), lanes()));
}

DRESSUP_AVX2 inline Positions positions(std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
  return {stepped(u, du), stepped(v, dv), _mm256_set1_epi32(static_cast<std::int32_t>(du * 8)),
          _mm256_set1_epi32(static_cast<std::int32_t>(dv * 8))};
}

DRESSUP_AVX2 inline bool fitsLanes(int w, int h) { return w < (1 << 15) && h < (1 << 15); }

// A position's weight out of 256, from its fraction.
DRESSUP_AVX2 inline __m256i weightOf(__m256i pos) { return _mm256_and_si256(_mm256_srli_epi32(pos, 8), _mm256_set1_epi32(0xff)); }

// A value per pixel (below 65536) in 32-bit lanes, as four 16-bit words for each pixel in the
// order _mm256_unpacklo_epi8 / unpackhi_epi8 spread pixels: {0, 1, 4, 5} and {2, 3, 6, 7}.
DRESSUP_AVX2 inline void spread(__m256i value, __m256i& low, __m256i& high) {
  const __m256i both = _mm256_or_si256(value, _mm256_slli_epi32(value, 16));
  low = _mm256_unpacklo_epi32(both, both), high = _mm256_unpackhi_epi32(both, both);
}

// Pixel alphas (in the top bytes) times alpha / 255, rounded as one pixel at a time rounds.
DRESSUP_AVX2 inline __m256i fadeAlphas(__m256i a, std::uint8_t alpha) {
  a = _mm256_add_epi32(_mm256_mullo_epi16(a, _mm256_set1_epi32(alpha)), _mm256_set1_epi32(127));
  return _mm256_srli_epi16(_mm256_mulhi_epu16(a, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// (a * (256 - f) + b * f) >> 8 in 16-bit words, as (a * 256 + (b - a) * f) >> 8: the same, in one
// multiply.
DRESSUP_AVX2 inline __m256i lerp(__m256i a, __m256i b, __m256i f) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), f)), 8);
}

// (s * by >> 8) + (d * (255 - a) >> 8) in 16-bit words: over()'s mix.
DRESSUP_AVX2 inline __m256i overWords(__m256i s, __m256i by, __m256i d, __m256i a) {
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, by), 8),
                          _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)), 8));
}

// The bilinear mix of four pixels' taps in 16-bit words: `top` and `bottom` hold each pixel's
// left and right taps side by side, fx and fy the weights spread as spread() spreads them.
DRESSUP_AVX2 inline __m256i mixFour(__m256i top, __m256i bottom, __m256i fx, __m256i fy) {
  const __m256i zero = _mm256_setzero_si256();
  // 32-bit lanes {left 0, right 0, left 1, right 1} -> {left 0, left 1, right 0, right 1}.
  top = _mm256_shuffle_epi32(top, _MM_SHUFFLE(3, 1, 2, 0)), bottom = _mm256_shuffle_epi32(bottom, _MM_SHUFFLE(3, 1, 2, 0));
  const __m256i left = lerp(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero), fy);
  const __m256i right = lerp(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero), fy);
  return lerp(left, right, fx);
}

DRESSUP_AVX2 inline __m256i load8(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// Four pixels' left and right taps from a row, at offsets i, j, k and l, in the order spread()
// spreads pixels: i and j in the low half, k and l in the high one.
DRESSUP_AVX2 inline __m256i pairs(const std::uint32_t* row, std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l) {
  auto two = [row](std::int32_t a, std::int32_t b) {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(first), reinterpret_cast<const double*>(row + b)));
  };
  return _mm256_inserti128_si256(_mm256_castsi128_si256(two(i, j)), two(k, l), 1);
}

// Whether each of eight pixels' four taps, as pairs() loads them, are alike (a flat fill, or
// nothing at all: most of cartoon art), and then those pixels in order in `same`: the mix of four
// equal pixels is that pixel.
DRESSUP_AVX2 inline bool alike(__m256i t0, __m256i b0, __m256i t1, __m256i b1, __m256i& same) {
  const __m256 f0 = _mm256_castsi256_ps(t0), f1 = _mm256_castsi256_ps(t1);
  same = _mm256_castps_si256(_mm256_shuffle_ps(f0, f1, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m256i rights = _mm256_castps_si256(_mm256_shuffle_ps(f0, f1, _MM_SHUFFLE(3, 1, 3, 1)));
  const __m256i equal = _mm256_and_si256(_mm256_cmpeq_epi32(same, rights),
                                         _mm256_and_si256(_mm256_cmpeq_epi64(t0, b0), _mm256_cmpeq_epi64(t1, b1)));
  return _mm256_movemask_epi8(equal) == -1;
}

// Eight pixels' bilinear mixes, in order, at positions u and v (in 32-bit lanes) whose taps are
// anywhere in the picture: loaded a pair at a time.
DRESSUP_AVX2 inline __m256i mixScattered(const std::uint32_t* px, int w, __m256i sx, __m256i sy, __m256i u, __m256i v) {
  alignas(32) std::int32_t ix[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(ix), _mm256_add_epi32(_mm256_mullo_epi32(sy, _mm256_set1_epi32(w)), sx));
  // Pixels {0, 1, 4, 5} and {2, 3, 6, 7}: packed together, all eight are in order again.
  const __m256i t0 = pairs(px, ix[0], ix[1], ix[4], ix[5]), b0 = pairs(px + w, ix[0], ix[1], ix[4], ix[5]);
  const __m256i t1 = pairs(px, ix[2], ix[3], ix[6], ix[7]), b1 = pairs(px + w, ix[2], ix[3], ix[6], ix[7]);
  __m256i p;
  if (alike(t0, b0, t1, b1, p)) return p;
  __m256i fx0, fx1, fy0, fy1;
  spread(weightOf(u), fx0, fx1);
  spread(weightOf(v), fy0, fy1);
  return _mm256_packus_epi16(mixFour(t0, b0, fx0, fy0), mixFour(t1, b1, fx1, fy1));
}

// The same for eight pixels whose top left taps are s[0] to s[7]: loaded as rows.
DRESSUP_AVX2 inline __m256i mixRun(const std::uint32_t* s, int w, __m256i u, __m256i v) {
  const __m256i tl = load8(s), tr = load8(s + 1), bl = load8(s + w), br = load8(s + w + 1);
  const __m256i equal = _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi32(tl, tr), _mm256_cmpeq_epi32(tl, bl)),
                                         _mm256_cmpeq_epi32(tl, br));
  if (_mm256_movemask_epi8(equal) == -1) return tl;
  __m256i fx0, fx1, fy0, fy1;
  spread(weightOf(u), fx0, fx1);
  spread(weightOf(v), fy0, fy1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = lerp(lerp(_mm256_unpacklo_epi8(tl, zero), _mm256_unpacklo_epi8(bl, zero), fy0),
                           lerp(_mm256_unpacklo_epi8(tr, zero), _mm256_unpacklo_epi8(br, zero), fy0), fx0);
  const __m256i high = lerp(lerp(_mm256_unpackhi_epi8(tl, zero), _mm256_unpackhi_epi8(bl, zero), fy1),
                            lerp(_mm256_unpackhi_epi8(tr, zero), _mm256_unpackhi_epi8(br, zero), fy1), fx1);
  return _mm256_packus_epi16(low, high);
}

// Runs block(dst + x, u, v, out), which leaves in `out` what the eight pixels at dst + x become
// (source positions u and v), over a run of n pixels eight at a time. A last part shorter than
// eight is done as the run's last eight, keeping the pixels done already: blending them twice
// would not keep them. Returns how many pixels it did.
template <class Block>
DRESSUP_AVX2 int eightAtATime(const Block& block, std::uint32_t* __restrict dst, int n, std::int64_t u0, std::int64_t v0,
                              std::int64_t du, std::int64_t dv) {
  if (n < 8) return 0;
  Positions at = positions(u0, v0, du, dv);
  __m256i p;
  int x = 0;
  for (; x + 8 <= n; x += 8, at.u = _mm256_add_epi32(at.u, at.du), at.v = _mm256_add_epi32(at.v, at.dv)) {
    block(dst + x, at.u, at.v, p);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), p);
  }
  if (x < n) {
    const int last = n - 8;
    at = positions(u0 + du * last, v0 + dv * last, du, dv);
    block(dst + last, at.u, at.v, p);
    const __m256i done = _mm256_cmpgt_epi32(_mm256_set1_epi32(x - last), lanes());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + last), _mm256_blendv_epi8(p, load8(dst + last), done));
  }
  return n;
}

// Where every one of eight alphas is 0 (nothing drawn: what was there, d) or 255 (the source s as
// it is), without the blend: most pixels of cartoon art. Returns whether it was so.
DRESSUP_AVX2 inline bool unmixed(__m256i a, __m256i s, __m256i d, __m256i& out) {
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_setzero_si256())) == -1) return out = d, true;
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255))) == -1) return out = s, true;
  return false;
}

// Eight straight-alpha pixels s, of alphas a (in 32-bit lanes), over d as over() blends them:
// colour channels by a, alpha by 255, what was there by 255 - a, each >> 8.
DRESSUP_AVX2 inline __m256i overEight(__m256i a, __m256i s, __m256i d) {
  __m256i out;
  if (unmixed(a, s, d, out)) return out;
  const __m256i zero = _mm256_setzero_si256();
  __m256i a0, a1;
  spread(a, a0, a1);
  const __m256i mixed = _mm256_packus_epi16(
      overWords(_mm256_unpacklo_epi8(s, zero), _mm256_blend_epi16(a0, _mm256_set1_epi16(255), 0x88), _mm256_unpacklo_epi8(d, zero), a0),
      overWords(_mm256_unpackhi_epi8(s, zero), _mm256_blend_epi16(a1, _mm256_set1_epi16(255), 0x88), _mm256_unpackhi_epi8(d, zero), a1));
  const __m256i none = _mm256_cmpeq_epi32(a, zero), whole = _mm256_cmpeq_epi32(a, _mm256_set1_epi32(255));
  return _mm256_blendv_epi8(_mm256_blendv_epi8(mixed, s, whole), d, none);
}

// wideArgb's eight pixels at a time.
template <bool Blend>
struct ArgbEight {
  const std::uint32_t* px;
  int w;
  std::uint8_t alpha;

  DRESSUP_AVX2 void operator()(const std::uint32_t* dst, const __m256i& u, const __m256i& v, __m256i& out) const {
    // Most often (pictures turned a little, unscaled) the eight pixels' taps lie side by side in
    // one pair of rows.
    const __m256i sx = _mm256_srli_epi32(u, 16), sy = _mm256_srli_epi32(v, 16);
    const int sx0 = _mm256_cvtsi256_si32(sx), sy0 = _mm256_cvtsi256_si32(sy);
    const __m256i run = _mm256_and_si256(
        _mm256_cmpeq_epi32(sx, _mm256_add_epi32(_mm256_set1_epi32(sx0), lanes())),
        _mm256_cmpeq_epi32(sy, _mm256_set1_epi32(sy0)));
    __m256i p = _mm256_movemask_epi8(run) == -1
                    ? mixRun(px + static_cast<size_t>(sy0) * static_cast<size_t>(w) + static_cast<size_t>(sx0), w, u, v)
                    : mixScattered(px, w, sx, sy, u, v);
    __m256i a = _mm256_srli_epi32(p, 24);
    if (alpha != 255) {
      a = fadeAlphas(a, alpha);
      p = _mm256_or_si256(_mm256_and_si256(p, _mm256_set1_epi32(0x00ffffff)), _mm256_slli_epi32(a, 24));
    }
    out = Blend ? overEight(a, p, load8(dst)) : p;
  }
};

template <bool Blend>
DRESSUP_AVX2 int eightArgb(const std::uint32_t* px, int w, int h, std::uint8_t alpha, std::uint32_t* __restrict dst,
                           int n, std::int64_t u0, std::int64_t v0, std::int64_t du, std::int64_t dv) {
  return fitsLanes(w, h) ? eightAtATime(ArgbEight<Blend>{px, w, alpha}, dst, n, u0, v0, du, dv) : 0;
}

// Eight pixels' left and right alpha taps from a row, at offsets i[0..7], as 16-bit words.
DRESSUP_AVX2 inline __m256i alphaPairs(const std::uint8_t* row, const std::int32_t* i) {
  auto two = [row](std::int32_t at) {
    std::uint16_t taps;
    std::memcpy(&taps, row + at, sizeof taps);
    return static_cast<int>(taps);
  };
  __m128i v = _mm_cvtsi32_si128(two(i[0]));
  v = _mm_insert_epi16(v, two(i[1]), 1), v = _mm_insert_epi16(v, two(i[2]), 2), v = _mm_insert_epi16(v, two(i[3]), 3);
  v = _mm_insert_epi16(v, two(i[4]), 4), v = _mm_insert_epi16(v, two(i[5]), 5), v = _mm_insert_epi16(v, two(i[6]), 6);
  return _mm256_cvtepu8_epi16(_mm_insert_epi16(v, two(i[7]), 7));
}

// Eight pixels whose taps all lie inside a one-colour picture: the same mix of the four alphas,
// fade and blend as one pixel at a time, bit for bit.
template <bool Blend>
struct AlphaEight {
  const std::uint8_t* al;
  int w;
  std::uint8_t alpha;
  __m256i colour;  // 0x00RRGGBB

  DRESSUP_AVX2 void operator()(const std::uint32_t* dst, const __m256i& u, const __m256i& v, __m256i& out) const {
    alignas(32) std::int32_t ix[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(ix),
                       _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(v, 16), _mm256_set1_epi32(w)), _mm256_srli_epi32(u, 16)));
    const __m256i fx = weightOf(u), fy = weightOf(v);
    // 256 - fx and fx side by side, for the taps side by side.
    const __m256i wx = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fx), _mm256_slli_epi32(fx, 16));
    const __m256i t = _mm256_madd_epi16(alphaPairs(al, ix), wx), b = _mm256_madd_epi16(alphaPairs(al + w, ix), wx);
    // (t * (256 - fy) + b * fy) >> 16, as t * 256 + (b - t) * fy.
    __m256i a = _mm256_srli_epi32(_mm256_add_epi32(_mm256_slli_epi32(t, 8), _mm256_mullo_epi32(_mm256_sub_epi32(b, t), fy)), 16);
    if (alpha != 255) a = fadeAlphas(a, alpha);
    const __m256i s = _mm256_or_si256(_mm256_slli_epi32(a, 24), colour);
    out = Blend ? overEight(a, s, load8(dst)) : s;
  }
};

template <bool Blend>
DRESSUP_AVX2 int eightAlpha(const std::uint8_t* al, int w, int h, std::uint32_t rgb, std::uint8_t alpha,
                            std::uint32_t* __restrict dst, int n, std::int64_t u0, std::int64_t v0, std::int64_t du,
                            std::int64_t dv) {
  if (!fitsLanes(w, h)) return 0;
  const AlphaEight<Blend> block{al, w, alpha, _mm256_set1_epi32(static_cast<int>(rgb))};
  return eightAtATime(block, dst, n, u0, v0, du, dv);
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif
}  // namespace

bool ResampleSource::oneColour(const display::Image& img) {
  std::uint32_t rgb = 0;
  bool seen = false;
  for (std::uint32_t p : img.pixels) {
    if ((p >> 24) == 0) continue;
    if (!seen) rgb = p & 0xffffff, seen = true;
    else if ((p & 0xffffff) != rgb) return false;
  }
  return true;
}

std::shared_ptr<const ResampleSource> ResampleSource::ifOneColour(const display::Image& img) {
  return oneColour(img) ? std::make_shared<const ResampleSource>(from(img)) : nullptr;
}

namespace {

// The smallest rectangle that holds every pixel that is not fully transparent.
display::PixelRect usedPart(const display::Image& img) {
  int x0 = img.width, y0 = img.height, x1 = 0, y1 = 0;
  for (int y = 0; y < img.height; ++y) {
    const std::uint32_t* row = img.pixels.data() + static_cast<size_t>(y) * img.width;
    int first = 0, last = img.width - 1;
    while (first < img.width && (row[first] >> 24) == 0) ++first;
    if (first == img.width) continue;
    while ((row[last] >> 24) == 0) --last;
    x0 = std::min(x0, first), x1 = std::max(x1, last + 1), y0 = std::min(y0, y), y1 = y + 1;
  }
  return x1 > x0 ? display::PixelRect{x0, y0, x1 - x0, y1 - y0} : display::PixelRect{};
}

}  // namespace

ResampleSource ResampleSource::from(display::Image&& img) {
  if (oneColour(img)) return from(static_cast<const display::Image&>(img));
  ResampleSource s;
  s.width = img.width, s.height = img.height;
  s.used = usedPart(img);
  s.argb = std::move(img.pixels);
  return s;
}

ResampleSource ResampleSource::from(const display::Image& img) {
  ResampleSource s;
  s.width = img.width, s.height = img.height;
  s.used = usedPart(img);
  if (oneColour(img)) {
    for (std::uint32_t p : img.pixels)
      if ((p >> 24) != 0) {
        s.rgb = p & 0xffffff;
        break;
      }
    s.alpha.resize(img.pixels.size());
    for (size_t i = 0; i < img.pixels.size(); ++i) s.alpha[i] = static_cast<std::uint8_t>(img.pixels[i] >> 24);
    s.solid = !s.alpha.empty() && std::all_of(s.alpha.begin(), s.alpha.end(), [](std::uint8_t a) { return a == 255; });
  } else {
    s.argb = img.pixels;
  }
  return s;
}

namespace {

// Runs of pixels whose taps lie inside the picture are done `step` pixels at a time where the
// processor can.
template <bool Blend>
bool resampleInto(const ResampleSource& src, const display::Matrix& toDest, display::PixelRect area, std::uint8_t alpha,
                  std::uint32_t* out, int pitch, [[maybe_unused]] ResampleStep step) {
#ifdef DRESSUP_AVX2
  const bool eight = step == ResampleStep::widest && hasAvx2();
#endif
  const int w = src.width, h = src.height;
  const display::PixelRect used = src.used.intersected({0, 0, w, h});
  const auto none = [](std::uint32_t*, int, std::int64_t, std::int64_t, std::int64_t, std::int64_t) { return 0; };
  std::uint32_t fade[256];
  for (std::uint32_t a = 0; a < 256; ++a) fade[a] = ((a * alpha + 127) / 255) << 24;
  if (!src.alpha.empty()) {
    const std::uint8_t* al = src.alpha.data();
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
#ifdef DRESSUP_AVX2
    if (eight) {
      auto wide = [&](std::uint32_t* dst, int n, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
        return eightAlpha<Blend>(al, w, h, rgb, alpha, dst, n, u, v, du, dv);
      };
      return eachPixel<Blend>(w, h, used, toDest, area, out, pitch, wide, inside, sample);
    }
#endif
    return eachPixel<Blend>(w, h, used, toDest, area, out, pitch, none, inside, sample);
  }
  const std::uint32_t* px = src.argb.data();
  // A tap outside the picture is transparent, coloured as the nearest edge pixel so that the
  // edge does not darken as it fades.
  auto tap = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) return px[static_cast<size_t>(y) * w + x];
    return px[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)] & 0x00ffffffu;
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
#if DRESSUP_WIDE_RESAMPLE
  if (step != ResampleStep::one) {
    // Eight at a time where it can, then four at a time.
    auto wide = [&](std::uint32_t* dst, int n, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
      int done = 0;
#ifdef DRESSUP_AVX2
      if (eight) done = eightArgb<Blend>(px, w, h, alpha, dst, n, u, v, du, dv);
#endif
      return done + wideArgb<Blend>(px, w, alpha, dst + done, n - done, u + du * done, v + dv * done, du, dv);
    };
    return eachPixel<Blend>(w, h, used, toDest, area, out, pitch, wide, inside, sample);
  }
#endif
  return eachPixel<Blend>(w, h, used, toDest, area, out, pitch, none, inside, sample);
}

}  // namespace

bool resampleAffine(const ResampleSource& src, const display::Matrix& toDest, display::PixelRect area,
                    std::uint8_t alpha, std::uint32_t* out, int pitch) {
  return resampleInto<false>(src, toDest, area, alpha, out, pitch, ResampleStep::widest);
}

bool resampleBlend(const ResampleSource& src, const display::Matrix& toDest, display::PixelRect area,
                   std::uint8_t alpha, std::uint32_t* out, int pitch) {
  return resampleInto<true>(src, toDest, area, alpha, out, pitch, ResampleStep::widest);
}

bool resampleStepping(ResampleStep step, const ResampleSource& src, const display::Matrix& toDest,
                      display::PixelRect area, std::uint8_t alpha, std::uint32_t* out, int pitch, bool blend) {
  return blend ? resampleInto<true>(src, toDest, area, alpha, out, pitch, step)
               : resampleInto<false>(src, toDest, area, alpha, out, pitch, step);
}

}  // namespace platform::sdl
