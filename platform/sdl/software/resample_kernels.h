#pragma once
// The resampling kernels, one per instruction set, each in a file of its own compiled for it; the
// dispatch in resample.cpp calls only those the processor runs. Each gives the same pixels bit for
// bit; they differ in how many pixels they do at a time.
#include <cstdint>

#include "platform/sdl/software/resample.h"

namespace platform::sdl {

// A source as the kernels read it: plain pointers and numbers (see resample_rows.h).
struct KernelSource {
  const std::uint32_t* argb = nullptr;  // null when of one colour
  const std::uint8_t* alpha = nullptr;  // when of one colour
  std::uint32_t rgb = 0;
  int width = 0, height = 0;
  display::PixelRect used;  // inside the picture
};

bool resampleScalar(const KernelSource& src, const display::Matrix& toDest, display::PixelRect area,
                    std::uint8_t alpha, std::uint32_t* out, int pitch, bool blend);
#if DRESSUP_RESAMPLE_SSE2
bool resampleSse2(const KernelSource& src, const display::Matrix& toDest, display::PixelRect area,
                  std::uint8_t alpha, std::uint32_t* out, int pitch, bool blend);
// Four pixels of a picture of many colours at a time, as far as whole fours go (the rest of a run
// for the AVX2 kernel); returns how many it did.
int fourArgbPixels(bool blend, const std::uint32_t* px, int w, std::uint8_t alpha, std::uint32_t* dst, int n,
                   std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv);
#endif
#if DRESSUP_RESAMPLE_AVX2
bool resampleAvx2(const KernelSource& src, const display::Matrix& toDest, display::PixelRect area,
                  std::uint8_t alpha, std::uint32_t* out, int pitch, bool blend);
#endif

}  // namespace platform::sdl
