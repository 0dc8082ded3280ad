// Eight pixels at a time with AVX2 (compiled with -mavx2), for pictures of many colours and of
// one; what is left of a run of many colours goes four at a time through the SSE2 kernel.
#include <immintrin.h>

#include "platform/sdl/software/resample_kernels.h"
#include "platform/sdl/software/resample_rows.h"

namespace platform::sdl {

namespace {

// Eight pixels' source positions, 16-bit fractions, in 32-bit lanes: exact while they lie inside
// the picture, which a run's do (and pictures are far narrower than 32768 pixels).
struct Positions {
  __m256i u, v, du, dv;  // du and dv: eight steps
};

// 0, 1, ... 7: each lane's pixel in a block of eight.
inline __m256i lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

// base + k * step for k = 0 .. 7.
inline __m256i stepped(std::int64_t base, std::int64_t step) {
  return _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(base)),
                          _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(step)), lanes()));
}

inline Positions positions(std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
  return {stepped(u, du), stepped(v, dv), _mm256_set1_epi32(static_cast<std::int32_t>(du * 8)),
          _mm256_set1_epi32(static_cast<std::int32_t>(dv * 8))};
}

inline bool fitsLanes(int w, int h) { return w < (1 << 15) && h < (1 << 15); }

// A position's weight out of 256, from its fraction.
inline __m256i weightOf(__m256i pos) { return _mm256_and_si256(_mm256_srli_epi32(pos, 8), _mm256_set1_epi32(0xff)); }

// A value per pixel (below 65536) in 32-bit lanes, as four 16-bit words for each pixel in the
// order _mm256_unpacklo_epi8 / unpackhi_epi8 spread pixels: {0, 1, 4, 5} and {2, 3, 6, 7}.
inline void spread(__m256i value, __m256i& low, __m256i& high) {
  const __m256i both = _mm256_or_si256(value, _mm256_slli_epi32(value, 16));
  low = _mm256_unpacklo_epi32(both, both), high = _mm256_unpackhi_epi32(both, both);
}

// Pixel alphas (in the top bytes) times alpha / 255, rounded as one pixel at a time rounds.
inline __m256i fadeAlphas(__m256i a, std::uint8_t alpha) {
  a = _mm256_add_epi32(_mm256_mullo_epi16(a, _mm256_set1_epi32(alpha)), _mm256_set1_epi32(127));
  return _mm256_srli_epi16(_mm256_mulhi_epu16(a, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// (a * (256 - f) + b * f) >> 8 in 16-bit words, as (a * 256 + (b - a) * f) >> 8: the same, in one
// multiply.
inline __m256i lerp(__m256i a, __m256i b, __m256i f) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), f)), 8);
}

// (s * by >> 8) + (d * (255 - a) >> 8) in 16-bit words: over()'s mix.
inline __m256i overWords(__m256i s, __m256i by, __m256i d, __m256i a) {
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, by), 8),
                          _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)), 8));
}

// The bilinear mix of four pixels' taps in 16-bit words: `top` and `bottom` hold each pixel's
// left and right taps side by side, fx and fy the weights spread as spread() spreads them.
inline __m256i mixFour(__m256i top, __m256i bottom, __m256i fx, __m256i fy) {
  const __m256i zero = _mm256_setzero_si256();
  // 32-bit lanes {left 0, right 0, left 1, right 1} -> {left 0, left 1, right 0, right 1}.
  top = _mm256_shuffle_epi32(top, _MM_SHUFFLE(3, 1, 2, 0)), bottom = _mm256_shuffle_epi32(bottom, _MM_SHUFFLE(3, 1, 2, 0));
  const __m256i left = lerp(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero), fy);
  const __m256i right = lerp(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero), fy);
  return lerp(left, right, fx);
}

inline __m256i load8(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// Four pixels' left and right taps from a row, at offsets i, j, k and l, in the order spread()
// spreads pixels: i and j in the low half, k and l in the high one.
inline __m256i pairs(const std::uint32_t* row, std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l) {
  auto two = [row](std::int32_t a, std::int32_t b) {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(first), reinterpret_cast<const double*>(row + b)));
  };
  return _mm256_inserti128_si256(_mm256_castsi128_si256(two(i, j)), two(k, l), 1);
}

