// The kernel every processor runs: one pixel at a time.
#include "platform/sdl/software/resample_kernels.h"
#include "platform/sdl/software/resample_rows.h"

namespace platform::sdl {

bool resampleScalar(const KernelSource& src, const display::Matrix& toDest, display::PixelRect area,
                    std::uint8_t alpha, std::uint32_t* out, int pitch, bool blend) {
  const auto none = [](const auto*, int, int, auto...) { return 0; };
  return resampleKernel(src, toDest, area, alpha, out, pitch, blend, none, none);
}

}  // namespace platform::sdl
