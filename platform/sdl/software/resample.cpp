/*
 * Turns a picture into the form the resampling kernels read, and chooses the kernel that draws it.
 * from() reduces an image to its full pixels, or to one colour with an alpha per pixel, and notes
 * the rectangle its visible pixels fill. resampleAffine and resampleBlend both go through
 * resampleWith, which hands the kernel plain pointers into that source. The list of kernels is
 * built once, on first use, from what the build holds and the processor reports.
 */
#include "platform/sdl/software/resample.h"

#include <algorithm>

#include "platform/sdl/software/resample_kernels.h"

namespace platform::sdl {

bool ResampleSource::oneColour(const display::Image& img) {
  std::uint32_t rgb = 0;
  bool seen = false;
  for (std::uint32_t p : img.pixels) {
    // The colour of a fully transparent pixel is ignored; the others are compared without alpha,
    // so 0x80ff0000 and 0xffff0000 match.
    if ((p >> 24) == 0) continue;
    if (!seen) rgb = p & 0xffffff, seen = true;
    else if ((p & 0xffffff) != rgb) return false;
  }
  // Also reached when no pixel is visible; from() then leaves rgb at 0.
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
    // Skipping empty rows here also guarantees that the next loop meets a visible pixel and stops
    // inside the row.
    if (first == img.width) continue;
    while ((row[last] >> 24) == 0) --last;
    // Right and bottom are exclusive: visible pixels at (1, 0) and (2, 2) give x0 = 1, x1 = 3, y0
    // = 0, y1 = 3, so the rectangle {1, 0, 2, 3}.
    x0 = std::min(x0, first), x1 = std::max(x1, last + 1), y0 = std::min(y0, y), y1 = y + 1;
  }
  return x1 > x0 ? display::PixelRect{x0, y0, x1 - x0, y1 - y0} : display::PixelRect{};
}

}  // namespace

ResampleSource ResampleSource::from(display::Image&& img) {
  // A one-colour picture keeps only alphas, so its pixels are not worth taking: the copying
  // overload reads them and leaves img intact.
  if (oneColour(img)) return from(static_cast<const display::Image&>(img));
  ResampleSource s;
  s.width = img.width, s.height = img.height;
  // Must come before the move below, since it reads img.pixels.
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
    // all_of is true for an empty range, hence the separate test.
    s.solid = !s.alpha.empty() && std::all_of(s.alpha.begin(), s.alpha.end(), [](std::uint8_t a) { return a == 255; });
  } else {
    s.argb = img.pixels;
  }
  return s;
}

const std::vector<ResampleKernel>& resampleKernels() {
  static const std::vector<ResampleKernel> kernels = [] {
    // Scalar is always present, so the list is never empty; keep the order, as widestKernel()
    // takes the last entry.
    std::vector<ResampleKernel> k{ResampleKernel::scalar};
#if DRESSUP_RESAMPLE_SSE2
    // Every x86-64 has SSE2; a 32-bit x86 may not.
    if (__builtin_cpu_supports("sse2")) k.push_back(ResampleKernel::sse2);
#endif
#if DRESSUP_RESAMPLE_AVX2
    if (__builtin_cpu_supports("avx2")) k.push_back(ResampleKernel::avx2);
#endif
    return k;
  }();
  return kernels;
}

const char* kernelName(ResampleKernel kernel) {
  switch (kernel) {
    case ResampleKernel::scalar: return "scalar";
    case ResampleKernel::sse2: return "SSE2";
    case ResampleKernel::avx2: return "AVX2";
  }
  return "?";
}

bool resampleWith(ResampleKernel kernel, const ResampleSource& source, const display::Matrix& toDest,
                  display::PixelRect area, std::uint8_t alpha, std::uint32_t* out, int pitch, bool blend) {
  // Only borrows the source's arrays, so the source must stay alive and unchanged until the kernel
  // returns.
  KernelSource src;
  if (source.alpha.empty()) src.argb = source.argb.data();
  else src.alpha = source.alpha.data(), src.rgb = source.rgb;
  src.width = source.width, src.height = source.height;
  // The default used rectangle is far larger than a picture; the kernels expect one inside it.
  src.used = source.used.intersected({0, 0, source.width, source.height});
  switch (kernel) {
#if DRESSUP_RESAMPLE_SSE2
    case ResampleKernel::sse2: return resampleSse2(src, toDest, area, alpha, out, pitch, blend);
#endif
#if DRESSUP_RESAMPLE_AVX2
    case ResampleKernel::avx2: return resampleAvx2(src, toDest, area, alpha, out, pitch, blend);
#endif
    // A kernel left out of the build also lands here.
    default: return resampleScalar(src, toDest, area, alpha, out, pitch, blend);
  }
}

ResampleKernel widestKernel() { return resampleKernels().back(); }

bool resampleAffine(const ResampleSource& src, const display::Matrix& toDest, display::PixelRect area,
                    std::uint8_t alpha, std::uint32_t* out, int pitch) {
  return resampleWith(widestKernel(), src, toDest, area, alpha, out, pitch, false);
}

bool resampleBlend(const ResampleSource& src, const display::Matrix& toDest, display::PixelRect area,
                   std::uint8_t alpha, std::uint32_t* out, int pitch) {
  return resampleWith(widestKernel(), src, toDest, area, alpha, out, pitch, true);
}

}  // namespace platform::sdl
