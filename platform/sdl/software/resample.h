#pragma once
// Draws a picture through any affine map on the CPU, for the software renderer: its own rotated
// copy turns the whole picture into a new surface on every call (tens of milliseconds for a
// stage-sized picture), where this computes only the destination pixels asked for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/content.h"
#include "platform/display/geometry.h"
#include "platform/display/stroke_raster.h"

namespace platform::sdl {

// A picture kept for resampling. When every visible pixel has the same colour (light rays, a
// tinted silhouette), only that colour and the alpha are kept: a quarter of the memory, and the
// resampling mixes one channel instead of four.
struct ResampleSource {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, straight alpha; empty when of one colour
  std::vector<std::uint8_t> alpha;  // when of one colour
  std::uint32_t rgb = 0;            // that colour, 0xRRGGBB
  bool solid = false;               // of one colour and opaque everywhere: a plain rectangle
  // The pixels that are not fully transparent lie inside it (all of the picture unless from()
  // found out less): samples whose taps all lie outside are transparent, and are not made.
  display::PixelRect used{0, 0, 1 << 30, 1 << 30};

  static ResampleSource from(const display::Image& img);
  // The same, taking the image's pixels instead of copying them.
  static ResampleSource from(display::Image&& img);
  // Whether every visible pixel has the same colour.
  static bool oneColour(const display::Image& img);
  // The source of a picture of one colour; null if it has more.
  static std::shared_ptr<const ResampleSource> ifOneColour(const display::Image& img);
  size_t bytes() const { return argb.size() * 4 + alpha.size(); }
};

// Writes area.w x area.h pixels in straight alpha to `out`, rows `pitch` pixels apart: at each
// destination pixel of `area`, the bilinear sample of `src` at the point `toDest` maps there
// (toDest maps source pixel coordinates, pixel centres at +0.5, to destination ones), its alpha
// multiplied by alpha / 255. Where the source does not reach, transparent. Returns false, writing
// nothing, if the map is singular or the area empty.
bool resampleAffine(const ResampleSource& src, const display::Matrix& toDest, display::PixelRect area,
                    std::uint8_t alpha, std::uint32_t* out, int pitch);

// The same samples blended over what `out` holds, rounded as SDL's own software blend rounds on
// this target, so a copy drawn through it looks exactly as one drawn through a band and SDL.
// Pixels the picture does not reach are left as they were.
bool resampleBlend(const ResampleSource& src, const display::Matrix& toDest, display::PixelRect area,
                   std::uint8_t alpha, std::uint32_t* out, int pitch);

// The kernels resampling runs with: plain C++ on every processor, and where the build is for x86
// SSE2 (four pixels at a time) and AVX2 (eight), each used only where the processor has it.
// resampleAffine and resampleBlend use the widest; each gives the same pixels bit for bit.
enum class ResampleKernel { scalar, sse2, avx2 };

// Those this build has and this processor runs, the scalar one first and the widest last.
const std::vector<ResampleKernel>& resampleKernels();
const char* kernelName(ResampleKernel kernel);

// resampleAffine (blend false) or resampleBlend, with the kernel asked for, which must be one of
// resampleKernels().
bool resampleWith(ResampleKernel kernel, const ResampleSource& src, const display::Matrix& toDest,
                  display::PixelRect area, std::uint8_t alpha, std::uint32_t* out, int pitch, bool blend);

}  // namespace platform::sdl
