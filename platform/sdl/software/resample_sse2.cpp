// Four pixels at a time with SSE2 (compiled with -msse2), for pictures of many colours; pictures
// of one colour go one pixel at a time.
#include <emmintrin.h>

#include "platform/sdl/software/resample_kernels.h"
#include "platform/sdl/software/resample_rows.h"

namespace platform::sdl {

namespace {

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

}  // namespace

int fourArgbPixels(bool blend, const std::uint32_t* px, int w, std::uint8_t alpha, std::uint32_t* dst, int n,
                   std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
  return blend ? wideArgb<true>(px, w, alpha, dst, n, u, v, du, dv) : wideArgb<false>(px, w, alpha, dst, n, u, v, du, dv);
}

bool resampleSse2(const KernelSource& src, const display::Matrix& toDest, display::PixelRect area,
                  std::uint8_t alpha, std::uint32_t* out, int pitch, bool blend) {
  const auto four = [blend](const std::uint32_t* px, int w, int, std::uint8_t a, std::uint32_t* dst, int n,
                            std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
    return fourArgbPixels(blend, px, w, a, dst, n, u, v, du, dv);
  };
  const auto none = [](const auto*, int, int, auto...) { return 0; };
  return resampleKernel(src, toDest, area, alpha, out, pitch, blend, four, none);
}

}  // namespace platform::sdl