// Whether each of eight pixels' four taps, as pairs() loads them, are alike (a flat fill, or
// nothing at all: most of cartoon art), and then those pixels in order in `same`: the mix of four
// equal pixels is that pixel.
inline bool alike(__m256i t0, __m256i b0, __m256i t1, __m256i b1, __m256i& same) {
  const __m256 f0 = _mm256_castsi256_ps(t0), f1 = _mm256_castsi256_ps(t1);
  same = _mm256_castps_si256(_mm256_shuffle_ps(f0, f1, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m256i rights = _mm256_castps_si256(_mm256_shuffle_ps(f0, f1, _MM_SHUFFLE(3, 1, 3, 1)));
  const __m256i equal = _mm256_and_si256(_mm256_cmpeq_epi32(same, rights),
                                         _mm256_and_si256(_mm256_cmpeq_epi64(t0, b0), _mm256_cmpeq_epi64(t1, b1)));
  return _mm256_movemask_epi8(equal) == -1;
}

// Eight pixels' bilinear mixes, in order, at positions u and v (in 32-bit lanes) whose taps are
// anywhere in the picture: loaded a pair at a time.
inline __m256i mixScattered(const std::uint32_t* px, int w, __m256i sx, __m256i sy, __m256i u, __m256i v) {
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
inline __m256i mixRun(const std::uint32_t* s, int w, __m256i u, __m256i v) {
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
int eightAtATime(const Block& block, std::uint32_t* __restrict dst, int n, std::int64_t u0, std::int64_t v0,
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
inline bool unmixed(__m256i a, __m256i s, __m256i d, __m256i& out) {
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_setzero_si256())) == -1) return out = d, true;
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255))) == -1) return out = s, true;
  return false;
}

// Eight straight-alpha pixels s, of alphas a (in 32-bit lanes), over d as over() blends them:
// colour channels by a, alpha by 255, what was there by 255 - a, each >> 8.
inline __m256i overEight(__m256i a, __m256i s, __m256i d) {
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

  void operator()(const std::uint32_t* dst, const __m256i& u, const __m256i& v, __m256i& out) const {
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
int eightArgb(const std::uint32_t* px, int w, int h, std::uint8_t alpha, std::uint32_t* __restrict dst,
                           int n, std::int64_t u0, std::int64_t v0, std::int64_t du, std::int64_t dv) {
  return fitsLanes(w, h) ? eightAtATime(ArgbEight<Blend>{px, w, alpha}, dst, n, u0, v0, du, dv) : 0;
}

// Eight pixels' left and right alpha taps from a row, at offsets i[0..7], as 16-bit words.
inline __m256i alphaPairs(const std::uint8_t* row, const std::int32_t* i) {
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

  void operator()(const std::uint32_t* dst, const __m256i& u, const __m256i& v, __m256i& out) const {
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
int eightAlpha(const std::uint8_t* al, int w, int h, std::uint32_t rgb, std::uint8_t alpha,
                            std::uint32_t* __restrict dst, int n, std::int64_t u0, std::int64_t v0, std::int64_t du,
                            std::int64_t dv) {
  if (!fitsLanes(w, h)) return 0;
  const AlphaEight<Blend> block{al, w, alpha, _mm256_set1_epi32(static_cast<int>(rgb))};
  return eightAtATime(block, dst, n, u0, v0, du, dv);
}

}  // namespace

bool resampleAvx2(const KernelSource& src, const display::Matrix& toDest, display::PixelRect area,
                  std::uint8_t alpha, std::uint32_t* out, int pitch, bool blend) {
  const auto argb = [blend](const std::uint32_t* px, int w, int h, std::uint8_t a, std::uint32_t* dst, int n,
                            std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
    const int done = blend ? eightArgb<true>(px, w, h, a, dst, n, u, v, du, dv) : eightArgb<false>(px, w, h, a, dst, n, u, v, du, dv);
    return done + fourArgbPixels(blend, px, w, a, dst + done, n - done, u + du * done, v + dv * done, du, dv);
  };
  const auto one = [blend](const std::uint8_t* al, int w, int h, std::uint32_t rgb, std::uint8_t a, std::uint32_t* dst,
                           int n, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
    return blend ? eightAlpha<true>(al, w, h, rgb, a, dst, n, u, v, du, dv) : eightAlpha<false>(al, w, h, rgb, a, dst, n, u, v, du, dv);
  };
  return resampleKernel(src, toDest, area, alpha, out, pitch, blend, argb, one);
}

}  // namespace platform::sdl
