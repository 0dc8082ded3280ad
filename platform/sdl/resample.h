#pragma once
// Draws a picture through any affine map on the CPU, for the software renderer: its own rotated
// copy turns the whole picture into a new surface on every call (tens of milliseconds for a
// stage-sized picture), where this computes only the destination pixels asked for, into a buffer
// that is reused, and the result goes to the frame as a plain, axis-aligned copy.
#include <cstdint>

#include "platform/display/content.h"
#include "platform/display/geometry.h"
#include "platform/display/stroke_raster.h"

namespace platform::sdl {

// Writes area.w x area.h pixels in straight alpha to `out`, rows `pitch` pixels apart: at each
// destination pixel of `area`, the bilinear sample of `src` at the point `toDest` maps there
// (toDest maps source pixel coordinates, pixel centres at +0.5, to destination ones), its alpha
// multiplied by alpha / 255. Where the source does not reach, transparent. Returns false, writing
// nothing, if the map is singular or the area empty.
bool resampleAffine(const display::Image& src, const display::Matrix& toDest, display::PixelRect area,
                    std::uint8_t alpha, std::uint32_t* out, int pitch);

}  // namespace platform::sdl
